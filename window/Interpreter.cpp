// The command interpreter's frame: the normalised entry, cancel and repeat,
// the keyword table, the setting commands and help.
#include <cmath>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

enum TMode : int32_t {
  ModeIdle = 0,
  ModeLayerGroup = 1,
  ModeLayer = 2,
  ModeColor = 3,
  ModeLineType = 4,
  ModeLineWidth = 5,
  ModeHelp = 10,
  ModeLine = 11,
  ModePoint = 12,
  ModeMarker = 13,
  ModeCircle = 14,
  ModeEllipse = 15,
  ModeArc = 16,
};

struct TKeyword {
  std::string_view alias;
  TMode mode;
};

constexpr TKeyword Keywords[] = {
    {"LAYERGROUP", ModeLayerGroup},
    {"LAYERG", ModeLayerGroup},
    {"LGROUP", ModeLayerGroup},
    {"LGRP", ModeLayerGroup},
    {"LG", ModeLayerGroup},
    {"LAYER", ModeLayer},
    {"LAY", ModeLayer},
    {"LA", ModeLayer},
    {"LY", ModeLayer},
    {"COLOR", ModeColor},
    {"COL", ModeColor},
    {"CL", ModeColor},
    {"LC", ModeColor},
    {"LTYPE", ModeLineType},
    {"LTP", ModeLineType},
    {"LT", ModeLineType},
    {"LWIDTH", ModeLineWidth},
    {"WIDTH", ModeLineWidth},
    {"WID", ModeLineWidth},
    {"LW", ModeLineWidth},
    {"MANUAL", ModeHelp},
    {"MAN", ModeHelp},
    {"HELP", ModeHelp},
    {"?", ModeHelp},
    {"LINE", ModeLine},
    {"L", ModeLine},
    {"POINT", ModePoint},
    {"TEN", ModePoint},
    {"PO", ModePoint},
    {"PT", ModePoint},
    {"P", ModePoint},
    {"MARKER", ModeMarker},
    {"MARK", ModeMarker},
    {"MK", ModeMarker},
    {"M", ModeMarker},
    {"CIRCLE", ModeCircle},
    {"CIRC", ModeCircle},
    {"CI", ModeCircle},
    {"C", ModeCircle},
    {"ELLIPSE", ModeEllipse},
    {"ELLI", ModeEllipse},
    {"EL", ModeEllipse},
    {"E", ModeEllipse},
    {"ARC", ModeArc},
    {"AR", ModeArc},
    {"A", ModeArc},
};

TMode FindKeyword(std::string_view entry) {
  for (const auto& keyword : Keywords)
    if (keyword.alias == entry) return keyword.mode;
  return ModeIdle;
}

// Upper-cases the ASCII letters only; a double-byte character is skipped
// whole, so its second byte is never changed on its own.
std::string UpperCaseAscii(std::string_view text) {
  std::string result(text);
  for (size_t i = 0; i < result.size(); ++i) {
    const auto c = static_cast<unsigned char>(result[i]);
    if (IsLeadByte(c))
      ++i;
    else if (c >= 'a' && c <= 'z')
      result[i] = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// The setting commands' titles, prompts, echoes and accepted values.
struct TSetting {
  const char* title;
  const char* prompt;
  const char* echo;
  bool (*accepts)(int32_t);
};

bool LayerRange(int32_t v) { return v >= 0 && v <= 15; }
bool ColorRange(int32_t v) { return (v >= 0 && v <= 9) || (v >= 101 && v <= 356); }
bool LineTypeRange(int32_t v) { return (v >= 0 && v <= 9) || (v >= 11 && v <= 19) || (v >= 31 && v <= 62); }
bool LineWidthRange(int32_t v) { return v >= -1 && v <= 30000; }

const TSetting& Setting(int32_t mode) {
  static const TSetting settings[] = {
      {Texts::TitleLayerGroup, Texts::PromptLayerGroup, Texts::EchoLayerGroup, LayerRange},
      {Texts::TitleLayer, Texts::PromptLayer, Texts::EchoLayer, LayerRange},
      {Texts::TitleColor, Texts::PromptColor, Texts::EchoColor, ColorRange},
      {Texts::TitleLineType, Texts::PromptLineType, Texts::EchoLineType, LineTypeRange},
      {Texts::TitleLineWidth, Texts::PromptLineWidth, Texts::EchoLineWidth, LineWidthRange},
  };
  return settings[mode - 1];
}

}  // namespace

void TForm1::ExecCommand() {
  if (Closed) return;
  const std::string entry = StripBlanks(UpperCaseAscii(Edit1Text));
  if (entry == Texts::EscEntry || (entry.empty() && FMode != ModeIdle)) {
    Cancel();
    return;
  }
  if (FMode == ModeIdle) {
    // At idle an empty entry repeats the last command; anything else must be
    // a keyword. While a command runs every entry is its value.
    FMode = entry.empty() ? FLastMode : FindKeyword(entry);
    FStep = 0;
  }
  RunArm(entry);
}

void TForm1::RunArm(std::string_view entry) {
  switch (FMode) {
    case ModeLayerGroup:
    case ModeLayer: LayerCommand(entry); break;
    case ModeColor:
    case ModeLineType:
    case ModeLineWidth: AttributeCommand(entry); break;
    case ModeHelp: HelpCommand(); break;
    case ModeLine: LineCommand(entry); break;
    case ModePoint: PointCommand(entry); break;
    case ModeMarker: MarkerCommand(entry); break;
    case ModeCircle: CircleCommand(entry); break;
    case ModeEllipse: EllipseCommand(entry); break;
    case ModeArc: ArcCommand(entry); break;
    default: break;  // no arm: nothing happens
  }
}

void TForm1::Cancel() {
  if (FMode != ModeIdle) FLastMode = FMode;
  FMode = ModeIdle;
  FStep = 0;
  AddLog(Texts::LogCancel);
  ToIdle();
}

void TForm1::ToIdle() {
  FMode = ModeIdle;
  FStep = 0;
  Label1Caption = Texts::PromptIdle;
  ClearInput();
}

void TForm1::StartCommand(const char* title, const char* prompt) {
  AddLog(title);
  Ask(prompt, 1);
}

void TForm1::Ask(const char* prompt, int32_t nextStep) {
  Label1Caption = prompt;
  ClearInput();
  FStep = nextStep;
}

void TForm1::LayerCommand(std::string_view entry) {
  const TSetting& setting = Setting(FMode);
  if (FStep == 0) return StartCommand(setting.title, setting.prompt);
  if (FStep != 1) return;
  const int32_t value = TextToInt(entry);
  if (!setting.accepts(value)) return;
  EchoValue(setting.echo, 1, IntToText(value));
  if (FMode == ModeLayerGroup)
    JwwOutLg(value);
  else
    JwwOutLy(value);
  JwwAddOut("hr");
  FLastMode = FMode;
  FMode = ModeIdle;
  FStep = 0;
  FResetOnClose = false;
  Close();
}

void TForm1::AttributeCommand(std::string_view entry) {
  const TSetting& setting = Setting(FMode);
  if (FStep == 0) return StartCommand(setting.title, setting.prompt);
  if (FStep != 1) return;
  int32_t value = TextToInt(entry);
  if (!setting.accepts(value)) return;
  // The host's current value stands in for 0 (colour, line type) or -1 (width).
  if (FMode == ModeColor && value == 0) value = Jww.FirstLc;
  if (FMode == ModeLineType && value == 0) value = Jww.FirstLt;
  if (FMode == ModeLineWidth && value == -1) value = Jww.FirstLw;
  EchoValue(setting.echo, 1, IntToText(value));
  if (FMode == ModeColor) FColor = value;
  if (FMode == ModeLineType) FLType = value;
  if (FMode == ModeLineWidth) FLWidth = value;
  const int32_t mode = FMode;
  ToIdle();
  FLastMode = mode;
}

void TForm1::HelpCommand() {
  AddLog(Texts::HelpSettings);
  AddLog(Texts::HelpDrawing);
  std::string status = Texts::StatusAxis;
  status += FloatToText(Jww.AxisAngle);
  status += Texts::StatusLg + IntToText(Jww.FirstLg);
  status += Texts::StatusLy + IntToText(Jww.FirstLy);
  status += Texts::StatusLc + IntToText(FColor);
  status += Texts::StatusLt + IntToText(FLType);
  status += Texts::StatusLw + IntToText(FLWidth);
  AddLog(status);
  ToIdle();
}

void TForm1::EchoValue(const char* label, int slot, std::string text, const char* suffix) {
  FArgs[static_cast<size_t>(slot)] = std::move(text);
  AddLog(label + FArgs[static_cast<size_t>(slot)] + suffix);
}
