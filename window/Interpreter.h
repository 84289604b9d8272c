// The command interpreter: it owns the run's fields, reads each entry into
// the command in progress and reaches the window through TInterpreterWindow
// alone. Commands (Command.h) use the second half of its interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Reading.h"
#include "RunFields.h"

// The entry being run: as typed, which a reason quotes, and as read.
struct TEntry {
  std::string_view typed;
  std::string text;  // NormalisedEntry(typed)
};

// What the interpreter needs of the window that shows it.
class TInterpreterWindow {
 public:
  virtual ~TInterpreterWindow() = default;
  virtual void AddLog(const std::string& line) = 0;
  virtual void SetPrompt(const std::string& prompt) = 0;
  virtual void ClearInput() = 0;
  // The entry was not taken: the window says why.
  virtual void Refuse(std::string reason) = 0;
  // The log's last `lines` are the help.
  virtual void HelpShown(size_t lines) = 0;
  // The element's records are in the output, "hr" last: the window closes
  // and writes the files. Nothing may follow.
  virtual void HandOver() = 0;
};

class TInterpreter {
 public:
  explicit TInterpreter(TInterpreterWindow& window);
  // A run as a state file's text leaves it, the host's file already read.
  TInterpreter(TInterpreterWindow& window, std::string_view stateText);
  TInterpreter(const TInterpreter&) = delete;
  TInterpreter& operator=(const TInterpreter&) = delete;

  // ---- What the window calls ----
  // A new run before its state file is read: idle, new drawing with the
  // host's attributes, the command reset at the close.
  void Restart();
  // Runs an entry as typed: a keyword at idle, else the value the command
  // in progress asks for.
  void ExecCommand(std::string_view typed);
  // The Esc key: cancels the command in progress.
  void Escape();
  bool CommandInProgress() const { return run_.FMode > 0; }
  // The window closes: unless an element ended the run, the next run
  // starts idle with the host's attributes.
  void EndRun();
  const TRunFields& Fields() const { return run_; }
  // The state file's door: its lines read into the fields.
  TRunFields& StateFields() { return run_; }

  // ---- What the commands call ----
  TRunFields& Run() { return run_; }
  double SlotValue(int slot) const;
  // A real value, arithmetic and number references allowed.
  TReading<double> ReadReal(const TEntry& entry);
  // A radius or flatness: a value below the tolerance is refused too.
  TReading<double> ReadRadius(const TEntry& entry);
  // An integer within 32 bits; range is what a reason says is accepted.
  TReading<int32_t> ReadInt(const TEntry& entry, const char* range);
  // A point step: the entry as a point, echoed with label and kept in
  // slots slotX and slotX + 1.
  TReading<TPoint> EnterPoint(const TEntry& entry, const char* label, int slotX);
  // EnterPoint's reading alone, for a step that checks the point before it
  // takes it: neither echoed nor kept, the base point moved to it.
  TReading<TPoint> ReadPoint(const TEntry& entry);
  // EnterPoint's echo alone: the point kept in slots slotX and slotX + 1.
  void EchoPoint(const TEntry& entry, const char* label, int slotX, TPoint point);
  // A point whose numbers, typed and turned for the host, can be written.
  static bool CanReachHost(TPoint point);
  // x,y, @dx,dy, D<A, @D<A or a reference to the selection, from the base
  // point, which becomes the point. Refused with the reason a reference
  // gave, or with none when the entry is no point; the base stays.
  TReading<TPoint> GetPoint(std::string_view entry);
  // Refuses the entry with a reason quoting what was typed, then the parts.
  TResult RefuseTyped(const TEntry& entry, const char* pattern, std::string_view second = {},
                      std::string_view third = {}) const;
  // Refuses the entry with pattern's reason about what the prompt asks
  // ("始点" for "始点≫").
  TResult RefuseAsked(const TEntry& entry, const char* pattern) const;
  // Keeps text in slot and logs label, text and suffix.
  void EchoValue(const TEntry& entry, const char* label, int slot, std::string text, const char* suffix = "");
  void AddLog(const std::string& line) { window_.AddLog(line); }
  // Logs the title and asks the first value.
  TResult StartCommand(const char* title, const char* prompt);
  TResult Ask(const char* prompt, int32_t nextStep);
  TResult ToIdle();
  TResult ShowHelp(size_t lines);
  // The colour, line type and width records before a line-like element.
  void OutLineAttributes();
  // Ends the element ("hr") with the step the next run continues at; the
  // window then closes and writes it.
  TResult FinishElement(int32_t continuationStep);

 private:
  TInterpreterWindow& window_;
  TRunFields run_;
  bool FResetOnClose = true;
  std::string prompt_;  // what the window's prompt shows

  void TakeHostAttributes();
  // The base point becomes point, which is returned.
  TPoint MoveBase(TPoint point);
  void RunStep(const TEntry& entry);
  void Cancel();
  void ListSelection();
  TResult RefuseValue(const TEntry& entry, const char* pattern, const std::string& why) const;
};
