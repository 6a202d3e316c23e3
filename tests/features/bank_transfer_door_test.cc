// The Time Bank and the time transfer in the real door on a pty, and two doors on two nodes at once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/data/master_file.h"
#include "common/data/master_item.h"
#include "common/data/user_database.h"
#include "tests/support/door_fixture.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

void ExpectCleanEnd(ScriptedCaller& caller, const DoorFixture& door) {
  const ExitStatus status = caller.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << "\n" << caller.Stderr();
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
}

void SetBankTotal(const DoorFixture& door, const char* total) {
  MasterFile master = MasterFile::Open(door.doorDir());
  master.SetUpMasterFile("50");
  master.WriteMasterItem(kMasterBankTotal, total);
}

// Types a line and Enter. The door discards what arrives before its line input starts, which may be
// a moment after its prompt has arrived, so the text is typed again when no echo comes; Enter is
// sent only after the echo (the last thing the door sends before Enter), since text and Enter typed
// together would be one chunk of text.
void TypeText(ScriptedCaller& caller, const std::string& amount) {
  PtyChannel& line = caller.process().line();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDoorPatienceMs);
  while (!line.atEnd() && std::chrono::steady_clock::now() < deadline) {
    caller.Send(amount);
    const auto retry = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!line.Received().ends_with(amount) && !line.atEnd() && std::chrono::steady_clock::now() < retry)
      line.Pump(50);
    if (line.Received().ends_with(amount)) break;
  }
  ASSERT_TRUE(line.Received().ends_with(amount)) << caller.SinceCursor();
}

// A key that answers a prompt, typed once the door waits for it: a key that arrives while the door
// still prints would be taken by the output's key watch (a blank stops the output) or discarded.
void Answer(ScriptedCaller& caller, const std::string& key) {
  ASSERT_TRUE(caller.WaitUntilDoorWaits()) << caller.SinceCursor();
  caller.Send(key);
}

void TypeAmount(ScriptedCaller& caller, const std::string& amount) {
  TypeText(caller, amount);
  caller.Send("\r");
}

TEST(WholeVisitBank, DepositAndWithdrawalInTheGraphicLookWithTheirLogLines) {
  DoorFixture door;
  door.SetConfigLine(4, "MINUTARY.LOG");
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) { r.bankBalance = 10; });
  ScriptedCaller caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(ReachMainMenu(caller)) << caller.Received();
  caller.Send("D");
  ASSERT_TRUE(caller.WaitFor("Enter The Amount of Your Deposit > ")) << caller.SinceCursor();
  TypeAmount(caller, "10.6");
  ASSERT_TRUE(caller.WaitFor(std::string("             A deposit of ") + std::string(kAnsiRed) + "10.6"))
      << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("Your balance is now" + std::string(kAnsiRed) + " 21")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor(std::string(kAnsiRed) + "62")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("] to return to the Time Bank Menu.")) << caller.SinceCursor();
  Answer(caller, " ");
  ASSERT_TRUE(caller.WaitFor("Time Bank")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("W");
  ASSERT_TRUE(caller.WaitFor("Enter The Amount of Your Withdrawal > ")) << caller.SinceCursor();
  TypeAmount(caller, "6");
  ASSERT_TRUE(caller.WaitFor("Withdrawal Receipt")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("Your balance is now" + std::string(kAnsiRed) + " 15")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor(PressAnyKeyBytes())) << caller.SinceCursor();
  Answer(caller, " ");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("Q");
  ExpectCleanEnd(caller, door);

  const UserRecord stored = ReadCaller(door);
  EXPECT_EQ(stored.bankBalance, 15);
  EXPECT_EQ(stored.withdrawnToday, -10 + 6);
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 104.6");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "68");
  const std::string log = door.ReadFile("MINUTARY.LOG");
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
  ScriptedCaller caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(ReachMainMenu(caller)) << caller.Received();
  caller.Send("D");
  ASSERT_TRUE(caller.WaitFor("Enter The Amount of Your Deposit > ")) << caller.SinceCursor();
  TypeText(caller, "55");
  caller.Send("\x7f");
  ASSERT_TRUE(caller.WaitFor("55\b \b")) << caller.SinceCursor();
  caller.Send("\r");
  ASSERT_TRUE(caller.WaitFor("Your balance is now" + std::string(kAnsiRed) + " 15")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("] to return to the Time Bank Menu.")) << caller.SinceCursor();
  Answer(caller, " ");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("Q");
  ExpectCleanEnd(caller, door);
  EXPECT_EQ(ReadCaller(door).bankBalance, 15);
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "68");
}

// A debt stays in the bank when the caller has 4 minutes or less (admission collects it otherwise):
// withdrawals are refused, deposits reduce it, and refusals write nothing.
TEST(WholeVisitBank, PlainLookWithADebtAndRefusalsThatWriteNothing) {
  DoorFixture door;
  door.SetMinutesLeft(4);
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) {
    r.graphicMenus = 'N';
    r.bankBalance = -4;
  });
  ScriptedCaller caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(ReachMainMenu(caller)) << caller.Received();
  caller.Send("W");
  ASSERT_TRUE(caller.WaitFor("Withdrawal > ")) << caller.SinceCursor();
  TypeAmount(caller, "1");
  ASSERT_TRUE(caller.WaitFor("You Dont have that much time in the bank!!")) << caller.SinceCursor();
  Answer(caller, " ");
  ASSERT_TRUE(caller.WaitFor("Withdrawal > ")) << caller.SinceCursor();
  Answer(caller, "\r");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 100");
  caller.Send("D");
  ASSERT_TRUE(caller.WaitFor("Deposit > ")) << caller.SinceCursor();
  TypeAmount(caller, "5");
  ASSERT_TRUE(caller.WaitFor("                  You Dont have that much time!!")) << caller.SinceCursor();
  Answer(caller, " ");
  ASSERT_TRUE(caller.WaitFor("Deposit > ")) << caller.SinceCursor();
  EXPECT_EQ(ReadCaller(door).bankBalance, -4);
  TypeAmount(caller, "2");
  ASSERT_TRUE(caller.WaitFor("Your Balance is now-2 minutes.\r\n" + std::string(kAnsiWhite) +
                             "You have 2 minutes left.\r\n"))
      << caller.SinceCursor();
  Answer(caller, " ");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("Q");
  ExpectCleanEnd(caller, door);
  EXPECT_EQ(ReadCaller(door).bankBalance, -2);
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
    ScriptedCaller caller(door, RunAt("14:03:22"));
    ASSERT_TRUE(ReachMainMenu(caller)) << caller.Received();
    caller.Send("D");
    ASSERT_TRUE(caller.WaitFor("Deposit > ")) << caller.SinceCursor();
    TypeText(caller, "7");
    if (afterEnter) caller.Send("\r");
    caller.HangUp();
    ExpectCleanEnd(caller, door);
    const int moved = ReadCaller(door).bankBalance - 10;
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
    UserDatabase users = UserDatabase::Open(door.doorDir());
    users.UpdateUserRecord(users.CreateUserRecord("JOHN SMITH", "NORMAL"), [](UserRecord& r) {
      r.bankBalance = 80;
      r.overrides.maxBalance = 100;
    });
    users.CreateUserRecord("SMITHERS", "NORMAL");
  }
  ScriptedCaller caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(ReachMainMenu(caller)) << caller.Received();
  caller.Send("3");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS: 1 2 H R G Q D W>")) << caller.SinceCursor();
  caller.Send("1");
  ASSERT_TRUE(caller.WaitFor("Enter Part of the Users Name: ")) << caller.SinceCursor();
  TypeAmount(caller, "smi");
  ASSERT_TRUE(caller.WaitFor("JOHN SMITH               \r\n")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("[Y/N]")) << caller.SinceCursor();
  caller.Send("N");
  ASSERT_TRUE(caller.WaitFor("SMITHERS                 \r\n")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("[Y/N]")) << caller.SinceCursor();
  caller.Send("N");
  ASSERT_TRUE(caller.WaitFor("Sorry - User not found in this door's database.\r\n")) << caller.SinceCursor();
  Answer(caller, " ");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("1");
  ASSERT_TRUE(caller.WaitFor("Users Name: ")) << caller.SinceCursor();
  TypeAmount(caller, "JOHN");
  ASSERT_TRUE(caller.WaitFor("[Y/N]")) << caller.SinceCursor();
  caller.Send("Y");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS: 1 2 3 H R G Q D W>")) << caller.SinceCursor();
  caller.Send("3");
  ASSERT_TRUE(caller.WaitFor(std::string("Maximum transfer is") + std::string(kAnsiYellow) + " 20"))
      << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("Enter Time> ")) << caller.SinceCursor();
  TypeAmount(caller, "21");
  ASSERT_TRUE(caller.WaitFor("Once again, the maximum transfer is  20\r\n")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("Enter Time> ")) << caller.SinceCursor();
  TypeAmount(caller, "20");
  ASSERT_TRUE(caller.WaitFor("Time transfered! You have 53 minutes left.")) << caller.SinceCursor();
  Answer(caller, " ");
  ASSERT_TRUE(caller.WaitFor("USER SELECTED: NOT SELECTED")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("<COMMANDS: 1 2 H R G Q D W>")) << caller.SinceCursor();
  caller.Send("Q");
  ExpectCleanEnd(caller, door);
  EXPECT_EQ(ReadCaller(door, 2).bankBalance, 100);
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 120");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "53");
}

// B waits at the main menu on node 2 while A, on node 1, gives B 20 minutes and leaves; then B
// deposits 5 and leaves. B's own saves (the deposit, the leaving) keep the 20 minutes.
TEST(WholeVisitTransfer, MinutesGivenToACallerInsideTheDoorOnAnotherNodeAreKept) {
  DoorFixture door;
  SetBankTotal(door, " 100");
  AddCaller(door, [](UserRecord& r) { r.graphicMenus = 'N'; });  // A: MARY PORTER, record 1
  door.UseNode(2);
  door.SetCallerName("BOB BAKER");
  const int64_t bob = AddCaller(door, [](UserRecord& r) { r.graphicMenus = 'N'; });

  ScriptedCaller b(door, RunAt("14:03:22"));
  ASSERT_TRUE(ReachMainMenu(b)) << b.Received();

  DoorRun nodeOne = RunAt("14:03:22");
  nodeOne.environment.emplace_back("WCNODEID", "1");
  ScriptedCaller a(door, nodeOne);
  ASSERT_TRUE(ReachMainMenu(a)) << a.Received();
  a.Send("3");
  ASSERT_TRUE(a.WaitFor("<COMMANDS:")) << a.SinceCursor();
  a.Send("1");
  ASSERT_TRUE(a.WaitFor("Users Name: ")) << a.SinceCursor();
  TypeAmount(a, "BOB");
  ASSERT_TRUE(a.WaitFor("[Y/N]")) << a.SinceCursor();
  a.Send("Y");
  ASSERT_TRUE(a.WaitFor("<COMMANDS: 1 2 3")) << a.SinceCursor();
  a.Send("3");
  ASSERT_TRUE(a.WaitFor("Enter Time> ")) << a.SinceCursor();
  TypeAmount(a, "20");
  ASSERT_TRUE(a.WaitFor("Time transfered!")) << a.SinceCursor();
  a.Send(" ");
  ASSERT_TRUE(a.WaitFor("<COMMANDS:")) << a.SinceCursor();
  a.Send("Q");
  ExpectCleanEnd(a, door);
  EXPECT_EQ(ReadCaller(door, bob).bankBalance, 20);

  b.Send("D");
  ASSERT_TRUE(b.WaitFor("Deposit > ")) << b.SinceCursor();
  TypeAmount(b, "5");
  ASSERT_TRUE(b.WaitFor("Your Balance is now 25 minutes.")) << b.SinceCursor();
  b.Send(" ");
  ASSERT_TRUE(b.WaitFor("<COMMANDS:")) << b.SinceCursor();
  b.Send("Q");
  ExpectCleanEnd(b, door);

  EXPECT_EQ(ReadCaller(door, bob).bankBalance, 25);
  EXPECT_EQ(ReadCaller(door, bob).lastOnDate, kVisitDay);
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 125");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "53");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE2/USERINFO.DAT").at(7), "68");
}

}  // namespace
}  // namespace minutary
