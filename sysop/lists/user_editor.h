#pragma once
// (2) User Editor: finds a user by part of the name and edits the record in a full screen, with the
// overrides screen and the prize functions behind it.
#include <cstdint>

#include "sysop/sysop_session.h"

namespace minutary {

// Asks for part of a name and offers each user whose name holds it; "Y" opens the editor. Returns to
// the main sysop menu.
void RunUserEditor(SysopSession& s);

// The editor for record `number`: the record is read afresh for every screen, and the sysop's change
// of each action is merged into the record as stored (WriteUserChanges). Returns on Q or after the
// user is deleted.
void EditUser(SysopSession& s, int64_t number);

}  // namespace minutary
