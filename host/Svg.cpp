#include "Svg.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MyFunc.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct TBox {
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  void Add(double x, double y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  bool Empty() const { return minX > maxX; }
};

std::string N(double v) { return FloatToText(std::isfinite(v) ? v : 0); }

// The picture's y axis points down; the drawing's points up.
std::string Y(double y) { return N(-y); }

// The host's colour numbers: 1-9 its basic pens, 101 and up a hue circle.
std::string Colour(int32_t number) {
  static const char* const basic[] = {"#000000", "#0090c0", "#000000", "#00a000", "#c0a000",
                                      "#c000c0", "#0000e0", "#006040", "#e00000", "#808080"};
  if (number >= 0 && number <= 9) return basic[number];
  const int hue = ((number - 101) * 47 % 360 + 360) % 360;
  return "hsl(" + std::to_string(hue) + ",70%,40%)";
}

// A line type's dashes and gaps, in pixels of the picture.
std::vector<double> Dashes(int32_t lineType) {
  switch (lineType) {
    case 2: return {8, 4};
    case 3: return {2, 3};
    case 4: return {10, 3, 2, 3};
    case 5: return {10, 3, 2, 3, 2, 3};
    case 6: return {14, 4};
    case 7: return {4, 4};
    case 8: return {14, 3, 3, 3};
    case 9: return {14, 3, 3, 3, 3, 3};
    default: return {};
  }
}

// The pen of an element. Widths and dashes are given in pixels of the
// picture and written in the shape's own units, `pixel` long each: not
// every renderer knows vector-effect="non-scaling-stroke".
std::string Stroke(const TAttributes& a, bool point, double pixel, bool filled = false) {
  const std::string colour = Colour(point ? a.Pn : a.Lc);
  std::string s = " stroke=\"" + colour + "\" fill=\"" + (filled ? colour : "none") + "\"";
  s += " stroke-width=\"" + N(std::max(1.0, a.Lw / 25.0) * pixel) + "\"";
  if (point || Dashes(a.Lt).empty()) return s;
  std::string dashes;
  for (double dash : Dashes(a.Lt)) {
    if (!dashes.empty()) dashes += ' ';
    dashes += N(dash * pixel);
  }
  return s + " stroke-dasharray=\"" + dashes + "\"";
}

// A marker kind's symbol in a square of half-side 1 about its point, in
// picture coordinates (y down), as the tool's kind legend shows it. Kinds
// whose legend symbol repeats another's get their own variant, so that the
// picture tells every kind apart: 11 is the triangle with a dot, -2 and -5
// the circle and the square at a smaller size.
struct TMarkerShape {
  const char* Path;
  bool Filled;
};

const TMarkerShape& MarkerShape(int32_t kind) {
  constexpr const char* Triangle = "M-1 -0.6L1 -0.6L0 1Z";
  constexpr const char* Square = "M-1 -1H1V1H-1Z";
  constexpr const char* Circle = "M1 0A1 1 0 1 0 -1 0A1 1 0 1 0 1 0Z";
  static const TMarkerShape positive[] = {
      {"M0 -1L1 0L0 1L-1 0Z", false},  // no kind of the legend: a diamond
      {Triangle, false},
      {Square, false},
      {Circle, false},
      {"M1 0A1 1 0 1 0 -1 0A1 1 0 1 0 1 0ZM0.5 0A0.5 0.5 0 1 0 -0.5 0A0.5 0.5 0 1 0 0.5 0Z", false},
      {Square, true},
      {Triangle, true},
      {Circle, true},
      {"M-1 0C-0.6 -0.8 -0.4 -0.8 0 0S0.6 0.8 1 0", false},
      {"M1 -1L-1 0L1 1", false},
      {"M-1 1L1 -1", false},
      {"M-1 -0.6L1 -0.6L0 1ZM0.15 0A0.15 0.15 0 1 0 -0.15 0A0.15 0.15 0 1 0 0.15 0Z", false},
  };
  static const TMarkerShape negative[] = {
      {"M0 -1V1M-0.87 -0.5L0.87 0.5M-0.87 0.5L0.87 -0.5", false},
      {"M0.6 0A0.6 0.6 0 1 0 -0.6 0A0.6 0.6 0 1 0 0.6 0Z", false},
      {"M0.25 0A0.25 0.25 0 1 0 -0.25 0A0.25 0.25 0 1 0 0.25 0Z", true},
      {"M-1 0H1M0 -1V1", false},
      {"M-0.6 -0.6H0.6V0.6H-0.6Z", false},
      {"M-1 0.6L1 0.6L0 -1Z", false},
      {"M-1 -1L1 1M-1 1L1 -1", false},
  };
  if (kind >= 1 && kind <= 11) return positive[kind];
  if (kind <= -1 && kind >= -7) return negative[-kind - 1];
  return positive[0];
}

// A point on the ellipse of centre (x, y), first radius r, flatness f and
// tilt t (degrees) at parameter angle a (degrees).
void EllipsePoint(const std::vector<double>& n, double a, double& px, double& py) {
  const double r = n[2], f = n[5], t = n[6] * Pi / 180;
  const double ex = r * std::cos(a * Pi / 180), ey = r * f * std::sin(a * Pi / 180);
  px = n[0] + ex * std::cos(t) - ey * std::sin(t);
  py = n[1] + ex * std::sin(t) + ey * std::cos(t);
}

void Extend(TBox& box, const TElement& e) {
  const auto& n = e.Numbers;
  switch (e.Shape) {
    case TShape::Line: box.Add(n[0], n[1]), box.Add(n[2], n[3]); break;
    case TShape::Point:
    case TShape::Marker: box.Add(n[0], n[1]); break;
    case TShape::Circle: box.Add(n[0] - n[2], n[1] - n[2]), box.Add(n[0] + n[2], n[1] + n[2]); break;
    case TShape::Arc: box.Add(n[0] - n[2], n[1] - n[2]), box.Add(n[0] + n[2], n[1] + n[2]); break;
  }
}

std::string ClassName(TShape shape) { return shape == TShape::Arc ? "arc" : ShapeName(shape); }

std::string Shape(const TElement& e, double pointSize, double pixel) {
  const auto& n = e.Numbers;
  const std::string head = "  <";
  const std::string tail = " class=\"element " + ClassName(e.Shape) + "\"/>\n";
  switch (e.Shape) {
    case TShape::Line:
      return head + "line x1=\"" + N(n[0]) + "\" y1=\"" + Y(n[1]) + "\" x2=\"" + N(n[2]) + "\" y2=\"" + Y(n[3]) + "\"" +
             Stroke(e.Attr, false, pixel) + tail;
    case TShape::Point:
      return head + "circle cx=\"" + N(n[0]) + "\" cy=\"" + Y(n[1]) + "\" r=\"" + N(pointSize / 3) + "\"" +
             Stroke(e.Attr, true, pixel) + tail;
    case TShape::Marker: {
      const double size = pointSize * std::max(std::fabs(n[2]), 0.2);
      const int32_t kind = static_cast<int32_t>(n[4]);
      const TMarkerShape& shape = MarkerShape(kind);
      return head + "path d=\"" + shape.Path + "\" transform=\"translate(" + N(n[0]) + " " + Y(n[1]) + ") rotate(" +
             N(-n[3]) + ") scale(" + N(size) + ")\"" + Stroke(e.Attr, true, pixel / size, shape.Filled) +
             " class=\"element marker\" data-kind=\"" + IntToText(kind) + "\"/>\n";
    }
    case TShape::Circle:
      return head + "circle cx=\"" + N(n[0]) + "\" cy=\"" + Y(n[1]) + "\" r=\"" + N(n[2]) + "\"" +
             Stroke(e.Attr, false, pixel) + tail;
    case TShape::Arc: {
      const double start = n[3], end = n[4];
      if (start == end) {  // a whole ellipse
        return head + "ellipse cx=\"" + N(n[0]) + "\" cy=\"" + Y(n[1]) + "\" rx=\"" + N(n[2]) + "\" ry=\"" +
               N(std::fabs(n[2] * n[5])) + "\" transform=\"rotate(" + N(-n[6]) + " " + N(n[0]) + " " + Y(n[1]) + ")\"" +
               Stroke(e.Attr, false, pixel) + tail;
      }
      double span = std::fmod(end - start, 360.0);
      if (span <= 0) span += 360;
      double x1, y1, x2, y2;
      EllipsePoint(n, start, x1, y1);
      EllipsePoint(n, start + span, x2, y2);
      const bool large = span > 180;
      // Counter-clockwise in the drawing is sweep 0 in the picture; a
      // negative flatness mirrors the arc.
      const bool counterClockwise = n[5] > 0;
      return head + "path d=\"M" + N(x1) + " " + Y(y1) + "A" + N(n[2]) + " " + N(std::fabs(n[2] * n[5])) + " " +
             N(-n[6]) + " " + (large ? "1" : "0") + " " + (counterClockwise ? "0" : "1") + " " + N(x2) + " " + Y(y2) +
             "\"" + Stroke(e.Attr, false, pixel) + tail;
    }
  }
  return {};
}

// What the picture shows of the drawing's plane, in drawing coordinates, and
// how long one of its pixels is there. The guides and their texts are sized
// in pixels, so that they read alike in a wide, a tall or a flat picture.
struct TView {
  double minX, minY, width, height;
  double pixel;
  double maxX() const { return minX + width; }
  double maxY() const { return minY + height; }
  double Pixels(double n) const { return n * pixel; }
  double OriginRadius() const { return Pixels(8); }
  double TextSize() const { return Pixels(16); }
};

std::string Point(double x, double y) { return N(x) + " " + Y(y); }

// Light, thin and not part of the drawing: the frame the elements sit in.
std::string Guide(const char* className, double pixel) {
  return " stroke=\"#a0a0a0\" fill=\"none\" stroke-width=\"" + N(pixel) + "\" class=\"" + className + "\"";
}

std::string Text(double x, double y, double size, const char* className, const std::string& text) {
  return "  <text x=\"" + N(x) + "\" y=\"" + Y(y) + "\" font-size=\"" + N(size) +
         "\" font-family=\"sans-serif\" fill=\"#808080\" class=\"" + className + "\">" + text + "</text>\n";
}

// The host's X and Y axes through the origin, turned by its axis angle and
// reaching past every edge of the view; the angle is written when it is
// not 0, since the elements' records are turned by it.
std::string Axes(const TView& v, double axisAngle) {
  double reach = 0;
  for (double x : {v.minX, v.maxX()})
    for (double y : {v.minY, v.maxY()}) reach = std::max(reach, std::hypot(x, y));
  const double a = axisAngle * Pi / 180, c = std::cos(a) * reach, s = std::sin(a) * reach;
  std::string svg = "  <path d=\"M" + Point(-c, -s) + "L" + Point(c, s) + "M" + Point(s, -c) + "L" + Point(-s, c) +
                    "\"" + Guide("axis", v.pixel) + "/>\n";
  const double r = v.OriginRadius();
  svg += "  <path d=\"M" + Point(r, 0) + "A" + N(r) + " " + N(r) + " 0 1 0 " + Point(-r, 0) + "A" + N(r) + " " + N(r) +
         " 0 1 0 " + Point(r, 0) + "Z\"" + Guide("origin", v.pixel) + "/>\n";
  if (axisAngle != 0) {
    const double size = v.TextSize();
    svg += Text(v.minX + size / 2, v.maxY() - size * 1.5, size, "axis-angle", "axis angle " + N(axisAngle) + "&#176;");
  }
  return svg;
}

// The longest length of 1, 2 or 5 times a power of ten within a quarter of
// the view's width.
double ScaleLength(double width) {
  const double decade = std::pow(10.0, std::floor(std::log10(width / 4)));
  for (double step : {5.0, 2.0, 1.0})
    if (step * decade <= width / 4) return step * decade;
  return decade;
}

// A rectangle of the drawing's plane.
struct TRect {
  double left, bottom, right, top;
  TRect Grown(double by) const { return {left - by, bottom - by, right + by, top + by}; }
  bool Meets(const TRect& o) const { return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top; }
  // Whether the line through the origin at `angle` (radians) runs through it.
  bool Crossed(double angle) const {
    const double c = std::cos(angle), s = std::sin(angle);
    const double sides[] = {c * bottom - s * left, c * bottom - s * right, c * top - s * left, c * top - s * right};
    return *std::min_element(std::begin(sides), std::end(sides)) <= 0 &&
           *std::max_element(std::begin(sides), std::end(sides)) >= 0;
  }
};

// Where the scale bar and its label go: the first corner of the view, from
// the bottom left round to the top left, that keeps them off the origin mark
// and the axes; or, when every corner meets an axis, off the mark at least.
// The top left holds the axis angle when it is written.
TRect ScaleBarPlace(const TView& v, double axisAngle, double width, double height) {
  const double inset = v.Pixels(10), gap = v.Pixels(5), a = axisAngle * Pi / 180;
  const double left = v.minX + inset, right = v.maxX() - inset - width;
  const double bottom = v.minY + inset, top = v.maxY() - inset - height;
  std::vector<TRect> corners;
  for (auto [x, y] : {std::pair{left, bottom}, {right, bottom}, {right, top}, {left, top}})
    corners.push_back({x, y, x + width, y + height});
  if (axisAngle != 0) corners.pop_back();
  const double r = v.OriginRadius();
  const TRect origin{-r, -r, r, r};
  auto offMark = [&](const TRect& c) { return !c.Grown(gap).Meets(origin); };
  for (const TRect& c : corners)
    if (offMark(c) && !c.Grown(gap).Crossed(a) && !c.Grown(gap).Crossed(a + Pi / 2)) return c;
  const auto off = std::find_if(corners.begin(), corners.end(), offMark);
  return off != corners.end() ? *off : corners.front();
}

// A bar of a round length with end ticks, its length written after it: one
// row as high as the text, which fits beside the axis of a flat drawing.
std::string ScaleBar(const TView& v, double axisAngle) {
  const double length = ScaleLength(v.width), size = v.TextSize(), tick = size / 3;
  const std::string label = N(length);
  const double labelWidth = 0.65 * size * static_cast<double>(label.size());
  const TRect place = ScaleBarPlace(v, axisAngle, length + size / 2 + labelWidth, size);
  const double x = place.left, y = place.bottom + size / 2;
  std::string svg = "  <path d=\"M" + Point(x, y) + "H" + N(x + length) + "M" + Point(x, y - tick) + "V" + Y(y + tick) +
                    "M" + Point(x + length, y - tick) + "V" + Y(y + tick) + "\"" + Guide("scale-bar", v.pixel) + "/>\n";
  // Digits stand about 0.7 of the font size above their baseline: centred on the bar.
  return svg + Text(x + length + size / 2, y - size * 0.35, size, "scale-bar-label", label);
}

}  // namespace

std::string DrawingSvg(const TDrawing& drawing) {
  TBox box;
  for (const auto& e : drawing.Elements) Extend(box, e);
  if (box.Empty()) box.Add(100, 100);
  box.Add(0, 0);  // the origin is always in view
  double width = std::max(box.maxX - box.minX, 1e-6), height = std::max(box.maxY - box.minY, 1e-6);
  const double margin = std::max(width, height) * 0.05 + 1;
  const double pointSize = std::max(width, height) / 100 + 0.5;
  TView view{box.minX - margin, box.minY - margin, width + 2 * margin, height + 2 * margin, 0};
  const double pictureWidth = 800;
  const double pictureHeight = std::round(std::clamp(pictureWidth * view.height / view.width, 100.0, 2000.0));
  // The view is fitted into the picture whole, centred.
  view.pixel = std::max(view.width / pictureWidth, view.height / pictureHeight);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(pictureWidth) + "\" height=\"" + N(pictureHeight) +
         "\" viewBox=\"" + N(view.minX) + " " + Y(view.maxY()) + " " + N(view.width) + " " + N(view.height) + "\">\n";
  svg += " <rect x=\"" + N(view.minX) + "\" y=\"" + Y(view.maxY()) + "\" width=\"" + N(view.width) + "\" height=\"" +
         N(view.height) + "\" fill=\"white\"/>\n";
  svg += Axes(view, drawing.AxisAngle) + ScaleBar(view, drawing.AxisAngle);
  for (const auto& e : drawing.Elements) svg += Shape(e, pointSize, view.pixel);
  svg += "</svg>\n";
  return svg;
}
