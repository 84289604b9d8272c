// Coordinate entry: x,y, @dx,dy, D<A or @D<A, or a reference to the
// selection, from the base point; and the turn into the host's frame.
#include <cmath>
#include <numbers>

#include "Command.h"
#include "Expr.h"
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
bool ReadCoordinate(std::string_view text, double& value, std::string& reason) {
  value = 0;
  return text.empty() || EvalWithReferences(text, value, reason);
}

// "D<A": a value on each side of one "<", and no ",".
bool ReadPolar(std::string_view text, double& d, double& a, std::string& reason) {
  const size_t less = text.find('<');
  if (text.find('<', less + 1) != std::string_view::npos || text.find(',') != std::string_view::npos) return false;
  return EvalWithReferences(text.substr(0, less), d, reason) && EvalWithReferences(text.substr(less + 1), a, reason);
}

// The x and y texts around the first ",": "7" is (7, 0), ",3" is (0, 3).
bool ReadCartesian(std::string_view text, double& dx, double& dy, std::string& reason) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return ReadCoordinate(text, dx, reason) && ReadCoordinate({}, dy, reason);
  return ReadCoordinate(text.substr(0, comma), dx, reason) && ReadCoordinate(text.substr(comma + 1), dy, reason);
}

TReading<TPoint> NoPoint(std::string why) { return TResult::Refused(std::move(why)); }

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
  TPoint host;
  RotatePoint(typed.x, typed.y, 0, 0, Jww.AxisAngle, host.x, host.y);
  return host;
}

double PlusAxisAngle(double degrees) { return degrees + WithinATurn(Jww.AxisAngle); }

// A reference ("#1E") may be followed by an offset from it ("#1E@0,50",
// "#2C@30<45").
TReading<TPoint> TInterpreter::GetPoint(std::string_view entry) {
  std::string why;
  const bool relative = !entry.empty() && entry[0] == '@';
  std::string_view rest = relative ? entry.substr(1) : entry;
  TPoint base{relative ? run_.FBaseX : 0, relative ? run_.FBaseY : 0};
  std::string_view offset;
  switch (ReadPointReference(entry, run_.FBaseX, run_.FBaseY, base.x, base.y, offset, why)) {
    case TRefRead::Refused: return NoPoint(std::move(why));
    case TRefRead::Point:
      if (offset.empty()) {
        run_.FBaseX = base.x;
        run_.FBaseY = base.y;
        return base;
      }
      rest = offset.substr(1);  // after its "@"
      if (rest.empty()) return NoPoint(Texts::RefusedRefNoOffset);
      break;
    case TRefRead::None: break;
  }
  TPoint point;
  if (rest.find('<') != std::string_view::npos) {
    double d = 0, a = 0;
    if (!ReadPolar(rest, d, a, why)) return NoPoint(std::move(why));
    PolarPoint(base.x, base.y, d, a, point.x, point.y);
  } else {
    double dx = 0, dy = 0;
    if (!ReadCartesian(rest, dx, dy, why)) return NoPoint(std::move(why));
    point = {base.x + dx, base.y + dy};
  }
  // The offset took the point beyond the doubles.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return NoPoint(Texts::RefusedTooLarge);
  run_.FBaseX = point.x;
  run_.FBaseY = point.y;
  return point;
}
