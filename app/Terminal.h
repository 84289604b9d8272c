// The terminal front ends of the command window (POSIX).
#pragma once

#include <filesystem>

#include "TermKeys.h"

// True once SIGTERM, SIGHUP or SIGINT arrived; the front ends then close
// the window as the user would.
bool CloseRequested();
void InstallCloseSignals();

// Waits until fd can be read without blocking; false when a close signal
// came first. A signal arriving just before the wait is not missed.
bool WaitReadable(int fd);

class TForm1;
// The exit status of a run whose form has closed: 0, or 1 with the reason
// on standard error when the element did not reach the host. A file of the
// tool's own that could not be written is said there too, with 0.
int ExitStatus(const TForm1& form);

// Standard input is not a terminal: prompts, entries and log lines as text.
int RunScripted(const std::filesystem::path& exePath);

// The character type from the environment; a locale that names no
// character set of its own (C, POSIX) reads and shows UTF-8.
void SetTerminalLocale();
// How the terminal's bytes make characters, by the locale set.
TCharDecoder TerminalCharDecoder();

// Standard input and output are terminals: a full-screen window.
int RunFullScreen(const std::filesystem::path& exePath);
