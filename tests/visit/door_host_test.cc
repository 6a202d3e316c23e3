// The real door as hosts run it and callers use it from outside: lines named on the command line,
// hosts that end the door with a signal, callers that stop reading or paste, files that are not
// what they should be.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace minutary
