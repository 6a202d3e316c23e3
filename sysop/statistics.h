#pragma once
// (S) Statistics on Door: totals of the trivia file, the users and the master record.
#include "sysop/sysop_session.h"

namespace minutary {

// Runs the function and returns to the main sysop menu. Not built yet: returns at once.
void RunStatistics(SysopSession& s);

}  // namespace minutary
