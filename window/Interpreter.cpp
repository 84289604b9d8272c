// The command interpreter's frame: the entry read, cancel and repeat, the
// selection listing, and the readers every command's steps share.
#include "Interpreter.h"

#include "Command.h"
#include "EntryText.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "References.h"
#include "RunFiles.h"
#include "Texts.h"

namespace {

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

TInterpreter::TInterpreter(TInterpreterWindow& window) : window_(window), prompt_(Texts::PromptIdle) {}

TInterpreter::TInterpreter(TInterpreterWindow& window, std::string_view stateText) : TInterpreter(window) {
  Restart();
  TBounds bounds;
  ReadStateText(stateText, bounds, run_);
}

void TInterpreter::Restart() {
  FResetOnClose = true;
  run_.FMode = ModeIdle;
  run_.FStep = 0;
  run_.FLastMode = ModeIdle;
  run_.FBaseX = 0;
  run_.FBaseY = 0;
  TakeHostAttributes();
}

// New drawing gets the host's current colour, line type and width.
void TInterpreter::TakeHostAttributes() {
  run_.FColor = Jww.FirstLc;
  run_.FLType = Jww.FirstLt;
  run_.FLWidth = Jww.FirstLw;
}

void TInterpreter::EndRun() {
  if (!FResetOnClose) return;
  run_.FMode = ModeIdle;
  run_.FStep = 0;
  TakeHostAttributes();
}

void TInterpreter::ExecCommand(std::string_view typed) {
  const TEntry entry{typed, NormalisedEntry(typed)};
  if (entry.text == Texts::EscEntry || (entry.text.empty() && run_.FMode != ModeIdle)) return Cancel();
  if (entry.text == "#") return ListSelection();
  if (run_.FMode == ModeIdle && !entry.text.empty() && entry.text[0] == '#')
    return window_.Refuse(RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefAtIdle).Reason());
  if (run_.FMode == ModeIdle) {
    // At idle an empty entry repeats the last command; anything else must be
    // a keyword. While a command runs every entry is its value.
    const TCommand* command = CommandOfKeyword(entry.text);
    run_.FMode = entry.text.empty() ? run_.FLastMode : command ? command->mode : ModeIdle;
    run_.FStep = 0;
    if (run_.FMode == ModeIdle && !entry.text.empty())
      return window_.Refuse(RefuseTyped(entry, Texts::RefusedUnknownCommand).Reason());
  }
  RunStep(entry);
}

void TInterpreter::Escape() { Cancel(); }

void TInterpreter::RunStep(const TEntry& entry) {
  const TCommand* command = CommandOfMode(run_.FMode);
  if (!command) return;  // a mode no command has: nothing happens
  const TResult result = command->step(*this, entry);
  if (result.IsRefused()) window_.Refuse(result.Reason());
}

void TInterpreter::Cancel() {
  if (run_.FMode != ModeIdle) run_.FLastMode = run_.FMode;
  run_.FMode = ModeIdle;
  run_.FStep = 0;
  AddLog(Texts::LogCancel);
  (void)ToIdle();
}

// "#" lists the selection at idle or at any prompt, and the command goes
// on where it was.
void TInterpreter::ListSelection() {
  for (const std::string& line : SelectionLines()) AddLog(line);
  window_.ClearInput();
}

TResult TInterpreter::ToIdle() {
  run_.FMode = ModeIdle;
  run_.FStep = 0;
  prompt_ = Texts::PromptIdle;
  window_.SetPrompt(prompt_);
  window_.ClearInput();
  return TResult::Taken();
}

TResult TInterpreter::StartCommand(const char* title, const char* prompt) {
  AddLog(title);
  return Ask(prompt, FirstValueStep);
}

TResult TInterpreter::Ask(const char* prompt, int32_t nextStep) {
  prompt_ = prompt;
  window_.SetPrompt(prompt_);
  window_.ClearInput();
  run_.FStep = nextStep;
  return TResult::Taken();
}

TResult TInterpreter::ShowHelp(size_t lines) {
  (void)ToIdle();
  window_.HelpShown(lines);
  return TResult::Taken();
}

double TInterpreter::SlotValue(int slot) const { return TextToFloat(run_.FArgs[static_cast<size_t>(slot)]); }

TResult TInterpreter::RefuseTyped(const TEntry& entry, const char* pattern, std::string_view second,
                                  std::string_view third) const {
  return TResult::Refused(Reason(pattern, {QuotedEntry(entry.typed), second, third}));
}

TResult TInterpreter::RefuseAsked(const TEntry& entry, const char* pattern) const {
  return RefuseTyped(entry, pattern, AskedName(prompt_));
}

// A value that could not be read: beyond the doubles, what was wrong with
// a reference in it, or else the pattern's reason with what the prompt asks.
TResult TInterpreter::RefuseValue(const TEntry& entry, const char* pattern, const std::string& why) const {
  if (why == Texts::RefusedTooLarge) return RefuseTyped(entry, Texts::RefusedTooLarge);
  if (why.empty()) return RefuseAsked(entry, pattern);
  return RefuseTyped(entry, Texts::RefusedReference, why);
}

// Every typed real value may be arithmetic, with numbers of the selection
// among its operands ("#2R*2"); text that is none is refused, never taken
// as 0.
TReading<double> TInterpreter::ReadReal(const TEntry& entry) {
  const auto value = EvalWithReferences(entry.text);
  if (!value) return RefuseValue(entry, Texts::RefusedNotANumber, value.Refusal().Reason());
  // Echoed, kept and written as text: a value whose text would read back
  // as beyond the doubles is refused as it is typed.
  if (HasFiniteText(*value)) return value;
  return RefuseTyped(entry, Texts::RefusedTooLarge);
}

TReading<int32_t> TInterpreter::ReadInt(const TEntry& entry, const char* range) {
  const std::string_view text = entry.text;
  if (!text.empty() && text[0] == '#') return RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefNotHere);
  if (!IsIntegerText(text)) return RefuseAsked(entry, Texts::RefusedNotAnInteger);
  const int32_t value = TextToInt(text);
  // TextToInt gives 0 for a value beyond 32 bits; only zero digits give it
  // otherwise.
  if (value != 0 || text.find_first_not_of("+-$X0") == std::string_view::npos) return value;
  return RefuseTyped(entry, Texts::RefusedOutOfRange, AskedName(prompt_), range);
}

TReading<double> TInterpreter::ReadRadius(const TEntry& entry) {
  auto value = ReadReal(entry);
  if (!value || !BelowTolerance(*value)) return value;
  return RefuseAsked(entry, Texts::RefusedTooSmall);
}

void TInterpreter::EchoValue(const TEntry& entry, const char* label, int slot, std::string text, const char* suffix) {
  std::string& kept = run_.FArgs[static_cast<size_t>(slot)];
  kept = std::move(text);
  AddLog(label + kept + suffix + ReferenceNote(entry.text));
}

// A point the axis angle turns beyond the doubles could never be written,
// so it is refused like a typo and leaves the base point as it was. The
// slots get the numbers alone, as if typed; the log line shows the
// reference they came from as well.
TReading<TPoint> TInterpreter::EnterPoint(const TEntry& entry, const char* label, int slotX) {
  const auto point = ReadPoint(entry);
  if (point) EchoPoint(entry, label, slotX, *point);
  return point;
}

TReading<TPoint> TInterpreter::ReadPoint(const TEntry& entry) {
  const double baseX = run_.FBaseX, baseY = run_.FBaseY;
  const auto point = GetPoint(entry.text);
  if (!point) return RefuseValue(entry, Texts::RefusedNotAPoint, point.Refusal().Reason());
  if (!CanReachHost(*point)) {
    run_.FBaseX = baseX;
    run_.FBaseY = baseY;
    return RefuseTyped(entry, Texts::RefusedTooLarge);
  }
  return point;
}

bool TInterpreter::CanReachHost(TPoint point) {
  const TPoint turned = ToHost(point);
  return HasFiniteText(turned.x) && HasFiniteText(turned.y) && HasFiniteText(point.x) && HasFiniteText(point.y);
}

void TInterpreter::EchoPoint(const TEntry& entry, const char* label, int slotX, TPoint point) {
  const auto sx = static_cast<size_t>(slotX);
  run_.FArgs[sx] = FloatToText(point.x);
  run_.FArgs[sx + 1] = FloatToText(point.y);
  AddLog(label + run_.FArgs[sx] + "," + run_.FArgs[sx + 1] + ReferenceNote(entry.text));
}

void TInterpreter::OutLineAttributes() {
  JwwOutLc(run_.FColor, 0);
  JwwOutLt(run_.FLType, 0);
  JwwOutLw(run_.FLWidth);
}

// The continuation step is saved, then the window closes and writes the
// state and the exchange file.
TResult TInterpreter::FinishElement(int32_t continuationStep) {
  JwwOutEnd();
  run_.FStep = continuationStep;
  FResetOnClose = false;
  window_.HandOver();
  return TResult::Taken();
}
