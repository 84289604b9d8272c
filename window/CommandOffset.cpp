// OFFSET: the copy of a selected line, circle or arc at a distance towards
// a side point, or through a point ("T" for the distance); the next run
// keeps the distance and asks the next entity. The copy is made in the
// host's frame, from the entity's own numbers.
#include "Command.h"
#include "JwwGaibu.h"
#include "References.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Distance = 1, Entity = 2, Side = 3, Next = 4 };
// The point (x, then y), the distance or "T", the entity's reference.
enum : int { SlotPointX = 1, SlotDistance = 3, SlotEntity = 4 };
}  // namespace Step

constexpr std::string_view Through = "T";

TSegment LineOf(const TJwwSelected& e) { return {{e.X1, e.Y1}, {e.X2, e.Y2}}; }

TResult ReadDistance(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  if (entry.text == Through) {
    run.EchoValue(entry, Texts::EchoDistance, SlotDistance, std::string(Through));
    return run.Ask(Texts::PromptEntity, Entity);
  }
  const auto distance = run.ReadReal(entry);
  if (!distance) return distance.Refusal();
  if (const TShapeRefusal refusal = CheckCopyDistance(*distance); refusal != TShapeRefusal::None)
    return RefuseShape(run, entry, refusal);
  run.EchoValue(entry, Texts::EchoDistance, SlotDistance, FloatToText(*distance));
  return run.Ask(Texts::PromptEntity, Entity);
}

// The entity as its step takes it: a line of some length, a circle or an
// arc of flatness 1 of some radius.
TReading<TJwwSelected> ReadEntity(const TInterpreter& run, const TEntry& entry, std::string_view reference) {
  const auto entity = ReadHostEntityReference(reference);
  if (!entity) return run.RefuseTyped(entry, Texts::RefusedReference, entity.Refusal().Reason());
  TShapeRefusal refusal = TShapeRefusal::None;
  if (IsLineEntity(*entity))
    refusal = CheckCopyLine(LineOf(*entity));
  else if (IsCircularEntity(*entity))
    refusal = CheckCopyCircle({entity->X, entity->Y}, entity->Radius);
  else
    return run.RefuseTyped(entry, Texts::RefusedOffsetKind);
  if (refusal != TShapeRefusal::None) return RefuseShape(run, entry, refusal);
  return entity;
}

TResult TakeEntity(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  const auto entity = ReadEntity(run, entry, entry.text);
  if (!entity) return entity.Refusal();
  run.Run().FArgs[SlotEntity] = entry.text;
  run.AddLog(Texts::EchoEntity + entry.text);
  const bool through = run.Run().FArgs[SlotDistance] == Through;
  return run.Ask(through ? Texts::PromptThrough : Texts::PromptSide, Side);
}

// Where the copy goes: towards a side point at the distance, or through
// the point; and how its element ends.
struct TCopyTo {
  TGeoPoint at;
  bool through;
  double distance;
  TShapeEnd end;
};

TResult CopyLine(TInterpreter& run, const TEntry& entry, const TJwwSelected& entity, const TCopyTo& to) {
  TSegment copy;
  const TShapeRefusal refusal = to.through ? LineCopyThrough(LineOf(entity), to.at, copy)
                                           : LineCopyTowards(LineOf(entity), to.distance, to.at, copy);
  if (refusal != TShapeRefusal::None) return RefuseShape(run, entry, refusal);
  return DrawSegments(run, entry, {copy}, TShapeRefusal::NoLength, to.end);
}

// Concentric, with the arc's own angles, flatness and tilt.
TResult CopyRound(TInterpreter& run, const TEntry& entry, const TJwwSelected& e, const TCopyTo& to) {
  const TGeoPoint centre{e.X, e.Y};
  double r = 0;
  const TShapeRefusal refusal =
      to.through ? RadiusThrough(centre, e.Radius, to.at, r) : RadiusTowards(centre, e.Radius, to.distance, to.at, r);
  if (refusal != TShapeRefusal::None) return RefuseShape(run, entry, refusal);
  const TPoint c = {centre.X, centre.Y};
  const double tilt = e.Tilt;
  const bool arc = e.Kind == EntKindArc;
  const TJwwFate fate =
      arc ? JwwArcFate(c.x, c.y, r, e.StartAngle, e.EndAngle, e.Flatness, tilt) : JwwCircleFate(c.x, c.y, r);
  if (fate != TJwwFate::Written) return RefuseShape(run, entry, TShapeRefusal::TooLarge);
  run.TakePoint(entry, to.end.label, to.end.slotX, to.end.point);
  run.OutLineAttributes();
  if (arc)
    JwwOutArc(c.x, c.y, r, e.StartAngle, e.EndAngle, e.Flatness, tilt);
  else
    JwwOutCircle(c.x, c.y, r);
  return run.FinishElement(to.end.continuationStep);
}

// The copy is made before its point is taken: a point on the entity, a
// copy of no radius or one beyond the doubles are refused at that point.
TResult DrawCopy(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  const TRunFields& f = run.Run();
  const auto entity = ReadEntity(run, entry, f.FArgs[SlotEntity]);
  if (!entity) return entity.Refusal();
  const auto point = run.PeekPoint(entry);
  if (!point) return point.Refusal();
  const bool through = f.FArgs[SlotDistance] == Through;
  const TPoint at = run.PeekedHostPoint(*point);
  const TCopyTo to{{at.x, at.y},
                   through,
                   run.SlotValue(SlotDistance),
                   {*point, through ? Texts::EchoThrough : Texts::EchoSide, SlotPointX, Next}};
  return IsLineEntity(*entity) ? CopyLine(run, entry, *entity, to) : CopyRound(run, entry, *entity, to);
}

TResult OffsetStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleOffset, Texts::PromptDistance);
    case Distance: return ReadDistance(run, entry);
    case Entity: return TakeEntity(run, entry);
    case Side: return DrawCopy(run, entry);
    case Next: return run.Ask(Texts::PromptEntity, Entity);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"OFFSET", "OF"};

}  // namespace

extern const TCommand CommandOffset = {ModeOffset, Words, Step::Next, OffsetStep};
