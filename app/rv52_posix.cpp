// The program block on POSIX: the command window in a terminal.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "CommandLine.h"
#include "FileIO.h"
#include "Platform.h"
#include "Terminal.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

// Said before the window opens: one line on standard error, as the
// terminal modes say why an element was lost.
void Complain(const char* reason) {
  const std::string line = "rv52: " + Cp932ToUtf8(reason) + "\n";
  std::fputs(line.c_str(), stderr);
}

int Run(const std::filesystem::path& exePath) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    // The terminal's character set and widths; loading a locale is a good
    // part of a short scripted run, which never needs one.
    SetTerminalLocale();
    return RunFullScreen(exePath);
  }
  return RunScripted(exePath);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: a close signal from the first moment on is a
  // close, and a file size limit is a failed write, not a killed run.
  InstallCloseSignals();
  SetReadCancel(CloseRequested);
  if (AnswerCommandLine(argc, argv, stdout)) return 0;
  const auto exePath = ExecutablePath();
  if (exePath.empty()) {
    // The files belong beside the executable; the current folder's would be
    // someone else's.
    Complain(Texts::StatusNoOwnPath);
    return 2;
  }
  if (!AcquireInstanceLock(exePath)) {
    const bool answered = TForm1(exePath).AnswerHostForRunningInstance();
    Complain(answered ? Texts::StatusOtherInstanceAnswered : Texts::StatusOtherInstance);
    return 1;
  }
  try {
    return Run(exePath);
  } catch (const std::bad_alloc&) {
    return 0;  // the form has closed as the user would on its way out
  }
}
