// The program block on POSIX: the command window in a terminal.
#include <unistd.h>

#include <cstdio>
#include <new>

#include "CommandLine.h"
#include "FileIO.h"
#include "Platform.h"
#include "Terminal.h"
#include "Unit1.h"

namespace {

void Complain(const char* text) { std::fputs(text, stderr); }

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
    Complain("rv52: the executable's own path cannot be found; no file was read or written\n");
    return 2;
  }
  if (!AcquireInstanceLock(exePath)) {
    if (TForm1(exePath).AnswerHostForRunningInstance())
      Complain(
          "rv52: another rv52 is running in this folder; this one answered the host with \"hq\" in JWC_TEMP.TXT and "
          "ends without touching its other files\n");
    else
      Complain("rv52: another rv52 is running in this folder; this one ends without touching its files\n");
    return 1;
  }
  try {
    return Run(exePath);
  } catch (const std::bad_alloc&) {
    return 0;  // the form has closed as the user would on its way out
  }
}
