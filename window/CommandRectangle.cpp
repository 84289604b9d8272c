// RECTANGLE: four sides from a corner to the opposite corner, parallel to
// the frame the user types in, written in one run; the next run asks a new
// first corner, from the last opposite corner as the base point.
#include "Command.h"
#include "ConstructEntry.h"
#include "JwwGaibu.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Corner = 1, Opposite = 2, Next = 3 };
enum : int { SlotCornerX = 1, SlotOppositeX = 3 };  // x, then y in the next slot
}  // namespace Step

// The rectangle is made before the opposite corner is taken: a rectangle
// without width, or one whose corners the axis angle turns beyond the
// doubles, is refused at that corner like a typo. Its sides are parallel
// to the typed frame, so its corners are made there; the two corners the
// user gave reach the host as their own numbers, the other two turned.
TResult DrawRectangle(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  const auto opposite = run.PeekPoint(entry);
  if (!opposite) return opposite.Refusal();
  std::array<TGeoPoint, 4> corners;
  if (const TShapeRefusal refusal = RectangleCorners(SlotPoint(run, SlotCornerX), Geo(*opposite), corners);
      refusal != TShapeRefusal::None)
    return RefuseShape(run, entry, refusal);
  const std::vector<TGeoPoint> hostCorners = {Geo(run.HostPoint(SlotCornerX)), Geo(ToHost(Plain(corners[1]))),
                                              Geo(run.PeekedHostPoint(*opposite)), Geo(ToHost(Plain(corners[3])))};
  return DrawSegments(run, entry, ClosedOutline(hostCorners), TShapeRefusal::Narrow,
                      {*opposite, Texts::EchoOpposite, SlotOppositeX, Next});
}

TResult RectangleStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleRectangle, Texts::PromptCorner);
    case Corner: {
      const auto corner = run.EnterPoint(entry, Texts::EchoCorner, SlotCornerX);
      if (!corner) return corner.Refusal();
      return run.Ask(Texts::PromptOpposite, Opposite);
    }
    case Opposite: return DrawRectangle(run, entry);
    case Next: return run.Ask(Texts::PromptCorner, Corner);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"RECTANGLE", "RECT", "REC"};

}  // namespace

extern const TCommand CommandRectangle = {ModeRectangle, Words, Step::Next, RectangleStep};
