// TANGENT: the line from a point, or from a circle, that touches a circle,
// the one whose touching point is nearest a point typed near it. Lines of
// the selection count as infinite, arcs of flatness 1 as their circles.
// The next run asks where the next one starts; the base point is then the
// touching point, not the near point, which only chooses.
#include "Command.h"
#include "ConstructEntry.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "References.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Start = 1, Touched = 2, Near = 3, Next = 4 };
// The start is a point (x and y), or a circle's reference alone in the
// first slot.
enum : int { SlotStartX = 1, SlotTouched = 3, SlotNearX = 4 };
}  // namespace Step

bool StartsAtCircle(const TInterpreter& run) {
  const std::string& start = run.Fields().FArgs[Step::SlotStartX];
  return !start.empty() && start[0] == '#';
}

bool NamesARoundEntity(const TEntry& entry) {
  if (!entry.text.starts_with('#')) return false;
  const auto entity = ReadEntityReference(entry.text);
  return entity && (entity->Kind == EntKindCircle || entity->Kind == EntKindArc);
}

// A circle or arc named alone starts at the circle: alone, its reference
// would otherwise be its centre, from which no tangent leaves. Any other
// entry is a point.
TResult StartStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  if (NamesARoundEntity(entry)) {
    const auto named = ReadCurve(run, entry, true);
    if (!named) return named.Refusal();
    EchoCurve(run, Texts::EchoStart, SlotStartX, *named);
    run.Run().FArgs[SlotStartX + 1].clear();
  } else {
    const auto start = run.EnterPoint(entry, Texts::EchoStart, SlotStartX);
    if (!start) return start.Refusal();
  }
  return run.Ask(Texts::PromptTouched, Touched);
}

// Of the tangents from the start to the circle, the one touching it
// nearest near; or why there is none.
TGeoFault NearestTangent(const TInterpreter& run, const TGeoCircle& touched, TGeoPoint near, TGeoSegment& tangent) {
  using namespace Step;
  if (!StartsAtCircle(run)) return TangentFromPoint(TFrame::Host(run).Slot(SlotStartX), touched, near, tangent);
  return TangentBetween(SlotCurve(run, SlotStartX).Circle, touched, near, tangent);
}

// A circle that no tangent from the start touches is refused here.
TResult TouchedStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  const auto named = ReadCurve(run, entry, true);
  if (!named) return named.Refusal();
  if (StartsAtCircle(run) && named->name == run.Fields().FArgs[SlotStartX])
    return run.RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefSame);
  const TGeoCircle& touched = named->curve.Circle;
  TGeoSegment unused;
  if (const TGeoFault fault = NearestTangent(run, touched, touched.Centre, unused); fault != TGeoFault::None)
    return RefuseFault(run, entry, fault);
  EchoCurve(run, Texts::EchoTouched, SlotTouched, *named);
  return run.Ask(Texts::PromptNearTouch, Near);
}

TResult NearStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  const TGeoCircle touched = SlotCurve(run, SlotTouched).Circle;
  TGeoSegment tangent;
  const TFrame frame = TFrame::Host(run);  // of the circles
  const auto near = ReadPointFor(run, entry, [&](TPoint p) {
    const TGeoFault fault = NearestTangent(run, touched, frame.Read(p), tangent);
    if (fault != TGeoFault::None) return fault;
    return Reachable(frame, tangent.From) == TGeoFault::None ? Reachable(frame, tangent.To) : TGeoFault::BeyondRange;
  });
  if (!near) return near.Refusal();
  run.TakePoint(entry, Texts::EchoNearTouch, SlotNearX, *near);
  std::string touching = Texts::EchoDrawnTouch;
  if (StartsAtCircle(run)) touching += TypedText(frame, tangent.From) + Texts::EchoDrawnTo;
  run.AddLog(touching + TypedText(frame, tangent.To));
  run.OutLineAttributes();
  JwwOutLine(tangent.From.X, tangent.From.Y, tangent.To.X, tangent.To.Y);
  const TPoint base = frame.Typed(tangent.To);
  run.Run().FBaseX = base.x;
  run.Run().FBaseY = base.y;
  return run.FinishElement(Next);
}

TResult TangentStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleTangent, Texts::PromptStart);
    case Start: return StartStep(run, entry);
    case Touched: return TouchedStep(run, entry);
    case Near: return NearStep(run, entry);
    case Next: return run.Ask(Texts::PromptStart, Start);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"TANGENT", "TAN"};

}  // namespace

extern const TCommand CommandTangent = {ModeTangent, Words, Step::Next, TangentStep};
