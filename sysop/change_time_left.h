#pragma once
// (3) Change Your Time Left: the caller in the sysop program sets the minutes left in the visit.
// Offered only for a caller's run; the new end moment reaches the door when the program ends.
#include "sysop/sysop_session.h"

namespace minutary {

inline constexpr double kMostMinutesLeft = 999;

// Asks for the minutes; 1 to 999 set the end moment to now + 2 seconds + that many minutes, more
// than 999 is refused with a notice, anything else (0, negative, empty) changes nothing.
void ChangeTimeLeft(SysopSession& s);

}  // namespace minutary
