#pragma once
// (A) Add a User to Database: appends a new user record under a typed name.
#include "sysop/sysop_session.h"

namespace minutary {

// Runs the function and returns to the main sysop menu. Not built yet: returns at once.
void RunAddUser(SysopSession& s);

}  // namespace minutary
