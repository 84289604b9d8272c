// The command interpreter's frame: the normalised entry, cancel and repeat,
// the keyword table, the setting commands and help.
#include <cmath>
#include <iterator>
#include <vector>

#include "Expr.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "References.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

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

// The ASCII character an input method's double-byte character stands for,
// or 0 when it stands for none.
char FoldedAscii(unsigned char lead, unsigned char trail) {
  for (const auto& fold : Texts::Folds)
    if (fold.lead == lead && fold.trail == trail) return fold.ascii;
  return 0;
}

// Full-width signs, digits and letters, and the input method's punctuation
// for ASCII keys, read as the ASCII characters they look like; kana and
// kanji stay as they are.
std::string FoldFullWidth(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!IsLeadByte(c) || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (const char ascii = FoldedAscii(c, trail)) {
      result += ascii;
    } else {
      result += text[i];
      result += text[i + 1];
    }
    ++i;
  }
  return result;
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

bool LayerRange(int32_t v) { return v >= 0 && v <= 15; }
bool ColorRange(int32_t v) { return (v >= 0 && v <= 9) || (v >= 101 && v <= 356); }
bool LineTypeRange(int32_t v) { return (v >= 0 && v <= 9) || (v >= 11 && v <= 19) || (v >= 31 && v <= 62); }
bool LineWidthRange(int32_t v) { return v >= -1 && v <= 30000; }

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

bool IsDigits(std::string_view text, bool hex) {
  if (text.empty()) return false;
  for (const char c : text)
    if (hex ? HexDigitValue(c) < 0 : !(c >= '0' && c <= '9')) return false;
  return true;
}

// TextToInt's syntax, blanks already removed: a sign, then decimal digits or
// a hexadecimal number after "$", "X" or "0X".
bool IsIntegerText(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) return IsDigits(text.substr(1), true);
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return IsDigits(text.substr(2), true);
  return IsDigits(text, false);
}

}  // namespace

std::string NormalisedEntry(std::string_view typed) { return StripBlanks(UpperCaseAscii(FoldFullWidth(typed))); }

std::string Reason(const char* pattern, std::initializer_list<std::string_view> parts) {
  std::string reason;
  auto part = parts.begin();
  for (const char* c = pattern; *c != '\0'; ++c) {
    if (*c != Texts::ReasonMark) {
      reason += *c;
    } else if (part != parts.end()) {
      reason += *part++;
    }
  }
  return reason;
}

std::string QuotedEntry(std::string_view typed) {
  // About a third of the feedback line of the default window.
  constexpr size_t MaxBytes = 24;
  std::string quoted;
  for (size_t i = 0; i < typed.size(); ++i) {
    const auto c = static_cast<unsigned char>(typed[i]);
    const size_t length = IsLeadByte(c) && i + 1 < typed.size() ? 2 : 1;
    if (quoted.size() + length > MaxBytes) return quoted + Texts::Ellipsis;
    if (length == 2) {
      quoted += typed.substr(i++, 2);
    } else {
      quoted += c < 0x20 || c == 0x7F ? '?' : typed[i];
    }
  }
  return quoted;
}

std::string FittedStatus(std::string_view status, std::string_view quote,
                         const std::function<bool(std::string_view)>& fits) {
  const size_t at = quote.empty() ? std::string_view::npos : status.find(quote);
  if (at == std::string_view::npos || fits(status)) return std::string(status);
  std::string_view kept = quote;
  if (kept.ends_with(Texts::Ellipsis)) kept.remove_suffix(std::string_view(Texts::Ellipsis).size());
  std::vector<size_t> ends{0};  // where each of the quote's first characters ends
  for (size_t i = 0; i < kept.size();) {
    i += IsLeadByte(static_cast<unsigned char>(kept[i])) && i + 1 < kept.size() ? 2 : 1;
    ends.push_back(i);
  }
  std::string fitted;
  for (size_t n = ends.size(); n-- > 0;) {
    fitted = std::string(status.substr(0, at)) + std::string(kept.substr(0, ends[n])) + Texts::Ellipsis +
             std::string(status.substr(at + quote.size()));
    if (fits(fitted)) break;
  }
  return fitted;
}

std::string AskedName(std::string_view prompt) {
  for (const std::string_view suffix : {Texts::AskMark, Texts::AskUnitDegree})
    if (prompt.ends_with(suffix)) prompt.remove_suffix(suffix.size());
  return std::string(prompt);
}

int32_t LastStep(int32_t mode) {
  switch (mode) {
    case ModeIdle: return 0;
    case ModeLayerGroup:
    case ModeLayer:
    case ModeColor:
    case ModeLineType:
    case ModeLineWidth: return SettingStep::Value;
    case ModeLine: return LineStep::Next;
    case ModePoint: return PointStep::Place;
    case ModeMarker: return MarkerStep::Next;
    case ModeCircle: return CircleStep::Next;
    case ModeEllipse: return EllipseStep::Next;
    case ModeArc: return ArcStep::Tilt;
    default: return -1;
  }
}

// The history keeps what was typed, before it runs: the entry that ends an
// element also closes the window.
void TForm1::Submit(std::string text) {
  if (Closed) return;
  if (NormalisedEntry(text).empty())
    History.EndRecall();  // nothing kept, but Up starts again from the newest
  else
    History.Add(text);
  Edit1Text = std::move(text);
  RunEntry('\r');
}

void TForm1::Escape() {
  if (Closed) return;
  History.EndRecall();
  RunEntry('\x1B');
}

// The feedback line is cleared by an entry taken: one that said nothing
// itself (no refusal, no file that failed as the window closed).
void TForm1::RunEntry(char key) {
  statusSaid_ = false;
  Edit1KeyPress(key);
  if (!statusSaid_ && !StatusText.empty()) SetStatus({});
}

void TForm1::RefuseEntry(std::string reason) {
  if (!Closed) Refuse(std::move(reason));
}

bool TForm1::HistoryUp() {
  std::string text;
  if (Closed || !History.Older(Edit1Text, text)) return false;
  Edit1Text = std::move(text);
  return true;
}

bool TForm1::HistoryDown() {
  std::string text;
  if (Closed || !History.Newer(text)) return false;
  Edit1Text = std::move(text);
  return true;
}

void TForm1::SetStatus(std::string text) {
  statusSaid_ = true;
  StatusText = std::move(text);
  StatusQuote.clear();
  view_->StatusChanged();
}

void TForm1::Refuse(std::string reason, std::string quote) {
  if (startupEntry_) return;
  statusSaid_ = true;
  StatusText = std::move(reason);
  StatusQuote = std::move(quote);
  view_->EntryRefused(StatusText);
  view_->StatusChanged();
}

void TForm1::RefuseTyped(const char* pattern, std::string_view second, std::string_view third) {
  std::string quote = QuotedEntry(Edit1Text);
  std::string reason = Reason(pattern, {quote, second, third});
  Refuse(std::move(reason), std::move(quote));
}

// A value that could not be read: beyond the doubles, what was wrong with
// a reference in it, or else the pattern's reason with what the prompt asks.
void TForm1::RefuseValue(const char* pattern) {
  if (refusal_ == Texts::RefusedTooLarge)
    RefuseTyped(Texts::RefusedTooLarge);
  else if (refusal_.empty())
    RefuseTyped(pattern, AskedName(Label1Caption));
  else
    RefuseTyped(Texts::RefusedReference, refusal_);
}

// Every typed real value may be arithmetic, with numbers of the selection
// among its operands ("#2R*2"); text that is none is refused, never taken
// as 0.
bool TForm1::ReadReal(std::string_view entry, double& value) {
  refusal_.clear();
  if (!EvalWithReferences(entry, value, refusal_)) {
    RefuseValue(Texts::RefusedNotANumber);
    return false;
  }
  // Echoed, kept and written as text: a value whose text would read back
  // as beyond the doubles is refused as it is typed.
  if (HasFiniteText(value)) return true;
  RefuseTyped(Texts::RefusedTooLarge);
  return false;
}

bool TForm1::ReadInt(std::string_view entry, const char* range, int32_t& value) {
  if (!entry.empty() && entry[0] == '#') {
    RefuseTyped(Texts::RefusedReference, Texts::RefusedRefNotHere);
    return false;
  }
  if (!IsIntegerText(entry)) {
    RefuseTyped(Texts::RefusedNotAnInteger, AskedName(Label1Caption));
    return false;
  }
  value = TextToInt(entry);
  // TextToInt gives 0 for a value beyond 32 bits; only zero digits give it
  // otherwise.
  if (value != 0 || entry.find_first_not_of("+-$X0") == std::string_view::npos) return true;
  RefuseTyped(Texts::RefusedOutOfRange, AskedName(Label1Caption), range);
  return false;
}

// Radii and the flatness: a value below the tolerance is refused.
bool TForm1::ReadRadius(std::string_view entry, double& value) {
  if (!ReadReal(entry, value)) return false;
  if (!BelowTolerance(value)) return true;
  RefuseTyped(Texts::RefusedTooSmall, AskedName(Label1Caption));
  return false;
}

void TForm1::ExecCommand() {
  if (Closed) return;
  entry_ = NormalisedEntry(Edit1Text);
  const std::string& entry = entry_;
  if (entry == Texts::EscEntry || (entry.empty() && FMode != ModeIdle)) {
    Cancel();
    return;
  }
  if (entry == "#") return ListSelection();
  if (FMode == ModeIdle && !entry.empty() && entry[0] == '#')
    return RefuseTyped(Texts::RefusedReference, Texts::RefusedRefAtIdle);
  if (FMode == ModeIdle) {
    // At idle an empty entry repeats the last command; anything else must be
    // a keyword. While a command runs every entry is its value.
    FMode = entry.empty() ? FLastMode : FindKeyword(entry);
    FStep = 0;
    if (FMode == ModeIdle && !entry.empty()) return RefuseTyped(Texts::RefusedUnknownCommand);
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
  Ask(prompt, FirstValueStep);
}

void TForm1::Ask(const char* prompt, int32_t nextStep) {
  Label1Caption = prompt;
  ClearInput();
  FStep = nextStep;
}

bool TForm1::ReadSetting(const TSetting& setting, std::string_view entry, int32_t& value) {
  if (!ReadInt(entry, setting.range, value)) return false;
  if (setting.accepts(value)) return true;
  RefuseTyped(Texts::RefusedOutOfRange, AskedName(setting.prompt), setting.range);
  return false;
}

void TForm1::LayerCommand(std::string_view entry) {
  const TSetting& setting = Setting(FMode);
  if (FStep == SettingStep::Title) return StartCommand(setting.title, setting.prompt);
  if (FStep != SettingStep::Value) return;
  int32_t value = 0;
  if (!ReadSetting(setting, entry, value)) return;
  EchoValue(setting.echo, SettingStep::SlotValue, IntToText(value));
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
  if (FStep == SettingStep::Title) return StartCommand(setting.title, setting.prompt);
  if (FStep != SettingStep::Value) return;
  int32_t value = 0;
  if (!ReadSetting(setting, entry, value)) return;
  // The host's current value stands in for 0 (colour, line type) or -1 (width).
  if (FMode == ModeColor && value == 0) value = Jww.FirstLc;
  if (FMode == ModeLineType && value == 0) value = Jww.FirstLt;
  if (FMode == ModeLineWidth && value == -1) value = Jww.FirstLw;
  EchoValue(setting.echo, SettingStep::SlotValue, IntToText(value));
  if (FMode == ModeColor) FColor = value;
  if (FMode == ModeLineType) FLType = value;
  if (FMode == ModeLineWidth) FLWidth = value;
  const int32_t mode = FMode;
  ToIdle();
  FLastMode = mode;
}

void TForm1::HelpCommand() {
  std::string status = Texts::StatusAxis;
  status += FloatToText(Jww.AxisAngle);
  status += Texts::StatusLg + IntToText(Jww.FirstLg);
  status += Texts::StatusLy + IntToText(Jww.FirstLy);
  status += Texts::StatusLc + IntToText(FColor);
  status += Texts::StatusLt + IntToText(FLType);
  status += Texts::StatusLw + IntToText(FLWidth);
  const std::string lines[] = {Texts::HelpSettings, Texts::HelpDrawing, status};
  for (const std::string& line : lines) AddLog(line);
  ToIdle();
  view_->HelpShown(std::size(lines));
}

void TForm1::EchoValue(const char* label, int slot, std::string text, const char* suffix) {
  FArgs[static_cast<size_t>(slot)] = std::move(text);
  AddLog(label + FArgs[static_cast<size_t>(slot)] + suffix + ReferenceNote(entry_));
}

// "#" lists the selection at idle or at any prompt, and the command goes
// on where it was.
void TForm1::ListSelection() {
  for (const std::string& line : SelectionLines()) AddLog(line);
  ClearInput();
}
