#include "door/core/caller_record.h"

#include <stdexcept>

#include "common/data/user_record_merge.h"

namespace minutary {
namespace {

UserDatabase& CallerDatabase(Visit& visit) {
  if (!visit.userDatabase) throw std::logic_error("the caller's record is used but TIME.DAT is not open");
  return *visit.userDatabase;
}

}  // namespace

const UserRecord& SaveCallerRecord(Visit& visit) {
  const UserRecord& base = visit.callerRecordAsStored;
  // A base never read from the file (every stored name is 25 characters) would count the whole
  // record as this visit's change and add every counter twice.
  if (base.name.size() != kUserNameWidth)
    throw std::logic_error("the caller's record is saved before it was read");
  const UserRecord& mine = visit.userRecord;
  const UserRecord merged = CallerDatabase(visit).UpdateUserRecord(
      visit.callerRecordNumber, [&](UserRecord& stored) { stored = MergeUserRecord(base, mine, stored); });
  TakeCallerRecord(visit, merged);
  return visit.userRecord;
}

const UserRecord& ReloadCallerRecord(Visit& visit) {
  TakeCallerRecord(visit, CallerDatabase(visit).ReadUserRecord(visit.callerRecordNumber));
  return visit.userRecord;
}

void TakeCallerRecord(Visit& visit, const UserRecord& stored) {
  visit.userRecord = stored;
  visit.callerRecordAsStored = stored;
}

}  // namespace minutary
