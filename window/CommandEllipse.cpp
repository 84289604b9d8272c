// ELLIPSE: an ellipse of two radii and a tilt at a centre; the next run
// places another alike.
#include "Command.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, XRadius = 1, YRadius = 2, Tilt = 3, Centre = 4, Next = 5 };
// The centre takes slots 1 and 2, x then y, so the first radius starts at slot 3.
enum : int { SlotCentreX = 1, SlotXRadius = 3, SlotYRadius = 4, SlotTilt = 5 };
}  // namespace Step

// Each run handles one prompt. A refusal returned before run.Ask leaves the step where it is, so
// the same value is asked again and the slots filled earlier keep theirs.
TResult EllipseStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleEllipse, Texts::PromptXRadius);
    case XRadius: {
      const auto radius = run.ReadRadius(entry);
      if (!radius) return radius.Refusal();
      run.EchoValue(entry, Texts::EchoXRadius, SlotXRadius, FloatToText(*radius));
      return run.Ask(Texts::PromptYRadius, YRadius);
    }
    case YRadius: {
      const auto radius = run.ReadRadius(entry);
      if (!radius) return radius.Refusal();
      // The flatness, which the host gets, must be a value too.
      if (!HasFiniteText(*radius / run.SlotValue(SlotXRadius))) return run.RefuseTyped(entry, Texts::RefusedTooLarge);
      run.EchoValue(entry, Texts::EchoYRadius, SlotYRadius, FloatToText(*radius));
      return run.Ask(Texts::PromptAngle, Tilt);
    }
    case Tilt: {
      const auto tilt = run.ReadReal(entry);
      if (!tilt) return tilt.Refusal();
      run.EchoValue(entry, Texts::EchoAngle, SlotTilt, FloatToText(*tilt), Texts::Degree);
      return run.Ask(Texts::PromptCentre, Centre);
    }
    case Centre: {
      const auto centre = run.EnterPoint(entry, Texts::EchoCentre, SlotCentreX);
      if (!centre) return centre.Refusal();
      run.OutLineAttributes();
      const double radius = run.SlotValue(SlotXRadius);
      // The host takes one radius and a ratio: radii 50 and 20 give radius 50 and flatness 0.4,
      // radii 20 and 50 give 2.5. The YRadius step has already refused a ratio that has no finite
      // text.
      const double flatness = run.SlotValue(SlotYRadius) / radius;
      const TPoint c = ToHost(*centre);
      // The tilt is kept as typed, so 30 degrees at an axis angle of 15 goes out as 45.
      const double tilt = PlusAxisAngle(run.SlotValue(SlotTilt));
      JwwOutArc(c.x, c.y, radius, 0, 0, flatness, tilt);
      return run.FinishElement(Next);
    }
    // Both radii and the tilt are still in their slots, so the centre alone is asked.
    case Next: return run.Ask(Texts::PromptCentre, Centre);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"ELLIPSE", "ELLI", "EL", "E"};

}  // namespace

extern const TCommand CommandEllipse = {ModeEllipse, Words, Step::Next, EllipseStep};
