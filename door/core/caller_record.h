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

// Waits for the caller's record and holds it, for a move that judges its limits on the record as
// stored now: RefreshCallerRecord, the check, the change of visit.userRecord and WriteCallerRecord,
// all under the one guard. A move that also changes master items locks them after this.
HeldUserRecord LockCallerRecord(Visit& visit);

// Under `held`: the stored record with the visit's unsaved changes merged in becomes the visit's copy
// (its base the stored record), so that a limit is judged on the figures as stored now, and the
// next screen shows them. Returns the copy.
UserRecord& RefreshCallerRecord(Visit& visit, HeldUserRecord& held);

// Under `held`, after RefreshCallerRecord: writes the visit's copy, which becomes its base too.
void WriteCallerRecord(Visit& visit, HeldUserRecord& held);

// Reads the caller's record afresh into the visit's copy and its base; changes of the copy not yet
// saved are dropped.
const UserRecord& ReloadCallerRecord(Visit& visit);

// Takes `stored`, just read or written under the record's lock, as the visit's copy and base.
void TakeCallerRecord(Visit& visit, const UserRecord& stored);

}  // namespace minutary
