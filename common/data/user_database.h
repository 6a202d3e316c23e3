#pragma once
// The user database TIME.DAT: one 107-byte record per user, shared by every node's door and the
// sysop program. Changes of one record are read-change-write cycles under that record's lock.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "common/data/record_file.h"
#include "common/data/user_record.h"
#include "common/data/user_record_fields.h"

namespace minutary {

inline constexpr const char* kUserDatabaseFileName = "TIME.DAT";

class UserDatabase;

// User record `number()` held exclusively, and the only way to write a record whole: the write needs
// the lock as its object, so code that forgets the lock does not build. A move that judges a limit
// on the stored record reads it through the guard, checks, and writes it back before letting go.
// The lock goes when the guard goes out of scope (or Release).
class HeldUserRecord {
 public:
  HeldUserRecord(HeldUserRecord&&) = default;
  HeldUserRecord& operator=(HeldUserRecord&&) = default;

  int64_t number() const { return number_; }
  // The record as stored now.
  UserRecord ReadUserRecord();
  // Rewrites the whole record from `record`.
  void WriteUserRecord(const UserRecord& record);

  void Release() { lock_.Release(); }

 private:
  friend class UserDatabase;
  HeldUserRecord(UserDatabase& database, RecordLock lock, int64_t number)
      : database_(&database), lock_(std::move(lock)), number_(number) {}

  UserDatabase* database_;
  RecordLock lock_;
  int64_t number_;
};

class UserDatabase {
 public:
  explicit UserDatabase(RecordFile file) : file_(std::move(file)) {}
  // Opens TIME.DAT in `doorDir` (found whatever its case), creating it empty when missing.
  static UserDatabase Open(std::string_view doorDir);

  UserRecord ReadUserRecord(int64_t number);
  int64_t UserRecordCount();

  // The first record whose name, trailing blanks removed and in upper case, equals `name` treated
  // the same way. Deleted records never match.
  std::optional<int64_t> FindUserByName(std::string_view name);

  // Appends the new-user record for `name` and `securityLevel` and returns its number; two
  // processes creating users at once always get different records.
  int64_t CreateUserRecord(std::string_view name, std::string_view securityLevel);

  // Re-reads record `number`, starts the caller's day on it (ApplyNewDay) and writes it back, all
  // under the record's lock; returns the record as written.
  UserRecord StartNewDay(int64_t number, std::string_view hostSecurityLevel, std::string_view today);

  // Marks record `number` deleted: "(*) DELETED" in the name, every other field as it is in the file.
  void DeleteUserRecord(int64_t number);

  // Re-reads record `number`, lets `change` alter it and writes it back under the record's lock;
  // returns the record as written.
  UserRecord UpdateUserRecord(int64_t number, const std::function<void(UserRecord&)>& change);

  // Waits for record `number` and holds it exclusively for a change of several steps. A step that
  // also changes master items locks the record first, then the items.
  HeldUserRecord LockUserRecord(int64_t number);

  // The sum of the bank balances above 0 of every whole record (deleted ones too), read in place
  // without decoding the records.
  int64_t TotalPositiveBankBalance();

  // Visits every whole record in order, read in large blocks, until `visit` returns false. No lock
  // is held while `visit` runs: it may wait for the caller and change records.
  void ScanUserRecords(const std::function<bool(int64_t number, const UserRecord& record)>& visit);
  // The same with the records' fields read in place instead of decoded (for a scan that needs a
  // field or two of each record but waits for the caller on some).
  void ScanUserFields(const std::function<bool(int64_t number, EncodedUserRecord record)>& visit);

  // The fast scan for totals over every whole record: RecordFile::ScanInPlace with each record's
  // fields. `visit(number, EncodedUserRecord)` runs under a shared lock, so it must not wait.
  template <typename Visit, typename AfterWindow = RecordFile::NoWindowStep>
  void ScanUserFieldsInPlace(Visit&& visit, AfterWindow&& afterWindow = {}) {
    file_.ScanInPlace(
        1, [&visit](int64_t number, const uint8_t* bytes) { return visit(number, EncodedUserRecord(bytes)); },
        afterWindow);
  }

  RecordFile& file() { return file_; }

 private:
  friend class HeldUserRecord;
  RecordFile file_;
};

}  // namespace minutary
