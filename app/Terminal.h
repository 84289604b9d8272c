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

// Prompts, entries and log lines as plain lines of text: standard input is
// not a terminal, or the terminal cannot show the full screen. On a
// terminal the entries are not echoed, since the terminal shows them as
// they are typed.
int RunScripted(const std::filesystem::path& exePath, bool onTerminal = false);

// False when the terminal has no usable description (TERM missing, empty
// or unknown here) or cannot move its cursor ("dumb").
bool TerminalDrawsScreen();

// The character type from the environment; a locale that names no
// character set of its own (C, POSIX) reads and shows UTF-8.
void SetTerminalLocale();
// How the terminal's bytes make characters, by the locale set.
TCharDecoder TerminalCharDecoder();

// Standard input and output are terminals: a full-screen window, or plain
// lines where the terminal cannot show one.
int RunFullScreen(const std::filesystem::path& exePath);
