// Circles, arcs and tangent lines built from what is there: points, lines
// and circles, with no pick. Plain geometry, apart from any entry or
// window: a line counts as infinite, an arc as its full circle. Every
// result is a finite number; every case with no answer gives the fault
// that says why. Where the geometry gives whole numbers from whole numbers
// the results are exact.
#pragma once

#include <cstddef>
#include <vector>

#include "GeoPoint.h"

struct TGeoCircle {
  TGeoPoint Centre;
  double Radius = 0;
};

// Runs counter-clockwise from its start angle to its end angle, in degrees
// from 0 to below 360.
struct TGeoArc {
  TGeoPoint Centre;
  double Radius = 0, StartAngle = 0, EndAngle = 0;
};

// What a circle may touch: the line through P1 and P2, or a circle.
struct TGeoCurve {
  bool IsCircle = false;
  TGeoPoint P1, P2;
  TGeoCircle Circle;
};

inline TGeoCurve GeoLine(TGeoPoint p1, TGeoPoint p2) { return {false, p1, p2, {}}; }
inline TGeoCurve GeoCircle(TGeoPoint centre, double radius) { return {true, {}, {}, {centre, radius}}; }

// A tangent line: from the start point, or the touching point on the first
// circle, to the touching point on the circle it touches.
struct TGeoSegment {
  TGeoPoint From, To;
};

enum class TGeoFault {
  None,
  Coincident,    // two points closer than the tolerance
  Collinear,     // three points on one line
  NoLength,      // a line shorter than the tolerance along both axes
  NoRadius,      // a radius below the tolerance
  Same,          // the same line or circle twice
  NoTouching,    // no circle of that radius touches both
  PointInside,   // a tangent's start point inside or on the circle
  CircleInside,  // one circle inside the other: no tangent at all
  BeyondRange,   // an answer beyond the doubles
};

// The tolerance of lengths is the geometry tolerance of NumText.h: a
// radius or a distance strictly below the double nearest to 1e-8 is none.

// Two points far enough apart to be two.
TGeoFault CheckApart(TGeoPoint a, TGeoPoint b);

// The circle on the diameter from a to b: centre the midpoint, radius half
// the distance.
TGeoFault CircleOnDiameter(TGeoPoint a, TGeoPoint b, TGeoCircle& circle);

// The circle through a, b and c. Coincident when two of them are not
// apart; Collinear when c lies on the line through a and b to within the
// rounding that their coordinates allow.
TGeoFault CircleThrough(TGeoPoint a, TGeoPoint b, TGeoPoint c, TGeoCircle& circle);

// The arc from start through on to end: the circle through the three, its
// angles those of start and end when the three turn counter-clockwise,
// swapped when they turn clockwise.
TGeoFault ArcThrough(TGeoPoint start, TGeoPoint on, TGeoPoint end, TGeoArc& arc);

// A line or circle that a circle can touch or a tangent leave from: a line
// of some length, a circle of some radius.
TGeoFault CheckCurve(const TGeoCurve& curve);

// Two curves that are not one: Same for lines on one line, or circles with
// one centre and one radius.
TGeoFault CheckPair(const TGeoCurve& first, const TGeoCurve& second);

// The centres of all circles of the radius touching both curves: four for
// two lines that cross; for two parallel lines the diameter apart (to 1e-9
// of it) the one on the middle line nearest near, none otherwise; up to
// eight for a line and a circle or two circles (for concentric circles a
// ring's width apart, the one on the ring nearest near). NoTouching when
// there is none.
TGeoFault TouchingCentres(const TGeoCurve& first, const TGeoCurve& second, double radius, TGeoPoint near,
                          std::vector<TGeoPoint>& centres);

// Whether any circle of the radius touches both (the near point does not
// change that).
TGeoFault CheckTouching(const TGeoCurve& first, const TGeoCurve& second, double radius);

// Of those centres, the one nearest near.
TGeoFault TouchingCentre(const TGeoCurve& first, const TGeoCurve& second, double radius, TGeoPoint near,
                         TGeoPoint& centre);

// The two tangents from a point outside the circle.
TGeoFault TangentsFromPoint(TGeoPoint from, const TGeoCircle& circle, std::vector<TGeoSegment>& tangents);

// The tangents from the first circle to the second: two outer ones where
// neither lies inside the other, two inner ones where they lie apart. A
// tangent whose touching points coincide (circles that touch) is none.
TGeoFault TangentsBetween(const TGeoCircle& first, const TGeoCircle& second, std::vector<TGeoSegment>& tangents);

// Of the tangents from a point, or from a circle, the one whose touching
// point on the circle is nearest near.
TGeoFault TangentFromPoint(TGeoPoint from, const TGeoCircle& circle, TGeoPoint near, TGeoSegment& tangent);
TGeoFault TangentBetween(const TGeoCircle& first, const TGeoCircle& second, TGeoPoint near, TGeoSegment& tangent);

// The index of the point nearest near, the first on a tie; 0 for none.
size_t NearestPoint(const std::vector<TGeoPoint>& points, TGeoPoint near);
