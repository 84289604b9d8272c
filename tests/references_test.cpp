// References to the host's selection typed at the prompts: "#1E" and its
// kin as points, "#2R" and its kin inside arithmetic, "#" for the list. The
// values expected were worked out by hand from the selection below.
#include "References.h"

#include <cmath>
#include <optional>

#include "EntryText.h"
#include "FormFixture.h"
#include "JwwEntities.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

using Lines = std::vector<std::string>;

// The feedback line for a refused entry: what is wrong with a reference
// comes after the entry as typed; the other reasons, given whole here
// (they quote the entry themselves), as they are.
std::string Said(std::string_view entry, const std::string& reason) {
  const std::string quoted = Cp932ToUtf8(QuotedEntry(Sj(entry)));
  return reason.find(quoted) != std::string::npos ? reason : quoted + ": " + reason;
}

// Numbered as the reference numbers them.
constexpr const char* Selection =
    "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n"
    "hp1 5 5\r\nhp3ln 7 8\r\n"
    "0 0 100 0\r\n"                               // 1 line along the x axis
    "30 -10 30 50\r\n"                            // 2 line x = 30
    "ci 50 30 10\r\n"                             // 3 circle
    "ci 0 0 10 0 90 1 0\r\n"                      // 4 quarter arc from (10,0) to (0,10)
    "ci 0 0 10 0 90 0.5 0\r\n"                    // 5 elliptic arc
    "pt 10 20\r\n"                                // 6 point
    "ch 10 70 1 0 abc\r\n"                        // 7 text
    "sl 1 2 3 4\r\n"                              // 8 no key values
    "0 0 100 100\r\n"                             // 9 line y = x
    "50 0 50 1\r\n"                               // 10 line x = 50, parallel to 2
    "pt 12 34 1 0 3\r\n"                          // 11 marker
    "BL 3 4 name\r\n"                             // 12 block
    "msg\r\n0 50 100 50\r\ncs 50 50 1 0 100\r\n"  // 13 dimension along y = 50
    "ci 8 0 5\r\n"                                // 14 circle
    "ci 0 0 5\r\n"                                // 15 circle
    "ci 0 3 5\r\n"                                // 16 circle
    "-1e308 0 1e308 0\r\n"                        // 17 a line too long to measure
    "ci 0 8 5\r\n";                               // 18 circle

struct TPointCase {
  const char* entry;
  double baseX, baseY;
  std::optional<std::pair<double, double>> point;  // nothing: refused
  const char* reason = "";
};

class References : public FormTest {
 protected:
  // A first run with the host's file given.
  TForm1& StartWith(const char* selection) {
    std::filesystem::remove(State());
    WriteBytes(Exchange(), selection);
    return Start();
  }

  // The state a run that drew a segment ending at 1,2 leaves, with the
  // base point given: its next segment starts there.
  static std::string EndPointState(double baseX, double baseY) {
    return StateFileText({{StateMode, "11"},
                          {StateStep, "3"},
                          {StateBaseX, FloatToText(baseX)},
                          {StateBaseY, FloatToText(baseY)},
                          {StateSlotLine(3), "1"},
                          {StateSlotLine(4), "2"}});
  }

  // At the line's end point prompt from that state.
  TForm1& AtEndPoint(const char* selection, double baseX, double baseY) {
    WriteBytes(Exchange(), selection);
    WriteBytes(State(), EndPointState(baseX, baseY));
    TForm1& f = Start();
    view.refused.clear();
    return f;
  }

  // The interpreter alone at the end point prompt, the host's file read as
  // a run reads it: its fields hold a point to the last bit, where the
  // files hold fifteen digits.
  std::unique_ptr<InterpreterRun> InterpreterAtEndPoint(const char* selection, double baseX, double baseY) {
    WriteBytes(Exchange(), selection);
    JwwInit();
    EXPECT_TRUE(JwwReadFile(Exchange()));
    auto i = std::make_unique<InterpreterRun>(EndPointState(baseX, baseY));
    i->run.ExecCommand("-");  // the start-up entry, as the form's timer runs it
    EXPECT_EQ(Cp932ToUtf8(i->window.prompt), "終点≫");
    return i;
  }

  // The entry at the end point prompt: the point exactly, or refused with
  // nothing changed and the reason given.
  void Check(const TPointCase& c, const char* selection = Selection) {
    TForm1& f = AtEndPoint(selection, c.baseX, c.baseY);
    Type(c.entry);
    if (c.point) {
      ASSERT_TRUE(view.refused.empty()) << c.entry << ": " << Cp932ToUtf8(view.refused[0]);
      ASSERT_TRUE(f.Closed) << c.entry;  // the segment ended: the next run goes on from the point
      const TRunFields saved = SavedRun();
      EXPECT_EQ(saved.FBaseX, c.point->first) << c.entry;
      EXPECT_EQ(saved.FBaseY, c.point->second) << c.entry;
      EXPECT_EQ(saved.FArgs[3], FloatToText(c.point->first)) << c.entry;
      EXPECT_EQ(saved.FArgs[4], FloatToText(c.point->second)) << c.entry;
      return;
    }
    ASSERT_EQ(view.refused.size(), 1u) << c.entry;
    EXPECT_EQ(Cp932ToUtf8(view.refused[0]), Said(c.entry, c.reason)) << c.entry;
    EXPECT_EQ(Input(), c.entry);
    EXPECT_EQ(Prompt(), "終点≫") << c.entry;  // the end point is asked again
    EXPECT_FALSE(f.Closed);
    const TRunFields saved = ClosedRun();
    EXPECT_EQ(saved.FBaseX, c.baseX) << c.entry;
    EXPECT_EQ(saved.FBaseY, c.baseY) << c.entry;
    EXPECT_EQ(saved.FArgs[3], "1") << c.entry;  // the end point as it was
  }
};

using P = std::pair<double, double>;

// The numbers of the first record of the exchange file written.
std::vector<double> FirstRecordNumbers(const std::string& out) {
  const std::string record = out.substr(0, out.find("\r\n"));
  std::vector<double> numbers;
  for (size_t at = 0; at <= record.size();) {
    const size_t blank = std::min(record.find(' ', at), record.size());
    numbers.push_back(TextToFloat(record.substr(at, blank - at)));
    at = blank + 1;
  }
  return numbers;
}

TEST_F(References, PointsOfEveryKind) {
  const TPointCase cases[] = {
      {"#6", 0, 0, P{10, 20}},  {"#11", 0, 0, P{12, 34}},   {"#12", 0, 0, P{3, 4}},    {"#7", 0, 0, P{10, 70}},
      {"#3", 0, 0, P{50, 30}},  {"#3C", 0, 0, P{50, 30}},   {"#4C", 0, 0, P{0, 0}},    {"#5", 0, 0, P{0, 0}},
      {"#5C", 0, 0, P{0, 0}},   {"#1S", 0, 0, P{0, 0}},     {"#1E", 0, 0, P{100, 0}},  {"#1M", 0, 0, P{50, 0}},
      {"#13S", 0, 0, P{0, 50}}, {"#13E", 0, 0, P{100, 50}}, {"#13M", 0, 0, P{50, 50}}, {"#4S", 0, 0, P{10, 0}},
      {"#4E", 0, 0, P{0, 10}},  {"#H1", 0, 0, P{5, 5}},     {"#H3", 0, 0, P{7, 8}},    {"#2S", 0, 0, P{30, -10}},
      {"#17M", 0, 0, P{0, 0}},  // halves first: no overflow
  };
  for (const auto& c : cases) Check(c);
}

// Feet and crossings, worked by hand: the foot of (30,40) on y = 0 is
// (30,0); of (0,100) on y = x, (50,50); the nearest point of the circle
// (50,30) r 10 from (50,0) is (50,20), of the circle (0,0) r 5 from (30,40)
// is 5/50 of the way, (3,4). y = 0 meets x = 30 at (30,0), y = x meets it at
// (30,30); y = 0 meets the circle (0,3) r 5 at (±4,0) (3-4-5), the arc's
// full circle (0,0) r 10 at (±10,0); the circles (0,0) r 5 and (8,0) r 5
// meet at (4,±3), the circles (0,0) r 5 and (0,8) r 5 at (±3,4).
TEST_F(References, FeetAndCrossingsAgainstValuesWorkedByHand) {
  const TPointCase cases[] = {
      {"#1F", 30, 40, P{30, 0}},  {"#1F", -7, -3, P{-7, 0}},    {"#9F", 0, 100, P{50, 50}},
      {"#13F", 20, 0, P{20, 50}}, {"#3F", 50, 0, P{50, 20}},    {"#15F", 30, 40, P{3, 4}},
      {"#4F", 0, -20, P{0, -10}}, {"#1#2", 0, 0, P{30, 0}},     {"#2#1", 99, 99, P{30, 0}},
      {"#9#2", 0, 0, P{30, 30}},  {"#1#16", 10, 0, P{4, 0}},    {"#1#16", -10, 0, P{-4, 0}},
      {"#16#1", 10, 1, P{4, 0}},  {"#1#4", 20, 0, P{10, 0}},    {"#4#1", -20, 0, P{-10, 0}},
      {"#15#14", 0, 10, P{4, 3}}, {"#14#15", 0, -10, P{4, -3}}, {"#13#2", 0, 0, P{30, 50}},
      {"#15#18", 10, 0, P{3, 4}}, {"#18#15", -10, 0, P{-3, 4}},
  };
  for (const auto& c : cases) Check(c);
}

// Both crossings as near the last point: the first is taken, as README
// says: of a line and a circle the one nearer the line's start, of two
// circles the one on the left of the way from the smaller centre (the
// first named, the radii equal) to the other. The last point is the start
// point typed.
TEST_F(References, OfTwoCrossingsAsNearTheFirstIsTaken) {
  const struct {
    const char* start;
    const char* crossing;
    const char* record;
  } cases[] = {
      {"0,7", "#1#15", "0 7 -5 0\r\n"},     // y = 0 from x = 0 on: (-5,0) before (5,0)
      {"0,-7", "#15#1", "0 -7 -5 0\r\n"},   // whichever is named first
      {"20,0", "#15#14", "20 0 4 3\r\n"},   // from (0,0) to (8,0): (4,3) on the left
      {"20,0", "#14#15", "20 0 4 -3\r\n"},  // from (8,0) to (0,0): (4,-3)
      {"0,20", "#15#18", "0 20 -3 4\r\n"},  // from (0,0) to (0,8): (-3,4) on the left
  };
  for (const auto& c : cases) {
    StartWith(Selection);
    TypeAll({"L", c.start, c.crossing});
    ASSERT_TRUE(view.refused.empty()) << c.crossing << ": " << Cp932ToUtf8(view.refused[0]);
    EXPECT_EQ(ExchangeText(), std::string(c.record) + "hr\r\n") << c.start << " " << c.crossing;
  }
}

// Circles touching each other or a line, of very different sizes or far
// from the origin: the touching point whichever is named first. Their
// numbers are not exact in binary, so the point is as near as the rounding
// lets a touching point be.
TEST_F(References, TouchingEntitiesMeetInEitherOrder) {
  const char* touching =
      "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n"
      "ci 0 0 1\r\n"                           // 1
      "ci 12345.6 0 12344.6\r\n"               // 2 outside 1, at (1,0)
      "ci -12343.6 0 12344.6\r\n"              // 3 around 1, at (1,0)
      "ci 12345.7 6172.8 0.1\r\n"              // 4
      "ci 12345.3 6172.8 0.3\r\n"              // 5 beside 4, at (12345.6,6172.8)
      "ci 12345.6 6172.8 0.3\r\n"              // 6
      "16345.78 3173.04 8345.78 9173.04\r\n";  // 7 touching 6 at (12345.78,6173.04)
  const struct {
    const char* entry;
    double x, y;
  } cases[] = {{"#1#2", 1, 0},
               {"#2#1", 1, 0},
               {"#1#3", 1, 0},
               {"#3#1", 1, 0},
               {"#4#5", 12345.6, 6172.8},
               {"#5#4", 12345.6, 6172.8},
               {"#6#7", 12345.78, 6173.04},
               {"#7#6", 12345.78, 6173.04}};
  for (const auto& c : cases) {
    TForm1& f = AtEndPoint(touching, 0, 0);
    Type(c.entry);
    ASSERT_TRUE(view.refused.empty()) << c.entry << ": " << Cp932ToUtf8(view.refused[0]);
    ASSERT_TRUE(f.Closed) << c.entry;
    const TRunFields saved = SavedRun();
    EXPECT_LE(std::hypot(saved.FBaseX - c.x, saved.FBaseY - c.y), 1e-5) << c.entry;
  }
}

// Nearly touching, ten metres across: the crossing half a chord off the
// centre line is as exact as the host's numbers make it, a few units in
// the last place of 10000 (worked with 50 digits from the doubles read),
// rather than a square root of the rounding of squares of 10000.
TEST_F(References, NearlyTouchingEntitiesCrossWhereTheirNumbersSay) {
  const char* nearly =
      "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n"
      "ci 0 0 10000\r\n"                    // 1
      "ci 19999.9999999 0 10000\r\n"        // 2 beside 1, 1e-7 into it
      "ci 0 19999.9999999 10000\r\n"        // 3 above 1, alike
      "ci 9999.9999999 0 7000\r\n"          // 4
      "ci 0 0 3000\r\n"                     // 5 beside 4, 1e-7 into it
      "ci 3000.0000001 0 7000\r\n"          // 6 inside 1, 1e-7 beyond it
      "0 9999.9999999 10 9999.9999999\r\n"  // 7 1e-7 into 1
      "9999.9999999 0 9999.9999999 1\r\n";  // 8 alike, upright
  const double x2 = 9999.9999999499996192753314971923828125, h2 = 0.031622896997126465327820451537596534616;
  const double x45 = 2999.9999999299994669852640930235249933, h45 = 0.020493979557019065379306373650003250265;
  const double x16 = 9999.9999997666670121152955402103674682, h16 = 0.068312954537478796654540734284360581296;
  const double y7 = 9999.999999899999238550662994384765625, h7 = 0.044721529814807766256186638233988444485;
  const struct {
    const char* entry;
    double baseX, baseY, x, y;
  } cases[] = {
      {"#1#2", 0, 5, x2, h2},   {"#2#1", 0, -5, x2, -h2},   {"#1#3", 5, 0, h2, x2},   {"#3#1", -5, 0, -h2, x2},
      {"#4#5", 0, 5, x45, h45}, {"#5#4", 0, -5, x45, -h45}, {"#1#6", 0, 5, x16, h16}, {"#6#1", 0, -5, x16, -h16},
      {"#7#1", 5, 0, h7, y7},   {"#1#7", -5, 0, -h7, y7},   {"#8#1", 0, 5, y7, h7},   {"#1#8", 0, -5, y7, -h7},
  };
  for (const auto& c : cases) {
    const auto i = InterpreterAtEndPoint(nearly, c.baseX, c.baseY);
    i->run.ExecCommand(c.entry);
    EXPECT_TRUE(i->window.refused.empty()) << c.entry << ": " << Cp932ToUtf8(i->window.refused[0]);
    if (!i->window.refused.empty()) continue;
    EXPECT_TRUE(i->window.handedOver) << c.entry;
    EXPECT_NEAR(i->run.Fields().FBaseX, c.x, 1e-11) << c.entry;
    EXPECT_NEAR(i->run.Fields().FBaseY, c.y, 1e-11) << c.entry;
  }
  JwwDone();
}

TEST_F(References, OffsetsFromAReference) {
  const TPointCase cases[] = {
      {"#1E@0,50", 0, 0, P{100, 50}}, {"#3C@30<90", 0, 0, P{50, 60}},   {"#H1@-5,-5", 0, 0, P{0, 0}},
      {"#1#2@1,1", 0, 0, P{31, 1}},   {"#1E@7", 0, 0, P{107, 0}},       {"#1E@,-3", 0, 0, P{100, -3}},
      {"#6@#3R,0", 0, 0, P{20, 20}},  {"#1S@#1L<#2A", 0, 0, P{0, 100}},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(References, NumbersInsideArithmeticAtAPointPrompt) {
  const TPointCase cases[] = {
      {"#1L", 0, 0, P{100, 0}},         {"#1L*2,#2L", 0, 0, P{200, 60}}, {"#3R,#2A", 0, 0, P{10, 90}},
      {"@#1L<#2A", 10, 20, P{10, 120}}, {"#2A<#10A", 0, 0, P{0, 90}},    {"@#1L,-#3R", 1, 1, P{101, -9}},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(References, RefusedWithTheirReasons) {
  const std::string digits(1000000, '7');
  const std::string million = "#" + digits + "E";
  const TPointCase cases[] = {
      {"#1", 0, 0, {}, "線分にはS E M Fを付けてください"},
      {"#13", 0, 0, {}, "寸法にはS E M Fを付けてください"},
      {"#3S", 0, 0, {}, "円にSはありません（使えるのはC F R）"},
      {"#3M", 0, 0, {}, "円にMはありません（使えるのはC F R）"},
      {"#1C", 0, 0, {}, "線分にCはありません（使えるのはS E M F L A）"},
      {"#6C", 0, 0, {}, "点にCはありません"},
      {"#7F", 0, 0, {}, "文字にFはありません"},
      {"#8", 0, 0, {}, "この図形は参照できません"},
      {"#8S", 0, 0, {}, "この図形は参照できません"},
      {"#5S", 0, 0, {}, "偏平率が1でない円弧には使えません"},
      {"#5F", 5, 5, {}, "偏平率が1でない円弧には使えません"},
      {"#5M", 0, 0, {}, "楕円弧にMはありません（使えるのはC R）"},
      {"#5L,0", 0, 0, {}, "楕円弧にLはありません（使えるのはC R）"},
      {"#4M", 0, 0, {}, "円弧にMはありません（使えるのはC S E F R）"},
      {"#1#5", 0, 0, {}, "偏平率が1でない円弧には使えません"},
      {"#19", 0, 0, {}, "番号は1から18までです"},
      {"#0E", 0, 0, {}, "番号は1から18までです"},
      {"#-1E", 0, 0, {}, "番号は1から18までです"},
      {"#1#19", 0, 0, {}, "番号は1から18までです"},
      {million.c_str(), 0, 0, {}, "番号は1から18までです"},
      {"##", 0, 0, {}, "参照の書き方が違います"},
      {"#1E5", 0, 0, {}, "参照の書き方が違います"},
      {"#1Z", 0, 0, {}, "参照の書き方が違います"},
      {"#1#", 0, 0, {}, "参照の書き方が違います"},
      {"#1#2#3", 0, 0, {}, "参照の書き方が違います"},
      {"#H", 0, 0, {}, "参照の書き方が違います"},
      {"#H1E", 0, 0, {}, "参照の書き方が違います"},
      {"#E", 0, 0, {}, "参照の書き方が違います"},
      {"#1E.5", 0, 0, {}, "参照の書き方が違います"},
      {"#1E@", 0, 0, {}, "@のあとにずれがありません"},
      {"#1#1", 0, 0, {}, "同じ図形どうしです"},
      {"#19#19", 0, 0, {}, "番号は1から18までです"},
      {"#2#10", 0, 0, {}, "2本の線が平行です"},
      {"#1#13", 0, 0, {}, "2本の線が平行です"},
      {"#1#3", 0, 0, {}, "交点がありません"},
      {"#15#4", 0, 0, {}, "交点がありません"},  // concentric
      {"#1#6", 0, 0, {}, "この組み合わせの交点は求められません"},
      {"#H2", 0, 0, {}, "その基準点は設定されていません"},
      {"#H0", 0, 0, {}, "基準点の番号は1から99までです"},
      {"#H100", 0, 0, {}, "基準点の番号は1から99までです"},
      {"#15F", 0, 0, {}, "基点が円の中心にあります"},
      {"#1E+5", 0, 0, {}, "点の参照は値として使えません"},
      {"#1E,5", 0, 0, {}, "点の参照は値として使えません"},
      {"10+#1E,0", 0, 0, {}, "点の参照は値として使えません"},
      {"#1,0", 0, 0, {}, "点の参照は値として使えません"},
      {"@#H1", 0, 0, {}, "点の参照は値として使えません"},
      {"#6R", 0, 0, {}, "点にRはありません"},
      {"#3L*2", 0, 0, {}, "円にLはありません（使えるのはC F R）"},
      {"#17L", 0, 0, {}, "参照の値を求められません"},
      {"#17F", 0, 5, {}, "参照の値を求められません"},
      {"#1E@1E308*10,0", 0, 0, {}, "値が大きすぎます: #1E@1E308*10,0"},
  };
  for (const auto& c : cases) Check(c);
}

// The hand-worked feet and crossings drawn two hundred orders of magnitude
// smaller or larger, t being 1e-200 or 1e200: their squares would leave
// the doubles, the points do not. Lines so long that their cross product
// overflows are not parallel for it, lines so short that their squares
// vanish have a length all the same.
TEST_F(References, FeetAndCrossingsOfTinyAndHugeEntities) {
  for (const char* t : {"1e-200", "1e200"}) {
    const double u = TextToFloat(t);
    // "T" stands for t's exponent.
    std::string file =
        "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n"
        "0 0 4T 0\r\n0 0 4T 4T\r\n0 4T 4T 0\r\nci 0 0 5T\r\nci 8T 0 5T\r\n"
        "-10T 3T 10T 3T\r\nci 0 3T 5T\r\n0 0 1T 1T\r\nci 0 0 1T 0 90 1 0\r\n";
    for (size_t at = file.find('T'); at != std::string::npos; at = file.find('T', at)) file.replace(at, 1, t + 1);
    const struct {
      const char* entry;
      double baseX, baseY, x, y;  // in units of t
    } cases[] = {
        {"#1F", 1, 3, 1, 0},   {"#2F", 0, 4, 2, 2},     {"#2#3", 0, 0, 2, 2},    {"#4F", 30, 40, 3, 4},
        {"#4#5", 0, 10, 4, 3}, {"#4#5", 0, -10, 4, -3}, {"#5#4", 0, -10, 4, -3}, {"#5#4", 0, 10, 4, 3},
        {"#6#4", 10, 0, 4, 3}, {"#4#6", -10, 9, -4, 3}, {"#1#7", 10, 0, 4, 0},   {"#7#1", -10, 0, -4, 0},
        {"#8#3", 0, 0, 2, 2},  {"#9#1", -5, 0, -1, 0},  {"#7F", 0, 0, 0, -2},
    };
    for (const auto& c : cases) {
      TForm1& f = AtEndPoint(file.c_str(), c.baseX * u, c.baseY * u);
      Type(c.entry);
      EXPECT_TRUE(view.refused.empty()) << t << " " << c.entry << ": " << Cp932ToUtf8(view.refused[0]);
      if (!view.refused.empty()) continue;
      EXPECT_TRUE(f.Closed) << t << " " << c.entry;
      const TRunFields saved = SavedRun();
      EXPECT_NEAR(saved.FBaseX / u, c.x, 1e-13) << t << " " << c.entry;
      EXPECT_NEAR(saved.FBaseY / u, c.y, 1e-13) << t << " " << c.entry;
    }
  }
}

TEST_F(References, WithoutASelection) {
  const char* none = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n";
  Check({"#1E", 0, 0, {}, "選択された図形がありません"}, none);
  Check({"#1L", 0, 0, {}, "選択された図形がありません"}, none);
  Check({"#H1", 0, 0, {}, "その基準点は設定されていません"}, none);
}

// With an axis angle the host's numbers are turned back into the frame the
// user types in, and the output turns them forth again.
TEST_F(References, AtAnAxisAngleInTheTypedFrame) {
  const char* turned =
      "hk 90\r\nlc1\r\nlt1\r\nlw0\r\nhp1 0 5\r\n"
      "0 0 0 100\r\n"            // 1: along the typed x axis
      "ci 0 50 10 0 90 1 0\r\n"  // 2: centre (50,0); from the host's angle 0, the typed -90
      "-10 30 10 30\r\n";        // 3: the typed line x = 30, downwards
  const struct {
    const char* entry;
    double x, y;
  } cases[] = {{"#1E", 100, 0}, {"#2C", 50, 0},      {"#2S", 50, -10},    {"#2E", 60, 0}, {"#H1", 5, 0},
               {"#1#3", 30, 0}, {"#1L<#1A", 100, 0}, {"#3L<#3A", 0, -20}, {"#2F", 40, 0}};
  for (const auto& c : cases) {
    TForm1& f = AtEndPoint(turned, 0, 0);
    Type(c.entry);
    ASSERT_TRUE(view.refused.empty()) << c.entry;
    ASSERT_TRUE(f.Closed) << c.entry;
    const TRunFields saved = SavedRun();  // in the frame typed in
    EXPECT_NEAR(saved.FBaseX, c.x, 1e-9) << c.entry;
    EXPECT_NEAR(saved.FBaseY, c.y, 1e-9) << c.entry;
  }
  // The end of line 1 goes back to the host at its own place: the record
  // is the start 1,2 turned, then about (0,100).
  AtEndPoint(turned, 0, 0);
  Type("#1E");
  const std::vector<double> numbers = FirstRecordNumbers(ExchangeText());
  ASSERT_EQ(numbers.size(), 4u) << ExchangeText();
  EXPECT_NEAR(numbers[2], 0, 1e-9) << ExchangeText();
  EXPECT_NEAR(numbers[3], 100, 1e-9) << ExchangeText();
}

// A point of the host's reaches the host as its own number at any axis
// angle, and so does what is worked out from the host's numbers (a foot, a
// crossing, an arc's end, a host point): worked out in the host's frame and
// turned once, the records at axis angles 30 and -120 are those at 0, byte
// for byte. Before, "#1S" to "#1E" of 0 0 1820 0 at 30 gave 0 0 1820
// -5.49935769921618E-14, and the crossing far off of two lines that nearly
// run together was 60 units out.
TEST_F(References, AtAnyAxisAngleTheHostGetsItsOwnNumbers) {
  const std::string selection =
      "lc1\r\nlt1\r\nlw0\r\nhp1 1234.5 678.9\r\n"
      "0 0 1820 0\r\n"            // 1
      "910 -455 910 455\r\n"      // 2
      "ci 900 300 100\r\n"        // 3
      "ci 0 0 50 30 120 1 0\r\n"  // 4 an arc
      "0 1 2000000000 0\r\n"      // 5 meets line 1 at 2e9, nearly along it
      "0.1 0.2 1820.3 7.7\r\n";   // 6
  const std::vector<std::vector<std::string_view>> entries = {
      {"L", "#1S", "#1E"}, {"L", "#3C", "#1F"}, {"L", "#1#2", "#2#3"}, {"L", "#H1", "#4S"}, {"L", "#4E", "#1#5"},
      {"L", "#6S", "#6E"}, {"L", "#1E", "#3F"}, {"C", "#3R/2", "#1M"}, {"P", "#2E"},        {"L", "#1E", "@0,0"}};
  for (const auto& typed : entries) {
    std::string atZero;
    for (const char* axis : {"0", "30", "-120"}) {
      StartWith(("hk " + std::string(axis) + "\r\n" + selection).c_str());
      for (const auto entry : typed) Type(entry);
      ASSERT_TRUE(view.refused.empty()) << axis << " " << typed.back() << ": " << Cp932ToUtf8(view.refused[0]);
      if (atZero.empty()) atZero = ExchangeText();
      EXPECT_EQ(ExchangeText(), atZero) << axis << " " << typed[1] << " " << typed.back();
    }
  }
  StartWith(("hk 30\r\n" + selection).c_str());
  TypeAll({"L", "#1S", "#1E"});
  EXPECT_EQ(ExchangeText(), "0 0 1820 0\r\nhr\r\n");
  StartWith(("hk -120\r\n" + selection).c_str());
  TypeAll({"L", "#1E", "#1#5"});
  EXPECT_EQ(ExchangeText(), "1820 0 2000000000 0\r\nhr\r\n");
}

// A huge axis angle turns by its remainder of 360, as the output does: the
// arc's start at 30 degrees is the host's (5√3, 5) again, whether the axis
// angle is 280 or 1e20 (280 and some whole turns).
// An arc's own start angle or tilt may be huge as well (1e20 is 280 and
// whole turns): each loses its whole turns before they are added, so that
// neither swallows the other.
TEST_F(References, AHugeAxisAngleLeavesArcEndsInTheirPlace) {
  const struct {
    const char *axis, *start, *tilt;
  } cases[] = {{"280", "30", "0"},    {"1e20", "30", "0"},      {"-1e20", "30", "0"},  {"0", "-250", "1e20"},
               {"0", "1e20", "-250"}, {"1e20", "-250", "1e20"}, {"0", "-1e20", "310"}, {"-1e20", "1e20", "-250"}};
  for (const auto& [axis, start, tilt] : cases) {
    const std::string file =
        std::string("hk ") + axis + "\r\nlc1\r\nlt1\r\nlw0\r\nci 0 0 10 " + start + " 90 1 " + tilt + "\r\n";
    AtEndPoint(file.c_str(), 0, 0);
    Type("#1S");
    ASSERT_TRUE(view.refused.empty()) << axis;
    const std::vector<double> numbers = FirstRecordNumbers(ExchangeText());
    ASSERT_EQ(numbers.size(), 4u) << ExchangeText();
    EXPECT_NEAR(numbers[2], 5 * std::sqrt(3.0), 1e-9) << file << ExchangeText();
    EXPECT_NEAR(numbers[3], 5, 1e-9) << file << ExchangeText();
  }
}

// Numbers of the selection wherever a value is asked, and the log line
// shows where they came from.
TEST_F(References, NumbersAtValuePrompts) {
  TForm1& f = StartWith(Selection);
  TypeAll({"C", "#3R*2"});
  EXPECT_EQ(Added(), (Lines{"円(CIRCLE)作図", "半径：20 (#3R*2)"}));
  Type("#3C@#1L,0");
  EXPECT_EQ(Added().back(), "中心点：150,30 (#3C@#1L,0)");
  EXPECT_EQ(ExchangeText(), "ci 150 30 20\r\nhr\r\n");
  ASSERT_TRUE(f.Closed);
  EXPECT_EQ(SavedRun().FArgs[3], "20");  // the radius the next circle gets

  StartWith(Selection);
  TypeAll({"M", "#9A/45", "#9A+#2A", "3"});
  EXPECT_EQ(Added(), (Lines{"点マーカ(MARKER)作図", "倍率：1 (#9A/45)", "角度：135° (#9A+#2A)",
                            "1:▽ 2:□ 3:○ 4:◎ 5:■ 6:▼ 7:● 8:～ 9:＜ 10:／ 11:▽", "-1:＊ -2:○ -3:・ -4:＋ -5:□ -6:△ -7:×",
                            "種類：3"}));
}

TEST_F(References, RefusedAtValuePrompts) {
  const struct {
    const char* command;
    const char* entry;
    const char* reason;
  } cases[] = {
      {"C", "#3C", "点の参照は値として使えません"},
      {"C", "#1R", "線分にRはありません（使えるのはS E M F L A）"},
      {"C", "#1L-100", "小さすぎます: #1L-100 ― 半径は 0.00000001 以上"},
      {"C", "#99R", "番号は1から18までです"},
      {"C", "#3R*", "数値ではありません: #3R* ― 半径を数値で"},
      {"LC", "#3R", "ここでは参照を使えません"},
      {"LW", "#1", "ここでは参照を使えません"},
  };
  for (const auto& c : cases) {
    TForm1& f = StartWith(Selection);
    Type(c.command);
    const std::string prompt = Prompt();
    const Lines logged = Added();
    Type(c.entry);
    ASSERT_EQ(view.refused.size(), 1u) << c.entry;
    EXPECT_EQ(Cp932ToUtf8(view.refused[0]), Said(c.entry, c.reason)) << c.entry;
    EXPECT_EQ(Input(), c.entry);
    EXPECT_EQ(Prompt(), prompt) << c.entry;  // the same value is asked again
    EXPECT_EQ(Added(), logged) << c.entry;
    EXPECT_FALSE(f.Closed);
  }
}

TEST_F(References, TheListAtAnyPromptAdvancesNothing) {
  const Lines listed = {"#1 線分 S:0,0 E:100,0",
                        "#2 線分 S:30,-10 E:30,50",
                        "#3 円 C:50,30 R:10",
                        "#4 円弧 C:0,0 R:10 S:10,0 E:0,10",
                        "#5 楕円弧 C:0,0 R:10",
                        "#6 点 10,20",
                        "#7 文字 10,70",
                        "#8 その他(sl)",
                        "#9 線分 S:0,0 E:100,100",
                        "#10 線分 S:50,0 E:50,1",
                        "#11 点マーカ 12,34",
                        "#12 ブロック 3,4",
                        "#13 寸法 S:0,50 E:100,50",
                        "#14 円 C:8,0 R:5",
                        "#15 円 C:0,0 R:5",
                        "#16 円 C:0,3 R:5",
                        "#17 線分 S:-1E308,0 E:1E308,0",
                        "#18 円 C:0,8 R:5",
                        "#H1 5,5",
                        "#H3 7,8"};
  TForm1& f = StartWith(Selection);
  Type("XYZ");  // refused: the feedback line says why
  ASSERT_FALSE(f.StatusText.empty());
  view.refused.clear();
  Type("#");
  EXPECT_EQ(Added(), listed);
  EXPECT_EQ(Prompt(), "＞");  // idle still
  EXPECT_EQ(Input(), "");
  EXPECT_EQ(f.StatusText, "");
  EXPECT_TRUE(view.refused.empty());
  TypeAll({"L", "1,2"});
  view.added.clear();
  Type("＃");  // the full-width sign as the input method types it
  EXPECT_EQ(Added(), listed);
  EXPECT_EQ(Prompt(), "終点≫");  // the end point is still asked
  EXPECT_EQ(Input(), "");
  Type("#1E");
  EXPECT_EQ(Added().back(), "終点：100,0 (#1E)");
  EXPECT_EQ(ExchangeText(), "1 2 100 0\r\nhr\r\n");
  EXPECT_TRUE(ReadBytes(dir / "rv52.his").ends_with(Sj("＃") + "\r\n#1E\r\n"));  // kept as typed

  // The start point and the base point the list left, as a close saves
  // them: those of the same run without the list.
  std::string unlisted;
  for (const bool list : {false, true}) {
    StartWith(Selection);
    TypeAll({"L", "1,2"});
    if (list) Type("＃");
    const TRunFields saved = ClosedRun();
    EXPECT_EQ(saved.FBaseX, 1);
    EXPECT_EQ(saved.FArgs[1], "1");
    if (!list) unlisted = ReadBytes(State());
  }
  EXPECT_EQ(ReadBytes(State()), unlisted);
}

TEST_F(References, ALongEntryIsNotedCutInTheLog) {
  StartWith(Selection);
  TypeAll({"L", "1,2"});
  std::string entry = "#1E@0";
  for (int i = 0; i < 100000; ++i) entry += "+0";
  Type(entry + ",0");
  EXPECT_EQ(Added().back(), "終点：100,0 (#1E@0+0+0+0+0+0+0+0+0+0+…)");
}

TEST_F(References, OtherReferencesAtIdleAreRefused) {
  for (const char* entry : {"#1E", "#1", "##", "#3R"}) {
    TForm1& f = StartWith(Selection);
    Type(entry);
    ASSERT_EQ(view.refused.size(), 1u) << entry;
    EXPECT_EQ(Cp932ToUtf8(view.refused[0]), Said(entry, "参照は点や値を尋ねられたときに使えます"));
    EXPECT_EQ(Input(), entry);
    EXPECT_EQ(Prompt(), "＞");  // idle still
    EXPECT_FALSE(f.Closed);
    EXPECT_TRUE(Added().empty());
  }
}

TEST_F(References, TheListIsShortForALargeSelection) {
  std::string file = "hk 0\r\n";
  for (int i = 1; i <= 25; ++i) file += "pt " + std::to_string(i) + " 0\r\n";
  for (int k = 1; k <= 23; ++k) file += "hp" + std::to_string(k) + " 0 " + std::to_string(k) + "\r\n";
  StartWith(file.c_str());
  Type("#");
  const Lines added = Added();
  ASSERT_EQ(added.size(), 42u);
  EXPECT_EQ(added[0], "#1 点 1,0");
  EXPECT_EQ(added[19], "#20 点 20,0");
  EXPECT_EQ(added[20], "ほか5個");
  EXPECT_EQ(added[21], "#H1 0,1");
  EXPECT_EQ(added[40], "#H20 0,20");
  EXPECT_EQ(added[41], "ほか3個");

  StartWith("hk 0\r\n");
  Type("#");
  EXPECT_EQ(Added(), Lines{"選択された図形はありません"});
}

// A million selected lines, from (0,n) to (1,0): the last ones are found
// and crossed like the first.
TEST_F(References, AMillionEntities) {
  std::string file = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n";
  for (int i = 1; i <= 1000000; ++i) file += "0 " + std::to_string(i) + " 1 0\r\n";
  const TPointCase cases[] = {
      {"#1000000S", 0, 0, P{0, 1000000}},
      {"#500000#1000000", 0, 0, P{1, 0}},
      {"#1#1000000@0,1", 0, 0, P{1, 1}},
      {"#1000000L*0,#999999A*0", 0, 0, P{0, 0}},
      {"#1000001S", 0, 0, {}, "番号は1から1000000までです"},
  };
  for (const auto& c : cases) Check(c, file.c_str());
}

// Values that are not finite never reach the host, whatever the tables
// hold.
TEST_F(References, EntitiesWhoseValuesAreNotFinite) {
  TForm1& f = StartWith("hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  const double nan = std::nan(""), inf = INFINITY;
  Jww.EntOrder.Append(EntKindLine);
  Jww.EntLines.Append(TJwwEntLine{{}, 0, nan, 0, 1, inf}, Jww.Stores);
  Jww.EntOrder.Append(EntKindCircle);
  Jww.EntCircles.Append(TJwwEntCircle{{}, 0, 0, inf}, Jww.Stores);
  TypeAll({"L", "1,2"});
  for (const char* entry : {"#1S", "#1E", "#1M", "#1F", "#1L,0", "#1A,0", "#2F", "#2R,0", "#1#2", "#2#1"}) {
    view.refused.clear();
    Type(entry);
    ASSERT_EQ(view.refused.size(), 1u) << entry;
    EXPECT_EQ(Prompt(), "終点≫") << entry;
    EXPECT_FALSE(f.Closed) << entry;
  }
  Type("#");
  EXPECT_EQ(Added().back(), "#2 円 C:0,0 R:INF");
  Type("#2C");
  EXPECT_EQ(ExchangeText(), "1 2 0 0\r\nhr\r\n");
}

// A command that works on an entity reads "#n" whole: the entity in the
// frame the user types in, or the reason it is none.
TEST_F(References, AnEntityReferenceIsTheWholeEntry) {
  WriteBytes(Exchange(), std::string("hk 90\r\n") + (Selection + 4));  // the axis turned a quarter
  Start();
  const auto line = ReadEntityReference("#1");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Kind, EntKindLine);
  EXPECT_NEAR(line->X2, 0, 1e-12);
  EXPECT_NEAR(line->Y2, -100, 1e-12);
  const auto circle = ReadEntityReference("#3");
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->Radius, 10);
  const struct {
    const char* entry;
    const char* reason;
  } refused[] = {
      {"#1E", Texts::RefusedRefForm},
      {"#H1", Texts::RefusedRefForm},
      {"#1@0,5", Texts::RefusedRefForm},
      {"1", Texts::RefusedRefForm},
      {"#0", nullptr},
      {"#99", nullptr},
  };
  for (const auto& c : refused) {
    const auto entity = ReadEntityReference(c.entry);
    ASSERT_FALSE(entity) << c.entry;
    if (c.reason)
      EXPECT_EQ(entity.Refusal().Reason(), c.reason) << c.entry;
    else
      EXPECT_EQ(Cp932ToUtf8(entity.Refusal().Reason()), "番号は1から18までです") << c.entry;
  }
}

}  // namespace
