// What the constructions' steps share (the circle's 2P, 3P and TTR, the
// arc's 3P, the tangent line): an entity named by "#n" as a line or a
// circle, a point read and checked by what it makes, the reason for each
// construction fault, and the records of a circle drawn.

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Construct.h"
#include "Interpreter.h"

inline TGeoPoint Geo(TPoint p) { return {p.x, p.y}; }
inline TPoint Plain(TGeoPoint p) { return {p.X, p.Y}; }

// The point kept in slots slotX and slotX + 1, as typed.
TGeoPoint SlotPoint(const TInterpreter& run, int slotX);

// Where a construction is worked out, so that it loses least: in the
// host's frame when any of what it is made from comes from the selection
// (an entity, or a point with the host's own numbers), typed points turned
// once; otherwise in the frame the user types in. What it makes is turned
// once into the other frame: for the records, or for the echo and the next
// base point.
class TFrame {
 public:
  static TFrame Host(const TInterpreter& run) { return {run, true}; }
  // The host's when a point of the slot pairs at slotsX, or the point just
  // read (typed), is one of the host's.
  static TFrame OfPoints(const TInterpreter& run, std::initializer_list<int> slotsX, TPoint read);

  bool IsHost() const { return host_; }
  TGeoPoint Slot(int slotX) const;
  // The point PeekPoint read last, typed.
  TGeoPoint Read(TPoint typed) const;
  TPoint ForHost(TGeoPoint p) const;
  TPoint Typed(TGeoPoint p) const;

 private:
  TFrame(const TInterpreter& run, bool host) : run_(&run), host_(host) {}
  const TInterpreter* run_;
  bool host_;
};

// An entity a step takes: the reference as typed ("#2") and what it is.
struct TNamedCurve {
  std::string name;
  TGeoCurve curve;
  std::string kind;  // as "#" lists it
};

// "#n" naming a line, a circle or an arc of flatness 1 (only the round
// ones when circlesOnly), with the host's numbers; refused with the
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

// BeyondRange for a point or a circle of the frame whose numbers cannot
// reach the host or be typed.
TGeoFault Reachable(const TFrame& frame, TGeoPoint p);
TGeoFault Reachable(const TFrame& frame, const TGeoCircle& circle);

// A point of the frame as its echo shows it, typed: "x,y".
std::string TypedText(const TFrame& frame, TGeoPoint p);

// Draws the circle of the frame: its centre and radius logged, the records
// written, the centre the next base point; the next run continues at
// continuation.
TResult DrawCircle(TInterpreter& run, const TFrame& frame, const TGeoCircle& circle, int32_t continuation);
