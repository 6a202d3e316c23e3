// The Time Bank and the time transfer in the real door on a pty, and two doors on two nodes at once.
#include <gtest/gtest.h>

#include <string>

#include "common/data/master_file.h"
#include "common/data/master_item.h"
#include "common/data/user_database.h"
#include "tests/features/bank_visit.h"
#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

// Runs whole visits to the door: a script sends keys and waits for screen text, and the checks
// read what the visit left on disk. When minutes move, three places must agree: the caller's
// record, the bank total and the minutes left, which are element 7 of the USERINFO.DAT lines.
// Settings, drop files and records are prepared before the script starts. A visit begins with 73
// minutes unless the test sets another number.
const std::string kRed(kAnsiRed);

TEST(WholeVisitBank, DepositAndWithdrawalInTheGraphicLookWithTheirLogLines) {
  DoorFixture door;
  // Names the log file that the end of this test reads back.
  door.SetConfigLine(4, "MINUTARY.LOG");
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) { r.bankBalance = 10; });
  CallerScript visit(door, RunAt("14:03:22"));
  // The typed fraction is kept in the receipt, but the balance is shown in whole minutes: 10 +
  // 10.6 = 20.6 appears as 21, and 73 - 10.6 = 62.4 minutes left as 62. The withdrawal then starts
  // from 21 and leaves 15.
  ASSERT_TRUE(visit.ReachMainMenu()
                  .Press("D")
                  .Expect("Enter The Amount of Your Deposit > ")
                  .TypeLine("10.6")
                  .Expect("             A deposit of " + kRed + "10.6")
                  .Expect("Your balance is now" + kRed + " 21")
                  .Expect(kRed + "62")
                  .Expect("] to return to the Time Bank Menu.")
                  .Press(" ")
                  .Expect("Time Bank")
                  .Expect("<COMMANDS:")
                  .Press("W")
                  .Expect("Enter The Amount of Your Withdrawal > ")
                  .TypeLine("6")
                  .Expect("Withdrawal Receipt")
                  .Expect("Your balance is now" + kRed + " 15")
                  .Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());

  const UserRecord stored = ReadCaller(door);
  EXPECT_EQ(stored.bankBalance, 15);
  // The deposit counts as 10 in the day counter although the balance rose by 11, so the result is
  // -4. A deposit makes this counter smaller and a withdrawal makes it larger.
  EXPECT_EQ(stored.withdrawnToday, -10 + 6);
  // Unlike the record, the bank total keeps the fraction: 100 + 10.6 - 6 = 104.6. The stored text
  // begins with a blank.
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 104.6");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "68");
  const std::string log = door.ReadFile("MINUTARY.LOG");
  // Searching for both lines as one string also proves their order and that nothing was logged
  // between them.
  EXPECT_NE(log.find("      * MARY PORTER made a deposit of 10.6 minute(s).\r\n"
                     "      * MARY PORTER made a withdrawal of 6 minute(s).\r\n"),
            std::string::npos)
      << log;
}

// Today's terminals send DEL for their Backspace key: "5 5 Backspace" deposits 5, not 55.
TEST(WholeVisitBank, DeleteCorrectsATypedAmount) {
  DoorFixture door;
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) { r.bankBalance = 10; });
  CallerScript visit(door, RunAt("14:03:22"));
  // The script waits for the echo of 55 before it sends DEL, so there is a digit to remove. The
  // door answers with backspace, blank, backspace, which wipes the last digit from the screen.
  ASSERT_TRUE(visit.ReachMainMenu()
                  .Press("D")
                  .Expect("Enter The Amount of Your Deposit > ")
                  .Press("55")
                  .Expect("55")
                  .Send("\x7f")
                  .Expect("\b \b")
                  .Send("\r")
                  .Expect("Your balance is now" + kRed + " 15")
                  .Expect("] to return to the Time Bank Menu.")
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  // 10 + 5 = 15; if DEL had been ignored, the balance would be 65 and only 18 minutes would be
  // left.
  EXPECT_EQ(ReadCaller(door).bankBalance, 15);
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "68");
}

// A debt stays in the bank when the caller has 4 minutes or less (admission collects it otherwise):
// withdrawals are refused, deposits reduce it, and refusals write nothing.
TEST(WholeVisitBank, PlainLookWithADebtAndRefusalsThatWriteNothing) {
  DoorFixture door;
  // Must come before the visit starts: with more than 4 minutes, admission would collect the debt
  // and the balance of -4 would be gone before the first key.
  door.SetMinutesLeft(4);
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) {
    r.graphicMenus = 'N';
    r.bankBalance = -4;
  });
  CallerScript visit(door, RunAt("14:03:22"));
  ASSERT_TRUE(visit.ReachMainMenu()
                  .Press("W")
                  .Expect("Withdrawal > ")
                  .TypeLine("1")
                  .Expect("You Dont have that much time in the bank!!")
                  .Press(" ")
                  .Expect("Withdrawal > ")
                  .Press("\r")
                  .Expect("<COMMANDS:"));
  // Read while the door is still running, so a write by the refused withdrawal would show here and
  // not be hidden by the later deposit.
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 100");
  // 5 is more than the 4 minutes left, so the deposit is refused and the amount is asked for
  // again.
  ASSERT_TRUE(visit.Press("D")
                  .Expect("Deposit > ")
                  .TypeLine("5")
                  .Expect("                  You Dont have that much time!!")
                  .Press(" ")
                  .Expect("Deposit > "));
  EXPECT_EQ(ReadCaller(door).bankBalance, -4);
  // Of the 4 minutes left 2 go to the bank: -4 + 2 = -2 and 4 - 2 = 2. The screen text has no
  // blank before -2 because the sign stands in its place.
  ASSERT_TRUE(visit.TypeLine("2")
                  .Expect("Your Balance is now-2 minutes.\r\n" + std::string(kAnsiWhite) +
                          "You have 2 minutes left.\r\n")
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(ReadCaller(door).bankBalance, -2);
  // Paying off a debt raises the bank total like any other deposit: 100 + 2 = 102.
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 102");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "2");
}

// A caller who hangs up in the middle of a deposit leaves the record, the bank total and the time
// handed back to the host all before the deposit or all after it.
TEST(WholeVisitBank, HangingUpDuringADepositLeavesItWholeOrUndone) {
  for (bool afterEnter : {false, true}) {
    SCOPED_TRACE(afterEnter ? "hung up right after Enter" : "hung up at the amount");
    DoorFixture door;
    SetBankTotal(door, " 100");
    AddCaller(door, [](UserRecord& r) { r.bankBalance = 10; });
    CallerScript visit(door, RunAt("14:03:22"));
    // The amount typed and echoed, but not yet entered.
    ASSERT_TRUE(visit.ReachMainMenu().Press("D").Expect("Deposit > ").Press("7").Expect("7"));
    // Nothing is awaited after Enter, so the hang-up can reach the door before, during or after
    // the deposit, and both outcomes have to be accepted below.
    if (afterEnter) {
      ASSERT_TRUE(visit.Send("\r"));
    }
    // The door must have ended before the files are read, otherwise a deposit still being written
    // could look like a half-done one.
    ASSERT_TRUE(visit.HangUp().EndsCleanly());
    // The record decides which outcome happened, and the other two places are measured against it:
    // 7 moved means a total of 107 and 66 minutes left, 0 moved means 100 and 73.
    const int moved = ReadCaller(door).bankBalance - 10;
    // An amount that was typed but never entered must not count.
    if (!afterEnter) {
      EXPECT_EQ(moved, 0);
    }
    EXPECT_TRUE(moved == 0 || moved == 7) << moved;
    EXPECT_EQ(MasterItem(door, kMasterBankTotal), " " + std::to_string(100 + moved));
    EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), std::to_string(73 - moved));
  }
}

TEST(WholeVisitTransfer, SearchWithTwoMatchesThenAGiftRefusedAndOneThatFits) {
  DoorFixture door;
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) { r.graphicMenus = 'N'; });
  {
    // The order of creation matters: MARY PORTER is record 1, JOHN SMITH 2 and SMITHERS 3, and the
    // search offers the matches in that order. The block closes the database before the door
    // starts.
    UserDatabase users = UserDatabase::Open(door.doorDir());
    users.UpdateUserRecord(users.CreateUserRecord("JOHN SMITH", "NORMAL"), [](UserRecord& r) {
      // A balance of 80 with a maximum of 100 leaves room for 20, which is the largest gift the
      // door may accept although the giver has 73 minutes.
      r.bankBalance = 80;
      r.overrides.maxBalance = 100;
    });
    users.CreateUserRecord("SMITHERS", "NORMAL");
  }
  CallerScript visit(door, RunAt("14:03:22"));
  // The search ignores case and matches anywhere in a name, so "smi" finds both. Command 3 is on
  // offer only while a receiver is selected: it appears after the Y and goes again after the gift,
  // which clears the selection.
  ASSERT_TRUE(visit.ReachMainMenu()
                  .Press("3")
                  .Expect("<COMMANDS: 1 2 H R G Q D W>")
                  .Press("1")
                  .Expect("Enter Part of the Users Name: ")
                  .TypeLine("smi")
                  .Expect("JOHN SMITH               \r\n")
                  .Expect("[Y/N]")
                  .Press("N")
                  .Expect("SMITHERS                 \r\n")
                  .Expect("[Y/N]")
                  .Press("N")
                  .Expect("Sorry - User not found in this door's database.\r\n")
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("1")
                  .Expect("Users Name: ")
                  .TypeLine("JOHN")
                  .Expect("[Y/N]")
                  .Press("Y")
                  .Expect("<COMMANDS: 1 2 3 H R G Q D W>")
                  .Press("3")
                  .Expect("Maximum transfer is" + std::string(kAnsiYellow) + " 20")
                  .Expect("Enter Time> ")
                  .TypeLine("21")
                  .Expect("Once again, the maximum transfer is  20\r\n")
                  .Expect("Enter Time> ")
                  .TypeLine("20")
                  .Expect("Time transfered! You have 53 minutes left.")
                  .Press(" ")
                  .Expect("USER SELECTED: NOT SELECTED")
                  .Expect("<COMMANDS: 1 2 H R G Q D W>")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(ReadCaller(door, 2).bankBalance, 100);
  // The gift comes out of the giver's minutes left, not out of a bank balance, so the total grows
  // by 20 while the giver keeps 73 - 20 = 53.
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 120");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "53");
}

// B waits at the main menu on node 2 while A, on node 1, gives B 20 minutes and leaves; then B
// deposits 5 and leaves. B's own saves (the deposit, the leaving) keep the 20 minutes.
TEST(WholeVisitTransfer, MinutesGivenToACallerInsideTheDoorOnAnotherNodeAreKept) {
  DoorFixture door;
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) { r.graphicMenus = 'N'; });  // A: MARY PORTER, record 1
  // The node is switched before the name is changed, so the drop files of node 1 still name A.
  door.UseNode(2);
  door.SetCallerName("BOB BAKER");
  const int64_t bob = AddCaller(door, [](UserRecord& r) { r.graphicMenus = 'N'; });

  CallerScript b(door, RunAt("14:03:22"));
  // B must be inside before the gift is made, so that the door on node 2 holds a copy of the
  // record without the 20 minutes.
  ASSERT_TRUE(b.ReachMainMenu());

  CallerScript a(door, OnNode(1));
  ASSERT_TRUE(GiveTime(a.ReachMainMenu(), "BOB", "20").Press("Q").EndsCleanly());
  EXPECT_EQ(ReadCaller(door, bob).bankBalance, 20);

  // The balance shown is 0 + 20 + 5 = 25, so the deposit was added to the stored record; B's older
  // copy would have given 5.
  ASSERT_TRUE(b.Press("D")
                  .Expect("Deposit > ")
                  .TypeLine("5")
                  .Expect("Your Balance is now 25 minutes.")
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());

  // Read again after B has left, because the save on leaving could also put back an older balance.
  EXPECT_EQ(ReadCaller(door, bob).bankBalance, 25);
  EXPECT_EQ(ReadCaller(door, bob).lastOnDate, kVisitDay);
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 125");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "53");
  // The gift went into B's bank and not into the running visit, so B's minutes left fall only by
  // the deposit: 73 - 5 = 68.
  EXPECT_EQ(door.ReadLines("WCWORK/NODE2/USERINFO.DAT").at(7), "68");
}

}  // namespace
}  // namespace minutary
