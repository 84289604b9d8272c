// A form model in a temporary directory, driven by entries as a user types.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "JwwGaibu.h"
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
};
