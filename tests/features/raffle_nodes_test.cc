// The real door on eight nodes at once, all buying raffle tickets: the shared pot and the raffle's
// total lose no ticket.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/text/numbers.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

TEST(RaffleOnEightNodes, NoTicketIsLostFromThePotOrTheTotal) {
  constexpr int kNodes = 8;
  constexpr int kTicketsEach = 30;
  DoorFixture door;
  door.SetConfigLine(16, "0");  // odds 0: no ticket wins, so every ticket stays in the pot
  for (int node = 1; node <= kNodes; ++node) {
    door.UseNode(node);
    door.SetCallerName("CALLER NUMBER " + std::to_string(node));
    AddCaller(door);
  }
  std::vector<std::unique_ptr<ScriptedCaller>> callers;
  for (int node = 1; node <= kNodes; ++node) {
    DoorRun run;
    run.environment = {{"WCNODEID", std::to_string(node)}};
    callers.push_back(std::make_unique<ScriptedCaller>(door, run));
  }
  for (auto& caller : callers) {
    std::string why;
    ASSERT_TRUE(ReachMainMenu(*caller, &why)) << why;
    caller->Send("2");
    ASSERT_TRUE(caller->WaitFor("<COMMANDS:")) << caller->Received();
    caller->Send("3");
    ASSERT_TRUE(caller->WaitFor("How many tickets do you want? > " + std::string(kAnsiYellow)))
        << caller->Received();
    // Typed once the door waits for the line (it discards what came before).
    ASSERT_TRUE(caller->WaitUntilDoorWaits()) << caller->Received();
    caller->Send(std::to_string(kTicketsEach));
    ASSERT_TRUE(caller->WaitFor(std::to_string(kTicketsEach))) << caller->Received();
  }
  // Every node draws at the same moment.
  for (auto& caller : callers) caller->Send("\r");
  for (auto& caller : callers) {
    ASSERT_TRUE(caller->WaitFor("Would you like to play again? ")) << caller->Received();
    caller->Send("N");
    ASSERT_TRUE(caller->WaitFor("<COMMANDS:")) << caller->Received();
    caller->Send("Q");
    const ExitStatus status = caller->WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  }
  EXPECT_EQ(ParseNumber(MasterItem(door, 1)), 50 + kNodes * kTicketsEach);
  EXPECT_EQ(ParseNumber(MasterItem(door, 12)), kNodes * kTicketsEach);
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR"));
}

}  // namespace
}  // namespace minutary
