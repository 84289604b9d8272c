// LINE: a segment from a start to an end point; the next run continues
// with the last end point as the next segment's start.
#include "Command.h"
#include "JwwGaibu.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Start = 1, End = 2, Next = 3 };
enum : int { SlotStartX = 1, SlotEndX = 3 };  // x, then y in the next slot
}  // namespace Step

TResult LineStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  TRunFields& f = run.Run();
  switch (f.FStep) {
    case Title: return run.StartCommand(Texts::TitleLine, Texts::PromptStart);
    case Start: {
      const auto start = run.EnterPoint(entry, Texts::EchoStart, SlotStartX);
      if (!start) return start.Refusal();
      return run.Ask(Texts::PromptEnd, End);
    }
    case End: {
      const auto end = run.EnterPoint(entry, Texts::EchoEnd, SlotEndX);
      if (!end) return end.Refusal();
      const TPoint s = ToHost({run.SlotValue(SlotStartX), run.SlotValue(SlotStartX + 1)});
      const TPoint e = ToHost(*end);
      run.OutLineAttributes();
      JwwOutLine(s.x, s.y, e.x, e.y);
      return run.FinishElement(Next);
    }
    case Next:  // the last end point starts the next segment
      f.FArgs[SlotStartX] = f.FArgs[SlotEndX];
      f.FArgs[SlotStartX + 1] = f.FArgs[SlotEndX + 1];
      return run.Ask(Texts::PromptEnd, End);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"LINE", "L"};

}  // namespace

extern const TCommand CommandLine = {ModeLine, Words, Step::Next, LineStep};
