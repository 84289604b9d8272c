// A form model in a temporary directory, driven by entries as a user types.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TestUtil.h"
#include "Unit1.h"

struct RecordingView : TFormView {
  std::vector<std::string> added;
  std::vector<std::string> refused;  // the reasons, in CP932
  int processed = 0, replaced = 0, bounds = 0, focused = 0, statusChanges = 0, waits = 0;
  std::function<void()> onWait;  // what happens while a held file is waited for
  void ProcessMessages() override { ++processed; }
  void LogLineAdded(const std::string& line) override { added.push_back(line); }
  void LogReplaced() override { ++replaced; }
  void BoundsChanged() override { ++bounds; }
  void ScrollToEndAndFocusInput() override { ++focused; }
  void EntryRefused(const std::string& reason) override { refused.emplace_back(reason); }
  void StatusChanged() override { ++statusChanges; }
  void HelpShown(size_t lines) override { helpLines = lines; }
  size_t helpLines = 0;
  void WaitingForFile() override {
    ++waits;
    if (onWait) onWait();
  }
};

// A state file's text: the design bounds, idle, colour 1, line type 1 and
// width 0, the lines given (by TStateLine) set; the slots empty.
inline std::string StateFileText(std::initializer_list<std::pair<int, std::string>> lines) {
  std::string text;
  for (int line = StateLeft; line <= StateLineCount; ++line) {
    std::string value = line < StateFirstArg ? "0" : "";
    if (line == StateLeft) value = "192";
    if (line == StateTop) value = "107";
    if (line == StateWidth) value = "443";
    if (line == StateHeight) value = "120";
    if (line == StateColor || line == StateLineType) value = "1";
    for (const auto& [number, given] : lines)
      if (number == line) value = given;
    text += value + "\r\n";
  }
  return text;
}
inline int StateSlotLine(int slot) { return StateFirstArg + slot - 1; }

// What the interpreter alone shows: the log lines, the prompt, the reasons.
struct RecordingWindow : TInterpreterWindow {
  std::vector<std::string> log, refused;
  std::string prompt;
  size_t helpLines = 0;
  bool handedOver = false;
  void AddLog(const std::string& line) override { log.push_back(line); }
  void SetPrompt(const std::string& text) override { prompt = text; }
  void ClearInput() override {}
  void Refuse(const TResult& refusal) override { refused.push_back(refusal.Reason()); }
  void HelpShown(size_t lines) override { helpLines = lines; }
  void HandOver() override { handedOver = true; }
};

// An interpreter started from a state file's text.
struct InterpreterRun {
  RecordingWindow window;
  TInterpreter run;
  explicit InterpreterRun(const std::string& state) : run(window, state) {}
};

// An interpreter with the base point at (x, y).
inline std::string BaseAt(double x, double y) {
  return StateFileText({{StateBaseX, FloatToText(x)}, {StateBaseY, FloatToText(y)}});
}

class FormTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path exe = dir / "rv52";
  RecordingView view;
  std::unique_ptr<TForm1> form;

  std::filesystem::path Exchange() const { return dir / "JWC_TEMP.TXT"; }
  std::filesystem::path State() const { return dir / "rv52.dat"; }
  std::filesystem::path Log() const { return dir / "rv52.txt"; }

  // A new run: show and the start-up timer, as the program does.
  TForm1& Start() {
    view = RecordingView{};
    form = std::make_unique<TForm1>(exe, &view);
    form->FormShow();
    form->Timer1Timer();
    return *form;
  }

  // Types a UTF-8 entry and Enter ("\x1B" alone is the Esc key).
  void Type(std::string_view entry) {
    if (entry == "\x1B")
      form->Escape();
    else
      form->Submit(Sj(entry));
  }
  void TypeAll(std::initializer_list<std::string_view> entries) {
    for (auto e : entries) Type(e);
  }

  // The log lines appended in this run, as UTF-8.
  std::vector<std::string> Added() const {
    std::vector<std::string> lines;
    for (const auto& line : view.added) lines.push_back(Cp932ToUtf8(line));
    return lines;
  }
  std::string Prompt() const { return Cp932ToUtf8(form->Label1Caption); }
  std::string Input() const { return Cp932ToUtf8(form->Edit1Text); }
  std::string ExchangeText() const { return ReadBytes(Exchange()); }

  // The run's fields as the state file the form saved at its close holds
  // them: what the next run goes on from.
  TRunFields SavedRun() const {
    TBounds bounds;
    TRunFields fields;
    ReadStateText(ReadBytes(State()), bounds, fields);
    return fields;
  }
  // Closes the window as the user does, then SavedRun: a command in
  // progress is saved idle, its slots, base point and last command kept.
  TRunFields ClosedRun() {
    form->Close();
    return SavedRun();
  }
};
