// Coordinate entry: x,y, @dx,dy, D<A or @D<A, or a reference to the
// selection, from the base point; and the turn into the host's frame.
#include <cmath>
#include <numbers>

#include "Command.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Polar.h"
#include "References.h"
#include "Texts.h"

namespace {

// The cosine and sine of an angle in radians, the same bits on every build.
void CosSin(double radians, double& c, double& s) {
  c = CosAccurate(radians);
  s = SinAccurate(radians);
}

// A coordinate text: empty is 0, anything else must be a valid value.
TReading<double> ReadCoordinate(std::string_view text) {
  if (text.empty()) return 0.0;
  return EvalWithReferences(text);
}

// "D<A": a value on each side of one "<", and no ","; the offset it makes
// from the origin, turned by PolarPoint.
TReading<TPoint> ReadPolar(std::string_view text, TPoint base) {
  const size_t less = text.find('<');
  if (text.find('<', less + 1) != std::string_view::npos || text.find(',') != std::string_view::npos)
    return TResult::Refused({});
  const auto d = EvalWithReferences(text.substr(0, less));
  if (!d) return d.Refusal();
  const auto a = EvalWithReferences(text.substr(less + 1));
  if (!a) return a.Refusal();
  TPoint point;
  PolarPoint(base.x, base.y, *d, *a, point.x, point.y);
  return point;
}

// The x and y texts around the first ",": "7" is (7, 0), ",3" is (0, 3).
TReading<TPoint> ReadCartesian(std::string_view text, TPoint base) {
  const size_t comma = text.find(',');
  const auto dx = ReadCoordinate(text.substr(0, comma));
  if (!dx) return dx.Refusal();
  const auto dy = ReadCoordinate(comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1));
  if (!dy) return dy.Refusal();
  return TPoint{base.x + *dx, base.y + *dy};
}

}  // namespace

// The quarter turns are exact, so "@50<90" keeps x to the last bit; other
// angles go through radians one rounding at a time. A negative angle turns
// by the positive one with the sine negated rather than by 360 added: it
// mirrors the positive angle to the last bit and keeps the precision of
// angles near zero.
void PolarPoint(double baseX, double baseY, double d, double degrees, double& x, double& y) {
  const double r = std::fmod(std::fabs(degrees), 360.0);
  const double mirror = std::signbit(degrees) ? -1.0 : 1.0;
  x = baseX;
  y = baseY;
  if (r == 0) {
    x = baseX + d;
  } else if (r == 90) {
    y = baseY + mirror * d;
  } else if (r == 180) {
    x = baseX - d;
  } else if (r == 270) {
    y = baseY - mirror * d;
  } else {
    const double t = (r / 180.0) * std::numbers::pi;
    double c = 0, s = 0;
    CosSin(t, c, s);
    x = baseX + d * c;
    y = baseY + d * (mirror * s);
  }
}

TPoint ToHost(TPoint typed) {
  // A whole number of turns turns nothing, and costs nothing: the sum with
  // +0 gives the zero a turn gives, never -0.
  if (WithinATurn(Jww.AxisAngle) == 0) return {typed.x + 0.0, typed.y + 0.0};
  TPoint host;
  RotatePoint(typed.x, typed.y, 0, 0, Jww.AxisAngle, host.x, host.y);
  return host;
}

double PlusAxisAngle(double degrees) { return degrees + WithinATurn(Jww.AxisAngle); }

// A reference ("#1E") may be followed by an offset from it ("#1E@0,50",
// "#2C@30<45").
TReading<TPoint> TInterpreter::GetPoint(std::string_view entry) {
  const bool relative = !entry.empty() && entry[0] == '@';
  std::string_view rest = relative ? entry.substr(1) : entry;
  TPoint base{relative ? run_.FBaseX : 0, relative ? run_.FBaseY : 0};
  const auto reference = ReadPointReference(entry, BaseInHostFrame());
  if (!reference) return reference.Refusal();
  if (reference->found) {
    base = reference->point;
    if (reference->rest.empty()) return MoveBase(base, reference->host);
    rest = reference->rest.substr(1);  // after its "@"
    if (rest.empty()) return TResult::Refused(Texts::RefusedRefNoOffset);
  }
  const auto point = rest.find('<') != std::string_view::npos ? ReadPolar(rest, base) : ReadCartesian(rest, base);
  if (!point) return point;
  // The offset took the point beyond the doubles.
  if (!std::isfinite(point->x) || !std::isfinite(point->y)) return TResult::Refused(Texts::RefusedTooLarge);
  return MoveBase(*point);
}

TPoint TInterpreter::MoveBase(TPoint point) {
  run_.FBaseX = point.x;
  run_.FBaseY = point.y;
  baseHost_ = {};
  return point;
}

TPoint TInterpreter::MoveBase(TPoint point, TPoint host) {
  MoveBase(point);
  baseHost_ = {true, host};
  return point;
}

TPoint TInterpreter::BaseInHostFrame() const {
  return baseHost_.known ? baseHost_.host : ToHost({run_.FBaseX, run_.FBaseY});
}
