#pragma once
// The byte bank's side of the host: who the caller is to the host, the visit's host files, and the
// one step that moves a transaction's amounts into the host's record and the door's.
#include <cstdint>
#include <functional>

#include "common/host/host_files.h"
#include "door/core/visit.h"

namespace minutary {

// The caller as the host's files know them: the drop files' name and level, and the user record
// DOOR.SYS line 26 gives (counted from 0 there).
HostCaller HostCallerOf(const Visit& visit);

// The visit's host files; the disk's, in the host home directory, unless a test set others.
HostFiles& HostFilesOf(Visit& visit);

// True when the host values are missing: files per day × kilobytes per day is 0.
bool HostValuesMissing(const Visit& visit);

// Loads the host values into the visit. Throws HostFilesUnavailable.
void LoadHostValues(Visit& visit);

// A transaction's amounts: positive for a deposit, negative for a withdrawal.
struct ByteBankMove {
  int16_t downloads = 0;
  int16_t kilobytes = 0;
};

enum class MoveOutcome { kMoved, kRefused, kMismatch };

// Moves the amounts under the caller's record's lock and then that of master items 18 and 19: when
// `fits` accepts the caller's record as stored now (the visit's copy takes it either way), the
// host's counters of the day first (a deposit counts as downloaded), and only when the host record
// carries the caller's name, the caller's balances and taken-out counters and, for a deposit, master
// items 18 and 19. On a name mismatch the local screen shows "Data Mismatch ERROR!!! userfile not
// updated" with a bell and the caller is told that nothing was changed. Throws HostFilesUnavailable.
MoveOutcome MoveBytes(Visit& visit, ByteBankMove move, const std::function<bool(const UserRecord&)>& fits);

}  // namespace minutary
