#pragma once
// (2) User Editor: finds a user by name and edits the record, its overrides and its prizes.
#include "sysop/sysop_session.h"

namespace minutary {

// Runs the function and returns to the main sysop menu. Not built yet: returns at once.
void RunUserEditor(SysopSession& s);

}  // namespace minutary
