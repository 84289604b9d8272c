// The constructions as a user types them: the circle's 2P, 3P and TTR, the
// arc's 3P and the tangent line, each a table of entries and a selection,
// with the record drawn or the reasons of the entries refused.
#include <cmath>

#include "FormFixture.h"
#include "MyFunc.h"

namespace {

using Lines = std::vector<std::string>;

// One row of a table. The selection goes in behind the host's attribute records, so #1 in an entry
// means the first record written here. Leaving record null also says that the form must still be
// open after the last entry.
struct Case {
  const char* name;
  const char* selection;  // the host's records after its attributes
  std::vector<std::string_view> entries;
  const char* record;  // the element drawn; null when the run goes on
  // Compared as a whole list, so an entry that is refused unexpectedly, or twice, or out of turn
  // fails the case. The text is UTF-8 here, and Check converts what the view holds before
  // comparing.
  Lines refused;       // the reasons, in turn
  // After a drawing this is the centre of a circle, the end of an arc as typed, or the point where
  // a tangent touches its second curve. With nothing drawn it is the last point accepted, or 0,0
  // when none was.
  TPoint base;         // afterwards
};

// Runs a table row through the whole form: write the exchange file, start, type the entries, then
// compare the refusals, the exchange file and the saved base point. A test that needs several runs
// in a row writes its own steps instead, because Check deletes the state file first.
class Constructions : public FormTest {
 protected:
  // Each case a first run: no command left over from the one before.
  void Check(const Case& c, const char* host = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n") {
    std::filesystem::remove(State());
    // The exchange file has to be in place before Start, since the entries that follow refer to
    // its records by number. WriteBytes truncates, so nothing of the previous case's result is
    // left in it.
    WriteBytes(Exchange(), std::string(host) + c.selection);
    TForm1& f = Start();
    for (const std::string_view entry : c.entries) Type(entry);
    Lines refused;
    for (const std::string& reason : view.refused) refused.push_back(Cp932ToUtf8(reason));
    EXPECT_EQ(refused, c.refused) << c.name;
    if (c.record) {
      EXPECT_TRUE(f.Closed) << c.name;
      // The whole file is compared, so the host's attributes and the selection must be gone and
      // exactly one element followed by hr must remain.
      EXPECT_EQ(ExchangeText(), std::string(c.record) + "\r\nhr\r\n") << c.name;
    } else {
      EXPECT_FALSE(f.Closed) << c.name;
    }
    // The base point as the next run goes on from it; a run still asking
    // is closed as the user closes it, which keeps the base point.
    const TRunFields saved = ClosedRun();
    // Compared with ==, without a tolerance, so a table row needs a base point that comes out
    // exactly in doubles.
    EXPECT_EQ(saved.FBaseX, c.base.x) << c.name;
    EXPECT_EQ(saved.FBaseY, c.base.y) << c.name;
  }
};

// A relative entry counts from the last accepted point: after 3,4 is refused as a repeat, @6,8 is
// 9,12, and the middle of 3,4 and 9,12 is 6,8 with radius 5. The points 0.000000015 apart pass as
// distinct, but half of that is 0.0000000075, below the smallest radius. Between -1.5e308 and
// 1.5e308 the distance overflows, and the first point stays the base.
TEST_F(Constructions, CircleOnADiameter) {
  const Case cases[] = {
      {"on the x axis", "", {"C", "2P", "0,0", "10,0"}, "ci 5 0 5", {}, {5, 0}},
      {"the second on the first, then apart",
       "",
       {"C", "2p", "3,4", "3,4", "@6,8"},
       "ci 6 8 5",
       {"3,4: 前の点と同じ位置です"},
       {6, 8}},
      {"a radius below the tolerance",
       "",
       {"C", "2P", "0,0", "0.000000015,0"},
       nullptr,
       {"0.000000015,0: 円の半径が 0.00000001 未満になります"},
       {0, 0}},
      {"the ends of a selected line", "0 0 100 0\r\n", {"C", "2P", "#1S", "#1E"}, "ci 50 0 50", {}, {50, 0}},
      {"full-width option and points", "", {"C", "２Ｐ", "１，１", "３，１"}, "ci 2 1 1", {}, {2, 1}},
      {"coordinates near 1e300", "", {"C", "2P", "-1e300,0", "1e300,0"}, "ci 0 0 1E300", {}, {0, 0}},
      {"beyond the doubles",
       "",
       {"C", "2P", "-1.5e308,0", "1.5e308,0"},
       nullptr,
       {"値が大きすぎます: 1.5e308,0"},
       {-1.5e308, 0}},
  };
  for (const Case& c : cases) Check(c);
}

// A refused point drops nothing typed before it. In the collinear row 0,0 and 1,1 stay, and 0,2
// then completes a circle about 0,1 of radius 1. A lone @ repeats the last point, so it is refused
// as coinciding. The two selected lines give the corners 0,0, 8,0 and 0,6, whose hypotenuse of 10
// makes the radius 5 and the centre 4,3.
TEST_F(Constructions, CircleThroughThreePoints) {
  const Case cases[] = {
      {"points of a circle of 5", "", {"C", "3P", "3,4", "-5,0", "4,-3"}, "ci 0 0 5", {}, {0, 0}},
      {"collinear, then another third",
       "",
       {"C", "3P", "0,0", "1,1", "2,2", "0,2"},
       "ci 0 1 1",
       {"2,2: 3点が一直線上にあります"},
       {0, 1}},
      {"the second on the first", "", {"C", "3P", "1,1", "1,1"}, nullptr, {"1,1: 前の点と同じ位置です"}, {1, 1}},
      {"the third on the second", "", {"C", "3P", "0,0", "5,5", "@"}, nullptr, {"@: 前の点と同じ位置です"}, {5, 5}},
      {"a corner and two ends", "0 0 8 0\r\n0 0 0 6\r\n", {"C", "3P", "#1S", "#1E", "#2E"}, "ci 4 3 5", {}, {4, 3}},
  };
  for (const Case& c : cases) Check(c);
}

// The last entry picks among several fitting circles by the nearest centre. For the line y = 0 and
// the circle about 100,70 of radius 20, a radius of 30 puts the centre at height 30 and 20 + 30 =
// 50 from 100,70. That leaves 40 vertically and 30 sideways, so the centres are 70,30 and 130,30.
// The middle of the line, 80,0, picks the first and 150,0 the second.
TEST_F(Constructions, CircleOfARadiusTouchingTwoEntities) {
  const char* crossing = "0 0 100 0\r\n0 0 0 100\r\n";
  const char* lineAndCircle = "0 0 160 0\r\nci 100 70 20\r\n";
  const Case cases[] = {
      {"two lines, the quarter of the near point",
       crossing,
       {"C", "TTR", "#1", "#2", "50", "-1,-2"},
       "ci -50 -50 50",
       {},
       {-50, -50}},
      {"two lines, another quarter",
       crossing,
       {"C", "TTR", "#2", "#1", "50", "#1M@0,-1"},
       "ci 50 -50 50",
       {},
       {50, -50}},
      {"a line and a circle, the centre nearest",
       lineAndCircle,
       {"C", "TTR", "#1", "#2", "30", "#1M"},
       "ci 70 30 30",
       {},
       {70, 30}},
      {"the circle first, the other centre",
       lineAndCircle,
       {"C", "TTR", "#2", "#1", "30", "150,0"},
       "ci 130 30 30",
       {},
       {130, 30}},
      {"two circles touching",
       "ci 0 0 5\r\nci 20 0 5\r\n",
       {"C", "TTR", "#1", "#2", "5", "0,100"},
       "ci 10 0 5",
       {},
       {10, 0}},
      {"parallel lines a diameter apart",
       "0 0 100 0\r\n0 100 100 100\r\n",
       {"C", "TTR", "#1", "#2", "50", "30,80"},
       "ci 30 50 50",
       {},
       {30, 50}},
      {"parallel lines, a radius that fits none first",
       "0 0 100 0\r\n0 100 100 100\r\n",
       {"C", "TTR", "#1", "#2", "40", "0", "50", "30,80"},
       "ci 30 50 50",
       {"40: この半径で両方に接する円はありません", "小さすぎます: 0 ― 半径は 0.00000001 以上"},
       {30, 50}},
      {"an arc of flatness 1 as its circle",
       "0 0 160 0\r\nci 100 70 20 0 90 1 0\r\n",
       {"C", "TTR", "#1", "#2", "30", "#1M"},
       "ci 70 30 30",
       {},
       {70, 30}},
      {"what is no entity to touch",
       "0 0 100 0\r\npt 5 5\r\nci 0 0 5 0 90 0.5 0\r\n3 3 3 3\r\nci 1 1 0\r\n0 0 100 0\r\n",
       {"C", "TTR", "10,10", "#1E", "#2", "#3", "#4", "#5", "#9", "#1", "#1", "#6"},
       nullptr,
       {"10,10: 線か円か円弧を #番号 で指定してください", "#1E: 線か円か円弧を #番号 で指定してください",
        "#2: 線か円か円弧を #番号 で指定してください", "#3: 偏平率が1でない円弧には使えません", "#4: 長さのない線です",
        "#5: 半径のない円です", "#9: 番号は1から6までです", "#1: 同じ図形どうしです", "#6: 2つの図形が重なっています"},
       {0, 0}},
      {"a radius of 1e300",
       crossing,
       {"C", "TTR", "#1", "#2", "1e300", "1,1"},
       "ci 1E300 1E300 1E300",
       {},
       {1e300, 1e300}},
      {"a radius of 1e-300",
       crossing,
       {"C", "TTR", "#1", "#2", "1e-300"},
       nullptr,
       {"小さすぎます: 1e-300 ― 半径は 0.00000001 以上"},
       {0, 0}},
  };
  for (const Case& c : cases) Check(c);
}

// The record runs counter-clockwise whichever way the points were typed, so a clockwise arc has
// its two angles exchanged. The base point still follows the typing: from -10,0 over 0,10 to 10,0
// the record reads 0 to 180, yet the base is 10,0, where the record's arc starts.
TEST_F(Constructions, ArcThroughThreePoints) {
  const Case cases[] = {
      {"counter-clockwise", "", {"A", "3P", "10,0", "0,10", "-10,0"}, "ci 0 0 10 0 180 1 0", {}, {-10, 0}},
      {"clockwise: the angles swapped", "", {"A", "3P", "-10,0", "0,10", "10,0"}, "ci 0 0 10 0 180 1 0", {}, {10, 0}},
      {"across 0 degrees", "", {"A", "3P", "0,-10", "10,0", "0,10"}, "ci 0 0 10 270 90 1 0", {}, {0, 10}},
      {"collinear, then another end",
       "",
       {"A", "3P", "0,0", "1,1", "2,2", "2,0"},
       "ci 1 0 1 0 180 1 0",
       {"2,2: 3点が一直線上にあります"},
       {2, 0}},
      {"the point on the arc at the start",
       "",
       {"A", "3P", "1,1", "1,1"},
       nullptr,
       {"1,1: 前の点と同じ位置です"},
       {1, 1}},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Constructions, TangentLines) {
  // The records count from #1: circles of 5 and 10 about the origin, a circle of 20 about 50,0, a
  // line, a flattened arc and a point. Inserting a record would shift the numbers used in the rows
  // below.
  const char* circles = "ci 0 0 5\r\nci 0 0 10\r\nci 50 0 20\r\n0 0 1 1\r\nci 5 0 3 0 90 0.5 0\r\npt -1 7\r\n";
  // The last entry chooses the tangent by its touching point on the second curve. From -1,7 the
  // circle of 5 is touched at -4,3 and 3,4, and -10,0 is nearer the first. Between #2 and #3 the
  // inner tangents join 6,8 to 38,-16 and 6,-8 to 38,16. A start taken on a circle sets no base
  // point, which is why those refused rows end at 0,0.
  const Case cases[] = {
      {"from a point", circles, {"TAN", "-1,7", "#1", "-10,0"}, "-1 7 -4 3", {}, {-4, 3}},
      {"from a point, the other side", circles, {"TANGENT", "-1,7", "#1", "10,10"}, "-1 7 3 4", {}, {3, 4}},
      {"between circles, inner", circles, {"TAN", "#2", "#3", "38,-15"}, "6 8 38 -16", {}, {38, -16}},
      {"between circles, inner, the other", circles, {"TAN", "#2", "#3", "38,15"}, "6 -8 38 16", {}, {38, 16}},
      {"from a point inside", circles, {"TAN", "1,1", "#1"}, nullptr, {"#1: 始点が円の内側か円上にあります"}, {1, 1}},
      {"from a point on the circle",
       circles,
       {"TAN", "3,4", "#1"},
       nullptr,
       {"#1: 始点が円の内側か円上にあります"},
       {3, 4}},
      {"one circle inside the other",
       circles,
       {"TAN", "#1", "#2"},
       nullptr,
       {"#2: 一方の円が他方の内側にあり接線がありません"},
       {0, 0}},
      {"one circle twice", circles, {"TAN", "#3", "#3"}, nullptr, {"#3: 同じ図形どうしです"}, {0, 0}},
      {"what is no circle to touch",
       circles,
       {"TAN", "100,0", "#4", "#5", "10,0"},
       nullptr,
       {"#4: 円か円弧を #番号 で指定してください", "#5: 偏平率が1でない円弧には使えません",
        "10,0: 円か円弧を #番号 で指定してください"},
       {100, 0}},
      {"a line where it starts", circles, {"TAN", "#4"}, nullptr, {"#4: 線分にはS E M Fを付けてください"}, {0, 0}},
      {"from a selected point", circles, {"TAN", "#6", "#1", "-10,0"}, "-1 7 -4 3", {}, {-4, 3}},
  };
  for (const Case& c : cases) Check(c);
}

// With the axis angle 90 the records are turned: the arc's tilt is the
// axis angle, its angles stay those of the typed frame.
TEST_F(Constructions, TheAxisAngleTurnsWhatIsDrawn) {
  Check({"arc", "", {"A", "3P", "10,0", "0,10", "-10,0"}, "ci 0 0 10 0 180 1 90", {}, {-10, 0}},
        "hk 90\r\nlc1\r\nlt1\r\nlw0\r\n");
  // The typed centre 5,0 turns by 90 degrees to 0,5, but the cosine of 90 degrees in doubles is
  // about 6.1E-17, and five times that is the x written. The base point stays unturned at 5,0.
  Check({"circle", "", {"C", "2P", "0,0", "10,0"}, "ci 3.06161699786838E-16 5 5", {}, {5, 0}},
        "hk 90\r\nlc1\r\nlt1\r\nlw0\r\n");
}

// Each option's next run asks its first value again; the plain circle's
// radius stays in its slot for the plain circle.
TEST_F(Constructions, EachOptionContinuesAcrossRuns) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  Start();
  TypeAll({"C", "7", "0,0"});
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  Start();
  // The escape first leaves the command carried over from the previous run. Without it C would be
  // taken as an answer to that command.
  TypeAll({"\x1B", "C", "3P", "3,4", "-5,0", "4,-3"});
  EXPECT_EQ(ExchangeText(), "ci 0 0 5\r\nhr\r\n");
  // Drawing through three points must leave the radius of 7 from the first run where the plain
  // circle will look for it.
  EXPECT_EQ(SavedRun().FArgs[3], "7");
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  Start();
  EXPECT_EQ(Prompt(), "1点目≫");
  // The base is 0,0, so these are 10,0, then 0,10, then -10,0, each offset counting from the point
  // before it.
  TypeAll({"@10,0", "@-10,10", "@-10,-10"});  // from the centre drawn
  EXPECT_EQ(ExchangeText(), "ci 0 0 10\r\nhr\r\n");

  const char* circles = "lc1\r\nlt1\r\nlw0\r\nci 0 0 5\r\nci 6 -2 5\r\n";
  WriteBytes(Exchange(), circles);
  Start();
  TypeAll({"\x1B", "TAN", "-1,7", "#1", "-10,0"});
  EXPECT_EQ(ExchangeText(), "-1 7 -4 3\r\nhr\r\n");
  WriteBytes(Exchange(), circles);
  TForm1& g = Start();
  EXPECT_EQ(Prompt(), "始点≫");
  // From the touching point, which is on circle 1: refused there, taken to
  // circle 2, which the tangents touch at (2, -5) and (6, 3).
  TypeAll({"@", "#1", "#2", "0,-20"});
  // The one refusal is #1, whose circle passes through -4,3. The start point survives it, so #2 is
  // still answered from there.
  EXPECT_EQ(view.refused.size(), 1u);
  EXPECT_EQ(ExchangeText(), "-4 3 2 -5\r\nhr\r\n");
  ASSERT_TRUE(g.Closed);
  EXPECT_EQ(SavedRun().FBaseX, 2);
  EXPECT_EQ(SavedRun().FBaseY, -5);
}

TEST_F(Constructions, TheArcsOptionContinuesAcrossRuns) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  Start();
  TypeAll({"A", "3P", "10,0", "0,10", "-10,0"});
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  TForm1& f = Start();
  EXPECT_EQ(Prompt(), "始点≫");
  EXPECT_TRUE(Added().empty());
  // The base is the end of the first arc, -10,0. The entries therefore give -10,0, then 0,-10,
  // then 10,0, the lower half, which is already counter-clockwise and so runs from 180 to 0.
  TypeAll({"@", "@10,-10", "@10,10"});
  EXPECT_EQ(ExchangeText(), "ci 0 0 10 180 0 1 0\r\nhr\r\n");
  ASSERT_TRUE(f.Closed);
  EXPECT_EQ(SavedRun().FStep, 10);
}

}  // namespace
