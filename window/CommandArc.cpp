// ARC: an arc of a centre, radius, flatness, start and end angle and tilt.
#include "Command.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Centre = 1, Radius = 2, Flatness = 3, StartAngle = 4, EndAngle = 5, Tilt = 6 };
enum : int { SlotCentreX = 1, SlotRadius = 3, SlotFlatness = 4, SlotStartAngle = 5, SlotEndAngle = 6, SlotTilt = 7 };
}  // namespace Step

// A value step: the value read, kept in its slot and echoed, then the next
// prompt.
TResult AngleStep(TInterpreter& run, const TEntry& entry, const char* echo, int slot, const char* prompt,
                  int32_t next) {
  const auto angle = run.ReadReal(entry);
  if (!angle) return angle.Refusal();
  run.EchoValue(entry, echo, slot, FloatToText(*angle), Texts::Degree);
  return run.Ask(prompt, next);
}

TResult RadiusStep(TInterpreter& run, const TEntry& entry, const char* echo, int slot, const char* prompt,
                   int32_t next) {
  const auto radius = run.ReadRadius(entry);
  if (!radius) return radius.Refusal();
  run.EchoValue(entry, echo, slot, FloatToText(*radius));
  return run.Ask(prompt, next);
}

TResult ArcStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleArc, Texts::PromptCentre);
    case Centre: {
      const auto centre = run.EnterPoint(entry, Texts::EchoCentre, SlotCentreX);
      if (!centre) return centre.Refusal();
      return run.Ask(Texts::PromptRadius, Radius);
    }
    case Radius: return RadiusStep(run, entry, Texts::EchoRadius, SlotRadius, Texts::PromptFlatness, Flatness);
    case Flatness:
      return RadiusStep(run, entry, Texts::EchoFlatness, SlotFlatness, Texts::PromptStartAngle, StartAngle);
    case StartAngle:
      return AngleStep(run, entry, Texts::EchoStartAngle, SlotStartAngle, Texts::PromptEndAngle, EndAngle);
    case EndAngle: return AngleStep(run, entry, Texts::EchoEndAngle, SlotEndAngle, Texts::PromptTilt, Tilt);
    case Tilt: {
      const auto tilt = run.ReadReal(entry);
      if (!tilt) return tilt.Refusal();
      run.EchoValue(entry, Texts::EchoTilt, SlotTilt, FloatToText(*tilt), Texts::Degree);
      run.OutLineAttributes();
      const TPoint c = ToHost({run.SlotValue(SlotCentreX), run.SlotValue(SlotCentreX + 1)});
      JwwOutArc(c.x, c.y, run.SlotValue(SlotRadius), run.SlotValue(SlotStartAngle), run.SlotValue(SlotEndAngle),
                run.SlotValue(SlotFlatness), PlusAxisAngle(run.SlotValue(SlotTilt)));
      return run.FinishElement(Title);
    }
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"ARC", "AR", "A"};

}  // namespace

extern const TCommand CommandArc = {ModeArc, Words, Step::Tilt, ArcStep};
