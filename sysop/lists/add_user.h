#pragma once
// (A) Add a User to Database: appends a new user record under a typed name.
#include "sysop/sysop_session.h"

namespace minutary {

// Asks for the name; a name typed appends the new-user record in upper case with the security level
// "UNKNOWN" (no check whether the name is in the file already). Returns to the main sysop menu.
void RunAddUser(SysopSession& s);

}  // namespace minutary
