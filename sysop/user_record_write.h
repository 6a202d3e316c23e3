#pragma once
// The one way the sysop program writes a user record: the fields the sysop changed on a copy of the
// record are merged into the record as stored now, under the record's lock, so that a change made by
// a caller's door on another node since the screen was drawn is kept. The fields that both sides
// changed are reported, so that the screen can show them instead of overwriting them silently.
#include <cstdint>
#include <string>
#include <vector>

#include "common/data/user_record.h"
#include "sysop/sysop_session.h"

namespace minutary {

// A field that another node changed since the sysop's copy was read, and that the sysop changed too.
struct ChangedElsewhere {
  std::string label;    // as the editor names it ("Balance")
  std::string drawn;    // the value the sysop saw
  std::string stored;   // the value another node stored meanwhile
  std::string written;  // the value now in the file
};

struct UserWriteResult {
  UserRecord written;
  std::vector<ChangedElsewhere> changedElsewhere;
};

// The record to write: the user record merge (common/data/user_record_merge.h) of the record as the
// screen drew it, the sysop's copy and the record as stored now: a field the sysop changed is the
// sysop's, the counters both sides move (the balances the master totals follow among them) take the
// sysop's change as an amount added to the stored value, so that a deposit made meanwhile on another
// node and the sysop's change both count. A prize flag "Y" in the sysop's copy always stands: a prize
// given here must be looked for even when the door cleared the flag meanwhile.
UserRecord MergeSysopChanges(const UserRecord& asDrawn, const UserRecord& edited, const UserRecord& stored);

// Writes the sysop's changes of record `number` (MergeSysopChanges, under the record's lock).
UserWriteResult WriteUserChanges(SysopSession& s, int64_t number, const UserRecord& asDrawn,
                                 const UserRecord& edited);

// Shows the fields of `result` that another node changed (in red, then Enter); nothing when none.
void ShowChangedElsewhere(SysopSession& s, const UserWriteResult& result);

}  // namespace minutary
