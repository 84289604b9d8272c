/*
 * Checks the records the writer collects in the global Jww and the file it then makes of them.
 * Attribute and geometry calls append to Jww.OutLines, and the tests compare that whole list, so a
 * call that should write nothing expects an empty one. The two table tests reset Jww, prepare it,
 * make one call and compare, row by row. The file tests pass the list to JwwWriteFile and read the
 * bytes back from a temporary folder.
 */
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "JwwGaibu.h"
#include "JwwReader.h"
#include "TestUtil.h"

namespace {

using Lines = std::vector<std::string>;

class Writer : public ::testing::Test {
 protected:
  // Jww outlives the fixture object, so without this reset a test would start with the lines and
  // attributes of the one before it.
  void SetUp() override { JwwInit(); }
};

struct OutCase {
  const char* name;
  std::function<void()> setup;  // state before the call
  std::function<void()> call;
  // The complete list after the call, in order; empty means the call was dropped or had nothing
  // new to say.
  Lines expected;
};

TEST_F(Writer, AttributeRecords) {
  // An attribute is written while it is pending or differs from the current value. For lw, -1
  // takes FirstLw and the range check comes after that, so 50 gives lw50 but 40000 gives lw0. In
  // mode 1 a zero lc or lt falls back to the first value read, while a zero pn gives 1 whatever
  // CurPn holds.
  const OutCase cases[] = {
      {"lg pending writes even 0", [] {}, [] { JwwOutLg(0); }, {"lg0"}},
      {"lg hex", [] {}, [] { JwwOutLg(10); }, {"lgA"}},
      {"lg twice",
       [] {},
       [] {
         JwwOutLg(3);
         // The first call made 3 current and no longer pending, so this one adds nothing.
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
    // Must come before setup, which changes fields that the reset would overwrite.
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
  // Silent because the value is current and no longer pending; either condition failing would add
  // a second lc4.
  JwwOutLc(4, 0);
  EXPECT_EQ(Jww.OutLines, Lines{"lc4"});
}

TEST_F(Writer, GeometryRecords) {
  // Lengths below 1e-8 count as zero, and exactly 1e-8 is kept. A line is dropped only if both
  // differences are below it: 5E-9 across and 5 up is still written. A marker scale that small
  // becomes 1, but -2 stays, so its size counts and not its sign. A negative circle radius is
  // dropped, whereas a negative flatness is written. Marker kinds -8 and 12 both become -3, while
  // -7 passes.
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

// Ends near zero whose difference a double rounds up to the tolerance: the
// exact one, 2^-80 + 2^-85 above the double below 1e-8, is still below it,
// and a long double with more bits than a double holds it exactly.
TEST_F(Writer, TinySegmentIsMeasuredInTheWidestType) {
  // Doubles just below 1e-8 lie 2^-79 apart, so 2^-80 is half a step and the extra 2^-85 tips the
  // rounding up to 1e-8.
  JwwOutLine(-(0x1p-80 + 0x1p-85), 0, std::nextafter(1e-8, 0.0), 0);
  // Holding 2^-85 beside a last bit of 2^-79 takes six more bits, 59 in all. With fewer, the
  // difference rounds to the tolerance and the line is written.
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
  // Writing does not empty the list: lc5, the line and hr are still there.
  EXPECT_EQ(Jww.OutLines.size(), 3u);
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
  // 200 lines of 100 characters come to over 20000 bytes, far beyond the limit of 1000, so the
  // write cannot complete.
  for (int k = 0; k < 200; ++k) JwwAddOut(std::string(100, '1'));
  EXPECT_EQ(WithFileSizeLimit(1000, [&] { return JwwWriteFile(path) ? 1 : 0; }), 0);
  EXPECT_EQ(ReadBytes(path), "hq\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "JWC_TEMP.TXT.tmp"));
}
#endif

}  // namespace
