#include <signal.h>

#include "Terminal.h"

namespace {

volatile sig_atomic_t closeRequested = 0;

void OnCloseSignal(int) { closeRequested = 1; }

}  // namespace

bool CloseRequested() { return closeRequested != 0; }

void InstallCloseSignals() {
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns to look at the flag
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}
