#include "Construct.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

#include "NumText.h"

namespace {

// How near to touching counts as touching, against the sizes involved and
// the size of the coordinates, whose rounding moves a touching point as
// much as the sizes' own: the measure the references' crossings use too.
constexpr double Touching = 1e-12;
// Two parallel lines a diameter apart, or two concentric circles a ring's
// width apart, to within this part of it: the user types such distances,
// and typed decimals are not exact in binary.
constexpr double Apart = 1e-9;

TGeoPoint Plus(TGeoPoint a, TGeoPoint b) { return {a.X + b.X, a.Y + b.Y}; }
TGeoPoint Minus(TGeoPoint a, TGeoPoint b) { return {a.X - b.X, a.Y - b.Y}; }
double Dot(TGeoPoint a, TGeoPoint b) { return a.X * b.X + a.Y * b.Y; }
double Cross(TGeoPoint a, TGeoPoint b) { return a.X * b.Y - a.Y * b.X; }
// A quarter turn counter-clockwise.
TGeoPoint Left(TGeoPoint p) { return {-p.Y, p.X}; }
bool IsFinite(TGeoPoint p) { return std::isfinite(p.X) && std::isfinite(p.Y); }
double Magnitude(TGeoPoint p) { return std::max(std::fabs(p.X), std::fabs(p.Y)); }

// The exponent of the power of two that brings the largest finite
// magnitude given to between 1 and 2; 0 when all are 0.
int ScaleOf(std::initializer_list<double> values) {
  double largest = 0;
  for (const double v : values)
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  return largest == 0 ? 0 : std::ilogb(largest);
}

TGeoPoint Scaled(TGeoPoint p, int scale) { return {std::ldexp(p.X, -scale), std::ldexp(p.Y, -scale)}; }

// A length from a square root of the square, the same bits on every build
// (unlike hypot), taken on the point scaled on its own so that the square
// neither vanishes nor overflows.
double Length(TGeoPoint p) {
  const int scale = ScaleOf({p.X, p.Y});
  const TGeoPoint q = Scaled(p, scale);
  return std::ldexp(std::sqrt(Dot(q, q)), scale);
}

// A direction only: scaled on its own, exactly, to the size of 1.
TGeoPoint Direction(TGeoPoint p) { return Scaled(p, ScaleOf({p.X, p.Y})); }

// Every construction is worked out on differences from one origin, divided
// by the power of two that brings the largest of them and of the lengths to
// between 1 and 2: exact, so that whole numbers stay whole, while the
// squares of tiny or huge sizes neither vanish nor overflow.
class TFrame {
 public:
  TFrame(TGeoPoint origin, const std::vector<TGeoPoint>& points, const std::vector<double>& lengths) : origin_(origin) {
    double largest = 0, reach = Magnitude(origin);
    for (const TGeoPoint p : points) {
      const double away = Magnitude(Minus(p, origin));
      if (std::isfinite(away)) largest = std::max(largest, away);
      reach = std::max(reach, Magnitude(p));
    }
    for (const double length : lengths)
      if (std::isfinite(length)) largest = std::max(largest, std::fabs(length));
    scale_ = largest == 0 ? 0 : std::ilogb(largest);
    // Beyond the doubles it is the largest, so that a tolerance it gives
    // stays a number.
    reach_ = std::min(std::ldexp(reach, -scale_), std::numeric_limits<double>::max());
  }

  TGeoPoint In(TGeoPoint p) const { return Scaled(Minus(p, origin_), scale_); }
  double In(double length) const { return std::ldexp(length, -scale_); }
  TGeoPoint Out(TGeoPoint p) const { return Plus(origin_, Scaled(p, -scale_)); }
  double Out(double length) const { return std::ldexp(length, scale_); }

  // What counts as nothing beside a length of this size (in the frame),
  // and beside a square of it.
  double Slack(double size) const { return Touching * (size + reach_); }
  double SquareSlack(double size) const { return Touching * size * (size + reach_); }

 private:
  TGeoPoint origin_;
  int scale_ = 0;
  double reach_ = 0;
};

bool BelowToleranceOrNan(double length) { return !(length >= GeometryTolerance); }

// In degrees from 0 to below 360; the axes and the diagonals exact.
double DirectionDegrees(TGeoPoint d) {
  if (d.Y == 0) return d.X < 0 ? 180 : 0;
  if (d.X == 0) return d.Y > 0 ? 90 : 270;
  if (std::fabs(d.X) == std::fabs(d.Y)) return d.Y > 0 ? (d.X > 0 ? 45 : 135) : (d.X < 0 ? 225 : 315);
  double degrees = std::atan2(d.Y, d.X) * (180 / std::numbers::pi);
  if (degrees < 0) degrees += 360;
  return degrees < 360 ? degrees : 0;  // a tiny negative angle plus a turn rounds to a whole turn
}

// The circle through a, b and c in the frame of a, with the sign of their
// turn: the centre's offset u from a is the crossing of the two middle
// perpendiculars, each quotient taken last so that whole centres stay exact.
struct TCircum {
  TGeoPoint U;
  double Turn = 0;
};

TGeoFault Circumcentre(const TFrame& frame, TGeoPoint b, TGeoPoint c, TCircum& circum) {
  const TGeoPoint ab = frame.In(b), ac = frame.In(c);
  const double cross = Cross(ab, ac);
  const double longest = std::max({Length(ab), Length(ac), Length(Minus(ac, ab))});
  if (!(std::fabs(cross) > frame.SquareSlack(longest))) return TGeoFault::Collinear;
  const double d = 2 * cross, b2 = Dot(ab, ab), c2 = Dot(ac, ac);
  circum.U = {(ac.Y * b2 - ab.Y * c2) / d, (ab.X * c2 - ac.X * b2) / d};
  circum.Turn = cross;
  return TGeoFault::None;
}

TGeoFault FinishCircle(TGeoPoint centre, double radius, TGeoCircle& circle) {
  if (!IsFinite(centre) || !std::isfinite(radius)) return TGeoFault::BeyondRange;
  if (BelowToleranceOrNan(radius)) return TGeoFault::NoRadius;
  circle = {centre, radius};
  return TGeoFault::None;
}

// The anchor of a curve: where its frame may start.
TGeoPoint Anchor(const TGeoCurve& curve) { return curve.IsCircle ? curve.Circle.Centre : curve.P1; }

TFrame FrameOf(const TGeoCurve& first, const TGeoCurve& second, double radius) {
  std::vector<TGeoPoint> points;
  std::vector<double> lengths{radius};
  for (const TGeoCurve* curve : {&first, &second}) {
    if (curve->IsCircle) {
      points.push_back(curve->Circle.Centre);
      lengths.push_back(curve->Circle.Radius);
    } else {
      points.push_back(curve->P1);
      points.push_back(curve->P2);
    }
  }
  return TFrame(Anchor(first), points, lengths);
}

// A line in the frame: a point on it, its second point, and its direction
// scaled on its own with that direction's length.
struct TLine {
  TGeoPoint P, Q, D;
  double L = 0;
};

TLine LineIn(const TFrame& frame, const TGeoCurve& curve) {
  TLine line{frame.In(curve.P1), frame.In(curve.P2), {}, 0};
  line.D = Direction(Minus(line.Q, line.P));
  line.L = std::sqrt(Dot(line.D, line.D));
  return line;
}

bool Parallel(const TLine& p, const TLine& q) { return !(std::fabs(Cross(p.D, q.D)) > Touching * p.L * q.L); }

// How far a point lies from the line, counted positive on its left.
double SignedDistance(const TLine& line, TGeoPoint p) { return Cross(line.D, Minus(p, line.P)) / line.L; }

TGeoPoint Middle(TGeoPoint a, TGeoPoint b) { return {a.X / 2 + b.X / 2, a.Y / 2 + b.Y / 2}; }

TGeoPoint FootOn(const TLine& line, TGeoPoint p) {
  const double along = Dot(Minus(p, line.P), line.D), l2 = line.L * line.L;
  return {line.P.X + line.D.X * along / l2, line.P.Y + line.D.Y * along / l2};
}

// Centres a radius away from two lines that cross: from the crossing, r
// over the sine of their angle along each direction, either way.
void CentresByCrossingLines(const TLine& p, const TLine& q, double r, std::vector<TGeoPoint>& centres) {
  const double cross = Cross(p.D, q.D);
  const double along = Cross(Minus(q.P, p.P), q.D);
  const TGeoPoint at{p.P.X + p.D.X * along / cross, p.P.Y + p.D.Y * along / cross};
  const double sine = std::fabs(cross);
  for (const double s : {1.0, -1.0})
    for (const double t : {1.0, -1.0}) {
      const TGeoPoint step{s * q.L * p.D.X + t * p.L * q.D.X, s * q.L * p.D.Y + t * p.L * q.D.Y};
      centres.push_back({at.X + r * step.X / sine, at.Y + r * step.Y / sine});
    }
}

// Parallel lines a diameter apart: every point of the middle line is a
// centre, and the one nearest near is taken.
void CentresByParallelLines(const TLine& p, const TLine& q, double r, TGeoPoint near, std::vector<TGeoPoint>& centres) {
  const double apart = SignedDistance(p, Middle(q.P, q.Q));
  if (!(std::fabs(std::fabs(apart) - 2 * r) <= Apart * 2 * r)) return;
  const TGeoPoint normal = Left(p.D);
  TLine middle = p;
  middle.P = {p.P.X + normal.X * apart / (2 * p.L), p.P.Y + normal.Y * apart / (2 * p.L)};
  centres.push_back(FootOn(middle, near));
}

// Either side of the line, r away; either circle about the centre, R + r
// or |R - r| away (none when that is nothing: the circle itself). The
// half chord is taken from the difference of the distance and the radius,
// not of their squares, so that a line that touches is found touching.
void CentresByLineAndCircle(const TFrame& frame, const TLine& line, TGeoPoint c, double big, double r,
                            std::vector<TGeoPoint>& centres) {
  const double sigma = SignedDistance(line, c);
  const TGeoPoint normal = Left(line.D);
  for (const double side : {1.0, -1.0}) {
    const double g = side * r - sigma;
    for (const double rho : {big + r, std::fabs(big - r)}) {
      if (!(rho > Touching * std::max(big, r))) continue;
      const double t2 = (rho - std::fabs(g)) * (rho + std::fabs(g));
      if (!(t2 >= -frame.SquareSlack(rho))) continue;
      const double t = std::sqrt(std::max(0.0, t2));
      for (const double way : {1.0, -1.0}) {
        const double along = way * t;
        centres.push_back(
            {c.X + (g * normal.X + along * line.D.X) / line.L, c.Y + (g * normal.Y + along * line.D.Y) / line.L});
        if (t == 0) break;
      }
    }
  }
}

// Where the circles about a and b of radii ra and rb cross: the middle of
// the chord from a over the distance's square, the half chord from Heron's
// product of the gaps, each factor a difference of exact squares at whole
// numbers. Circles that nearly touch touch.
void CrossCircles(const TFrame& frame, TGeoPoint a, double ra, TGeoPoint b, double rb, std::vector<TGeoPoint>& points) {
  const TGeoPoint w = Minus(b, a);
  const double d2 = Dot(w, w);
  const double size = std::max(ra + rb, std::sqrt(d2));
  const double outside = (ra + rb) * (ra + rb) - d2, inside = d2 - (ra - rb) * (ra - rb);
  if (!(outside >= -frame.SquareSlack(size)) || !(inside >= -frame.SquareSlack(size))) return;
  const double m = d2 + (ra - rb) * (ra + rb);
  const double q = std::sqrt(std::max(0.0, outside) * std::max(0.0, inside));
  const TGeoPoint side = Left(w);
  for (const double way : {1.0, -1.0}) {
    points.push_back({a.X + (m * w.X + way * q * side.X) / (2 * d2), a.Y + (m * w.Y + way * q * side.Y) / (2 * d2)});
    if (q == 0) break;
  }
}

// The two radii about a circle's centre at which a touching circle's
// centre lies: R + r, and |R - r| unless that is nothing.
std::vector<double> TouchingRadii(double big, double r) {
  std::vector<double> radii{big + r};
  const double inner = std::fabs(big - r);
  if (inner > Touching * std::max(big, r)) radii.push_back(inner);
  return radii;
}

// Circles with one centre: a touching circle's centre lies on a ring where
// the two radii agree, and the ring's point nearest near is taken.
void CentresByConcentricCircles(TGeoPoint c, double r1, double r2, double r, TGeoPoint near,
                                std::vector<TGeoPoint>& centres) {
  const TGeoPoint towards = Direction(Minus(near, c));
  const double away = std::sqrt(Dot(towards, towards));
  for (const double rho1 : TouchingRadii(r1, r))
    for (const double rho2 : TouchingRadii(r2, r)) {
      if (!(std::fabs(rho1 - rho2) <= Apart * std::max(rho1, rho2))) continue;
      if (away == 0) {
        centres.push_back({c.X + rho1, c.Y});
      } else {
        centres.push_back({c.X + rho1 * towards.X / away, c.Y + rho1 * towards.Y / away});
      }
    }
}

void CentresByTwoCircles(const TFrame& frame, const TGeoCircle& p, const TGeoCircle& q, double r, TGeoPoint near,
                         std::vector<TGeoPoint>& centres) {
  const TGeoPoint a = frame.In(p.Centre), b = frame.In(q.Centre);
  const double ra = frame.In(p.Radius), rb = frame.In(q.Radius);
  // Centres nothing apart against the sizes are one: the squares of their
  // distance would vanish.
  if (!(Length(Minus(b, a)) > Touching * std::max({ra, rb, r}))) {
    return CentresByConcentricCircles(a, ra, rb, r, near, centres);
  }
  for (const double rho1 : TouchingRadii(ra, r))
    for (const double rho2 : TouchingRadii(rb, r)) CrossCircles(frame, a, rho1, b, rho2, centres);
}

void TouchingCentresIn(const TFrame& frame, const TGeoCurve& first, const TGeoCurve& second, double radius,
                       TGeoPoint near, std::vector<TGeoPoint>& centres) {
  const double r = frame.In(radius);
  const TGeoPoint n = frame.In(near);
  if (!first.IsCircle && !second.IsCircle) {
    const TLine p = LineIn(frame, first), q = LineIn(frame, second);
    if (Parallel(p, q)) return CentresByParallelLines(p, q, r, n, centres);
    return CentresByCrossingLines(p, q, r, centres);
  }
  if (!first.IsCircle || !second.IsCircle) {
    const TGeoCurve& line = first.IsCircle ? second : first;
    const TGeoCircle& circle = first.IsCircle ? first.Circle : second.Circle;
    return CentresByLineAndCircle(frame, LineIn(frame, line), frame.In(circle.Centre), frame.In(circle.Radius), r,
                                  centres);
  }
  CentresByTwoCircles(frame, first.Circle, second.Circle, r, n, centres);
}

// The tangents whose normal n meets the centres' offset w at n.w = k, each
// touching point the centre less (or, for the second of the inner ones,
// plus) its radius along n: with h the square root of d^2 - k^2,
// n = (k w +- h left(w)) / d^2, each quotient taken last. None where h is
// nothing: no tangent, or one whose touching points coincide.
void TangentsWithNormal(const TFrame& frame, TGeoPoint w, double r1, double r2, double k, bool inner,
                        std::vector<TGeoSegment>& tangents) {
  const double d2 = Dot(w, w);
  const double h2 = d2 - k * k;
  if (!(h2 > frame.SquareSlack(std::max(std::fabs(k), std::sqrt(d2))))) return;
  const double h = std::sqrt(h2);
  if (BelowToleranceOrNan(frame.Out(h))) return;  // a tangent of no length
  const TGeoPoint side = Left(w);
  const double toward = inner ? -1 : 1;
  for (const double way : {1.0, -1.0}) {
    const TGeoPoint n{k * w.X + way * h * side.X, k * w.Y + way * h * side.Y};
    const TGeoPoint from{-(r1 * n.X) / d2, -(r1 * n.Y) / d2};
    const TGeoPoint to{w.X - toward * (r2 * n.X) / d2, w.Y - toward * (r2 * n.Y) / d2};
    tangents.push_back({frame.Out(from), frame.Out(to)});
  }
}

template <typename T>
TGeoFault KeepFinite(std::vector<T>& found, std::vector<T>& kept, bool (*finite)(const T&), TGeoFault none) {
  kept.clear();
  for (const T& item : found)
    if (finite(item)) kept.push_back(item);
  if (!kept.empty()) return TGeoFault::None;
  return found.empty() ? none : TGeoFault::BeyondRange;
}

bool FinitePoint(const TGeoPoint& p) { return IsFinite(p); }

// Centres that come out as one point are one circle: a ring met from two
// sides, or offsets that the coordinates' rounding swallows.
void DropRepeats(std::vector<TGeoPoint>& points) {
  std::vector<TGeoPoint> kept;
  for (const TGeoPoint p : points) {
    const auto same = [p](TGeoPoint q) { return q.X == p.X && q.Y == p.Y; };
    if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(p);
  }
  points.swap(kept);
}
bool FiniteSegment(const TGeoSegment& s) { return IsFinite(s.From) && IsFinite(s.To); }

std::vector<TGeoPoint> TouchingPoints(const std::vector<TGeoSegment>& tangents) {
  std::vector<TGeoPoint> points;
  for (const TGeoSegment& s : tangents) points.push_back(s.To);
  return points;
}

}  // namespace

TGeoFault CheckApart(TGeoPoint a, TGeoPoint b) {
  const TFrame frame(a, {b}, {});
  return BelowToleranceOrNan(frame.Out(Length(frame.In(b)))) ? TGeoFault::Coincident : TGeoFault::None;
}

// The midpoint and the half length on the frame of a: halving is exact.
TGeoFault CircleOnDiameter(TGeoPoint a, TGeoPoint b, TGeoCircle& circle) {
  if (const TGeoFault fault = CheckApart(a, b); fault != TGeoFault::None) return fault;
  const TFrame frame(a, {b}, {});
  const TGeoPoint ab = frame.In(b);
  return FinishCircle(frame.Out({ab.X / 2, ab.Y / 2}), frame.Out(Length(ab) / 2), circle);
}

TGeoFault CircleThrough(TGeoPoint a, TGeoPoint b, TGeoPoint c, TGeoCircle& circle) {
  for (const auto& [p, q] : {std::pair{a, b}, std::pair{a, c}, std::pair{b, c}})
    if (const TGeoFault fault = CheckApart(p, q); fault != TGeoFault::None) return fault;
  const TFrame frame(a, {b, c}, {});
  TCircum circum;
  if (const TGeoFault fault = Circumcentre(frame, b, c, circum); fault != TGeoFault::None) return fault;
  return FinishCircle(frame.Out(circum.U), frame.Out(Length(circum.U)), circle);
}

// The angles are taken on the frame's differences: the quotient of dy and
// dx does not change with the scale, and the axes stay exact.
TGeoFault ArcThrough(TGeoPoint start, TGeoPoint on, TGeoPoint end, TGeoArc& arc) {
  TGeoCircle circle;
  if (const TGeoFault fault = CircleThrough(start, on, end, circle); fault != TGeoFault::None) return fault;
  const TFrame frame(start, {on, end}, {});
  TCircum circum;
  Circumcentre(frame, on, end, circum);
  const double fromStart = DirectionDegrees({-circum.U.X, -circum.U.Y});
  const double fromEnd = DirectionDegrees(Minus(frame.In(end), circum.U));
  const bool counterClockwise = circum.Turn > 0;
  arc = {circle.Centre, circle.Radius, counterClockwise ? fromStart : fromEnd, counterClockwise ? fromEnd : fromStart};
  return TGeoFault::None;
}

TGeoFault CheckCurve(const TGeoCurve& curve) {
  if (curve.IsCircle) {
    if (!IsFinite(curve.Circle.Centre) || std::isinf(curve.Circle.Radius)) return TGeoFault::BeyondRange;
    return BelowToleranceOrNan(curve.Circle.Radius) ? TGeoFault::NoRadius : TGeoFault::None;
  }
  if (!IsFinite(curve.P1) || !IsFinite(curve.P2)) return TGeoFault::BeyondRange;
  const TGeoPoint d = Minus(curve.P2, curve.P1);
  if (!IsFinite(d)) return TGeoFault::None;  // longer than the doubles reach
  return std::fabs(d.X) < GeometryTolerance && std::fabs(d.Y) < GeometryTolerance ? TGeoFault::NoLength
                                                                                  : TGeoFault::None;
}

TGeoFault CheckPair(const TGeoCurve& first, const TGeoCurve& second) {
  if (first.IsCircle != second.IsCircle) return TGeoFault::None;
  const TFrame frame = FrameOf(first, second, 0);
  if (first.IsCircle) {
    const double apart = Length(Minus(frame.In(second.Circle.Centre), frame.In(first.Circle.Centre)));
    const double r1 = frame.In(first.Circle.Radius), r2 = frame.In(second.Circle.Radius);
    const double size = std::max(r1, r2);
    const bool same = apart <= frame.Slack(size) && std::fabs(r1 - r2) <= Touching * size;
    return same ? TGeoFault::Same : TGeoFault::None;
  }
  const TLine p = LineIn(frame, first), q = LineIn(frame, second);
  const bool same = Parallel(p, q) && std::fabs(SignedDistance(p, Middle(q.P, q.Q))) <= frame.Slack(1);
  return same ? TGeoFault::Same : TGeoFault::None;
}

TGeoFault TouchingCentres(const TGeoCurve& first, const TGeoCurve& second, double radius, TGeoPoint near,
                          std::vector<TGeoPoint>& centres) {
  centres.clear();
  for (const TGeoCurve* curve : {&first, &second})
    if (const TGeoFault fault = CheckCurve(*curve); fault != TGeoFault::None) return fault;
  if (const TGeoFault fault = CheckPair(first, second); fault != TGeoFault::None) return fault;
  if (std::isinf(radius)) return TGeoFault::BeyondRange;
  if (BelowToleranceOrNan(radius)) return TGeoFault::NoRadius;
  const TFrame frame = FrameOf(first, second, radius);
  std::vector<TGeoPoint> found;
  TouchingCentresIn(frame, first, second, radius, near, found);
  for (TGeoPoint& centre : found) centre = frame.Out(centre);
  DropRepeats(found);
  return KeepFinite(found, centres, FinitePoint, TGeoFault::NoTouching);
}

TGeoFault CheckTouching(const TGeoCurve& first, const TGeoCurve& second, double radius) {
  std::vector<TGeoPoint> centres;
  return TouchingCentres(first, second, radius, Anchor(first), centres);
}

TGeoFault TouchingCentre(const TGeoCurve& first, const TGeoCurve& second, double radius, TGeoPoint near,
                         TGeoPoint& centre) {
  std::vector<TGeoPoint> centres;
  if (const TGeoFault fault = TouchingCentres(first, second, radius, near, centres); fault != TGeoFault::None)
    return fault;
  centre = centres[NearestPoint(centres, near)];
  return TGeoFault::None;
}

// A start point is a circle of no radius, with the outer tangents alone.
TGeoFault TangentsFromPoint(TGeoPoint from, const TGeoCircle& circle, std::vector<TGeoSegment>& tangents) {
  tangents.clear();
  if (const TGeoFault fault = CheckCurve(GeoCircle(circle.Centre, circle.Radius)); fault != TGeoFault::None)
    return fault;
  if (!IsFinite(from)) return TGeoFault::BeyondRange;
  const TFrame frame(from, {circle.Centre}, {circle.Radius});
  const TGeoPoint w = frame.In(circle.Centre);
  const double r = frame.In(circle.Radius);
  std::vector<TGeoSegment> found;
  if (Length(w) > Touching * r) TangentsWithNormal(frame, w, 0, r, r, false, found);
  for (TGeoSegment& s : found) s.From = from;  // exactly where it starts
  return KeepFinite(found, tangents, FiniteSegment, TGeoFault::PointInside);
}

TGeoFault TangentsBetween(const TGeoCircle& first, const TGeoCircle& second, std::vector<TGeoSegment>& tangents) {
  tangents.clear();
  const TGeoCurve p = GeoCircle(first.Centre, first.Radius), q = GeoCircle(second.Centre, second.Radius);
  for (const TGeoCurve* curve : {&p, &q})
    if (const TGeoFault fault = CheckCurve(*curve); fault != TGeoFault::None) return fault;
  if (const TGeoFault fault = CheckPair(p, q); fault != TGeoFault::None) return fault;
  const TFrame frame(first.Centre, {second.Centre}, {first.Radius, second.Radius});
  const TGeoPoint w = frame.In(second.Centre);
  const double r1 = frame.In(first.Radius), r2 = frame.In(second.Radius);
  std::vector<TGeoSegment> found;
  if (Length(w) > Touching * std::max(r1, r2)) {
    TangentsWithNormal(frame, w, r1, r2, r2 - r1, false, found);
    TangentsWithNormal(frame, w, r1, r2, -(r1 + r2), true, found);
  }
  return KeepFinite(found, tangents, FiniteSegment, TGeoFault::CircleInside);
}

TGeoFault TangentFromPoint(TGeoPoint from, const TGeoCircle& circle, TGeoPoint near, TGeoSegment& tangent) {
  std::vector<TGeoSegment> tangents;
  if (const TGeoFault fault = TangentsFromPoint(from, circle, tangents); fault != TGeoFault::None) return fault;
  tangent = tangents[NearestPoint(TouchingPoints(tangents), near)];
  return TGeoFault::None;
}

TGeoFault TangentBetween(const TGeoCircle& first, const TGeoCircle& second, TGeoPoint near, TGeoSegment& tangent) {
  std::vector<TGeoSegment> tangents;
  if (const TGeoFault fault = TangentsBetween(first, second, tangents); fault != TGeoFault::None) return fault;
  tangent = tangents[NearestPoint(TouchingPoints(tangents), near)];
  return TGeoFault::None;
}

// Compared on the offsets from near scaled together, so that far points
// neither overflow nor tie.
size_t NearestPoint(const std::vector<TGeoPoint>& points, TGeoPoint near) {
  double largest = 0;
  for (const TGeoPoint p : points) {
    const double away = Magnitude(Minus(p, near));
    if (std::isfinite(away)) largest = std::max(largest, away);
  }
  const int scale = largest == 0 ? 0 : std::ilogb(largest);
  size_t nearest = 0;
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < points.size(); ++i) {
    const TGeoPoint away = Scaled(Minus(points[i], near), scale);
    const double d2 = Dot(away, away);
    if (d2 < best) {
      best = d2;
      nearest = i;
    }
  }
  return nearest;
}
