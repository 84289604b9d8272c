// The shape commands typed as a user types them: rectangle, polygon,
// parallel copy and the closing of a line chain. Each case gives the
// entries and either the records the host gets in one run or why the last
// entry is refused (the prompt, the step and the typed text staying).
#include <cmath>

#include "FormFixture.h"
#include "MyFunc.h"
#include "Shapes.h"

namespace {

using Lines = std::vector<std::string>;

constexpr const char* Host = "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n";
// Numbered as a reference numbers them.
constexpr const char* Selection =
    "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n"
    "0 0 1820 0\r\n"                               // 1 line along the x axis
    "ci 0 0 10\r\n"                                // 2 circle
    "ci 0 0 10 0 90 1 0\r\n"                       // 3 quarter arc
    "ci 0 0 10 0 90 0.5 0\r\n"                     // 4 elliptic arc
    "pt 5 5\r\n"                                   // 5 point
    "1 1 1 1\r\n"                                  // 6 line of no length
    "msg\r\n0 50 100 50\r\ncs 50 50 1 0 100\r\n";  // 7 dimension along y = 50

struct TCase {
  const char* name;
  const char* host;
  std::vector<std::string_view> entries;
  const char* records;  // the exchange file after the run, or null: the last entry refused
  const char* reason = "";
  const char* prompt = "";  // where the refused entry leaves it
};

class ShapeCommands : public FormTest {
 protected:
  void Check(const TCase& c) {
    std::filesystem::remove(State());
    WriteBytes(Exchange(), c.host);
    TForm1& f = Start();
    for (const auto entry : c.entries) Type(entry);
    if (c.records) {
      EXPECT_TRUE(f.Closed) << c.name;
      EXPECT_TRUE(view.refused.empty()) << c.name << ": " << (view.refused.empty() ? "" : Cp932ToUtf8(view.refused[0]));
      EXPECT_EQ(ExchangeText(), c.records) << c.name;
      return;
    }
    EXPECT_FALSE(f.Closed) << c.name;
    ASSERT_FALSE(view.refused.empty()) << c.name;
    EXPECT_EQ(Cp932ToUtf8(view.refused.back()), c.reason) << c.name;
    EXPECT_EQ(Prompt(), c.prompt) << c.name;
    EXPECT_EQ(Input(), c.entries.back()) << c.name;
  }
};

TEST_F(ShapeCommands, Rectangle) {
  const TCase cases[] = {
      {"by its size", Host, {"REC", "0,0", "@30,20"}, "0 0 30 0\r\n30 0 30 20\r\n30 20 0 20\r\n0 20 0 0\r\nhr\r\n"},
      {"down and left",
       Host,
       {"RECT", "10,10", "-5,3.5"},
       "10 10 -5 10\r\n-5 10 -5 3.5\r\n-5 3.5 10 3.5\r\n10 3.5 10 10\r\nhr\r\n"},
      {"from a line of the selection",
       Selection,
       {"RECTANGLE", "#1S", "#1E@0,910"},
       "0 0 1820 0\r\n1820 0 1820 910\r\n1820 910 0 910\r\n0 910 0 0\r\nhr\r\n"},
      {"in the user's colour",
       Host,
       {"LC", "5", "rec", "0,0", "1,1"},
       "lc5\r\n0 0 1 0\r\n1 0 1 1\r\n1 1 0 1\r\n0 1 0 0\r\nhr\r\n"},
      {"no width",
       Host,
       {"REC", "0,0", "@0,20"},
       nullptr,
       "幅か高さがありません: @0,20 ― 角点から離れた対角点を",
       "対角点≫"},
      {"height below the tolerance",
       Host,
       {"REC", "0,0", "20,5E-9"},
       nullptr,
       "幅か高さがありません: 20,5E-9 ― 角点から離れた対角点を",
       "対角点≫"},
      {"a corner the axis angle turns beyond the doubles",
       "hk 45\r\nlc1\r\nlt1\r\nlw0\r\n",
       {"REC", "1.3E308,0", "0,1.3E308"},
       nullptr,
       "値が大きすぎます: 0,1.3E308",
       "対角点≫"},
      {"no point", Host, {"REC", "0,0", "x"}, nullptr, "数値ではありません: x ― 対角点を x,y で", "対角点≫"},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(ShapeCommands, Polygon) {
  const TCase cases[] = {
      {"square", Host, {"POL", "4", "0,0", "10,0"}, "10 0 0 10\r\n0 10 -10 0\r\n-10 0 0 -10\r\n0 -10 10 0\r\nhr\r\n"},
      {"hexagon",
       Host,
       {"POLYGON", "6", "0,0", "100,0"},
       "100 0 50 86.6025403784439\r\n50 86.6025403784439 -50 86.6025403784439\r\n"
       "-50 86.6025403784439 -100 0\r\n-100 0 -50 -86.6025403784439\r\n"
       "-50 -86.6025403784439 50 -86.6025403784439\r\n50 -86.6025403784439 100 0\r\nhr\r\n"},
      {"triangle about a circle's centre, the vertex on it",
       Selection,
       {"POL", "3", "#2", "#2C@0,10"},
       "0 10 -8.66025403784439 -5\r\n-8.66025403784439 -5 8.66025403784439 -5\r\n"
       "8.66025403784439 -5 0 10\r\nhr\r\n"},
      {"two sides", Host, {"POL", "2"}, nullptr, "範囲外です: 2 ― 辺数は 3～1024", "辺数≫"},
      {"1025 sides", Host, {"POL", "1025"}, nullptr, "範囲外です: 1025 ― 辺数は 3～1024", "辺数≫"},
      {"2.5 sides", Host, {"POL", "2.5"}, nullptr, "整数ではありません: 2.5 ― 辺数を整数で", "辺数≫"},
      {"1e9 sides", Host, {"POL", "1E9"}, nullptr, "整数ではありません: 1E9 ― 辺数を整数で", "辺数≫"},
      {"vertex at the centre",
       Host,
       {"POL", "5", "4,4", "4,4"},
       nullptr,
       "頂点が中心と重なります: 4,4 ― 中心から離れた点を",
       "頂点≫"},
      {"sides that collapse",
       Host,
       {"POL", "1024", "0,0", "0.000001,0"},
       nullptr,
       "辺が短すぎます: 0.000001,0 ― 頂点を中心からもっと離して",
       "頂点≫"},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(ShapeCommands, ParallelCopy) {
  const TCase cases[] = {
      {"a line, the side given by a reference", Selection, {"OF", "10", "#1", "#1M@0,1"}, "0 10 1820 10\r\nhr\r\n"},
      {"a line, the other side", Selection, {"OFFSET", "10", "#1", "0,-1"}, "0 -10 1820 -10\r\nhr\r\n"},
      {"a dimension's line", Selection, {"OF", "5", "#7", "0,0"}, "0 45 100 45\r\nhr\r\n"},
      {"a circle, side outside", Selection, {"OF", "2", "#2", "20,0"}, "ci 0 0 12\r\nhr\r\n"},
      {"a circle, side inside", Selection, {"OF", "2", "#2", "3,4"}, "ci 0 0 8\r\nhr\r\n"},
      {"an arc keeps its angles", Selection, {"OF", "2", "#3", "20,20"}, "ci 0 0 12 0 90 1 0\r\nhr\r\n"},
      {"a line through a point", Selection, {"OF", "T", "#1", "5,7"}, "0 7 1820 7\r\nhr\r\n"},
      {"a circle through a point", Selection, {"OF", "T", "#2", "30,40"}, "ci 0 0 50\r\nhr\r\n"},
      {"a huge distance", Selection, {"OF", "1E300", "#1", "0,1"}, "0 1E300 1820 1E300\r\nhr\r\n"},
      {"distance 0", Selection, {"OF", "0"}, nullptr, "小さすぎます: 0 ― 距離は 0.00000001 より大きく", "距離≫"},
      {"distance at the tolerance",
       Selection,
       {"OF", "1E-8"},
       nullptr,
       "小さすぎます: 1E-8 ― 距離は 0.00000001 より大きく",
       "距離≫"},
      {"an elliptic arc",
       Selection,
       {"OF", "10", "#4"},
       nullptr,
       "平行複写できない図形です: #4 ― 線・円・偏平率1の円弧を",
       "図形≫"},
      {"a point",
       Selection,
       {"OF", "10", "#5"},
       nullptr,
       "平行複写できない図形です: #5 ― 線・円・偏平率1の円弧を",
       "図形≫"},
      {"a line of no length", Selection, {"OF", "10", "#6"}, nullptr, "#6: 長さのない線です", "図形≫"},
      {"beyond the selection", Selection, {"OF", "10", "#9"}, nullptr, "#9: 番号は1から7までです", "図形≫"},
      {"a point for the entity", Selection, {"OF", "10", "10,0"}, nullptr, "10,0: 参照の書き方が違います", "図形≫"},
      {"the side on the line",
       Selection,
       {"OF", "10", "#1", "5,0"},
       nullptr,
       "点が図形の上にあります: 5,0 ― 図形から離れた点を",
       "側の点≫"},
      {"the side on the circle",
       Selection,
       {"OF", "10", "#2", "#2C@10<30"},
       nullptr,
       "点が図形の上にあります: #2C@10<30 ― 図形から離れた点を",
       "側の点≫"},
      {"a copy of no radius",
       Selection,
       {"OF", "10", "#2", "1,0"},
       nullptr,
       "複写の半径がなくなります: 1,0 ― 円の外側の点を",
       "側の点≫"},
      {"through the centre",
       Selection,
       {"OF", "T", "#2", "0,0"},
       nullptr,
       "点が円の中心にあります: 0,0 ― 中心以外の点を",
       "通過点≫"},
  };
  for (const auto& c : cases) Check(c);
}

// A refused shape leaves the base point where the last point taken put it.
TEST_F(ShapeCommands, ARefusedShapeKeepsTheBasePoint) {
  WriteBytes(Exchange(), Host);
  Start();
  TypeAll({"REC", "5,5", "@0,10", "@1,1"});
  EXPECT_EQ(ExchangeText(), "5 5 6 5\r\n6 5 6 6\r\n6 6 5 6\r\n5 6 5 5\r\nhr\r\n");
}

TEST_F(ShapeCommands, EachContinuesInTheNextRun) {
  WriteBytes(Exchange(), Host);
  Start();
  TypeAll({"REC", "0,0", "@30,20"});
  WriteBytes(Exchange(), Host);
  Start();
  EXPECT_TRUE(Added().empty());
  EXPECT_EQ(Prompt(), "角点≫");
  TypeAll({"@10,0", "@5,5"});  // from the last opposite corner
  EXPECT_EQ(ExchangeText(), "40 20 45 20\r\n45 20 45 25\r\n45 25 40 25\r\n40 25 40 20\r\nhr\r\n");

  WriteBytes(Exchange(), Host);
  Start();
  TypeAll({"\x1B", "POL", "4", "0,0", "1,0"});
  WriteBytes(Exchange(), Host);
  Start();
  EXPECT_EQ(Prompt(), "中心点≫");
  TypeAll({"10,0", "@0,2"});
  EXPECT_EQ(Added(), (Lines{"中心点：10,0", "頂点：10,2"}));
  EXPECT_EQ(ExchangeText(), "10 2 8 0\r\n8 0 10 -2\r\n10 -2 12 0\r\n12 0 10 2\r\nhr\r\n");

  WriteBytes(Exchange(), Selection);
  Start();
  TypeAll({"\x1B", "OF", "T", "#1", "0,5"});
  WriteBytes(Exchange(), Selection);
  Start();
  EXPECT_EQ(Prompt(), "図形≫");
  TypeAll({"#2", "3,4"});
  EXPECT_EQ(Added(), (Lines{"図形：#2", "通過点：3,4"}));
  EXPECT_EQ(ExchangeText(), "ci 0 0 5\r\nhr\r\n");
}

// The chain's first point and its count of segments go from run to run in
// slots 8 to 10; "C" in the third run closes it, and the next run starts a
// new chain.
TEST_F(ShapeCommands, AChainClosedOverThreeRuns) {
  WriteBytes(Exchange(), Host);
  Start();
  TypeAll({"L", "0,0", "100,0"});
  EXPECT_EQ(FileLines(ReadBytes(State()), StateSlotLine(8), StateSlotLine(10)), "0\r\n0\r\n1\r\n");
  WriteBytes(Exchange(), Host);
  Start();
  Type("@0,100");
  EXPECT_EQ(ExchangeText(), "100 0 100 100\r\nhr\r\n");
  EXPECT_EQ(FileLines(ReadBytes(State()), StateSlotLine(8), StateSlotLine(10)), "0\r\n0\r\n2\r\n");
  WriteBytes(Exchange(), Host);
  TForm1& f = Start();
  Type("C");
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(Added(), Lines{"終点：0,0 (閉じる)"});
  EXPECT_EQ(ExchangeText(), "100 100 0 0\r\nhr\r\n");
  WriteBytes(Exchange(), Host);
  Start();
  EXPECT_EQ(Added(), Lines{"線分(LINE)作図"});
  EXPECT_EQ(Prompt(), "始点≫");
  TypeAll({"@5,5", "@10,0"});  // the base point is where the chain closed
  EXPECT_EQ(ExchangeText(), "5 5 15 5\r\nhr\r\n");
}

// The host turns its axis between the runs of a chain: the chain's first
// point turns with the base point into the new frame, so "C" closes back to
// the host's own numbers of where the chain began.
TEST_F(ShapeCommands, AChainClosesWhereItBeganAfterTheAxisTurned) {
  WriteBytes(Exchange(), Host);
  Start();
  TypeAll({"L", "10,0", "100,0"});
  WriteBytes(Exchange(), Host);
  Start();
  Type("@0,100");
  EXPECT_EQ(ExchangeText(), "100 0 100 100\r\nhr\r\n");
  WriteBytes(Exchange(), "hk 90\r\nlc1\r\nlt1\r\nlw0\r\n");
  Start();
  Type("C");
  EXPECT_EQ(ExchangeText(), "100 100 10 0\r\nhr\r\n");
}

TEST_F(ShapeCommands, ClosingAChain) {
  const TCase cases[] = {
      {"no segment yet", Host, {"L", "0,0", "C"}, nullptr, "閉じられません: C ― 線分を2本以上引いてから", "終点≫"},
      {"no segment yet, CLOSE",
       Host,
       {"L", "0,0", "CLOSE"},
       nullptr,
       "閉じられません: CLOSE ― 線分を2本以上引いてから",
       "終点≫"},
  };
  for (const auto& c : cases) Check(c);
  // A chain back at its first point has nothing to close; after a cancel
  // a new chain has no segments yet.
  WriteBytes(Exchange(), Host);
  Start();
  TypeAll({"L", "0,0", "100,0"});
  WriteBytes(Exchange(), Host);
  Start();
  Type("0,0");
  WriteBytes(Exchange(), Host);
  TForm1& f = Start();
  Type("c");
  EXPECT_FALSE(f.Closed);
  EXPECT_EQ(Cp932ToUtf8(view.refused.back()), "閉じられません: c ― 最初の始点に戻っています");
  TypeAll({"\x1B", "", "50,50", "C"});
  EXPECT_EQ(Cp932ToUtf8(view.refused.back()), "閉じられません: C ― 線分を2本以上引いてから");
  EXPECT_EQ(Prompt(), "終点≫");
}

// At other axis angles the records are the typed shape turned, to 1e-9.
TEST_F(ShapeCommands, RecordsAreTurnedByTheAxisAngle) {
  WriteBytes(Exchange(), "hk 30\r\nlc1\r\nlt1\r\nlw0\r\n");
  Start();
  TypeAll({"POL", "5", "10,20", "@0,30"});
  std::vector<TGeoPoint> vertices;
  ASSERT_EQ(PolygonVertices(5, {10, 20}, {10, 50}, vertices), TShapeRefusal::None);
  std::vector<double> numbers;
  std::string records = ExchangeText();
  for (size_t at = 0; at < records.size();) {
    const size_t end = records.find_first_of(" \r\n", at);
    if (end != at) numbers.push_back(TextToFloat(std::string_view(records).substr(at, end - at)));
    at = end + 1;
  }
  ASSERT_EQ(numbers.size(), 5u * 4 + 1);  // and "hr", which reads as 0
  EXPECT_TRUE(records.ends_with("\r\nhr\r\n"));
  size_t k = 0;
  for (const TSegment& side : ClosedOutline(vertices)) {
    const double x1 = numbers[k++], y1 = numbers[k++], x2 = numbers[k++], y2 = numbers[k++];
    double ex = 0, ey = 0;
    RotatePoint(side.Start.X, side.Start.Y, 0, 0, 30, ex, ey);
    EXPECT_NEAR(x1, ex, 1e-9 * 50);
    EXPECT_NEAR(y1, ey, 1e-9 * 50);
    RotatePoint(side.End.X, side.End.Y, 0, 0, 30, ex, ey);
    EXPECT_NEAR(x2, ex, 1e-9 * 50);
    EXPECT_NEAR(y2, ey, 1e-9 * 50);
  }
}

}  // namespace
