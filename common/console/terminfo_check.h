#pragma once
// Whether the terminfo database describes a terminal type, asked before curses takes the terminal
// (curses itself loses memory when it is handed a type it does not know).
namespace minutary {

// True when `type` (nullptr: $TERM) has a terminfo entry. `fd` is the terminal's output descriptor.
bool TerminfoKnows(const char* type, int fd);

}  // namespace minutary
