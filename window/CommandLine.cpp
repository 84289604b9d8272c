// LINE: a segment from a start to an end point; the next run continues
// with the last end point as the next segment's start. A chain keeps its
// first start point and its count of segments, so that "C" at the end
// point closes it back to where it began.
#include <cstdint>

#include "Command.h"
#include "JwwGaibu.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Start = 1, End = 2, Next = 3 };
// x, then y in the next slot; the chain's first point and its segments.
enum : int { SlotStartX = 1, SlotEndX = 3, SlotChainX = 8, SlotChainSegments = 10 };
}  // namespace Step

bool IsClose(std::string_view entry) { return entry == "C" || entry == "CLOSE"; }

// Only a segment the host got counts (an edited state file's count stops
// at the largest); a chain whose first point is unknown (a state of the
// previous release) is not counted, so it cannot be closed, and its slots
// stay as they were.
void CountSegment(TRunFields& f) {
  if (f.FArgs[Step::SlotChainX].empty()) return;
  const int32_t segments = TextToInt(f.FArgs[Step::SlotChainSegments]);
  f.FArgs[Step::SlotChainSegments] = IntToText(segments < INT32_MAX ? segments + 1 : segments);
}

// The segment back to the chain's first point, once there are two; then a
// new chain. A chain already back at its first point has nothing to close.
TResult CloseChain(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  if (TextToInt(run.Run().FArgs[SlotChainSegments]) < 2) return run.RefuseTyped(entry, Texts::RefusedCloseFew);
  const TPoint first{run.SlotValue(SlotChainX), run.SlotValue(SlotChainX + 1)};
  const TPoint s = run.HostPoint(SlotStartX, {run.SlotValue(SlotStartX), run.SlotValue(SlotStartX + 1)});
  const TPoint e = run.HostPoint(SlotChainX, first);
  switch (JwwLineFate(s.x, s.y, e.x, e.y)) {
    case TJwwFate::Written: break;
    case TJwwFate::Degenerate: return run.RefuseTyped(entry, Texts::RefusedCloseAtStart);
    case TJwwFate::NotFinite: return run.RefuseTyped(entry, Texts::RefusedTooLarge);
  }
  run.TakePoint(entry, Texts::EchoEnd, SlotEndX, first, Texts::NoteClose);
  run.OutLineAttributes();
  JwwOutLine(s.x, s.y, e.x, e.y);
  return run.FinishElement(Title);
}

TResult LineStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  TRunFields& f = run.Run();
  switch (f.FStep) {
    case Title: return run.StartCommand(Texts::TitleLine, Texts::PromptStart);
    case Start: {
      const auto start = run.EnterPoint(entry, Texts::EchoStart, SlotStartX);
      if (!start) return start.Refusal();
      f.FArgs[SlotChainX] = f.FArgs[SlotStartX];
      f.FArgs[SlotChainX + 1] = f.FArgs[SlotStartX + 1];
      f.FArgs[SlotChainSegments] = IntToText(0);
      return run.Ask(Texts::PromptEnd, End);
    }
    case End: {
      if (IsClose(entry.text)) return CloseChain(run, entry);
      const auto end = run.EnterPoint(entry, Texts::EchoEnd, SlotEndX);
      if (!end) return end.Refusal();
      const TPoint s = run.HostPoint(SlotStartX, {run.SlotValue(SlotStartX), run.SlotValue(SlotStartX + 1)});
      const TPoint e = run.HostPoint(SlotEndX, *end);
      run.OutLineAttributes();
      JwwOutLine(s.x, s.y, e.x, e.y);
      if (JwwLineFate(s.x, s.y, e.x, e.y) == TJwwFate::Written) CountSegment(f);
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
constexpr int PointSlots[] = {Step::SlotStartX, Step::SlotEndX, Step::SlotChainX};

}  // namespace

extern const TCommand CommandLine = {ModeLine, Words, Step::Next, LineStep, PointSlots};
