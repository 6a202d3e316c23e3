#pragma once
// A visit for unit tests of the door's steps: a door directory (DoorFixture), the caller's line as a
// ScriptedLine, the local screen as a VirtualConsole, a FakeClock, a FakeRandom and an environment
// the test fills. Nothing blocks and nothing sleeps.
//
//   VisitHarness h;                        // tail "REMOTE", 12-20-1991 10:00:00
//   h.environment["WCNODEID"] = "1";
//   StartUp(h.visit);
//   EXPECT_EQ(h.line.output(), "");
//   EXPECT_EQ(h.console.RowText(1), "...");
#include <map>
#include <optional>
#include <string>

#include "common/console/virtual_console.h"
#include "common/dates/clock.h"
#include "common/serial/scripted_line.h"
#include "door/core/random.h"
#include "door/core/visit.h"
#include "tests/support/door_fixture.h"

namespace minutary {

struct VisitHarness {
  explicit VisitHarness(std::string commandTail = "REMOTE", std::string date = "12-20-1991",
                        double secondsSinceMidnight = 36000);

  // Runs `steps` as the door's top does (RunVisit) and returns the exit status.
  int Run(const std::function<void(Visit&)>& steps);

  DoorFixture door;
  // The line starts as a port not yet opened, as the door's own lines do.
  ScriptedLine line{false};
  VirtualConsole console;
  FakeClock clock;
  FakeRandom random;
  std::map<std::string, std::string> environment;
  Visit visit;
};

}  // namespace minutary
