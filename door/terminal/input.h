#pragma once
// Input from the local keyboard and the caller's line, with the inactivity limit.
#include <string>

#include "door/terminal/terminal.h"

namespace minutary {

// Prints "<COMMANDS: ...>" built from the allowed keys; the cursor stays behind the ">".
void PrintCommandPrompt(Terminal& t);

// Prints the pending message line as a prompt and waits for one of the allowed keys (any key when none
// are set); the key, upper-cased, is left in the answer. Throws LineEvent on inactivity or carrier loss.
void GetKey(Terminal& t);

// Reads a line with echo and backspace until Enter; the line, upper-cased, is left in the answer.
void GetLine(Terminal& t);

// "Press [Any Key] to continue..." and waits for any key.
void PressAnyKey(Terminal& t);

// Reads a line typed on the local keyboard only (start-up's name prompt in local mode), echoed on the
// local screen; returns it as typed.
std::string GetLocalLine(Terminal& t);

}  // namespace minutary
