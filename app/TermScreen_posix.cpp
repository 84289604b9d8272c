// The full-screen command window in a terminal (ncursesw): the log fills the
// top, the prompt row holds the caption and the input line, a status bar
// closes the screen. Keys go to the form model; the screen is drawn from it.
#include <curses.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "LineEditor.h"
#include "Platform.h"
#include "TermText.h"
#include "Terminal.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a wait for keys lasts before the close signals are looked at;
// how long after an ESC the next byte may come for both to be one key; how
// long the rest of a begun sequence may take.
constexpr int KeyWaitMs = 50;
constexpr int EscapePauseMs = 25;
constexpr int SequencePauseMs = 500;

std::wstring Widen(const std::string& utf8) {
  std::wstring wide;
  std::mbstate_t state{};
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    wchar_t wc = 0;
    const size_t n = std::mbrtowc(&wc, p, static_cast<size_t>(end - p), &state);
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      wide += L'?';
      ++p;
      state = {};
      continue;
    }
    wide += wc;
    p += n == 0 ? 1 : n;
  }
  return wide;
}

int Width(wchar_t wc) {
  const int w = wcwidth(wc);
  return w < 0 ? 1 : w;
}

// Draws as much of text as fits before column right: a line never runs on
// into the next row, where the next line would cover only part of it.
void DrawClipped(int row, int column, std::wstring_view text, int right) {
  for (const wchar_t& wc : text) {
    const int w = Width(wc);
    if (column + w > right) break;
    mvaddnwstr(row, column, &wc, 1);
    column += w;
  }
}

class TScreen : public TFormView {
 public:
  // The form is made after its view, so it is attached once it exists.
  void Attach(TForm1* form) { form_ = form; }

  // False when the terminal cannot be set up; nothing is drawn then.
  bool Start() {
    if (!TerminalDrawsScreen()) return false;
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) return false;
    raw();
    noecho();
    // The bytes as they come: the keys are decoded here, whatever the
    // terminal description says the terminal sends.
    keypad(stdscr, FALSE);
    if (has_colors()) {
      start_color();
      use_default_colors();
    }
    return true;
  }
  void Stop() {
    endwin();
    delscreen(screen_);
  }

  void ScrollToEndAndFocusInput() override { editor_.Press(TEditKey::End); }

  // Waits a short while for the terminal's next byte; false when none came
  // and no key is pending. A resize is taken here.
  bool ReadKeys(std::vector<TKeyEvent>& keys) {
    timeout(decoder_.InSequence() ? SequencePauseMs : decoder_.Pending() ? EscapePauseMs : KeyWaitMs);
    const int byte = getch();
    if (byte == KEY_RESIZE) {
      Resize();
      Draw();
      return false;
    }
    if (byte == ERR) {
      decoder_.Flush(keys);
    } else if (byte >= 0 && byte <= 0xFF) {
      const char c = static_cast<char>(byte);
      decoder_.Feed(std::string_view(&c, 1), keys);
    }
    return !keys.empty();
  }

  // One key; false when it closes the window: Ctrl-C, or Ctrl-D on an
  // empty line.
  bool TakeKey(const TKeyEvent& key) {
    switch (key.kind) {
      case TKeyKind::Control: return !(key.code == 3 || (key.code == 4 && editor_.Text().empty()));
      case TKeyKind::Escape:
        PushInput();
        form_->Escape();
        PullInput();
        return true;
      case TKeyKind::Enter: SubmitInput(); return true;
      case TKeyKind::Up:
        PushInput();
        PullInput(form_->HistoryUp());
        return true;
      case TKeyKind::Down:
        PushInput();
        PullInput(form_->HistoryDown());
        return true;
      default: EditKey(key); return true;
    }
  }

  // The model's input text into the line editor, after the model ran; a
  // recalled entry always puts the caret at its end.
  void PullInput(bool caretToEnd = false) {
    std::wstring text = WideFromCp932(form_->Edit1Text);
    if (text != editor_.Text() || caretToEnd) editor_.SetText(std::move(text));
  }
  void PushInput() { form_->Edit1Text = Cp932FromWide(editor_.Text()); }

  // The prompt gives way to the input box in a narrow terminal.
  void Resize() {
    const TPromptRow row = LayOutPromptRow(COLS);
    form_->Label1Width = row.promptColumns;
    form_->Edit1Left = row.promptColumns;
    form_->Panel1Resize(COLS);
  }

  // The refused text stays, selected: typing replaces it.
  void EntryRefused(const std::string&) override {
    editor_.SelectAll();
    entryRefused_ = true;
  }

  void Draw() {
    erase();
    const int logRows = LINES - 2;
    const auto& log = form_->Memo1;
    const size_t shown = std::min(log.size(), static_cast<size_t>(std::max(logRows, 0)));
    for (size_t i = 0; i < shown; ++i) {
      DrawClipped(static_cast<int>(i), 0, Widen(Cp932ToUtf8(log[log.size() - shown + i])), COLS);
    }
    const int promptRow = LINES - 2;
    attron(A_BOLD);
    DrawClipped(promptRow, 0, Widen(Cp932ToUtf8(form_->Label1Caption)), form_->Label1Width);
    attroff(A_BOLD);
    const int cursorColumn = DrawInput(promptRow);
    DrawStatus(LINES - 1);
    move(promptRow, cursorColumn);
    refresh();
  }

 private:
  // Editing keys of the input line.
  void EditKey(const TKeyEvent& key) {
    switch (key.kind) {
      case TKeyKind::Left: return editor_.Press(TEditKey::Left);
      case TKeyKind::Right: return editor_.Press(TEditKey::Right);
      case TKeyKind::Home: return editor_.Press(TEditKey::Home);
      case TKeyKind::End: return editor_.Press(TEditKey::End);
      case TKeyKind::Backspace: return editor_.Press(TEditKey::Backspace);
      case TKeyKind::Delete: return editor_.Press(TEditKey::Delete);
      case TKeyKind::Char: return editor_.Insert(static_cast<wchar_t>(key.code));
      case TKeyKind::Unreadable: return editor_.Insert(UnreadableMark);
      default: return;
    }
  }

  // Enter. A refused entry stays in the box exactly as it was typed, even
  // what CP932 holds differently; one the form could not be given as typed
  // is refused here.
  void SubmitInput() {
    if (const char* reason = UntakableReason(editor_.Text())) return form_->RefuseEntry(reason);
    PushInput();
    entryRefused_ = false;
    form_->Submit(form_->Edit1Text);
    if (!entryRefused_) PullInput();
  }

  // The terminal's status line: the feedback line (why the last entry was
  // refused, until one is taken), or the keys a new user needs and the
  // host's note.
  void DrawStatus(int row) {
    attron(A_REVERSE);
    mvhline(row, 0, ' ', COLS);
    const std::string& status = form_->StatusText;
    DrawClipped(row, 0, status.empty() ? hint_ : Widen(Cp932ToUtf8(status)), COLS);
    attroff(A_REVERSE);
  }

  static std::wstring Hint() {
    std::wstring hint = Widen(Cp932ToUtf8(Texts::TerminalHint));
    const char* note = std::getenv("RV52_HOST_NOTE");
    if (note != nullptr && *note != '\0') hint += L" | " + Widen(note);
    return hint;
  }

  // Draws the input line in Edit1's width, scrolled so that the caret
  // shows; returns the caret's column.
  int DrawInput(int row) {
    const int left = form_->Edit1Left;
    const int width = std::max(1, std::min(form_->Edit1Width, COLS - left));
    const std::wstring& input = editor_.Text();
    const TLineEditor::TSpan span = editor_.Visible(width, Width);
    if (editor_.Selected()) attron(A_REVERSE);
    DrawClipped(row, left, std::wstring_view(input).substr(span.first), left + width);
    attroff(A_REVERSE);
    return left + span.caretColumn;
  }

  SCREEN* screen_ = nullptr;
  TForm1* form_ = nullptr;
  std::wstring hint_ = Hint();
  bool entryRefused_ = false;
  TLineEditor editor_;
  TTermKeys decoder_{TerminalCharDecoder()};
};

}  // namespace

int RunFullScreen(const std::filesystem::path& exePath) {
  TScreen screen;
  // Before the host's file is read: a terminal that shows no screen still
  // gets the window, as plain lines.
  if (!screen.Start()) return RunScripted(exePath, true);
  TForm1 form(exePath, &screen);
  screen.Attach(&form);

  screen.Resize();
  form.FormShow();  // the bounds it loads are kept and saved back unchanged
  screen.PullInput();
  screen.Draw();
  const auto timerDue = Clock::now() + std::chrono::milliseconds(form.Timer1Interval);

  while (!form.Closed) {
    if (CloseRequested()) break;
    if (form.Timer1Enabled) {
      // Keys typed before the start-up timer wait in the terminal's queue.
      std::this_thread::sleep_until(timerDue);
      form.Timer1Timer();
      screen.PullInput();
      if (!form.Closed) screen.Draw();
      continue;
    }
    std::vector<TKeyEvent> keys;
    if (!screen.ReadKeys(keys)) continue;
    bool closing = false;
    for (const TKeyEvent& key : keys) {
      if (CloseRequested()) break;  // keys that came with a close signal are not taken
      closing = !screen.TakeKey(key);
      if (closing || form.Closed) break;
    }
    if (closing) break;
    if (!form.Closed) screen.Draw();
  }
  if (!form.Closed) {
    screen.PushInput();
    form.Close();
  }
  screen.Stop();
  return ExitStatus(form);  // said on the restored screen
}
