#pragma once
// What the local console tells the sysop, once per run, when the terminal is smaller than the PC's
// 80 x 25 screen: the door goes on, showing only the top left part.
#include <string>

namespace minutary {

// True when a terminal of `rows` x `columns` cannot show the whole 80 x 25 screen.
bool TerminalTooSmall(int rows, int columns);

// The notice for a terminal of `rows` x `columns`, one line.
std::string SmallTerminalNotice(int rows, int columns);

}  // namespace minutary
