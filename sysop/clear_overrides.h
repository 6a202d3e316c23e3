#pragma once
// (C) Clear all User Overrides: every record loses its overrides at once.
#include "sysop/sysop_session.h"

namespace minutary {

// Runs the function and returns to the main sysop menu. Not built yet: returns at once.
void RunClearOverrides(SysopSession& s);

}  // namespace minutary
