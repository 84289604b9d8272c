// The command interpreter's frame: the entry read, cancel and repeat, the
// selection listing, and the readers every command's steps share.
#include "Interpreter.h"

#include <cmath>
#include <span>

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
  TurnIntoThisFrame();
}

void TInterpreter::Restart() {
  FResetOnClose = true;
  run_.FMode = ModeIdle;
  run_.FStep = 0;
  run_.FLastMode = ModeIdle;
  run_.FBaseX = 0;
  run_.FBaseY = 0;
  hostPoints_.clear();
  baseHost_ = {};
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
    return window_.Refuse(RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefAtIdle));
  if (run_.FMode == ModeIdle) {
    // At idle an empty entry repeats the last command; anything else must be
    // a keyword. While a command runs every entry is its value.
    const TCommand* command = CommandOfKeyword(entry.text);
    run_.FMode = entry.text.empty() ? run_.FLastMode : command ? command->mode : ModeIdle;
    run_.FStep = 0;
    if (run_.FMode == ModeIdle && !entry.text.empty())
      return window_.Refuse(RefuseTyped(entry, Texts::RefusedUnknownCommand));
  }
  RunStep(entry);
}

void TInterpreter::Escape() { Cancel(); }

void TInterpreter::RunStep(const TEntry& entry) {
  const TCommand* command = CommandOfMode(run_.FMode);
  if (!command) return;  // a mode no command has: nothing happens
  const TResult result = command->step(*this, entry);
  if (result.IsRefused()) window_.Refuse(result);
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
  hostPoints_.clear();  // the command's points are gone with it
  prompt_ = Texts::PromptIdle;
  window_.SetPrompt(prompt_);
  window_.ClearInput();
  return TResult::Taken();
}

TResult TInterpreter::StartCommand(const char* title, const char* prompt) {
  hostPoints_.clear();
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

// The entry is quoted first, where the pattern's first mark stands.
TResult TInterpreter::RefuseTyped(const TEntry& entry, const char* pattern, std::string_view second,
                                  std::string_view third) const {
  const std::string quote = QuotedEntry(entry.typed);
  const size_t at = std::string_view(pattern).find(Texts::ReasonMark);
  const TQuoteSpan span = at == std::string_view::npos ? TQuoteSpan{} : TQuoteSpan{at, quote.size()};
  return TResult::Refused(Reason(pattern, {quote, second, third}), span);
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
  const auto point = PeekPoint(entry);
  if (point) TakePoint(entry, label, slotX, *point);
  return point;
}

TReading<TPoint> TInterpreter::PeekPoint(const TEntry& entry) {
  const TPoint base{run_.FBaseX, run_.FBaseY};
  const THostBase baseHost = baseHost_;
  const auto point = GetPoint(entry.text);
  // The host's own number of the point read, when it is one of the host's
  // points, for TakePoint to keep with it.
  peeked_ = {point ? *point : TPoint{}, baseHost_};
  run_.FBaseX = base.x;
  run_.FBaseY = base.y;
  baseHost_ = baseHost;
  if (!point) return RefuseValue(entry, Texts::RefusedNotAPoint, point.Refusal().Reason());
  if (!CanReachHost(*point)) return RefuseTyped(entry, Texts::RefusedTooLarge);
  return point;
}

bool TInterpreter::CanReachHost(TPoint point) {
  const TPoint turned = ToHost(point);
  return HasFiniteText(turned.x) && HasFiniteText(turned.y) && HasFiniteText(point.x) && HasFiniteText(point.y);
}

void TInterpreter::TakePoint(const TEntry& entry, const char* label, int slotX, TPoint point, const char* note) {
  MoveBase(point);
  if (peeked_.host.known && peeked_.point.x == point.x && peeked_.point.y == point.y) baseHost_ = peeked_.host;
  peeked_ = {};
  const auto sx = static_cast<size_t>(slotX);
  run_.FArgs[sx] = FloatToText(point.x);
  run_.FArgs[sx + 1] = FloatToText(point.y);
  run_.FArgs[TRunFields::SlotAxisAngle] = FloatToText(Jww.AxisAngle);
  if (baseHost_.known) hostPoints_.push_back({run_.FArgs[sx], run_.FArgs[sx + 1], baseHost_.host});
  AddLog(label + run_.FArgs[sx] + "," + run_.FArgs[sx + 1] + ReferenceNote(entry.text) + note);
}

std::optional<TPoint> TInterpreter::OwnPeekedHostPoint(TPoint typed) const {
  const bool peeked = peeked_.host.known && peeked_.point.x == typed.x && peeked_.point.y == typed.y;
  return peeked ? std::optional(peeked_.host.host) : std::nullopt;
}

TPoint TInterpreter::PeekedHostPoint(TPoint typed) const { return OwnPeekedHostPoint(typed).value_or(ToHost(typed)); }

std::optional<TPoint> TInterpreter::OwnHostPoint(int slotX) const {
  const auto sx = static_cast<size_t>(slotX);
  for (const THostPoint& known : hostPoints_)
    if (known.x == run_.FArgs[sx] && known.y == run_.FArgs[sx + 1]) return known.host;
  return std::nullopt;
}

TPoint TInterpreter::HostPoint(int slotX, TPoint typed) const { return OwnHostPoint(slotX).value_or(ToHost(typed)); }

namespace {

// A point typed at one axis angle in the frame of another, by way of the
// host's numbers as the writer gives them, which are left in host.
TPoint IntoFrame(TPoint typed, double typedAt, double axis, TPoint& host) {
  RotatePoint(typed.x, typed.y, 0, 0, typedAt, host.x, host.y);
  host = {TextToFloat(FloatToText(host.x)), TextToFloat(FloatToText(host.y))};
  TPoint turned;
  RotatePoint(host.x, host.y, 0, 0, -axis, turned.x, turned.y);
  return turned;
}

}  // namespace

void TInterpreter::TurnIntoThisFrame() {
  std::string& slot = run_.FArgs[TRunFields::SlotAxisAngle];
  double typedAt = 0;
  if (!ParseReal(slot, typedAt) || !std::isfinite(typedAt)) return;
  const double axis = Jww.AxisAngle;
  if (WithinATurn(typedAt) == WithinATurn(axis)) return;
  baseHost_.known = true;
  const TPoint base = IntoFrame({run_.FBaseX, run_.FBaseY}, typedAt, axis, baseHost_.host);
  run_.FBaseX = base.x;
  run_.FBaseY = base.y;
  const TCommand* command = CommandOfMode(run_.FMode);
  for (const int slotX : command ? command->pointSlots : std::span<const int>()) {
    const auto sx = static_cast<size_t>(slotX);
    if (run_.FArgs[sx].empty() && run_.FArgs[sx + 1].empty()) continue;
    TPoint host;
    const TPoint turned = IntoFrame({SlotValue(slotX), SlotValue(slotX + 1)}, typedAt, axis, host);
    run_.FArgs[sx] = FloatToText(turned.x);
    run_.FArgs[sx + 1] = FloatToText(turned.y);
    hostPoints_.push_back({run_.FArgs[sx], run_.FArgs[sx + 1], host});
  }
  slot = FloatToText(axis);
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
