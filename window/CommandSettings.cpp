// The setting commands: layer group and layer, which the host gets as an
// element of their own, and the colour, line type and width of new drawing.
#include "Command.h"
#include "EntryText.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Value = 1 };
enum : int { SlotValue = 1 };
}  // namespace Step

// A setting command's title, prompt, echo and accepted values.
struct TSetting {
  const char* title;
  const char* prompt;
  const char* echo;
  bool (*accepts)(int32_t);
  const char* range;  // the accepted values, as a reason states them
};

// LAYERGROUP and LAYER share this test: 0 to 15 pass, 16 and -1 are refused.
bool LayerRange(int32_t v) { return v >= 0 && v <= 15; }
// The two ranges leave a gap, so 10 and 100 are refused while 9 and 101 pass. 0 has to pass here
// because AttributeStep later replaces it with the host's colour.
bool ColorRange(int32_t v) { return (v >= 0 && v <= 9) || (v >= 101 && v <= 356); }
bool LineTypeRange(int32_t v) { return (v >= 0 && v <= 9) || (v >= 11 && v <= 19) || (v >= 31 && v <= 62); }
// -1 is let through as the request for the host's width; 0 is an ordinary width and is kept as
// typed.
bool LineWidthRange(int32_t v) { return v >= -1 && v <= 30000; }

// The mode number picks the row, so the rows must stay in the order of the modes: mode 1 reads the
// layer group row, mode 5 the line width row. Callers must pass a mode from 1 to 5.
const TSetting& Setting(int32_t mode) {
  static const TSetting settings[] = {
      {Texts::TitleLayerGroup, Texts::PromptLayerGroup, Texts::EchoLayerGroup, LayerRange, Texts::RangeLayer},
      {Texts::TitleLayer, Texts::PromptLayer, Texts::EchoLayer, LayerRange, Texts::RangeLayer},
      {Texts::TitleColor, Texts::PromptColor, Texts::EchoColor, ColorRange, Texts::RangeColor},
      {Texts::TitleLineType, Texts::PromptLineType, Texts::EchoLineType, LineTypeRange, Texts::RangeLineType},
      {Texts::TitleLineWidth, Texts::PromptLineWidth, Texts::EchoLineWidth, LineWidthRange, Texts::RangeLineWidth},
  };
  return settings[mode - 1];
}

TReading<int32_t> ReadSetting(TInterpreter& run, const TSetting& setting, const TEntry& entry) {
  auto value = run.ReadInt(entry, setting.range);
  // The test for a failed reading comes first, as there is no value to hand to accepts; that
  // reading goes back with its own reason.
  if (!value || setting.accepts(*value)) return value;
  return run.RefuseTyped(entry, Texts::RefusedOutOfRange, AskedName(setting.prompt), setting.range);
}

// Serves both layer commands and tells them apart by FMode. The value goes straight to the host
// and is not kept for later drawing.
TResult LayerStep(TInterpreter& run, const TEntry& entry) {
  TRunFields& f = run.Run();
  const TSetting& setting = Setting(f.FMode);
  if (f.FStep == Step::Title) return run.StartCommand(setting.title, setting.prompt);
  if (f.FStep != Step::Value) return TResult::Taken();
  const auto value = ReadSetting(run, setting, entry);
  if (!value) return value.Refusal();
  run.EchoValue(entry, setting.echo, Step::SlotValue, IntToText(*value));
  if (f.FMode == ModeLayerGroup)
    JwwOutLg(*value);
  else
    JwwOutLy(*value);
  // FLastMode must be copied before FMode turns idle, and both must be set before FinishElement
  // ends the run.
  f.FLastMode = f.FMode;
  f.FMode = ModeIdle;
  return run.FinishElement(Step::Title);
}

// Nothing is written to the host here: the value stays in the run's fields, and the drawing
// commands send it with their elements.
TResult AttributeStep(TInterpreter& run, const TEntry& entry) {
  TRunFields& f = run.Run();
  const TSetting& setting = Setting(f.FMode);
  if (f.FStep == Step::Title) return run.StartCommand(setting.title, setting.prompt);
  if (f.FStep != Step::Value) return TResult::Taken();
  const auto read = ReadSetting(run, setting, entry);
  if (!read) return read.Refusal();
  int32_t value = *read;
  // The host's current value stands in for 0 (colour, line type) or -1 (width).
  if (f.FMode == ModeColor && value == 0) value = Jww.FirstLc;
  if (f.FMode == ModeLineType && value == 0) value = Jww.FirstLt;
  if (f.FMode == ModeLineWidth && value == -1) value = Jww.FirstLw;
  // The echo comes after the replacement, so the log and slot show the value in force: with
  // FirstLc at 3, a typed 0 is logged and stored as 3.
  run.EchoValue(entry, setting.echo, Step::SlotValue, IntToText(value));
  if (f.FMode == ModeColor) f.FColor = value;
  if (f.FMode == ModeLineType) f.FLType = value;
  if (f.FMode == ModeLineWidth) f.FLWidth = value;
  // f refers to the live fields, so the mode is copied before ToIdle changes them. FLastMode is
  // set afterwards so that this command is the one remembered.
  const int32_t mode = f.FMode;
  (void)run.ToIdle();
  f.FLastMode = mode;
  return TResult::Taken();
}

constexpr std::string_view LayerGroupWords[] = {"LAYERGROUP", "LAYERG", "LGROUP", "LGRP", "LG"};
constexpr std::string_view LayerWords[] = {"LAYER", "LAY", "LA", "LY"};
constexpr std::string_view ColorWords[] = {"COLOR", "COL", "CL", "LC"};
constexpr std::string_view LineTypeWords[] = {"LTYPE", "LTP", "LT"};
constexpr std::string_view LineWidthWords[] = {"LWIDTH", "WIDTH", "WID", "LW"};

}  // namespace

extern const TCommand CommandLayerGroup = {ModeLayerGroup, LayerGroupWords, Step::Value, LayerStep};
extern const TCommand CommandLayer = {ModeLayer, LayerWords, Step::Value, LayerStep};
extern const TCommand CommandColor = {ModeColor, ColorWords, Step::Value, AttributeStep};
extern const TCommand CommandLineType = {ModeLineType, LineTypeWords, Step::Value, AttributeStep};
extern const TCommand CommandLineWidth = {ModeLineWidth, LineWidthWords, Step::Value, AttributeStep};
