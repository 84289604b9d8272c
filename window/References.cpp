#include "References.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "EntryText.h"
#include "Expr.h"
#include "JwwGaibu.h"
#include "JwwSelection.h"
#include "MyFunc.h"
#include "Polar.h"
#include "Texts.h"

// Points are worked out in the host's frame, where the entities' own
// numbers are, and only the point found is turned back by the axis angle
// into the frame the user types in, once; untouched at angle 0 (or whole
// turns), so that the numbers stay bit for bit.
TPoint ToTyped(TPoint host) {
  if (WithinATurn(Jww.AxisAngle) == 0) return host;
  TPoint typed;
  RotatePoint(host.x, host.y, 0, 0, -Jww.AxisAngle, typed.x, typed.y);
  return typed;
}

namespace {

constexpr size_t ListedLines = 20;
constexpr size_t Beyond = std::numeric_limits<size_t>::max();
// An arc counts as circular when its flatness is 1 to this much.
constexpr double CircularFlatness = 1e-9;
// Lines whose directions' cross product is this small against their
// lengths are parallel; circles this close to touching touch, against
// their size and the size of their coordinates (whose rounding moves a
// touching point as much as the circle's own).
constexpr double Touching = 1e-12;

// What a reference names: an entity with its key, or a host point.
struct TRefName {
  bool host = false;
  size_t n = 0;  // Beyond when its digits outrun any selection
  char key = 0;  // none, S E M C F L A R, or '#' for the crossing with m
  size_t m = 0;
  size_t length = 0;  // the characters it takes, "#" included
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsNumberKey(char key) { return key == 'L' || key == 'A' || key == 'R'; }

size_t ReadDigits(std::string_view text, size_t& at) {
  size_t value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at)
    value = value > (Beyond - 9) / 10 ? Beyond : value * 10 + static_cast<size_t>(text[at] - '0');
  return value;
}

std::string CountText(size_t count) { return FloatToText(static_cast<double>(count)); }

bool Refuse(std::string& reason, std::string text) {
  reason = std::move(text);
  return false;
}

bool RefuseRange(std::string& reason) {
  const size_t count = JwwSelectionCount();
  if (count == 0) return Refuse(reason, Texts::RefusedRefNoSelection);
  return Refuse(reason, Texts::RefusedRefRangeFrom + CountText(count) + Texts::RefusedRefRangeTo);
}

// "#", then "H" and digits, or digits and an optional key; nothing that
// runs on ("#1E5", "#1X", "#1#2#3").
bool ReadName(std::string_view text, TRefName& name, std::string& reason) {
  size_t at = 1;
  if (at < text.size() && text[at] == 'H') {
    name.host = true;
    ++at;
  }
  if (!name.host && at + 1 < text.size() && text[at] == '-' && IsDigit(text[at + 1])) return RefuseRange(reason);
  const size_t first = at;
  name.n = ReadDigits(text, at);
  if (at == first) return Refuse(reason, Texts::RefusedRefForm);
  if (!name.host && at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      const size_t second = ++at;
      name.m = ReadDigits(text, at);
      if (at == second) return Refuse(reason, Texts::RefusedRefForm);
      name.key = '#';
    } else if (std::string_view("SEMCFLAR").find(c) != std::string_view::npos) {
      name.key = c;
      ++at;
    }
  }
  if (at < text.size() && (IsDigit(text[at]) || IsLetter(text[at]) || text[at] == '#'))
    return Refuse(reason, Texts::RefusedRefForm);
  name.length = at;
  return true;
}

// The selected entity n with the host's numbers.
bool ReadEntity(size_t n, TJwwSelected& e, std::string& reason) {
  if (!JwwSelectedEntity(n, e)) return RefuseRange(reason);
  return true;
}

// An entity as the user types it: its points turned back, its tilt less
// the axis angle, each less its whole turns (a huge axis angle would
// swallow the arc's own angles, as a huge tilt would the axis angle).
TJwwSelected TypedEntity(TJwwSelected e) {
  for (auto [x, y] : {std::pair{&e.X1, &e.Y1}, {&e.X2, &e.Y2}, {&e.X, &e.Y}}) {
    const TPoint typed = ToTyped({*x, *y});
    *x = typed.x;
    *y = typed.y;
  }
  e.Tilt = WithinATurn(e.Tilt) - WithinATurn(Jww.AxisAngle);
  return e;
}

bool IsLine(const TJwwSelected& e) { return e.Kind == EntKindLine || e.Kind == EntKindDim; }
bool IsRound(const TJwwSelected& e) { return e.Kind == EntKindCircle || e.Kind == EntKindArc; }
bool IsCircular(const TJwwSelected& e) {
  return e.Kind == EntKindCircle || (e.Kind == EntKindArc && std::fabs(e.Flatness - 1) <= CircularFlatness);
}
bool HasPosition(const TJwwSelected& e) {
  switch (e.Kind) {
    case EntKindCircle:
    case EntKindArc:
    case EntKindText:
    case EntKindPoint:
    case EntKindMarker:
    case EntKindBlock: return true;
    default: return false;
  }
}

std::string KindName(const TJwwSelected& e) {
  switch (e.Kind) {
    case EntKindLine: return Texts::KindLine;
    case EntKindCircle: return Texts::KindCircle;
    case EntKindArc: return IsCircular(e) ? Texts::KindArc : Texts::KindEllipticArc;
    case EntKindText: return Texts::KindText;
    case EntKindPoint: return Texts::KindPoint;
    case EntKindMarker: return Texts::KindMarker;
    case EntKindDim: return Texts::KindDim;
    case EntKindBlock: return Texts::KindBlock;
    case EntKindSl4:
    case EntKindSl6:
    case EntKindSl8: return std::string(Texts::KindOther) + "(sl)";
    case EntKindSc: return std::string(Texts::KindOther) + "(sc)";
    case EntKindSe: return std::string(Texts::KindOther) + "(se)";
    case EntKindSo: return std::string(Texts::KindOther) + "(so)";
    case EntKindSg: return std::string(Texts::KindOther) + "(sg)";
  }
  return Texts::KindOther;
}

// The keys an entity of this kind answers to, for the reasons.
const char* KeysOf(const TJwwSelected& e) {
  if (IsLine(e)) return "S E M F L A";
  if (e.Kind == EntKindCircle) return "C F R";
  if (e.Kind == EntKindArc) return IsCircular(e) ? "C S E F R" : "C R";
  return "";
}

// A point, a marker, a text or a block has its one position and no key;
// the other kinds without keys cannot be referred to at all.
bool RefuseKey(const TJwwSelected& e, char key, std::string& reason) {
  const std::string keys = KeysOf(e);
  if (keys.empty() && !HasPosition(e)) return Refuse(reason, Texts::RefusedRefNoKeys);
  std::string text = KindName(e) + Texts::RefusedRefNoKeyFrom + key + Texts::RefusedRefNoKeyTo;
  if (!keys.empty()) text += Texts::RefusedRefKeysOpen + keys + Texts::RefusedRefKeysClose;
  return Refuse(reason, text);
}

bool Finite(double x, double y, std::string& reason) {
  return (std::isfinite(x) && std::isfinite(y)) || Refuse(reason, Texts::RefusedRefNotFinite);
}

// The power of two that brings the largest of the finite magnitudes given
// to between 1 and 2. Feet and crossings are worked out on differences and
// radii divided by it: exact, so that the points keep the bits they have
// unscaled, while the squares of tiny or huge ones neither vanish nor
// overflow.
int ScaleOf(std::initializer_list<double> values) {
  double largest = 0;
  for (const double v : values)
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  return largest == 0 ? 0 : std::ilogb(largest);
}

double Scaled(double value, int scale) { return std::ldexp(value, -scale); }
double Unscaled(double value, int scale) { return std::ldexp(value, scale); }

// Each quotient is taken last, so that crossings and feet at whole numbers
// come out exact.
bool FootOnLine(const TJwwSelected& line, TPoint from, TPoint& foot, std::string& reason) {
  const int scale = ScaleOf({line.X2 - line.X1, line.Y2 - line.Y1});
  const double dx = Scaled(line.X2 - line.X1, scale), dy = Scaled(line.Y2 - line.Y1, scale);
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0) return Refuse(reason, Texts::RefusedRefNoLength);
  const double along = (from.x - line.X1) * dx + (from.y - line.Y1) * dy;
  foot = {line.X1 + dx * along / length2, line.Y1 + dy * along / length2};
  return true;
}

bool NearestOnCircle(const TJwwSelected& circle, TPoint from, TPoint& nearest, std::string& reason) {
  const int scale = ScaleOf({from.x - circle.X, from.y - circle.Y, circle.Radius});
  const double dx = Scaled(from.x - circle.X, scale), dy = Scaled(from.y - circle.Y, scale);
  const double distance = std::hypot(dx, dy);
  if (distance == 0) return Refuse(reason, Texts::RefusedRefAtCentre);
  const double r = Scaled(std::fabs(circle.Radius), scale);
  nearest = {circle.X + Unscaled(r * dx / distance, scale), circle.Y + Unscaled(r * dy / distance, scale)};
  return true;
}

double Distance2(TPoint a, TPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Of two crossings the one nearer the base point; the first on a tie.
TPoint Nearer(TPoint a, TPoint b, TPoint base) {
  const int scale = ScaleOf({a.x - base.x, a.y - base.y, b.x - base.x, b.y - base.y});
  const auto away = [scale, base](TPoint p) {
    return TPoint{Scaled(p.x - base.x, scale), Scaled(p.y - base.y, scale)};
  };
  return Distance2(away(b), {}) < Distance2(away(a), {}) ? b : a;
}

// Each direction is scaled on its own: the crossing is the same for any
// length of either.
bool CrossLines(const TJwwSelected& p, const TJwwSelected& q, TPoint& at, std::string& reason) {
  const int scale1 = ScaleOf({p.X2 - p.X1, p.Y2 - p.Y1}), scale2 = ScaleOf({q.X2 - q.X1, q.Y2 - q.Y1});
  const double dx1 = Scaled(p.X2 - p.X1, scale1), dy1 = Scaled(p.Y2 - p.Y1, scale1);
  const double dx2 = Scaled(q.X2 - q.X1, scale2), dy2 = Scaled(q.Y2 - q.Y1, scale2);
  if ((dx1 == 0 && dy1 == 0) || (dx2 == 0 && dy2 == 0)) return Refuse(reason, Texts::RefusedRefNoLength);
  const double cross = dx1 * dy2 - dy1 * dx2;
  if (!std::isfinite(cross)) return Refuse(reason, Texts::RefusedRefNotFinite);  // beyond the double range
  if (!(std::fabs(cross) > Touching * std::hypot(dx1, dy1) * std::hypot(dx2, dy2)))
    return Refuse(reason, Texts::RefusedRefParallel);
  const double along = (q.X1 - p.X1) * dy2 - (q.Y1 - p.Y1) * dx2;
  at = {p.X1 + dx1 * along / cross, p.Y1 + dy1 * along / cross};
  return true;
}

// The largest of an entity's coordinates.
double Reach(const TJwwSelected& e) {
  return std::max({std::fabs(e.X), std::fabs(e.Y), std::fabs(e.X1), std::fabs(e.Y1), std::fabs(e.X2), std::fabs(e.Y2)});
}

// The size of the coordinates scaled as the rest; beyond the doubles it is
// the largest, so that the tolerance it gives stays a number.
double ScaledReach(double reach, int scale) {
  return std::min(Scaled(reach, scale), std::numeric_limits<double>::max());
}

bool CrossLineCircle(const TJwwSelected& line, const TJwwSelected& circle, TPoint base, TPoint& at,
                     std::string& reason) {
  TPoint foot;
  if (!FootOnLine(line, {circle.X, circle.Y}, foot, reason)) return false;
  const int scale = ScaleOf({foot.x - circle.X, foot.y - circle.Y, circle.Radius});
  const double r = Scaled(std::fabs(circle.Radius), scale), r2 = r * r;
  const double h2 = Distance2({Scaled(foot.x - circle.X, scale), Scaled(foot.y - circle.Y, scale)}, {});
  const double reach = ScaledReach(std::max(Reach(line), Reach(circle)), scale);
  if (!(h2 - r2 <= Touching * r * (r + reach))) return Refuse(reason, Texts::RefusedRefNoCrossing);
  // The half chord from the difference of the radius and the distance, not
  // of their squares: a line that nearly touches is as far from the centre
  // as its numbers say, which the squares would round away.
  const double h = std::sqrt(h2);
  const double half = Unscaled(std::sqrt(std::max(0.0, (r - h) * (r + h))), scale);
  const int direction = ScaleOf({line.X2 - line.X1, line.Y2 - line.Y1});
  const double dx = Scaled(line.X2 - line.X1, direction), dy = Scaled(line.Y2 - line.Y1, direction);
  const double length = std::hypot(dx, dy);
  const TPoint along{half * dx / length, half * dy / length};
  at = Nearer({foot.x - along.x, foot.y - along.y}, {foot.x + along.x, foot.y + along.y}, base);
  return true;
}

// Measured from the smaller circle's centre, whichever was named first:
// its half chord is then the better conditioned, and whether circles that
// touch are taken does not hang on the order. The rounding of the chord's
// foot grows with the distance of the centres and with their coordinates,
// and so does the tolerance. The half chord's square is Heron's product of
// the gaps: circles that nearly touch, from outside or inside, have one gap
// small, taken as the difference of the given numbers.
bool CrossCircles(const TJwwSelected& p, const TJwwSelected& q, TPoint base, TPoint& at, std::string& reason) {
  const bool smallerFirst = std::fabs(p.Radius) <= std::fabs(q.Radius);
  const TJwwSelected& c1 = smallerFirst ? p : q;
  const TJwwSelected& c2 = smallerFirst ? q : p;
  const int scale = ScaleOf({c2.X - c1.X, c2.Y - c1.Y, c1.Radius, c2.Radius});
  const double dx = Scaled(c2.X - c1.X, scale), dy = Scaled(c2.Y - c1.Y, scale);
  const double d2 = dx * dx + dy * dy;
  const double d = std::sqrt(d2);
  if (d == 0) return Refuse(reason, Texts::RefusedRefNoCrossing);
  const double r1 = Scaled(std::fabs(c1.Radius), scale), r2 = Scaled(std::fabs(c2.Radius), scale);
  const double a = (d + (r1 - r2) * (r1 + r2) / d) / 2;
  const double outside = (r1 + r2) - d, inside = d - (r2 - r1);
  const double h2 = outside * (d + (r2 - r1)) / (2 * d) * (inside * (d + (r1 + r2)) / (2 * d));
  const double reach = std::max(d, ScaledReach(std::max(Reach(c1), Reach(c2)), scale));
  if (!(h2 >= -Touching * r1 * (r1 + reach))) return Refuse(reason, Texts::RefusedRefNoCrossing);
  const double h = std::sqrt(std::max(0.0, h2));
  const TPoint middle{c1.X + Unscaled(a * dx / d, scale), c1.Y + Unscaled(a * dy / d, scale)};
  const TPoint side{Unscaled(-h * dy / d, scale), Unscaled(h * dx / d, scale)};
  at = Nearer({middle.x + side.x, middle.y + side.y}, {middle.x - side.x, middle.y - side.y}, base);
  return true;
}

// What a crossing may take: a line, or a circle or arc of flatness 1.
bool Crossable(const TJwwSelected& e, std::string& reason) {
  if (IsLine(e) || IsCircular(e)) return true;
  return Refuse(reason, e.Kind == EntKindArc ? Texts::RefusedRefElliptic : Texts::RefusedRefCrossKinds);
}

bool Crossing(const TRefName& name, TPoint base, TPoint& at, std::string& reason) {
  TJwwSelected p, q;
  if (!ReadEntity(name.n, p, reason) || !ReadEntity(name.m, q, reason)) return false;
  if (name.n == name.m) return Refuse(reason, Texts::RefusedRefSame);
  if (!Crossable(p, reason) || !Crossable(q, reason)) return false;
  if (IsLine(p) && IsLine(q)) return CrossLines(p, q, at, reason);
  if (IsLine(p)) return CrossLineCircle(p, q, base, at, reason);
  if (IsLine(q)) return CrossLineCircle(q, p, base, at, reason);
  return CrossCircles(p, q, base, at, reason);
}

// An arc's start (or end) as it is drawn: centre + radius at the angle
// plus the tilt, each less its whole turns, so that a huge one does not
// swallow the other.
TPoint ArcEnd(const TJwwSelected& arc, double angle) {
  TPoint end;
  PolarPoint(arc.X, arc.Y, arc.Radius, WithinATurn(angle) + WithinATurn(arc.Tilt), end.x, end.y);
  return end;
}

bool EntityPoint(const TRefName& name, TPoint base, TPoint& at, std::string& reason) {
  if (name.key == '#') return Crossing(name, base, at, reason);
  TJwwSelected e;
  if (!ReadEntity(name.n, e, reason)) return false;
  const char key = name.key;
  if (IsLine(e)) {
    switch (key) {
      case 'S': at = {e.X1, e.Y1}; return true;
      case 'E': at = {e.X2, e.Y2}; return true;
      case 'M': at = {e.X1 / 2 + e.X2 / 2, e.Y1 / 2 + e.Y2 / 2}; return true;
      case 'F': return FootOnLine(e, base, at, reason);
      case 0:
        return Refuse(reason, KindName(e) + Texts::RefusedRefNeedKeyFrom + "S E M F" + Texts::RefusedRefNeedKeyTo);
      default: return RefuseKey(e, key, reason);
    }
  }
  if (key == 0 && HasPosition(e)) {
    at = {e.X, e.Y};
    return true;
  }
  if (!IsRound(e)) return RefuseKey(e, key, reason);
  if (key == 'C') {
    at = {e.X, e.Y};
    return true;
  }
  if (key != 'S' && key != 'E' && key != 'F') return RefuseKey(e, key, reason);
  if (!IsCircular(e)) return Refuse(reason, Texts::RefusedRefElliptic);
  if (key == 'F') return NearestOnCircle(e, base, at, reason);
  if (e.Kind != EntKindArc) return RefuseKey(e, key, reason);
  at = ArcEnd(e, key == 'S' ? e.StartAngle : e.EndAngle);
  return true;
}

bool ResolvePoint(const TRefName& name, TPoint base, TPoint& at, std::string& reason) {
  if (name.host) {
    if (name.n < 1 || name.n > 99) return Refuse(reason, Texts::RefusedRefHostRange);
    if (!JwwHostPoint(static_cast<int32_t>(name.n), at.x, at.y)) return Refuse(reason, Texts::RefusedRefHostUnset);
  } else if (!EntityPoint(name, base, at, reason)) {
    return false;
  }
  return Finite(at.x, at.y, reason);
}

// A line's direction in degrees, -180 to 180; the axis directions exact.
double LineAngle(double dx, double dy) {
  if (dy == 0) return dx < 0 ? 180 : 0;
  if (dx == 0) return dy > 0 ? 90 : -90;
  return std::atan2(dy, dx) * 180 / std::numbers::pi;
}

// A direction of the host's as the user types it: less the axis angle,
// again above -180 and up to 180.
double TypedAngle(double hostDegrees) {
  const double axis = WithinATurn(Jww.AxisAngle);
  if (axis == 0) return hostDegrees;
  double typed = hostDegrees - axis;
  if (typed > 180) typed -= 360;
  if (typed <= -180) typed += 360;
  return typed;
}

bool EntityNumber(const TRefName& name, double& value, std::string& reason) {
  TJwwSelected e;
  if (!ReadEntity(name.n, e, reason)) return false;
  const double dx = e.X2 - e.X1, dy = e.Y2 - e.Y1;
  if (name.key == 'R') {
    if (!IsRound(e)) return RefuseKey(e, name.key, reason);
    value = e.Radius;
  } else if (!IsLine(e)) {
    return RefuseKey(e, name.key, reason);
  } else if (name.key == 'L') {
    value = std::hypot(dx, dy);
  } else {
    if (dx == 0 && dy == 0) return Refuse(reason, Texts::RefusedRefNoLength);
    value = TypedAngle(LineAngle(dx, dy));
  }
  return Finite(value, 0, reason);
}

// A point of the host's as the list shows it: as the user types it.
std::string PointText(TPoint host) {
  const TPoint typed = ToTyped(host);
  return FloatToText(typed.x) + "," + FloatToText(typed.y);
}

std::string EntityLine(size_t n, const TJwwSelected& e) {
  std::string line = "#" + CountText(n) + " " + KindName(e);
  if (IsLine(e)) return line + " S:" + PointText({e.X1, e.Y1}) + " E:" + PointText({e.X2, e.Y2});
  if (!HasPosition(e)) return line;
  if (!IsRound(e)) return line + " " + PointText({e.X, e.Y});
  line += " C:" + PointText({e.X, e.Y}) + " R:" + FloatToText(e.Radius);
  if (e.Kind != EntKindArc || !IsCircular(e)) return line;
  return line + " S:" + PointText(ArcEnd(e, e.StartAngle)) + " E:" + PointText(ArcEnd(e, e.EndAngle));
}

std::string RestLine(size_t rest) { return Texts::ListRestFrom + CountText(rest) + Texts::ListRestTo; }

// A number reference "#nL", "#nA" or "#nR" at the start of text: the
// characters it takes and its value, or false with a reason.
bool ReadNumberReference(std::string_view text, size_t& length, double& value, std::string& reason) {
  TRefName name;
  if (!ReadName(text, name, reason)) return false;
  if (name.host || !IsNumberKey(name.key)) return Refuse(reason, Texts::RefusedRefPointAsValue);
  if (!EntityNumber(name, value, reason)) return false;
  length = name.length;
  return true;
}

}  // namespace

TReading<TPointReference> ReadPointReference(std::string_view entry, TPoint baseHost) {
  TPointReference none;
  if (entry.empty() || entry[0] != '#') return none;
  TRefName name;
  std::string reason;
  if (!ReadName(entry, name, reason)) return TResult::Refused(std::move(reason));
  if (!name.host && IsNumberKey(name.key)) return none;  // arithmetic
  const std::string_view after = entry.substr(name.length);
  if (!after.empty() && after[0] != '@')
    return TResult::Refused(std::string_view("+-*/,<()").find(after[0]) != std::string_view::npos
                                ? Texts::RefusedRefPointAsValue
                                : Texts::RefusedRefForm);
  TPointReference found{true, {}, {}, after};
  if (!ResolvePoint(name, baseHost, found.host, reason)) return TResult::Refused(std::move(reason));
  found.point = ToTyped(found.host);
  if (!Finite(found.point.x, found.point.y, reason)) return TResult::Refused(std::move(reason));
  return found;
}

TReading<TJwwSelected> ReadEntityReference(std::string_view entry) {
  const auto entity = ReadHostEntityReference(entry);
  if (!entity) return entity;
  return TypedEntity(*entity);
}

TReading<TJwwSelected> ReadHostEntityReference(std::string_view entry) {
  TRefName name;
  std::string reason;
  if (entry.empty() || entry[0] != '#') return TResult::Refused(Texts::RefusedRefForm);
  if (!ReadName(entry, name, reason)) return TResult::Refused(std::move(reason));
  if (name.host || name.key != 0 || name.length != entry.size()) return TResult::Refused(Texts::RefusedRefForm);
  TJwwSelected entity;
  if (!ReadEntity(name.n, entity, reason)) return TResult::Refused(std::move(reason));
  return entity;
}

bool IsLineEntity(const TJwwSelected& entity) { return IsLine(entity); }
bool IsCircularEntity(const TJwwSelected& entity) { return IsCircular(entity); }
std::string EntityKindName(const TJwwSelected& entity) { return KindName(entity); }

TReading<double> EvalWithReferences(std::string_view text) {
  std::string reason;
  const TExprOperand reference = [&reason](std::string_view operand, size_t& length, double& number) {
    return ReadNumberReference(operand, length, number, reason);
  };
  TExprFault fault = TExprFault::None;
  double value = 0;
  if (EvalExpression(text, value, reference, fault)) return value;
  if (fault == TExprFault::BeyondRange) reason = Texts::RefusedTooLarge;
  return TResult::Refused(std::move(reason));
}

// Cut as a reason quotes an entry: a long piece of arithmetic would
// otherwise make one line of the log and its file as long as itself.
std::string ReferenceNote(std::string_view entry) {
  if (entry.find('#') == std::string_view::npos) return {};
  return " (" + QuotedEntry(entry) + ")";
}

std::vector<std::string> SelectionLines() {
  std::vector<std::string> lines;
  const size_t count = JwwSelectionCount();
  if (count == 0) lines.emplace_back(Texts::ListNoSelection);
  for (size_t n = 1; n <= std::min(count, ListedLines); ++n) {
    TJwwSelected e;
    std::string unused;
    ReadEntity(n, e, unused);
    lines.push_back(EntityLine(n, e));
  }
  if (count > ListedLines) lines.push_back(RestLine(count - ListedLines));
  size_t listed = 0, unlisted = 0;
  for (int32_t k = 1; k <= 99; ++k) {
    TPoint host;
    if (!JwwHostPoint(k, host.x, host.y)) continue;
    if (listed++ < ListedLines)
      lines.push_back("#H" + IntToText(k) + " " + PointText(host));
    else
      ++unlisted;
  }
  if (unlisted > 0) lines.push_back(RestLine(unlisted));
  return lines;
}
