#pragma once
// Output to the caller's line and the local screen at once. Each operation prints and empties the
// terminal's message line.
#include "door/terminal/terminal.h"

namespace minutary {

// Watches the caller's keys (unless a prompt is printing), then sends the remote prefix and the message
// line to the caller and the message line to the local screen, ending the line unless noNewlineFlag.
void PrintLine(Terminal& t);

// PrintLine without the key watch: for a line end that must leave the caller's keys waiting (GetKey's
// own line end after the key it read).
void PrintLineUnwatched(Terminal& t);

// Set their colour on both sides and print the message line without ending it; they watch no keys.
void PrintBlue(Terminal& t);
void PrintYellowOnRed(Terminal& t);
void PrintGreen(Terminal& t);
void PrintGrey(Terminal& t);
void PrintRed(Terminal& t);
void PrintWhite(Terminal& t);
void PrintYellow(Terminal& t);

// The clear-screen codes of a new screen. An ANSI caller's clear is followed by a cursor home: ANSI-BBS
// terminals home on the clear anyway, but xterm-style clients leave the cursor where it was.
inline constexpr const char* kAnsiClearScreen = "\x1b[2J\x1b[H";
inline constexpr const char* kPlainClearScreen = "\x0c";

// Starts a new screen: clears the caller's screen (with graphic menus on), the local text window, and
// redraws the local status rows (the sysop side). In the redraw-only status mode nothing is
// cleared. Keys typed meanwhile stay waiting for the new screen's own lines to see.
void NewScreen(Terminal& t);

}  // namespace minutary
