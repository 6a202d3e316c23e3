#pragma once
// (C) Clear all User Overrides: every record loses its overrides at once, and its name is turned to
// upper case.
#include "common/data/user_record.h"
#include "sysop/sysop_session.h"

namespace minutary {

// Asks for confirmation, clears every record (deleted ones too) and returns to the main sysop menu.
// The prizes waiting for a user whose name changed case move to the new name, so that none is left
// without its user.
void RunClearOverrides(SysopSession& s);

// `record` without overrides (seven blank flags, both limits -1) and with its name in upper case.
UserRecord WithoutOverrides(const UserRecord& record);

}  // namespace minutary
