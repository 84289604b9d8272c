// The command interpreter: it owns the run's fields, reads each entry into
// the command in progress and reaches the window through TInterpreterWindow
// alone. Commands (Command.h) use the second half of its interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  virtual void Refuse(const TResult& refusal) = 0;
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
  // Once the state is read: when the host's axis angle is another than the
  // one the state's points were typed at (SlotAxisAngle), the base point
  // and the points the command goes on from are turned into this frame,
  // by way of the host's numbers as the writer gave them, which they keep.
  void TurnIntoThisFrame();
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
  // EnterPoint in two halves, for a step that may still refuse a point
  // for what it makes of it (a rectangle without width): PeekPoint reads
  // and checks it and leaves the base point and the slots as they are;
  // TakePoint then makes it the base point, keeps and echoes it, with a
  // note after the echo.
  TReading<TPoint> PeekPoint(const TEntry& entry);
  void TakePoint(const TEntry& entry, const char* label, int slotX, TPoint point, const char* note = "");
  // A point whose numbers, typed and turned for the host, can be written.
  static bool CanReachHost(TPoint point);
  // x,y, @dx,dy, D<A, @D<A or a reference to the selection, from the base
  // point, which becomes the point. Refused with the reason a reference
  // gave, or with none when the entry is no point; the base stays.
  TReading<TPoint> GetPoint(std::string_view entry);
  // The point of the slot pair at slotX, typed, as the host gets it: the
  // host's own numbers when it is one of the host's points (taken from the
  // selection and not moved by an offset, or turned into this frame),
  // otherwise turned by the axis angle.
  TPoint HostPoint(int slotX, TPoint typed) const;
  TPoint HostPoint(int slotX) const { return HostPoint(slotX, {SlotValue(slotX), SlotValue(slotX + 1)}); }
  // The point PeekPoint read last, typed, as the host gets it: its own
  // numbers when it is one of the host's points, otherwise turned.
  TPoint PeekedHostPoint(TPoint typed) const;
  // The host's own numbers of the point of the slot pair at slotX, or of
  // the point PeekPoint read last; none when it is no point of the host's.
  std::optional<TPoint> OwnHostPoint(int slotX) const;
  std::optional<TPoint> OwnPeekedHostPoint(TPoint typed) const;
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

  // A point with the host's own numbers, found by its slots' texts, so
  // that a point copied from slot to slot keeps them.
  struct THostPoint {
    std::string x, y;
    TPoint host;
  };
  std::vector<THostPoint> hostPoints_;  // this run's
  // The base point's own numbers in the host's frame when it is one of the
  // host's points: what feet and crossings are measured from.
  struct THostBase {
    bool known = false;
    TPoint host;
  };
  THostBase baseHost_;
  // The point PeekPoint read last, with its host's numbers when it has
  // them, for TakePoint.
  struct TPeeked {
    TPoint point;
    THostBase host;
  };
  TPeeked peeked_;

  void TakeHostAttributes();
  // The base point becomes point, which is returned; host: its own numbers
  // in the host's frame, for a point of the host's.
  TPoint MoveBase(TPoint point);
  TPoint MoveBase(TPoint point, TPoint host);
  TPoint BaseInHostFrame() const;
  void RunStep(const TEntry& entry);
  void Cancel();
  void ListSelection();
  TResult RefuseValue(const TEntry& entry, const char* pattern, const std::string& why) const;
};
