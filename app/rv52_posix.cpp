// The program block on POSIX: the command window in a terminal.
#include <unistd.h>

#include <clocale>

#include "Platform.h"
#include "Terminal.h"

int main() {
  std::setlocale(LC_CTYPE, "");  // for the terminal's character widths only
  InstallCloseSignals();
  const auto exePath = ExecutablePath();
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return RunFullScreen(exePath);
  return RunScripted(exePath);
}
