// The selection as the command window reads it: entities numbered from 1 in
// the file's order, whatever their kind, with their key values as the
// host wrote them, and the host's reference points.
#include "JwwGaibu.h"
#include "JwwReader.h"
#include "JwwSelection.h"
#include "TestUtil.h"

namespace {

class Selection : public ::testing::Test {
 protected:
  void SetUp() override { JwwInit(); }
  void TearDown() override { JwwDone(); }
  static void Parse(std::initializer_list<std::string_view> lines) {
    for (auto line : lines) JwwParseLine(line);
  }
  static TJwwSelected Entity(size_t n) {
    TJwwSelected e;
    EXPECT_TRUE(JwwSelectedEntity(n, e)) << n;
    return e;
  }
};

TEST_F(Selection, EveryKindWithItsKeyValues) {
  Parse({"0.1 0.2 100.3 -0.4", "ci 50 30 10", "ci 1 2 3 10 80 0.5 15", "ch 10 70 1 0 abc", "pt -1 -2", "pt 12 34 1 0 3",
         "msg", "0 50 100 50", "cs 50 50 1 0 100", "BL 3 4 name", "sl 1 2 3 4"});
  ASSERT_EQ(JwwSelectionCount(), 9u);
  const TJwwSelected line = Entity(1);
  EXPECT_EQ(line.Kind, EntKindLine);
  EXPECT_EQ(line.X1, 0.1);
  EXPECT_EQ(line.Y1, 0.2);
  EXPECT_EQ(line.X2, 100.3);
  EXPECT_EQ(line.Y2, -0.4);
  const TJwwSelected circle = Entity(2);
  EXPECT_EQ(circle.Kind, EntKindCircle);
  EXPECT_EQ(circle.X, 50);
  EXPECT_EQ(circle.Y, 30);
  EXPECT_EQ(circle.Radius, 10);
  EXPECT_EQ(circle.Flatness, 1);
  const TJwwSelected arc = Entity(3);
  EXPECT_EQ(arc.Kind, EntKindArc);
  EXPECT_EQ(arc.X, 1);
  EXPECT_EQ(arc.Y, 2);
  EXPECT_EQ(arc.Radius, 3);
  EXPECT_EQ(arc.StartAngle, 10);
  EXPECT_EQ(arc.EndAngle, 80);
  EXPECT_EQ(arc.Flatness, 0.5);
  EXPECT_EQ(arc.Tilt, 15);
  const struct {
    size_t n;
    TJwwEntityKind kind;
    double x, y;
  } positions[] = {
      {4, EntKindText, 10, 70}, {5, EntKindPoint, -1, -2}, {6, EntKindMarker, 12, 34}, {8, EntKindBlock, 3, 4}};
  for (const auto& p : positions) {
    const TJwwSelected e = Entity(p.n);
    EXPECT_EQ(e.Kind, p.kind) << p.n;
    EXPECT_EQ(e.X, p.x) << p.n;
    EXPECT_EQ(e.Y, p.y) << p.n;
  }
  const TJwwSelected dim = Entity(7);
  EXPECT_EQ(dim.Kind, EntKindDim);
  EXPECT_EQ(dim.X1, 0);
  EXPECT_EQ(dim.Y1, 50);
  EXPECT_EQ(dim.X2, 100);
  EXPECT_EQ(dim.Y2, 50);
  // The line after "msg" is the dimension's, no entity of its own.
  EXPECT_EQ(Entity(9).Kind, EntKindSl4);
}

TEST_F(Selection, NumbersOutsideTheSelectionAreNone) {
  Parse({"0 0 1 1"});
  TJwwSelected e;
  for (size_t n : {size_t{0}, size_t{2}, ~size_t{0}}) EXPECT_FALSE(JwwSelectedEntity(n, e)) << n;
  JwwInit();
  EXPECT_EQ(JwwSelectionCount(), 0u);
  EXPECT_FALSE(JwwSelectedEntity(1, e));
}

TEST_F(Selection, HostPointsThatAreSet) {
  Parse({"hp1 5 6", "hp99ln -7 8", "hp0 1 1", "hp100 1 1"});
  double x = 0, y = 0;
  ASSERT_TRUE(JwwHostPoint(1, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  ASSERT_TRUE(JwwHostPoint(99, x, y));
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, 8);
  for (int32_t k : {0, 2, 98, 100, -1}) EXPECT_FALSE(JwwHostPoint(k, x, y)) << k;
}

// The order list keeps each entity's kind and finds its index from a
// checkpoint nearby: the last of a million entities, whatever their kinds,
// is the right element of the right table.
TEST_F(Selection, TheLastOfAMillionEntities) {
  for (int i = 0; i < 1000000; ++i) Jww.EntOrder.Append(i % 3 == 0 ? EntKindPoint : EntKindLine);
  for (int i = 0; i < 1000000; ++i) {
    if (i % 3 == 0)
      Jww.EntPoints.Append(TJwwEntPoint{{}, double(i), 1}, Jww.Stores);
    else
      Jww.EntLines.Append(TJwwEntLine{{}, 0, double(i), 0, double(i), 2}, Jww.Stores);
  }
  const TJwwSelected last = Entity(1000000);  // entity 999999 counted from 0
  EXPECT_EQ(last.Kind, EntKindPoint);
  EXPECT_EQ(last.X, 999999);
  const TJwwSelected before = Entity(999999);
  EXPECT_EQ(before.Kind, EntKindLine);
  EXPECT_EQ(before.X1, 999998);
  EXPECT_EQ(before.Y2, 2);
}

}  // namespace
