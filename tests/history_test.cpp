// The entry history: what is kept, recall with Up and Down, and its file.
#include "History.h"

#include "FileIO.h"
#include "FormFixture.h"
#include "NumText.h"

namespace {

using Lines = std::vector<std::string>;

Lines Entries(const THistory& history) { return {history.Entries().begin(), history.Entries().end()}; }

TEST(History, AddsTypedTextExceptARepeatOfTheNewest) {
  const struct {
    Lines typed;
    Lines kept;
  } cases[] = {
      {{"L", "L", "0,0"}, {"L", "0,0"}},
      {{"l i n e", "LINE", "LINE"}, {"l i n e", "LINE"}},
      {{"L", "0,0", "L"}, {"L", "0,0", "L"}},
      {{"ＬＩＮＥ", "LINE"}, {"ＬＩＮＥ", "LINE"}},
  };
  for (const auto& c : cases) {
    THistory history;
    for (const auto& t : c.typed) history.Add(t);
    EXPECT_EQ(Entries(history), c.kept);
  }
}

TEST(History, KeepsTheNewestHundred) {
  THistory history;
  for (int i = 0; i < 105; ++i) history.Add(IntToText(i));
  ASSERT_EQ(history.Entries().size(), 100u);
  EXPECT_EQ(history.Entries().front(), "5");
  EXPECT_EQ(history.Entries().back(), "104");
}

// Keys pressed in order: U is Up, D is Down; after each, the input box.
TEST(History, RecallsOlderAndNewerAndGivesBackTheTypedText) {
  const struct {
    const char* keys;
    Lines boxes;
  } cases[] = {
      {"U", {"c"}},
      {"UUU", {"c", "b", "a"}},
      {"UUUU", {"c", "b", "a", "a"}},
      {"UD", {"c", "draft"}},
      {"UUDD", {"c", "b", "c", "draft"}},
      {"D", {"draft"}},
      {"UDD", {"c", "draft", "draft"}},
      {"UUUDDDU", {"c", "b", "a", "b", "c", "draft", "c"}},
  };
  for (const auto& c : cases) {
    THistory history;
    for (const char* e : {"a", "b", "c"}) history.Add(e);
    std::string box = "draft";
    Lines boxes;
    for (const char* k = c.keys; *k; ++k) {
      std::string text;
      if (*k == 'U' ? history.Older(box, text) : history.Newer(text)) box = text;
      boxes.push_back(box);
    }
    EXPECT_EQ(boxes, c.boxes) << c.keys;
  }
}

TEST(History, AnEmptyHistoryRecallsNothing) {
  THistory history;
  std::string text = "x";
  EXPECT_FALSE(history.Older("typed", text));
  EXPECT_FALSE(history.Newer(text));
  EXPECT_EQ(text, "x");
}

TEST(History, ReadsLinesSkipsEmptyOnesAndKeepsTheNewest) {
  TempDir dir;
  const struct {
    std::string bytes;
    Lines entries;
  } cases[] = {
      {"L\r\n@100,0\r\n", {"L", "@100,0"}},
      {"a\nb\r\n\r\n\n\r\nc", {"a", "b", "c"}},
      {"\xFF\xFE\x81\r\n\x82\x60\r\n", {"\xFF\xFE\x81", "\x82\x60"}},
      {"", {}},
      {"a\r\n" + std::string(200000, '9') + "\r\nb", {"a", std::string(200000, '9'), "b"}},
      {"a\rb\r\r\n\x82\r\n", {"ab", "\x82"}},
  };
  for (const auto& c : cases) {
    WriteBytes(dir / "h.his", c.bytes);
    THistory history;
    history.Load(dir / "h.his");
    EXPECT_EQ(Entries(history), c.entries);
  }
  std::string many;
  for (int i = 0; i < 150; ++i) many += IntToText(i) + "\r\n";
  WriteBytes(dir / "h.his", many);
  THistory history;
  history.Load(dir / "h.his");
  ASSERT_EQ(history.Entries().size(), 100u);
  EXPECT_EQ(history.Entries().front(), "50");
  history.Load(dir / "missing.his");
  EXPECT_TRUE(history.Entries().empty());
  std::filesystem::create_directory(dir / "d.his");
  history.Load(dir / "d.his");
  EXPECT_TRUE(history.Entries().empty());
}

// ---- Through the form ----

TEST_F(FormTest, SubmittedEntriesAreKeptAsTypedButNotEscOrEmptyOnes) {
  TForm1& f = Start();
  TypeAll({"l i n e", "\x1B", "", "　 ", "[esc]", "C", "10", "\x1B", "ｌ"});
  f.Close();
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "l i n e\r\n[esc]\r\nC\r\n10\r\n" + Sj("ｌ") + "\r\n");
}

TEST_F(FormTest, TheEntryThatClosesTheWindowIsSavedAndRecalledNextRun) {
  Start();
  TypeAll({"L", "0,0", "@100,0"});
  ASSERT_TRUE(form->Closed);
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n0,0\r\n@100,0\r\n");
  // The next run continues the line with "-"; that is no entry of the user's.
  TForm1& f = Start();
  EXPECT_EQ(Prompt(), "終点≫");
  f.Edit1Text = "typed";
  f.HistoryUp();
  EXPECT_EQ(f.Edit1Text, "@100,0");
  f.HistoryUp();
  EXPECT_EQ(f.Edit1Text, "0,0");
  EXPECT_TRUE(f.HistoryUp());
  EXPECT_EQ(f.Edit1Text, "L");
  EXPECT_FALSE(f.HistoryUp());  // the three saved, and nothing older
  EXPECT_EQ(f.Edit1Text, "L");
  f.HistoryDown();
  f.HistoryDown();
  f.HistoryDown();
  EXPECT_EQ(f.Edit1Text, "typed");
  f.HistoryUp();
  f.Submit(f.Edit1Text);
  EXPECT_EQ(Added().back(), "終点：200,0");
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n0,0\r\n@100,0\r\n");
}

// Whatever ends an entry ends a recall: the next Up starts again from the
// newest entry. Keys: U Up, D Down, X clears the box, B types a blank,
// Enter and Esc; then the box after one more Up.
TEST_F(FormTest, EverySubmissionEndsTheRecall) {
  const struct {
    std::vector<char> keys;
    const char* box;
  } cases[] = {
      {{'U', 'U', 'X', '\r'}, "C"},
      {{'U', 'U', 'X', 'B', '\r'}, "C"},
      {{'U', 'U', '\x1B'}, "C"},
      {{'U', 'U', '\r'}, "L"},
  };
  for (const auto& c : cases) {
    TForm1& f = Start();
    TypeAll({"L", "\x1B", "C"});  // a circle's radius is asked for next
    for (const char k : c.keys) {
      if (k == 'U') f.HistoryUp();
      if (k == 'D') f.HistoryDown();
      if (k == 'X') f.Edit1Text.clear();
      if (k == 'B') f.Edit1Text = " ";
      if (k == '\r') f.Submit(f.Edit1Text);
      if (k == '\x1B') f.Escape();
    }
    f.HistoryUp();
    EXPECT_EQ(Input(), c.box) << c.keys.size();
  }
}

// The front ends move the caret to the end only for a recall; a key that
// has nothing to recall must leave the box, caret included, as it was.
TEST_F(FormTest, UpAndDownSayWhetherTheyRecalled) {
  TForm1& f = Start();
  f.Edit1Text = "typed";
  EXPECT_FALSE(f.HistoryUp());
  EXPECT_FALSE(f.HistoryDown());
  Type("L");
  f.Edit1Text = "L";
  EXPECT_FALSE(f.HistoryDown());
  EXPECT_TRUE(f.HistoryUp());  // the same text, but a recall all the same
  EXPECT_FALSE(f.HistoryUp());
  EXPECT_TRUE(f.HistoryDown());
  EXPECT_EQ(Input(), "L");
  EXPECT_FALSE(f.HistoryDown());
}

TEST_F(FormTest, AHistoryThatCannotBeWrittenLosesNothingElse) {
  std::filesystem::create_directory(dir / "rv52.his");
  Start();
  TypeAll({"P", "1,2"});
  ASSERT_TRUE(form->Closed);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "rv52.his"));
  EXPECT_EQ(ExchangeText(), "pt 1 2\r\nhr\r\n");
  EXPECT_TRUE(IsFile(State()));
}

bool AlwaysClose() { return true; }

// A close asked for while the files are read (the signal's flag seen between
// blocks) stops the reads: the history file stays whole, as the state does.
TEST_F(FormTest, ACloseDuringTheReadsKeepsTheHistoryFile) {
  WriteBytes(dir / "rv52.his", "L\r\n0,0\r\n");
  SetReadCancel(AlwaysClose);
  form = std::make_unique<TForm1>(exe, &view);
  form->FormShow();
  SetReadCancel(nullptr);
  form->Close();
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n0,0\r\n");
}

}  // namespace

namespace {

// Keys that come before the start-up timer: the history is there already,
// and the start-up "-" never joins it.
TEST_F(FormTest, KeysBeforeTheStartUpTimer) {
  Start();
  TypeAll({"L", "0,0", "@100,0"});
  ASSERT_TRUE(form->Closed);
  const struct {
    std::vector<char> keys;  // U Up, D Down, Enter
    const char* echo;
    Lines history;
  } cases[] = {
      {{'U', '\r'}, "終点：200,0", {"L", "0,0", "@100,0"}},
      {{'U', 'U', '\r'}, "終点：0,0", {"L", "0,0", "@100,0", "0,0"}},
      {{'U', 'D', '\r'}, "キャンセル", {"L", "0,0", "@100,0"}},
  };
  for (const auto& c : cases) {
    for (const char* file : {"rv52.dat", "rv52.txt", "rv52.his"})
      std::filesystem::copy_file(dir / file, dir / (std::string(file) + ".keep"),
                                 std::filesystem::copy_options::overwrite_existing);
    view = RecordingView{};
    form = std::make_unique<TForm1>(exe, &view);
    form->FormShow();
    for (const char k : c.keys) {
      if (k == 'U') form->HistoryUp();
      if (k == 'D') form->HistoryDown();
      if (k == '\r') form->Submit(form->Edit1Text);
    }
    form->Timer1Timer();  // the timer's own event comes later and does nothing
    EXPECT_EQ(Added().back(), c.echo);
    if (!form->Closed) form->Close();
    THistory saved;
    saved.Load(dir / "rv52.his");
    EXPECT_EQ(Entries(saved), c.history);
    for (const char* file : {"rv52.dat", "rv52.txt", "rv52.his"})
      std::filesystem::rename(dir / (std::string(file) + ".keep"), dir / file);
  }
}

}  // namespace
