/*
 * Serves user records by number from one fixed-size record file, passing the raw bytes through the
 * user record codec on the way in and out. Changes to an existing record run through a
 * HeldUserRecord, and UpdateUserRecord wraps that cycle for StartNewDay and DeleteUserRecord. The
 * name search and the balance total scan the encoded bytes in place, while the two visitor scans
 * go through the file's ScanRecords.
 */
#include "common/data/user_database.h"

#include <algorithm>
#include <array>

#include "common/files/dos_files.h"
#include "common/text/text_fields.h"

namespace minutary {

UserDatabase UserDatabase::Open(std::string_view doorDir) {
  return UserDatabase(
      RecordFile::Open(JoinPath(doorDir, kUserDatabaseFileName), kUserRecordSize, kUserDatabaseFileName));
}

UserRecord UserDatabase::ReadUserRecord(int64_t number) {
  std::array<uint8_t, kUserRecordSize> bytes;
  file_.ReadRecord(number, bytes);
  return DecodeUserRecord(bytes);
}

UserRecord HeldUserRecord::ReadUserRecord() {
  // The guard keeps only a pointer to its database, so the UserDatabase must stay alive and
  // unmoved while the guard exists.
  return database_->ReadUserRecord(number_);
}

void HeldUserRecord::WriteUserRecord(const UserRecord& record) {
  database_->file_.WriteRecord(lock_, number_, EncodeUserRecord(record));
}

int64_t UserDatabase::UserRecordCount() {
  return file_.RecordCount();
}

std::optional<int64_t> UserDatabase::FindUserByName(std::string_view name) {
  const std::string wanted = LookUpName(name);
  // A stored name is cut to 25 characters, so a longer wanted name can never be found again.
  if (wanted.size() > kUserNameWidth) return std::nullopt;
  std::optional<int64_t> found;
  ScanUserFieldsInPlace([&](int64_t number, EncodedUserRecord record) {
    // The deletion mark is no name: a caller who calls himself "(*) Deleted" gets no dead record.
    if (!record.HasLookUpName(wanted) || record.IsDeleted()) return true;
    // Returning false ends the scan, so with duplicate names the lowest record number wins.
    found = number;
    return false;
  });
  return found;
}

int64_t UserDatabase::CreateUserRecord(std::string_view name, std::string_view securityLevel) {
  return file_.AppendRecord(EncodeUserRecord(NewUserRecord(name, securityLevel)));
}

UserRecord UserDatabase::UpdateUserRecord(int64_t number, const std::function<void(UserRecord&)>& change) {
  HeldUserRecord held = LockUserRecord(number);
  // Reading only once the lock is held keeps a change another node stored meanwhile; a copy read
  // earlier would overwrite it.
  UserRecord result = held.ReadUserRecord();
  change(result);
  held.WriteUserRecord(result);
  // The codec round trip returns the texts as the file now holds them: a 30-character name set by
  // the change comes back cut to 25.
  return DecodeUserRecord(EncodeUserRecord(result));
}

UserRecord UserDatabase::StartNewDay(int64_t number, std::string_view hostSecurityLevel,
                                     std::string_view today) {
  return UpdateUserRecord(number, [&](UserRecord& record) { ApplyNewDay(record, hostSecurityLevel, today); });
}

void UserDatabase::DeleteUserRecord(int64_t number) {
  UpdateUserRecord(number, [](UserRecord& record) { record.name = FixedText(kDeletedName, kUserNameWidth); });
}

HeldUserRecord UserDatabase::LockUserRecord(int64_t number) {
  return HeldUserRecord(*this, file_.LockRecords(number, 1, LockMode::kExclusive), number);
}

int64_t UserDatabase::TotalPositiveBankBalance() {
  int64_t total = 0;
  ScanUserFieldsInPlace([&total](int64_t, EncodedUserRecord record) {
    const int16_t balance = record.bankBalance();
    // Negative balances do not reduce the total: 50, -20 and 30 give 80.
    if (balance > 0) total += balance;
    return true;
  });
  return total;
}

void UserDatabase::ScanUserRecords(
    const std::function<bool(int64_t number, const UserRecord& record)>& visit) {
  file_.ScanRecords(1, [&](int64_t number, std::span<const uint8_t> bytes) {
    return visit(number, DecodeUserRecord(bytes));
  });
}

void UserDatabase::ScanUserFields(
    const std::function<bool(int64_t number, EncodedUserRecord record)>& visit) {
  file_.ScanRecords(1, [&](int64_t number, std::span<const uint8_t> bytes) {
    return visit(number, EncodedUserRecord(bytes.data()));
  });
}

}  // namespace minutary
