// POINT: a point at a place.
#include "Command.h"
#include "JwwGaibu.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Place = 1 };
enum : int { SlotPlaceX = 1 };
}  // namespace Step

TResult PointStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitlePoint, Texts::PromptPlace);
    case Place: {
      // A refused entry returns before any output, so the host gets neither a pen nor a point from
      // a typing error.
      const auto place = run.EnterPoint(entry, Texts::EchoPlace, SlotPlaceX);
      if (!place) return place.Refusal();
      JwwOutPn(run.Run().FColor, 0);
      const TPoint p = ToHost(*place);
      JwwOutPoint(p.x, p.y);
      return run.FinishElement(Title);
    }
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"POINT", "TEN", "PO", "PT", "P"};

}  // namespace

// Place is this command's highest step, the value LastStep returns for ModePoint; a step added
// after it has to replace it here.
extern const TCommand CommandPoint = {ModePoint, Words, Step::Place, PointStep};
