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

HeldUserRecord LockCallerRecord(Visit& visit) {
  return CallerDatabase(visit).LockUserRecord(visit.callerRecordNumber);
}

UserRecord& RefreshCallerRecord(Visit& visit, HeldUserRecord& held) {
  const UserRecord& base = visit.callerRecordAsStored;
  // A base never read from the file (every stored name is 25 characters) would count the whole
  // record as this visit's change and add every counter twice.
  if (base.name.size() != kUserNameWidth)
    throw std::logic_error("the caller's record is saved before it was read");
  const UserRecord stored = held.ReadUserRecord();
  visit.userRecord = MergeUserRecord(base, visit.userRecord, stored);
  visit.callerRecordAsStored = stored;
  return visit.userRecord;
}

void WriteCallerRecord(Visit& visit, HeldUserRecord& held) {
  held.WriteUserRecord(visit.userRecord);
  // As stored: the text fields padded to their widths.
  TakeCallerRecord(visit, DecodeUserRecord(EncodeUserRecord(visit.userRecord)));
}

const UserRecord& SaveCallerRecord(Visit& visit) {
  HeldUserRecord held = LockCallerRecord(visit);
  RefreshCallerRecord(visit, held);
  WriteCallerRecord(visit, held);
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
