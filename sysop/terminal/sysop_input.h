#pragma once
// Input of the sysop program from the local keyboard and the caller's line. Answers are left as
// typed, not upper-cased. Every wait ends the program (SysopLeaveRequest) after 300 seconds without
// a key, and, when a caller's time is at stake (not a local run), as soon as that time has run out.
// The sysop keys (F10, F7, the arrows) are taken inside the waits; a lost carrier throws the
// terminal's LineEvent(kCarrierLost).
#include "sysop/sysop_session.h"

namespace minutary {

inline constexpr double kSysopInactivitySeconds = 300;

// Shows the pending message line as a prompt and waits for one of the allowed keys (any key when
// none are set; the comparison is in upper case); then discards what else the caller typed and ends
// the line. The key, as typed, is the answer.
void SysopGetKey(SysopSession& s);

// Refreshes the status row, shows the pending message line as a prompt and reads a line with echo
// and backspace until Enter; input typed before the call is discarded. Bytes that arrive together
// are taken one by one, and what follows the Enter stays waiting. The line as typed (a hyphen
// included) is the answer; the line is ended on both sides.
void SysopGetLine(SysopSession& s);

// "Press [ENTER] to continue..." and waits for a line.
void SysopPressEnter(SysopSession& s);

}  // namespace minutary
