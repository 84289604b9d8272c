// The program block on POSIX: the command window in a terminal.
#include <unistd.h>

#include <clocale>

#include "Platform.h"
#include "Terminal.h"

int main() {
  InstallCloseSignals();
  const auto exePath = ExecutablePath();
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    // The terminal's character widths; loading a locale is a good part of a
    // short scripted run, which never needs one.
    std::setlocale(LC_CTYPE, "");
    return RunFullScreen(exePath);
  }
  return RunScripted(exePath);
}
