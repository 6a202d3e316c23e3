#include "common/console/terminfo_check.h"

// Kept apart from the rest of the console: term.h defines macros with everyday names (lines, columns).
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace minutary {

bool TerminfoKnows(const char* type, int fd) {
  TERMINAL* const current = cur_term;
  int status = 0;
  const bool known = setupterm(type, fd, &status) == OK;
  if (known) del_curterm(cur_term);
  set_curterm(current);
  return known;
}

}  // namespace minutary
