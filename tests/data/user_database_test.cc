// TIME.DAT: finding, creating, starting the day and deleting users.
#include "common/data/user_database.h"

#include <gtest/gtest.h>

#include "tests/data/data_test_support.h"
#include "tests/support/processes.h"

namespace minutary {
namespace {

using testing::FileBytes;
using testing::PutFileBytes;
using testing::ScratchDirectory;

TEST(UserDatabase, EmptyFileFindsNobodyAndTheFirstCallerGetsRecordOne) {
  ScratchDirectory dir;
  UserDatabase users = UserDatabase::Open(dir.path());
  EXPECT_EQ(users.UserRecordCount(), 0);
  EXPECT_EQ(users.FindUserByName("JOHN SMITH"), std::nullopt);
  EXPECT_EQ(users.CreateUserRecord("John Smith", "NORMAL"), 1);
  EXPECT_EQ(users.ReadUserRecord(1), NewUserRecord("John Smith", "NORMAL"));
  EXPECT_EQ(users.CreateUserRecord("JANE DOE", "UNKNOWN"), 2);
  EXPECT_EQ(FileBytes(dir.File("TIME.DAT")).size(), 214u);
}

TEST(UserDatabase, FindUserByNameRules) {
  ScratchDirectory dir;
  UserDatabase users = UserDatabase::Open(dir.path());
  users.CreateUserRecord("JOHN SMITH", "NORMAL");                   // 1
  users.CreateUserRecord("Mary Jones", "NORMAL");                   // 2
  users.CreateUserRecord("ALEXANDER THE GREAT OF MACEDON", "NEW");  // 3: cut to 25 characters
  users.CreateUserRecord("Mary Jones", "NORMAL");                   // 4: a second record of a name
  users.CreateUserRecord("BOB", "NORMAL");                          // 5
  users.DeleteUserRecord(5);
  users.CreateUserRecord("bob", "NORMAL");  // 6
  struct Case {
    const char* wanted;
    std::optional<int64_t> found;
  } cases[] = {
      {"John Smith", 1},
      {"john smith   ", 1},
      {"MARY JONES", 2},  // the first match wins
      {" JOHN SMITH", std::nullopt},
      {"JOHN  SMITH", std::nullopt},
      {"ALEXANDER THE GREAT OF MACEDON", std::nullopt},  // never found again: each visit makes another
      {"ALEXANDER THE GREAT OF MA", 3},
      {"BOB", 6},                     // the deleted record no longer carries the name
      {"(*) DELETED", std::nullopt},  // and the deletion mark is nobody's name
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(users.FindUserByName(c.wanted), c.found) << '"' << c.wanted << '"';
}

TEST(UserDatabase, FindsAcrossTheWholeFileAndIgnoresAPartialRecord) {
  ScratchDirectory dir;
  {
    UserDatabase users = UserDatabase::Open(dir.path());
    for (int i = 1; i <= 20000; ++i) users.CreateUserRecord("USER " + std::to_string(i), "NORMAL");
  }
  std::vector<uint8_t> bytes = FileBytes(dir.File("TIME.DAT"));
  std::vector<uint8_t> partial(bytes.end() - 107, bytes.end() - 40);  // a partial copy of the last user
  partial[0] = 'Z';
  bytes.insert(bytes.end(), partial.begin(), partial.end());
  PutFileBytes(dir.File("TIME.DAT"), bytes);
  UserDatabase users = UserDatabase::Open(dir.path());
  EXPECT_EQ(users.UserRecordCount(), 20000);
  EXPECT_EQ(users.FindUserByName("user 20000"), 20000);
  EXPECT_EQ(users.FindUserByName("user 12345"), 12345);
  EXPECT_EQ(users.FindUserByName("ZSER 20000"), std::nullopt);
  EXPECT_EQ(users.CreateUserRecord("NEWCOMER", "NEW"), 20001);
  EXPECT_EQ(users.FindUserByName("Newcomer"), 20001);
}

TEST(UserDatabase, StartNewDayRereadsTheRecordAndKeepsEveryOtherField) {
  ScratchDirectory dir;
  UserDatabase users = UserDatabase::Open(dir.path());
  int64_t number = users.CreateUserRecord("JOHN SMITH", "NEW");
  UserRecord stored = users.ReadUserRecord(number);
  EXPECT_EQ(stored.lastOnDate, "Never     ");
  EXPECT_EQ(stored.triviaPointer, 9999);
  stored.withdrawnToday = 30;
  stored.triviaAttemptsToday = 4;
  stored.bankBalance = 120;
  stored.reserved50[3] = 0x42;  // something another program left in a reserved byte
  stored.reserved98[5] = '!';
  users.LockUserRecord(number).WriteUserRecord(stored);

  // The caller's day starts from what is in the file, not from a copy read earlier.
  UserRecord stale = stored;
  stale.bankBalance = 0;
  UserRecord started = users.StartNewDay(number, "NORMAL", "12-20-1991");
  EXPECT_EQ(started.withdrawnToday, 0);
  EXPECT_EQ(started.triviaAttemptsToday, 0);
  EXPECT_EQ(started.securityLevel, "NORMAL      ");
  EXPECT_EQ(started.bankBalance, 120);
  EXPECT_EQ(started.reserved50[3], 0x42);
  EXPECT_EQ(started.reserved98[5], '!');
  EXPECT_EQ(users.ReadUserRecord(number), started);

  // A second visit the same day keeps the day's counters.
  started.lastOnDate = "12-20-1991";
  started.withdrawnToday = 15;
  users.LockUserRecord(number).WriteUserRecord(started);
  EXPECT_EQ(users.StartNewDay(number, "NORMAL", "12-20-1991").withdrawnToday, 15);
}

TEST(UserDatabase, DeleteMarksTheNameAndKeepsTheBalances) {
  ScratchDirectory dir;
  UserDatabase users = UserDatabase::Open(dir.path());
  int64_t number = users.CreateUserRecord("JOHN SMITH", "NORMAL");
  UserRecord record = users.ReadUserRecord(number);
  record.bankBalance = 77;
  record.bankedKilobytes = 500;
  users.LockUserRecord(number).WriteUserRecord(record);
  users.DeleteUserRecord(number);
  UserRecord deleted = users.ReadUserRecord(number);
  EXPECT_EQ(deleted.name, "(*) DELETED              ");
  EXPECT_TRUE(IsDeletedRecord(deleted));
  deleted.name = record.name;
  EXPECT_EQ(deleted, record);
  EXPECT_EQ(users.UserRecordCount(), 1);  // the dead slot stays
  EXPECT_EQ(users.CreateUserRecord("JOHN SMITH", "NORMAL"), 2);
}

TEST(UserDatabase, ScanVisitsEveryRecordDecoded) {
  ScratchDirectory dir;
  UserDatabase users = UserDatabase::Open(dir.path());
  for (const char* name : {"A", "B", "C"}) users.CreateUserRecord(name, "NORMAL");
  users.DeleteUserRecord(2);
  std::string seen;
  users.ScanUserRecords([&](int64_t number, const UserRecord& record) {
    seen += std::to_string(number) + (IsDeletedRecord(record) ? "-" : std::string(1, record.name[0]));
    return true;
  });
  EXPECT_EQ(seen, "1A2-3C");
}

// The door's total of banked minutes counts every record's positive balance, deleted ones too.
TEST(UserDatabase, TotalPositiveBankBalanceCountsOnlyBalancesAboveZero) {
  ScratchDirectory dir;
  UserDatabase users = UserDatabase::Open(dir.path());
  EXPECT_EQ(users.TotalPositiveBankBalance(), 0);
  for (int16_t balance : {5, -3, 0, 32767, -32768, 7, 256}) {
    const int64_t number = users.CreateUserRecord("U" + std::to_string(balance), "NORMAL");
    users.UpdateUserRecord(number, [balance](UserRecord& r) { r.bankBalance = balance; });
  }
  users.DeleteUserRecord(6);  // the 7 stays in the total
  EXPECT_EQ(users.TotalPositiveBankBalance(), 5 + 32767 + 7 + 256);
}

// A node that has TIME.DAT open finds a caller another node's process added a moment before, and
// counts that caller's balance: nothing of the file's earlier length is kept between scans.
TEST(UserDatabase, RecordAppendedByAnotherProcessIsFoundAtOnce) {
  ScratchDirectory dir;
  UserDatabase users = UserDatabase::Open(dir.path());
  for (int i = 1; i <= 12000; ++i) users.CreateUserRecord("FILLER " + std::to_string(i), "NORMAL");
  EXPECT_EQ(users.FindUserByName("NEW CALLER 1"), std::nullopt);  // a scan before the others append
  int64_t total = 0;
  for (int caller = 1; caller <= 3; ++caller) {
    const std::string name = "New Caller " + std::to_string(caller);
    const std::vector<int> codes = RunProcesses(1, [&](int) {
      UserDatabase other = UserDatabase::Open(dir.path());
      const int64_t number = other.CreateUserRecord(name, "NORMAL");
      other.UpdateUserRecord(number,
                             [caller](UserRecord& r) { r.bankBalance = static_cast<int16_t>(caller); });
      return 0;
    });
    ASSERT_EQ(codes, std::vector<int>{0});
    total += caller;
    EXPECT_EQ(users.FindUserByName(name), 12000 + caller) << name;
    EXPECT_EQ(users.TotalPositiveBankBalance(), total) << name;
  }
}

}  // namespace
}  // namespace minutary
