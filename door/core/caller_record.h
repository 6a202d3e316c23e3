#pragma once
// The caller's own record in TIME.DAT as the visit keeps it. Other nodes (a transfer to this
// caller) and the sysop program may change the stored record while the caller is inside, so the
// visit never writes its copy back whole: every write goes through SaveCallerRecord, which merges.
#include "door/core/visit.h"

namespace minutary {

// Writes the visit's changes to the caller's record: under the record's lock, re-reads the stored
// record and merges it (MergeUserRecord, common/data/user_record_merge.h) with the visit's copy
// (visit.userRecord) against the record as the visit last read or wrote it
// (visit.callerRecordAsStored). The merged record is written and becomes both the visit's copy and
// its base. Returns it.
const UserRecord& SaveCallerRecord(Visit& visit);

// Reads the caller's record afresh into the visit's copy and its base; changes of the copy not yet
// saved are dropped.
const UserRecord& ReloadCallerRecord(Visit& visit);

// Takes `stored`, just read or written under the record's lock, as the visit's copy and base.
void TakeCallerRecord(Visit& visit, const UserRecord& stored);

}  // namespace minutary
