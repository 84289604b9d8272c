// Shapes made from typed points and the selection: a rectangle's corners, a
// regular polygon's vertices, and the copy of a line, circle or arc at a
// distance. Plain geometry in the frame the user types in, without state:
// every case that gives no shape is a refusal, never a number that is not
// finite.
#pragma once

#include <array>
#include <vector>

#include "GeoPoint.h"

struct TSegment {
  TGeoPoint Start, End;
  bool operator==(const TSegment&) const = default;
};

// Why a shape cannot be made. A command turns each into its reason.
enum class TShapeRefusal {
  None,
  Narrow,            // a rectangle's width or height is below the tolerance
  SidesOutOfRange,   // a polygon's number of sides is not PolygonMinSides to PolygonMaxSides
  VertexAtCentre,    // the polygon's vertex lies at its centre
  SidesCollapse,     // the polygon's sides are below the tolerance
  DistanceTooSmall,  // a copy's distance is at or below the tolerance
  NoLength,          // the line to copy has no length
  NoRadius,          // the circle or arc to copy has no radius
  OnEntity,          // the side point, or the point to pass through, lies on the line or circle
  RadiusTooSmall,    // the copy's radius would be at or below the tolerance
  ThroughCentre,     // a circle's copy through its own centre
  TooLarge,          // a coordinate or radius beyond the doubles
};

inline constexpr int PolygonMinSides = 3;
inline constexpr int PolygonMaxSides = 1024;

// The corners in drawing order: corner, (opposite.X, corner.Y), opposite,
// (corner.X, opposite.Y); sides parallel to the axes.
TShapeRefusal RectangleCorners(TGeoPoint corner, TGeoPoint opposite, std::array<TGeoPoint, 4>& corners);

// Vertex k is the given vertex turned about the centre by k * 360 / sides
// degrees. The quarter turns, and the turns by 30° and 45° from them, are
// exact: a square's vertices keep the bits of the typed ones, a hexagon
// about the origin through (10, 0) has x = 5 exactly.
TShapeRefusal PolygonVertices(int sides, TGeoPoint centre, TGeoPoint vertex, std::vector<TGeoPoint>& vertices);

// The closed outline through the points: each point to the next, the last
// back to the first.
std::vector<TSegment> ClosedOutline(const std::vector<TGeoPoint>& points);

// A distance to copy at: refused at or below the tolerance.
TShapeRefusal CheckCopyDistance(double distance);

// What can be copied: a line of some length, a circle or arc of some
// radius.
TShapeRefusal CheckCopyLine(const TSegment& line);
TShapeRefusal CheckCopyCircle(TGeoPoint centre, double radius);

// The copy of a line, of the same length, moved along its normal by the
// distance towards the side point.
TShapeRefusal LineCopyTowards(const TSegment& line, double distance, TGeoPoint side, TSegment& copy);
// The copy of a line moved to pass through the point.
TShapeRefusal LineCopyThrough(const TSegment& line, TGeoPoint through, TSegment& copy);

// The radius of a concentric copy of a circle or arc: radius + distance
// with the side point outside, radius - distance with it inside.
TShapeRefusal RadiusTowards(TGeoPoint centre, double radius, double distance, TGeoPoint side, double& copyRadius);
// The radius of a concentric copy through the point.
TShapeRefusal RadiusThrough(TGeoPoint centre, double radius, TGeoPoint through, double& copyRadius);
