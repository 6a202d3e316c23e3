#include "door/core/caller_record.h"

#include <stdexcept>

namespace minutary {
namespace {

UserDatabase& CallerDatabase(Visit& visit) {
  if (!visit.userDatabase) throw std::logic_error("the caller's record is used but TIME.DAT is not open");
  return *visit.userDatabase;
}

}  // namespace

void SaveCallerRecord(Visit& visit) {
  CallerDatabase(visit).WriteUserRecord(visit.callerRecordNumber, visit.userRecord);
}

void ReloadCallerRecord(Visit& visit) {
  visit.userRecord = CallerDatabase(visit).ReadUserRecord(visit.callerRecordNumber);
}

}  // namespace minutary
