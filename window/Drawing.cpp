// Coordinate entry and the six drawing commands. Each command is a small
// step machine over FStep; its accepted values live in FArgs as the texts
// their echo lines show, so that they carry over to the next run.
#include <cmath>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

double Slot(const std::array<std::string, TForm1::ArgSlots + 1>& args, int slot) {
  return TextToFloat(args[static_cast<size_t>(slot)]);
}

// Points go to the host turned about the origin by its axis angle.
void Rotate(double x, double y, double& outX, double& outY) { RotatePoint(x, y, 0, 0, Jww.AxisAngle, outX, outY); }

}  // namespace

void TForm1::GetPoint(double& x, double& y, std::string_view entry) {
  std::string_view xText = entry;
  std::string_view yText = "0.0";
  if (const size_t comma = entry.find(','); comma != std::string_view::npos) {
    xText = entry.substr(0, comma);
    yText = entry.substr(comma + 1);
  }
  x = 0;
  y = 0;
  if (!xText.empty() && xText[0] == '@') {
    x = FBaseX;
    y = FBaseY;
    xText.remove_prefix(1);
  }
  x += TextToFloat(xText);
  y += TextToFloat(yText);
  FBaseX = x;
  FBaseY = y;
}

// A point step: the entry as a point, echoed and kept in two slots.
void TForm1::EnterPoint(const char* label, int slotX, std::string_view entry, double& x, double& y) {
  GetPoint(x, y, entry);
  EchoPoint(label, slotX, x, y);
}

void TForm1::EchoPoint(const char* label, int slotX, double x, double y) {
  const auto sx = static_cast<size_t>(slotX);
  FArgs[sx] = FloatToText(x);
  FArgs[sx + 1] = FloatToText(y);
  AddLog(label + FArgs[sx] + "," + FArgs[sx + 1]);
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
  double x = 0, y = 0;
  switch (FStep) {
    case 0: return StartCommand(Texts::TitleLine, Texts::PromptStart);
    case 1: EnterPoint(Texts::EchoStart, 1, entry, x, y); return Ask(Texts::PromptEnd, 2);
    case 2: {
      EnterPoint(Texts::EchoEnd, 3, entry, x, y);
      double sx = 0, sy = 0, ex = 0, ey = 0;
      Rotate(Slot(FArgs, 1), Slot(FArgs, 2), sx, sy);
      Rotate(x, y, ex, ey);
      OutLineAttributes();
      JwwOutLine(sx, sy, ex, ey);
      return FinishElement(3);
    }
    case 3:  // the last end point starts the next segment
      FArgs[1] = FArgs[3];
      FArgs[2] = FArgs[4];
      return Ask(Texts::PromptEnd, 2);
    default: return;
  }
}

void TForm1::PointCommand(std::string_view entry) {
  double x = 0, y = 0;
  switch (FStep) {
    case 0: return StartCommand(Texts::TitlePoint, Texts::PromptPlace);
    case 1: {
      EnterPoint(Texts::EchoPlace, 1, entry, x, y);
      JwwOutPn(FColor, 0);
      double px = 0, py = 0;
      Rotate(x, y, px, py);
      JwwOutPoint(px, py);
      return FinishElement(0);
    }
    default: return;
  }
}

void TForm1::MarkerCommand(std::string_view entry) {
  double x = 0, y = 0;
  switch (FStep) {
    case 0: return StartCommand(Texts::TitleMarker, Texts::PromptScale);
    case 1: {
      double scale = TextToFloat(entry);
      if (BelowTolerance(std::fabs(scale))) scale = 1;
      EchoValue(Texts::EchoScale, 3, FloatToText(scale));
      return Ask(Texts::PromptAngle, 2);
    }
    case 2:
      EchoValue(Texts::EchoAngle, 4, FloatToText(TextToFloat(entry)), Texts::Degree);
      AddLog(Texts::LegendPositive);
      AddLog(Texts::LegendNegative);
      return Ask(Texts::PromptKind, 3);
    case 3: {
      int32_t kind = TextToInt(entry);
      if (kind < -7 || kind > 11) kind = -3;
      EchoValue(Texts::EchoKind, 5, IntToText(kind));
      return Ask(Texts::PromptPlace, 4);
    }
    case 4: {
      EnterPoint(Texts::EchoPlace, 1, entry, x, y);
      JwwOutPn(FColor, 0);
      double px = 0, py = 0;
      Rotate(x, y, px, py);
      const double angle = Slot(FArgs, 4) + Jww.AxisAngle;
      JwwOutMarker(px, py, Slot(FArgs, 3), angle, TextToInt(FArgs[5]));
      return FinishElement(5);
    }
    case 5: return Ask(Texts::PromptPlace, 4);
    default: return;
  }
}

void TForm1::CircleCommand(std::string_view entry) {
  double x = 0, y = 0;
  switch (FStep) {
    case 0: return StartCommand(Texts::TitleCircle, Texts::PromptRadius);
    case 1: {
      const double radius = TextToFloat(entry);
      if (BelowTolerance(radius)) return;
      EchoValue(Texts::EchoRadius, 3, FloatToText(radius));
      return Ask(Texts::PromptCentre, 2);
    }
    case 2: {
      EnterPoint(Texts::EchoCentre, 1, entry, x, y);
      OutLineAttributes();
      double cx = 0, cy = 0;
      Rotate(x, y, cx, cy);
      JwwOutCircle(cx, cy, Slot(FArgs, 3));
      return FinishElement(3);
    }
    case 3: return Ask(Texts::PromptCentre, 2);
    default: return;
  }
}

void TForm1::EllipseCommand(std::string_view entry) {
  double x = 0, y = 0;
  switch (FStep) {
    case 0: return StartCommand(Texts::TitleEllipse, Texts::PromptXRadius);
    case 1:
    case 2: {
      const double radius = TextToFloat(entry);
      if (BelowTolerance(radius)) return;
      if (FStep == 1) {
        EchoValue(Texts::EchoXRadius, 3, FloatToText(radius));
        return Ask(Texts::PromptYRadius, 2);
      }
      EchoValue(Texts::EchoYRadius, 4, FloatToText(radius));
      return Ask(Texts::PromptAngle, 3);
    }
    case 3:
      EchoValue(Texts::EchoAngle, 5, FloatToText(TextToFloat(entry)), Texts::Degree);
      return Ask(Texts::PromptCentre, 4);
    case 4: {
      EnterPoint(Texts::EchoCentre, 1, entry, x, y);
      OutLineAttributes();
      const double radius = Slot(FArgs, 3);
      const double flatness = Slot(FArgs, 4) / radius;
      double cx = 0, cy = 0;
      Rotate(x, y, cx, cy);
      const double tilt = Slot(FArgs, 5) + Jww.AxisAngle;
      JwwOutArc(cx, cy, radius, 0, 0, flatness, tilt);
      return FinishElement(5);
    }
    case 5: return Ask(Texts::PromptCentre, 4);
    default: return;
  }
}

void TForm1::ArcCommand(std::string_view entry) {
  double x = 0, y = 0;
  const double value = TextToFloat(entry);
  switch (FStep) {
    case 0: return StartCommand(Texts::TitleArc, Texts::PromptCentre);
    case 1: EnterPoint(Texts::EchoCentre, 1, entry, x, y); return Ask(Texts::PromptRadius, 2);
    case 2:
      if (BelowTolerance(value)) return;
      EchoValue(Texts::EchoRadius, 3, FloatToText(value));
      return Ask(Texts::PromptFlatness, 3);
    case 3:
      if (BelowTolerance(value)) return;
      EchoValue(Texts::EchoFlatness, 4, FloatToText(value));
      return Ask(Texts::PromptStartAngle, 4);
    case 4:
      EchoValue(Texts::EchoStartAngle, 5, FloatToText(value), Texts::Degree);
      return Ask(Texts::PromptEndAngle, 5);
    case 5: EchoValue(Texts::EchoEndAngle, 6, FloatToText(value), Texts::Degree); return Ask(Texts::PromptTilt, 6);
    case 6: {
      EchoValue(Texts::EchoTilt, 7, FloatToText(value), Texts::Degree);
      OutLineAttributes();
      double cx = 0, cy = 0;
      Rotate(Slot(FArgs, 1), Slot(FArgs, 2), cx, cy);
      const double tilt = Slot(FArgs, 7) + Jww.AxisAngle;
      JwwOutArc(cx, cy, Slot(FArgs, 3), Slot(FArgs, 5), Slot(FArgs, 6), Slot(FArgs, 4), tilt);
      return FinishElement(0);
    }
    default: return;
  }
}
