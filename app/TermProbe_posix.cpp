// Whether the terminal can show the full-screen window: its description is
// known and it can move the cursor. Kept apart from the screen's code, since
// the description's header defines names such as `lines` as macros.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "Terminal.h"

bool TerminalDrawsScreen() {
  // With an error pointer a missing or unknown description is an answer,
  // not the library's message and exit.
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const char* moveCursor = tigetstr(const_cast<char*>("cup"));
  const bool moves = moveCursor != nullptr && moveCursor != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  cur_term = nullptr;
  return moves;
}
