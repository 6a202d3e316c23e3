// Whole visits of the real door on a pseudo-terminal, the test playing the caller: what the caller
// receives, and what the visit leaves in the door's files and the host's drop file. The door's wall
// clock is set with faketime, so that every byte is known.
#include "tests/support/whole_visit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/text/cp437.h"
#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"

namespace minutary {
namespace {

const std::string kWhite(kAnsiWhite);
const std::string kRed(kAnsiRed);
const std::string kYellow(kAnsiYellow);
const std::string kClear(kAnsiClear);

constexpr const char* kEnteredAt1403 = "      * MARY PORTER entered Minutary at 14:03:22 on 12-20-2026";
constexpr const char* kBulletinName = "MUBULL.BBS";

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(MINUTARY_SOURCE_DIR) + "/tests/visit/fixtures/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A door directory that logs visits to MINUTARY.LOG and writes its bulletin into the door directory.
void LogAndBulletin(DoorFixture& door) {
  door.SetConfigLine(4, "MINUTARY.LOG");
  door.SetConfigLine(13, door.PathOf(kBulletinName));
}

// USERINFO.DAT as the host gets it back: the 18 lines it gave the door, with the leaving time and
// the minutes left in lines 7 and 8 and the log-off mark in line 16 when the caller logged off.
std::string HandedBack(const std::vector<std::string>& given, const std::string& minutesLeft,
                       bool loggedOff = false) {
  std::vector<std::string> lines(given.begin(), given.begin() + 18);
  lines[6] = "14:03 12/20/26";
  lines[7] = minutesLeft;
  if (loggedOff) lines[15] = "Y";
  return DosText(lines);
}

std::vector<std::string> UserInfoLines(const DoorFixture& door) {
  std::vector<std::string> lines;
  for (int n = 1; n <= DoorFixture::kUserInfoLines; ++n) lines.push_back(door.UserInfoLine(n));
  return lines;
}

std::string UserInfoFile(const DoorFixture& door) {
  return door.ReadFile("WCWORK/NODE1/USERINFO.DAT");
}

TEST(WholeVisit, FirstTimeCallerIsWelcomedGivenAnAccountAndHandedBack) {
  DoorFixture door;
  LogAndBulletin(door);
  const std::vector<std::string> given = UserInfoLines(door);
  CallerScript caller(door, RunAt("14:03:22"));

  const std::string greeting =
      "\r\n" + kWhite + "Minutary 3.12\r\nOne Moment Please....While I look up your record.\r\n";
  ASSERT_TRUE(caller.Expect(greeting));
  EXPECT_EQ(caller.Received().rfind(greeting, 0), 0u) << "nothing before the greeting:\n"
                                                      << caller.Received();
  // The welcome: a new screen, then the program's name in large blue letters.
  ASSERT_TRUE(caller.Expect(kClear + "\r\n" + "\x1b[1;34;40m").Expect(PressAnyKeyBytes()).Press(" "));

  const std::string notice =
      "\r\n" + kClear + "\r\n" + "\r\n" + kWhite +
      "Welcome to MINUTARY! An account has been opened in your name.\r\n"
      "You may be deleted if you don't use Minutary at least once every 60 days.\r\n"
      "If you need it, help is available at every menu and thanks for using Minutary.\r\n"
      "\r\n\r\n\r\n" +
      PressAnyKeyBytes();
  ASSERT_TRUE(caller.Expect(notice).Press(" "));

  // The graphic main menu, its time left in red, and the command prompt centred on 76 columns.
  ASSERT_TRUE(caller.Expect("Minutary Main Menu"));
  const std::string timeLeft = kYellow + std::string(32, ' ') + "Time Left: " + kRed + "73\r\n";
  const std::string prompt = std::string(23, ' ') + "<COMMANDS: 1 2 3 4 M H G Q D W>";
  ASSERT_TRUE(caller.Expect(timeLeft + "\r\n" + kWhite + "\r\n" + prompt).Press("Q").EndsCleanly());
  EXPECT_EQ(caller.SinceCursor(), "\r\n" + FarewellBytes({.bulletin = true, .minutesLeft = "73"}));

  // The account: one record, the host's name and level, today's last-on date.
  EXPECT_EQ(UserCount(door), 1);
  UserRecord record = ReadCaller(door);
  EXPECT_EQ(record.name, "MARY PORTER              ");
  EXPECT_EQ(record.securityLevel, "NORMAL      ");
  EXPECT_EQ(record.lastOnDate, kVisitDay);

  EXPECT_EQ(MasterItem(door, 10), " 1");
  EXPECT_EQ(door.ReadLines("MINUTARY.LOG"),
            (std::vector<std::string>{kEnteredAt1403,
                                      "      * MARY PORTER exited Minutary at 14:03:22 with 73 mins."}));
  EXPECT_EQ(UserInfoFile(door), HandedBack(given, "73"));
  EXPECT_EQ(door.ReadFile(kBulletinName), Utf8ToCp437(Fixture("first_visit_bulletin.txt")));
}

// The caller hangs up (the harness closes its end of the line) while the door waits for a key.
TEST(WholeVisit, CallerWhoHangsUpIsSavedLoggedOnceAndHandedBack) {
  struct Case {
    const char* where;
    bool atMainMenu;
  };
  for (const Case& c : {Case{"at the welcome's key prompt", false}, Case{"at the main menu", true}}) {
    SCOPED_TRACE(c.where);
    DoorFixture door;
    LogAndBulletin(door);
    AddCaller(door, [](UserRecord& r) {
      r.lastOnDate = "11-30-2026";
      r.bankBalance = 7;
    });
    const std::vector<std::string> given = UserInfoLines(door);
    CallerScript caller(door, RunAt("14:03:22"));
    if (c.atMainMenu) {
      ASSERT_TRUE(caller.ReachMainMenu());
    } else {
      ASSERT_TRUE(caller.Expect(PressAnyKeyBytes()));
    }
    ASSERT_TRUE(caller.HangUp().EndsCleanly());

    EXPECT_EQ(door.ReadLines("MINUTARY.LOG"),
              (std::vector<std::string>{kEnteredAt1403,
                                        "      * MARY PORTER exited Minutary at 14:03:22 with 73 mins."}));
    UserRecord record = ReadCaller(door);
    EXPECT_EQ(record.lastOnDate, kVisitDay);
    EXPECT_EQ(record.bankBalance, 7);
    EXPECT_EQ(UserCount(door), 1);
    EXPECT_EQ(MasterItem(door, 10), " 1");
    EXPECT_EQ(UserInfoFile(door), HandedBack(given, "73"));
    EXPECT_TRUE(door.FileExists(kBulletinName));
  }
}

TEST(WholeVisit, CallerBelowTheRatioIsToldWhyAndSentBack) {
  DoorFixture door;
  LogAndBulletin(door);
  door.SetConfigLine(7, "3");
  door.SetUploads(1);
  door.SetDownloads(13);
  const std::vector<std::string> given = UserInfoLines(door);
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(caller.Expect(PressAnyKeyBytes()).Press(" "));

  // 13 / (1 + 1) = 6.5 is more than 3: refused, and told to upload 13 / 3 - 1 = 3 more files.
  const std::string refusal =
      "\r\n" + kClear + "\r\n" + kRed +
      "      According to Wildcat!'s records, you have downloaded 13 files.\r\n\r\n" + kWhite +
      "                 Meanwhile, you have uploaded 1 files.\r\n\r\n" + kRed +
      "          This door requires a 1 to 3 upload to download ratio.\r\n\r\n" + kWhite +
      "Please upload 3 files and you will instantly be allowed access to this door.\r\n"
      "\r\n\r\n\r\n\r\n" +
      std::string(20, ' ') + PressAnyKeyBytes();
  ASSERT_TRUE(caller.Expect(refusal).Press(" ").EndsCleanly());
  EXPECT_EQ(caller.SinceCursor(), "\r\n" + FarewellBytes({.bulletin = true, .minutesLeft = "73"}));
  EXPECT_EQ(caller.Received().find("An account has been opened"), std::string::npos);

  EXPECT_EQ(door.ReadLines("MINUTARY.LOG"),
            (std::vector<std::string>{kEnteredAt1403,
                                      "      * MARY PORTER denied access to Minutary due to low ratio.",
                                      "      * MARY PORTER exited Minutary at 14:03:22 with 73 mins."}));
  EXPECT_EQ(UserInfoFile(door), HandedBack(given, "73"));
  EXPECT_EQ(ReadCaller(door).lastOnDate, kVisitDay);
  EXPECT_EQ(MasterItem(door, 10), " 1");
}

// In remote mode the goodbye hangs the line up itself: the caller's side closes after the log-off
// text, the rest of the exit happens without the caller, and the host is told to log the caller off.
TEST(WholeVisit, GoodbyeHangsUpTheLineAndTellsTheHostToLogTheCallerOff) {
  DoorFixture door;
  LogAndBulletin(door);
  AddCaller(door);
  const std::vector<std::string> given = UserInfoLines(door);
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(caller.ReachMainMenu().Press("G"));
  const std::string question =
      "\r\n\r\n" + kRed + "Are You Sure You Want to LOG OFF (" + kYellow + "Y/n" + kRed + ")?";
  ASSERT_TRUE(caller.Expect(question).Press("Y"));
  // The door ends by itself: had the line stayed up, it would be back at the menu waiting for a key.
  ASSERT_TRUE(caller.EndsCleanly());
  EXPECT_EQ(caller.SinceCursor(), "\r\n\r\n" + kRed + "Thanks for using Minutary!...Logging you off " +
                                      kYellow + "The Minute Mill BBS" + kRed + ".\r\n\r\n");
  EXPECT_TRUE(caller.process().line().atEnd());

  EXPECT_EQ(UserInfoFile(door), HandedBack(given, "73", /*loggedOff=*/true));
  EXPECT_EQ(
      door.ReadLines("MINUTARY.LOG"),
      (std::vector<std::string>{kEnteredAt1403, "      * MARY PORTER used Minutary's [G]oodbye function.",
                                "      * MARY PORTER exited Minutary at 14:03:22 with 73 mins."}));
  EXPECT_EQ(MasterItem(door, 10), " 1");
  EXPECT_EQ(ReadCaller(door).lastOnDate, kVisitDay);
}

}  // namespace
}  // namespace minutary
