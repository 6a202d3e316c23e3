// The real door as hosts run it and callers use it from outside: lines named on the command line,
// hosts that end the door with a signal, callers that stop reading or paste, files that are not
// what they should be.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

TEST(DoorHost, LineNamedOnTheCommandLineWinsOverTheDropFile) {
  for (const char* comField : {"", "0", "COM0:", "garbage"}) {
    SCOPED_TRACE(comField);
    DoorFixture door;
    door.SetComPort(comField);
    ScriptedCaller caller(door);
    ASSERT_TRUE(caller.WaitFor("Minutary 3.12", 5000)) << caller.Received() << caller.Stderr();
    caller.HangUp();
    ExitStatus status = caller.WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << "\n" << caller.Stderr();
  }
}

TEST(DoorHost, NodesLeavingAtTheSameMomentAllHandTheirTimeBack) {
  constexpr int kNodes = 12;
  DoorFixture door;
  door.SetConfigLine(13, "MINUTARY.BLT");
  for (int node = 1; node <= kNodes; ++node) {
    door.UseNode(node);
    door.SetCallerName("CALLER NUMBER " + std::to_string(node));
    AddCaller(door);
  }
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<ScriptedCaller>> callers;
    for (int node = 1; node <= kNodes; ++node) {
      door.UseNode(node);
      door.SetCallerName("CALLER NUMBER " + std::to_string(node));
      door.SetMinutesLeft(30 + node);
      DoorRun run = RunAt("14:03:22");
      run.environment.emplace_back("WCNODEID", std::to_string(node));
      callers.push_back(std::make_unique<ScriptedCaller>(door, std::move(run)));
    }
    for (auto& caller : callers) {
      std::string why;
      ASSERT_TRUE(ReachMainMenu(*caller, &why)) << why;
    }
    for (auto& caller : callers) caller->Send("Q");
    for (int node = 1; node <= kNodes; ++node) {
      ScriptedCaller& caller = *callers[static_cast<size_t>(node - 1)];
      ExitStatus status = caller.WaitForExit();
      EXPECT_TRUE(status.exited && status.code == 0) << "node " << node << ": " << status.Describe() << "\n"
                                                     << caller.Stderr();
      std::vector<std::string> handedBack =
          door.ReadLines("WCWORK/NODE" + std::to_string(node) + "/USERINFO.DAT");
      ASSERT_EQ(handedBack.size(), 18u) << "node " << node << " was not written back";
      EXPECT_EQ(handedBack[7], std::to_string(30 + node)) << "node " << node;
    }
    EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
  }
}

}  // namespace
}  // namespace minutary
