#include <signal.h>
#include <sys/select.h>

#include <cerrno>

#include "Terminal.h"

namespace {

sigset_t CloseSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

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
  signal(SIGXFSZ, SIG_IGN);  // a write past the size limit fails like a full disk
}

// The close signals are held back while the flag is looked at, and let
// through only inside pselect, which takes the mask atomically: a signal
// between the look and the wait would otherwise leave a read blocked
// with the flag set.
bool WaitReadable(int fd) {
  const sigset_t closeSignals = CloseSignals();
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &closeSignals, &waitMask);
  bool readable = false;
  for (;;) {
    if (closeRequested) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    const int n = pselect(fd + 1, &fds, nullptr, nullptr, nullptr, &waitMask);
    if (n > 0 || (n < 0 && errno != EINTR)) {  // an error is for read to report
      readable = true;
      break;
    }
  }
  sigprocmask(SIG_SETMASK, &waitMask, nullptr);
  return readable;
}
