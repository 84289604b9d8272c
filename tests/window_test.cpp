#include <algorithm>
#include <tuple>

#include "FileIO.h"
#include "FormFixture.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

std::string IdleState(int mode, int step, int lastMode) {
  std::string text = "192\r\n107\r\n443\r\n120\r\n" + std::to_string(mode) + "\r\n" + std::to_string(step) + "\r\n" +
                     std::to_string(lastMode) + "\r\n0\r\n0\r\n1\r\n1\r\n0\r\n";
  for (int k = 0; k < 40; ++k) text += "\r\n";
  return text;
}

// The colour, line type and width new drawing gets.
std::tuple<int32_t, int32_t, int32_t> Attributes(const TRunFields& run) {
  return {run.FColor, run.FLType, run.FLWidth};
}

TEST_F(FormTest, FirstRunWritesHqTheDesignBoundsAndAnEmptyLog) {
  TForm1& f = Start();
  EXPECT_EQ(Prompt(), "＞");
  EXPECT_TRUE(f.Memo1.empty());
  f.Close();
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(ExchangeText(), "hq\r\n");
  EXPECT_EQ(ReadBytes(State()), IdleState(0, 0, 0));
  EXPECT_EQ(ReadBytes(Log()), "");

  // A first run draws in colour 1, line type 1 and width 0: an element's
  // records say so, and so does the state it leaves.
  for (const auto& path : {Exchange(), State(), Log(), dir / "rv52.his"}) std::filesystem::remove(path);
  Start();
  TypeAll({"C", "2", "0,0"});
  ASSERT_TRUE(form->Closed);
  EXPECT_EQ(ExchangeText(), "lc1\r\nlt1\r\nlw0\r\nci 0 0 2\r\nhr\r\n");
  EXPECT_EQ(Attributes(SavedRun()), std::tuple(1, 1, 0));
}

TEST_F(FormTest, ShowReadsTheHostsAttributesAndArmsTheTimer) {
  WriteBytes(Exchange(), "lc3\r\nlt2\r\nlw25\r\nlc5\r\n");
  form = std::make_unique<TForm1>(exe, &view);
  form->FormShow();
  EXPECT_EQ(view.processed, 1);
  EXPECT_TRUE(form->Timer1Enabled);
  EXPECT_EQ(form->Timer1Interval, 100);
  form->Timer1Timer();
  EXPECT_FALSE(form->Timer1Enabled);
  EXPECT_EQ(form->Timer1Interval, 0);
  EXPECT_EQ(view.focused, 1);
  form->Timer1Timer();  // runs once
  EXPECT_EQ(view.focused, 1);
  // The run draws with the first of each; the host's current colour is its
  // last, so the element's colour record goes first.
  TypeAll({"C", "2", "0,0"});
  ASSERT_TRUE(form->Closed);
  EXPECT_EQ(ExchangeText(), "lc3\r\nci 0 0 2\r\nhr\r\n");
  EXPECT_EQ(Attributes(SavedRun()), std::tuple(3, 2, 25));
}

TEST_F(FormTest, TimerContinuesACommandLeftInProgress) {
  WriteBytes(State(), IdleState(11, 3, 0));
  TForm1& f = Start();
  EXPECT_EQ(Prompt(), "終点≫");
  EXPECT_TRUE(Added().empty());
  Type("@0,1");  // the end point: it ends the segment
  EXPECT_EQ(Added(), std::vector<std::string>{"終点：0,1"});
  EXPECT_TRUE(f.Closed);
}

// A state left at a step that takes no "-" (a value step, or a mode no
// command has): the start-up entry is no entry of the user's, so the input
// box keeps what was there, typed or empty, not the "-".
// The entry the step asks for then shows that the run is still there (a
// mode no command has takes none).
TEST_F(FormTest, AStartUpEntryTakenAsNothingLeavesTheInputBoxAlone) {
  const struct {
    int mode, step;
    const char* entry;
    std::vector<std::string> logged;
  } cases[] = {
      {11, 1, "0,0", {"始点：0,0"}}, {14, 1, "2", {"半径：2"}}, {13, 3, "3", {"種類：3"}}, {7, 0, "10,10", {}}};
  for (const auto& c : cases) {
    for (const char* typed : {"", "12"}) {
      WriteBytes(State(), IdleState(c.mode, c.step, 0));
      view = RecordingView{};
      form = std::make_unique<TForm1>(exe, &view);
      form->FormShow();
      form->Edit1Text = typed;
      form->Timer1Timer();
      EXPECT_EQ(Input(), typed) << c.mode << " " << c.step;
      Type(c.entry);
      EXPECT_EQ(Added(), c.logged) << c.mode << " " << c.step;
      form->Close();
    }
  }
}

TEST_F(FormTest, AnEntryTypedBeforeTheTimerGoesToTheContinuedCommand) {
  WriteBytes(State(),
             StateFileText({{StateMode, "11"}, {StateStep, "3"}, {StateSlotLine(3), "5"}, {StateSlotLine(4), "5"}}));
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  form = std::make_unique<TForm1>(exe, &view);
  form->FormShow();
  Type("@0,1");  // the timer has not fired yet
  EXPECT_FALSE(form->Timer1Enabled);
  EXPECT_EQ(Added(), std::vector<std::string>{"終点：0,1"});
  EXPECT_EQ(ExchangeText(), "5 5 0 1\r\nhr\r\n");
  form->Timer1Timer();  // the timer's own event comes later and does nothing
}

// A toolkit that delivers a key typed ahead while the form processes its
// pending messages at show.
struct TypeAheadView : RecordingView {
  TForm1* form = nullptr;
  std::string entry;
  void ProcessMessages() override { form->Submit(Sj(entry)); }
};

TEST_F(FormTest, AKeyTypedAheadDuringShowWaitsForTheStartUpWork) {
  WriteBytes(State(), IdleState(11, 3, 0));
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  TypeAheadView ahead;
  ahead.entry = "@0,1";
  TForm1 f(exe, &ahead);
  ahead.form = &f;
  f.FormShow();  // the key comes after the state file set the slots: 0 and 0
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(ExchangeText(), "0 0 0 1\r\nhr\r\n");
  EXPECT_FALSE(f.Timer1Enabled);
}

TEST_F(FormTest, TextTypedBeforeTheTimerStaysInTheInputBox) {
  WriteBytes(State(), IdleState(11, 3, 0));
  form = std::make_unique<TForm1>(exe, &view);
  form->FormShow();
  form->Edit1Text = "@0,";
  form->Timer1Timer();
  EXPECT_EQ(Prompt(), "終点≫");
  EXPECT_EQ(form->Edit1Text, "@0,");
}

TEST_F(FormTest, AStepThatRefusesTheStartUpDashKeepsWhatWasTyped) {
  // Only a hand-edited state file stops a command at a value step.
  for (const char* typed : {"", "@0,"}) {
    WriteBytes(State(), IdleState(11, 1, 0));
    form = std::make_unique<TForm1>(exe, &view);
    form->FormShow();
    form->Edit1Text = typed;
    form->Timer1Timer();
    EXPECT_EQ(form->Edit1Text, typed);
    // Nobody typed the "-": nothing is said about it.
    EXPECT_TRUE(view.refused.empty());
    EXPECT_EQ(form->StatusText, "");
    Type("0,0");  // the start point the step asks for
    ASSERT_FALSE(Added().empty());
    EXPECT_EQ(Added().back(), "始点：0,0");
    EXPECT_EQ(Prompt(), "終点≫");
  }
}

TEST_F(FormTest, TimerDoesNothingForModeZeroOrNegative) {
  for (int mode : {0, -4}) {
    WriteBytes(State(), IdleState(mode, 1, 0));
    Start();
    EXPECT_EQ(Prompt(), "＞");
    EXPECT_EQ(Input(), "");
    EXPECT_TRUE(Added().empty());
    // The mode the run is in is what a cancel keeps as the last command.
    Type("\x1B");
    EXPECT_EQ(ClosedRun().FLastMode, mode);
  }
}

TEST_F(FormTest, EscAtIdleLogsTheCancelLine) {
  Start();
  Type("\x1B");
  EXPECT_EQ(Added(), std::vector<std::string>{"キャンセル"});
  EXPECT_EQ(Prompt(), "＞");  // idle
  EXPECT_EQ(Input(), "");
}

TEST_F(FormTest, ClosingDuringACommandSavesAnIdleStateWithTheHostsValues) {
  WriteBytes(Exchange(), "lc4\r\nlt3\r\nlw10\r\n");
  TForm1& f = Start();
  TypeAll({"LC", "7", "L", "5,5"});
  f.Close();
  const std::string state = ReadBytes(State());
  EXPECT_EQ(FileLines(state, StateLeft, StateColor), "192\r\n107\r\n443\r\n120\r\n0\r\n0\r\n3\r\n5\r\n5\r\n4\r\n");
  EXPECT_EQ(ExchangeText(), "hq\r\n");
  // The next run starts idle at the base point kept, drawing with the
  // host's values the close saved, as the element it draws then shows.
  Start();
  EXPECT_EQ(Prompt(), "＞");
  TypeAll({"L", "@0,0", "@1,0"});
  EXPECT_EQ(Added(), (std::vector<std::string>{"線分(LINE)作図", "始点：5,5", "終点：6,5"}));
  ASSERT_TRUE(form->Closed);
  EXPECT_EQ(Attributes(SavedRun()), std::tuple(4, 3, 10));

  // The colour set in the first run was that run's while its line went on:
  // the same entries with an end point draw the segment in it.
  std::filesystem::remove(State());
  WriteBytes(Exchange(), "lc4\r\nlt3\r\nlw10\r\n");
  Start();
  TypeAll({"LC", "7", "L", "5,5", "6,6"});
  ASSERT_TRUE(form->Closed);
  EXPECT_EQ(ExchangeText(), "lc7\r\n5 5 6 6\r\nhr\r\n");
  EXPECT_EQ(SavedRun().FColor, 7);
}

TEST_F(FormTest, CloseRunsOnce) {
  TForm1& f = Start();
  f.Close();
  WriteBytes(Exchange(), "changed");
  f.Close();
  EXPECT_EQ(ExchangeText(), "changed");
  f.Submit("L");  // a closed form takes no more entries
  EXPECT_TRUE(Added().empty());
}

// The window may be closed before its show event has run: the files then
// carry the last run on, with only what a user's close changes.
TEST_F(FormTest, ACloseBeforeTheShowKeepsTheSavedStateAndLog) {
  std::string state =
      "300\r\n200\r\n500\r\n150\r\n11\r\n3\r\n11\r\n100\r\n-2.5\r\n7\r\n2\r\n25\r\n0\r\n0\r\n100\r\n0\r\n";
  for (int k = 0; k < 36; ++k) state += "\r\n";
  WriteBytes(State(), state);
  WriteBytes(Log(), "first\r\nsecond\r\n");
  WriteBytes(Exchange(), "lc4\r\nlt3\r\nlw10\r\n");
  form = std::make_unique<TForm1>(exe, &view);
  form->Close();
  std::string expected = state;
  expected.replace(expected.find("11\r\n3\r\n"), 7, "0\r\n0\r\n");              // mode and step
  expected.replace(expected.find("7\r\n2\r\n25\r\n"), 10, "4\r\n3\r\n10\r\n");  // the host's attributes
  EXPECT_EQ(ReadBytes(State()), expected);
  EXPECT_EQ(ReadBytes(Log()), "first\r\nsecond\r\n");
  EXPECT_EQ(ExchangeText(), "hq\r\n");
  EXPECT_EQ(view.processed, 0);  // nothing is shown any more
  form->FormShow();              // the show event that comes too late
  form->Timer1Timer();
  EXPECT_EQ(view.processed, 0);
  EXPECT_FALSE(form->Timer1Enabled);
  EXPECT_EQ(ReadBytes(State()), expected);
}

TEST_F(FormTest, TheLogKeepsTheNewest101Lines) {
  std::string log;
  for (int k = 1; k <= 100; ++k) log += std::to_string(k) + "\r\n";
  WriteBytes(State(), StateFileText({}));
  WriteBytes(Log(), log);
  TForm1& f = Start();
  for (int k = 101; k <= 150; ++k) Type("\x1B");  // each logs its cancel line
  ASSERT_EQ(f.Memo1.size(), 101u);
  EXPECT_EQ(f.Memo1.front(), "50");
  EXPECT_EQ(f.Memo1.back(), Texts::LogCancel);
  f.Close();
  Start();
  EXPECT_EQ(form->Memo1.size(), 101u);
  EXPECT_EQ(view.replaced, 1);
  EXPECT_TRUE(view.added.empty());  // restored lines are not new lines
}

TEST_F(FormTest, PanelResizeKeepsTheInputAtLeastOnePixel) {
  TForm1& f = Start();
  f.Panel1Resize(435);
  EXPECT_EQ(f.Edit1Width, 354);
  f.Panel1Resize(81);
  EXPECT_EQ(f.Edit1Width, 1);
  f.Panel1Resize(10);
  EXPECT_EQ(f.Edit1Width, 1);
  f.Panel1Resize(-5);
  EXPECT_EQ(f.Edit1Width, 1);
}

TEST_F(FormTest, FileNamesReplaceOrAppendTheExtension) {
  EXPECT_EQ(TRunFiles(dir / "rv52").StateFilePath(), dir / "rv52.dat");
  EXPECT_EQ(TRunFiles(dir / "rv52.exe").LogFilePath(), dir / "rv52.txt");
}

// ---- State and log files ----

TEST_F(FormTest, StateRoundTrip) {
  WriteBytes(State(), StateFileText({{StateBaseX, "-12.5"},
                                     {StateBaseY, "0.1"},
                                     {StateLastMode, "14"},
                                     {StateSlotLine(1), Sj("始点")},
                                     {StateSlotLine(40), "last"}}));
  TForm1& f = Start();
  f.Bounds = TBounds{-10, 20, 500, 300};
  f.Close();
  const std::string saved = ReadBytes(State());
  // The next run reads them, and closed at once keeps them as read.
  Start();
  EXPECT_EQ(form->Bounds.Left, -10);
  EXPECT_EQ(form->Bounds.Height, 300);
  const TRunFields run = ClosedRun();
  EXPECT_EQ(run.FBaseX, -12.5);
  EXPECT_EQ(run.FBaseY, 0.1);
  EXPECT_EQ(run.FLastMode, 14);
  EXPECT_EQ(run.FArgs[1], Sj("始点"));
  EXPECT_EQ(run.FArgs[40], "last");
  EXPECT_EQ(FileLines(saved, StateBaseX, StateBaseY), "-12.5\r\n0.1\r\n");
}

TEST_F(FormTest, NoStateFileMeansNoLogEither) {
  WriteBytes(Log(), "old line\r\n");
  TForm1& f = Start();
  EXPECT_TRUE(f.Memo1.empty());
}

TEST_F(FormTest, AStateFileOfFourLines) {
  WriteBytes(State(), "10\r\n20\r\n300\r\n200\r\n");
  WriteBytes(Log(), "a\r\nb\nc\rd");
  TForm1& f = Start();
  EXPECT_EQ(f.Bounds.Left, 10);
  EXPECT_EQ(f.Bounds.Height, 200);
  EXPECT_EQ(Prompt(), "＞");  // idle
  EXPECT_EQ(f.Memo1, (std::deque<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(view.bounds, 1);
  EXPECT_TRUE(ClosedRun().FArgs[1].empty());
  // The lines missing leave colour and line type 0, which a segment drawn
  // from such a state gets.
  WriteBytes(State(), "10\r\n20\r\n300\r\n200\r\n");
  Start();
  TypeAll({"L", "0,0", "1,0"});
  ASSERT_TRUE(form->Closed);
  const TRunFields drawn = SavedRun();
  EXPECT_EQ(drawn.FColor, 0);
  EXPECT_EQ(drawn.FLType, 0);
}

TEST_F(FormTest, GarbledStateFiles) {
  struct Case {
    std::string bytes;
    int left, width, mode;
  };
  const Case cases[] = {
      {"x\r\ny\r\n", 0, 443, 0},
      {"", 0, 443, 0},
      {"99999999999999\r\n1\r\n2000\r\n3000\r\n11\r\n", 0, 2000, 11},
      {"1\n2\n300\n400\n5\n", 1, 300, 5},
      {"1\r2\r\n3\r\n", 12, 443, 0},  // a lone CR is dropped, not a line end
      {std::string("\xFF\x00\x1A", 3) + "\r\n", 0, 443, 0},
  };
  for (const auto& c : cases) {
    WriteBytes(State(), c.bytes);
    TForm1& f = Start();
    EXPECT_EQ(f.Bounds.Left, c.left) << c.bytes;
    EXPECT_EQ(f.Bounds.Width, c.width) << c.bytes;
    // The mode read is what a cancel keeps as the last command (none of
    // these files has a line for that).
    Type("\x1B");
    EXPECT_EQ(ClosedRun().FLastMode, c.mode) << c.bytes;
  }
}

// A saved size too small to use, or one that is missing or no integer, gives
// the design size (both width and height); any other is kept as it is. The
// left and top edge stay as saved.
TEST_F(FormTest, AnUnusableSavedSizeGivesTheDesignSize) {
  struct Case {
    const char *width, *height;
    int32_t expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {"500", "150", 500, 150},     {"300", "100", 300, 100},         {"5000", "3000", 5000, 3000},
      {"$1F4", "$64", 500, 100},    {" 500", "150", 500, 150},        {"0", "150", 443, 120},
      {"500", "0", 443, 120},       {"299", "400", 443, 120},         {"400", "99", 443, 120},
      {"-500", "150", 443, 120},    {"500", "-150", 443, 120},        {"NaN", "150", 443, 120},
      {"500", "1e999", 443, 120},   {"inf", "150", 443, 120},         {"500.5", "150", 443, 120},
      {"garbage", "150", 443, 120}, {"99999999999", "150", 443, 120}, {"", "", 443, 120},
      {"500", nullptr, 443, 120},   {nullptr, nullptr, 443, 120},
  };
  for (const auto& c : cases) {
    std::string state = "-10\r\n20\r\n";
    if (c.width) state += std::string(c.width) + "\r\n";
    if (c.height) state += std::string(c.height) + "\r\n";
    WriteBytes(State(), state);
    TForm1& f = Start();
    const std::string trace = std::string(c.width ? c.width : "(none)") + " x " + (c.height ? c.height : "(none)");
    EXPECT_EQ(f.Bounds.Left, -10) << trace;
    EXPECT_EQ(f.Bounds.Top, 20) << trace;
    EXPECT_EQ(f.Bounds.Width, c.expectedWidth) << trace;
    EXPECT_EQ(f.Bounds.Height, c.expectedHeight) << trace;
    EXPECT_EQ(view.bounds, 1) << trace;
    f.Close();
  }
}

TEST_F(FormTest, AModeOrStepNoCommandHasDoesNothingUntilCancelled) {
  for (auto [mode, step] : {std::pair{7, 1}, {11, 9}, {99, 0}, {16, -1}}) {
    WriteBytes(State(), IdleState(mode, step, 0));
    TForm1& f = Start();
    Type("10,10");
    EXPECT_TRUE(Added().empty());
    EXPECT_EQ(Input(), "10,10");
    Type("");
    EXPECT_EQ(Added(), std::vector<std::string>{"キャンセル"});
    EXPECT_EQ(Prompt(), "＞");
    Type("L");  // idle: a keyword starts its command
    EXPECT_EQ(Added().back(), "線分(LINE)作図");
    f.Close();
  }
}

TEST_F(FormTest, StateAndLogPathsThatAreDirectories) {
  std::filesystem::create_directory(State());
  std::filesystem::create_directory(Exchange());
  TForm1& f = Start();
  Type("\x1B");
  f.Close();
  EXPECT_TRUE(std::filesystem::is_directory(State()));
  EXPECT_EQ(ReadBytes(Log()), std::string(Texts::LogCancel) + "\r\n");
}

// The host's file that cannot be written, at the start or at the close,
// is said on the feedback line; its absence is no fault.
TEST_F(FormTest, AHostsFileThatCannotBeWrittenIsSaid) {
  const std::string cannotWrite = "JWC_TEMP.TXTに書けませんでした ― 空き容量と権限を確かめてください";
  TForm1& absent = Start();
  EXPECT_EQ(absent.StatusText, "");
  EXPECT_EQ(view.statusChanges, 0);
  std::filesystem::remove(Exchange());
  std::filesystem::create_directory(Exchange());
  TypeAll({"C", "2", "0,0"});
  EXPECT_TRUE(absent.Closed);
  EXPECT_EQ(Cp932ToUtf8(absent.StatusText), "要素をJWC_TEMP.TXTに書き込めませんでした");

  TForm1& directory = Start();
  EXPECT_EQ(Cp932ToUtf8(directory.StatusText), cannotWrite);
  EXPECT_TRUE(view.refused.empty());
  Type("\x1B");  // the next entry taken clears it
  EXPECT_EQ(directory.StatusText, "");
}

TEST_F(FormTest, TheLogIsWrittenWhenTheStateFileCannotBe) {
  WriteBytes(State(), StateFileText({}));
  WriteBytes(Log(), "kept\r\n");
  TForm1& f = Start();
  std::filesystem::remove(State());
  std::filesystem::create_directory(State());  // no file can be made there
  f.Close();
  EXPECT_EQ(ReadBytes(Log()), "kept\r\n");
}

// Every line of a state file with a value of its own reads into its field
// and is written back byte for byte, through the one table of lines.
TEST_F(FormTest, EveryStateLineReadsAndWritesBackUnchanged) {
  std::string state;
  for (int line = StateLeft; line <= StateLineCount; ++line) {
    if (line == StateMode)
      state += "0\r\n";  // idle, so that the timer runs nothing
    else if (line == StateWidth || line == StateHeight)
      state += std::to_string(line * 111) + "\r\n";  // a usable size, kept as read
    else if (line == StateBaseX || line == StateBaseY)
      state += "-" + std::to_string(line) + ".5\r\n";
    else if (line >= StateFirstArg)
      state += "arg" + std::to_string(line - StateFirstArg + 1) + "\r\n";
    else
      state += std::to_string(line * 11) + "\r\n";
  }
  WriteBytes(State(), state);
  TForm1& f = Start();
  EXPECT_EQ(f.Bounds.Height, StateHeight * 111);
  // Written back by the run's files as read: a close would reset the step
  // and take the host's colour, line type and width.
  form.reset();
  TRunFiles files(exe);
  TBounds bounds;
  TRunFields fields;
  ASSERT_TRUE(files.LoadState(bounds, fields, [](const std::filesystem::path&) { FAIL(); }));
  files.SaveState(bounds, fields, {}, [](const std::filesystem::path&, TWriteResult written) { EXPECT_TRUE(written); });
  EXPECT_EQ(ReadBytes(State()), state);

  // What the form read of them: a close keeps the last command, the base
  // point and the slots; the width is the element's a run then draws.
  Start();
  const TRunFields closed = ClosedRun();
  EXPECT_EQ(closed.FLastMode, StateLastMode * 11);
  EXPECT_EQ(closed.FBaseY, -9.5);  // line 9
  EXPECT_EQ(closed.FArgs[40], "arg40");
  WriteBytes(State(), state);
  Start();
  TypeAll({"L", "0,0", "1,0"});
  ASSERT_TRUE(form->Closed);
  EXPECT_EQ(SavedRun().FLWidth, StateLineWidth * 11);
}

// Once the host's file has been read it is "hq": a run that dies from then
// on never leaves the host its own input. The element is written at close.
TEST_F(FormTest, ShowReplacesTheHostsFileByHq) {
  WriteBytes(Exchange(), "hk 0\r\nlc5\r\n");
  Start();
  EXPECT_EQ(ExchangeText(), "hq\r\n");
  TypeAll({"C", "2", "0,0"});
  EXPECT_EQ(ExchangeText(), "lt1\r\nlw0\r\nci 0 0 2\r\nhr\r\n");
  EXPECT_EQ(SavedRun().FColor, 5);  // the host's, which its record needs not repeat
}

// A file whose path is the executable's own is never read, written or
// removed; the form's other files work as usual. Names that differ only in
// letter case are one file on Windows, which only the file's identity tells.
TEST_F(FormTest, TheExecutablesOwnPathIsNoFile) {
  for (const char* name :
       {"tool.dat", "tool.txt", "JWC_TEMP.TXT", "JWC_TEMP.TXT.tmp", "tool.dat.tmp", "tool.DAT", "jwc_temp.txt"}) {
    SCOPED_TRACE(name);
    exe = dir / name;
    WriteBytes(exe, "the executable");
    form = std::make_unique<TForm1>(exe, &view);
    form->FormShow();
    form->Escape();  // a line for the log
    form->Close();
    EXPECT_EQ(ReadBytes(exe), "the executable");
    std::filesystem::remove(exe);
    for (const char* file : {"JWC_TEMP.TXT", "tool.dat", "tool.txt"}) std::filesystem::remove(dir / file);
  }
}

// An executable named like the exchange file, in any letter case: the
// host's file gets the element and nothing else. Where the file system
// takes the log for the host's file (Windows), the log is not kept and the
// feedback line says so at the start.
TEST_F(FormTest, AnExecutableNamedLikeTheExchangeFileLeavesThatFileToTheHost) {
  for (const char* name : {"jwc_temp.exe", "JWC_TEMP.EXE", "Jwc_Temp"}) {
    SCOPED_TRACE(name);
    exe = dir / name;
    WriteBytes(Exchange(), "hk 0\r\nlc5\r\n");
    TForm1& f = Start();
    const bool logIsHosts = SameFileName(TRunFiles(exe).LogFilePath(), Exchange());
    EXPECT_EQ(f.StatusText, logIsHosts ? Texts::StatusLogNotKept : "");
    TypeAll({"C", "2", "0,0"});
    EXPECT_EQ(ExchangeText(), "lt1\r\nlw0\r\nci 0 0 2\r\nhr\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
  }
}

// A file that another program holds is said on the feedback line while it
// is waited for, and the window repaints; a close meanwhile ends the wait
// and comes once the file operation is over.
TEST_F(FormTest, AFileWaitedForIsSaidAndACloseMeanwhileFollowsTheWait) {
  TForm1& f = Start();
  EXPECT_TRUE(f.FileHeld(Exchange()));
  EXPECT_EQ(Cp932ToUtf8(f.StatusText), "JWC_TEMP.TXTを他のプログラムが使用中です ― 待っています…");
  EXPECT_EQ(view.waits, 1);
  view.onWait = [&f] { f.Close(); };
  EXPECT_FALSE(f.FileHeld(State()));
  EXPECT_EQ(Cp932ToUtf8(f.StatusText), "rv52.datを他のプログラムが使用中です ― 待っています…");
  EXPECT_FALSE(f.Closed);
  EXPECT_FALSE(f.FileHeld(State()));  // no more waiting once the close is asked for
  EXPECT_EQ(view.waits, 2);
  f.Close();
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(ExchangeText(), "hq\r\n");
}

// A second instance gives the host "hq" for its new file; the tool's own
// answers, a missing file and the other files stay as they are.
TEST_F(FormTest, ASecondInstanceAnswersTheHostsNewFileWithHq) {
  struct TCase {
    const char* before;  // null: no file
    bool answers;
  };
  const TCase cases[] = {{"hk 30\r\nlc5\r\n", true},
                         {"0 0 1 1\r\n", true},
                         {"hq\r\n", false},
                         {"lc5\r\n0 0 100 0\r\nhr\r\n", false},
                         {nullptr, false}};
  WriteBytes(State(), "1\r\n");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "no file");
    std::filesystem::remove(Exchange());
    if (c.before) WriteBytes(Exchange(), c.before);
    EXPECT_EQ(TForm1(exe).AnswerHostForRunningInstance(), c.answers);
    if (c.before) {
      EXPECT_EQ(ExchangeText(), c.answers ? "hq\r\n" : c.before);
    }
    EXPECT_EQ(std::filesystem::exists(Exchange()), c.before != nullptr);
    EXPECT_EQ(ReadBytes(State()), "1\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), c.before ? 2 : 1);
  }
}

// Temporary files left by a killed run are gone after the next one (also
// those of earlier versions, without a number); a directory of such a name
// is nobody's temporary file and stays, and the files are written all the
// same.
TEST_F(FormTest, TemporaryFilesOfAKilledRunAreRemoved) {
  const std::filesystem::path paths[] = {Exchange(), State(), Log(), dir / "rv52.his", dir / "rv52.unsaved"};
  for (const auto& path : paths) {
    WriteBytes(path.string() + ".tmp", "half");
    for (const uint64_t slot : {uint64_t{1}, TemporarySlots - 1}) WriteBytes(TemporaryPathFor(path, slot), "half");
  }
  std::filesystem::create_directory(TemporaryPathFor(Exchange(), 0));
  Start().Close();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"JWC_TEMP.TXT", "JWC_TEMP.TXT.0000000000000000.tmp", "rv52.dat",
                                             "rv52.his", "rv52.txt"}));
}

// An element that cannot be written into the exchange file (here a
// directory has taken its place) is said on the feedback line; the state
// and the log stay as they were, so that the next run asks for the same
// point again, and the history keeps the entries for a recall.
TEST_F(FormTest, AnElementThatCannotBeWrittenLeavesTheStateAndSaysWhy) {
  Start();
  TypeAll({"L", "0,0", "10,0"});  // the next run continues from 10,0
  const std::string state = ReadBytes(State()), log = ReadBytes(Log());
  TForm1& f = Start();
  std::filesystem::remove(Exchange());
  std::filesystem::create_directory(Exchange());
  Type("100,0");
  EXPECT_TRUE(f.Closed);
  EXPECT_TRUE(f.ElementLost);
  EXPECT_EQ(Cp932ToUtf8(f.StatusText), "要素をJWC_TEMP.TXTに書き込めませんでした");
  EXPECT_EQ(ReadBytes(State()), state);
  EXPECT_EQ(ReadBytes(Log()), log);
  EXPECT_EQ(ReadBytes(dir / "rv52.his"), "L\r\n0,0\r\n10,0\r\n100,0\r\n");
}

#ifndef _WIN32
// A folder that refuses new files (its user may write the files in it):
// "hq" and the element are written over the host's file, and the feedback
// line says so.
TEST_F(FormTest, AFolderThatRefusesNewFilesSaysSoOnTheFeedbackLine) {
  WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\n");
  std::filesystem::permissions(Exchange(), std::filesystem::perms::all);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!GiveUpFolderRights(dir.path())) _exit(10);
    const std::string inPlace = "フォルダに新しいファイルを作れないため、ファイルをその場で上書きしました";
    TForm1& f = Start();
    if (Cp932ToUtf8(f.StatusText) != inPlace) _exit(11);
    if (ExchangeText() != "hq\r\n") _exit(12);
    TypeAll({"L", "0,0", "100,0"});
    if (ExchangeText() != "0 0 100 0\r\nhr\r\n") _exit(13);
    // The state file, missing, cannot be made there: the close says so.
    const std::string noState = "rv52.datに書けませんでした ― 空き容量と権限を確かめてください";
    if (Cp932ToUtf8(f.StatusText) != noState || f.ElementLost) _exit(14);
    _exit(0);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  RestoreFolderRights(dir.path());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(State()));  // none could be made
}
#endif

// Memory that runs out beyond what the reads handle unwinds out of the
// front end: the form closes on its way as the user would close it.
TEST_F(FormTest, AFormLeftByAnExceptionClosesAsTheUserWould) {
  WriteBytes(Exchange(), "lc4\r\n");
  try {
    TForm1 f(exe, &view);
    f.FormShow();
    f.Timer1Timer();
    f.Submit("L");
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  EXPECT_EQ(ExchangeText(), "hq\r\n");
  EXPECT_EQ(FileLines(ReadBytes(State()), StateMode, StateLastMode), "0\r\n0\r\n0\r\n");
  EXPECT_EQ(Cp932ToUtf8(ReadBytes(Log())), "線分(LINE)作図\r\n");
}

}  // namespace
