// CIRCLE: a circle of a radius at a centre; the next run places another
// alike. At the radius prompt an option builds it from what is there
// instead: 2P on a diameter, 3P through three points, TTR of a radius
// touching two entities, the one whose centre is nearest a point. An
// option's values take slots 8 to 13, so that the plain circle's radius
// stays for its next run; the next run asks the option's first value again.
#include <initializer_list>

#include "Command.h"
#include "ConstructEntry.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t {
  Title = 0,
  Radius = 1,
  Centre = 2,
  Next = 3,
  // 2P
  DiameterFirst = 4,
  DiameterSecond = 5,
  DiameterNext = 6,
  // 3P
  ThroughFirst = 7,
  ThroughSecond = 8,
  ThroughThird = 9,
  ThroughNext = 10,
  // TTR
  TouchFirst = 11,
  TouchSecond = 12,
  TouchRadius = 13,
  TouchNear = 14,
  TouchNext = 15,
};
enum : int { SlotCentreX = 1, SlotRadius = 3 };
// The options' slots: the points in turn, or the two entities and the radius.
enum : int { SlotFirstX = 8, SlotSecondX = 10, SlotThirdX = 12 };
enum : int { SlotFirstCurve = 8, SlotSecondCurve = 9, SlotTouchRadius = 10, SlotNearX = 11 };
}  // namespace Step

// An option typed at the radius prompt: its title, then its first prompt.
TResult StartOption(TInterpreter& run, const char* title, const char* prompt, int32_t step) {
  run.AddLog(title);
  return run.Ask(prompt, step);
}

TResult RadiusStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  if (entry.text == "2P") return StartOption(run, Texts::TitleCircle2P, Texts::PromptFirstPoint, DiameterFirst);
  if (entry.text == "3P") return StartOption(run, Texts::TitleCircle3P, Texts::PromptFirstPoint, ThroughFirst);
  if (entry.text == "TTR") return StartOption(run, Texts::TitleCircleTtr, Texts::PromptFirstCurve, TouchFirst);
  const auto radius = run.ReadRadius(entry);
  if (!radius) return radius.Refusal();
  run.EchoValue(entry, Texts::EchoRadius, SlotRadius, FloatToText(*radius));
  return run.Ask(Texts::PromptCentre, Centre);
}

// A point that must lie apart from the points before it.
TResult ApartPointStep(TInterpreter& run, const TEntry& entry, std::initializer_list<int> earlier, const char* label,
                       int slotX, const char* prompt, int32_t next) {
  const auto point = ReadPointFor(run, entry, [&](TPoint p) {
    for (const int slot : earlier)
      if (const TGeoFault fault = CheckApart(SlotPoint(run, slot), Geo(p)); fault != TGeoFault::None) return fault;
    return TGeoFault::None;
  });
  if (!point) return point.Refusal();
  run.TakePoint(entry, label, slotX, *point);
  return run.Ask(prompt, next);
}

// The last point of 2P or 3P, after the points in the slot pairs at
// earlierX: make(frame, point, circle) works out the circle, which is drawn.
template <typename Make>
TResult LastPointStep(TInterpreter& run, const TEntry& entry, const char* label, int slotX, int32_t next,
                      std::initializer_list<int> earlierX, Make make) {
  TGeoCircle circle;
  TFrame frame = TFrame::Host(run);
  const auto point = ReadPointFor(run, entry, [&](TPoint p) {
    frame = TFrame::OfPoints(run, earlierX, p);
    const TGeoFault fault = make(frame, frame.Read(p), circle);
    return fault == TGeoFault::None ? Reachable(frame, circle) : fault;
  });
  if (!point) return point.Refusal();
  run.TakePoint(entry, label, slotX, *point);
  return DrawCircle(run, frame, circle, next);
}

// An entity for TTR; the second must be another than the first.
TResult CurveStep(TInterpreter& run, const TEntry& entry, bool second) {
  using namespace Step;
  const auto named = ReadCurve(run, entry, false);
  if (!named) return named.Refusal();
  if (second) {
    if (named->name == run.Fields().FArgs[SlotFirstCurve])
      return run.RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefSame);
    if (const TGeoFault fault = CheckPair(SlotCurve(run, SlotFirstCurve), named->curve); fault != TGeoFault::None)
      return RefuseFault(run, entry, fault);
  }
  EchoCurve(run, second ? Texts::EchoSecondCurve : Texts::EchoFirstCurve, second ? SlotSecondCurve : SlotFirstCurve,
            *named);
  return second ? run.Ask(Texts::PromptRadius, TouchRadius) : run.Ask(Texts::PromptSecondCurve, TouchSecond);
}

// A radius with which no circle touches both is refused here, so that the
// user types another.
TResult TouchRadiusStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  const auto radius = run.ReadRadius(entry);
  if (!radius) return radius.Refusal();
  const TGeoFault fault = CheckTouching(SlotCurve(run, SlotFirstCurve), SlotCurve(run, SlotSecondCurve), *radius);
  if (fault != TGeoFault::None) return RefuseFault(run, entry, fault);
  run.EchoValue(entry, Texts::EchoRadius, SlotTouchRadius, FloatToText(*radius));
  return run.Ask(Texts::PromptNearCentre, TouchNear);
}

// The near point only chooses: the base point afterwards is the centre
// drawn.
TResult TouchNearStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  TGeoCircle circle{{}, run.SlotValue(SlotTouchRadius)};
  const TFrame frame = TFrame::Host(run);  // of the entities
  const auto near = ReadPointFor(run, entry, [&](TPoint p) {
    const TGeoFault fault = TouchingCentre(SlotCurve(run, SlotFirstCurve), SlotCurve(run, SlotSecondCurve),
                                           circle.Radius, frame.Read(p), circle.Centre);
    return fault == TGeoFault::None ? Reachable(frame, circle) : fault;
  });
  if (!near) return near.Refusal();
  run.TakePoint(entry, Texts::EchoNearCentre, SlotNearX, *near);
  return DrawCircle(run, frame, circle, TouchNext);
}

TResult CircleStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleCircle, Texts::PromptRadius);
    case Radius: return RadiusStep(run, entry);
    case Centre: {
      const auto centre = run.EnterPoint(entry, Texts::EchoCentre, SlotCentreX);
      if (!centre) return centre.Refusal();
      run.OutLineAttributes();
      const TPoint c = run.HostPoint(SlotCentreX, *centre);
      JwwOutCircle(c.x, c.y, run.SlotValue(SlotRadius));
      return run.FinishElement(Next);
    }
    case Next: return run.Ask(Texts::PromptCentre, Centre);
    case DiameterFirst:
      return ApartPointStep(run, entry, {}, Texts::EchoFirstPoint, SlotFirstX, Texts::PromptSecondPoint,
                            DiameterSecond);
    case DiameterSecond:
      return LastPointStep(run, entry, Texts::EchoSecondPoint, SlotSecondX, DiameterNext, {SlotFirstX},
                           [](const TFrame& frame, TGeoPoint b, TGeoCircle& c) {
                             return CircleOnDiameter(frame.Slot(SlotFirstX), b, c);
                           });
    case DiameterNext: return run.Ask(Texts::PromptFirstPoint, DiameterFirst);
    case ThroughFirst:
      return ApartPointStep(run, entry, {}, Texts::EchoFirstPoint, SlotFirstX, Texts::PromptSecondPoint, ThroughSecond);
    case ThroughSecond:
      return ApartPointStep(run, entry, {SlotFirstX}, Texts::EchoSecondPoint, SlotSecondX, Texts::PromptThirdPoint,
                            ThroughThird);
    case ThroughThird:
      return LastPointStep(run, entry, Texts::EchoThirdPoint, SlotThirdX, ThroughNext, {SlotFirstX, SlotSecondX},
                           [](const TFrame& frame, TGeoPoint c, TGeoCircle& o) {
                             return CircleThrough(frame.Slot(SlotFirstX), frame.Slot(SlotSecondX), c, o);
                           });
    case ThroughNext: return run.Ask(Texts::PromptFirstPoint, ThroughFirst);
    case TouchFirst: return CurveStep(run, entry, false);
    case TouchSecond: return CurveStep(run, entry, true);
    case TouchRadius: return TouchRadiusStep(run, entry);
    case TouchNear: return TouchNearStep(run, entry);
    case TouchNext: return run.Ask(Texts::PromptFirstCurve, TouchFirst);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"CIRCLE", "CIRC", "CI", "C"};
constexpr int PointSlots[] = {Step::SlotCentreX};

}  // namespace

extern const TCommand CommandCircle = {ModeCircle, Words, Step::TouchNext, CircleStep, PointSlots};
