#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "JwwGaibu.h"
#include "JwwReader.h"
#include "Shapes.h"
#include "TestUtil.h"

namespace {

using Lines = std::vector<std::string>;

class Writer : public ::testing::Test {
 protected:
  void SetUp() override { JwwInit(); }
};

struct OutCase {
  const char* name;
  std::function<void()> setup;  // state before the call
  std::function<void()> call;
  Lines expected;
};

TEST_F(Writer, AttributeRecords) {
  const OutCase cases[] = {
      {"lg pending writes even 0", [] {}, [] { JwwOutLg(0); }, {"lg0"}},
      {"lg hex", [] {}, [] { JwwOutLg(10); }, {"lgA"}},
      {"lg twice",
       [] {},
       [] {
         JwwOutLg(3);
         JwwOutLg(3);
       },
       {"lg3"}},
      {"lg as read", [] { JwwParseLine("lg3"); }, [] { JwwOutLg(3); }, {}},
      {"ly hex", [] {}, [] { JwwOutLy(15); }, {"lyF"}},
      {"ly negative", [] {}, [] { JwwOutLy(-1); }, {"lyFFFFFFFF"}},
      {"lw -1 first", [] { Jww.FirstLw = 50; }, [] { JwwOutLw(-1); }, {"lw50"}},
      {"lw above range", [] {}, [] { JwwOutLw(30001); }, {"lw0"}},
      {"lw first out of range", [] { Jww.FirstLw = 40000; }, [] { JwwOutLw(-1); }, {"lw0"}},
      {"lw below", [] {}, [] { JwwOutLw(-5); }, {"lw0"}},
      {"lc mode 1", [] {}, [] { JwwOutLc(12, 1); }, {"lc103"}},
      {"lc mode 0", [] {}, [] { JwwOutLc(12, 0); }, {"lc12"}},
      {"lc mode 1 zero", [] { Jww.FirstLc = 6; }, [] { JwwOutLc(0, 1); }, {"lc6"}},
      {"lc negative mode 0", [] {}, [] { JwwOutLc(-5, 0); }, {"lc-5"}},
      {"lc as read", [] { JwwParseLine("lc5"); }, [] { JwwOutLc(5, 0); }, {}},
      {"lc differs from read", [] { JwwParseLine("lc5"); }, [] { JwwOutLc(3, 0); }, {"lc3"}},
      {"lt 19 mode 1", [] {}, [] { JwwOutLt(19, 1); }, {"lt31"}},
      {"lt 18 mode 1", [] {}, [] { JwwOutLt(18, 1); }, {"lt19"}},
      {"lt 0 mode 1", [] { Jww.FirstLt = 4; }, [] { JwwOutLt(0, 1); }, {"lt4"}},
      {"lt mode 2 unchanged", [] {}, [] { JwwOutLt(19, 2); }, {"lt19"}},
      {"pn 0 mode 1", [] { Jww.CurPn = 4; }, [] { JwwOutPn(0, 1); }, {"pn1"}},
      {"pn 1 not pending", [] {}, [] { JwwOutPn(1, 0); }, {}},
      {"pn 2 then 2",
       [] {},
       [] {
         JwwOutPn(2, 0);
         JwwOutPn(2, 0);
       },
       {"pn2"}},
      {"pn mode 1 ten", [] {}, [] { JwwOutPn(10, 1); }, {"pn101"}},
  };
  for (const auto& c : cases) {
    JwwInit();
    c.setup();
    c.call();
    EXPECT_EQ(Jww.OutLines, c.expected) << c.name;
  }
}

TEST_F(Writer, WrittenAttributeBecomesCurrent) {
  JwwOutLc(4, 0);
  EXPECT_EQ(Jww.CurLc, 4);
  EXPECT_FALSE(Jww.LcPending);
  EXPECT_EQ(Jww.FirstLc, 1);  // the host's first value is never touched
  JwwOutLc(4, 0);
  EXPECT_EQ(Jww.OutLines, Lines{"lc4"});
}

TEST_F(Writer, GeometryRecords) {
  const OutCase cases[] = {
      {"line", [] {}, [] { JwwOutLine(0, 0, 100, 50); }, {"0 0 100 50"}},
      {"line degenerate", [] {}, [] { JwwOutLine(1, 1, 1, 1); }, {}},
      {"line only y", [] {}, [] { JwwOutLine(0, 0, 0.000000005, 5); }, {"0 0 5E-9 5"}},
      {"line tiny both", [] {}, [] { JwwOutLine(0, 0, 0.000000005, 0.000000005); }, {}},
      {"line exactly tolerance", [] {}, [] { JwwOutLine(0, 0, 1e-8, 0); }, {"0 0 1E-8 0"}},
      {"point", [] {}, [] { JwwOutPoint(10, 20); }, {"pt 10 20"}},
      {"marker", [] {}, [] { JwwOutMarker(10, 20, 1, 45, 3); }, {"pt 10 20 1 45 3"}},
      {"marker kind 12", [] {}, [] { JwwOutMarker(0, 0, 1, 0, 12); }, {"pt 0 0 1 0 -3"}},
      {"marker kind -7", [] {}, [] { JwwOutMarker(0, 0, 1, 0, -7); }, {"pt 0 0 1 0 -7"}},
      {"marker kind -8", [] {}, [] { JwwOutMarker(0, 0, 1, 0, -8); }, {"pt 0 0 1 0 -3"}},
      {"marker scale 0", [] {}, [] { JwwOutMarker(0, 0, 0, 0, 1); }, {"pt 0 0 1 0 1"}},
      {"marker scale 1e-9", [] {}, [] { JwwOutMarker(0, 0, 0.000000001, 0, 1); }, {"pt 0 0 1 0 1"}},
      {"marker scale 1e-8", [] {}, [] { JwwOutMarker(0, 0, 0.00000001, 0, 1); }, {"pt 0 0 1E-8 0 1"}},
      {"marker scale -2", [] {}, [] { JwwOutMarker(0, 0, -2, 0, 1); }, {"pt 0 0 -2 0 1"}},
      {"circle", [] {}, [] { JwwOutCircle(0, 0, 12.5); }, {"ci 0 0 12.5"}},
      {"circle tiny", [] {}, [] { JwwOutCircle(0, 0, 0.0000000099); }, {}},
      {"circle 1e-8", [] {}, [] { JwwOutCircle(0, 0, 0.00000001); }, {"ci 0 0 1E-8"}},
      {"circle 1.01e-8", [] {}, [] { JwwOutCircle(0, 0, 0.0000000101); }, {"ci 0 0 1.01E-8"}},
      {"circle negative", [] {}, [] { JwwOutCircle(0, 0, -5); }, {}},
      {"ellipse", [] {}, [] { JwwOutArc(5, 5, 10, 0, 0, 0.5, 30); }, {"ci 5 5 10 0 0 0.5 30"}},
      {"arc negative flatness", [] {}, [] { JwwOutArc(0, 0, 10, 0, 90, -0.5, 0); }, {"ci 0 0 10 0 90 -0.5 0"}},
      {"arc flat 0", [] {}, [] { JwwOutArc(0, 0, 10, 0, 90, 0, 0); }, {}},
      {"arc radius 0", [] {}, [] { JwwOutArc(0, 0, 0, 0, 90, 1, 0); }, {}},
      {"numbers",
       [] {},
       [] { JwwOutLine(1234.5678, 1e15, -0.00012345, 9.9999e-5); },
       {"1234.5678 1E15 -0.00012345 9.9999E-5"}},
  };
  for (const auto& c : cases) {
    JwwInit();
    c.setup();
    c.call();
    EXPECT_EQ(Jww.OutLines, c.expected) << c.name;
  }
}

// The records of one element drawn as several go out whole or not at all:
// a side that would be dropped keeps every side out, and says why.
TEST_F(Writer, SeveralSegmentsGoOutAllOrNone) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<TJwwSegment> segments;
    TJwwFate fate;
    Lines expected;
  };
  const Case cases[] = {
      {"a rectangle",
       {{0, 0, 30, 0}, {30, 0, 30, 20}, {30, 20, 0, 20}, {0, 20, 0, 0}},
       TJwwFate::Written,
       {"0 0 30 0", "30 0 30 20", "30 20 0 20", "0 20 0 0"}},
      {"one segment", {{1, 2, 3, 4}}, TJwwFate::Written, {"1 2 3 4"}},
      {"none", {}, TJwwFate::Written, {}},
      {"a side below the tolerance", {{0, 0, 30, 0}, {30, 0, 30, 5e-9}, {30, 5e-9, 0, 0}}, TJwwFate::Degenerate, {}},
      {"the last side beyond the doubles", {{0, 0, 1e308, 0}, {1e308, 0, inf, 0}}, TJwwFate::NotFinite, {}},
      {"a side whose text rounds beyond the doubles",
       {{0, 0, 1, 0}, {1, 0, std::numeric_limits<double>::max(), 0}},
       TJwwFate::NotFinite,
       {}},
  };
  for (const auto& c : cases) {
    JwwInit();
    EXPECT_EQ(JwwLinesFate(c.segments), c.fate) << c.name;
    EXPECT_TRUE(Jww.OutLines.empty()) << c.name;
    EXPECT_EQ(JwwOutLines(c.segments), c.fate) << c.name;
    EXPECT_EQ(Jww.OutLines, c.expected) << c.name;
  }
}

// A fate is what the output operation does with the same numbers.
TEST_F(Writer, FatesSayWhatTheOutputDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  using enum TJwwFate;
  struct Case {
    const char* name;
    TJwwFate expected, fate;
    std::function<void()> out;
  };
  const Case cases[] = {
      {"line", Written, JwwLineFate(0, 0, 1, 0), [] { JwwOutLine(0, 0, 1, 0); }},
      {"line without length", Degenerate, JwwLineFate(1, 1, 1, 1), [] { JwwOutLine(1, 1, 1, 1); }},
      {"line to infinity", NotFinite, JwwLineFate(0, 0, inf, 0), [&] { JwwOutLine(0, 0, inf, 0); }},
      {"circle", Written, JwwCircleFate(0, 0, 1e-8), [] { JwwOutCircle(0, 0, 1e-8); }},
      {"circle too small", Degenerate, JwwCircleFate(0, 0, 9.9e-9), [] { JwwOutCircle(0, 0, 9.9e-9); }},
      {"circle beyond the doubles", NotFinite, JwwCircleFate(inf, 0, 1), [&] { JwwOutCircle(inf, 0, 1); }},
      {"arc", Written, JwwArcFate(0, 0, 1, 0, 90, 1, 0), [] { JwwOutArc(0, 0, 1, 0, 90, 1, 0); }},
      {"arc without flatness", Degenerate, JwwArcFate(0, 0, 1, 0, 90, 0, 0), [] { JwwOutArc(0, 0, 1, 0, 90, 0, 0); }},
      {"arc tilted to infinity", NotFinite, JwwArcFate(0, 0, 1, 0, 90, 1, inf),
       [&] { JwwOutArc(0, 0, 1, 0, 90, 1, inf); }},
  };
  for (const auto& c : cases) {
    JwwInit();
    EXPECT_EQ(c.fate, c.expected) << c.name;
    c.out();
    EXPECT_EQ(Jww.OutLines.size(), c.expected == Written ? 1u : 0u) << c.name;
  }
}

// Ends near zero whose difference a double rounds up to the tolerance: the
// exact one, 2^-80 + 2^-85 above the double below 1e-8, is still below it,
// and a long double with more bits than a double holds it exactly.
TEST_F(Writer, TinySegmentIsMeasuredInTheWidestType) {
  JwwOutLine(-(0x1p-80 + 0x1p-85), 0, std::nextafter(1e-8, 0.0), 0);
  if (LDBL_MANT_DIG >= DBL_MANT_DIG + 6)
    EXPECT_TRUE(Jww.OutLines.empty());
  else
    EXPECT_EQ(Jww.OutLines.size(), 1u);
}

TEST_F(Writer, WritesHqForAnEmptyList) {
  TempDir dir;
  EXPECT_TRUE(JwwWriteFile(dir / "JWC_TEMP.TXT"));
  EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), "hq\r\n");
}

TEST_F(Writer, WritesTheLinesInOrderAndKeepsThem) {
  TempDir dir;
  JwwOutLc(5, 0);
  JwwOutLine(0, 0, 100, 0);
  JwwOutEnd();
  EXPECT_TRUE(JwwWriteFile(dir / "JWC_TEMP.TXT"));
  EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), "lc5\r\n0 0 100 0\r\nhr\r\n");
  EXPECT_EQ(Jww.OutLines.size(), 3u);
}

// One run's element of several records: one set of attribute records, the
// records in order, one "hr"; the second element of the same settings
// repeats no attribute.
TEST_F(Writer, WritesAnElementOfSeveralRecords) {
  TempDir dir;
  const TJwwSegment sides[] = {{0, 0, 30, 0}, {30, 0, 30, 20}, {30, 20, 0, 20}, {0, 20, 0, 0}};
  JwwOutLc(5, 0);
  JwwOutLt(1, 0);
  JwwOutLw(0);
  EXPECT_EQ(JwwOutLines(sides), TJwwFate::Written);
  JwwOutEnd();
  JwwOutLc(5, 0);
  JwwOutLt(1, 0);
  JwwOutLw(0);
  JwwOutCircle(15, 10, 5);
  EXPECT_TRUE(JwwWriteFile(dir / "JWC_TEMP.TXT"));
  EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"),
            "lc5\r\nlt1\r\nlw0\r\n0 0 30 0\r\n30 0 30 20\r\n30 20 0 20\r\n0 20 0 0\r\nhr\r\nci 15 10 5\r\n");
}

// The largest element the tool writes, a polygon of the most sides whose
// numbers have the longest texts, is still its answer to the host, which
// a second instance leaves as it is.
TEST_F(Writer, TheLargestElementIsStillTheToolsAnswer) {
  TempDir dir;
  const auto path = dir / "JWC_TEMP.TXT";
  const double tiny = -1.23456789012345e-300, huge = -1.23456789012345e300;  // 22 and 21 characters
  const std::vector<TJwwSegment> sides(PolygonMaxSides, TJwwSegment{tiny, tiny, tiny, huge});
  JwwOutLc(356, 0);
  JwwOutLt(62, 0);
  JwwOutLw(30000);
  EXPECT_EQ(JwwOutLines(sides), TJwwFate::Written);
  JwwOutEnd();
  EXPECT_TRUE(JwwWriteFile(path));
  EXPECT_GT(std::filesystem::file_size(path), 65536u);
  EXPECT_TRUE(JwwIsToolsAnswer(path));
}

TEST_F(Writer, LeavesNoFileWhenTheDirectoryIsMissing) {
  TempDir dir;
  EXPECT_FALSE(JwwWriteFile(dir / "missing" / "JWC_TEMP.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing" / "JWC_TEMP.TXT"));
}

#ifndef _WIN32
// The form has replaced the host's input by "hq" before anything is
// written; a failed write keeps that whole.
TEST_F(Writer, AFailedWriteKeepsTheEarlyHq) {
  TempDir dir;
  const auto path = dir / "JWC_TEMP.TXT";
  WriteBytes(path, "hq\r\n");
  for (int k = 0; k < 200; ++k) JwwAddOut(std::string(100, '1'));
  EXPECT_EQ(WithFileSizeLimit(1000, [&] { return JwwWriteFile(path) ? 1 : 0; }), 0);
  EXPECT_EQ(ReadBytes(path), "hq\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "JWC_TEMP.TXT.tmp"));
}
#endif

}  // namespace
