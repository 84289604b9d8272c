#include "EntryText.h"
#include "FormFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Start is called again for each spelling, so Added holds just the lines that this one entry
// logged. Case, tabs and full-width blanks, even between the letters, make no difference to the
// word.
TEST_F(FormTest, KeywordsInAnyCaseAndWithBlanks) {
  for (const char* entry : {"line", "Line", " l i n e ", "LINE", "l", "\tL\t", "　L　"}) {
    Start();
    Type(entry);
    EXPECT_EQ(Added(), Lines{"線分(LINE)作図"}) << entry;
    EXPECT_EQ(Prompt(), "始点≫");
    // A taken entry empties the box; a refused one would still be standing there.
    EXPECT_EQ(Input(), "");
  }
}

TEST_F(FormTest, EveryAliasSelectsItsCommand) {
  struct Case {
    std::vector<const char*> aliases;
    int mode;
    const char* title;
    const char* prompt;
  };
  const Case cases[] = {
      {{"LAYERGROUP", "LAYERG", "LGROUP", "LGRP", "LG"}, 1, "レイヤグループ設定", "ﾚｲﾔｸﾞﾙｰﾌﾟ≫"},
      {{"LAYER", "LAY", "LA", "LY"}, 2, "レイヤ設定", "レイヤ≫"},
      {{"COLOR", "COL", "CL", "LC"}, 3, "線色設定(0:現 1-9, 101-356:SXF)", "線色≫"},
      {{"LTYPE", "LTP", "LT"}, 4, "線種設定(0:現 1-9,11-19, 31-62:SXF)", "線種≫"},
      {{"LWIDTH", "WIDTH", "WID", "LW"}, 5, "線幅設定(-1:現 0:基本 1- [1/100mm単位])", "線幅≫"},
      {{"LINE", "L"}, 11, "線分(LINE)作図", "始点≫"},
      {{"POINT", "TEN", "PO", "PT", "P"}, 12, "点(POINT)作図", "配置点≫"},
      {{"MARKER", "MARK", "MK", "M"}, 13, "点マーカ(MARKER)作図", "倍率≫"},
      {{"CIRCLE", "CIRC", "CI", "C"}, 14, "円(CIRCLE)作図", "半径≫"},
      {{"ELLIPSE", "ELLI", "EL", "E"}, 15, "楕円(ELLIPSE)作図", "Ｘ軸半径≫"},
      {{"ARC", "AR", "A"}, 16, "円弧(ARC)作図", "中心点≫"},
  };
  for (const auto& c : cases) {
    for (const char* alias : c.aliases) {
      std::filesystem::remove(State());
      Start();
      Type(alias);
      EXPECT_EQ(Added(), Lines{c.title}) << alias;
      EXPECT_EQ(Prompt(), c.prompt) << alias;  // its first value
      // The command's number, as the state file keeps the one cancelled.
      Type("\x1B");
      EXPECT_EQ(ClosedRun().FLastMode, c.mode) << alias;
    }
  }
}

TEST_F(FormTest, UnknownWordsAtIdleAreRefused) {
  for (const char* entry : {"せんぶん", "線分", "LIN", "LINE2", "LINES", "-", "0,0", "ﾗｲﾝ", "Ｌ線"}) {
    TForm1& f = Start();
    Type(entry);
    EXPECT_TRUE(Added().empty()) << entry;
    EXPECT_EQ(Prompt(), "＞");
    EXPECT_EQ(Input(), entry);
    EXPECT_EQ(Cp932ToUtf8(f.StatusText), "「" + std::string(entry) + "」はコマンドではありません ― ? で一覧");
    EXPECT_EQ(view.refused.size(), 1u);
    // Still idle: an empty entry repeats no command and cancels none.
    Type("");
    EXPECT_TRUE(Added().empty()) << entry;
    EXPECT_EQ(Prompt(), "＞");
  }
}

// A bar too narrow for a reason shortens the entry it quotes, never the
// words after it that say what to do; at the least the quote is "…".
// Widths here are bytes; the Windows window measures pixels.
TEST_F(FormTest, AReasonTooWideShortensItsQuote) {
  TForm1& f = Start();
  TypeAll({"L", "abcdefghijklmnopqrstuvwxyz0123"});
  const std::string said = "数値ではありません: abcdefghijklmnopqrstuvwx… ― 始点を x,y で";
  ASSERT_EQ(Cp932ToUtf8(f.StatusText), said);
  ASSERT_EQ(Cp932ToUtf8(f.StatusText.substr(f.StatusQuote.at, f.StatusQuote.size)), "abcdefghijklmnopqrstuvwx…");
  const struct {
    size_t width;
    std::string shown;
  } cases[] = {
      {1000, said},
      {Sj(said).size(), said},
      {Sj(said).size() - 1, "数値ではありません: abcdefghijklmnopqrstuvw… ― 始点を x,y で"},
      {Sj("数値ではありません: ab… ― 始点を x,y で").size(), "数値ではありません: ab… ― 始点を x,y で"},
      {5, "数値ではありません: … ― 始点を x,y で"},
  };
  for (const auto& c : cases) {
    const auto fits = [&](std::string_view text) { return text.size() <= c.width; };
    EXPECT_EQ(Cp932ToUtf8(FittedStatus(f.StatusText, f.StatusQuote, fits)), c.shown) << c.width;
  }
  // Cut at a whole character, the quote where it stands even when the
  // reason's own words hold the same text; a reason that quotes nothing
  // stays whole.
  const auto narrow = [](std::string_view text) { return text.size() <= Sj("数値ではありません: 数… ― 始点を x,y で").size() + 1; };
  Type("数値数値数値");
  EXPECT_EQ(Cp932ToUtf8(FittedStatus(f.StatusText, f.StatusQuote, narrow)), "数値ではありません: 数… ― 始点を x,y で");
  f.RefuseEntry(Sj("使えない文字があります"));
  EXPECT_EQ(f.StatusQuote.size, 0u);
  EXPECT_EQ(FittedStatus(f.StatusText, f.StatusQuote, [](std::string_view) { return false; }), f.StatusText);
}

// The feedback line says why until an entry is taken (Enter or Esc); a
// second refusal says it again, for the new text. Nothing is said while
// every entry is taken.
TEST_F(FormTest, TheFeedbackLineIsClearedByTheNextEntryTaken) {
  TForm1& f = Start();
  TypeAll({"L", "0,0"});
  // The counter rises when the line is set or cleared, so two taken entries leave it at 0.
  EXPECT_EQ(view.statusChanges, 0);
  Type("abc");
  EXPECT_EQ(Cp932ToUtf8(f.StatusText), "数値ではありません: abc ― 終点を x,y で");
  Type("abd");
  EXPECT_EQ(Cp932ToUtf8(f.StatusText), "数値ではありません: abd ― 終点を x,y で");
  EXPECT_EQ(view.statusChanges, 2);
  // A recall only fills the box and submits nothing, so the reason for the last refusal must
  // survive it.
  f.HistoryUp();
  EXPECT_FALSE(f.StatusText.empty());
  Type("\x1B");
  EXPECT_EQ(f.StatusText, "");
  EXPECT_EQ(view.statusChanges, 3);
  // The refusal of "lnie" makes the fourth change and the help command's clearing the fifth.
  TypeAll({"lnie", "?"});
  EXPECT_EQ(f.StatusText, "");
  EXPECT_EQ(view.statusChanges, 5);
  Type("");  // an empty entry repeating nothing is taken as nothing, and says nothing
  EXPECT_EQ(view.statusChanges, 5);
}

// The parts go into the marks in turn.
TEST(Reason, FillsItsMarksInTurn) {
  // The byte \x01 marks a place to fill. A mark without a part becomes nothing ("a1bc"), and a
  // part without a mark is dropped ("a1b"). The literals are split after \x01 because a following
  // "b" or "c" would be read as another hex digit of the escape.
  const struct {
    const char* pattern;
    std::initializer_list<std::string_view> parts;
    const char* reason;
  } cases[] = {
      {"a\x01"
       "b\x01"
       "c",
       {"1", "2"},
       "a1b2c"},
      {"a\x01"
       "b\x01"
       "c",
       {"1"},
       "a1bc"},
      {"a\x01"
       "b",
       {"1", "2"},
       "a1b"},
      {"\x01\x01", {"x", "y"}, "xy"},
      {"none", {"x"}, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reason(c.pattern, c.parts), c.reason) << c.reason;
}

// Every prompt names what it asks for without its mark and its unit.
TEST(AskedName, IsThePromptWithoutItsMarkAndUnit) {
  // The name goes into refusal messages, so both the closing mark and a bracketed unit must go:
  // "角度[°]≫" gives "角度".
  const struct {
    const char* prompt;
    const char* name;
  } cases[] = {
      {"ﾚｲﾔｸﾞﾙｰﾌﾟ≫", "ﾚｲﾔｸﾞﾙｰﾌﾟ"}, {"レイヤ≫", "レイヤ"},     {"線色≫", "線色"},         {"線種≫", "線種"},
      {"線幅≫", "線幅"},           {"始点≫", "始点"},         {"終点≫", "終点"},         {"配置点≫", "配置点"},
      {"倍率≫", "倍率"},           {"角度[°]≫", "角度"},      {"種類≫", "種類"},         {"半径≫", "半径"},
      {"中心点≫", "中心点"},       {"Ｘ軸半径≫", "Ｘ軸半径"}, {"Ｙ軸半径≫", "Ｙ軸半径"}, {"偏平率≫", "偏平率"},
      {"始角[°]≫", "始角"},        {"終角[°]≫", "終角"},      {"傾角[°]≫", "傾角"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(AskedName(Sj(c.prompt))), c.name) << c.name;
}

// Letters also become upper case and blanks vanish, while kana and kanji pass unchanged. The long
// vowel mark counts as a minus and the Japanese comma and full stop as "," and ".", since the same
// keys type them. A lead byte with no second byte is kept rather than dropped or read past the
// end.
TEST(NormalisedEntry, FoldsWhatTheInputMethodTypesForAsciiKeys) {
  const struct {
    std::string typed;  // CP932
    std::string entry;
  } cases[] = {
      {Sj("１００，０"), "100,0"},
      {Sj("＠－１．５＜＋９０"), "@-1.5<+90"},
      {Sj("ｌｉｎｅ"), "LINE"},
      {Sj("［ｅｓｃ］"), "[ESC]"},
      {Sj("！＃＄％＆（）＊／：；＝＞？［］＾＿｀｛｜｝～"), "!#$%&()*/:;=>?[]^_`{|}~"},
      {Sj("＼"), "\\"},
      {Sj("、。ー×÷"), ",.-*/"},
      {"\xEE\xFB\xFA\x56\xEE\xFC\xFA\x57", "''\"\""},  // two codes each for ＇ and ＂
      {Sj("　１　０　"), "10"},
      {Sj("せんぶん"), Sj("せんぶん")},
      {Sj("線分ｶﾅ"), Sj("線分ｶﾅ")},
      {"1\x82", "1\x82"},  // a lead byte at the end stays
      {"\x82\x4F\x82", "0\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalisedEntry(c.typed), c.entry) << Cp932ToUtf8(c.typed);
}

TEST_F(FormTest, FullWidthKeywordsAndEscAreReadAsAscii) {
  for (const char* entry : {"ＬＩＮＥ", "ｌｉｎｅ", "Ｌ", "ｌ", "　Ｌ　ｉ　ｎ　Ｅ　"}) {
    Start();
    Type(entry);
    EXPECT_EQ(Added(), Lines{"線分(LINE)作図"}) << entry;
    EXPECT_EQ(Prompt(), "始点≫") << entry;
  }
  for (const char* cancel : {"［ＥＳＣ］", "［ｅｓｃ］", "[ＥＳＣ]"}) {
    Start();
    TypeAll({"L", cancel});
    EXPECT_EQ(Added().back(), "キャンセル") << cancel;
    EXPECT_EQ(Prompt(), "＞") << cancel;
    Type("");  // idle: the line again, not a second cancel
    EXPECT_EQ(Added().back(), "線分(LINE)作図") << cancel;
  }
}

TEST_F(FormTest, AnEmptyEntryAfterTheFirstStartDoesNothing) {
  Start();
  Type("");
  EXPECT_TRUE(Added().empty());
  EXPECT_EQ(Prompt(), "＞");
  EXPECT_EQ(ClosedRun().FLastMode, 0);
}

TEST_F(FormTest, CancelWhileAValueIsAsked) {
  for (const char* cancel : {"\x1B", "", "   ", "[esc]", "[ E s C ]"}) {
    std::filesystem::remove(State());
    Start();
    TypeAll({"LC", cancel});
    EXPECT_EQ(Added(), (Lines{"線色設定(0:現 1-9, 101-356:SXF)", "キャンセル"})) << cancel;
    EXPECT_EQ(Prompt(), "＞");
    Type("");  // the colour again, the last command
    EXPECT_EQ(Added().back(), "線色設定(0:現 1-9, 101-356:SXF)");
    EXPECT_EQ(Prompt(), "線色≫");
    EXPECT_EQ(ClosedRun().FLastMode, 3) << cancel;
  }
}

TEST_F(FormTest, EscAtIdleKeepsTheLastMode) {
  Start();
  TypeAll({"LC", "5", "\x1B"});
  EXPECT_EQ(Added().back(), "キャンセル");
  EXPECT_EQ(ClosedRun().FLastMode, 3);
}

// One value typed after its keyword; the echo shows the number stored, which can differ from the
// one typed.
struct SettingCase {
  const char* keyword;
  const char* value;
  bool accepted;
  const char* echo;  // when accepted
};

TEST_F(FormTest, SettingValuesAndTheirRanges) {
  const SettingCase cases[] = {
      {"LC", "0", true, "線色：5"},
      {"LC", "9", true, "線色：9"},
      {"LC", "101", true, "線色：101"},
      {"LC", "356", true, "線色：356"},
      {"LC", "10", false, ""},
      {"LC", "100", false, ""},
      {"LC", "357", false, ""},
      {"LC", "-1", false, ""},
      {"LC", "ABC", false, ""},
      {"LC", "2.5", false, ""},
      {"LC", "007", true, "線色：7"},
      {"LC", "LINE", false, ""},
      {"LC", "x", false, ""},
      {"LC", "-", false, ""},
      {"LC", "1+1", false, ""},
      {"LC", "$", false, ""},
      {"LC", "0x", false, ""},
      {"LC", "$A", false, ""},
      {"LC", "$9", true, "線色：9"},
      {"LC", "0x65", true, "線色：101"},
      {"LC", "x164", true, "線色：356"},
      {"LC", "+5", true, "線色：5"},
      {"LC", "+0", true, "線色：5"},
      {"LC", "５", true, "線色：5"},
      {"LC", "99999999999", false, ""},
      {"LW", "-$1", true, "線幅：25"},
      {"LW", "$$1", false, ""},
      {"LW", "--1", false, ""},
      {"LT", "10", false, ""},
      {"LT", "20", false, ""},
      {"LT", "30", false, ""},
      {"LT", "63", false, ""},
      {"LT", "11", true, "線種：11"},
      {"LT", "19", true, "線種：19"},
      {"LT", "31", true, "線種：31"},
      {"LT", "62", true, "線種：62"},
      {"LT", "0", true, "線種：2"},
      {"LW", "-1", true, "線幅：25"},
      {"LW", "0", true, "線幅：0"},
      {"LW", "30000", true, "線幅：30000"},
      {"LW", "30001", false, ""},
      {"LW", "-2", false, ""},
      {"LG", "15", true, "レイヤグループ：15"},
      {"LG", "16", false, ""},
      {"LG", "-1", false, ""},
      {"LY", "0", true, "レイヤ：0"},
      {"LY", "16", false, ""},
      {"LY", "x", false, ""},
      {"LY", "A", false, ""},
  };
  for (const auto& c : cases) {
    WriteBytes(Exchange(), "lc5\r\nlt2\r\nlw25\r\n");
    TForm1& f = Start();
    Type(c.keyword);
    const std::string asked = Prompt();
    Type(c.value);
    const Lines added = Added();
    if (c.accepted) {
      ASSERT_EQ(added.size(), 2u) << c.keyword << " " << c.value;
      EXPECT_EQ(added[1], c.echo) << c.keyword << " " << c.value;
      EXPECT_TRUE(view.refused.empty());
    } else {
      EXPECT_EQ(added.size(), 1u) << c.keyword << " " << c.value;
      EXPECT_EQ(view.refused.size(), 1u) << c.keyword << " " << c.value;
      EXPECT_EQ(Input(), c.value);
      EXPECT_EQ(Prompt(), asked) << c.keyword << " " << c.value;  // asked again
      EXPECT_FALSE(f.Closed);
    }
  }
}

// The help's last line shows the colour, line type and width in use.
TEST_F(FormTest, ColourEndsIdleWithTheValueStored) {
  TForm1& f = Start();
  TypeAll({"LC", "7"});
  EXPECT_EQ(Prompt(), "＞");
  EXPECT_FALSE(f.Closed);
  Type("?");
  EXPECT_EQ(Added().back(), "軸角=0° LG=0 LY=0 LC=7 LT=1 LW=0");
  TypeAll({"LT", "3", "LW", "50", "?"});
  EXPECT_EQ(Added().back(), "軸角=0° LG=0 LY=0 LC=7 LT=3 LW=50");
  Type("");
  EXPECT_EQ(Added().back(), "線幅設定(-1:現 0:基本 1- [1/100mm単位])");
  // The value stays in its slot and the colour is the last command, as a
  // run closed there saves them.
  std::filesystem::remove(State());
  Start();
  TypeAll({"LC", "7"});
  const TRunFields saved = ClosedRun();
  EXPECT_EQ(saved.FArgs[1], "7");
  EXPECT_EQ(saved.FLastMode, 3);
}

// Unlike the colour, a layer group closes the window at once. The exchange file takes it as a hex
// digit, 15 as "lgF".
TEST_F(FormTest, LayerGroupOutputsAndCloses) {
  TForm1& f = Start();
  TypeAll({"LG", "15"});
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(Added(), (Lines{"レイヤグループ設定", "レイヤグループ：15"}));
  EXPECT_EQ(ExchangeText(), "lgF\r\nhr\r\n");
  const std::string state = ReadBytes(State());
  // The third line holds 1, the mode of the layer group command; the next run reads it back, which
  // is why a bare Enter there repeats that command.
  EXPECT_EQ(FileLines(state, StateMode, StateBaseX), "0\r\n0\r\n1\r\n0\r\n");
  Start();
  Type("");
  EXPECT_EQ(Added(), Lines{"レイヤグループ設定"});
}

// Choosing the layer that is already current changes nothing, so no layer line is written, but the
// closing "hr" still is.
TEST_F(FormTest, LayerOfTheHostsCurrentLayerWritesOnlyHr) {
  WriteBytes(Exchange(), "lg2\r\nly3\r\n");
  TForm1& f = Start();
  TypeAll({"LY", "3"});
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(ExchangeText(), "hr\r\n");
}

// The two command lines and the status line as they always were, with this
// round's commands and options between them.
TEST_F(FormTest, HelpLogsFourLinesAndKeepsTheLastMode) {
  WriteBytes(Exchange(), "hk 12.5\r\nlg3\r\nlyA\r\n");
  TForm1& f = Start();
  TypeAll({"LC", "4", "help"});
  EXPECT_EQ(Added().size(), 6u);
  EXPECT_EQ(Added()[2], "LAYERGROUP(LG), LAYER(LY), COLOR(LC), LTYPE(LT), LWIDTH(LW) [Enter]=同一機能");
  EXPECT_EQ(Added()[3], "LINE(L), POINT(P), MARKER(M), CIRCLE(C), ELLIPSE(E), ARC(A) [ESC]=キャンセル");
  EXPECT_EQ(Added()[4], "TANGENT(TAN), RECTANGLE(REC), POLYGON(POL), OFFSET(OF) C:2P,3P,TTR A:3P L:CLOSE(C)");
  EXPECT_EQ(Added()[5], "軸角=12.5° LG=3 LY=10 LC=4 LT=1 LW=0");
  EXPECT_EQ(view.helpLines, 4u);  // the window may make room for them
  EXPECT_EQ(Prompt(), "＞");
  EXPECT_FALSE(f.Closed);
  Type("");
  EXPECT_EQ(Added().back(), "線色設定(0:現 1-9, 101-356:SXF)");
  EXPECT_EQ(ClosedRun().FLastMode, 3);
}

TEST_F(FormTest, HelpWithTheDefaultsAndNoLastCommand) {
  Start();
  Type("?");
  EXPECT_EQ(Added().back(), "軸角=0° LG=0 LY=0 LC=1 LT=1 LW=0");
  Type("");
  EXPECT_EQ(Added().size(), 4u);
  EXPECT_EQ(Prompt(), "＞");
  EXPECT_EQ(ClosedRun().FLastMode, 0);
}

TEST_F(FormTest, KeywordsAreValuesWhileACommandRuns) {
  Start();
  TypeAll({"C", "L"});
  EXPECT_EQ(Added(), Lines{"円(CIRCLE)作図"});
  EXPECT_EQ(Prompt(), "半径≫");  // "L" is radius 0: refused
  EXPECT_EQ(view.refused.size(), 1u);
  EXPECT_EQ(Input(), "L");
  Type("\x1B");
  EXPECT_EQ(ClosedRun().FLastMode, 14);  // the circle was the command running
}

}  // namespace
