// What the constructions' steps share (the circle's 2P, 3P and TTR, the
// arc's 3P, the tangent line): an entity named by "#n" as a line or a
// circle, a point read and checked by what it makes, the reason for each
// construction fault, and the records of a circle drawn.
#pragma once

#include <cstdint>
#include <string>

#include "Construct.h"
#include "Interpreter.h"

inline TGeoPoint Geo(TPoint p) { return {p.x, p.y}; }
inline TPoint Plain(TGeoPoint p) { return {p.X, p.Y}; }

// The point kept in slots slotX and slotX + 1.
TGeoPoint SlotPoint(const TInterpreter& run, int slotX);

// An entity a step takes: the reference as typed ("#2") and what it is.
struct TNamedCurve {
  std::string name;
  TGeoCurve curve;
  std::string kind;  // as "#" lists it
};

// "#n" naming a line, a circle or an arc of flatness 1 (only the round
// ones when circlesOnly), in the frame the user types in; refused with the
// reason for any other entry or entity, a line of no length, a circle of
// no radius.
TReading<TNamedCurve> ReadCurve(const TInterpreter& run, const TEntry& entry, bool circlesOnly);
// The same from a slot that an earlier step of this run filled.
TGeoCurve SlotCurve(const TInterpreter& run, int slot);
// Keeps the reference in slot and logs label, the reference and its kind.
void EchoCurve(TInterpreter& run, const char* label, int slot, const TNamedCurve& named);

// Refuses the entry with why the construction cannot be made.
TResult RefuseFault(const TInterpreter& run, const TEntry& entry, TGeoFault fault);

// A point step of a construction: the point read (the base point and the
// slots left as they are), then make(point) works out what it makes; a
// fault refuses the entry with its reason. The step then takes the point.
template <typename Make>
TReading<TPoint> ReadPointFor(TInterpreter& run, const TEntry& entry, Make make) {
  const auto point = run.PeekPoint(entry);
  if (!point) return point;
  const TGeoFault fault = make(*point);
  if (fault == TGeoFault::None) return point;
  return RefuseFault(run, entry, fault);
}

// BeyondRange for a circle whose numbers cannot reach the host.
TGeoFault Reachable(const TGeoCircle& circle);

// Draws the circle: its centre and radius logged, the records written,
// the centre the next base point; the next run continues at continuation.
TResult DrawCircle(TInterpreter& run, const TGeoCircle& circle, int32_t continuation);
