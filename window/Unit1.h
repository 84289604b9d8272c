// The command window as a model: the run's fields, the interpreter, and the
// state of the window's controls as plain data. Front ends draw this data,
// feed it keys and leave their loop once the form is closed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "History.h"
#include "Platform.h"

// What the form needs from the front end that shows it.
class TFormView {
 public:
  virtual ~TFormView() = default;
  // Lets the toolkit handle the window messages that are waiting.
  virtual void ProcessMessages() {}
  // A line was appended to the log.
  virtual void LogLineAdded(const std::string& /*line*/) {}
  // The log was replaced as a whole (the log file was loaded).
  virtual void LogReplaced() {}
  // The window bounds were set from the state file.
  virtual void BoundsChanged() {}
  // The log's last line should show and the input box take the focus.
  virtual void ScrollToEndAndFocusInput() {}
  // An entry was not taken: the prompt, the step and the typed text stay.
  // reason is a short CP932 text saying why; it is also the form's
  // StatusText by now. A window may beep as well.
  virtual void EntryRefused(const std::string& /*reason*/) {}
  // StatusText, the feedback line, changed (set or cleared).
  virtual void StatusChanged() {}
  // The help was logged: its lines are the log's last `lines`. A window
  // may make room to show them whole until the next entry.
  virtual void HelpShown(size_t /*lines*/) {}
  // A file another program holds is being waited for, StatusText saying
  // so: the window repaints (called about every 100 ms), but keys and
  // closes wait until the file operation is over.
  virtual void WaitingForFile() {}
};

// The commands, as the state file stores them.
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

// Each command's steps (FStep) and argument slots (FArgs). Step 0 shows the
// title and leaves every command at step 1, FirstValueStep, which asks its
// first value; a step named Next* is where the next run continues after an
// element, and the start-up entry "-" passes through it to the step it asks.
inline constexpr int32_t FirstValueStep = 1;
namespace SettingStep {
enum : int32_t { Title = 0, Value = 1 };
enum : int { SlotValue = 1 };
}  // namespace SettingStep
namespace LineStep {
enum : int32_t { Title = 0, Start = 1, End = 2, Next = 3 };
enum : int { SlotStartX = 1, SlotEndX = 3 };  // x, then y in the next slot
}  // namespace LineStep
namespace PointStep {
enum : int32_t { Title = 0, Place = 1 };
enum : int { SlotPlaceX = 1 };
}  // namespace PointStep
namespace MarkerStep {
enum : int32_t { Title = 0, Scale = 1, Angle = 2, Kind = 3, Place = 4, Next = 5 };
enum : int { SlotPlaceX = 1, SlotScale = 3, SlotAngle = 4, SlotKind = 5 };
}  // namespace MarkerStep
namespace CircleStep {
enum : int32_t { Title = 0, Radius = 1, Centre = 2, Next = 3 };
enum : int { SlotCentreX = 1, SlotRadius = 3 };
}  // namespace CircleStep
namespace EllipseStep {
enum : int32_t { Title = 0, XRadius = 1, YRadius = 2, Tilt = 3, Centre = 4, Next = 5 };
enum : int { SlotCentreX = 1, SlotXRadius = 3, SlotYRadius = 4, SlotTilt = 5 };
}  // namespace EllipseStep
namespace ArcStep {
enum : int32_t { Title = 0, Centre = 1, Radius = 2, Flatness = 3, StartAngle = 4, EndAngle = 5, Tilt = 6 };
enum : int { SlotCentreX = 1, SlotRadius = 3, SlotFlatness = 4, SlotStartAngle = 5, SlotEndAngle = 6, SlotTilt = 7 };
}  // namespace ArcStep

// A setting command's title, prompt, echo and accepted values.
struct TSetting {
  const char* title;
  const char* prompt;
  const char* echo;
  bool (*accepts)(int32_t);
  const char* range;  // the accepted values, as a reason states them
};

// The entry as the interpreter reads it (the input box keeps what was
// typed): full-width forms and the input method's punctuation as ASCII,
// ASCII letters upper-cased, blanks removed.
std::string NormalisedEntry(std::string_view typed);

// A feedback line's text: a Refused* or Status* text of Texts.h with its
// marks filled in turn by the parts (a part too many is left out, a part
// too few leaves its mark empty).
std::string Reason(const char* pattern, std::initializer_list<std::string_view> parts);
// What the user typed, as a reason quotes it: as typed, but control
// characters shown as "?" and a long entry cut, with "…", at a whole
// character.
std::string QuotedEntry(std::string_view typed);
// What a prompt asks for, as a reason names it: "始点≫" asks for "始点",
// "角度[°]≫" for "角度".
std::string AskedName(std::string_view prompt);

// The highest step a mode's command can be at; -1 for a mode no command has.
int32_t LastStep(int32_t mode);

// The lines of the state file, counted from 1: the window bounds, the
// interpreter's fields, then the 40 argument slots.
enum TStateLine : int {
  StateLeft = 1,
  StateTop,
  StateWidth,
  StateHeight,
  StateMode,
  StateStep,
  StateLastMode,
  StateBaseX,
  StateBaseY,
  StateColor,
  StateLineType,
  StateLineWidth,
  StateFirstArg,
  StateLineCount = StateFirstArg + 39,
};

// The window's bounds, the design bounds by default.
struct TBounds {
  // The smallest saved size that still shows the log and the input box.
  static constexpr int32_t MinWidth = 300, MinHeight = 100;

  int32_t Left = 192;
  int32_t Top = 107;
  int32_t Width = 443;
  int32_t Height = 120;

  // Both width and height of the design when either is below the smallest
  // usable size; the saved size otherwise.
  void KeepUsableSize();
};

// How a front end drives the form:
//   1. construct it with its view, then FormShow (it may already close);
//   2. when Timer1Enabled, call Timer1Timer once after Timer1Interval ms,
//      keys typed meanwhile wait, or go to Submit/Escape, which run the
//      timer's work first;
//   3. keys: Enter gives Submit(the input box's text), Esc gives Escape(),
//      Up/Down give HistoryUp()/HistoryDown(); after each, show Edit1Text
//      (caret at its end after Submit or Escape changed it, or after a
//      recall), Label1Caption and the log;
//   4. once Closed is true the program ends; a user's close calls Close().
class TForm1 {
 public:
  static constexpr size_t MaxLogLines = 100;  // older lines kept before an append
  static constexpr int ArgSlots = 40;

  // exePath names the executable; its directory holds the exchange file and
  // the state and log files are named after it.
  explicit TForm1(std::filesystem::path exePath, TFormView* view = nullptr);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // ---- Entry points of the front ends ----
  void Submit(std::string text);
  void Escape();
  // An entry the front end cannot hand over as it was typed (its text would
  // change on the way): refused with reason, as the interpreter refuses.
  void RefuseEntry(std::string reason);
  // True when an entry was recalled; false when there was none to recall
  // and the input box, caret included, stays as it is.
  bool HistoryUp();
  bool HistoryDown();

  // ---- Event handlers ----
  void FormShow();
  void Timer1Timer();
  // Enter (13) and Esc (27) run the interpreter and are swallowed: key
  // becomes 0. Other keys are left to the input box.
  void Edit1KeyPress(char& key);
  void Panel1Resize(int32_t panelClientWidth);
  // Closes the window: runs FormClose once, to its end. A close that comes
  // while a file is waited for at the start ends that wait and follows it.
  void Close();

  // For a second instance, which ends at once: the host that started it
  // gets "hq" for its new file rather than reading its own input back. A
  // file that is already the tool's answer ("hq", or records ending in
  // "hr": the running instance's element) is left as it is, and so is a
  // missing one. True when "hq" was written.
  bool AnswerHostForRunningInstance();

  // Another program holds path and a file operation waits for it: the
  // feedback line says so and the view repaints. False once a close was
  // asked for during the wait at the start, which then ends.
  bool FileHeld(const std::filesystem::path& path);

  void AddLog(const std::string& line);
  void LoadState();
  void SaveState();

  // ---- The interpreter ----
  void ExecCommand();
  // False, with nothing changed, when the entry is no point.
  bool GetPoint(double& x, double& y, std::string_view entry);

  // ---- State of the controls ----
  std::deque<std::string> Memo1;  // the log lines
  std::string Label1Caption;      // the prompt
  std::string Edit1Text;          // the input box
  // The feedback line (a status bar, a terminal's bottom line): why the last
  // entry was refused, or what went wrong with a file. CP932; empty when
  // there is nothing to say. The next accepted entry clears it.
  std::string StatusText;
  void SetStatus(std::string text);
  TBounds Bounds;
  // The element could not be written into the exchange file at close: the
  // host gets none, and StatusText says so.
  bool ElementLost = false;
  bool OwnFileNotWritten = false;  // a file of the tool's own failed at the close (said on the feedback line)
  bool Timer1Enabled = false;
  int32_t Timer1Interval = 500;
  bool Closed = false;
  int32_t Label1Width = 81;
  int32_t Edit1Left = 80;
  int32_t Edit1Width = 353;
  // Design sizes in pixels at 96 DPI, as are the default Bounds and the
  // three above; a window told a higher DPI scales them.
  static constexpr int32_t FontHeight = 13;
  static constexpr int32_t Panel1Height = 21;
  static constexpr int32_t Label1Height = 25;
  static constexpr int32_t Edit1Height = 21;
  static constexpr int32_t StatusBar1Height = 19;

  // ---- The run's fields ----
  std::filesystem::path ExePath;
  std::filesystem::path FAppDir;
  bool FResetOnClose = true;
  int32_t FMode = 0;
  int32_t FStep = 0;
  int32_t FLastMode = 0;
  double FBaseX = 0;
  double FBaseY = 0;
  int32_t FColor = 0;
  int32_t FLType = 0;
  int32_t FLWidth = 0;
  std::array<std::string, ArgSlots + 1> FArgs;  // slots 1-40; 0 unused

  std::filesystem::path StateFilePath() const;
  std::filesystem::path LogFilePath() const;
  std::filesystem::path ExchangeFilePath() const;
  std::filesystem::path HistoryFilePath() const;
  // Exists only while the last run's state could not be saved.
  std::filesystem::path UnsavedMarkPath() const;

  THistory History;  // the entries submitted, oldest first
  // False for a path the form must never read, write or remove: the
  // executable's own, or a file of its own that the file system takes for
  // the exchange file.
  bool MayUse(const std::filesystem::path& path) const;

 private:
  // The executable as MayUse knows it, looked up at its first call.
  mutable bool exeLookedUp_ = false, exeIdentified_ = false;
  mutable std::filesystem::path exeNormal_;
  mutable TFileIdentity exeIdentity_;

  void FormClose();
  bool NamesExchangeFile(const std::filesystem::path& path) const;
  // FormShow's reading part: the exchange file, the run's fields, LoadState.
  void LoadRun();
  void TakeHostAttributes();
  void LoadHistory();
  void SayNotRead(const std::filesystem::path& path);
  void SayIfLastStateUnsaved();
  void MarkStateSaved(bool saved);
  void RunEntry(char key);
  void Refuse(std::string reason);
  // Refuses the entry with a reason quoting Edit1Text, then the parts.
  void RefuseTyped(const char* pattern, std::string_view second = {}, std::string_view third = {});
  void RefuseValue(const char* pattern);
  bool ReadReal(std::string_view entry, double& value);
  bool ReadInt(std::string_view entry, const char* range, int32_t& value);
  bool ReadRadius(std::string_view entry, double& value);
  void ReadExchangeFile();
  // False when the element, if any, did not reach the exchange file.
  bool WriteExchangeFile();
  void RemoveStaleTemporaries();
  TWriteResult NoteWrite(TWriteResult written);
  void NoteOwnWrite(const std::filesystem::path& path, TWriteResult written);
  void Cancel();
  void RunArm(std::string_view entry);
  void ClearInput() { Edit1Text.clear(); }
  void ToIdle();

  // setting commands and help
  void StartCommand(const char* title, const char* prompt);
  bool ReadSetting(const TSetting& setting, std::string_view entry, int32_t& value);
  void LayerCommand(std::string_view entry);
  void AttributeCommand(std::string_view entry);
  void HelpCommand();

  // drawing commands
  void LineCommand(std::string_view entry);
  void PointCommand(std::string_view entry);
  void MarkerCommand(std::string_view entry);
  void CircleCommand(std::string_view entry);
  void EllipseCommand(std::string_view entry);
  void ArcCommand(std::string_view entry);

  bool EnterPoint(const char* label, int slotX, std::string_view entry, double& x, double& y);
  void EchoPoint(const char* label, int slotX, double x, double y);
  void EchoValue(const char* label, int slot, std::string text, const char* suffix = "");
  void Ask(const char* prompt, int32_t nextStep);
  void OutLineAttributes();
  void FinishElement(int32_t continuationStep);

  TFormView* view_;
  TFormView noView_;
  bool loaded_ = false;          // LoadRun has run
  bool startupPending_ = false;  // shown, and the start-up timer's work not yet done
  // A close came while the state, the log or the history was being read:
  // the file on disk is kept rather than replaced by what was read of it.
  bool keepStateFile_ = false;
  bool keepLogFile_ = false;
  bool keepHistoryFile_ = false;
  bool stateNotRead_ = false;    // the state file is there but could not be read, and is kept
  bool exchangeIsHq_ = false;    // the early "hq" was written
  bool statusSaid_ = false;      // the entry being run set the feedback line
  bool startupEntry_ = false;    // the start-up "-" runs: nobody typed it, so nothing is said
  bool waitingForFile_ = false;  // the view repaints while a held file is waited for
  bool closeAsked_ = false;      // a close came meanwhile and follows the wait
  std::string heldNotice_;       // the last notice of a file waited for
  std::string readNotice_;       // the host's file could not be read: said after any wait
  std::string entry_;            // the entry being run, normalised
  // Why the value being read was refused, when more can be said than that
  // it is no number (a reference names what is not there).
  std::string refusal_;

  void ListSelection();
};
