// Whole visits of the real door into the Byte/Download bank, against a host home written into the
// door directory: deposits and withdrawals with their limits, the host record's counters, the
// caller's record, the master totals and the visit log; and the host files missing or not the
// caller's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/data/user_database.h"
#include "common/host/host_home.h"
#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

const std::string W(kAnsiWhite);
const std::string R(kAnsiRed);
const std::string Y(kAnsiYellow);

// NORMAL may bank 3 files and 2048 kilobytes and take out 5 files and 1024 kilobytes a day.
constexpr const char* kProfiles =
    "NORMAL    | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y | maxwithdraw=60 "
    "maxbalance=300 maxfiles=3 maxkb=2048 dayfiles=5 daykb=1024\n";

// The host: 10 files and 2048 kilobytes a day for NORMAL; MARY PORTER (DOOR.SYS line 26: 41) at
// record 42 has downloaded 4 files and 300 kilobytes today.
HostHome TestHost() {
  HostHome home;
  home.userDirectory = "USERS\\";
  home.conferences = 2;
  home.levels = {{"NEW", 1, 100}, {"NORMAL", 10, 2048}};
  home.users = {{41, "JOHN SMITH", 1, 1}, {42, "MARY PORTER", 4, 300}};
  return home;
}

HostUser HostRecordOfMary(const DoorFixture& door) {
  for (const HostUser& user : ReadHostHome(door.homeDir()).users)
    if (user.record == 42) return user;
  return {};
}

struct BankDoor {
  BankDoor() {
    door.SetProfiles(kProfiles);
    door.SetConfigLine(4, "MINUTARY.LOG");
    WriteHostHome(door.homeDir(), TestHost());
  }
  DoorFixture door;
};

// From the door's start to the Byte/Download Bank's menu.
VisitScript& EnterBank(VisitScript& visit) {
  return visit.ReachMainMenu().Press("4").Expect("<COMMANDS: D W H R Q G>");
}

std::string Log(const DoorFixture& door) {
  return door.FileExists("MINUTARY.LOG") ? door.ReadFile("MINUTARY.LOG") : "";
}

TEST(WholeVisitByteBank, DepositIsLimitedByTheRoomInTheBankAndAskedAgain) {
  BankDoor bank;
  AddCaller(bank.door);
  CallerScript caller(bank.door, RunAt("14:03:22"));
  ASSERT_TRUE(EnterBank(caller)
                  .Press("D")
                  .Expect(R + "You have downloaded" + Y + " 4" + R + " file(s) today.\r\n" + R +
                          "You are allowed" + Y + " 10" + R + " files per day.\r\n")
                  .Expect("Would you like to deposit downloads? (Y/n)")
                  .Press("Y"));
  // 10 - 4 files are left today, but the bank has room for 3 only.
  const std::string prompt = R + "Max. Deposit:" + Y + " 3" + R + ">>" + Y;
  ASSERT_TRUE(caller.Expect(prompt)
                  .TypeLine("5")
                  .Expect("\r\n" + R + "Your maximum deposit is" + Y + " 3" + R + " downloads.\r\n" + prompt)
                  .TypeLine("2")
                  .Expect("Would you like to deposit kilobytes? (Y/n)")
                  .Press("N")
                  .Expect(R + "You have" + Y + " 2" + R + " download(s) in the bank.\r\n" + R + "You have" +
                          Y + " 0" + R + " kilobytes in the bank.\r\n" + R +
                          "Your download limit has been decreased for these deposit(s).\r\n")
                  .Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("Your Banked Downloads: 2   Your Banked Kilobytes: 0")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());

  EXPECT_EQ(HostRecordOfMary(bank.door), (HostUser{42, "MARY PORTER", 6, 300})) << "exactly the 2 files more";
  UserRecord record = ReadCaller(bank.door);
  EXPECT_EQ(record.bankedDownloads, 2);
  EXPECT_EQ(record.bankedKilobytes, 0);
  EXPECT_EQ(record.downloadsWithdrawnToday, -2);
  EXPECT_EQ(record.kilobytesWithdrawnToday, 0);
  EXPECT_EQ(MasterItem(bank.door, 18), " 2");
  EXPECT_EQ(MasterItem(bank.door, 19), " 0");
  EXPECT_NE(Log(bank.door).find("      * MARY PORTER deposited 2 bytes & 0 kilobytes.\r\n"),
            std::string::npos)
      << Log(bank.door);
}

TEST(WholeVisitByteBank, WithdrawalIsLimitedByTheDailyMaximum) {
  BankDoor bank;
  AddCaller(bank.door, [](UserRecord& r) {
    r.bankedDownloads = 8;
    r.downloadsWithdrawnToday = 3;
    r.bankedKilobytes = 100;
  });
  MasterItem(bank.door, 1);  // the master file exists before the visit; the withdrawal leaves it alone
  CallerScript caller(bank.door, RunAt("14:03:22"));
  ASSERT_TRUE(EnterBank(caller)
                  .Press("W")
                  .Expect(R + "The maximum daily download bank withdrawal\r\n" + R + "is" + Y + " 5" + R +
                          " downloads.\r\n")
                  .Expect("Would you like to withdraw downloads? (Y/n)")
                  .Press("Y"));
  // 8 in the bank, but 3 of today's 5 are taken out already.
  const std::string prompt = R + "Max. Withdrawal:" + Y + " 2" + R + ">>" + Y;
  ASSERT_TRUE(caller.Expect(prompt)
                  .TypeLine("3")
                  .Expect("\r\n" + R + "Your withdrawal is" + Y + " 2" + R + " downloads.\r\n" + prompt)
                  .TypeLine("2")
                  .Expect("Would you like to withdraw kilobytes? (Y/n)")
                  .Press("Y")
                  .Expect(R + "Max. Withdrawal:" + Y + " 100" + R + ">>" + Y)
                  .TypeLine("500")
                  .Expect(R + "Your maximum withdrawal is" + Y + " 100" + R + " kilobytes.\r\n")
                  .TypeLine("50")
                  .Expect(R + "Your download limit has been increased for these withdrawals(s).\r\n")
                  .Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());

  EXPECT_EQ(HostRecordOfMary(bank.door), (HostUser{42, "MARY PORTER", 2, 250}));
  UserRecord record = ReadCaller(bank.door);
  EXPECT_EQ(record.bankedDownloads, 6);
  EXPECT_EQ(record.bankedKilobytes, 50);
  EXPECT_EQ(record.downloadsWithdrawnToday, 5);
  EXPECT_EQ(record.kilobytesWithdrawnToday, 50);
  EXPECT_EQ(MasterItem(bank.door, 18), "");
  EXPECT_EQ(MasterItem(bank.door, 19), "");
  EXPECT_NE(Log(bank.door).find("      * MARY PORTER withdrew 2 bytes & 50 kilobytes.\r\n"),
            std::string::npos)
      << Log(bank.door);
}

// The amounts are judged again on the record as stored when they are moved: a withdrawal made on
// another node while the caller answered uses up the day, so the caller's is refused with the
// stored limit, nothing is written, and the screen shown again has the stored figures.
TEST(WholeVisitByteBank, AWithdrawalIsJudgedOnTheRecordAsStored) {
  BankDoor bank;
  AddCaller(bank.door, [](UserRecord& r) {
    r.bankedDownloads = 8;
    r.downloadsWithdrawnToday = 3;
  });
  CallerScript caller(bank.door, RunAt("14:03:22"));
  ASSERT_TRUE(EnterBank(caller)
                  .Press("W")
                  .Expect("Would you like to withdraw downloads? (Y/n)")
                  .Press("Y")
                  .Expect(R + "Max. Withdrawal:" + Y + " 2" + R + ">>" + Y)
                  .TypeLine("2")
                  .Expect("Would you like to withdraw kilobytes? (Y/n)"));
  UserDatabase::Open(bank.door.doorDir()).UpdateUserRecord(1, [](UserRecord& r) {
    r.bankedDownloads = 6;  // the same caller's withdrawal on another node
    r.downloadsWithdrawnToday = 5;
  });
  ASSERT_TRUE(caller.Press("N")
                  .Expect(R + "Your withdrawal is" + Y + " 0" + R + " downloads.\r\n")
                  .Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("You have" + Y + " 6" + R + " download(s) in the bank.")
                  .Expect("Would you like to withdraw downloads? (Y/n)")
                  .Press("N")
                  .Expect("Would you like to withdraw kilobytes? (Y/n)")
                  .Press("N")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(HostRecordOfMary(bank.door), (HostUser{42, "MARY PORTER", 4, 300}));
  const UserRecord record = ReadCaller(bank.door);
  EXPECT_EQ(record.bankedDownloads, 6);
  EXPECT_EQ(record.downloadsWithdrawnToday, 5);
}

// N or Enter to both questions: nothing is written anywhere, and the menu comes back at once.
TEST(WholeVisitByteBank, NoToBothQuestionsWritesNothing) {
  for (const char* no : {"N", "\r"}) {
    for (const char* transaction : {"D", "W"}) {
      SCOPED_TRACE(std::string(transaction) + (no[0] == 'N' ? " N" : " Enter"));
      BankDoor bank;
      AddCaller(bank.door, [](UserRecord& r) { r.bankedDownloads = 2; });
      const std::string hostBefore = bank.door.ReadFile("USERS/ALLUSERS.DAT");
      CallerScript caller(bank.door, RunAt("14:03:22"));
      ASSERT_TRUE(EnterBank(caller)
                      .Press(transaction)
                      .Expect("downloads? (Y/n)")
                      .Press(no)
                      .Expect("kilobytes? (Y/n)")
                      .Press(no)
                      .Expect("<COMMANDS: D W H R Q G>")
                      .Press("Q")
                      .EndsCleanly());
      EXPECT_EQ(bank.door.ReadFile("USERS/ALLUSERS.DAT"), hostBefore);
      UserRecord record = ReadCaller(bank.door);
      EXPECT_EQ(record.bankedDownloads, 2);
      EXPECT_EQ(record.downloadsWithdrawnToday, 0);
      EXPECT_EQ(MasterItem(bank.door, 18), "");
      EXPECT_EQ(Log(bank.door).find(" bytes &"), std::string::npos) << Log(bank.door);
    }
  }
}

// The host's files are missing: the caller hears that the bank is not available and is back at the
// main menu; the visit log says why; the door does not end in its error trap.
TEST(WholeVisitByteBank, MissingHostFileGivesTheMessageAndTheMainMenu) {
  for (const char* missing : {"SECLEVEL.DAT", "USERS/ALLUSERS.DAT", "MAKEWILD.DAT"}) {
    SCOPED_TRACE(missing);
    BankDoor bank;
    std::filesystem::remove(bank.door.PathOf(missing));
    AddCaller(bank.door);
    CallerScript caller(bank.door, RunAt("14:03:22"));
    ASSERT_TRUE(caller.ReachMainMenu()
                    .Press("4")
                    .Expect(W + "One Moment Please....\r\n")
                    .Expect(W + "The Byte/Download Bank is not available right now.\r\n" + PressAnyKeyBytes())
                    .Press(" ")
                    .Expect("Minutary Main Menu")
                    .Expect("<COMMANDS:")
                    .Press("Q")
                    .EndsCleanly());
    const std::string log = Log(bank.door);
    const std::string file = std::filesystem::path(missing).filename().string();
    EXPECT_NE(log.find("      * MARY PORTER could not use the Byte/Download Bank: "), std::string::npos)
        << log;
    EXPECT_NE(log.find(file), std::string::npos) << log;
  }
}

// The host record at the caller's number carries another name: the deposit is refused and nothing
// changes in the host's file, the caller's record or the master totals.
TEST(WholeVisitByteBank, HostRecordOfAnotherCallerRefusesTheDeposit) {
  BankDoor bank;
  bank.door.SetDoorSysLine(26, "40");  // record 41: JOHN SMITH
  AddCaller(bank.door);
  const std::string hostBefore = bank.door.ReadFile("USERS/ALLUSERS.DAT");
  CallerScript caller(bank.door, RunAt("14:03:22"));
  ASSERT_TRUE(EnterBank(caller)
                  .Press("D")
                  .Expect("downloads? (Y/n)")
                  .Press("Y")
                  .Expect(">>" + Y)
                  .TypeLine("1")
                  .Expect("kilobytes? (Y/n)")
                  .Press("N")
                  .Expect(R +
                          "Your download counters at the BBS could not be updated. Nothing was changed.\r\n" +
                          PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("<COMMANDS: D W H R Q G>")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(bank.door.ReadFile("USERS/ALLUSERS.DAT"), hostBefore);
  UserRecord record = ReadCaller(bank.door);
  EXPECT_EQ(record.bankedDownloads, 0);
  EXPECT_EQ(record.downloadsWithdrawnToday, 0);
  EXPECT_EQ(MasterItem(bank.door, 18), "");
  EXPECT_EQ(Log(bank.door).find("deposited"), std::string::npos) << Log(bank.door);
}

}  // namespace
}  // namespace minutary
