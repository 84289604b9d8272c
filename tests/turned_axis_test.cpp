// What is made from the selection at a turned axis: the host's own numbers
// go in, so a point of the selection comes back as the host wrote it and
// a construction made of the selection alone is the same, to the bit, at
// every axis angle.
#include "FormFixture.h"

namespace {

// Numbered as a reference numbers them.
constexpr const char* Selection =
    "lc1\r\nlt1\r\nlw0\r\n"
    "0 0 1820 0\r\n"           // 1 line along the host's x axis
    "100 100 200 300\r\n"      // 2 line
    "ci 500 500 50\r\n"        // 3 circle
    "ci 500 60 50\r\n"         // 4 circle near line 1
    "ci 0 0 10 0 90 1 0\r\n";  // 5 quarter arc

std::string Host(double axisAngle) { return "hk " + FloatToText(axisAngle) + "\r\n" + Selection; }

constexpr double Angles[] = {30, -120, 1e15};

struct TCase {
  const char* name;
  std::vector<std::string_view> entries;
  const char* records;  // at axis angle 0, and so at every other
};

class TurnedAxis : public FormTest {
 protected:
  std::string Draw(double axisAngle, const std::vector<std::string_view>& entries) {
    std::filesystem::remove(State());
    WriteBytes(Exchange(), Host(axisAngle));
    TForm1& f = Start();
    for (const auto entry : entries) Type(entry);
    EXPECT_TRUE(f.Closed) << (view.refused.empty() ? "" : Cp932ToUtf8(view.refused.back()));
    return ExchangeText();
  }
};

}  // namespace

TEST_F(TurnedAxis, AConstructionOfTheSelectionIsTheSameAtEveryAngle) {
  const TCase cases[] = {
      {"circle on a diameter", {"C", "2P", "#1S", "#1E"}, "ci 910 0 910\r\nhr\r\n"},
      {"circle through three points", {"C", "3P", "#1S", "#1E", "#2S"}, "ci 910 -810 1218.27747249959\r\nhr\r\n"},
      {"circle touching a line and a circle", {"C", "TTR", "#1", "#4", "20", "#1S"}, nullptr},
      {"polygon from a selected centre and vertex",
       {"POL", "4", "#1S", "#1E"},
       "1820 0 0 1820\r\n0 1820 -1820 0\r\n-1820 0 0 -1820\r\n0 -1820 1820 0\r\nhr\r\n"},
      {"parallel copy of a line", {"OF", "10", "#1", "#2S"}, "0 10 1820 10\r\nhr\r\n"},
      {"parallel copy of an arc", {"OF", "5", "#5", "#1S"}, "ci 0 0 5 0 90 1 0\r\nhr\r\n"},
      {"parallel copy through a point", {"OF", "T", "#3", "#2S"}, nullptr},
      {"tangent from a selected point", {"TAN", "#1E", "#3", "#1S"}, nullptr},
      {"tangent between two circles", {"TAN", "#3", "#4", "#1E"}, nullptr},
  };
  for (const TCase& c : cases) {
    const std::string atZero = Draw(0, c.entries);
    if (c.records) {
      EXPECT_EQ(atZero, c.records) << c.name;
    }
    EXPECT_TRUE(atZero.ends_with("hr\r\n")) << c.name;
    for (const double angle : Angles) EXPECT_EQ(Draw(angle, c.entries), atZero) << c.name << " at " << angle;
  }
}

// An arc through three selected points: its centre and radius the same at
// every angle, its angles from its tilt, which is the axis angle.
TEST_F(TurnedAxis, AnArcThroughSelectedPoints) {
  const std::vector<std::string_view> entries = {"A", "3P", "#1S", "#2S", "#1E"};
  EXPECT_EQ(Draw(0, entries), "ci 910 -810 1218.27747249959 41.6725957582734 138.327404241727 1 0\r\nhr\r\n");
  EXPECT_EQ(Draw(30, entries), "ci 910 -810 1218.27747249959 11.6725957582734 108.327404241727 1 30\r\nhr\r\n");
  EXPECT_EQ(Draw(-120, entries), "ci 910 -810 1218.27747249959 161.672595758273 258.327404241727 1 -120\r\nhr\r\n");
}

// A rectangle's sides follow the typed frame, so only the two corners
// typed as references are the host's own numbers; the others are turned.
TEST_F(TurnedAxis, ARectanglesGivenCornersAreTheHostsOwn) {
  for (const double angle : {30.0, -120.0}) {
    const std::string records = Draw(angle, {"REC", "#1S", "#1E"});
    std::vector<std::string> lines;
    for (size_t at = 0; at < records.size();) {
      const size_t end = records.find("\r\n", at);
      lines.push_back(records.substr(at, end - at));
      at = end + 2;
    }
    ASSERT_EQ(lines.size(), 5u) << records;
    EXPECT_TRUE(lines[0].starts_with("0 0 ")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" 1820 0")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("1820 0 ")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(" 0 0")) << lines[3];
    EXPECT_EQ(lines[4], "hr");
  }
}

// Typed points at axis 90 are made into a construction where they are
// exact, the typed frame, and the result turned once.
TEST_F(TurnedAxis, TypedPointsAreWorkedOutAsTyped) {
  EXPECT_EQ(Draw(90, {"C", "3P", "10,0", "0,10", "-10,0"}), "ci 0 0 10\r\nhr\r\n");
  EXPECT_EQ(Draw(90, {"POL", "4", "0,0", "10,0"}),
            "6.12323399573677E-16 10 -10 6.12323399573677E-16\r\n-10 6.12323399573677E-16 -6.12323399573677E-16 -10\r\n"
            "-6.12323399573677E-16 -10 10 -6.12323399573677E-16\r\n10 -6.12323399573677E-16 6.12323399573677E-16 "
            "10\r\nhr\r\n");
}

// An arc's angles reach the host from 0 to below 360, whichever frame it
// was worked out in: a start just below the typed x axis, whose angle less
// the axis angle rounds to a whole turn once a turn is added, starts at 0,
// as the same arc typed does, not at 360.
TEST_F(TurnedAxis, AnArcStartingOnTheTypedAxisStartsAtZero) {
  WriteBytes(Exchange(),
             "hk 30\r\nlc1\r\nlt1\r\nlw0\r\n"
             "866.025403784439 500 -866.025403784439 -500\r\n"  // 1 a diameter from the host's angle 30 (just below)
             "pt -500 866.025403784439\r\n");                   // 2 at the host's angle 120
  TForm1& f = Start();
  TypeAll({"A", "3P", "#1S", "#2", "#1E"});
  ASSERT_TRUE(f.Closed);
  EXPECT_EQ(ExchangeText(), "ci 0 0 1000 0 180 1 30\r\nhr\r\n");
  EXPECT_EQ(Added().back(), "中心点：0,0 半径：1000 始角：0° 終角：180°");
}

// A point of the selection taken in a command that was then cancelled
// leaves nothing behind: points typed afterwards, in the same run, are
// worked out as typed, as in a run without it.
TEST_F(TurnedAxis, ACancelledCommandsReferenceLeavesTypedPointsTyped) {
  const std::vector<std::string_view> typed = {"A", "3P", "0,0", "100,100", "200,0"};
  const std::string alone = Draw(30, typed);
  EXPECT_EQ(alone, "ci 86.6025403784439 50 100 0 180 1 30\r\nhr\r\n");
  for (const std::string_view cancel : {"\x1B", ""}) {
    std::vector<std::string_view> entries = {"L", "#1S", cancel};  // the start 0,0 from the selection
    entries.insert(entries.end(), typed.begin(), typed.end());
    EXPECT_EQ(Draw(30, entries), alone) << (cancel.empty() ? "empty entry" : "Esc");
    EXPECT_EQ(Added().back(), "中心点：100,0 半径：100 始角：0° 終角：180°");
  }
}

// A typed -0 reaches the host as 0 at every whole number of turns, as a
// turn of the point has always given it.
TEST_F(TurnedAxis, ATypedMinusZeroReachesTheHostAsZero) {
  for (const double angle : {0.0, 360.0, -720.0}) {
    EXPECT_TRUE(Draw(angle, {"P", "-0,5"}).ends_with("pt 0 5\r\nhr\r\n")) << angle;
    EXPECT_TRUE(Draw(angle, {"L", "-0,-0", "5,5"}).ends_with("0 0 5 5\r\nhr\r\n")) << angle;
  }
}
