// MARKER: a marker of a scale, angle and kind at a place; the next run
// places another alike.
#include <cmath>

#include "Command.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Scale = 1, Angle = 2, Kind = 3, Place = 4, Next = 5 };
enum : int { SlotPlaceX = 1, SlotScale = 3, SlotAngle = 4, SlotKind = 5 };
}  // namespace Step

// The scale, angle and kind wait in their slots as text until a place is accepted; records are
// written in that step alone, so a refusal at an earlier prompt leaves nothing half drawn.
TResult MarkerStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleMarker, Texts::PromptScale);
    case Scale: {
      const auto read = run.ReadReal(entry);
      if (!read) return read.Refusal();
      // A scale of practically zero becomes 1 instead of being refused. The absolute value serves
      // the test only, so the sign survives: 0 gives 1, -2 stays -2. The echo shows the scale that
      // is kept.
      const double scale = BelowTolerance(std::fabs(*read)) ? 1 : *read;
      run.EchoValue(entry, Texts::EchoScale, SlotScale, FloatToText(scale));
      return run.Ask(Texts::PromptAngle, Angle);
    }
    case Angle: {
      const auto angle = run.ReadReal(entry);
      if (!angle) return angle.Refusal();
      run.EchoValue(entry, Texts::EchoAngle, SlotAngle, FloatToText(*angle), Texts::Degree);
      // The legends are logged once the angle is taken, just ahead of the kind prompt they
      // explain; a refused kind does not log them again.
      run.AddLog(Texts::LegendPositive);
      run.AddLog(Texts::LegendNegative);
      return run.Ask(Texts::PromptKind, Kind);
    }
    case Kind: {
      const auto read = run.ReadInt(entry, Texts::RangeKind);
      if (!read) return read.Refusal();
      // A whole number outside -7 to 11 is replaced, not refused: 11 stays 11, while 12 and -8
      // both become -3, which the echo then shows.
      const int32_t kind = *read < -7 || *read > 11 ? -3 : *read;
      run.EchoValue(entry, Texts::EchoKind, SlotKind, IntToText(kind));
      return run.Ask(Texts::PromptPlace, Place);
    }
    case Place: {
      const auto place = run.EnterPoint(entry, Texts::EchoPlace, SlotPlaceX);
      if (!place) return place.Refusal();
      JwwOutPn(run.Run().FColor, 0);
      const TPoint p = ToHost(*place);
      const double angle = PlusAxisAngle(run.SlotValue(SlotAngle));
      // The kind goes from its slot's text straight back to an integer, unlike the scale and
      // angle, which SlotValue reads as reals.
      JwwOutMarker(p.x, p.y, run.SlotValue(SlotScale), angle, TextToInt(run.Run().FArgs[SlotKind]));
      return run.FinishElement(Next);
    }
    case Next: return run.Ask(Texts::PromptPlace, Place);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"MARKER", "MARK", "MK", "M"};

}  // namespace

extern const TCommand CommandMarker = {ModeMarker, Words, Step::Next, MarkerStep};
