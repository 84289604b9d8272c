// Coordinate entry and the six drawing commands. Each command is a small
// step machine over FStep; its accepted values live in FArgs as the texts
// their echo lines show, so that they carry over to the next run.
#include <cmath>
#include <numbers>

#include "Expr.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Polar.h"
#include "References.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

double Slot(const std::array<std::string, TForm1::ArgSlots + 1>& args, int slot) {
  return TextToFloat(args[static_cast<size_t>(slot)]);
}

// Points go to the host turned about the origin by its axis angle.
void Rotate(double x, double y, double& outX, double& outY) { RotatePoint(x, y, 0, 0, Jww.AxisAngle, outX, outY); }

// An element's own angle as the host gets it: plus the axis angle, less its
// whole turns, so that a huge axis angle does not swallow the element's.
double PlusAxisAngle(double degrees) { return degrees + WithinATurn(Jww.AxisAngle); }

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

// x,y, @dx,dy, D<A or @D<A; or a reference to the selection ("#1E"), which
// may be followed by an offset from it ("#1E@0,50", "#2C@30<45").
bool TForm1::GetPoint(double& x, double& y, std::string_view entry) {
  refusal_.clear();
  const bool relative = !entry.empty() && entry[0] == '@';
  std::string_view rest = relative ? entry.substr(1) : entry;
  double baseX = relative ? FBaseX : 0;
  double baseY = relative ? FBaseY : 0;
  std::string_view offset;
  switch (ReadPointReference(entry, FBaseX, FBaseY, baseX, baseY, offset, refusal_)) {
    case TRefRead::Refused: return false;
    case TRefRead::Point:
      if (offset.empty()) {
        x = FBaseX = baseX;
        y = FBaseY = baseY;
        return true;
      }
      rest = offset.substr(1);  // after its "@"
      if (rest.empty()) {
        refusal_ = Texts::RefusedRefNoOffset;
        return false;
      }
      break;
    case TRefRead::None: break;
  }
  double px = 0, py = 0;
  if (rest.find('<') != std::string_view::npos) {
    double d = 0, a = 0;
    if (!ReadPolar(rest, d, a, refusal_)) return false;
    PolarPoint(baseX, baseY, d, a, px, py);
  } else {
    double dx = 0, dy = 0;
    if (!ReadCartesian(rest, dx, dy, refusal_)) return false;
    px = baseX + dx;
    py = baseY + dy;
  }
  if (!std::isfinite(px) || !std::isfinite(py)) {
    refusal_ = Texts::RefusedTooLarge;  // the offset took the point beyond the doubles
    return false;
  }
  x = FBaseX = px;
  y = FBaseY = py;
  return true;
}

// A point step: the entry as a point, echoed and kept in two slots. A
// point the axis angle turns beyond the doubles could never be written, so
// it is refused like a typo and leaves the base point as it was.
bool TForm1::EnterPoint(const char* label, int slotX, std::string_view entry, double& x, double& y) {
  const double baseX = FBaseX, baseY = FBaseY;
  if (!GetPoint(x, y, entry)) {
    RefuseValue(Texts::RefusedNotAPoint);
    return false;
  }
  double turnedX = 0, turnedY = 0;
  Rotate(x, y, turnedX, turnedY);
  if (!HasFiniteText(turnedX) || !HasFiniteText(turnedY) || !HasFiniteText(x) || !HasFiniteText(y)) {
    FBaseX = baseX;
    FBaseY = baseY;
    RefuseTyped(Texts::RefusedTooLarge);
    return false;
  }
  EchoPoint(label, slotX, x, y);
  return true;
}

// The slots get the numbers alone, as if typed; the log line shows the
// reference they came from as well.
void TForm1::EchoPoint(const char* label, int slotX, double x, double y) {
  const auto sx = static_cast<size_t>(slotX);
  FArgs[sx] = FloatToText(x);
  FArgs[sx + 1] = FloatToText(y);
  AddLog(label + FArgs[sx] + "," + FArgs[sx + 1] + ReferenceNote(entry_));
}

void TForm1::OutLineAttributes() {
  JwwOutLc(FColor, 0);
  JwwOutLt(FLType, 0);
  JwwOutLw(FLWidth);
}

// Ends the element: the continuation step is saved, then the window closes
// and writes the state and the exchange file. Nothing may follow.
void TForm1::FinishElement(int32_t continuationStep) {
  JwwAddOut("hr");
  FStep = continuationStep;
  FResetOnClose = false;
  Close();
}

void TForm1::LineCommand(std::string_view entry) {
  using namespace LineStep;
  double x = 0, y = 0;
  switch (FStep) {
    case Title: return StartCommand(Texts::TitleLine, Texts::PromptStart);
    case Start:
      if (!EnterPoint(Texts::EchoStart, SlotStartX, entry, x, y)) return;
      return Ask(Texts::PromptEnd, End);
    case End: {
      if (!EnterPoint(Texts::EchoEnd, SlotEndX, entry, x, y)) return;
      double sx = 0, sy = 0, ex = 0, ey = 0;
      Rotate(Slot(FArgs, SlotStartX), Slot(FArgs, SlotStartX + 1), sx, sy);
      Rotate(x, y, ex, ey);
      OutLineAttributes();
      JwwOutLine(sx, sy, ex, ey);
      return FinishElement(Next);
    }
    case Next:  // the last end point starts the next segment
      FArgs[SlotStartX] = FArgs[SlotEndX];
      FArgs[SlotStartX + 1] = FArgs[SlotEndX + 1];
      return Ask(Texts::PromptEnd, End);
    default: return;
  }
}

void TForm1::PointCommand(std::string_view entry) {
  using namespace PointStep;
  double x = 0, y = 0;
  switch (FStep) {
    case Title: return StartCommand(Texts::TitlePoint, Texts::PromptPlace);
    case Place: {
      if (!EnterPoint(Texts::EchoPlace, SlotPlaceX, entry, x, y)) return;
      JwwOutPn(FColor, 0);
      double px = 0, py = 0;
      Rotate(x, y, px, py);
      JwwOutPoint(px, py);
      return FinishElement(Title);
    }
    default: return;
  }
}

void TForm1::MarkerCommand(std::string_view entry) {
  using namespace MarkerStep;
  double x = 0, y = 0;
  double value = 0;
  switch (FStep) {
    case Title: return StartCommand(Texts::TitleMarker, Texts::PromptScale);
    case Scale:
      if (!ReadReal(entry, value)) return;
      if (BelowTolerance(std::fabs(value))) value = 1;
      EchoValue(Texts::EchoScale, SlotScale, FloatToText(value));
      return Ask(Texts::PromptAngle, Angle);
    case Angle:
      if (!ReadReal(entry, value)) return;
      EchoValue(Texts::EchoAngle, SlotAngle, FloatToText(value), Texts::Degree);
      AddLog(Texts::LegendPositive);
      AddLog(Texts::LegendNegative);
      return Ask(Texts::PromptKind, Kind);
    case Kind: {
      int32_t kind = 0;
      if (!ReadInt(entry, Texts::RangeKind, kind)) return;
      if (kind < -7 || kind > 11) kind = -3;
      EchoValue(Texts::EchoKind, SlotKind, IntToText(kind));
      return Ask(Texts::PromptPlace, Place);
    }
    case Place: {
      if (!EnterPoint(Texts::EchoPlace, SlotPlaceX, entry, x, y)) return;
      JwwOutPn(FColor, 0);
      double px = 0, py = 0;
      Rotate(x, y, px, py);
      const double angle = PlusAxisAngle(Slot(FArgs, SlotAngle));
      JwwOutMarker(px, py, Slot(FArgs, SlotScale), angle, TextToInt(FArgs[SlotKind]));
      return FinishElement(Next);
    }
    case Next: return Ask(Texts::PromptPlace, Place);
    default: return;
  }
}

void TForm1::CircleCommand(std::string_view entry) {
  using namespace CircleStep;
  double x = 0, y = 0;
  switch (FStep) {
    case Title: return StartCommand(Texts::TitleCircle, Texts::PromptRadius);
    case Radius: {
      double radius = 0;
      if (!ReadRadius(entry, radius)) return;
      EchoValue(Texts::EchoRadius, SlotRadius, FloatToText(radius));
      return Ask(Texts::PromptCentre, Centre);
    }
    case Centre: {
      if (!EnterPoint(Texts::EchoCentre, SlotCentreX, entry, x, y)) return;
      OutLineAttributes();
      double cx = 0, cy = 0;
      Rotate(x, y, cx, cy);
      JwwOutCircle(cx, cy, Slot(FArgs, SlotRadius));
      return FinishElement(Next);
    }
    case Next: return Ask(Texts::PromptCentre, Centre);
    default: return;
  }
}

void TForm1::EllipseCommand(std::string_view entry) {
  using namespace EllipseStep;
  double x = 0, y = 0;
  double value = 0;
  switch (FStep) {
    case Title: return StartCommand(Texts::TitleEllipse, Texts::PromptXRadius);
    case XRadius:
      if (!ReadRadius(entry, value)) return;
      EchoValue(Texts::EchoXRadius, SlotXRadius, FloatToText(value));
      return Ask(Texts::PromptYRadius, YRadius);
    case YRadius:
      if (!ReadRadius(entry, value)) return;
      if (!HasFiniteText(value / Slot(FArgs, SlotXRadius))) return RefuseTyped(Texts::RefusedTooLarge);  // the flatness
      EchoValue(Texts::EchoYRadius, SlotYRadius, FloatToText(value));
      return Ask(Texts::PromptAngle, Tilt);
    case Tilt:
      if (!ReadReal(entry, value)) return;
      EchoValue(Texts::EchoAngle, SlotTilt, FloatToText(value), Texts::Degree);
      return Ask(Texts::PromptCentre, Centre);
    case Centre: {
      if (!EnterPoint(Texts::EchoCentre, SlotCentreX, entry, x, y)) return;
      OutLineAttributes();
      const double radius = Slot(FArgs, SlotXRadius);
      const double flatness = Slot(FArgs, SlotYRadius) / radius;
      double cx = 0, cy = 0;
      Rotate(x, y, cx, cy);
      const double tilt = PlusAxisAngle(Slot(FArgs, SlotTilt));
      JwwOutArc(cx, cy, radius, 0, 0, flatness, tilt);
      return FinishElement(Next);
    }
    case Next: return Ask(Texts::PromptCentre, Centre);
    default: return;
  }
}

void TForm1::ArcCommand(std::string_view entry) {
  using namespace ArcStep;
  double x = 0, y = 0;
  double value = 0;
  switch (FStep) {
    case Title: return StartCommand(Texts::TitleArc, Texts::PromptCentre);
    case Centre:
      if (!EnterPoint(Texts::EchoCentre, SlotCentreX, entry, x, y)) return;
      return Ask(Texts::PromptRadius, Radius);
    case Radius:
      if (!ReadRadius(entry, value)) return;
      EchoValue(Texts::EchoRadius, SlotRadius, FloatToText(value));
      return Ask(Texts::PromptFlatness, Flatness);
    case Flatness:
      if (!ReadRadius(entry, value)) return;
      EchoValue(Texts::EchoFlatness, SlotFlatness, FloatToText(value));
      return Ask(Texts::PromptStartAngle, StartAngle);
    case StartAngle:
      if (!ReadReal(entry, value)) return;
      EchoValue(Texts::EchoStartAngle, SlotStartAngle, FloatToText(value), Texts::Degree);
      return Ask(Texts::PromptEndAngle, EndAngle);
    case EndAngle:
      if (!ReadReal(entry, value)) return;
      EchoValue(Texts::EchoEndAngle, SlotEndAngle, FloatToText(value), Texts::Degree);
      return Ask(Texts::PromptTilt, Tilt);
    case Tilt: {
      if (!ReadReal(entry, value)) return;
      EchoValue(Texts::EchoTilt, SlotTilt, FloatToText(value), Texts::Degree);
      OutLineAttributes();
      double cx = 0, cy = 0;
      Rotate(Slot(FArgs, SlotCentreX), Slot(FArgs, SlotCentreX + 1), cx, cy);
      const double tilt = PlusAxisAngle(Slot(FArgs, SlotTilt));
      JwwOutArc(cx, cy, Slot(FArgs, SlotRadius), Slot(FArgs, SlotStartAngle), Slot(FArgs, SlotEndAngle),
                Slot(FArgs, SlotFlatness), tilt);
      return FinishElement(Title);
    }
    default: return;
  }
}
