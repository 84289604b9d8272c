#include <bit>
#include <cmath>
#include <tuple>

#include "FormFixture.h"
#include "MyFunc.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(FormTest, LineFromStartToEnd) {
  TForm1& f = Start();
  TypeAll({"L", "0,0", "100,0"});
  EXPECT_EQ(Added(), (Lines{"線分(LINE)作図", "始点：0,0", "終点：100,0"}));
  EXPECT_TRUE(f.Closed);
  // Without a host file, colour, line type and width are all written before the record.
  EXPECT_EQ(ExchangeText(), "lc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nhr\r\n");
  // The last two lines are 11, the value of FMode during a line, and 3, the step at which the next
  // run asks for an end point.
  EXPECT_EQ(FileLines(ReadBytes(State()), StateLeft, StateStep), "192\r\n107\r\n443\r\n120\r\n11\r\n3\r\n");
}

TEST_F(FormTest, LineContinuesInTheNextRun) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  Start();
  TypeAll({"L", "0,0", "100,0"});
  EXPECT_EQ(ExchangeText(), "0 0 100 0\r\nhr\r\n");
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  TForm1& f = Start();
  EXPECT_EQ(Prompt(), "終点≫");
  EXPECT_TRUE(Added().empty());
  Type("@0,50");
  EXPECT_EQ(Added(), Lines{"終点：100,50"});
  EXPECT_EQ(ExchangeText(), "100 0 100 50\r\nhr\r\n");
  ASSERT_TRUE(f.Closed);
  // The first run's end was kept as this line's start.
  EXPECT_EQ(SavedRun().FArgs[1], "100");
  EXPECT_EQ(SavedRun().FArgs[2], "0");
  EXPECT_EQ(SavedRun().FStep, 3);
}

TEST_F(FormTest, ADegenerateLineStillEndsTheElement) {
  TForm1& f = Start();
  TypeAll({"L", "1,1", "1,1"});
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(ExchangeText(), "lc1\r\nlt1\r\nlw0\r\nhr\r\n");
  EXPECT_EQ(SavedRun().FStep, 3);
}

TEST_F(FormTest, LineInTheUsersColourTypeAndWidth) {
  WriteBytes(Exchange(), "lc5\r\nlt1\r\nlw0\r\n");
  Start();
  TypeAll({"LC", "5", "LT", "2", "LW", "30", "L", "0,0", "1,2"});
  EXPECT_EQ(ExchangeText(), "lt2\r\nlw30\r\n0 0 1 2\r\nhr\r\n");
  // The setting carries to the next run only because a command closed: the
  // line goes on in it from the host's file as it was before the setting.
  EXPECT_EQ(SavedRun().FLType, 2);
  EXPECT_EQ(SavedRun().FLWidth, 30);
  WriteBytes(Exchange(), "lc5\r\nlt1\r\nlw0\r\n");
  Start();
  Type("@1,1");
  EXPECT_EQ(ExchangeText(), "lt2\r\nlw30\r\n1 2 2 3\r\nhr\r\n");
}

TEST_F(FormTest, PointStartsAgainFromItsTitle) {
  WriteBytes(Exchange(), "pn3\r\n");
  TForm1& f = Start();
  TypeAll({"P", "10,20"});
  EXPECT_EQ(Added(), (Lines{"点(POINT)作図", "配置点：10,20"}));
  EXPECT_EQ(ExchangeText(), "pn1\r\npt 10 20\r\nhr\r\n");
  ASSERT_TRUE(f.Closed);
  EXPECT_EQ(SavedRun().FStep, 0);
  Start();
  EXPECT_EQ(Added(), Lines{"点(POINT)作図"});
  EXPECT_EQ(Prompt(), "配置点≫");
}

TEST_F(FormTest, MarkerWithCorrectionsAndLegend) {
  TForm1& f = Start();
  TypeAll({"M", "0", "30", "12", "5,5"});
  EXPECT_EQ(Added(),
            (Lines{"点マーカ(MARKER)作図", "倍率：1", "角度：30°", "1:▽ 2:□ 3:○ 4:◎ 5:■ 6:▼ 7:● 8:～ 9:＜ 10:／ 11:▽",
                   "-1:＊ -2:○ -3:・ -4:＋ -5:□ -6:△ -7:×", "種類：-3", "配置点：5,5"}));
  ASSERT_TRUE(f.Closed);
  EXPECT_EQ(SavedRun().FArgs[3], "1");
  EXPECT_EQ(ExchangeText(), "pt 5 5 1 30 -3\r\nhr\r\n");
  TForm1& g = Start();
  EXPECT_EQ(Prompt(), "配置点≫");
  Type("6,6");
  EXPECT_EQ(ExchangeText(), "pt 6 6 1 30 -3\r\nhr\r\n");
  ASSERT_TRUE(g.Closed);
  EXPECT_EQ(SavedRun().FStep, 5);
}

// Only a scale too near 0 is corrected: a negative one is the host's to
// read (a marker drawn mirrored), and goes as typed.
TEST_F(FormTest, ANegativeMarkerScaleReachesTheHostAsTyped) {
  for (auto [scale, echo, record] : {std::tuple{"-2", "倍率：-2", "pt 5 5 -2 30 1\r\nhr\r\n"},
                                     {"-0.5", "倍率：-0.5", "pt 5 5 -0.5 30 1\r\nhr\r\n"},
                                     {"-0.000000001", "倍率：1", "pt 5 5 1 30 1\r\nhr\r\n"}}) {
    std::filesystem::remove(State());
    Start();
    TypeAll({"M", scale, "30", "1", "5,5"});
    ASSERT_GE(Added().size(), 2u) << scale;
    EXPECT_EQ(Added()[1], echo) << scale;
    EXPECT_EQ(ExchangeText(), record) << scale;
  }
}

// A state file as the previous release wrote it: each command's values on
// the lines they have always had (the bounds, mode, step, last mode, base
// point, colour, line type and width, then slots 1 to 40 from line 13), so
// that a command in progress continues after an update; the state written
// back keeps them there, and adds in slot 40 (line 52) the axis angle its
// points were typed at.
TEST_F(FormTest, EachCommandContinuesFromTheStateLinesOfTheLastRelease) {
  const struct {
    const char* name;
    std::vector<std::string> lines;  // lines 5 on: mode, step, last mode, base x, y, colour, type, width, slots
    std::vector<const char*> entries;
    const char* record;
    std::vector<std::string> saved;  // lines 5 on after the element
  } cases[] = {
      {"line", {"11", "3", "0", "100", "0", "5", "2", "30", "0", "0", "100", "0"}, {"@0,50"},
       "lc5\r\nlt2\r\nlw30\r\n100 0 100 50\r\n", {"11", "3", "0", "100", "50", "5", "2", "30", "100", "0", "100", "50"}},
      {"point", {"12", "0", "0", "10", "20", "1", "1", "0", "10", "20"}, {"@5,5"}, "pt 15 25\r\n",
       {"12", "0", "0", "15", "25", "1", "1", "0", "15", "25"}},
      {"marker", {"13", "5", "0", "0", "0", "1", "1", "0", "0", "0", "2", "30", "1"}, {"6,6"}, "pt 6 6 2 30 1\r\n",
       {"13", "5", "0", "6", "6", "1", "1", "0", "6", "6", "2", "30", "1"}},
      {"circle", {"14", "3", "0", "0", "0", "1", "1", "0", "10", "10", "5"}, {"20,10"}, "ci 20 10 5\r\n",
       {"14", "3", "0", "20", "10", "1", "1", "0", "20", "10", "5"}},
      {"ellipse", {"15", "5", "0", "0", "0", "1", "1", "0", "0", "0", "20", "10", "30"}, {"1,2"},
       "ci 1 2 20 0 0 0.5 30\r\n", {"15", "5", "0", "1", "2", "1", "1", "0", "1", "2", "20", "10", "30"}},
      {"arc", {"16", "0", "0", "0", "0", "1", "1", "0"}, {"0,0", "10", "1", "0", "90", "0"}, "ci 0 0 10 0 90 1 0\r\n",
       {"16", "0", "0", "0", "0", "1", "1", "0", "0", "0", "10", "1", "0", "90", "0"}},
      {"repeat", {"0", "0", "14", "0", "0", "1", "1", "0", "0", "0", "7"}, {"", "7", "1,1"}, "ci 1 1 7\r\n",
       {"14", "3", "14", "1", "1", "1", "1", "0", "1", "1", "7"}},
  };
  const auto stateText = [](const std::vector<std::string>& lines, const char* axisAngle = "") {
    std::string text = "192\r\n107\r\n443\r\n120\r\n";
    for (int line = StateMode; line < StateLineCount; ++line)
      text += (line - StateMode < static_cast<int>(lines.size()) ? lines[line - StateMode] : "") + "\r\n";
    return text + axisAngle + "\r\n";
  };
  for (const auto& c : cases) {
    WriteBytes(Exchange(), "hk 0\r\nlc1\r\nlt1\r\nlw0\r\npn1\r\n");
    WriteBytes(State(), stateText(c.lines));
    std::filesystem::remove(Log());
    TForm1& f = Start();
    for (const char* entry : c.entries) Type(entry);
    ASSERT_TRUE(f.Closed) << c.name;
    EXPECT_EQ(ExchangeText(), std::string(c.record) + "hr\r\n") << c.name;
    EXPECT_EQ(ReadBytes(State()), stateText(c.saved, "0")) << c.name;
  }
}

TEST_F(FormTest, MarkerKindZeroAndEdgesAreKept) {
  for (auto [entry, echo] :
       {std::pair{"0", "種類：0"}, {"-7", "種類：-7"}, {"11", "種類：11"}, {"-8", "種類：-3"}, {"$B", "種類：11"}}) {
    Start();
    TypeAll({"M", "2", "0", entry});
    EXPECT_EQ(Added().back(), echo) << entry;
  }
}

TEST_F(FormTest, CircleRefusesRadiiBelowTheTolerance) {
  for (const char* radius : {"0", "-5", "ABC", "10,20", "0.0000000099"}) {
    TForm1& f = Start();
    TypeAll({"C", radius});
    EXPECT_EQ(Added().size(), 1u) << radius;
    EXPECT_EQ(Prompt(), "半径≫");
    EXPECT_EQ(Input(), radius);
    EXPECT_FALSE(f.Closed);
    // Still at the radius: the next entry is taken as one.
    Type("5");
    EXPECT_EQ(Added().back(), "半径：5") << radius;
    EXPECT_EQ(Prompt(), "中心点≫");
  }
  Start();
  TypeAll({"C", "0.00000001"});
  EXPECT_EQ(Added().back(), "半径：1E-8");
}

TEST_F(FormTest, CircleKeepsItsRadiusAcrossRuns) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  Start();
  TypeAll({"C", "5", "10,10"});
  EXPECT_EQ(ExchangeText(), "ci 10 10 5\r\nhr\r\n");
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  Start();
  EXPECT_EQ(Prompt(), "中心点≫");
  Type("20,10");
  EXPECT_EQ(Added(), Lines{"中心点：20,10"});
  EXPECT_EQ(ExchangeText(), "ci 20 10 5\r\nhr\r\n");
}

TEST_F(FormTest, EllipseAsAnArcRecord) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  TForm1& f = Start();
  TypeAll({"E", "10", "5", "0", "0,0"});
  EXPECT_EQ(Added(), (Lines{"楕円(ELLIPSE)作図", "Ｘ軸半径：10", "Ｙ軸半径：5", "角度：0°", "中心点：0,0"}));
  EXPECT_EQ(ExchangeText(), "ci 0 0 10 0 0 0.5 0\r\nhr\r\n");
  ASSERT_TRUE(f.Closed);
  EXPECT_EQ(SavedRun().FStep, 5);
  Start();
  EXPECT_EQ(Prompt(), "中心点≫");
  Type("1,1");
  EXPECT_EQ(ExchangeText(), "lc1\r\nlt1\r\nlw0\r\nci 1 1 10 0 0 0.5 0\r\nhr\r\n");
}

TEST_F(FormTest, AFlatEllipseWritesNoRecordButEnds) {
  TForm1& f = Start();
  // Both radii pass their own check, but the flatness is 1/1000000000 = 1E-9 and the record is
  // left out. The command still closes and writes hr.
  TypeAll({"E", "1000000000", "1", "0", "0,0"});
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(ExchangeText(), "lc1\r\nlt1\r\nlw0\r\nhr\r\n");
}

TEST_F(FormTest, EllipseRefusesEitherRadius) {
  TForm1& f = Start();
  TypeAll({"E", "0", "10", "-1", "0"});
  EXPECT_EQ(Added(), (Lines{"楕円(ELLIPSE)作図", "Ｘ軸半径：10"}));
  EXPECT_EQ(view.refused.size(), 3u);
  EXPECT_EQ(Prompt(), "Ｙ軸半径≫");
  EXPECT_FALSE(f.Closed);
  Type("5");
  EXPECT_EQ(Added().back(), "Ｙ軸半径：5");
}

TEST_F(FormTest, ArcStepByStep) {
  WriteBytes(Exchange(), "lc1\r\nlt1\r\nlw0\r\n");
  TForm1& f = Start();
  TypeAll({"A", "0,0", "10", "0", "1", "0", "90", "0"});
  EXPECT_EQ(Added(),
            (Lines{"円弧(ARC)作図", "中心点：0,0", "半径：10", "偏平率：1", "始角：0°", "終角：90°", "傾角：0°"}));
  EXPECT_EQ(ExchangeText(), "ci 0 0 10 0 90 1 0\r\nhr\r\n");
  ASSERT_TRUE(f.Closed);
  EXPECT_EQ(SavedRun().FStep, 0);
  Start();
  EXPECT_EQ(Added(), Lines{"円弧(ARC)作図"});
  EXPECT_EQ(Prompt(), "中心点≫");
}

TEST_F(FormTest, TheAxisAngleTurnsPointsAndAddsToAngles) {
  WriteBytes(Exchange(), "hk 90\r\n");
  Start();
  TypeAll({"P", "10,0"});
  double x = 0, y = 0;
  // The expected x is computed, not written as 0: the cosine of 90 degrees leaves a tiny remainder
  // here, and the record must show that same remainder.
  RotatePoint(10, 0, 0, 0, 90, x, y);
  EXPECT_EQ(ExchangeText(), "pt " + FloatToText(x) + " 10\r\nhr\r\n");
  EXPECT_NE(x, 0);
  WriteBytes(Exchange(), "hk 90\r\n");
  Start();
  // The point command starts again by itself in the new run, so Esc has to end it before M is read
  // as a command. The angle written is 30 + 90 = 120.
  TypeAll({"\x1B", "M", "1", "30", "1", "0,0"});
  EXPECT_EQ(ExchangeText(), "pt 0 0 1 120 1\r\nhr\r\n");
  WriteBytes(Exchange(), "hk 90\r\n");
  Start();
  TypeAll({"\x1B", "E", "10", "5", "15", "0,0"});
  EXPECT_NE(ExchangeText().find("ci 0 0 10 0 0 0.5 105\r\n"), std::string::npos);
  WriteBytes(Exchange(), "hk 90\r\n");
  Start();
  // The axis angle turns the centre and adds to the tilt, 10 + 90 = 100; the start and end angles
  // 0 and 45 stay as typed.
  TypeAll({"\x1B", "A", "10,0", "5", "1", "0", "45", "10"});
  RotatePoint(10, 0, 0, 0, 90, x, y);
  EXPECT_NE(ExchangeText().find("ci " + FloatToText(x) + " 10 5 0 45 1 100\r\n"), std::string::npos);
}

// The whole turns of a huge axis angle are dropped before it is added to an
// element's own angle, so that the element keeps it: 1e20 adds as 280.
TEST_F(FormTest, AHugeAxisAngleAddsItsRemainderToAngles) {
  const struct {
    const char* axis;
    std::initializer_list<std::string_view> entries;
    const char* record;
  } cases[] = {
      {"1e20", {"M", "1", "30", "1", "0,0"}, "pt 0 0 1 310 1\r\n"},
      {"1e20", {"E", "10", "5", "15", "0,0"}, "ci 0 0 10 0 0 0.5 295\r\n"},
      {"-1e20", {"E", "10", "5", "15", "0,0"}, "ci 0 0 10 0 0 0.5 -265\r\n"},
      {"1e20", {"A", "0,0", "5", "1", "0", "45", "10"}, "ci 0 0 5 0 45 1 290\r\n"},
      {"450", {"A", "0,0", "5", "1", "0", "45", "10"}, "ci 0 0 5 0 45 1 100\r\n"},
      {"360", {"A", "0,0", "5", "1", "0", "45", "10"}, "ci 0 0 5 0 45 1 10\r\n"},
  };
  for (const auto& c : cases) {
    WriteBytes(Exchange(), std::string("hk ") + c.axis + "\r\n");
    std::filesystem::remove(State());
    Start();
    TypeAll(c.entries);
    EXPECT_NE(ExchangeText().find(c.record), std::string::npos) << c.axis << ": " << ExchangeText();
  }
}

// A whole number of turns is no turn at all: at 360, -360 and 720 the
// point and the marker's angle go as typed, not off by the rounding of a
// full turn (10,0 came out as 10 -2.44929359829471E-15). 1e15 is 280
// degrees beyond its whole turns.
TEST_F(FormTest, WholeTurnsOfTheAxisAngleTurnNothing) {
  double x = 0, y = 0;
  RotatePoint(10, 0, 0, 0, 280, x, y);
  const std::string at280 = "pt " + FloatToText(x) + " " + FloatToText(y) + "\r\n";
  const struct {
    const char* axis;
    std::string point, marker;
  } cases[] = {
      {"360", "pt 10 0\r\n", "pt 10 0 1 30 1\r\n"},
      {"-360", "pt 10 0\r\n", "pt 10 0 1 30 1\r\n"},
      {"720", "pt 10 0\r\n", "pt 10 0 1 30 1\r\n"},
      {"1e15", at280, at280.substr(0, at280.size() - 2) + " 1 310 1\r\n"},
  };
  for (const auto& c : cases) {
    for (const auto& [entries, record] : {std::pair{std::vector<std::string_view>{"P", "10,0"}, c.point},
                                          {std::vector<std::string_view>{"M", "1", "30", "1", "10,0"}, c.marker}}) {
      WriteBytes(Exchange(), std::string("hk ") + c.axis + "\r\npn1\r\n");
      std::filesystem::remove(State());
      Start();
      for (const auto entry : entries) Type(entry);
      EXPECT_EQ(ExchangeText(), record + "hr\r\n") << c.axis;
    }
  }
}

// The state keeps the axis angle its points were typed at (slot 40): a run
// at another angle turns the base point and the points the command goes on
// from into its own frame, by way of the host's numbers as written, so that
// a chain goes on from the end the host drew. An empty slot (a state of the
// last release) or one that is no number changes no frame: the typed
// numbers are turned by the new angle, as before.
TEST_F(FormTest, AChainGoesOnWhereTheHostDrewItAfterTheAxisTurned) {
  const struct {
    const char *before, *after;
    std::vector<std::string_view> first, next;
    const char* slot40;  // as the first run left it, or as the test makes it
    std::string record;
  } cases[] = {
      {"0", "90", {"L", "0,0", "100,0"}, {"@10,0"}, nullptr, "100 0 100 10\r\n"},
      {"90", "0", {"L", "0,0", "100,0"}, {"@0,10"}, nullptr,
       "6.12323399573677E-15 100 6.12323399573677E-15 110\r\n"},
      {"30", "-120", {"L", "0,0", "100,0"}, {"@0,0"}, nullptr, ""},  // no length: the same point
      {"0", "90", {"C", "5", "10,0"}, {"@"}, nullptr, "ci 10 0 5\r\n"},
      {"0", "90", {"L", "0,0", "100,0"}, {"@10,0"}, "", "6.12323399573677E-15 100 6.73555739531044E-15 110\r\n"},
      {"0", "90", {"L", "0,0", "100,0"}, {"@10,0"}, "abc", "6.12323399573677E-15 100 6.73555739531044E-15 110\r\n"},
      {"0", "360", {"L", "0,0", "100,0"}, {"@10,0"}, nullptr, "100 0 110 0\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(State());
    WriteBytes(Exchange(), std::string("hk ") + c.before + "\r\nlc1\r\nlt1\r\nlw0\r\n");
    Start();
    for (const auto entry : c.first) Type(entry);
    ASSERT_TRUE(form->Closed) << c.after;
    EXPECT_EQ(FileLines(ReadBytes(State()), StateLineCount, StateLineCount), std::string(c.before) + "\r\n");
    if (c.slot40) {
      std::string state = ReadBytes(State());
      state.replace(state.rfind(std::string(c.before) + "\r\n"), std::string(c.before).size(), c.slot40);
      WriteBytes(State(), state);
    }
    WriteBytes(Exchange(), std::string("hk ") + c.after + "\r\nlc1\r\nlt1\r\nlw0\r\n");
    Start();
    for (const auto entry : c.next) Type(entry);
    EXPECT_EQ(ExchangeText(), c.record + "hr\r\n") << c.before << " to " << c.after << " " << (c.slot40 ? c.slot40 : "");
    EXPECT_EQ(FileLines(ReadBytes(State()), StateLineCount, StateLineCount), std::string(c.after) + "\r\n");
  }
}

TEST_F(FormTest, CancelAtAnyDrawingStepSetsTheLastMode) {
  Start();
  TypeAll({"A", "1,1", "5", ""});
  EXPECT_EQ(Added().back(), "キャンセル");
  EXPECT_EQ(Prompt(), "＞");
  Type("");  // the last command again, from its first value
  EXPECT_EQ(Added().back(), "円弧(ARC)作図");
  EXPECT_EQ(Prompt(), "中心点≫");
  EXPECT_EQ(ClosedRun().FLastMode, 16);
}

TEST_F(FormTest, CancelAtAContinuation) {
  Start();
  TypeAll({"C", "5", "0,0"});
  Start();
  Type("\x1B");
  EXPECT_EQ(Added().back(), "キャンセル");
  EXPECT_EQ(Prompt(), "＞");
  Type("");
  EXPECT_EQ(Prompt(), "半径≫");
  EXPECT_EQ(ClosedRun().FLastMode, 14);
}

TEST_F(FormTest, AKeywordAtAPointPromptIsRefused) {
  TForm1& f = Start();
  TypeAll({"L", "C"});
  EXPECT_EQ(Added(), Lines{"線分(LINE)作図"});
  EXPECT_EQ(Input(), "C");
  EXPECT_EQ(Prompt(), "始点≫");
  EXPECT_FALSE(f.Closed);
  // The line goes on from its first point.
  TypeAll({"0,0", "1,1"});
  EXPECT_EQ(ExchangeText(), "lc1\r\nlt1\r\nlw0\r\n0 0 1 1\r\nhr\r\n");
}

// ---- Coordinate entry ----

struct PointCase {
  const char* entry;
  double x, y;  // from the base point (15, 15)
};

TEST_F(FormTest, GetPointReadsAbsoluteAndRelativeEntries) {
  const PointCase cases[] = {
      {"10,20", 10, 20},
      {"@5,-5", 20, 10},
      {"@", 15, 15},
      {"@,", 15, 15},
      {"7", 7, 0},
      {"@7", 22, 15},
      {",3", 0, 3},
      {"3,", 3, 0},
      {"1E2,-1E-1", 100, -0.1},
      {"@910*3,0", 2745, 15},
      {"(3640-105)/2", 1767.5, 0},
      {"1820/2,-(1+2)", 910, -3},
      {"@2*-3,--5", 9, 20},
      {"8/4/2,3-2-1", 1, 0},
      {"+.5E+1,1E-400", 5, 0},
  };
  for (const auto& c : cases) {
    InterpreterRun i(BaseAt(15, 15));
    const auto point = i.run.GetPoint(c.entry);
    ASSERT_TRUE(point) << c.entry;
    EXPECT_EQ(point->x, c.x) << c.entry;
    EXPECT_EQ(point->y, c.y) << c.entry;
    EXPECT_EQ(i.run.Fields().FBaseX, c.x);
    EXPECT_EQ(i.run.Fields().FBaseY, c.y);
  }
}

// A point refused leaves the results and the base point as they were.
TEST_F(FormTest, GetPointRefusesWhatIsNoPoint) {
  for (const char* entry : {"1,2,3", "@1,@1", "1@,2",    "A,B",   "C",    "-",     "1E",    ".",          "E5",
                            "1,,",   "@@",    "1<2<3",   "<5",    "5<",   "1<2,3", "@1<,3", "1E<2",       "@<90",
                            "1/0,0", "1E999", "0,1E309", "(1,2)", "1+,0", "2E,0",  "1OO,0", "@1E308*10,0"}) {
    InterpreterRun i(BaseAt(15, 15));
    EXPECT_FALSE(i.run.GetPoint(entry)) << entry;
    EXPECT_EQ(i.run.Fields().FBaseX, 15) << entry;
    EXPECT_EQ(i.run.Fields().FBaseY, 15) << entry;
  }
  // Resolved coordinates beyond the double range are no point either.
  InterpreterRun i(BaseAt(1.5E308, 0));
  EXPECT_FALSE(i.run.GetPoint("@1E308,0"));
  EXPECT_FALSE(i.run.GetPoint("@1E308<0"));
  EXPECT_EQ(i.run.Fields().FBaseX, 1.5E308);
}

// A refused entry writes no log line and keeps the prompt, the step and
// the typed text, so that it can be corrected; the view and the feedback
// line hear why, quoting the entry as typed.
TEST_F(FormTest, RefusalsAtEachKindOfPromptChangeNothing) {
  const struct {
    std::vector<std::string_view> before;
    const char* typo;
    const char* reason;
    const char* host = "";  // the host's file: its axis angle turns the points
  } cases[] = {
      {{}, "lnie", "「lnie」はコマンドではありません ― ? で一覧"},
      {{}, " l i n ", "「 l i n 」はコマンドではありません ― ? で一覧"},
      {{}, "ＬＩＮＥ２", "「ＬＩＮＥ２」はコマンドではありません ― ? で一覧"},
      {{"L"}, "1OO,0", "数値ではありません: 1OO,0 ― 始点を x,y で"},
      {{"L"}, "１００，Ｏ", "数値ではありません: １００，Ｏ ― 始点を x,y で"},
      {{"L"}, "-", "数値ではありません: - ― 始点を x,y で"},
      {{"L"}, "10<", "数値ではありません: 10< ― 始点を x,y で"},
      {{"L"}, "@5<1<2", "数値ではありません: @5<1<2 ― 始点を x,y で"},
      {{"L", "0,0"}, "@1,2,3", "数値ではありません: @1,2,3 ― 終点を x,y で"},
      {{"C"}, "910*", "数値ではありません: 910* ― 半径を数値で"},
      {{"C"}, "5-5", "小さすぎます: 5-5 ― 半径は 0.00000001 以上"},
      {{"M"}, "2x", "数値ではありません: 2x ― 倍率を数値で"},
      {{"M", "1"}, "4５°", "数値ではありません: 4５° ― 角度を数値で"},
      {{"M", "1", "0"}, "3.5", "整数ではありません: 3.5 ― 種類を整数で"},
      {{"M", "1", "0"}, "1+1", "整数ではありません: 1+1 ― 種類を整数で"},
      {{"M", "1", "0"}, "-99999999999", "範囲外です: -99999999999 ― 種類は -7～11"},
      {{"E", "2"}, "1/0", "数値ではありません: 1/0 ― Ｙ軸半径を数値で"},
      {{"A", "0,0", "5", "1"}, "(90", "数値ではありません: (90 ― 始角を数値で"},
      {{"LG"}, "16", "範囲外です: 16 ― ﾚｲﾔｸﾞﾙｰﾌﾟは 0～15"},
      {{"LY"}, "x", "整数ではありません: x ― レイヤを整数で"},
      {{"LC"}, "-", "整数ではありません: - ― 線色を整数で"},
      {{"LC"}, "357", "範囲外です: 357 ― 線色は 0～9, 101～356"},
      {{"LT"}, "10", "範囲外です: 10 ― 線種は 0～9, 11～19, 31～62"},
      {{"LW"}, "99999999999", "範囲外です: 99999999999 ― 線幅は -1～30000"},
      // what the user typed is quoted with its controls shown and a long entry cut
      {{"L"}, "a\tb\x7F", "数値ではありません: a?b? ― 始点を x,y で"},
      {{"L"}, "abcdefghijklmnopqrstuvwxyz", "数値ではありません: abcdefghijklmnopqrstuvwx… ― 始点を x,y で"},
      {{"L"}, "xxxxxxxxxxxxxxxxxxxxxxあい", "数値ではありません: xxxxxxxxxxxxxxxxxxxxxxあ… ― 始点を x,y で"},
      {{"L"}, "xxxxxxxxxxxxxxxxxxxxxxxあ", "数値ではありません: xxxxxxxxxxxxxxxxxxxxxxx… ― 始点を x,y で"},
      // A point that only its turn by the axis angle takes beyond the doubles.
      {{"L"}, "1.5E308,1.5E308", "値が大きすぎます: 1.5E308,1.5E308", "hk 45\r\n"},
      {{"L", "0,0"}, "1.5E308,1.5E308", "値が大きすぎます: 1.5E308,1.5E308", "hk 45\r\n"},
      {{"P"}, "-1.5E308,-1.5E308", "値が大きすぎます: -1.5E308,-1.5E308", "hk 45\r\n"},
      {{"M", "1", "0", "1"}, "1.5E308,1.5E308", "値が大きすぎます: 1.5E308,1.5E308", "hk 45\r\n"},
      {{"C", "5"}, "1.5E308,1.5E308", "値が大きすぎます: 1.5E308,1.5E308", "hk 45\r\n"},
      {{"E", "5", "2", "0"}, "1.5E308,1.5E308", "値が大きすぎます: 1.5E308,1.5E308", "hk 45\r\n"},
      {{"A"}, "1.5E308,1.5E308", "値が大きすぎます: 1.5E308,1.5E308", "hk 45\r\n"},
      // An ellipse whose flatness (the Y radius over the X radius) overflows.
      {{"E", "1E-8"}, "1E301", "値が大きすぎます: 1E301"},
      // A number or a result beyond the doubles is too large, not a typo.
      {{"L"}, "1E309,0", "値が大きすぎます: 1E309,0"},
      {{"L"}, "1E308*10<45", "値が大きすぎます: 1E308*10<45"},
      {{"L", "1E308,0"}, "@1E308,0", "値が大きすぎます: @1E308,0"},
      {{"C"}, "1E200*1E200", "値が大きすぎます: 1E200*1E200"},
      {{"C"}, "1/(1E308*10)", "値が大きすぎます: 1/(1E308*10)"},
      {{"M", "1"}, "-1E999", "値が大きすぎます: -1E999"},
      // but a typo after it, or a division by zero, is still no number
      {{"C"}, "1E309+x", "数値ではありません: 1E309+x ― 半径を数値で"},
      {{"C"}, "1E309/0", "数値ではありません: 1E309/0 ― 半径を数値で"},
  };
  for (const auto& c : cases) {
    // A first run given the entries before the typo.
    const auto startAndType = [&]() -> TForm1& {
      std::filesystem::remove(State());
      std::filesystem::remove(Log());
      WriteBytes(Exchange(), c.host);
      TForm1& f = Start();
      for (auto entry : c.before) Type(entry);
      return f;
    };
    startAndType();
    const TRunFields untouched = ClosedRun();  // what the typo must leave as it was
    TForm1& f = startAndType();
    const auto log = f.Memo1;
    const std::string prompt = Prompt();
    Type(c.typo);
    EXPECT_EQ(f.Memo1, log) << c.typo;
    EXPECT_EQ(Prompt(), prompt) << c.typo;  // the same step asks again
    EXPECT_EQ(Input(), c.typo);
    EXPECT_FALSE(f.Closed);
    ASSERT_EQ(view.refused.size(), 1u) << c.typo;
    EXPECT_EQ(Cp932ToUtf8(view.refused[0]), c.reason);
    EXPECT_EQ(view.refused[0], f.StatusText);
    // The slots, the base point and the last command, as the next run
    // would go on from them.
    const TRunFields kept = ClosedRun();
    EXPECT_EQ(kept.FArgs, untouched.FArgs) << c.typo;
    EXPECT_EQ(kept.FBaseX, untouched.FBaseX) << c.typo;
    EXPECT_EQ(kept.FBaseY, untouched.FBaseY) << c.typo;
    EXPECT_EQ(kept.FLastMode, untouched.FLastMode) << c.typo;
  }
}

TEST_F(FormTest, ACorrectedTypoDrawsAndComputedValuesAreKept) {
  TForm1& f = Start();
  TypeAll({"C", "910*3/2", "(3640-105)/2,1OO"});
  EXPECT_EQ(Input(), "(3640-105)/2,1OO");
  Type("(3640-105)/2,１００");
  EXPECT_EQ(Added(), (Lines{"円(CIRCLE)作図", "半径：1365", "中心点：1767.5,100"}));
  EXPECT_TRUE(f.Closed);
  EXPECT_EQ(ExchangeText(), "lc1\r\nlt1\r\nlw0\r\nci 1767.5 100 1365\r\nhr\r\n");
  EXPECT_EQ(SavedRun().FArgs[3], "1365");
}

// The start-up "-" keeps its meaning where a run continues.
TEST_F(FormTest, TheStartUpEntryStillContinues) {
  for (const char* command : {"C", "M"}) {
    std::filesystem::remove(State());
    Start();
    // For M these are scale, angle, kind and place. For C, 5 is the radius and 0 already reads as
    // the centre 0,0, which completes the circle.
    TypeAll({command, "5", "0", "3", "1,1"});
    ASSERT_TRUE(form->Closed) << command;
    TForm1& f = Start();
    EXPECT_EQ(Prompt(), command == std::string("C") ? "中心点≫" : "配置点≫");
    // The new run reaches its prompt with an empty box and no refusal reported to the view.
    EXPECT_EQ(Input(), "");
    EXPECT_TRUE(view.refused.empty()) << command;
    EXPECT_FALSE(f.Closed);
  }
}

// The offsets of a polar point are the correctly rounded cosine and sine, the
// same bits in every build, whatever the platform's library gives.
TEST_F(FormTest, PolarOffsetsHaveTheSameBitsInEveryBuild) {
  const struct {
    const char* entry;
    uint64_t x, y;
  } cases[] = {
      {"1<76.3", 0x3FCE50B65DE6077DU, 0x3FEF16EE2E1B1E79U},
      {"1<101.5", 0xBFC984E37318B211U, 0x3FEF5B8B0DDC720FU},
      {"1<107.3", 0xBFD308309FB43CC5U, 0x3FEE8D66852BC127U},
      {"1<162.7", 0xBFEE8D66852BC125U, 0x3FD308309FB43CCBU},
      {"1<188.2", 0xBFEFAC3F33C36D59U, 0xBFC241AA36DD4047U},
      {"1<192.2", 0xBFEF46FDB291947CU, 0xBFCB0CB0E0CE0C41U},
      {"1<223.1", 0xBFE75D7D475B7D3DU, 0xBFE5DD60F6058D9DU},
      {"1<237.9", 0xBFE1013798057901U, 0xBFEB1B9F6E81F367U},
      {"1<283.6", 0x3FCE192302D80F01U, 0xBFEF1A4DF4CF1D06U},
      {"1<297", 0x3FDD0E2E2B44DDFEU, 0xBFEC83201D3D2C6DU},
      {"1<303.7", 0x3FE1C14919C83959U, 0xBFEA9F5E404A547CU},
      {"1<351", 0x3FEF9B24942FE45BU, 0xBFC4060B67A8537DU},
      {"1<45", 0x3FE6A09E667F3BCDU, 0x3FE6A09E667F3BCCU},
      {"1<120", 0xBFDFFFFFFFFFFFFCU, 0x3FEBB67AE8584CABU},
      {"1<1E-12", 0x3FF0000000000000U, 0x3D13A691AE7295D6U},
      {"1<0.5", 0x3FEFFFB02599C9CDU, 0x3F81DF37C4954C21U},
      {"1<359.9999999", 0x3FF0000000000000U, 0xBE1DFC0A469898CCU},
      {"1<1E20", 0x3FC63A1A7E0B737CU, 0xBFEF838B8C811C18U},
  };
  InterpreterRun i(BaseAt(0, 0));
  for (const auto& c : cases) {
    const auto point = i.run.GetPoint(c.entry);
    ASSERT_TRUE(point) << c.entry;
    EXPECT_EQ(std::bit_cast<uint64_t>(point->x), c.x) << c.entry;
    EXPECT_EQ(std::bit_cast<uint64_t>(point->y), c.y) << c.entry;
  }
}

// A negative angle is the mirror of the positive one across the x axis, to
// the last bit, however close to zero or however large.
TEST_F(FormTest, ANegativePolarAngleMirrorsThePositiveOne) {
  InterpreterRun i(BaseAt(0, 0));
  for (const char* angle : {"45", "1E-12", "1E-14", "1E-300", "0.5", "76.3", "101.5", "188.2", "223.1", "297", "351",
                            "359.9999999", "1000.5", "1E20"}) {
    const auto point = i.run.GetPoint(std::string("100<") + angle);
    const auto mirror = i.run.GetPoint(std::string("100<-") + angle);
    ASSERT_TRUE(point && mirror) << angle;
    EXPECT_EQ(std::bit_cast<uint64_t>(mirror->x), std::bit_cast<uint64_t>(point->x)) << angle;
    EXPECT_EQ(std::bit_cast<uint64_t>(mirror->y), std::bit_cast<uint64_t>(-point->y)) << angle;
  }
  const struct {
    const char* entry;
    const char* echo;
  } cases[] = {
      {"100<-1E-12", "100,-1.74532925199433E-12"},
      {"100<-1E-14", "100,-1.74532925199433E-14"},
      {"100<45", "70.7106781186548,70.7106781186547"},
      {"100<-45", "70.7106781186548,-70.7106781186547"},
      {"@100<-90", "0.1,-100.3"},
      {"@100<-180", "-99.9,-0.3"},
      {"@100<-270", "0.1,99.7"},
      {"@100<-450", "0.1,-100.3"},
  };
  for (const auto& c : cases) {
    InterpreterRun from(BaseAt(0.1, -0.3));
    const auto point = from.run.GetPoint(c.entry);
    ASSERT_TRUE(point) << c.entry;
    EXPECT_EQ(FloatToText(point->x) + "," + FloatToText(point->y), c.echo) << c.entry;
  }
}

// "D<A" and "@D<A": distance and angle in degrees, counter-clockwise.
TEST_F(FormTest, GetPointReadsPolarEntries) {
  const double h = std::sqrt(2.0);  // offsets of distance 2 at 45 degrees
  const struct {
    const char* entry;
    double x, y;  // from the base point (0.1, -0.3)
    bool exact;
  } cases[] = {
      {"@50<0", 50.1, -0.3, true},
      {"@50<90", 0.1, -0.3 + 50, true},
      {"@50<180", 0.1 - 50, -0.3, true},
      {"@50<270", 0.1, -0.3 - 50, true},
      {"@50<360", 50.1, -0.3, true},
      {"@50<450", 0.1, -0.3 + 50, true},
      {"@50<-90", 0.1, -0.3 - 50, true},
      {"@50<-360", 50.1, -0.3, true},
      {"@50<720.0", 50.1, -0.3, true},
      {"@-50<90", 0.1, -0.3 - 50, true},
      {"@+5E1<+9E1", 0.1, -0.3 + 50, true},
      {"50<90", 0, 50, true},
      {"-50<0", -50, 0, true},
      {"@2<45", 0.1 + h, -0.3 + h, false},
      {"@2<135", 0.1 - h, -0.3 + h, false},
      {"@2<225", 0.1 - h, -0.3 - h, false},
      {"@2<315", 0.1 + h, -0.3 - h, false},
      {"@2<-45", 0.1 + h, -0.3 - h, false},
      {"2<30", std::sqrt(3.0), 1, false},
      {"@25*2<(180-90)*5", 0.1, -0.3 + 50, true},
      {"@-(100/2)<45+45", 0.1, -0.3 - 50, true},
  };
  for (const auto& c : cases) {
    InterpreterRun i(BaseAt(0.1, -0.3));
    const auto point = i.run.GetPoint(c.entry);
    ASSERT_TRUE(point) << c.entry;
    const double x = point->x, y = point->y;
    if (c.exact) {
      EXPECT_EQ(x, c.x) << c.entry;
      EXPECT_EQ(y, c.y) << c.entry;
    } else {
      EXPECT_NEAR(x, c.x, 1e-12) << c.entry;
      EXPECT_NEAR(y, c.y, 1e-12) << c.entry;
    }
    EXPECT_EQ(i.run.Fields().FBaseX, x) << c.entry;
    EXPECT_EQ(i.run.Fields().FBaseY, y) << c.entry;
  }
}

// What the input method types, read as the ASCII it stands for; the input
// box still holds the typed text until the entry is taken.
TEST_F(FormTest, FullWidthEntriesAreReadAsAscii) {
  const struct {
    const char* entry;
    const char* echo;  // base point (15, 15)
  } cases[] = {
      {"１００，０", "始点：100,0"},    {"＠１０，２０", "始点：25,35"},       {"＠10,20", "始点：25,35"},
      {"10，20", "始点：10,20"},        {"－５．５，＋２", "始点：-5.5,2"},    {"１、２", "始点：1,2"},
      {"１。５、ー３", "始点：1.5,-3"}, {"１Ｅ２，１ｅ－１", "始点：100,0.1"}, {"　１０　，　２０　", "始点：10,20"},
      {"＠－１，－１", "始点：14,14"},
  };
  for (const auto& c : cases) {
    WriteBytes(State(), BaseAt(15, 15));
    Start();
    Type("L");
    Type(c.entry);
    EXPECT_EQ(Added().back(), c.echo) << c.entry;
    EXPECT_EQ(Prompt(), "終点≫") << c.entry;
  }
}

TEST_F(FormTest, FullWidthPolarPointDraws) {
  TForm1& f = Start();
  TypeAll({"L", "0,0", "＠５０＜９０"});
  EXPECT_EQ(Added().back(), "終点：0,50");
  EXPECT_TRUE(f.Closed);
  // The end point's x is exactly 0, because a right angle leaves no remainder in a polar entry.
  EXPECT_EQ(ExchangeText(), "lc1\r\nlt1\r\nlw0\r\n0 0 0 50\r\nhr\r\n");
}

TEST_F(FormTest, BlanksInsideAPointAreRemovedFirst) {
  Start();
  TypeAll({"L", "10, 20"});
  EXPECT_EQ(Added().back(), "始点：10,20");
}

TEST_F(FormTest, TheBasePointSurvivesRunsAndCancels) {
  Start();
  TypeAll({"P", "15,15"});
  Start();
  TypeAll({"\x1B", "L", "@1,1"});
  EXPECT_EQ(Added().back(), "始点：16,16");
  Type("\x1B");
  TypeAll({"L", "@5,-5"});  // from 16,16, kept by the cancel
  EXPECT_EQ(Added().back(), "始点：21,11");
  const TRunFields saved = ClosedRun();
  EXPECT_EQ(saved.FBaseX, 21);
  EXPECT_EQ(saved.FBaseY, 11);
}

}  // namespace
