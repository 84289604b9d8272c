/*
 * Calls the geometry functions directly, without a form: circles and arcs through points, circles
 * of a given radius touching two curves, and tangent lines. Tables pair the input with the
 * expected fault and, where the numbers were worked by hand, with a result compared bit for bit.
 * The touching circles and tangents found are also measured again in long double by separate
 * helpers, so a wrong result is seen even where no exact one is listed. Functions that return
 * every solution are tested beside those that choose the one nearest a point, and further cases
 * sit at the tolerance of 1e-8 and near the largest doubles.
 */
#include "Construct.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestUtil.h"

namespace {

using F = TGeoFault;

TGeoCurve Line(double x1, double y1, double x2, double y2) { return GeoLine({x1, y1}, {x2, y2}); }
TGeoCurve Circle(double x, double y, double r) { return GeoCircle({x, y}, r); }

// For messages only. std::to_string writes six decimals, so two points that differ by less may
// print alike although the comparison failed.
std::string Text(TGeoPoint p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

// Plain == on both coordinates: 0 and -0 count as the same, and a NaN equals nothing, so it fails
// the check.
bool SamePoint(TGeoPoint a, TGeoPoint b) { return a.X == b.X && a.Y == b.Y; }

// Within 1e-9 of the larger magnitude (or exactly, when exact).
bool Near(double a, double b, bool exact) {
  if (exact) return a == b;
  // The 1.0 keeps the tolerance from shrinking to nothing around zero. Values up to 1 may differ
  // by 1e-9, while values near 1e300 may differ by 1e291.
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}
bool NearPoint(TGeoPoint a, TGeoPoint b, bool exact) { return Near(a.X, b.X, exact) && Near(a.Y, b.Y, exact); }

// The checks redo the geometry in long double, the plain way.
using LD = long double;
// Each coordinate is widened before the subtraction, because widening the difference would keep
// the rounding already done in double. std::hypot avoids squaring the parts into an overflow.
LD Dist(TGeoPoint a, TGeoPoint b) { return std::hypot(LD(a.X) - LD(b.X), LD(a.Y) - LD(b.Y)); }
// The cross product of the line's direction with the way from P1 to the point, divided by the
// line's length. For the line from 0,0 to 10,0 and the point 3,5 that is 10 * 5 / 10 = 5. The line
// counts as endless, and it must have a length or this divides by zero.
LD DistToLine(TGeoPoint p, const TGeoCurve& line) {
  const LD dx = LD(line.P2.X) - line.P1.X, dy = LD(line.P2.Y) - line.P1.Y;
  return std::fabs(dx * (LD(p.Y) - line.P1.Y) - dy * (LD(p.X) - line.P1.X)) / std::hypot(dx, dy);
}

// A circle of radius r about centre touches the curve: a line r away, a
// circle R + r or |R - r| away.
bool Touches(TGeoPoint centre, double r, const TGeoCurve& curve, LD size) {
  // The caller gives the scale. The table of centres passes 10, which allows 1e-8; its parallel
  // lines with a radius of 5 * (1 + 0.9e-9) miss by 4.5e-9 and still count as touching.
  const LD tolerance = 1e-9L * size;
  if (!curve.IsCircle) return std::fabs(DistToLine(centre, curve) - r) <= tolerance;
  const LD d = Dist(centre, curve.Circle.Centre), big = curve.Circle.Radius;
  // The sum is touching from outside, the difference touching with one circle inside the other.
  // For a circle of 25 and a radius of 12 the centres lie 37 or 13 away, as 35,12 and 5,12 do.
  return std::fabs(d - (big + r)) <= tolerance || std::fabs(d - std::fabs(big - r)) <= tolerance;
}

// ---------------------------------------------------------------------------
// Circles on a diameter and through three points.

struct CircleCase {
  const char* name;
  // Two points for a diameter, three for a circle through them; the number alone decides which
  // function is called.
  std::vector<TGeoPoint> points;
  F fault;
  // Left empty in the rows that expect a fault, where it is not looked at.
  TGeoCircle circle;
  bool exact;
};

// Expects two or three points. With two it takes them as a diameter, and otherwise it reads p[2]
// without a check.
TGeoFault Through(const std::vector<TGeoPoint>& p, TGeoCircle& circle) {
  return p.size() == 2 ? CircleOnDiameter(p[0], p[1], circle) : CircleThrough(p[0], p[1], p[2], circle);
}

TEST(Construct, CirclesOnADiameterAndThroughThreePoints) {
  const double big = 1e300;
  // The tolerance rows step over both limits. Points 9e-9 apart coincide, points 1.5e-8 apart are
  // distinct but give a radius of 7.5e-9, and 2e-8 gives exactly 1e-8, which is accepted. For the
  // nearly flat arc with a chord of 1e6 and a height of 1e-3, the radius is 2.5e11 / 2e-3 plus
  // half the height, or 1.25e14 + 5e-4. A height of 1e-7 on the same chord counts as collinear.
  const CircleCase cases[] = {
      {"diameter on the x axis", {{0, 0}, {10, 0}}, F::None, {{5, 0}, 5}, true},
      {"diameter of a 6-8-10 triangle", {{1, 2}, {7, 10}}, F::None, {{4, 6}, 5}, true},
      {"diameter at odd coordinates", {{-3, 1}, {2, 1}}, F::None, {{-0.5, 1}, 2.5}, true},
      {"diameter one point twice", {{4, 4}, {4, 4}}, F::Coincident, {}, false},
      {"diameter points nearer than the tolerance", {{0, 0}, {0, 9e-9}}, F::Coincident, {}, false},
      {"diameter of a radius below the tolerance", {{0, 0}, {1.5e-8, 0}}, F::NoRadius, {}, false},
      {"diameter exactly twice the tolerance", {{0, 0}, {2e-8, 0}}, F::None, {{1e-8, 0}, 1e-8}, true},
      {"diameter near 1e300", {{big, 0}, {-big, 0}}, F::None, {{0, 0}, big}, true},
      {"diameter beyond the doubles", {{1.5e308, 0}, {-1.5e308, 0}}, F::BeyondRange, {}, false},
      {"through a right angle", {{0, 0}, {2, 0}, {0, 2}}, F::None, {{1, 1}, std::sqrt(2.0)}, false},
      {"through 3-4-5 points", {{0, 0}, {10, 0}, {5, 5}}, F::None, {{5, 0}, 5}, true},
      {"through points of a circle of 5", {{3, 4}, {-5, 0}, {4, -3}}, F::None, {{0, 0}, 5}, true},
      {"through the same points clockwise", {{4, -3}, {-5, 0}, {3, 4}}, F::None, {{0, 0}, 5}, true},
      {"through offset points", {{103, 204}, {95, 200}, {104, 197}}, F::None, {{100, 200}, 5}, true},
      {"first two coincide", {{1, 1}, {1, 1}, {2, 0}}, F::Coincident, {}, false},
      {"first and third coincide", {{1, 1}, {2, 0}, {1, 1}}, F::Coincident, {}, false},
      {"second and third coincide", {{1, 1}, {2, 0}, {2, 0}}, F::Coincident, {}, false},
      {"on one line", {{0, 0}, {1, 1}, {2, 2}}, F::Collinear, {}, false},
      {"third between the others", {{0, 0}, {4, 0}, {1, 0}}, F::Collinear, {}, false},
      {"off the line by its rounding", {{0, 0}, {1e6, 0}, {5e5, 1e-7}}, F::Collinear, {}, false},
      {"off the line by enough",
       {{0, 0}, {1e6, 0}, {5e5, 1e-3}},
       F::None,
       {{5e5, -1.25e14 + 5e-4}, 1.25e14 + 5e-4},
       false},
      {"through points near 1e300", {{big, 0}, {0, big}, {-big, 0}}, F::None, {{0, 0}, big}, false},
      {"a tiny triangle", {{0, 0}, {4e-9, 0}, {0, 4e-9}}, F::Coincident, {}, false},
  };
  for (const auto& c : cases) {
    // Filled with values no case expects, so a function that reports success without writing the
    // circle is caught.
    TGeoCircle circle{{-1, -1}, -1};
    const F fault = Through(c.points, circle);
    EXPECT_EQ(fault, c.fault) << c.name;
    // A wrong fault has been reported by the line above. The circle is compared only when one was
    // both expected and returned.
    if (c.fault != F::None || fault != F::None) continue;
    // The centre may be off in proportion to the radius. For the flat arc of radius 1.25e14 that
    // is 1.25e5, since a small rounding of the height moves such a centre far.
    const double size = std::max(1.0, c.circle.Radius);
    EXPECT_TRUE(c.exact ? SamePoint(circle.Centre, c.circle.Centre)
                        : Dist(circle.Centre, c.circle.Centre) <= 1e-9L * size)
        << c.name << ": " << Text(circle.Centre);
    EXPECT_TRUE(Near(circle.Radius, c.circle.Radius, c.exact)) << c.name << ": " << circle.Radius;
  }
}

// ---------------------------------------------------------------------------
// Arcs through three points.

// How far apart two angles are, the whole turns aside: 359.99999999 and 0
// are one direction.
double TurnApart(double a, double b) { return std::remainder(a - b, 360.0); }

struct ArcCase {
  const char* name;
  // In the order typed. The middle point decides which of the two arcs between the ends is meant.
  TGeoPoint start, on, end;
  F fault;
  // The angles are in degrees and run counter-clockwise from the start to the end, so the end may
  // be the smaller number, as in 270 to 90.
  TGeoArc arc;
};

// Typed clockwise, the ends change places: 10,-1e-6 over -10,0 to 10,1e-6 becomes an arc from
// about 5.7e-6 degrees up to just under 360. Mixing up the two would leave a sliver instead of
// almost a whole turn. In the 3-4-5 row the angles are those of 3,4 and 4,-3 seen from the origin.
TEST(Construct, ArcsThroughThreePointsRunCounterClockwise) {
  const ArcCase cases[] = {
      {"upper half, counter-clockwise", {10, 0}, {0, 10}, {-10, 0}, F::None, {{0, 0}, 10, 0, 180}},
      {"upper half, clockwise: swapped", {-10, 0}, {0, 10}, {10, 0}, F::None, {{0, 0}, 10, 0, 180}},
      {"lower half, counter-clockwise", {-10, 0}, {0, -10}, {10, 0}, F::None, {{0, 0}, 10, 180, 0}},
      {"across 0 degrees", {0, -10}, {10, 0}, {0, 10}, F::None, {{0, 0}, 10, 270, 90}},
      {"across 0 degrees, clockwise", {0, 10}, {10, 0}, {0, -10}, F::None, {{0, 0}, 10, 270, 90}},
      {"the diagonals", {1, 1}, {-1, 1}, {-1, -1}, F::None, {{0, 0}, std::sqrt(2.0), 45, 225}},
      {"the other diagonals", {-1, -1}, {1, -1}, {1, 1}, F::None, {{0, 0}, std::sqrt(2.0), 225, 45}},
      {"a 3-4-5 arc", {3, 4}, {-5, 0}, {4, -3}, F::None, {{0, 0}, 5, 53.13010235415598, 323.13010235415598}},
      {"an off-centre quarter",
       {105, 200},
       {100 + 5 / std::sqrt(2.0), 200 + 5 / std::sqrt(2.0)},
       {100, 205},
       F::None,
       {{100, 200}, 5, 0, 90}},
      {"almost a whole turn, clockwise",
       {10, -1e-6},
       {-10, 0},
       {10, 1e-6},
       F::None,
       {{0, 0}, 10, 5.729577951308e-6, 359.999994270422}},
      {"collinear", {0, 0}, {1, 1}, {3, 3}, F::Collinear, {}},
      {"end on the start", {0, 0}, {1, 1}, {0, 0}, F::Coincident, {}},
  };
  for (const auto& c : cases) {
    TGeoArc arc;
    EXPECT_EQ(ArcThrough(c.start, c.on, c.end, arc), c.fault) << c.name;
    if (c.fault != F::None) continue;
    EXPECT_TRUE(NearPoint(arc.Centre, c.arc.Centre, false)) << c.name << ": " << Text(arc.Centre);
    EXPECT_TRUE(Near(arc.Radius, c.arc.Radius, false)) << c.name;
    EXPECT_NEAR(TurnApart(arc.StartAngle, c.arc.StartAngle), 0, 1e-9) << c.name << ": " << arc.StartAngle;
    EXPECT_NEAR(TurnApart(arc.EndAngle, c.arc.EndAngle), 0, 1e-9) << c.name << ": " << arc.EndAngle;
    // TurnApart takes 360 and 0 as equal, so the range is checked separately: 0 is allowed, 360 is
    // not.
    EXPECT_TRUE(arc.StartAngle >= 0 && arc.StartAngle < 360 && arc.EndAngle >= 0 && arc.EndAngle < 360) << c.name;
  }
}

// The table above would let 269.9999999999 pass for 270. Here the angles on the axes and
// diagonals, the radius and the centre must come out without any rounding error.
TEST(Construct, ArcAnglesAtTheAxesAreExact) {
  TGeoArc arc;
  ASSERT_EQ(ArcThrough({0, -10}, {10, 0}, {0, 10}, arc), F::None);
  EXPECT_EQ(arc.StartAngle, 270);
  EXPECT_EQ(arc.EndAngle, 90);
  EXPECT_EQ(arc.Radius, 10);
  EXPECT_TRUE(SamePoint(arc.Centre, {0, 0}));
  ASSERT_EQ(ArcThrough({1, 1}, {-1, 1}, {-1, -1}, arc), F::None);
  EXPECT_EQ(arc.StartAngle, 45);
  EXPECT_EQ(arc.EndAngle, 225);
}

// ---------------------------------------------------------------------------
// Circles of a radius touching two curves.

struct TouchCase {
  const char* name;
  TGeoCurve first, second;
  double r;
  // Matters here only where endlessly many circles fit, as with parallel lines or a ring between
  // concentric circles. In the other rows all centres are returned whatever it is.
  TGeoPoint near;
  F fault;
  // The number of different centres: solutions that fall together where curves just touch are
  // counted once.
  size_t count;
  std::vector<TGeoPoint> exact;  // worked by hand: each among the centres, bit for bit
};

TEST(Construct, CentresOfCirclesTouchingTwoCurves) {
  const TGeoCurve xAxis = Line(0, 0, 10, 0), yAxis = Line(0, 0, 0, 10);
  // A line gives two parallels at distance r, a circle gives two circles of R + r and |R - r|, and
  // the centres are where they meet. For the x axis, the circle about 0,3 of radius 5 and r = 1,
  // the parallels y = 1 and y = -1 meet circles of 6 and 4. The first parallel gives four points,
  // the second two from the circle of 6 and just 0,-1 from the circle of 4, seven in all.
  const TouchCase cases[] = {
      // Two lines that cross: four, either side of each.
      {"the axes", xAxis, yAxis, 5, {}, F::None, 4, {{5, 5}, {5, -5}, {-5, 5}, {-5, -5}}},
      {"a 3-4-5 slope", xAxis, Line(0, 0, 8, 6), 3, {}, F::None, 4, {{9, 3}, {1, -3}, {-1, 3}, {-9, -3}}},
      {"lines given backwards",
       Line(10, 0, 0, 0),
       Line(0, 10, 0, 0),
       5,
       {},
       F::None,
       4,
       {{5, 5}, {5, -5}, {-5, 5}, {-5, -5}}},
      {"lines that cross far away", Line(0, 0, 1, 0), Line(0, 1, 1e6, 0), 0.5, {}, F::None, 4, {}},
      // Parallel lines: one, on the middle line at the foot of near.
      {"parallel 2r apart", xAxis, Line(0, 10, 10, 10), 5, {3, 7}, F::None, 1, {{3, 5}}},
      {"parallel, opposite ways", xAxis, Line(10, -10, -20, -10), 5, {-40, 8}, F::None, 1, {{-40, -5}}},
      {"parallel 2r apart to 1e-9", xAxis, Line(0, 10, 10, 10), 5 * (1 + 0.9e-9), {1, 1}, F::None, 1, {{1, 5}}},
      {"parallel, apart by more than 1e-9", xAxis, Line(0, 10, 10, 10), 5 * (1 + 2e-9), {1, 1}, F::NoTouching, 0, {}},
      {"parallel, too far apart", xAxis, Line(0, 10, 10, 10), 4, {}, F::NoTouching, 0, {}},
      {"one line twice", xAxis, Line(20, 0, 30, 0), 5, {}, F::Same, 0, {}},
      // A line and a circle: up to eight.
      {"line through the centre",
       xAxis,
       Circle(0, 0, 25),
       12,
       {},
       F::None,
       8,
       {{35, 12}, {-35, 12}, {5, 12}, {-5, 12}, {35, -12}, {-35, -12}, {5, -12}, {-5, -12}}},
      {"circle first", Circle(0, 0, 25), xAxis, 12, {}, F::None, 8, {{35, 12}, {-5, -12}}},
      {"line through the circle, one touching inside", xAxis, Circle(0, 3, 5), 1, {}, F::None, 7, {{0, -1}}},
      {"line through the circle, six", xAxis, Circle(0, 3, 5), 3, {}, F::None, 6, {{8, 3}, {-8, 3}, {2, 3}, {-2, 3}}},
      {"line touching the circle", xAxis, Circle(0, 5, 5), 1, {}, F::None, 4, {{0, 1}, {0, -1}}},
      {"circle above the line, three", xAxis, Circle(0, 10, 5), 7.5, {}, F::None, 3, {{0, 7.5}}},
      {"circle above the line, two", xAxis, Circle(0, 10, 5), 4, {}, F::None, 2, {}},
      {"circle above the line, exactly touching", xAxis, Circle(0, 10, 5), 2.5, {}, F::None, 1, {{0, 2.5}}},
      {"circle above the line, too small", xAxis, Circle(0, 10, 5), 1, {}, F::NoTouching, 0, {}},
      {"the circle's own radius", Line(-10, 0, 10, 0), Circle(0, 8, 5), 5, {}, F::None, 2, {}},
      // Two circles: up to eight.
      {"circles apart, touching at one", Circle(0, 0, 1), Circle(10, 0, 1), 4, {}, F::None, 1, {{5, 0}}},
      {"circles apart, four", Circle(0, 0, 1), Circle(10, 0, 1), 5, {}, F::None, 4, {{6, 0}, {4, 0}}},
      {"circles apart, whole numbers", Circle(0, 0, 5), Circle(14, 0, 5), 20, {}, F::None, 8, {{7, 24}, {7, -24}}},
      {"circles apart, eight", Circle(0, 0, 1), Circle(4, 0, 1), 4, {}, F::None, 8, {}},
      {"circles apart, too small", Circle(0, 0, 1), Circle(10, 0, 1), 3, {}, F::NoTouching, 0, {}},
      {"circles that touch, of the radius of both", Circle(0, 0, 5), Circle(20, 0, 5), 5, {}, F::None, 1, {{10, 0}}},
      {"one inside the other", Circle(0, 0, 10), Circle(2, 0, 3), 3, {}, F::None, 2, {}},
      {"concentric, a ring", Circle(0, 0, 1), Circle(0, 0, 3), 1, {0, 10}, F::None, 1, {{0, 2}}},
      {"concentric, near at the centre", Circle(0, 0, 1), Circle(0, 0, 3), 1, {0, 0}, F::None, 1, {{2, 0}}},
      {"concentric, around both", Circle(5, 5, 1), Circle(5, 5, 3), 2, {5, -100}, F::None, 1, {{5, 4}}},
      {"concentric, no ring", Circle(0, 0, 1), Circle(0, 0, 3), 0.5, {}, F::NoTouching, 0, {}},
      {"one circle twice", Circle(1, 2, 3), Circle(1, 2, 3), 1, {}, F::Same, 0, {}},
      // What is refused before anything is worked out.
      {"a radius of 0", xAxis, yAxis, 0, {}, F::NoRadius, 0, {}},
      {"a negative radius", xAxis, yAxis, -5, {}, F::NoRadius, 0, {}},
      {"a radius of 1e-300", xAxis, yAxis, 1e-300, {}, F::NoRadius, 0, {}},
      {"a line of no length", Line(3, 3, 3, 3), yAxis, 1, {}, F::NoLength, 0, {}},
      {"a circle of no radius", xAxis, Circle(3, 3, 0), 1, {}, F::NoRadius, 0, {}},
      {"a circle of a radius below the tolerance", Circle(3, 3, 1e-9), xAxis, 1, {}, F::NoRadius, 0, {}},
      {"an infinite radius", xAxis, yAxis, std::numeric_limits<double>::infinity(), {}, F::BeyondRange, 0, {}},
  };
  for (const auto& c : cases) {
    // Starts with one stale point, so a refusal has to empty the list to meet the count of 0.
    std::vector<TGeoPoint> centres{{-1, -1}};
    EXPECT_EQ(TouchingCentres(c.first, c.second, c.r, c.near, centres), c.fault) << c.name;
    EXPECT_EQ(centres.size(), c.count) << c.name;
    // CheckTouching gets neither the near point nor a list, and still must come to the same
    // verdict in every row, including the radius that fits no circle.
    EXPECT_EQ(CheckTouching(c.first, c.second, c.r), c.fault) << c.name;
    for (const TGeoPoint& e : c.exact) {
      // Searches the whole list, so this table does not depend on the order of the centres.
      const auto same = [e](TGeoPoint p) { return SamePoint(p, e); };
      EXPECT_TRUE(std::any_of(centres.begin(), centres.end(), same)) << c.name << ": " << Text(e);
    }
    // Applied to every centre returned, listed by hand or not. Together with the count it covers
    // the rows whose exact list is empty or partial.
    for (const TGeoPoint& p : centres) {
      EXPECT_TRUE(Touches(p, c.r, c.first, 10) && Touches(p, c.r, c.second, 10)) << c.name << ": " << Text(p);
    }
  }
}

TEST(Construct, TouchingCircleNearestThePointOfEveryCount) {
  const TGeoCurve xAxis = Line(0, 0, 10, 0);
  struct Choice {
    TGeoCurve first, second;
    double r;
    TGeoPoint near, centre;
  };
  // The rows at 0,0 and 5,5 hold the edge cases: from 0,0 all four centres are equally far and the
  // first, 5,5, must win, so the order in which centres are produced matters here. On parallel
  // lines the centre follows the near point along the middle line, from 1e6,-3 to 1e6,5.
  const Choice choices[] = {
      {xAxis, Line(0, 0, 0, 10), 5, {1, 1}, {5, 5}},
      {xAxis, Line(0, 0, 0, 10), 5, {-1, 1}, {-5, 5}},
      {xAxis, Line(0, 0, 0, 10), 5, {-1, -1}, {-5, -5}},
      {xAxis, Line(0, 0, 0, 10), 5, {100, -1}, {5, -5}},
      {xAxis, Line(0, 0, 0, 10), 5, {5, 5}, {5, 5}},  // on a centre
      {xAxis, Line(0, 0, 0, 10), 5, {0, 0}, {5, 5}},  // all as near: the first
      {xAxis, Circle(0, 0, 25), 12, {30, 30}, {35, 12}},
      {xAxis, Circle(0, 0, 25), 12, {4, -10}, {5, -12}},
      {xAxis, Circle(0, 0, 25), 12, {-6, 13}, {-5, 12}},
      {xAxis, Circle(0, 0, 25), 12, {-1e3, -1}, {-35, -12}},
      {xAxis, Circle(0, 10, 5), 7.5, {0, 0}, {0, 7.5}},
      {Circle(0, 0, 1), Circle(10, 0, 1), 5, {4.1, 0}, {4, 0}},
      {Circle(0, 0, 1), Circle(10, 0, 1), 5, {6, 0}, {6, 0}},
      {Circle(0, 0, 1), Circle(10, 0, 1), 4, {-1e6, 1e6}, {5, 0}},
      {xAxis, Line(0, 10, 10, 10), 5, {1e6, -3}, {1e6, 5}},
  };
  for (const auto& c : choices) {
    TGeoPoint centre;
    ASSERT_EQ(TouchingCentre(c.first, c.second, c.r, c.near, centre), F::None) << Text(c.near);
    EXPECT_TRUE(SamePoint(centre, c.centre)) << Text(c.near) << " gave " << Text(centre);
  }
}

TEST(Construct, TouchingAtTheEdgesOfTheDoubles) {
  std::vector<TGeoPoint> centres;
  // A radius of 1e300: the lines' crossing is nothing beside it.
  ASSERT_EQ(TouchingCentres(Line(0, 0, 10, 0), Line(0, 0, 0, 10), 1e300, {}, centres), F::None);
  // Stops the test before centres[0] is read from a list that is too short. The next check also
  // fixes the order: the centre on the positive side of both lines comes first.
  ASSERT_EQ(centres.size(), 4u);
  EXPECT_TRUE(SamePoint(centres[0], {1e300, 1e300}));
  // Two circles beside a radius of 1e300 are one point: every centre on the
  // ring about them touches both to the doubles' precision.
  ASSERT_EQ(TouchingCentres(Circle(0, 0, 1), Circle(10, 0, 1), 1e300, {0, 5}, centres), F::None);
  // The near point 0,5 lies straight above, so the centre is expected there. The sideways limit of
  // 1e286 is 1e-14 of the radius, room for rounding in a value that would ideally be close to 0.
  for (const TGeoPoint& p : centres) EXPECT_TRUE(Near(p.Y, 1e300, false) && std::fabs(p.X) < 1e286) << Text(p);
  // A line and a circle likewise.
  ASSERT_EQ(TouchingCentres(Line(0, 0, 10, 0), Circle(0, 5, 1), 1e300, {}, centres), F::None);
  for (const TGeoPoint& p : centres) EXPECT_TRUE(Near(std::fabs(p.Y), 1e300, false)) << Text(p);
  // Lines near 1e300: the centres are as near as the doubles there allow.
  const double far = 1e300;
  ASSERT_EQ(TouchingCentres(Line(far, far, far + 1e299, far), Line(far, far, far, far + 1e299), 1e298, {}, centres),
            F::None);
  EXPECT_EQ(centres.size(), 4u);
  for (const TGeoPoint& p : centres) EXPECT_TRUE(Near(std::fabs(p.X - far), 1e298, false)) << Text(p);
  // Offsets that the coordinates' rounding swallows give one centre.
  ASSERT_EQ(TouchingCentres(Line(far, far, 0, far), Line(far, far, far, 0), 1, {}, centres), F::None);
  // Neighbouring doubles near 1e300 are about 1.5e284 apart, so adding or taking away 1 changes
  // nothing. All four offset crossings are the same point and are returned once.
  EXPECT_EQ(centres.size(), 1u);
  // Of lines all but parallel, the centres along the narrow angle lie
  // beyond the doubles and are dropped; those along the wide one are kept.
  ASSERT_EQ(TouchingCentres(Line(0, 0, 1, 0), Line(0, 0, 1, 2e-12), 1e300, {}, centres), F::None);
  // The lines open by 2e-12, so a centre in the narrow angle lies about 1e300 / 1e-12 = 1e312 from
  // the crossing, more than a double can hold. In the wide angle the distance stays about 1e300.
  EXPECT_EQ(centres.size(), 2u);
  // With none left the answer is refused, not written.
  EXPECT_EQ(TouchingCentres(Circle(-1.7e308, 0, 1), Circle(1.7e308, 0, 1), 1.7e308, {}, centres), F::BeyondRange);
  // The list still held the two centres of the call before, so this shows that a refusal clears
  // old results.
  EXPECT_TRUE(centres.empty());
  // A near point far away on parallel lines: the foot is still a number.
  ASSERT_EQ(TouchingCentres(Line(0, 0, 10, 0), Line(0, 10, 10, 10), 5, {-1e308, 1e308}, centres), F::None);
  // The foot keeps the near point's x and takes its y from the middle line. A plain dot product of
  // -1e308 with the line's length of 10 would already overflow.
  EXPECT_TRUE(SamePoint(centres[0], {-1e308, 5}));
}

// ---------------------------------------------------------------------------
// Tangent lines.

struct TangentCase {
  const char* name;
  // Chooses between TangentsFromPoint and TangentsBetween. When set, the radius of first is
  // ignored, and the rows give it as 0.
  bool fromPoint;
  TGeoCircle first;  // its centre is the start point when fromPoint
  TGeoCircle second;
  F fault;
  size_t count;
  std::vector<TGeoSegment> exact;
};

// The line from From to To touches the circle at To; from a circle, it
// touches that circle at From too.
bool TouchesAt(TGeoPoint at, TGeoPoint other, const TGeoCircle& circle) {
  // Two conditions make a tangent: the end lies on the circle, and the line is at right angles to
  // the radius there. Testing the distance alone would accept a line that cuts through the circle.
  const LD size = std::max(1.0, circle.Radius);
  const LD dx = LD(other.X) - at.X, dy = LD(other.Y) - at.Y;
  // The dot product of the radius with the line, zero at a right angle. At -4,3 with the other end
  // at -1,7 and the centre at 0,0 it is 4 * 3 + (-3) * 4 = 0. Its limit grows with the length of
  // the line, as the product itself does.
  const LD along = (LD(circle.Centre.X) - at.X) * dx + (LD(circle.Centre.Y) - at.Y) * dy;
  return std::fabs(Dist(at, circle.Centre) - circle.Radius) <= 1e-9L * size &&
         std::fabs(along) <= 1e-9L * size * std::hypot(dx, dy);
}

TEST(Construct, TangentsFromAPointAndBetweenCircles) {
  // Circles apart have four tangents, two outer and two inner. Circles that cross keep the outer
  // two, and so do circles touching from outside, where an inner tangent would shrink to the
  // single point of contact. A start point 1e-13 outside the circle is treated as lying on it and
  // refused.
  const TangentCase cases[] = {
      {"from a point, by hand", true, {{-1, 7}, 0}, {{0, 0}, 5}, F::None, 2, {{{-1, 7}, {-4, 3}}, {{-1, 7}, {3, 4}}}},
      {"from a point on the axis", true, {{0, 10}, 0}, {{0, 0}, 5}, F::None, 2, {}},
      {"from a point on the circle", true, {{3, 4}, 0}, {{0, 0}, 5}, F::PointInside, 0, {}},
      {"from a point a hair outside", true, {{5 + 1e-13, 0}, 0}, {{0, 0}, 5}, F::PointInside, 0, {}},
      {"from a point inside", true, {{1, 1}, 0}, {{0, 0}, 5}, F::PointInside, 0, {}},
      {"from the centre", true, {{0, 0}, 0}, {{0, 0}, 5}, F::PointInside, 0, {}},
      {"to a circle of no radius", true, {{10, 0}, 0}, {{0, 0}, 1e-300}, F::NoRadius, 0, {}},
      {"equal circles apart", false, {{0, 0}, 1}, {{10, 0}, 1}, F::None, 4, {{{0, -1}, {10, -1}}, {{0, 1}, {10, 1}}}},
      {"circles apart, inner by hand",
       false,
       {{0, 0}, 10},
       {{50, 0}, 20},
       F::None,
       4,
       {{{6, -8}, {38, 16}}, {{6, 8}, {38, -16}}}},
      {"circles that touch outside", false, {{0, 0}, 5}, {{20, 0}, 15}, F::None, 2, {}},
      {"circles that cross", false, {{0, 0}, 5}, {{6, 0}, 5}, F::None, 2, {{{0, -5}, {6, -5}}, {{0, 5}, {6, 5}}}},
      {"circles that touch inside", false, {{0, 0}, 10}, {{4, 0}, 6}, F::CircleInside, 0, {}},
      {"one inside the other", false, {{0, 0}, 10}, {{1, 0}, 2}, F::CircleInside, 0, {}},
      {"concentric", false, {{0, 0}, 10}, {{0, 0}, 2}, F::CircleInside, 0, {}},
      {"one circle twice", false, {{3, 3}, 2}, {{3, 3}, 2}, F::Same, 0, {}},
      {"a first circle of no radius", false, {{0, 0}, 0}, {{10, 0}, 2}, F::NoRadius, 0, {}},
      {"huge circles apart", false, {{-1e300, 0}, 1e299}, {{1e300, 0}, 1e299}, F::None, 4, {}},
      {"circles near 1e300", false, {{1e300, 1e300}, 1e298}, {{1.1e300, 1e300}, 1e298}, F::None, 4, {}},
  };
  for (const auto& c : cases) {
    // One empty segment to begin with, so that a refusal must clear the list to reach the count of
    // 0.
    std::vector<TGeoSegment> tangents{{}};
    const F fault = c.fromPoint ? TangentsFromPoint(c.first.Centre, c.second, tangents)
                                : TangentsBetween(c.first, c.second, tangents);
    EXPECT_EQ(fault, c.fault) << c.name;
    EXPECT_EQ(tangents.size(), c.count) << c.name;
    for (const TGeoSegment& e : c.exact) {
      // Both ends must match in this direction, from the start point or first circle to the second
      // circle. The same line reversed does not count.
      const auto same = [e](const TGeoSegment& s) { return SamePoint(s.From, e.From) && SamePoint(s.To, e.To); };
      EXPECT_TRUE(std::any_of(tangents.begin(), tangents.end(), same))
          << c.name << ": " << Text(e.From) << " " << Text(e.To);
    }
    for (const TGeoSegment& s : tangents) {
      EXPECT_TRUE(TouchesAt(s.To, s.From, c.second)) << c.name << ": " << Text(s.From) << " " << Text(s.To);
      // The start point must come back unchanged, bit for bit. It is no touching point, so
      // TouchesAt applies to From only when the line starts on a circle.
      if (c.fromPoint)
        EXPECT_TRUE(SamePoint(s.From, c.first.Centre)) << c.name;
      else
        EXPECT_TRUE(TouchesAt(s.From, s.To, c.first)) << c.name << ": " << Text(s.From) << " " << Text(s.To);
    }
  }
}

TEST(Construct, TangentNearestThePointByItsTouchingPoint) {
  struct Choice {
    bool fromPoint;
    TGeoCircle first, second;
    TGeoPoint near;
    TGeoSegment tangent;
  };
  // The distance is measured to the touching point on the second circle. For two circles of 1 that
  // are 10 apart, 10,2 is 1 away from the outer point 10,1 and about 1.04 from the inner one near
  // 9.8,0.98, so the outer tangent is chosen.
  const Choice choices[] = {
      {true, {{-1, 7}, 0}, {{0, 0}, 5}, {-10, 0}, {{-1, 7}, {-4, 3}}},
      {true, {{-1, 7}, 0}, {{0, 0}, 5}, {10, 0}, {{-1, 7}, {3, 4}}},
      {true, {{-1, 7}, 0}, {{0, 0}, 5}, {3, 4}, {{-1, 7}, {3, 4}}},
      {false, {{0, 0}, 10}, {{50, 0}, 20}, {38, 16}, {{6, -8}, {38, 16}}},
      {false, {{0, 0}, 10}, {{50, 0}, 20}, {38, -15}, {{6, 8}, {38, -16}}},
      {false, {{0, 0}, 1}, {{10, 0}, 1}, {10, 2}, {{0, 1}, {10, 1}}},
      {false, {{0, 0}, 1}, {{10, 0}, 1}, {10, -2}, {{0, -1}, {10, -1}}},
  };
  for (const auto& c : choices) {
    TGeoSegment tangent;
    const F fault = c.fromPoint ? TangentFromPoint(c.first.Centre, c.second, c.near, tangent)
                                : TangentBetween(c.first, c.second, c.near, tangent);
    ASSERT_EQ(fault, F::None) << Text(c.near);
    EXPECT_TRUE(SamePoint(tangent.From, c.tangent.From) && SamePoint(tangent.To, c.tangent.To))
        << Text(c.near) << " gave " << Text(tangent.From) << " " << Text(tangent.To);
  }
  // The inner tangents of circles apart are chosen as well: near the
  // touching point of one, whichever it is.
  std::vector<TGeoSegment> tangents;
  ASSERT_EQ(TangentsBetween({{0, 0}, 10}, {{50, 0}, 20}, tangents), F::None);
  for (const TGeoSegment& s : tangents) {
    TGeoSegment chosen;
    // Each tangent's own touching point is at distance 0 from itself, and the four touching points
    // differ, so that tangent has to be the one chosen.
    ASSERT_EQ(TangentBetween({{0, 0}, 10}, {{50, 0}, 20}, s.To, chosen), F::None);
    EXPECT_TRUE(SamePoint(chosen.To, s.To)) << Text(s.To);
  }
}

TEST(Construct, CurvesAndPairsThatCannotBeUsed) {
  struct PairCase {
    const char* name;
    TGeoCurve first, second;
    F fault;
  };
  // The line with ends 9e-9 apart in both x and y is refused although it is about 1.27e-8 long, so
  // the limit is not placed on the length itself. Two segments on one endless line are the same
  // curve whatever their direction, while parallel lines and concentric circles are accepted as
  // pairs.
  const PairCase cases[] = {
      {"a line", Line(0, 0, 1, 0), Line(0, 0, 0, 1), F::None},
      {"a line shorter than the tolerance", Line(0, 0, 9e-9, 9e-9), Line(0, 0, 0, 1), F::NoLength},
      {"a line of the tolerance", Line(0, 0, 1e-8, 0), Line(0, 0, 0, 1), F::None},
      {"a line to infinity", Line(0, 0, std::numeric_limits<double>::infinity(), 0), Line(0, 0, 0, 1), F::BeyondRange},
      {"a circle of no radius", Circle(0, 0, 0), Line(0, 0, 0, 1), F::NoRadius},
      {"a circle of 1e300", Circle(0, 0, 1e300), Line(0, 0, 0, 1), F::None},
      {"one line on another", Line(0, 0, 1, 1), Line(5, 5, -2, -2), F::Same},
      {"parallel lines", Line(0, 0, 1, 1), Line(0, 1, 1, 2), F::None},
      {"one circle twice", Circle(1, 1, 2), Circle(1, 1, 2), F::Same},
      {"concentric circles", Circle(1, 1, 2), Circle(1, 1, 3), F::None},
      {"a line and a circle", Line(0, 0, 1, 1), Circle(0, 0, 1), F::None},
  };
  for (const auto& c : cases) {
    // The checks go curve by curve and then to the pair, and stop at the first fault, so CheckPair
    // sees only curves that passed on their own.
    F fault = CheckCurve(c.first);
    if (fault == F::None) fault = CheckCurve(c.second);
    if (fault == F::None) fault = CheckPair(c.first, c.second);
    EXPECT_EQ(fault, c.fault) << c.name;
  }
  // The limit itself counts as apart: 1e-8 is accepted and 9e-9 is not. The last check has points
  // 2e300 apart, a distance whose square would overflow a double.
  EXPECT_EQ(CheckApart({0, 0}, {0, 1e-8}), F::None);
  EXPECT_EQ(CheckApart({0, 0}, {0, 9e-9}), F::Coincident);
  EXPECT_EQ(CheckApart({1e300, 0}, {-1e300, 0}), F::None);
}

}  // namespace
