#pragma once
// (1) List Users In Door: the users of TIME.DAT, page by page.
#include "sysop/sysop_session.h"

namespace minutary {

// Runs the function and returns to the main sysop menu. Not built yet: returns at once.
void RunUserList(SysopSession& s);

}  // namespace minutary
