/*
 * Checks plane geometry for drawing: rectangle corners, regular polygon vertices, closed outlines,
 * and parallel or concentric copies of lines and circles. Apart from ClosedOutline, which returns
 * its segments, the functions under test return a TShapeRefusal and fill an output argument. The
 * table-driven tests therefore compare the refusal first and the geometry where None is expected.
 * Many expected values are compared exactly, so a change in the arithmetic that merely rounds
 * differently can fail here. Lengths are judged against a tolerance of 1e-8, and whether exactly
 * 1e-8 passes depends on the function.
 */
#include "Shapes.h"

#include <cmath>
#include <limits>
#include <vector>

#include "TestUtil.h"

namespace {

using enum TShapeRefusal;
using Points = std::vector<TGeoPoint>;

// Finite, but adding 1e308 to it overflows, since the largest double is about 1.797e308. Cases
// built on it check that finite input with an infinite result gives TooLarge.
constexpr double Huge = 1.7e308;
// The next double after 1e-8. A line copy at exactly 1e-8 is refused and one at this distance is
// accepted, which pins the comparison to the last bit.
const double AboveTolerance = std::nextafter(1e-8, 1.0);

TEST(Shapes, RectangleCornersRunRoundFromTheFirst) {
  struct Case {
    const char* name;
    TGeoPoint corner, opposite;
    TShapeRefusal refusal;
    Points corners;
  };
  // The second corner lies along X from the first: {10, 10} and {-5, 3.5} give {-5, 10}, then the
  // opposite corner, then {10, 3.5}. A side of exactly 1e-8 passes, one of 5e-9 is Narrow. From
  // -1e308 to 1e308 the width itself overflows, yet the rectangle is accepted, as its corners are
  // finite; an infinite coordinate is TooLarge.
  const Case cases[] = {
      {"up and right", {0, 0}, {30, 20}, None, {{0, 0}, {30, 0}, {30, 20}, {0, 20}}},
      {"down and left", {10, 10}, {-5, 3.5}, None, {{10, 10}, {-5, 10}, {-5, 3.5}, {10, 3.5}}},
      {"width at the tolerance", {0, 0}, {1e-8, 5}, None, {{0, 0}, {1e-8, 0}, {1e-8, 5}, {0, 5}}},
      {"far out", {-1e308, 0}, {1e308, 1}, None, {{-1e308, 0}, {1e308, 0}, {1e308, 1}, {-1e308, 1}}},
      {"no width", {0, 0}, {0, 20}, Narrow, {}},
      {"height below the tolerance", {0, 0}, {20, 5e-9}, Narrow, {}},
      {"one point", {7, 7}, {7, 7}, Narrow, {}},
      {"beyond the doubles", {0, 0}, {std::numeric_limits<double>::infinity(), 1}, TooLarge, {}},
  };
  for (const auto& c : cases) {
    std::array<TGeoPoint, 4> corners{};
    EXPECT_EQ(RectangleCorners(c.corner, c.opposite, corners), c.refusal) << c.name;
    if (c.refusal == None) {
      EXPECT_EQ(Points(corners.begin(), corners.end()), c.corners) << c.name;
    }
  }
}

TEST(Shapes, OutlineClosesBackToTheFirstPoint) {
  // The points are given without repeating the first, so four points make four segments, the last
  // running from {0, 20} back to {0, 0}.
  const std::vector<TSegment> sides = ClosedOutline({{0, 0}, {30, 0}, {30, 20}, {0, 20}});
  const std::vector<TSegment> expected{{{0, 0}, {30, 0}}, {{30, 0}, {30, 20}}, {{30, 20}, {0, 20}}, {{0, 20}, {0, 0}}};
  EXPECT_EQ(sides, expected);
}

// Where the geometry gives integers (quarter turns, and the cosines of 60°
// and 120°) the vertices are exact; the rest lie within a few units of the
// last place of the turned point worked out in long double.
TEST(Shapes, PolygonVerticesAreExactWhereTheGeometryIs) {
  struct Case {
    const char* name;
    int sides;
    TGeoPoint centre, vertex;
    Points exact;  // NaN where a coordinate is not exact
  };
  const double n = std::nan("");
  // A quarter turn takes an arm (x, y) to (-y, x), which needs no rounding: off the origin, the
  // arm (0.5, 1) about {100.5, -3} becomes (-1, 0.5) and gives {99.5, -2.5}.
  const Case cases[] = {
      {"square", 4, {0, 0}, {10, 0}, {{10, 0}, {0, 10}, {-10, 0}, {0, -10}}},
      {"square off the origin", 4, {100.5, -3}, {101, -2}, {{101, -2}, {99.5, -2.5}, {100, -4}, {101.5, -3.5}}},
      {"triangle", 3, {1, 1}, {1, 3}, {{1, 3}, {n, 0}, {n, 0}}},
      {"hexagon", 6, {0, 0}, {10, 0}, {{10, 0}, {5, n}, {-5, n}, {-10, 0}, {-5, n}, {5, n}}},
      {"octagon", 8, {0, 0}, {0, 4}, {{0, 4}, {n, n}, {-4, 0}, {n, n}, {0, -4}, {n, n}, {4, 0}, {n, n}}},
      {"twelve",
       12,
       {0, 0},
       {2, 0},
       {{2, 0}, {n, 1}, {1, n}, {0, 2}, {-1, n}, {n, 1}, {-2, 0}, {n, -1}, {-1, n}, {0, -2}, {1, n}, {n, -1}}},
      {"heptagon", 7, {3, 4}, {13, 4}, {{13, 4}, {n, n}, {n, n}, {n, n}, {n, n}, {n, n}, {n, n}}},
  };
  for (const auto& c : cases) {
    std::vector<TGeoPoint> vertices;
    // These two checks must stop the test on failure, because the loop below indexes vertices up
    // to c.sides - 1.
    ASSERT_EQ(PolygonVertices(c.sides, c.centre, c.vertex, vertices), None) << c.name;
    ASSERT_EQ(vertices.size(), static_cast<size_t>(c.sides)) << c.name;
    const long double pi = 3.141592653589793238462643383279502884L;
    // Widened before subtracting, so the reference value is not limited by a difference already
    // rounded to double.
    const long double ax = static_cast<long double>(c.vertex.X) - c.centre.X;
    const long double ay = static_cast<long double>(c.vertex.Y) - c.centre.Y;
    const double radius = std::hypot(c.vertex.X - c.centre.X, c.vertex.Y - c.centre.Y);
    // The allowed error grows with the radius and with the centre's distance from the origin,
    // since adding the centre rounds at that scale. The heptagon has radius 10 and a largest
    // centre coordinate of 4, so it gets 4 * 2.2e-16 * 14, about 1.2e-14.
    const double near =
        4 * std::numeric_limits<double>::epsilon() * (radius + std::max(std::fabs(c.centre.X), std::fabs(c.centre.Y)));
    for (int k = 0; k < c.sides; ++k) {
      const TGeoPoint got = vertices[static_cast<size_t>(k)];
      const TGeoPoint exact = c.exact[static_cast<size_t>(k)];
      const long double t = 2 * pi * k / c.sides;
      // Turns the arm counterclockwise by t, so the vertices must come in that order, starting at
      // the given vertex for k = 0.
      const auto x = static_cast<double>(c.centre.X + ax * std::cos(t) - ay * std::sin(t));
      const auto y = static_cast<double>(c.centre.Y + ax * std::sin(t) + ay * std::cos(t));
      // A tolerance of 0 demands equality, though -0 still passes for 0.
      EXPECT_NEAR(got.X, std::isnan(exact.X) ? x : exact.X, std::isnan(exact.X) ? near : 0) << c.name << " " << k;
      EXPECT_NEAR(got.Y, std::isnan(exact.Y) ? y : exact.Y, std::isnan(exact.Y) ? near : 0) << c.name << " " << k;
    }
  }
}

// Turning one way and the other gives the same numbers: the polygon about
// a vertex on the x axis is its own mirror image.
TEST(Shapes, PolygonIsItsOwnMirrorImage) {
  // 3 and 1024 are the smallest and largest counts accepted; odd counts, 10 (even but not a
  // multiple of 4) and multiples of 4 place their vertices differently about the axes.
  for (int sides : {3, 5, 7, 9, 10, 11, 360, 1000, 1023, 1024}) {
    std::vector<TGeoPoint> v;
    ASSERT_EQ(PolygonVertices(sides, {0, 0}, {123.25, 0}, v), None) << sides;
    // Vertex 0 is left out because its partner would be index sides, one past the end. With an
    // even count, k = sides / 2 meets itself, which forces its Y to be 0.
    for (int k = 1; k < sides; ++k) {
      const TGeoPoint a = v[static_cast<size_t>(k)], b = v[static_cast<size_t>(sides - k)];
      EXPECT_EQ(a.X, b.X) << sides << " sides, vertex " << k;
      EXPECT_EQ(a.Y, -b.Y) << sides << " sides, vertex " << k;
    }
    if (sides % 4 == 0) {
      EXPECT_EQ(v[static_cast<size_t>(sides / 4)], (TGeoPoint{0, 123.25})) << sides;
    }
  }
}

TEST(Shapes, PolygonsThatCannotBeDrawnAreRefused) {
  struct Case {
    const char* name;
    int sides;
    TGeoPoint centre, vertex;
    TShapeRefusal refusal;
  };
  // The arm (5e-9, 5e-9) is about 7.1e-9 long, below the tolerance. With 1024 sides, a radius of
  // 1e-6 gives sides of about 6.1e-9, which collapse, while 1e-5 gives 6.1e-8, which stay. A
  // radius from -1e308 to 1e308 overflows although both points are finite.
  const Case cases[] = {
      {"two sides", 2, {0, 0}, {1, 0}, SidesOutOfRange},
      {"1025 sides", 1025, {0, 0}, {1, 0}, SidesOutOfRange},
      {"no sides", 0, {0, 0}, {1, 0}, SidesOutOfRange},
      {"vertex at the centre", 5, {4, 4}, {4, 4}, VertexAtCentre},
      {"vertex below the tolerance from it", 5, {0, 0}, {5e-9, 5e-9}, VertexAtCentre},
      {"sides collapse", 1024, {0, 0}, {1e-6, 0}, SidesCollapse},
      {"small sides stay", 1024, {0, 0}, {1e-5, 0}, None},
      {"a triangle at the tolerance", 3, {0, 0}, {1e-8, 0}, None},
      {"a vertex beyond the doubles", 4, {0, Huge}, {1e308, Huge}, TooLarge},
      {"the radius beyond the doubles", 4, {-1e308, 0}, {1e308, 0}, TooLarge},
      {"far out but whole", 4, {1e308, 0}, {1e308, 1}, None},
  };
  for (const auto& c : cases) {
    std::vector<TGeoPoint> vertices;
    EXPECT_EQ(PolygonVertices(c.sides, c.centre, c.vertex, vertices), c.refusal) << c.name;
    // The vector starts empty and must still be empty after a refusal, so a caller gets no partial
    // polygon.
    EXPECT_EQ(vertices.empty(), c.refusal != None) << c.name;
  }
}

TEST(Shapes, LineCopiesGoTowardsTheSideOrThroughThePoint) {
  struct Case {
    const char* name;
    TSegment line;
    double distance;  // NaN: through the point
    TGeoPoint point;
    TShapeRefusal refusal;
    TSegment copy;
  };
  const double through = std::nan("");
  const TSegment x{{0, 0}, {10, 0}};
  const TSegment x16{{0, 0}, {16, 0}};  // a direction of a power of two keeps every distance whole
  // The side is judged against the endless line, so {20, 0} counts as on the entity and {-40, 0.5}
  // as above it. The line {0, 0} to {3, 4} has length 5, so a distance of 5 moves it by (-4, 3) or
  // (4, -3), depending on the side of the point.
  const Case cases[] = {
      {"above", x, 5, {3, 7}, None, {{0, 5}, {10, 5}}},
      {"below", x, 5, {3, -1}, None, {{0, -5}, {10, -5}}},
      {"beside its end", x, 2, {-40, 0.5}, None, {{0, 2}, {10, 2}}},
      {"slanted, whole numbers", {{0, 0}, {3, 4}}, 5, {-10, 10}, None, {{-4, 3}, {-1, 7}}},
      {"slanted, the other side", {{0, 0}, {3, 4}}, 5, {10, 0}, None, {{4, -3}, {7, 1}}},
      {"upright", {{2, 0}, {2, 10}}, 1.5, {0, 5}, None, {{0.5, 0}, {0.5, 10}}},
      {"just above the tolerance", x16, AboveTolerance, {0, 1}, None, {{0, AboveTolerance}, {16, AboveTolerance}}},
      {"a huge distance", x16, 1e300, {0, 1}, None, {{0, 1e300}, {16, 1e300}}},
      {"side on the line", x, 5, {5, 0}, OnEntity, {}},
      {"side on its extension", x, 5, {20, 0}, OnEntity, {}},
      {"side within the tolerance", x, 5, {5, 5e-9}, OnEntity, {}},
      {"distance 0", x, 0, {0, 1}, DistanceTooSmall, {}},
      {"distance at the tolerance", x, 1e-8, {0, 1}, DistanceTooSmall, {}},
      {"negative distance", x, -3, {0, 1}, DistanceTooSmall, {}},
      {"no length", {{1, 1}, {1, 1}}, 5, {0, 0}, NoLength, {}},
      {"length below the tolerance", {{1, 1}, {1 + 5e-9, 1 - 5e-9}}, 5, {0, 0}, NoLength, {}},
      {"copy beyond the doubles", {{0, 1e308}, {10, 1e308}}, Huge, {0, Huge}, TooLarge, {}},
      {"through a point above", x, through, {3, 7}, None, {{0, 7}, {10, 7}}},
      {"through a point below", x, through, {-3, -0.25}, None, {{0, -0.25}, {10, -0.25}}},
      {"through, slanted", {{0, 0}, {1, 1}}, through, {0, 2}, None, {{-1, 1}, {0, 2}}},
      {"through a point on it", x, through, {4, 0}, OnEntity, {}},
      {"through, no length", {{1, 1}, {1, 1}}, through, {0, 0}, NoLength, {}},
  };
  for (const auto& c : cases) {
    TSegment copy;
    // NaN compares unequal even to itself, so the marker has to be found with isnan and not with
    // ==.
    const TShapeRefusal refusal = std::isnan(c.distance) ? LineCopyThrough(c.line, c.point, copy)
                                                         : LineCopyTowards(c.line, c.distance, c.point, copy);
    EXPECT_EQ(refusal, c.refusal) << c.name;
    if (c.refusal == None) {
      EXPECT_EQ(copy, c.copy) << c.name;
    }
  }
}

// A slanted line's copy keeps its length and direction, at the distance.
TEST(Shapes, SlantedLineCopyIsAtTheDistance) {
  const TSegment line{{1.25, -7}, {31.5, 12.125}};
  TSegment copy;
  ASSERT_EQ(LineCopyTowards(line, 2.5, {0, 10}, copy), None);
  const double dx = line.End.X - line.Start.X, dy = line.End.Y - line.Start.Y;
  EXPECT_NEAR(copy.End.X - copy.Start.X, dx, 1e-13);
  EXPECT_NEAR(copy.End.Y - copy.Start.Y, dy, 1e-13);
  // The cross product of the direction with the shift, divided by the length, is the signed
  // perpendicular distance. It is positive to the left of the line, where {0, 10} lies, so a copy
  // on the wrong side would give -2.5.
  const double moved = (dx * (copy.Start.Y - line.Start.Y) - dy * (copy.Start.X - line.Start.X)) / std::hypot(dx, dy);
  EXPECT_NEAR(moved, 2.5, 1e-14);
}

TEST(Shapes, CircleCopiesGrowOrShrinkTowardsTheSide) {
  struct Case {
    const char* name;
    TGeoPoint centre;
    double radius, distance;  // distance NaN: through the point
    TGeoPoint point;
    TShapeRefusal refusal;
    double copy;
  };
  const double through = std::nan("");
  // The point's distance from the centre decides: {3, 4} is 5 away, inside radius 10, so a
  // distance of 2 leaves 8. Through a point, that distance becomes the new radius, so {30, 40}
  // gives 50. Here exactly 1e-8 is refused as ThroughCentre. 1 + 1e300 rounds to 1e300, hence that
  // expected radius.
  const Case cases[] = {
      {"outside", {0, 0}, 10, 2, {20, 0}, None, 12},
      {"inside", {0, 0}, 10, 2, {3, 4}, None, 8},
      {"at the centre counts as inside", {5, 5}, 10, 2, {5, 5}, None, 8},
      {"side on the circle", {0, 0}, 10, 2, {6, 8}, OnEntity, 0},
      {"side within the tolerance of it", {0, 0}, 10, 2, {10 + 5e-9, 0}, OnEntity, 0},
      {"shrunk to nothing", {0, 0}, 10, 10, {1, 0}, RadiusTooSmall, 0},
      {"shrunk past its centre", {0, 0}, 10, 12, {1, 0}, RadiusTooSmall, 0},
      {"distance at the tolerance", {0, 0}, 10, 1e-8, {20, 0}, DistanceTooSmall, 0},
      {"no radius", {0, 0}, 0, 2, {20, 0}, NoRadius, 0},
      {"grown beyond the doubles", {0, 0}, 1e308, Huge, {Huge, Huge}, TooLarge, 0},
      {"a huge distance", {0, 0}, 1, 1e300, {2, 0}, None, 1e300},
      {"through a point outside", {0, 0}, 10, through, {30, 40}, None, 50},
      {"through a point inside", {1, 1}, 10, through, {4, 5}, None, 5},
      {"through its centre", {0, 0}, 10, through, {0, 0}, ThroughCentre, 0},
      {"through the tolerance from it", {0, 0}, 10, through, {1e-8, 0}, ThroughCentre, 0},
      {"through a point on it", {0, 0}, 10, through, {-6, -8}, OnEntity, 0},
      {"through, no radius", {0, 0}, 5e-9, through, {1, 0}, NoRadius, 0},
  };
  for (const auto& c : cases) {
    double copy = 0;
    const TShapeRefusal refusal = std::isnan(c.distance) ? RadiusThrough(c.centre, c.radius, c.point, copy)
                                                         : RadiusTowards(c.centre, c.radius, c.distance, c.point, copy);
    EXPECT_EQ(refusal, c.refusal) << c.name;
    if (c.refusal == None) {
      EXPECT_EQ(copy, c.copy) << c.name;
    }
  }
}

}  // namespace
