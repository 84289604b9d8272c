/*
 * Pins down how the exchange file is read, from a single line up to a whole file. Tokenizer tests
 * split one line and compare the words. Reader tests feed lines to JwwParseLine and look at the
 * global Jww state, and ReaderFiles tests do the same through JwwReadFile with real files on disk.
 * Because parsing adds to that shared state and does not clear it, JwwInit has to run before each
 * independent check.
 */
#include <functional>
#include <vector>

#include "JwwGaibu.h"
#include "JwwReader.h"
#include "JwwWords.h"
#include "TestUtil.h"

namespace {

using Words = std::vector<std::string>;

// The words of a line by the byte-by-byte rules.
Words Split(std::string_view line) {
  // The words are copied into strings of their own, so the result does not depend on the local
  // splitter once this returns.
  TJwwWords words;
  words.Split(line);
  Words out;
  for (int k = 0; k < words.Count(); ++k) out.emplace_back(words[k]);
  return out;
}

// A trailing empty word is part of the expected list, since record rules depend on the word count.
// The line is built from a literal, so a NUL byte in it would cut it short.
struct SplitCase {
  std::string line;
  Words expected;
};

// Blanks before the first word vanish and a run of them separates once, but blanks after the last
// word leave an empty word: "hk 30 " gives three words. The first double quote is dropped and ends
// the splitting, so later blanks and quotes belong to the last word. An equals sign also ends it,
// but stays in the word.
TEST(Tokenizer, SplitsWordsAsTheFileSyntaxSays) {
  // Some literals are written in two pieces because a hex escape takes in every hex digit after
  // it: "\x1F" followed directly by b would be one escape, not two characters.
  const SplitCase cases[] = {
      {"", {""}},
      {"   \t ", {""}},
      {"\"", {""}},
      {"hk 30", {"hk", "30"}},
      {"hk 30 ", {"hk", "30", ""}},
      {"  hk\t \t30", {"hk", "30"}},
      {"ch 1 2 3 4 \"a b \"c\" d", {"ch", "1", "2", "3", "4", "a b \"c\" d"}},
      {"file=C:\\My Docs\\a.cad", {"file=C:\\My Docs\\a.cad"}},
      {"a=b c", {"a=b c"}},
      {"a b=c d", {"a", "b=c d"}},
      {"\x83\x20x y", {"\x83\x20x", "y"}},  // a blank as second byte stays in the word
      {"\x83\"x y", {"\x83\"x", "y"}},      // so does a double quote
      {"ab \x82", {"ab", ""}},              // a lead byte at the end is dropped
      {"a\x01\x1F"
       "b",
       {"ab"}},  // control bytes are dropped
      {"a\xFE\xFF"
       "b",
       {"ab"}},
      {"\"a\tb\x01"
       "c",
       {"abc"}},                          // tab is dropped once splitting is off
      {"\xB1\xB2 c", {"\xB1\xB2", "c"}},  // half-width katakana are single bytes
      {"ch 1 2 \"\x95\xBD\x96\xCA \x90\x7D", {"ch", "1", "2", "\x95\xBD\x96\xCA \x90\x7D"}},
      {"ch 1 \"a\x82", {"ch", "1", "a"}},              // the lead byte at the end is dropped
      {"ch 1 \"a\x82\x01", {"ch", "1", "a\x82\x01"}},  // a second byte is kept whatever it is
      {"ch 1\"a b", {"ch", "1a b"}},                   // a quote in a word joins the text to it
      {"ch \t\"", {"ch", ""}},
      {"a \"b=c\td\xFF", {"a", "b=cd"}},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the printed line tells which case
  // failed.
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.expected) << c.line;
}

// Forty words and a trailing blank must stop at 32 words, w0 to w31, with the excess dropped and
// not joined to the last word.
TEST(Tokenizer, KeepsTheFirst32Words) {
  std::string line;
  for (int k = 0; k < 40; ++k) line += "w" + std::to_string(k) + " ";
  const Words words = Split(line);
  // A fatal check, because the next line indexes word 31.
  ASSERT_EQ(words.size(), 32u);
  EXPECT_EQ(words[31], "w31");
  // Here the limit is reached exactly, and the trailing blank would otherwise add an empty 33rd
  // word.
  std::string exact;
  for (int k = 0; k < 32; ++k) exact += "w" + std::to_string(k) + " ";
  EXPECT_EQ(Split(exact).size(), 32u);
}

// Jww is global, so each test starts from the defaults that JwwInit sets, whatever ran before it.
class Reader : public ::testing::Test {
 protected:
  void SetUp() override { JwwInit(); }
  // Applies the lines in order on top of the current state, without a reset, so that later lines
  // see the context left by earlier ones.
  static void Parse(std::initializer_list<std::string_view> lines) {
    for (auto line : lines) JwwParseLine(line);
  }
};

// The lines are parsed in order from a fresh state, then the condition is evaluated once against
// Jww.
struct RuleCase {
  std::vector<std::string> lines;
  std::function<bool()> holds;
  const char* what;
};

// A near miss is proved by a default that survives: 0 for the axis angle, 1189 for the paper
// width, 2 for the colour of text size 5. A new case needs values that differ from the defaults,
// or it would pass without its rule.
TEST_F(Reader, EachRecordRuleTakesItsLineAndLetsANearMissThrough) {
  // Layer digits are hexadecimal and layers are numbered 16 to a group: lg2 with lyB lands at 2 *
  // 16 + 11 = 43. Flags z1, z3, z1 give 1 + 4 = 5, so a repeat neither adds nor toggles. A
  // repeated hp9 is different: it overwrites the point, yet HpCount still goes to 2.
  const RuleCase cases[] = {
      {{"hk 30"}, [] { return Jww.AxisAngle == 30; }, "hk"},
      {{"hk 30 "}, [] { return Jww.AxisAngle == 30; }, "hk with trailing blank"},
      {{"hk"}, [] { return Jww.AxisAngle == 0; }, "hk alone"},
      {{"HK 30"}, [] { return Jww.AxisAngle == 0; }, "keys are case-sensitive"},
      {{"hk1 30"}, [] { return Jww.AxisAngle == 0; }, "hk is exact"},
      {{"file=C:\\a b\\c.cad"}, [] { return Jww.FilePath == "C:\\a b\\c.cad"; }, "file path keeps blanks"},
      {{"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"},
       [] { return Jww.LgScales[0] == 1 && Jww.LgScales[15] == 16 && Jww.LgScales[1] == 2; },
       "hs"},
      {{"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
       [] { return Jww.LgScales[0] == 1 && Jww.LgScales[14] == 1; },
       "hs short"},
      {{"hzs 420 297"}, [] { return Jww.PaperWidth == 420 && Jww.PaperHeight == 297; }, "hzs"},
      {{"hzs 420"}, [] { return Jww.PaperWidth == 1189; }, "hzs short"},
      {{"hcw 1 2 3 4 5 6 7 8 9 10"},
       [] { return Jww.TextSizes[1].Width == 1 && Jww.TextSizes[10].Width == 10; },
       "hcw"},
      {{"hch 1 2 3 4 5 6 7 8 9 10"}, [] { return Jww.TextSizes[3].Height == 3; }, "hch"},
      {{"hcd 1 2 3 4 5 6 7 8 9 10"}, [] { return Jww.TextSizes[4].Spacing == 4; }, "hcd"},
      {{"hcc 1 2 3 4 5 6 7 8 9 10"}, [] { return Jww.TextSizes[5].Color == 5; }, "hcc"},
      {{"hcc 1 2 3 4 5 6 7 8 9"}, [] { return Jww.TextSizes[5].Color == 2; }, "hcc short"},
      {{"bz"}, [] { return Jww.BzFlag; }, "bz"},
      {{"bz1"}, [] { return !Jww.BzFlag; }, "bz exact"},
      {{"hn 1 2 3 4"}, [] { return Jww.HnValues[3] == 4; }, "hn"},
      {{"lg1", "lgnWalls"}, [] { return Jww.LgNames[1] == "Walls"; }, "lgn"},
      {{"lg2", "ly3", "lynDoors"}, [] { return Jww.LyNames[2 * 16 + 3] == "Doors"; }, "lyn"},
      {{"lgA"}, [] { return Jww.CurLg == 10 && Jww.FirstLg == 10 && !Jww.LgPending; }, "lgA"},
      {{"lgz"}, [] { return Jww.CurLg == 0 && !Jww.LgPending; }, "lgz"},
      {{"lg"}, [] { return Jww.CurLg == 0 && !Jww.LgPending; }, "lg"},
      {{"lg!", "lg5"}, [] { return Jww.CurLg == 5 && Jww.FirstLg == 0; }, "lg first stays"},
      {{"lgf 7"}, [] { return Jww.LgValues[15] == 7; }, "lg value"},
      {{"lg2", "lyB 9"}, [] { return Jww.CurLy == 11 && Jww.LyValues[2 * 16 + 11] == 9; }, "ly value"},
      {{"lc3", "lc5"}, [] { return Jww.FirstLc == 3 && Jww.CurLc == 5; }, "lc first and current"},
      {{"lc10 3"}, [] { return Jww.CurLc == 10 && Jww.Lc10Value == 3; }, "lc10 value"},
      {{"lc10 3", "lc10"}, [] { return Jww.Lc10Value == 3; }, "lc10 alone keeps"},
      {{"lt2"}, [] { return Jww.CurLt == 2 && Jww.FirstLt == 2 && !Jww.LtPending; }, "lt"},
      {{"lw25"}, [] { return Jww.CurLw == 25 && Jww.FirstLw == 25; }, "lw"},
      {{"cn$Gothic", "cn$Mincho"}, [] { return Jww.FirstFont == "Gothic" && Jww.CurFont == "Mincho"; }, "cn$"},
      {{"cn3"}, [] { return Jww.CurCn == 3 && Jww.FirstCn == 3 && !Jww.CnPending; }, "cn"},
      {{"cn0 4 5 1 7"},
       [] {
         // The record "cn0 4 5 1 7" puts 4 in Width, 5 in Height and 7 in Color. As the first of
         // its kind it fills the first size as well as the current one.
         return Jww.CurCn == 0 && Jww.CurCnSize.Width == 4 && Jww.CurCnSize.Color == 7 && Jww.FirstCnSize.Height == 5;
       },
       "cn0 size"},
      {{"cn0 4 5 1"}, [] { return Jww.CurCn == 0 && Jww.CurCnSize.Width == 2; }, "cn0 short"},
      {{"cc8"}, [] { return Jww.CurCc == 8; }, "cc8"},
      {{"cc8", "cc9"}, [] { return Jww.CurCc == 0; }, "cc9"},
      {{"cc5", "cc"}, [] { return Jww.CurCc == 0; }, "cc missing"},
      {{"z1", "z3", "z1"}, [] { return Jww.ZFlags == 5; }, "z bits"},
      {{"z6"}, [] { return Jww.ZFlags == 0; }, "z6"},
      {{"pn5"}, [] { return Jww.CurPn == 5; }, "pn"},
      {{"pl", "pl"}, [] { return Jww.PlCount == 2 && Jww.PlMode && !Jww.MsgMode; }, "pl"},
      {{"pl", "msg"}, [] { return Jww.MsgMode && !Jww.PlMode; }, "msg"},
      {{"msg", "#"}, [] { return !Jww.MsgMode && !Jww.PlMode; }, "#"},
      {{"hp5ln 10 20"},
       [] { return Jww.HpPoints[5].Used && Jww.HpPoints[5].X == 10 && Jww.HpPoints[5].Kind == 2 && Jww.HpCount == 1; },
       "hp ln"},
      {{"hp3ch 5 6"}, [] { return Jww.HpPoints[3].Kind == 4 && Jww.HpPoints[3].Y == 6; }, "hp ch"},
      {{"hp7- 1 2"}, [] { return Jww.HpPoints[7].Kind == 1; }, "hp -"},
      {{"hp8ci 1 2"}, [] { return Jww.HpPoints[8].Kind == 3; }, "hp ci"},
      {{"hp9 1 2", "hp9 3 4"}, [] { return Jww.HpPoints[9].X == 3 && Jww.HpCount == 2; }, "hp repeat counts"},
      {{"hp100 1 2", "hp0 1 2"}, [] { return Jww.HpCount == 0; }, "hp out of range"},
      {{"hp5 1"}, [] { return Jww.HpCount == 0; }, "hp short"},
      {{"hhp12ci"}, [] { return Jww.HpNo == 12; }, "hhp"},
      {{"hhp12ci", "hhp"}, [] { return Jww.HpNo == 0; }, "hhp alone"},
      {{"hhp34"}, [] { return Jww.HpNo == 34; }, "hhp plain"},
      {{"ci 0 0 5"}, [] { return Jww.EntCircles.size() == 1 && Jww.EntCircles[0].Radius == 5; }, "circle"},
      {{"ci 0 0 5 "},
       [] { return Jww.EntCircles.empty() && Jww.EntArcs.empty() && Jww.EntLines.empty(); },
       "circle with trailing blank"},
      {{"ci 1 2 3 4 5 6 7"}, [] { return Jww.EntArcs.size() == 1 && Jww.EntArcs[0].Tilt == 7; }, "arc"},
      {{"ci 1 2 3 4 5 6"}, [] { return Jww.EntArcs.empty() && Jww.EntOrder.empty(); }, "arc short"},
      {{"ch 1 2 3 4 text"}, [] { return Jww.EntTexts.size() == 1 && Jww.EntTexts[0].Text == "text"; }, "text"},
      {{"ch 1 2 3 4"}, [] { return Jww.EntTexts.empty(); }, "text short"},
      {{"pt 1 2"}, [] { return Jww.EntPoints.size() == 1; }, "point"},
      {{"pt 1 2 1 45 3"}, [] { return Jww.EntMarkers.size() == 1 && Jww.EntMarkers[0].MarkerKind == 3; }, "marker"},
      {{"pt 1 2 3"},
       [] {
         // No pt rule takes four words, so the line falls through to the bare line rule. The word
         // "pt" reads as 0 and becomes X1, then 1, 2 and 3 become Y1, X2 and Y2.
         return Jww.EntLines.size() == 1 && Jww.EntLines[0].X1 == 0 && Jww.EntLines[0].Y1 == 1 &&
                Jww.EntLines[0].Y2 == 3;
       },
       "pt of four words is a bare line"},
      {{"BL 1 2 name"}, [] { return Jww.EntBlocks.size() == 1 && Jww.EntBlocks[0].Name == "name"; }, "block"},
      {{"BL 1 2 \"a b\""}, [] { return Jww.EntBlocks[0].Name == "a b\""; }, "block name quoted"},
      {{"bl 1 2 name"}, [] { return Jww.EntBlocks.empty() && Jww.EntLines.size() == 1; }, "bl lower case"},
      {{"sl 1 2 3 4"}, [] { return Jww.EntSl4.size() == 1 && Jww.EntSl4[0].Values[3] == 4; }, "sl4"},
      {{"sl 1 2 3 4 5 6"}, [] { return Jww.EntSl6.size() == 1; }, "sl6"},
      {{"sl 1 2 3 4 5"}, [] { return Jww.EntOrder.empty(); }, "sl5"},
      {{"sl 1 2 3 4 5 6 7 8"}, [] { return Jww.EntSl8.size() == 1; }, "sl8"},
      {{"lc10 4", "sc 1 2 3 4 5 6 7 8"},
       [] { return Jww.EntSc.size() == 1 && Jww.EntSc[0].IntValue == 8 && Jww.EntSc[0].Lc10 == 4; },
       "sc"},
      {{"se 1 2 3 4 5 6 7 8"}, [] { return Jww.EntSe.size() == 1; }, "se"},
      {{"so 1 2 3 4 5 6 7 8"}, [] { return Jww.EntSo.size() == 1 && Jww.EntSo[0].Values[7] == 8; }, "so"},
      {{"sg 1 2 3 4 5 6 7 8"}, [] { return Jww.EntSg.size() == 1; }, "sg"},
      {{"sg 1 2 3 4 5 6 7"}, [] { return Jww.EntSg.empty(); }, "sg short"},
      {{"1 2 3 4"}, [] { return Jww.EntLines.size() == 1 && Jww.EntLines[0].X2 == 3; }, "bare line"},
      {{"a b c d"}, [] { return Jww.EntLines.size() == 1 && Jww.EntLines[0].X1 == 0; }, "bare words read 0"},
      {{"1 2 3"}, [] { return Jww.EntOrder.empty(); }, "three numbers"},
      {{"", " \t ", "\""}, [] { return Jww.EntOrder.empty() && Jww.EntLines.empty(); }, "empty lines"},
      {{"unknown 1 2"}, [] { return Jww.EntOrder.empty(); }, "unknown key"},
  };
  for (const auto& c : cases) {
    // SetUp runs once for the whole test, not per case. Without this reset, entities and first
    // values from one case would leak into the next.
    JwwInit();
    for (const auto& line : c.lines) JwwParseLine(line);
    EXPECT_TRUE(c.holds()) << c.what;
  }
}

// LgPending still being true shows that no line was taken as a layer group record, since even a
// bare "lg" clears it.
TEST_F(Reader, EmptyLinesChangeNothing) {
  Parse({"", "   ", "\t", "\""});
  EXPECT_EQ(Jww.AxisAngle, 0);
  EXPECT_TRUE(Jww.EntOrder.empty());
  EXPECT_TRUE(Jww.LgPending);
}

// Only the opening quote is removed; the inner one and the one at the end are text.
TEST_F(Reader, TextKeepsTheRestOfTheLine) {
  Parse({"ch 1 2 3 4 \"Hello world \"quoted\""});
  ASSERT_EQ(Jww.EntTexts.size(), 1u);
  EXPECT_EQ(Jww.EntTexts[0].Text, "Hello world \"quoted\"");
}

// Adds a temporary folder to the reset state, so these cases go through JwwReadFile and its
// handling of line ends.
class ReaderFiles : public Reader {
 protected:
  // Must stay declared before the path below, whose initializer uses it; members are initialized
  // in declaration order.
  TempDir dir;
  std::filesystem::path file = dir / "JWC_TEMP.TXT";
};

// The current lc is 1 after JwwInit, so a failed read has to leave it there.
TEST_F(ReaderFiles, MissingFileIsFalseAndKeepsTheDefaults) {
  EXPECT_FALSE(JwwReadFile(file));
  EXPECT_EQ(Jww.CurLc, 1);
}

// The path exists here, so a check for existence alone would not give the expected false.
TEST_F(ReaderFiles, ADirectoryIsNoFile) {
  std::filesystem::create_directory(file);
  EXPECT_FALSE(JwwReadFile(file));
}

TEST_F(ReaderFiles, LineEnds) {
  // Covers CRLF, a plain LF, a CR inside a line and a last line without an end. The lone CR must
  // not split "ly" from "3", or CurLy would not become 3.
  WriteBytes(file, "hk 30\r\nlg2\nly\r3\r\nlc4");
  EXPECT_TRUE(JwwReadFile(file));
  EXPECT_EQ(Jww.AxisAngle, 30);
  EXPECT_EQ(Jww.CurLg, 2);
  EXPECT_EQ(Jww.CurLy, 3);  // the lone CR was dropped
  EXPECT_EQ(Jww.CurLc, 4);  // the last line needs no line end
}

// An equals sign ends the splitting after a Japanese word as after any
// other: the rest of the line is the word.
TEST_F(ReaderFiles, AnEqualsSignInAWideWordEndsTheSplitting) {
  // In the first line the path starts after five bytes, the length of "file=", even though two
  // other bytes come before that key. In the second, splitting at the blanks would give four words
  // and thus a bare line.
  WriteBytes(file,
             "\x82\xA0"
             "file=C:\\My Docs\\a.cad\r\n"
             "\x82\xA0=x 1 2 3\r\n");
  EXPECT_TRUE(JwwReadFile(file));
  EXPECT_EQ(Jww.FilePath, "e=C:\\My Docs\\a.cad");  // from the first word's sixth byte
  EXPECT_EQ(Jww.EntLines.size(), 0u);               // one word, no bare line
}

TEST_F(ReaderFiles, CtrlZAtALineStartEndsTheFile) {
  // The lc5 after the mark must not be applied, so CurLc stays at 4.
  WriteBytes(file, "lc4\r\n\x1A\r\nlc5\r\n");
  EXPECT_TRUE(JwwReadFile(file));
  EXPECT_EQ(Jww.CurLc, 4);
}

TEST_F(ReaderFiles, CtrlZInsideALineIsDropped) {
  // The mark is dropped like other control bytes, which joins the line to "lc4", and reading goes
  // on to lt2.
  WriteBytes(file,
             "lc\x1A"
             "4\r\nlt2\r\n");
  EXPECT_TRUE(JwwReadFile(file));
  EXPECT_EQ(Jww.CurLc, 4);
  EXPECT_EQ(Jww.CurLt, 2);
}

// The text is 3 MiB, so the line cannot fit a small fixed buffer. The lc7 after it shows that the
// reader finds the next line's start again.
TEST_F(ReaderFiles, AVeryLongLine) {
  const std::string text(3 << 20, 'x');
  WriteBytes(file, "ch 1 2 3 4 \"" + text + "\r\nlc7\r\n");
  EXPECT_TRUE(JwwReadFile(file));
  ASSERT_EQ(Jww.EntTexts.size(), 1u);
  EXPECT_EQ(Jww.EntTexts[0].Text, text);
  EXPECT_EQ(Jww.CurLc, 7);
}

TEST_F(ReaderFiles, ASecondReadAppendsAndKeepsTheFirstValues) {
  WriteBytes(file, "lc3\r\nci 0 0 5\r\n");
  EXPECT_TRUE(JwwReadFile(file));
  // This replaces the file's content, so the second read sees only the new circle. The two circles
  // at the end come from one read each.
  WriteBytes(file, "lc6\r\nci 0 0 6\r\n");
  EXPECT_TRUE(JwwReadFile(file));
  EXPECT_EQ(Jww.FirstLc, 3);
  EXPECT_EQ(Jww.CurLc, 6);
  ASSERT_EQ(Jww.EntCircles.size(), 2u);
  // The last entry in drawing order points at position 1 of EntCircles, the circle from the second
  // read.
  EXPECT_EQ(Jww.EntOrder.back().Index, 1);
}

}  // namespace
