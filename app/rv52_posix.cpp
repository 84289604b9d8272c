// The program block on POSIX: the command window in a terminal.
#include <unistd.h>

#include <clocale>

#include "CommandLine.h"
#include "Platform.h"
#include "Terminal.h"

int main(int argc, char** argv) {
  if (AnswerCommandLine(argc, argv, stdout)) return 0;
  std::setlocale(LC_CTYPE, "");  // for the terminal's character widths only
  InstallCloseSignals();
  const auto exePath = ExecutablePath();
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return RunFullScreen(exePath);
  return RunScripted(exePath);
}
