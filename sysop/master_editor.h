#pragma once
// (E) Edit MUMASTER.DAT: shows the master items and overwrites the one the sysop picks.
#include "sysop/sysop_session.h"

namespace minutary {

// Runs the function and returns to the main sysop menu. Not built yet: returns at once.
void RunMasterEditor(SysopSession& s);

}  // namespace minutary
