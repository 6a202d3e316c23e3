// The real door on eight nodes at once, all buying raffle tickets: the shared pot and the raffle's
// total lose no ticket.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/text/numbers.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

TEST(RaffleOnEightNodes, NoTicketIsLostFromThePotOrTheTotal) {
  constexpr int kNodes = 8;
  constexpr int kTicketsEach = 30;
  DoorFixture door;
  door.SetConfigLine(16, "0");  // odds 0: no ticket wins, so every ticket stays in the pot
  AddCallerOnEveryNode(door, kNodes);
  std::vector<std::unique_ptr<CallerScript>> callers;
  for (int node = 1; node <= kNodes; ++node) {
    DoorRun run;
    run.environment = {{"WCNODEID", std::to_string(node)}};
    callers.push_back(std::make_unique<CallerScript>(door, run));
  }
  // Every node with its ticket count typed, not yet entered.
  const std::string tickets = std::to_string(kTicketsEach);
  for (auto& caller : callers) {
    ASSERT_TRUE(caller->ReachMainMenu()
                    .Press("2")
                    .Expect("<COMMANDS:")
                    .Press("3")
                    .Expect("How many tickets do you want? > " + std::string(kAnsiYellow))
                    .Press(tickets)
                    .Expect(tickets));
  }
  // Every node draws at the same moment.
  for (auto& caller : callers) ASSERT_TRUE(caller->Send("\r"));
  for (auto& caller : callers) {
    EXPECT_TRUE(caller->Expect("Would you like to play again? ")
                    .Press("N")
                    .Expect("<COMMANDS:")
                    .Press("Q")
                    .EndsCleanly());
  }
  EXPECT_EQ(ParseNumber(MasterItem(door, 1)), 50 + kNodes * kTicketsEach);
  EXPECT_EQ(ParseNumber(MasterItem(door, 12)), kNodes * kTicketsEach);
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR"));
}

}  // namespace
}  // namespace minutary
