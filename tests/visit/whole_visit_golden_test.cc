// A scripted visit through every screen the door has, compared byte for byte with the bytes the door
// sent when the recording was made: a change of structure must not change one byte the caller gets.
// Set MINUTARY_RECORD_GOLDEN=1 to write the recording anew after a deliberate change of a screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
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
  CallerScript caller(door, RunAt("14:03:22"));
  // Help, then the look switched and back, then leave.
  EXPECT_TRUE(caller.ReachMainMenu()
                  .Press("H")
                  .Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("M")
                  .Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("M")
                  .Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsWith(0));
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
