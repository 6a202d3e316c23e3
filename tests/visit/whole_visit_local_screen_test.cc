// The sysop's local screen in whole visits of the real door: the status rows and the sysop's keys as
// the sysop sees them on a terminal (read through libvterm), in a remote visit with the caller on a
// COM port and in a local visit.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/remote_local_screen.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

// A row as the status rows fill it: each text at its column (from 1), trailing blanks dropped.
std::string Row(const std::vector<std::pair<int, std::string>>& pieces) {
  std::string row(80, ' ');
  for (const auto& [column, text] : pieces) row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

const std::string kLegendKeys = "[F10]=Return to WILDCAT";

std::string StatusRow(const std::string& minutes) {
  return Row({{2, "MARY PORTER"}, {33, "Minutary 3.12"}, {55, "(PORTLAND, OR)"}, {76, minutes}});
}

std::string LegendRow() {
  return Row({{2, "Node #:1 Door #:3"}, {24, kLegendKeys}, {49, "[F7]=Chat On"}, {63, "[F2]=User's Stats"}});
}

const std::string kStatsRow24 =
    Row({{1, "Seclevel: NORMAL City: PORTLAND, OR      Uploads: 12     Downloads: 57"}, {76, "73"}});
const std::string kStatsRow25 =
    "Total Calls: 214  Birthdate: 02/29/72  Entered Door at: 19:42  Phone: 555-0147";

bool RowIs(const VtermScreen& screen, int row, const std::string& text) {
  return screen.RowText(row) == text;
}

class RemoteVisitLocalScreen : public ::testing::Test {
 protected:
  void Start(DoorRun run = RunAt("14:03:22")) {
    AddCaller(door);
    visit = std::make_unique<RemoteLocalScreen>(door, run);
  }
  void ReachMenu() {
    ASSERT_TRUE(visit->CallerReachesMainMenu()) << visit->CallerReceived() << visit->Stderr();
    ASSERT_TRUE(visit->WaitForText("<COMMANDS:")) << visit->ScreenText();
  }
  void QuitAndExpectCleanEnd() {
    visit->CallerSends("Q");
    ExitStatus status = visit->WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << visit->Stderr();
    EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
  }

  DoorFixture door;
  std::unique_ptr<RemoteLocalScreen> visit;
};

TEST_F(RemoteVisitLocalScreen, StatusRowsAndTheCallerStatisticsThroughF2) {
  Start();
  ReachMenu();
  const VtermScreen& screen = visit->screen();
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return RowIs(s, 25, LegendRow()); }))
      << visit->ScreenText();
  EXPECT_EQ(screen.RowText(24), StatusRow("73"));
  // Blue on bright white, which the PC shows as blue on light grey.
  EXPECT_EQ(screen.ColoursAt(24, 2), (VtermScreen::Colours{1, 7}));
  EXPECT_EQ(screen.ColoursAt(25, 79), (VtermScreen::Colours{1, 7}));
  EXPECT_EQ(screen.ColoursAt(12, 40).background, 0);

  visit->SysopTypes(kXtermF2);
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return RowIs(s, 25, kStatsRow25); }))
      << visit->ScreenText();
  EXPECT_EQ(screen.RowText(24), kStatsRow24);
  EXPECT_FALSE(RowsContaining(screen, "Minutary Main Menu").empty()) << "nothing else changes";

  // A new screen (the menu drawn again after M) keeps the statistics.
  visit->CallerSends("M");
  ASSERT_TRUE(visit->CallerReachesMainMenu()) << visit->CallerReceived();
  ASSERT_TRUE(visit->WaitForText("Quit Minutary")) << visit->ScreenText();
  EXPECT_EQ(screen.RowText(25), kStatsRow25);

  visit->SysopTypes(kXtermF2);
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return RowIs(s, 25, LegendRow()); }))
      << visit->ScreenText();
  EXPECT_EQ(screen.RowText(24), StatusRow("73"));
  EXPECT_TRUE(!RowsContaining(screen, "Quit Minutary").empty())
      << "the status rows come back without a clear";
  QuitAndExpectCleanEnd();
}

TEST_F(RemoteVisitLocalScreen, CallerBytesThatLookLikeSysopKeysNeverAct) {
  Start();
  ReachMenu();
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return RowIs(s, 25, LegendRow()); }));
  // At the goodbye question only Y, N and Enter count, so the bytes below are plain keys it ignores.
  visit->CallerSends("G");
  ASSERT_TRUE(visit->WaitForCaller("LOG OFF (")) << visit->CallerReceived();
  // F2, F6, F7, F10, the cursor keys and Alt+D as a caller's terminal sends them.
  for (std::string_view keys : {"\x1bOQ", "\x1b[17~", "\x1b[18~", "\x1b[21~", "\x1b[A", "\x1b[B", "\x1bOA",
                                "\x1b"
                                "d",
                                "\x1b"
                                "D"})
    visit->CallerSends(keys);
  // Something the door answers, so that the keys above have surely been read.
  visit->CallerSends("N");
  visit->CallerSends("H");
  ASSERT_TRUE(visit->WaitForCaller("to continue...")) << visit->CallerReceived();
  ASSERT_TRUE(visit->WaitForText("Press [Any Key]")) << visit->ScreenText();
  const VtermScreen& screen = visit->screen();
  EXPECT_EQ(screen.RowText(24), StatusRow("73"));
  EXPECT_EQ(screen.RowText(25), LegendRow());
  EXPECT_TRUE(RowsContaining(screen, "CHAT").empty()) << visit->ScreenText();
  EXPECT_TRUE(visit->CallerReceived().find("Sysop") == std::string::npos) << visit->CallerReceived();
  visit->CallerSends(" ");
  ASSERT_TRUE(visit->CallerReachesMainMenu());
  QuitAndExpectCleanEnd();
}

TEST_F(RemoteVisitLocalScreen, F6SwitchesTheLocalDisplayOffAndOn) {
  Start();
  ReachMenu();
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return RowIs(s, 25, LegendRow()); }));
  visit->SysopTypes(kXtermF6);
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return s.RowText(24).empty(); }))
      << visit->ScreenText();
  const VtermScreen& screen = visit->screen();
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen.RowText(row), "") << row;
  // The caller's next screens show nowhere locally.
  visit->CallerSends("M");
  ASSERT_TRUE(visit->CallerReachesMainMenu());
  visit->SysopTypes(kXtermUp);
  visit->CallerSends("H");
  ASSERT_TRUE(visit->WaitForCaller("to continue...")) << visit->CallerReceived();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(screen.RowText(row), "") << row << visit->ScreenText();

  visit->SysopTypes(kXtermF6);
  visit->CallerSends(" ");
  ASSERT_TRUE(visit->CallerReachesMainMenu());
  // On again: the next new screen shows the menu and the status row, with the 5 minutes given.
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return RowIs(s, 24, StatusRow("78")); }))
      << visit->ScreenText();
  EXPECT_TRUE(!RowsContaining(screen, "Quit Minutary").empty()) << visit->ScreenText();
  QuitAndExpectCleanEnd();
}

TEST_F(RemoteVisitLocalScreen, UpArrowAtTheVisitsLastSecondCarriesIntoTomorrow) {
  door.SetMinutesLeft(0);
  Start(RunAt("23:59:30"));
  // The welcome waits for a key before the time limit is looked at.
  ASSERT_TRUE(visit->WaitForCaller("to continue...")) << visit->CallerReceived();
  ASSERT_TRUE(visit->WaitForText("Press [Any Key]")) << visit->ScreenText();
  visit->SysopTypes(kXtermUp);
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return s.RowText(24).ends_with(" 5"); }))
      << visit->ScreenText();
  EXPECT_EQ(visit->screen().RowText(24), StatusRow("5"));
  visit->CallerSends(" ");
  ASSERT_TRUE(visit->CallerReachesMainMenu()) << visit->CallerReceived();
  EXPECT_TRUE(visit->CallerReceived().find("Time Left: ") != std::string::npos);
  EXPECT_TRUE(visit->CallerReceived().find("Time Limit Exceeded") == std::string::npos);
  QuitAndExpectCleanEnd();
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "5");
}

TEST_F(RemoteVisitLocalScreen, ChatWrapsALongLineAndEndsAtTheMainMenu) {
  Start();
  ReachMenu();
  // Into the Time Bank's screen (a stub today) is not needed: the chat ends at the main menu anyway.
  visit->SysopTypes(kXtermF7);
  ASSERT_TRUE(visit->WaitForCaller("Sysop CHAT active... The clock is now turned off."))
      << visit->CallerReceived();
  ASSERT_TRUE(visit->WaitForText("Sysop, press ESC to exit.")) << visit->ScreenText();
  // 71 letters, a blank and a 6-letter word: 78 characters, one past the width.
  const std::string first(71, 'a');
  visit->CallerSends(first + " wordie");
  ASSERT_TRUE(visit->WaitForCaller("\r\nwordie")) << visit->CallerReceived();
  const std::string echoed = visit->CallerReceived();
  EXPECT_TRUE(echoed.find(first + " wordie" + std::string("\b \b\b \b\b \b\b \b\b \b\b \b") + "\r\nwordie") !=
              std::string::npos)
      << echoed;
  ASSERT_TRUE(visit->WaitForText("wordie")) << visit->ScreenText();
  const std::vector<int> rows = RowsContaining(visit->screen(), "wordie");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(visit->screen().RowText(rows[0] - 1), first);
  EXPECT_EQ(visit->screen().RowText(rows[0]), "wordie");
  EXPECT_EQ(visit->screen().ColoursAt(rows[0], 1), (VtermScreen::Colours{12, 0}))
      << "the caller in light red";

  visit->SysopTypes("hi\r");
  ASSERT_TRUE(visit->WaitForCaller("\x1b[1;34;40mhi\r\n")) << visit->CallerReceived();
  visit->SysopTypes("\x1b");
  ASSERT_TRUE(visit->WaitForCaller("Sysop CHAT Deactivated.  Press <Any Key> to return to Main Menu..."))
      << visit->CallerReceived();
  visit->CallerSends("x");
  ASSERT_TRUE(visit->CallerReachesMainMenu()) << visit->CallerReceived();
  QuitAndExpectCleanEnd();
}

TEST_F(RemoteVisitLocalScreen, ForceOffAsksAgainForAMistypedEntryThenSendsTheCallerBack) {
  Start();
  ReachMenu();
  visit->SysopTypes(kXtermF10);
  ASSERT_TRUE(visit->WaitForText("Enter the number of your choice.")) << visit->ScreenText();
  EXPECT_FALSE(
      RowsContaining(visit->screen(), "REMEMBER: The door is now ignoring user input SO DON'T HESITATE")
          .empty());
  // The caller's keys are not read meanwhile.
  visit->CallerSends("Q");
  visit->SysopTypes("x\r");
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) {
    return RowsContaining(s, "Enter the number of your choice.").size() == 2;
  })) << visit->ScreenText();
  visit->SysopTypes("1\r");
  ASSERT_TRUE(visit->WaitForCaller("The sysop has requested that you return to The Minute Mill BBS."))
      << visit->CallerReceived();
  ASSERT_TRUE(visit->WaitForCaller("to continue...")) << visit->CallerReceived();
  visit->CallerSends(" ");
  ASSERT_TRUE(visit->WaitForCaller("Click!!")) << visit->CallerReceived();
  ExitStatus status = visit->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << visit->Stderr();
  EXPECT_EQ(MasterItem(door, 10), " 1");
  EXPECT_EQ(ReadCaller(door).lastOnDate, kVisitDay);
}

TEST_F(RemoteVisitLocalScreen, AltDRunsTheSysopsShellAndComesBack) {
  DoorRun run = RunAt("14:03:22");
  run.environment.emplace_back("SHELL", "/bin/sh");
  Start(run);
  ReachMenu();
  visit->SysopTypes(kXtermAltD);
  ASSERT_TRUE(visit->WaitForCaller("Sysop has dropped to DOS.  Please wait...")) << visit->CallerReceived();
  ASSERT_TRUE(visit->process().line().WaitFor("Type EXIT to return to Minutary", kDoorPatienceMs))
      << visit->TerminalReceived();
  // What the shell has open: its terminal, and nothing of the door's (the caller's line, the files).
  visit->SysopTypes("echo fds-$((6*7)); for f in /proc/$$/fd/*; do readlink $f; done; echo end-fds\r");
  ASSERT_TRUE(visit->process().line().WaitFor("fds-42", kDoorPatienceMs)) << visit->TerminalReceived();
  ASSERT_TRUE(visit->process().line().WaitFor("end-fds", kDoorPatienceMs)) << visit->TerminalReceived();
  const std::string& seen = visit->TerminalReceived();
  const std::string listing = seen.substr(seen.find("fds-42"));
  const std::string callerLine = visit->process().extra(0).slavePath();
  EXPECT_EQ(listing.find(callerLine + "\r"), std::string::npos) << listing;
  for (const char* door_file : {"TIME.DAT", "MUMASTER.DAT", "eventfd", "eventpoll", "pipe:"})
    EXPECT_EQ(listing.find(door_file), std::string::npos) << door_file << "\n" << listing;

  visit->SysopTypes("exit\r");
  ASSERT_TRUE(visit->WaitForCaller("Sysop has returned from DOS, You may now resume..."))
      << visit->CallerReceived();
  ASSERT_TRUE(visit->WaitForText("Sysop has returned from DOS, You may now resume..."))
      << visit->ScreenText();
  ASSERT_TRUE(visit->WaitForScreen([](const VtermScreen& s) { return RowIs(s, 25, LegendRow()); }))
      << visit->ScreenText();
  EXPECT_EQ(visit->screen().RowText(24), StatusRow("73"));
  // The interrupted menu prompt takes the caller's key as before.
  QuitAndExpectCleanEnd();
}

TEST(LocalVisitLocalScreen, LocalEntryLegendAndF2DoesNothing) {
  DoorFixture door;
  LocalScreenDoor local(door, RunAt("14:03:22", FakeTimeMode::kFrozen, "LOCAL"));
  ASSERT_TRUE(local.WaitForText("ENTER YOUR FULL NAME (First and Last) >"))
      << local.ScreenText() << local.Stderr();
  local.Type("JOHN SMITH\r");
  ASSERT_TRUE(local.WaitForText("would you like for it to be added?")) << local.ScreenText();
  local.Type("Y");
  ASSERT_TRUE(local.WaitForText("Press [Any Key] to continue...")) << local.ScreenText();
  local.Type(" ");
  // The prompt below the welcome, not the one before it that may still be on the screen: a key
  // typed while the welcome is printing would stop its output instead.
  ASSERT_TRUE(local.WaitForScreen([](const VtermScreen& s) {
    const std::vector<int> welcome = RowsContaining(s, "An account has been opened in your name.");
    const std::vector<int> prompts = RowsContaining(s, "Press [Any Key] to continue...");
    return !welcome.empty() && !prompts.empty() && prompts.back() > welcome.front();
  })) << local.ScreenText();
  local.Type(" ");
  ASSERT_TRUE(local.WaitForText("<COMMANDS:")) << local.ScreenText();
  const std::string legend =
      Row({{2, "** Local Entry **"}, {24, kLegendKeys}, {49, "[F7]=Chat On"}, {63, "[F2]=User's Stats"}});
  ASSERT_TRUE(local.WaitForScreen([&](const VtermScreen& s) { return RowIs(s, 25, legend); }))
      << local.ScreenText();
  EXPECT_EQ(local.screen().RowText(24),
            Row({{2, "JOHN SMITH"}, {33, "Minutary 3.12"}, {55, "()"}, {76, "120"}}));

  local.Type(std::string(kXtermF2) + std::string(kXtermDown));
  ASSERT_TRUE(local.WaitForScreen([](const VtermScreen& s) { return s.RowText(24).ends_with(" 115"); }))
      << local.ScreenText();
  EXPECT_EQ(local.screen().RowText(25), legend) << "no statistics in a local visit";
  local.Type("Q");
  ExitStatus status = local.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << local.Stderr();
  // The terminal is given back: curses' own screen is left and the cursor shown.
  const std::string& received = local.process().line().Received();
  EXPECT_NE(received.rfind("\x1b[?1049l"), std::string::npos);
}

TEST(LocalVisitLocalScreen, ASignalThatEndsTheDoorGivesTheTerminalBack) {
  DoorFixture door;
  // The door itself, not under faketime, so that the signal reaches it.
  LocalScreenDoor local(door, LocalDoorRun());
  ASSERT_TRUE(local.WaitForText("ENTER YOUR FULL NAME (First and Last) >"))
      << local.ScreenText() << local.Stderr();
  termios during{};
  ASSERT_EQ(tcgetattr(local.process().line().masterFd(), &during), 0);
  EXPECT_FALSE(during.c_lflag & ECHO) << "curses has the terminal";
  local.process().Signal(SIGTERM);
  ExitStatus status = local.WaitForExit();
  // A stop signal ends the visit as a hang-up does: through the exit path, status 0.
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << local.Stderr();
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
  const std::string& received = local.process().line().Received();
  EXPECT_NE(received.rfind("\x1b[?1049l"), std::string::npos) << "curses' own screen is left";
  termios after{};
  ASSERT_EQ(tcgetattr(local.process().line().masterFd(), &after), 0);
  EXPECT_TRUE((after.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON)) << "the terminal's own mode is back";
}

}  // namespace
}  // namespace minutary
