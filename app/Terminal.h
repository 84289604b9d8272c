// The terminal front ends of the command window (POSIX).
#pragma once

#include <filesystem>

// True once SIGTERM, SIGHUP or SIGINT arrived; the front ends then close
// the window as the user would.
bool CloseRequested();
void InstallCloseSignals();

// Standard input is not a terminal: prompts, entries and log lines as text.
int RunScripted(const std::filesystem::path& exePath);

// Standard input and output are terminals: a full-screen window.
int RunFullScreen(const std::filesystem::path& exePath);
