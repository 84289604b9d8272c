/*
 * Feeds lines of drawing text to the parser and checks the entities that end up in the global Jww.
 * SetUp calls JwwInit before each test, and Parse then hands over its lines one by one in the
 * order given. That order matters, because setting lines such as lc4 or z2 shape the entities
 * after them. State carries over between Parse calls within a test, so a later call adds to the
 * same lists.
 */
#include <vector>

#include "JwwGaibu.h"
#include "JwwReader.h"
#include "TestUtil.h"

namespace {

class Entities : public ::testing::Test {
 protected:
  void SetUp() override { JwwInit(); }
  static void Parse(std::initializer_list<std::string_view> lines) {
    for (auto line : lines) JwwParseLine(line);
  }
  // Flattens EntOrder into kind and index pairs, so that a whole sequence compares in one
  // expectation.
  static std::vector<std::pair<int, int>> Order() {
    std::vector<std::pair<int, int>> order;
    for (const auto& o : Jww.EntOrder) order.emplace_back(o.Kind, o.Index);
    return order;
  }
};

TEST_F(Entities, OrderListFollowsTheFile) {
  Parse({"ci 0 0 1", "ci 0 0 2", "ch 0 0 1 0 abc", "0 0 1 1", "pt 1 1"});
  // The index counts within its kind: the second circle is {2, 1}, while the text after it starts
  // again at {4, 0}.
  EXPECT_EQ(Order(), (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {4, 0}, {1, 0}, {5, 0}}));
}

TEST_F(Entities, AttributeBlockFromTheCurrentValues) {
  Parse({"hhp7", "lg3", "ly4", "lc5", "lt6", "lw25", "z2", "ci 1 2 3"});
  const TJwwAttr& a = Jww.EntCircles.at(0).Attr;
  EXPECT_EQ(a.HpNo, 7);
  EXPECT_EQ(a.Lg, 3);
  EXPECT_EQ(a.Ly, 4);
  EXPECT_EQ(a.Lc, 5);
  EXPECT_EQ(a.Lt, 6);
  EXPECT_EQ(a.Lw, 25);
  EXPECT_EQ(a.ZFlags, 2);
}

TEST_F(Entities, DimensionTakesTheLineAfterMsg) {
  Parse({"lc4", "msg", "0 0 100 0", "cs 5 6 1 0 12.5"});
  // An assertion rather than an expectation, as the element access below needs the entry to exist.
  ASSERT_EQ(Jww.EntDims.size(), 1u);
  const TJwwEntDim& d = Jww.EntDims[0];
  EXPECT_EQ(d.Line.X1, 0);
  EXPECT_EQ(d.Line.X2, 100);
  EXPECT_EQ(d.Line.Y2, 0);
  EXPECT_EQ(d.Line.Attr.Lc, 4);
  EXPECT_EQ(d.DimText.Kind, 2);
  EXPECT_EQ(d.DimText.Text, "12.5");
  EXPECT_EQ(d.Attr.Lc, 4);          // the dimension keeps the line colour
  EXPECT_EQ(d.DimText.Attr.Lc, 2);  // its text takes the text colour of size 1
  EXPECT_TRUE(Jww.EntLines.empty());
  // The line under msg becomes part of the dimension, so it has no entry of its own here.
  EXPECT_EQ(Order(), (std::vector<std::pair<int, int>>{{7, 0}}));
  EXPECT_FALSE(Jww.MsgMode);
}

TEST_F(Entities, DimensionWithoutALineUsesTheDefaultLine) {
  Parse({"msg", "cs 0 0 1 0 t"});
  ASSERT_EQ(Jww.EntDims.size(), 1u);
  const TJwwEntLine& line = Jww.EntDims[0].Line;
  EXPECT_EQ(line.X2, 1.0);
  EXPECT_EQ(line.Attr.Lc, 1);
  EXPECT_EQ(line.Attr.Lt, 1);
}

TEST_F(Entities, CsWithoutMsgIsAText) {
  Parse({"cs 0 0 1 0 t"});
  ASSERT_EQ(Jww.EntTexts.size(), 1u);
  EXPECT_EQ(Jww.EntTexts[0].Kind, 2);
  EXPECT_TRUE(Jww.EntDims.empty());
}

TEST_F(Entities, AnotherTextUnderMsgEndsTheGroup) {
  Parse({"msg", "0 0 5 5", "ch 0 0 1 0 t"});
  EXPECT_EQ(Jww.EntTexts.size(), 1u);
  EXPECT_FALSE(Jww.MsgMode);
  // The line read under msg is still held after the text has ended the group.
  EXPECT_EQ(Jww.DimLine.X2, 5);
}

TEST_F(Entities, PlGroupsNumberTheirLines) {
  Parse({"pl", "0 0 1 1", "1 1 2 2", "2 2 3 3", "ci 0 0 4", "3 3 4 4"});
  ASSERT_EQ(Jww.EntLines.size(), 4u);
  EXPECT_EQ(Jww.EntLines[0].PlNo, 1);
  EXPECT_EQ(Jww.EntLines[2].PlNo, 1);
  // The circle ended the group, so the line after it has number 0.
  EXPECT_EQ(Jww.EntLines[3].PlNo, 0);
}

TEST_F(Entities, ZBitsGoToTheNextEntityOnly) {
  Parse({"z1", "z3", "0 0 1 1", "0 0 2 2"});
  // z1 sets bit 0 and z3 sets bit 2: 1 + 4 = 5.
  EXPECT_EQ(Jww.EntLines[0].Attr.ZFlags, 5);
  EXPECT_EQ(Jww.EntLines[1].Attr.ZFlags, 0);
}

TEST_F(Entities, TextSizesBySizeNumber) {
  Parse({"hcw 1 2 3 4 5 6 7 8 9 10", "hcc 1 2 7 4 5 6 7 8 9 10", "cn3", "ch 0 0 1 0 a", "cn0 9 8 1 6", "ch 0 0 1 0 b",
         "cn11", "ct 0 0 1 0 c"});
  ASSERT_EQ(Jww.EntTexts.size(), 3u);
  EXPECT_EQ(Jww.EntTexts[0].Width, 3);
  EXPECT_EQ(Jww.EntTexts[0].Height, 3.0);
  // cn3 picks the third value of each list: width 3 from hcw, colour 7 from hcc.
  EXPECT_EQ(Jww.EntTexts[0].Attr.Lc, 7);
  EXPECT_EQ(Jww.EntTexts[0].Cn, 3);
  EXPECT_EQ(Jww.EntTexts[1].Width, 9);
  EXPECT_EQ(Jww.EntTexts[1].Attr.Lc, 6);
  EXPECT_EQ(Jww.EntTexts[2].Width, 9);  // number 11 takes the explicit size too
  EXPECT_EQ(Jww.EntTexts[2].Kind, 6);
}

TEST_F(Entities, TextCarriesFontAndCc) {
  Parse({"cc4", "ch 0 0 1 0 a"});
  EXPECT_EQ(Jww.EntTexts[0].FontName, JwwDefaultFont);
  EXPECT_EQ(Jww.EntTexts[0].Cc, 4);
  Parse({"cn$Mono", "c2 1 2 3 4 b"});
  EXPECT_EQ(Jww.EntTexts[1].FontName, "Mono");
  EXPECT_EQ(Jww.EntTexts[1].Kind, 9);
  EXPECT_EQ(Jww.EntTexts[1].Values[3], 4);
}

TEST_F(Entities, PointsTakeThePointColour) {
  // Two numbers after pt make a point, five make a marker.
  Parse({"lc3", "pn5", "pt 1 2", "pt 1 2 1 0 3"});
  EXPECT_EQ(Jww.EntPoints[0].Attr.Lc, 5);
  EXPECT_EQ(Jww.EntMarkers[0].Attr.Lc, 5);
  Parse({"ci 0 0 1"});
  // pn5 left the current colour from lc3 alone.
  EXPECT_EQ(Jww.EntCircles[0].Attr.Lc, 3);
}

}  // namespace
