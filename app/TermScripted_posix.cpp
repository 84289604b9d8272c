// Scripted runs: each awaited entry writes the prompt, reads one line from
// standard input (never a byte past its LF, so that a series of runs can
// share one input stream) and echoes it; each new log line is written as it
// is appended. Everything on standard output is UTF-8. Entries go to the
// history as a typing user's do. The feedback line goes to standard error,
// one "rv52: " line each time it says something, so that standard output
// stays the window's own text.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Platform.h"
#include "TermText.h"
#include "Terminal.h"
#include "Unit1.h"

namespace {

void WriteTo(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void WriteOut(std::string_view text) { WriteTo(STDOUT_FILENO, text); }

class TScriptedView : public TFormView {
 public:
  void Attach(const TForm1* form) { form_ = form; }
  void LogLineAdded(const std::string& line) override { WriteOut(Cp932ToUtf8(line) + "\n"); }
  void StatusChanged() override {
    if (!form_->StatusText.empty()) WriteTo(STDERR_FILENO, "rv52: " + Cp932ToUtf8(form_->StatusText) + "\n");
  }

 private:
  const TForm1* form_ = nullptr;
};

enum class TRead { Line, End, Interrupted };

// One line up to LF, read a byte at a time; a CR before the LF is removed.
// The end of input ends the last line too: a script's last entry often has
// no line end of its own.
TRead ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    if (!WaitReadable(STDIN_FILENO)) return TRead::Interrupted;
    char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) {
      if (CloseRequested()) return TRead::Interrupted;
      continue;
    }
    if (n <= 0) return line.empty() ? TRead::End : TRead::Line;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return TRead::Line;
}

// A script saved by an editor that marks UTF-8 begins with the mark: it is
// no part of the first entry.
void DropByteOrderMark(std::string& line) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (line.starts_with(mark)) line.erase(0, mark.size());
}

}  // namespace

int RunScripted(const std::filesystem::path& exePath, bool onTerminal) {
  TScriptedView view;
  TForm1 scripted(exePath, &view);
  view.Attach(&scripted);
  scripted.FormShow();
  scripted.Timer1Timer();
  std::string line;
  for (bool first = true; !scripted.Closed; first = false) {
    if (CloseRequested()) break;
    WriteOut(Cp932ToUtf8(scripted.Label1Caption));
    const TRead result = ReadLine(line);
    // A close signal closes as the user's close does, whatever was read
    // with it: an entry that came with the signal (or with the end of input
    // the signal's sender brought about) is not taken.
    if (result != TRead::Line || CloseRequested()) break;
    if (first) DropByteOrderMark(line);
    if (!onTerminal) WriteOut(line + "\n");
    if (line == "\x1B")
      scripted.Escape();
    else if (const char* reason = UntakableReason(WideFromUtf8(line)))
      scripted.RefuseEntry(reason);  // never shortened, nor "?" in a character's place
    else
      scripted.Submit(Utf8ToCp932(line));
  }
  scripted.Close();  // as the user closes it; nothing when a command already did
  // Why the element was lost went out on standard error as it was said.
  return scripted.ElementLost ? 1 : 0;
}

int ExitStatus(const TForm1& form) {
  if (!form.ElementLost && !form.OwnFileNotWritten) return 0;
  const std::string reason = "rv52: " + Cp932ToUtf8(form.StatusText) + "\n";
  while (write(STDERR_FILENO, reason.data(), reason.size()) < 0 && errno == EINTR) {
  }
  return form.ElementLost ? 1 : 0;
}
