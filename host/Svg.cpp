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

std::string Dashes(int32_t lineType) {
  switch (lineType) {
    case 2: return "8 4";
    case 3: return "2 3";
    case 4: return "10 3 2 3";
    case 5: return "10 3 2 3 2 3";
    case 6: return "14 4";
    case 7: return "4 4";
    case 8: return "14 3 3 3";
    case 9: return "14 3 3 3 3 3";
    default: return "";
  }
}

std::string Stroke(const TAttributes& a, bool point) {
  std::string s = " stroke=\"" + Colour(point ? a.Pn : a.Lc) + "\" fill=\"none\" vector-effect=\"non-scaling-stroke\"";
  const double width = std::max(1.0, a.Lw / 25.0);
  s += " stroke-width=\"" + N(width) + "\"";
  if (!point && !Dashes(a.Lt).empty()) s += " stroke-dasharray=\"" + Dashes(a.Lt) + "\"";
  return s;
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

std::string Shape(const TElement& e, double pointSize) {
  const auto& n = e.Numbers;
  const std::string head = "  <";
  const std::string tail = " class=\"element " + ClassName(e.Shape) + "\"/>\n";
  switch (e.Shape) {
    case TShape::Line:
      return head + "line x1=\"" + N(n[0]) + "\" y1=\"" + Y(n[1]) + "\" x2=\"" + N(n[2]) + "\" y2=\"" + Y(n[3]) + "\"" +
             Stroke(e.Attr, false) + tail;
    case TShape::Point:
      return head + "circle cx=\"" + N(n[0]) + "\" cy=\"" + Y(n[1]) + "\" r=\"" + N(pointSize / 3) + "\"" +
             Stroke(e.Attr, true) + tail;
    case TShape::Marker: {
      const double s = pointSize * std::max(std::fabs(n[2]), 0.2);
      const double a = n[3] * Pi / 180;
      // a cross turned by the marker's angle
      const double cx = s * std::cos(a), cy = s * std::sin(a);
      return head + "path d=\"M" + N(n[0] - cx) + " " + Y(n[1] - cy) + "L" + N(n[0] + cx) + " " + Y(n[1] + cy) + "M" +
             N(n[0] + cy) + " " + Y(n[1] - cx) + "L" + N(n[0] - cy) + " " + Y(n[1] + cx) + "\"" + Stroke(e.Attr, true) +
             tail;
    }
    case TShape::Circle:
      return head + "circle cx=\"" + N(n[0]) + "\" cy=\"" + Y(n[1]) + "\" r=\"" + N(n[2]) + "\"" +
             Stroke(e.Attr, false) + tail;
    case TShape::Arc: {
      const double start = n[3], end = n[4];
      if (start == end) {  // a whole ellipse
        return head + "ellipse cx=\"" + N(n[0]) + "\" cy=\"" + Y(n[1]) + "\" rx=\"" + N(n[2]) + "\" ry=\"" +
               N(std::fabs(n[2] * n[5])) + "\" transform=\"rotate(" + N(-n[6]) + " " + N(n[0]) + " " + Y(n[1]) + ")\"" +
               Stroke(e.Attr, false) + tail;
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
             "\"" + Stroke(e.Attr, false) + tail;
    }
  }
  return {};
}

}  // namespace

std::string DrawingSvg(const TDrawing& drawing) {
  TBox box;
  for (const auto& e : drawing.Elements) Extend(box, e);
  if (box.Empty()) box.Add(0, 0), box.Add(100, 100);
  double width = std::max(box.maxX - box.minX, 1e-6), height = std::max(box.maxY - box.minY, 1e-6);
  const double margin = std::max(width, height) * 0.05 + 1;
  const double pointSize = std::max(width, height) / 100 + 0.5;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const double pictureHeight = std::clamp(800 * (height + 2 * margin) / (width + 2 * margin), 100.0, 2000.0);
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"" + N(std::round(pictureHeight)) +
         "\" viewBox=\"" + N(box.minX - margin) + " " + N(-box.maxY - margin) + " " + N(width + 2 * margin) + " " +
         N(height + 2 * margin) + "\">\n";
  svg += " <rect x=\"" + N(box.minX - margin) + "\" y=\"" + N(-box.maxY - margin) + "\" width=\"" +
         N(width + 2 * margin) + "\" height=\"" + N(height + 2 * margin) + "\" fill=\"white\"/>\n";
  for (const auto& e : drawing.Elements) svg += Shape(e, pointSize);
  svg += "</svg>\n";
  return svg;
}
