// The real door on two machines that share the door directory over GlusterFS: machine 1 is this
// test's own mount, machine 2 another client's mount of the same volume put at the same path in a
// mount namespace of each door's own (on_machine.sh). Run by two_machines_test.sh, which makes the
// volume and its mounts and sets:
//   TMPDIR                    machine 1's mount: every door directory is made there
//   MINUTARY_MACHINE_AT       the same path
//   MINUTARY_MACHINE_MOUNT    machine 2's mount
//   MINUTARY_ON_MACHINE       on_machine.sh
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/data/master_file.h"
#include "common/data/master_item.h"
#include "common/data/user_database.h"
#include "common/text/numbers.h"
#include "tests/support/door_fixture.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string("no ") + name + ": run two_machines_test.sh");
  return value;
}

// A visit on node `node` of machine 1 or 2, the door's clock at the test day's 14:03:22.
DoorRun OnMachine(int machine, int node) {
  DoorRun run = RunAt("14:03:22");
  run.environment.emplace_back("WCNODEID", std::to_string(node));
  if (machine == 2) {
    // The door that takes the preloaded clock, started by on_machine.sh.
    run.environment.emplace_back("MINUTARY_MACHINE_PROGRAM", BinaryFor(run));
    run.binary = Environment("MINUTARY_ON_MACHINE");
  }
  return run;
}

void ExpectCleanEnd(ScriptedCaller& caller, const DoorFixture& door) {
  const ExitStatus status = caller.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << "\n" << caller.Stderr();
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
}

// From a receipt's key prompt back to the main menu, and out of the door.
void LeaveFromTheReceipt(ScriptedCaller& caller, const DoorFixture& door) {
  // A key that arrives while the door still works on the volume is dropped: typed once it waits.
  ASSERT_TRUE(caller.WaitUntilDoorWaits()) << caller.SinceCursor();
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("Q");
  ExpectCleanEnd(caller, door);
}

TEST(TwoMachines, DoorDirectoryIsMachineOnesMountOnBoth) {
  const std::string at = Environment("MINUTARY_MACHINE_AT");
  DoorFixture door;
  ASSERT_EQ(door.doorDir().rfind(at + "/", 0), 0u) << door.doorDir() << " is not under " << at;
}

// Callers the door has never seen, one on each of 24 nodes, half of them on each machine, all at
// once: every one gets a record of their own and the door's use counter counts every visit.
TEST(TwoMachines, FirstTimeCallersOnTwentyFourNodesAllGetRecordsAndAreCounted) {
  constexpr int kNodes = 24;
  DoorFixture door;
  for (int node = 1; node <= kNodes; ++node) {
    door.UseNode(node);
    door.SetCallerName("NEW CALLER " + std::to_string(node));
  }
  std::vector<std::unique_ptr<ScriptedCaller>> callers;
  for (int node = 1; node <= kNodes; ++node)
    callers.push_back(std::make_unique<ScriptedCaller>(door, OnMachine(node % 2 + 1, node)));
  for (auto& caller : callers) {
    std::string why;
    ASSERT_TRUE(ReachMainMenu(*caller, &why)) << why << caller->Stderr();
  }
  for (auto& caller : callers) caller->Send("Q");
  for (auto& caller : callers) ExpectCleanEnd(*caller, door);

  ASSERT_EQ(UserCount(door), kNodes);
  std::set<std::string> names;
  for (int64_t number = 1; number <= kNodes; ++number) names.insert(ReadCaller(door, number).name);
  for (int node = 1; node <= kNodes; ++node) {
    std::string name = "NEW CALLER " + std::to_string(node);
    name.resize(25, ' ');
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  EXPECT_EQ(ParseNumber(MasterItem(door, kMasterDoorUses)), kNodes);
}

// Minutes given on machine 1 to a caller who is inside the door on machine 2 reach that caller's
// record, and the receiver's own deposit afterwards keeps them.
TEST(TwoMachines, MinutesGivenToACallerInsideTheDoorOnTheOtherMachineAreKept) {
  DoorFixture door;
  {
    MasterFile master = MasterFile::Open(door.doorDir());
    master.SetUpMasterFile("50");
    master.LockMasterItems(kMasterBankTotal).WriteMasterItem(kMasterBankTotal, " 100");
  }
  AddCaller(door, [](UserRecord& r) { r.graphicMenus = 'N'; });  // MARY PORTER, node 1
  door.UseNode(2);
  door.SetCallerName("BOB BAKER");
  const int64_t bob = AddCaller(door, [](UserRecord& r) { r.graphicMenus = 'N'; });

  ScriptedCaller b(door, OnMachine(2, 2));
  ASSERT_TRUE(ReachMainMenu(b)) << b.Received() << b.Stderr();

  ScriptedCaller a(door, OnMachine(1, 1));
  ASSERT_TRUE(ReachMainMenu(a)) << a.Received() << a.Stderr();
  a.Send("3");
  ASSERT_TRUE(a.WaitFor("<COMMANDS:")) << a.SinceCursor();
  a.Send("1");
  ASSERT_TRUE(a.WaitFor("Users Name: ")) << a.SinceCursor();
  ASSERT_TRUE(a.TypeLine("BOB")) << a.SinceCursor();
  ASSERT_TRUE(a.WaitFor("[Y/N]")) << a.SinceCursor();
  a.Send("Y");
  ASSERT_TRUE(a.WaitFor("<COMMANDS: 1 2 3")) << a.SinceCursor();
  a.Send("3");
  ASSERT_TRUE(a.WaitFor("Enter Time> ")) << a.SinceCursor();
  ASSERT_TRUE(a.TypeLine("20")) << a.SinceCursor();
  ASSERT_TRUE(a.WaitFor("Time transfered!")) << a.SinceCursor();
  LeaveFromTheReceipt(a, door);
  EXPECT_EQ(ReadCaller(door, bob).bankBalance, 20);

  ASSERT_TRUE(b.WaitUntilDoorWaits()) << b.SinceCursor();
  b.Send("D");
  ASSERT_TRUE(b.WaitFor("Deposit > ")) << b.SinceCursor();
  ASSERT_TRUE(b.TypeLine("5")) << b.SinceCursor();
  ASSERT_TRUE(b.WaitFor("Your Balance is now 25 minutes.")) << b.SinceCursor();
  LeaveFromTheReceipt(b, door);

  EXPECT_EQ(ReadCaller(door, bob).bankBalance, 25);
  EXPECT_EQ(ReadCaller(door, bob).lastOnDate, kVisitDay);
  EXPECT_EQ(MasterItem(door, kMasterBankTotal), " 125");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "53");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE2/USERINFO.DAT").at(7), "68");
}

// Eight nodes, four on each machine, buy raffle tickets and draw at the same moment: the shared pot
// and the raffle's total lose no ticket.
TEST(TwoMachines, RaffleOnBothMachinesAtOnceLosesNoTicket) {
  constexpr int kNodes = 8;
  constexpr int kTicketsEach = 30;
  DoorFixture door;
  door.SetConfigLine(16, "0");  // odds 0: no ticket wins, so every ticket stays in the pot
  AddCallerOnEveryNode(door, kNodes);
  std::vector<std::unique_ptr<ScriptedCaller>> callers;
  for (int node = 1; node <= kNodes; ++node)
    callers.push_back(std::make_unique<ScriptedCaller>(door, OnMachine(node % 2 + 1, node)));
  for (auto& caller : callers) {
    std::string why;
    ASSERT_TRUE(ReachMainMenu(*caller, &why)) << why << caller->Stderr();
    caller->Send("2");
    ASSERT_TRUE(caller->WaitFor("<COMMANDS:")) << caller->Received();
    caller->Send("3");
    ASSERT_TRUE(caller->WaitFor("How many tickets do you want? > " + std::string(kAnsiYellow)))
        << caller->Received();
    ASSERT_TRUE(caller->WaitUntilDoorWaits()) << caller->Received();
    caller->Send(std::to_string(kTicketsEach));
    ASSERT_TRUE(caller->WaitFor(std::to_string(kTicketsEach))) << caller->Received();
  }
  for (auto& caller : callers) caller->Send("\r");
  for (auto& caller : callers) {
    ASSERT_TRUE(caller->WaitFor("Would you like to play again? ")) << caller->Received();
    caller->Send("N");
    ASSERT_TRUE(caller->WaitFor("<COMMANDS:")) << caller->Received();
    caller->Send("Q");
  }
  for (auto& caller : callers) ExpectCleanEnd(*caller, door);
  EXPECT_EQ(ParseNumber(MasterItem(door, kMasterRafflePot)), 50 + kNodes * kTicketsEach);
  EXPECT_EQ(ParseNumber(MasterItem(door, kMasterRaffleSpent)), kNodes * kTicketsEach);
}

}  // namespace
}  // namespace minutary
