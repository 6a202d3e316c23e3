// The Time Bank's limits judged on the record as stored now, with the real door on several nodes
// at once; the deposit's record and bank total written together after another holder lets go; and
// the time handed back to the host on a full disk.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

#include "common/data/master_file.h"
#include "common/data/master_item.h"
#include "common/data/user_database.h"
#include "tests/features/bank_visit.h"
#include "tests/support/door_fixture.h"
#include "tests/support/lock_holder.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

// The same caller inside on two nodes with 50 in the bank: once one node has withdrawn the 50, the
// other's withdrawal of 50 is refused on the stored balance, and its screen then shows 0.
TEST(WholeVisitBankLimits, TheSameMinutesCannotBeWithdrawnOnTwoNodes) {
  DoorFixture door;
  SetBankTotal(door, " 50");
  AddCaller(door, [](UserRecord& r) {
    r.graphicMenus = 'N';
    r.bankBalance = 50;
  });
  door.UseNode(2);  // the same caller's drop files on node 2
  CallerScript one(door, OnNode(1));
  CallerScript two(door, OnNode(2));
  ASSERT_TRUE(one.ReachMainMenu());
  ASSERT_TRUE(two.ReachMainMenu().Press("W").Expect("      Your Balance: 50\r\n").Expect("Withdrawal > "));
  ASSERT_TRUE(one.Press("W")
                  .Expect("Withdrawal > ")
                  .TypeLine("50")
                  .Expect("made from your account. You now have 123")
                  .Press(" ")
                  .Expect("<COMMANDS:"));
  ASSERT_TRUE(two.TypeLine("50")
                  .Expect("              You Dont have that much time in the bank!!")
                  .Press(" ")
                  .Expect("      Your Balance: 0\r\n")
                  .Expect("Withdrawal > ")
                  .Press("\r")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  ASSERT_TRUE(one.Press("Q").EndsCleanly());
  EXPECT_EQ(ReadCaller(door).bankBalance, 0);
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 0");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "123");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE2/USERINFO.DAT").at(7), "73");
}

// A transfer that fills a caller's bank to the maximum while the caller is inside: the caller's next
// deposit is refused on the stored balance.
TEST(WholeVisitBankLimits, ATransferThatFillsTheBankRefusesTheNextDeposit) {
  DoorFixture door;
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) { r.graphicMenus = 'N'; });  // MARY PORTER, node 1
  door.UseNode(2);
  door.SetCallerName("BOB BAKER");
  const int64_t bob = AddCaller(door, [](UserRecord& r) {
    r.graphicMenus = 'N';
    r.bankBalance = 100;
    r.overrides.maxBalance = 120;
  });
  CallerScript b(door, OnNode(2));
  ASSERT_TRUE(b.ReachMainMenu().Press("D").Expect("   Bank Balance: 100\r\n").Expect("Deposit > "));

  CallerScript a(door, OnNode(1));
  ASSERT_TRUE(GiveTime(a.ReachMainMenu(), "BOB", "20").Press("Q").EndsCleanly());

  ASSERT_TRUE(b.TypeLine("5")
                  .Expect("That deposit will cause you to exceed the maximum deposit set by the Sysop.")
                  .Press(" ")
                  .Expect("   Bank Balance: 120\r\n")
                  .Expect("Deposit > ")
                  .Press("\r")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(ReadCaller(door, bob).bankBalance, 120);
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 120");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE2/USERINFO.DAT").at(7), "73");
}

// With the caller's record held by another program, a deposit writes neither the record nor the
// bank total until it is let go, then both; a door killed while it waits leaves both as they were.
TEST(WholeVisitBankLimits, ADepositWaitingForTheRecordWritesBothOrNeither) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the door killed while it waits" : "the holder lets go");
    DoorFixture door;
    SetBankTotal(door, " 100");
    AddCaller(door, [](UserRecord& r) { r.bankBalance = 10; });
    CallerScript visit(door, RunAt("14:03:22"));
    ASSERT_TRUE(visit.ReachMainMenu().Press("D").Expect("Enter The Amount of Your Deposit > "));
    const pid_t doorPid = visit.process().pid();
    std::optional<LockHolder> other;
    other.emplace(door.PathOf("TIME.DAT"), [&door, doorPid, killed](LockHolder::Waiting& waiting) {
      UserDatabase users = UserDatabase::Open(door.doorDir());
      HeldUserRecord held = users.LockUserRecord(1);
      if (!waiting.ForAnotherProcess()) return;
      // The door waits: nothing of the deposit is written yet.
      if (MasterFile::Open(door.doorDir()).ReadMasterItem(kMasterBankTotal) != " 100") _exit(4);
      if (killed) kill(doorPid, SIGKILL);
    });
    ASSERT_TRUE(other->WaitUntilHeld());
    ASSERT_TRUE(visit.TypeLine("5"));
    EXPECT_TRUE(other->Finished()) << "the deposit did not wait for the record, or wrote the total first";
    if (killed) {
      EXPECT_EQ(visit.caller().WaitForExit().signal, SIGKILL);
      EXPECT_EQ(ReadCaller(door).bankBalance, 10);
      EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 100");
      continue;
    }
    ASSERT_TRUE(visit.Expect("Your balance is now" + std::string(kAnsiRed) + " 15")
                    .Press(" ")
                    .Expect("<COMMANDS:")
                    .Press("Q")
                    .EndsCleanly());
    EXPECT_EQ(ReadCaller(door).bankBalance, 15);
    EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 105");
  }
}

// The node directory's disk is full: the deposit is kept in TIME.DAT (elsewhere) and the host still
// gets the minutes left after it, written into USERINFO.DAT in place.
TEST(WholeVisitBankLimits, OnAFullNodeDiskBanking10Of60HandsBack50) {
  DoorFixture door;
  SetBankTotal(door, " 100");
  AddCaller(door);
  SmallTmpfs disk(door.nodeDir(), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  door.SetMinutesLeft(60);  // writes the drop files again, onto the small disk
  ASSERT_TRUE(disk.FillLeaving(0)) << disk.why();
  CallerScript visit(door, RunAt("14:03:22"));
  ASSERT_TRUE(visit.ReachMainMenu()
                  .Press("D")
                  .Expect("Enter The Amount of Your Deposit > ")
                  .TypeLine("10")
                  .Expect("] to return to the Time Bank Menu.")
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(ReadCaller(door).bankBalance, 10);
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "50");
  for (const std::string& line : door.ReadLines("WCWORK/NODE1/USERINFO.DAT")) EXPECT_FALSE(line.empty());
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").size(), 18u);
}

}  // namespace
}  // namespace minutary
