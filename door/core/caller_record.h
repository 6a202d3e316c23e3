#pragma once
// The caller's own record in TIME.DAT as the visit keeps it. Other nodes (a transfer to this
// caller) and the sysop program may change the stored record while the caller is inside, so every
// write goes through SaveCallerRecord.
#include "door/core/visit.h"

namespace minutary {

// Writes the visit's copy of the caller's record (visit.userRecord) to TIME.DAT under the record's
// lock, and keeps what was written as the visit's copy.
void SaveCallerRecord(Visit& visit);

// Reads the caller's record afresh into the visit's copy.
void ReloadCallerRecord(Visit& visit);

}  // namespace minutary
