// A scripted visit through every screen the door has, compared byte for byte with the bytes the door
// sent when the recording was made: a change of structure must not change one byte the caller gets.
// Set MINUTARY_RECORD_GOLDEN=1 to write the recording anew after a deliberate change of a screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/door_fixture.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

const char* const kRecording = MINUTARY_SOURCE_DIR "/tests/visit/fixtures/scripted_visit.bytes";

std::string ScriptedVisitBytes(char graphicMenus) {
  DoorFixture door;
  AddCaller(door, [graphicMenus](UserRecord& r) {
    r.graphicMenus = graphicMenus;
    r.bankBalance = 12;
  });
  ScriptedCaller caller(door, RunAt("14:03:22"));
  std::string why;
  EXPECT_TRUE(ReachMainMenu(caller, &why)) << why;
  // Help, then the look switched and back, then leave.
  caller.Send("H");
  EXPECT_TRUE(caller.WaitFor(PressAnyKeyBytes())) << caller.SinceCursor();
  caller.Send(" ");
  EXPECT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("M");
  EXPECT_TRUE(caller.WaitFor(PressAnyKeyBytes())) << caller.SinceCursor();
  caller.Send(" ");
  EXPECT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("M");
  EXPECT_TRUE(caller.WaitFor(PressAnyKeyBytes())) << caller.SinceCursor();
  caller.Send(" ");
  EXPECT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("Q");
  ExitStatus status = caller.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << caller.Stderr();
  return caller.Received();
}

TEST(WholeVisitRecording, TheCallerReceivesExactlyTheRecordedBytes) {
  const std::string bytes = ScriptedVisitBytes('Y') + "\n----\n" + ScriptedVisitBytes('N');
  if (std::getenv("MINUTARY_RECORD_GOLDEN") != nullptr) {
    std::ofstream(kRecording, std::ios::binary) << bytes;
    GTEST_SKIP() << "recording written";
  }
  std::ifstream in(kRecording, std::ios::binary);
  ASSERT_TRUE(in) << kRecording;
  std::stringstream recorded;
  recorded << in.rdbuf();
  EXPECT_EQ(bytes, recorded.str());
}

}  // namespace
}  // namespace minutary
