/*
 * Checks the chunked table and the life cycle of the global Jww state. JwwInit sets the defaults,
 * JwwParseLine changes the state, and JwwDone empties the tables. Jww is shared between tests, so
 * the ExchangeState tests call JwwInit before anything else and do not depend on the order they
 * run in.
 */
#include "JwwGaibu.h"
#include "JwwReader.h"
#include "TestUtil.h"

namespace {

TEST(EntityTable, GrowsAcrossChunksAndKeepsEveryElement) {
  TJwwTable<TJwwEntText> table;
  constexpr size_t count = 70000;  // chunks of 256, 256, 512, ... 32768 and part of the next
  for (size_t i = 0; i < count; ++i) {
    TJwwEntText& text = table.emplace_back();
    text.Kind = static_cast<int32_t>(i);
    text.Text = "text number " + std::to_string(i);  // longer than the short-string buffer
  }
  ASSERT_EQ(table.size(), count);
  // The pairs 255 and 256, 511 and 512, 1023 and 1024, and 65535 and 65536 are the last element of
  // one chunk and the first of the next, where a wrong index calculation would show.
  for (size_t i : {size_t{0}, size_t{255}, size_t{256}, size_t{511}, size_t{512}, size_t{1023}, size_t{1024},
                   size_t{65535}, size_t{65536}, count - 1}) {
    EXPECT_EQ(table[i].Kind, static_cast<int32_t>(i));
    EXPECT_EQ(table[i].Text, "text number " + std::to_string(i));
  }
  size_t seen = 0;
  for (const auto& text : table) EXPECT_EQ(text.Kind, static_cast<int32_t>(seen++));
  EXPECT_EQ(seen, count);
  EXPECT_EQ(table.back().Kind, static_cast<int32_t>(count - 1));
  EXPECT_THROW(table.at(count), std::out_of_range);
  TJwwTable<TJwwEntText> moved = std::move(table);
  // The moved-from table must report itself empty, not merely be valid.
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(moved.size(), count);
  moved.clear();
  EXPECT_TRUE(moved.empty());
  moved.emplace_back().Kind = 7;
  EXPECT_EQ(moved[0].Kind, 7);
}

TEST(ExchangeState, InitGivesTheDefaults) {
  JwwInit();
  EXPECT_EQ(Jww.AxisAngle, 0);
  EXPECT_EQ(Jww.PaperWidth, 1189.0);
  EXPECT_EQ(Jww.PaperHeight, 841.0);
  EXPECT_EQ(Jww.LgScales[15], 1.0);
  EXPECT_EQ(Jww.TextSizes[1].Width, 3.0);
  EXPECT_EQ(Jww.TextSizes[10].Color, 2);
  EXPECT_EQ(Jww.CurCnSize.Width, 2.0);
  EXPECT_EQ(Jww.CurCnSize.Color, 1);
  EXPECT_EQ(std::string(Jww.CurFont), Sj("<ＭＳ ゴシック>"));
  // The length is in bytes: six full-width characters of two bytes in Shift_JIS, plus the brackets
  // and the space, make 15.
  EXPECT_EQ(Jww.CurFont.size(), 15u);
  EXPECT_EQ(Jww.FirstLc, 1);
  EXPECT_EQ(Jww.FirstLt, 1);
  EXPECT_EQ(Jww.FirstLw, 0);
  EXPECT_EQ(Jww.CurPn, 1);
  EXPECT_TRUE(Jww.LgPending && Jww.LyPending && Jww.LcPending && Jww.LtPending && Jww.LwPending && Jww.CnPending);
  EXPECT_EQ(Jww.DimLine.X2, 1.0);
  EXPECT_EQ(Jww.DimLine.Attr.Lc, 1);
  EXPECT_EQ(Jww.LgNames.size(), 16u);
  EXPECT_EQ(Jww.LyValues.size(), 256u);
  EXPECT_EQ(Jww.HpPoints.size(), 100u);
}

TEST(ExchangeState, NoLgLineMeansTheFirstOutputIsWritten) {
  JwwInit();
  JwwParseLine("lc3");
  EXPECT_EQ(Jww.FirstLg, 0);
  EXPECT_TRUE(Jww.LgPending);
  // 0 is also the value FirstLg already has, so the line gets written because LgPending is still
  // set, not because the value changed.
  JwwOutLg(0);
  EXPECT_EQ(Jww.OutLines.back(), "lg0");
}

TEST(ExchangeState, ASecondInitClearsWhatWasRead) {
  JwwInit();
  for (const char* line : {"hk 45", "lg3", "lgnA", "ly2 5", "lynB", "hp4 1 2", "cn$X", "msg", "0 0 7 7", "ci 0 0 1",
                           "ch 0 0 1 0 t", "pl", "1 1 2 2", "z1", "lc10 9", "sl 1 2 3 4"}) {
    JwwParseLine(line);
  }
  JwwOutEnd();
  JwwInit();
  EXPECT_EQ(Jww.AxisAngle, 0);
  // This loop would also pass on an empty vector; InitGivesTheDefaults is what checks that 16
  // names exist.
  for (const auto& name : Jww.LgNames) EXPECT_TRUE(name.empty());
  for (const auto& name : Jww.LyNames) EXPECT_TRUE(name.empty());
  for (int value : Jww.LyValues) EXPECT_EQ(value, 0);
  for (const auto& hp : Jww.HpPoints) EXPECT_FALSE(hp.Used);
  EXPECT_EQ(Jww.HpCount, 0);
  EXPECT_TRUE(Jww.EntOrder.empty());
  EXPECT_TRUE(Jww.EntCircles.empty());
  EXPECT_TRUE(Jww.EntTexts.empty());
  EXPECT_TRUE(Jww.EntLines.empty());
  EXPECT_TRUE(Jww.EntSl4.empty());
  EXPECT_TRUE(Jww.OutLines.empty());
  EXPECT_EQ(Jww.CurFont, JwwDefaultFont);
  // Resetting restores defaults rather than zeros: X2 returns to 1.0 and Y2 to 0.
  EXPECT_EQ(Jww.DimLine.X2, 1.0);
  EXPECT_EQ(Jww.DimLine.Y2, 0);
  EXPECT_EQ(Jww.PlCount, 0);
  EXPECT_EQ(Jww.Lc10Value, 0);
  EXPECT_FALSE(Jww.MsgMode);
}

TEST(ExchangeState, DoneReleasesTheTablesAndKeepsTheValues) {
  JwwInit();
  JwwParseLine("hk 30");
  JwwParseLine("ci 0 0 1");
  JwwOutEnd();
  JwwDone();
  EXPECT_TRUE(Jww.EntCircles.empty());
  EXPECT_TRUE(Jww.OutLines.empty());
  // The vector itself is emptied, unlike after JwwInit, so names cannot be indexed until the next
  // JwwInit.
  EXPECT_TRUE(Jww.LgNames.empty());
  EXPECT_EQ(Jww.AxisAngle, 30);
}

}  // namespace
