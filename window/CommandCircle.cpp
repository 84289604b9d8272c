// CIRCLE: a circle of a radius at a centre; the next run places another
// alike.
#include "Command.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Radius = 1, Centre = 2, Next = 3 };
enum : int { SlotCentreX = 1, SlotRadius = 3 };
}  // namespace Step

TResult CircleStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleCircle, Texts::PromptRadius);
    case Radius: {
      const auto radius = run.ReadRadius(entry);
      if (!radius) return radius.Refusal();
      run.EchoValue(entry, Texts::EchoRadius, SlotRadius, FloatToText(*radius));
      return run.Ask(Texts::PromptCentre, Centre);
    }
    case Centre: {
      const auto centre = run.EnterPoint(entry, Texts::EchoCentre, SlotCentreX);
      if (!centre) return centre.Refusal();
      run.OutLineAttributes();
      const TPoint c = ToHost(*centre);
      JwwOutCircle(c.x, c.y, run.SlotValue(SlotRadius));
      return run.FinishElement(Next);
    }
    case Next: return run.Ask(Texts::PromptCentre, Centre);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"CIRCLE", "CIRC", "CI", "C"};

}  // namespace

extern const TCommand CommandCircle = {ModeCircle, Words, Step::Next, CircleStep};
