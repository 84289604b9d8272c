// The command window as a model: the state of the window's controls as
// plain data, its lifecycle and the entry points of the front ends, which
// draw this data, feed it keys and leave their loop once the form is
// closed. The interpreter (Interpreter.h) runs the entries, the run's files
// (RunFiles.h) carry them from one run to the next.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

#include "Bounds.h"
#include "History.h"
#include "Interpreter.h"
#include "Platform.h"
#include "RunFiles.h"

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

// How a front end drives the form:
//   1. construct it with its view, then FormShow (it may already close);
//   2. when Timer1Enabled, call Timer1Timer once after Timer1Interval ms,
//      keys typed meanwhile wait, or go to Submit/Escape, which run the
//      timer's work first;
//   3. keys: Enter gives Submit(the input box's text), Esc gives Escape(),
//      Up/Down give HistoryUp()/HistoryDown(); after each, show Edit1Text
//      (caret at its end after Submit or Escape changed it, or after a
//      recall), Label1Caption and the log; a window's width goes to
//      Panel1Resize;
//   4. once Closed is true the program ends; a user's close calls Close().
class TForm1 : private TInterpreterWindow {
 public:
  // exePath names the executable; its directory holds the exchange file and
  // the state and log files are named after it.
  explicit TForm1(std::filesystem::path exePath, TFormView* view = nullptr);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // ---- Entry points of the front ends ----
  void FormShow();
  void Timer1Timer();
  void Submit(std::string text);
  void Escape();
  // An entry the front end cannot hand over as it was typed (its text would
  // change on the way): refused with reason, as the interpreter refuses.
  void RefuseEntry(std::string reason);
  // True when an entry was recalled; false when there was none to recall
  // and the input box, caret included, stays as it is.
  bool HistoryUp();
  bool HistoryDown();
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

  // What the file layer calls while a file operation waits for path,
  // which another program holds: the feedback line says so and the view
  // repaints. False once a close was asked for during the wait at the
  // start, which then ends.
  bool FileHeld(const std::filesystem::path& path);

  // ---- State of the controls ----
  std::deque<std::string> Memo1;  // the log lines
  std::string Label1Caption;      // the prompt
  std::string Edit1Text;          // the input box
  // The feedback line (a status bar, a terminal's bottom line): why the last
  // entry was refused, or what went wrong with a file. CP932; empty when
  // there is nothing to say. The next accepted entry clears it.
  std::string StatusText;
  // Where StatusText quotes the entry (none: size 0), so that a bar too
  // narrow can shorten the quote (FittedStatus) rather than the reason.
  TQuoteSpan StatusQuote;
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

 private:
  THistory History;  // the entries submitted, oldest first
  TRunFiles files_;
  TInterpreter interpreter_;

  // What the interpreter calls.
  void AddLog(const std::string& line) override;
  void SetPrompt(const std::string& prompt) override { Label1Caption = prompt; }
  void ClearInput() override { Edit1Text.clear(); }
  void Refuse(const TResult& refusal) override;
  void HelpShown(size_t lines) override { view_->HelpShown(lines); }
  void HandOver() override { Close(); }

  // The wait for a file another program holds, told to this form.
  TBusyFileWait FileWait(int waitMs);
  static bool TellFileHeld(void* form, const std::filesystem::path& path);
  void SetStatus(std::string text);
  void FormClose();
  // FormShow's reading part: the exchange file, the run's fields, the state.
  void LoadRun();
  void LoadState();
  void SaveState();
  // Says the first file of the tool's own that could not be read.
  TRunFiles::TNotRead NotRead();
  void SayNotRead(const std::filesystem::path& path);
  void SayIfLastStateUnsaved();
  // Runs an entry as a key does: the start-up work first when it is still
  // due, then the feedback line cleared unless the entry said something.
  template <typename TRun>
  void RunEntry(TRun run);
  void ReadExchangeFile();
  // False when the element, if any, did not reach the exchange file.
  bool WriteExchangeFile();
  TWriteResult NoteWrite(TWriteResult written);
  void NoteOwnWrite(const std::filesystem::path& path, TWriteResult written);

  TFormView* view_;
  TFormView noView_;
  bool loaded_ = false;          // LoadRun has run
  bool startupPending_ = false;  // shown, and the start-up timer's work not yet done
  bool exchangeIsHq_ = false;    // the early "hq" was written
  bool statusSaid_ = false;      // the entry being run set the feedback line
  bool startupEntry_ = false;    // the start-up "-" runs: nobody typed it, so nothing is said
  bool waitingForFile_ = false;  // the view repaints while a held file is waited for
  bool closeAsked_ = false;      // a close came meanwhile and follows the wait
  std::string heldNotice_;       // the last notice of a file waited for
  std::string readNotice_;       // the host's file could not be read: said after any wait
};
