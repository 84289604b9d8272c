#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "MyFunc.h"

namespace {

using enum TShapeRefusal;

bool Finite(TGeoPoint p) { return HasFiniteText(p.X) && HasFiniteText(p.Y); }

// A length or radius must be above the tolerance where this says so, not
// only not below it: a copy at the tolerance itself is no copy.
bool AtOrBelowTolerance(double value) { return !(value > GeometryTolerance); }

// The writer's rule for a segment without length: both differences below
// the tolerance, measured before rounding.
bool NoLengthBetween(TGeoPoint a, TGeoPoint b) {
  const long double dx = std::fabs(static_cast<long double>(b.X) - a.X);
  const long double dy = std::fabs(static_cast<long double>(b.Y) - a.Y);
  return dx < GeometryTolerance && dy < GeometryTolerance;
}

// A difference of two points scaled by a power of two to a largest part
// between 1 and 2: exact, and its squares neither vanish nor overflow.
struct TScaled {
  double X = 0, Y = 0;
  int Scale = 0;
  double Length2() const { return X * X + Y * Y; }
  double Length() const { return std::sqrt(Length2()); }
};

// False when the difference is beyond the doubles.
bool Difference(TGeoPoint from, TGeoPoint to, TScaled& d) {
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  const double largest = std::max(std::fabs(dx), std::fabs(dy));
  d.Scale = largest == 0 ? 0 : std::ilogb(largest);
  d.X = std::ldexp(dx, -d.Scale);
  d.Y = std::ldexp(dy, -d.Scale);
  return true;
}

// The distance between two points; false beyond the doubles.
bool Distance(TGeoPoint a, TGeoPoint b, double& distance) {
  TScaled d;
  if (!Difference(a, b, d)) return false;
  distance = std::ldexp(d.Length(), d.Scale);
  return std::isfinite(distance);
}

// The arm turned by k / n of a full turn: by the nearest whole number q of
// quarter turns, which only swap and negate, after the rest of the turn,
// within 45° either way. The rest is (4k - qn) / 4n of a turn; its cosine
// and sine at 30° and 45° are the correctly rounded square roots, and a
// turn of -k and one of k get sines of opposite sign and the same bits.
TGeoPoint TurnedBy(TGeoPoint arm, int k, int n) {
  const int quarters = (8 * k + n) / (2 * n);  // 4k / n to the nearest, a half up
  const int rest = 4 * k - quarters * n;       // |rest| <= n / 2
  TGeoPoint turned = arm;
  if (rest != 0) {
    const int size = std::abs(rest);
    double c = 0, s = 0;
    if (2 * size == n) {
      c = s = std::sqrt(0.5);
    } else if (3 * size == n) {
      c = std::sqrt(0.75);
      s = 0.5;
    } else {
      const double t = (static_cast<double>(size) / n) * (std::numbers::pi / 2);
      c = CosAccurate(t);
      s = SinAccurate(t);
    }
    if (rest < 0) s = -s;
    turned = {arm.X * c - arm.Y * s, arm.X * s + arm.Y * c};
  }
  switch (quarters % 4) {
    case 0: return turned;
    case 1: return {-turned.Y, turned.X};
    case 2: return {-turned.X, -turned.Y};
    default: return {turned.Y, -turned.X};
  }
}

// The line's direction, and where the point lies from it: cross over the
// direction's length is its distance, positive on the line's left.
TShapeRefusal Side(const TSegment& line, TGeoPoint point, TScaled& direction, double& cross) {
  if (const TShapeRefusal refusal = CheckCopyLine(line); refusal != None) return refusal;
  if (!Finite(point)) return TooLarge;
  if (!Difference(line.Start, line.End, direction)) return TooLarge;
  const double px = point.X - line.Start.X, py = point.Y - line.Start.Y;
  cross = direction.X * py - direction.Y * px;
  if (!std::isfinite(cross)) return TooLarge;
  if (BelowTolerance(std::fabs(cross) / direction.Length())) return OnEntity;
  return None;
}

TShapeRefusal Moved(const TSegment& line, TGeoPoint by, TSegment& copy) {
  const TSegment moved{{line.Start.X + by.X, line.Start.Y + by.Y}, {line.End.X + by.X, line.End.Y + by.Y}};
  if (!Finite(moved.Start) || !Finite(moved.End)) return TooLarge;
  copy = moved;
  return None;
}

}  // namespace

TShapeRefusal RectangleCorners(TGeoPoint corner, TGeoPoint opposite, std::array<TGeoPoint, 4>& corners) {
  if (!Finite(corner) || !Finite(opposite)) return TooLarge;
  if (NoLengthBetween(corner, {opposite.X, corner.Y}) || NoLengthBetween(corner, {corner.X, opposite.Y})) return Narrow;
  corners = {corner, TGeoPoint{opposite.X, corner.Y}, opposite, TGeoPoint{corner.X, opposite.Y}};
  return None;
}

TShapeRefusal PolygonVertices(int sides, TGeoPoint centre, TGeoPoint vertex, std::vector<TGeoPoint>& vertices) {
  if (sides < PolygonMinSides || sides > PolygonMaxSides) return SidesOutOfRange;
  if (!Finite(centre) || !Finite(vertex)) return TooLarge;
  const TGeoPoint arm{vertex.X - centre.X, vertex.Y - centre.Y};
  double radius = 0;
  if (!Distance(centre, vertex, radius)) return TooLarge;
  if (BelowTolerance(radius)) return VertexAtCentre;
  std::vector<TGeoPoint> result{vertex};  // the first as typed, to the bit
  for (int k = 1; k < sides; ++k) {
    const TGeoPoint turned = TurnedBy(arm, k, sides);
    result.push_back({centre.X + turned.X, centre.Y + turned.Y});
    if (!Finite(result.back())) return TooLarge;
  }
  for (int k = 0; k < sides; ++k)
    if (NoLengthBetween(result[static_cast<size_t>(k)], result[static_cast<size_t>((k + 1) % sides)]))
      return SidesCollapse;
  vertices = std::move(result);
  return None;
}

std::vector<TSegment> ClosedOutline(const std::vector<TGeoPoint>& points) {
  std::vector<TSegment> sides;
  for (size_t k = 0; k < points.size(); ++k) sides.push_back({points[k], points[(k + 1) % points.size()]});
  return sides;
}

TShapeRefusal CheckCopyDistance(double distance) {
  if (!HasFiniteText(distance)) return TooLarge;
  return AtOrBelowTolerance(distance) ? DistanceTooSmall : None;
}

TShapeRefusal CheckCopyLine(const TSegment& line) {
  if (!Finite(line.Start) || !Finite(line.End)) return TooLarge;
  return NoLengthBetween(line.Start, line.End) ? NoLength : None;
}

TShapeRefusal CheckCopyCircle(TGeoPoint centre, double radius) {
  if (!Finite(centre) || !HasFiniteText(radius)) return TooLarge;
  return BelowTolerance(radius) ? NoRadius : None;
}

// The normal's parts are each taken with the quotient last, so that a copy
// at whole numbers comes out exact: (0, 0)-(3, 4) at 5 moves by (-4, 3).
TShapeRefusal LineCopyTowards(const TSegment& line, double distance, TGeoPoint side, TSegment& copy) {
  if (const TShapeRefusal refusal = CheckCopyDistance(distance); refusal != None) return refusal;
  TScaled direction;
  double cross = 0;
  if (const TShapeRefusal refusal = Side(line, side, direction, cross); refusal != None) return refusal;
  const double d = cross > 0 ? distance : -distance;
  const double length = direction.Length();
  return Moved(line, {-direction.Y * d / length, direction.X * d / length}, copy);
}

// Moved by the point less its foot on the line.
TShapeRefusal LineCopyThrough(const TSegment& line, TGeoPoint through, TSegment& copy) {
  TScaled direction;
  double cross = 0;
  if (const TShapeRefusal refusal = Side(line, through, direction, cross); refusal != None) return refusal;
  const double length2 = direction.Length2();
  return Moved(line, {-direction.Y * cross / length2, direction.X * cross / length2}, copy);
}

TShapeRefusal RadiusTowards(TGeoPoint centre, double radius, double distance, TGeoPoint side, double& copyRadius) {
  if (const TShapeRefusal refusal = CheckCopyDistance(distance); refusal != None) return refusal;
  if (const TShapeRefusal refusal = CheckCopyCircle(centre, radius); refusal != None) return refusal;
  double away = 0;
  if (!Finite(side) || !Distance(centre, side, away)) return TooLarge;
  if (BelowTolerance(std::fabs(away - radius))) return OnEntity;
  const double result = away > radius ? radius + distance : radius - distance;
  if (!HasFiniteText(result)) return TooLarge;
  if (AtOrBelowTolerance(result)) return RadiusTooSmall;
  copyRadius = result;
  return None;
}

TShapeRefusal RadiusThrough(TGeoPoint centre, double radius, TGeoPoint through, double& copyRadius) {
  if (const TShapeRefusal refusal = CheckCopyCircle(centre, radius); refusal != None) return refusal;
  double away = 0;
  if (!Finite(through) || !Distance(centre, through, away) || !HasFiniteText(away)) return TooLarge;
  if (AtOrBelowTolerance(away)) return ThroughCentre;
  if (BelowTolerance(std::fabs(away - radius))) return OnEntity;
  copyRadius = away;
  return None;
}
