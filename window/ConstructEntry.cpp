/*
 * Turns entries at a construction step into geometry, and the geometry back into log text and host
 * records. A step reads an entity with ReadCurve and keeps its name with EchoCurve; a later step
 * gets the curve again through SlotCurve. TFrame settles which coordinates the work is done in and
 * converts the results for either side. Results have to pass Reachable before they are drawn,
 * because DrawCircle writes without checking.
 */
#include "ConstructEntry.h"

#include <cmath>

#include "Command.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "References.h"
#include "Texts.h"

namespace {

// A circle or arc by its full circle; the host may keep a radius negative.
TGeoCurve CurveOf(const TJwwSelected& e) {
  if (IsLineEntity(e)) return GeoLine({e.X1, e.Y1}, {e.X2, e.Y2});
  return GeoCircle({e.X, e.Y}, std::fabs(e.Radius));
}

const char* FaultText(TGeoFault fault) {
  switch (fault) {
    case TGeoFault::Coincident: return Texts::RefusedSamePlace;
    case TGeoFault::Collinear: return Texts::RefusedCollinear;
    case TGeoFault::NoLength: return Texts::RefusedRefNoLength;
    case TGeoFault::NoRadius: return Texts::RefusedTinyCircle;
    case TGeoFault::Same: return Texts::RefusedOverlapping;
    case TGeoFault::NoTouching: return Texts::RefusedNoTouching;
    case TGeoFault::PointInside: return Texts::RefusedPointInside;
    case TGeoFault::CircleInside: return Texts::RefusedCircleInside;
    // These two have no text here: None is no fault, and RefuseFault answers BeyondRange before it
    // asks for one.
    case TGeoFault::None:
    case TGeoFault::BeyondRange: break;
  }
  return "";
}

}  // namespace

TGeoPoint SlotPoint(const TInterpreter& run, int slotX) { return {run.SlotValue(slotX), run.SlotValue(slotX + 1)}; }

TFrame TFrame::OfPoints(const TInterpreter& run, std::initializer_list<int> slotsX, TPoint read) {
  // One point from the host is enough to move the whole construction to the host's frame, so that
  // its inputs are never mixed between frames.
  bool host = run.OwnPeekedHostPoint(read).has_value();
  for (const int slotX : slotsX) host = host || run.OwnHostPoint(slotX).has_value();
  return {run, host};
}

TGeoPoint TFrame::Slot(int slotX) const { return host_ ? Geo(run_->HostPoint(slotX)) : SlotPoint(*run_, slotX); }
TGeoPoint TFrame::Read(TPoint typed) const { return host_ ? Geo(run_->PeekedHostPoint(typed)) : Geo(typed); }
// ForHost and Typed mirror each other: in either frame one passes the numbers through and the
// other turns them.
TPoint TFrame::ForHost(TGeoPoint p) const { return host_ ? Plain(p) : ToHost(Plain(p)); }
TPoint TFrame::Typed(TGeoPoint p) const { return host_ ? ToTyped(Plain(p)) : Plain(p); }

TReading<TNamedCurve> ReadCurve(const TInterpreter& run, const TEntry& entry, bool circlesOnly) {
  const char* wanted = circlesOnly ? Texts::RefusedNeedCircle : Texts::RefusedNeedCurve;
  if (entry.text.empty() || entry.text[0] != '#') return run.RefuseTyped(entry, Texts::RefusedReference, wanted);
  const auto entity = ReadHostEntityReference(entry.text);
  if (!entity) {
    // A point of an entity ("#1E") where the entity itself is asked for.
    const std::string& why = entity.Refusal().Reason();
    return run.RefuseTyped(entry, Texts::RefusedReference, why == Texts::RefusedRefForm ? wanted : why);
  }
  // Elliptic arcs are tested before the general check below, which would refuse them too but with
  // a less exact reason.
  if (entity->Kind == EntKindArc && !IsCircularEntity(*entity))
    return run.RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefElliptic);
  if (!IsCircularEntity(*entity) && (circlesOnly || !IsLineEntity(*entity)))
    return run.RefuseTyped(entry, Texts::RefusedReference, wanted);
  TNamedCurve named{entry.text, CurveOf(*entity), EntityKindName(*entity)};
  // A missing radius is answered here because FaultText words NoRadius for a circle that a
  // construction would make, not for an entity that was named.
  switch (const TGeoFault fault = CheckCurve(named.curve)) {
    case TGeoFault::None: return named;
    case TGeoFault::NoRadius: return run.RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedNoRadius);
    default: return RefuseFault(run, entry, fault);
  }
}

// The slot holds only the reference, so the entity is read again from the host's data. If that
// fails, the result is a default curve and no refusal is reported.
TGeoCurve SlotCurve(const TInterpreter& run, int slot) {
  const auto entity = ReadHostEntityReference(run.Fields().FArgs[static_cast<size_t>(slot)]);
  return entity ? CurveOf(*entity) : TGeoCurve{};
}

void EchoCurve(TInterpreter& run, const char* label, int slot, const TNamedCurve& named) {
  run.Run().FArgs[static_cast<size_t>(slot)] = named.name;
  run.AddLog(label + named.name + " " + named.kind);
}

TResult RefuseFault(const TInterpreter& run, const TEntry& entry, TGeoFault fault) {
  if (fault == TGeoFault::BeyondRange) return run.RefuseTyped(entry, Texts::RefusedTooLarge);
  return run.RefuseTyped(entry, Texts::RefusedReference, FaultText(fault));
}

// Both frames are tested because turning can overflow: at 45 degrees (1.5e308, 1.5e308) has a
// coordinate near 2.1e308, beyond the doubles.
TGeoFault Reachable(const TFrame& frame, TGeoPoint p) {
  const TPoint host = frame.ForHost(p), typed = frame.Typed(p);
  const bool reaches =
      HasFiniteText(host.x) && HasFiniteText(host.y) && HasFiniteText(typed.x) && HasFiniteText(typed.y);
  return reaches ? TGeoFault::None : TGeoFault::BeyondRange;
}

TGeoFault Reachable(const TFrame& frame, const TGeoCircle& circle) {
  // Turning does not change a radius, so one test of it serves both frames.
  return HasFiniteText(circle.Radius) ? Reachable(frame, circle.Centre) : TGeoFault::BeyondRange;
}

std::string TypedText(const TFrame& frame, TGeoPoint p) {
  const TPoint typed = frame.Typed(p);
  return FloatToText(typed.x) + "," + FloatToText(typed.y);
}

TResult DrawCircle(TInterpreter& run, const TFrame& frame, const TGeoCircle& circle, int32_t continuation) {
  run.AddLog(Texts::EchoCentre + TypedText(frame, circle.Centre) + Texts::EchoDrawnRadius + FloatToText(circle.Radius));
  run.OutLineAttributes();
  const TPoint c = frame.ForHost(circle.Centre);
  JwwOutCircle(c.x, c.y, circle.Radius);
  // The base point is kept in the typed frame, where the next "@" offset is added to it, and must
  // be set before FinishElement.
  const TPoint base = frame.Typed(circle.Centre);
  run.Run().FBaseX = base.x;
  run.Run().FBaseY = base.y;
  return run.FinishElement(continuation);
}
