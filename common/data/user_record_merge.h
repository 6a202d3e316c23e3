#pragma once
// Writing a user record that other processes may have changed meanwhile. A program holds a copy of a
// record for a long time (the door holds the caller's for the whole visit); another node's door (a
// time transfer to this caller) or the sysop program (the user editor) may rewrite the stored record
// in between. Writing the copy back whole would wipe their change, so every write of a held copy is
// a three-way merge of:
//
//   base    the record as this program last read or wrote it (what its copy started from);
//   mine    this program's copy, with its changes since then;
//   theirs  the record as stored now, read under the record's lock just before the write.
//
// Field by field:
//   - a counter that both sides move (the time bank balance and withdrawn today, the byte bank's
//     banked kilobytes and downloads and their withdrawn-today counters, the trivia attempts today)
//     becomes theirs + (mine - base): this program's change is added to whatever is stored;
//   - any other field (texts, flags, overrides, the trivia pointer, the hand-over end moment, the
//     reserved bytes) becomes mine when mine differs from base, and stays theirs otherwise: a field
//     this program did not change keeps what others wrote, and one it did change is its own.
//
// The merged record is what the program writes and, from then on, both its copy and its new base.
// With no other writer (theirs == base) the result is mine; with no change of its own (mine == base)
// the result is theirs.
//
//   HeldUserRecord held = users.LockUserRecord(n);           // or UserDatabase::UpdateUserRecord
//   UserRecord merged = MergeUserRecord(base, mine, held.ReadUserRecord());
//   held.WriteUserRecord(merged);
//   base = mine = merged;
#include <cstdint>

#include "common/data/user_record.h"

namespace minutary {

// The three-way merge described above. Text fields are compared as stored (blank padded to their
// widths), so a copy whose text differs from the base only in its padding counts as unchanged. A
// counter whose sum falls outside the int16 range is held at the nearest end of it, rather than
// wrapping or failing in the middle of a save.
UserRecord MergeUserRecord(const UserRecord& base, const UserRecord& mine, const UserRecord& theirs);

// One counter of the merge: theirs + (mine - base), held within the int16 range.
int16_t MergeCounter(int16_t base, int16_t mine, int16_t theirs);

}  // namespace minutary
