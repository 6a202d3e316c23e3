// Whole visits one after another in the same door directory, each a process of its own: what one
// visit leaves (the caller's record, the visit count, the bulletin) is what the next one finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/cp437.h"
#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

constexpr const char* kBulletinName = "MUBULL.BBS";

// A visit at 14:03:22 that goes straight through to the main menu and quits; the caller's bytes.
std::string QuitAtTheMainMenu(const DoorFixture& door, DoorRun run = RunAt("14:03:22")) {
  CallerScript caller(door, std::move(run));
  EXPECT_TRUE(caller.ReachMainMenu().Press("Q").EndsWith(0));
  return caller.Received();
}

// Row `n` (1 to 22) of the bulletin's frame, as UTF-8.
std::string BulletinRow(const DoorFixture& door, size_t n) {
  const std::string bytes = door.ReadFile(kBulletinName);
  std::vector<std::string> rows;
  for (size_t start = 0;;) {
    size_t end = bytes.find("\r\n", start);
    rows.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  // The first line holds the host's display codes; the frame follows.
  return n < rows.size() ? Cp437ToUtf8(rows[n]) : "(no row " + std::to_string(n) + ")";
}

TEST(WholeVisitReturning, VisitsCountOnAndARecordIsFoundAgain) {
  DoorFixture door;
  door.SetConfigLine(13, door.PathOf(kBulletinName));
  struct Call {
    const char* caller;
    bool newAccount;
    const char* visitNumber;  // as the farewell shows it
  };
  const Call calls[] = {
      {"MARY PORTER", true, " 1st"}, {"JOHN SMITH", true, " 2nd"}, {"MARY PORTER", false, " 3rd"}};
  for (const Call& v : calls) {
    SCOPED_TRACE(std::string(v.caller) + " for the " + v.visitNumber + " time");
    door.SetCallerName(v.caller);
    const std::string received = QuitAtTheMainMenu(door);
    EXPECT_EQ(received.find("An account has been opened") != std::string::npos, v.newAccount);
    EXPECT_TRUE(received.ends_with(
        FarewellBytes({.visitNumber = v.visitNumber, .bulletin = true, .minutesLeft = "73"})))
        << received;
  }
  EXPECT_EQ(UserCount(door), 2);
  EXPECT_EQ(ReadCaller(door, 1).name, "MARY PORTER              ");
  EXPECT_EQ(ReadCaller(door, 2).name, "JOHN SMITH               ");
  EXPECT_EQ(MasterItem(door, 10), " 3");
  // The bulletin of the last visit: two users, no bank balances, the last caller and three uses.
  EXPECT_EQ(BulletinRow(door, 5), "║U║ " + std::string(11, ' ') + "0" + std::string(24, ' ') + "2" +
                                      std::string(24, ' ') + "0.0" + std::string(9, ' ') + "║");
  EXPECT_EQ(BulletinRow(door, 9), "║Y║ MARY PORTER" + std::string(14, ' ') + " " + "    45 mins" +
                                      std::string(25, ' ') + "3" + std::string(10, ' ') + "║");
}

// WCNODEID picks the node: its drop files, its activity log in the host home directory, and the
// write-back into the same node directory.
TEST(WholeVisitReturning, NodeFromTheEnvironmentChoosesDropFilesAndActivityLog) {
  DoorFixture door;
  door.UseNode(3);
  door.SetConfigLine(4, "ACTIVITY.LOG");
  QuitAtTheMainMenu(door);
  EXPECT_EQ(door.ReadLines("ACTIVITY.003"),
            (std::vector<std::string>{"      * MARY PORTER entered Minutary at 14:03:22 on 12-20-2026",
                                      "      * MARY PORTER exited Minutary at 14:03:22 with 73 mins."}));
  std::vector<std::string> handedBack = door.ReadLines("WCWORK/NODE3/USERINFO.DAT");
  ASSERT_EQ(handedBack.size(), 18u);
  EXPECT_EQ(handedBack[6], "14:03 12/20/26");
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").size(), 20u) << "node 1's drop file stays as it was";
}

}  // namespace
}  // namespace minutary
