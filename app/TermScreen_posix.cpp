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

#include "LineEditor.h"
#include "Platform.h"
#include "Terminal.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

// Label1's width in columns; Edit1 starts right after it.
constexpr int LabelColumns = 12;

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

std::string Narrow(const std::wstring& wide) {
  std::string utf8;
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (wchar_t wc : wide) {
    const size_t n = std::wcrtomb(buffer, wc, &state);
    if (n != static_cast<size_t>(-1)) utf8.append(buffer, n);
  }
  return utf8;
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

  void Start() {
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    timeout(50);
    if (has_colors()) {
      start_color();
      use_default_colors();
    }
  }
  void Stop() { endwin(); }

  void ScrollToEndAndFocusInput() override { editor_.Press(TEditKey::End); }

  // Editing keys of the input line.
  void EditKey(wint_t key, bool isKeyCode) {
    if (isKeyCode) {
      switch (key) {
        case KEY_LEFT: return editor_.Press(TEditKey::Left);
        case KEY_RIGHT: return editor_.Press(TEditKey::Right);
        case KEY_HOME: return editor_.Press(TEditKey::Home);
        case KEY_END: return editor_.Press(TEditKey::End);
        case KEY_BACKSPACE: return editor_.Press(TEditKey::Backspace);
        case KEY_DC: return editor_.Press(TEditKey::Delete);
        default: return;
      }
    }
    if (key == 127 || key == 8)
      editor_.Press(TEditKey::Backspace);
    else if (key == 1)  // Ctrl-A
      editor_.Press(TEditKey::Home);
    else if (key == 5)  // Ctrl-E
      editor_.Press(TEditKey::End);
    else if (key >= 0x20)
      editor_.Insert(static_cast<wchar_t>(key));
  }

  bool InputEmpty() const { return editor_.Text().empty(); }

  // The model's input text into the line editor, after the model ran; a
  // recalled entry always puts the caret at its end.
  void PullInput(bool caretToEnd = false) {
    std::wstring text = Widen(Cp932ToUtf8(form_->Edit1Text));
    if (text != editor_.Text() || caretToEnd) editor_.SetText(std::move(text));
  }
  void PushInput() { form_->Edit1Text = Utf8ToCp932(Narrow(editor_.Text())); }

  void Resize() { form_->Panel1Resize(COLS); }

  // The reason shows on the status line until the next key.
  void EntryRefused(const std::string& reason) override { refusal_ = Widen(Cp932ToUtf8(reason)); }
  void KeyArrived() { refusal_.clear(); }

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
    DrawClipped(promptRow, 0, Widen(Cp932ToUtf8(form_->Label1Caption)), COLS);
    attroff(A_BOLD);
    const int cursorColumn = DrawInput(promptRow);
    DrawStatus(LINES - 1);
    move(promptRow, cursorColumn);
    refresh();
  }

 private:
  // The terminal's status line: why the last entry was refused, or the
  // keys a new user needs and the host's note.
  void DrawStatus(int row) {
    attron(A_REVERSE);
    mvhline(row, 0, ' ', COLS);
    DrawClipped(row, 0, refusal_.empty() ? hint_ : refusal_, COLS);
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
    const int left = LabelColumns;
    const int width = std::max(1, std::min(form_->Edit1Width, COLS - left));
    const std::wstring& input = editor_.Text();
    const TLineEditor::TSpan span = editor_.Visible(width, Width);
    DrawClipped(row, left, std::wstring_view(input).substr(span.first), left + width);
    return left + span.caretColumn;
  }

  TForm1* form_ = nullptr;
  std::wstring hint_ = Hint();
  std::wstring refusal_;
  TLineEditor editor_;
};

}  // namespace

int RunFullScreen(const std::filesystem::path& exePath) {
  TScreen screen;
  TForm1 form(exePath, &screen);
  screen.Attach(&form);
  form.Label1Width = LabelColumns;
  form.Edit1Left = LabelColumns;

  screen.Start();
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
    wint_t key = 0;
    const int kind = get_wch(&key);
    if (kind == ERR || CloseRequested()) continue;  // a key that came with a close signal is not taken
    const bool isKeyCode = kind == KEY_CODE_YES;
    if (!isKeyCode || key != KEY_RESIZE) screen.KeyArrived();
    if (isKeyCode && key == KEY_RESIZE) {
      screen.Resize();
    } else if (!isKeyCode && key == 3) {  // Ctrl-C
      break;
    } else if (!isKeyCode && key == 4 && screen.InputEmpty()) {  // Ctrl-D on an empty line
      break;
    } else if (!isKeyCode && key == 27) {
      screen.PushInput();
      form.Escape();
      screen.PullInput();
    } else if ((!isKeyCode && (key == '\r' || key == '\n')) || (isKeyCode && key == KEY_ENTER)) {
      screen.PushInput();
      form.Submit(form.Edit1Text);
      screen.PullInput();
    } else if ((isKeyCode && key == KEY_UP) || (!isKeyCode && key == 16)) {  // Up, Ctrl-P
      screen.PushInput();
      screen.PullInput(form.HistoryUp());
    } else if ((isKeyCode && key == KEY_DOWN) || (!isKeyCode && key == 14)) {  // Down, Ctrl-N
      screen.PushInput();
      screen.PullInput(form.HistoryDown());
    } else {
      screen.EditKey(key, isKeyCode);
    }
    if (!form.Closed) screen.Draw();
  }
  if (!form.Closed) {
    screen.PushInput();
    form.Close();
  }
  screen.Stop();
  return ExitStatus(form);  // said on the restored screen
}
