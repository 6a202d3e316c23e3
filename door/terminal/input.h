#pragma once
// Input from the local keyboard and the caller's line, with the inactivity limit.
#include <string>

#include "door/terminal/terminal.h"

namespace minutary {

// Prints "<COMMANDS: ...>" built from the allowed keys; the cursor stays behind the ">".
void PrintCommandPrompt(Terminal& t);

// Prints the pending message line as a prompt and waits for one of the allowed keys (any key when none
// are set); the key, upper-cased, is returned (and left in the answer) and the line is ended. A local key
// goes before the caller's, which stays waiting. Extended local keys go to the sysop side and are never an
// answer. After 180 seconds without a key (restarted by an ignored key) the answer becomes kInactivityValue
// and LineEvent(kInactivity) is thrown; a lost carrier throws LineEvent(kCarrierLost).
std::string GetKey(Terminal& t);

// Reads a line with echo and backspace until Enter; the line, upper-cased, is returned (and left in
// the answer) and the output state becomes normal. Input typed before the call is discarded. Characters that
// arrive together are judged as one text (a burst such as "-5" or "12\r" is taken whole). 180 seconds after
// the last input the message line becomes "No Activity for 5 minutes!!", the answer kInactivityValue,
// and LineEvent(kInactivity) is thrown; a lost carrier throws LineEvent(kCarrierLost).
std::string GetLine(Terminal& t);

// "Press [Any Key] to continue..." and waits for any key; the allowed keys are left empty.
void PressAnyKey(Terminal& t);

// Reads a line typed on the local keyboard only (start-up's name prompt in local mode, the force-off
// menu's number), echoed on the local screen with backspace; the caller's line is not looked at.
// Returns it as typed, Enter not included; with no keyboard at all, returns "" at once. No time limit.
std::string GetLocalLine(Terminal& t);

}  // namespace minutary
