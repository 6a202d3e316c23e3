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
#include "tests/support/visit_script.h"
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

bool LegendShown(const VtermScreen& screen) {
  return RowIs(screen, 25, LegendRow());
}

class RemoteVisitLocalScreen : public ::testing::Test {
 protected:
  void Start(DoorRun run = RunAt("14:03:22")) {
    AddCaller(door);
    visit = std::make_unique<RemoteLocalScript>(door, run);
  }
  // The caller at the main menu, and the sysop's screen showing it; the script on the caller's side.
  VisitScript& ReachMenu() { return visit->ReachMainMenu().OnSysop().Expect("<COMMANDS:").OnCaller(); }
  VisitScript& Quit() { return visit->OnCaller().Press("Q").EndsCleanly(); }

  DoorFixture door;
  std::unique_ptr<RemoteLocalScript> visit;
};

TEST_F(RemoteVisitLocalScreen, StatusRowsAndTheCallerStatisticsThroughF2) {
  Start();
  ASSERT_TRUE(ReachMenu().OnSysop().ExpectScreen("the legend row", LegendShown));
  const VtermScreen& screen = visit->screen();
  EXPECT_EQ(screen.RowText(24), StatusRow("73"));
  // Blue on bright white, which the PC shows as blue on light grey.
  EXPECT_EQ(screen.ColoursAt(24, 2), (VtermScreen::Colours{1, 7}));
  EXPECT_EQ(screen.ColoursAt(25, 79), (VtermScreen::Colours{1, 7}));
  EXPECT_EQ(screen.ColoursAt(12, 40).background, 0);

  ASSERT_TRUE(visit->Press(kXtermF2).ExpectScreen(
      "the statistics' second row", [](const VtermScreen& s) { return RowIs(s, 25, kStatsRow25); }));
  EXPECT_EQ(screen.RowText(24), kStatsRow24);
  EXPECT_FALSE(RowsContaining(screen, "Minutary Main Menu").empty()) << "nothing else changes";

  // A new screen (the menu drawn again after M) keeps the statistics.
  ASSERT_TRUE(visit->OnCaller().Press("M").ReachMainMenu().OnSysop().Expect("Quit Minutary"));
  EXPECT_EQ(screen.RowText(25), kStatsRow25);

  ASSERT_TRUE(visit->Press(kXtermF2).ExpectScreen("the legend row", LegendShown));
  EXPECT_EQ(screen.RowText(24), StatusRow("73"));
  EXPECT_TRUE(!RowsContaining(screen, "Quit Minutary").empty())
      << "the status rows come back without a clear";
  ASSERT_TRUE(Quit());
}

TEST_F(RemoteVisitLocalScreen, CallerBytesThatLookLikeSysopKeysNeverAct) {
  Start();
  // At the goodbye question only Y, N and Enter count, so the bytes below are plain keys it ignores.
  ASSERT_TRUE(ReachMenu()
                  .OnSysop()
                  .ExpectScreen("the legend row", LegendShown)
                  .OnCaller()
                  .Press("G")
                  .Expect("LOG OFF ("));
  // F2, F6, F7, F10, the cursor keys and Alt+D as a caller's terminal sends them.
  for (std::string_view keys : {"\x1bOQ", "\x1b[17~", "\x1b[18~", "\x1b[21~", "\x1b[A", "\x1b[B", "\x1bOA",
                                "\x1b"
                                "d",
                                "\x1b"
                                "D"})
    ASSERT_TRUE(visit->Send(keys));
  // Something the door answers, so that the keys above have surely been read.
  ASSERT_TRUE(visit->Send("N").Send("H").Expect("to continue...").OnSysop().Expect("Press [Any Key]"));
  const VtermScreen& screen = visit->screen();
  EXPECT_EQ(screen.RowText(24), StatusRow("73"));
  EXPECT_EQ(screen.RowText(25), LegendRow());
  EXPECT_TRUE(RowsContaining(screen, "CHAT").empty()) << visit->ScreenText();
  EXPECT_TRUE(visit->CallerReceived().find("Sysop") == std::string::npos) << visit->CallerReceived();
  ASSERT_TRUE(visit->OnCaller().Press(" ").ReachMainMenu());
  ASSERT_TRUE(Quit());
}

TEST_F(RemoteVisitLocalScreen, F6SwitchesTheLocalDisplayOffAndOn) {
  Start();
  ASSERT_TRUE(ReachMenu()
                  .OnSysop()
                  .ExpectScreen("the legend row", LegendShown)
                  .Press(kXtermF6)
                  .ExpectScreen("row 24 empty", [](const VtermScreen& s) { return s.RowText(24).empty(); }));
  const VtermScreen& screen = visit->screen();
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen.RowText(row), "") << row;
  // The caller's next screens show nowhere locally.
  ASSERT_TRUE(
      visit->OnCaller().Press("M").ReachMainMenu().OnSysop().Press(kXtermUp).OnCaller().Press("H").Expect(
          "to continue..."));
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(screen.RowText(row), "") << row << visit->ScreenText();

  // On again: the next new screen shows the menu and the status row, with the 5 minutes given.
  ASSERT_TRUE(visit->OnSysop().Press(kXtermF6).OnCaller().Press(" ").ReachMainMenu().OnSysop().ExpectScreen(
      "the status row with 78 minutes", [](const VtermScreen& s) { return RowIs(s, 24, StatusRow("78")); }));
  EXPECT_TRUE(!RowsContaining(screen, "Quit Minutary").empty()) << visit->ScreenText();
  ASSERT_TRUE(Quit());
}

TEST_F(RemoteVisitLocalScreen, UpArrowAtTheVisitsLastSecondCarriesIntoTomorrow) {
  door.SetMinutesLeft(0);
  Start(RunAt("23:59:30"));
  // The welcome waits for a key before the time limit is looked at.
  ASSERT_TRUE(visit->Expect("to continue...")
                  .OnSysop()
                  .Expect("Press [Any Key]")
                  .Press(kXtermUp)
                  .ExpectScreen("5 minutes left",
                                [](const VtermScreen& s) { return s.RowText(24).ends_with(" 5"); }));
  EXPECT_EQ(visit->screen().RowText(24), StatusRow("5"));
  ASSERT_TRUE(visit->OnCaller().Press(" ").ReachMainMenu());
  EXPECT_TRUE(visit->CallerReceived().find("Time Left: ") != std::string::npos);
  EXPECT_TRUE(visit->CallerReceived().find("Time Limit Exceeded") == std::string::npos);
  ASSERT_TRUE(Quit());
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "5");
}

TEST_F(RemoteVisitLocalScreen, ChatWrapsALongLineAndEndsAtTheMainMenu) {
  Start();
  // Into the Time Bank's screen (a stub today) is not needed: the chat ends at the main menu anyway.
  ASSERT_TRUE(ReachMenu()
                  .OnSysop()
                  .Press(kXtermF7)
                  .OnCaller()
                  .Expect("Sysop CHAT active... The clock is now turned off.")
                  .OnSysop()
                  .Expect("Sysop, press ESC to exit."));
  // 71 letters, a blank and a 6-letter word: 78 characters, one past the width.
  const std::string first(71, 'a');
  ASSERT_TRUE(visit->OnCaller().Press(first + " wordie").Expect("\r\nwordie"));
  const std::string echoed = visit->CallerReceived();
  EXPECT_TRUE(echoed.find(first + " wordie" + std::string("\b \b\b \b\b \b\b \b\b \b\b \b") + "\r\nwordie") !=
              std::string::npos)
      << echoed;
  ASSERT_TRUE(visit->OnSysop().Expect("wordie"));
  const std::vector<int> rows = RowsContaining(visit->screen(), "wordie");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(visit->screen().RowText(rows[0] - 1), first);
  EXPECT_EQ(visit->screen().RowText(rows[0]), "wordie");
  EXPECT_EQ(visit->screen().ColoursAt(rows[0], 1), (VtermScreen::Colours{12, 0}))
      << "the caller in light red";

  ASSERT_TRUE(visit->TypeLine("hi")
                  .OnCaller()
                  .Expect("\x1b[1;34;40mhi\r\n")
                  .OnSysop()
                  .Press("\x1b")
                  .OnCaller()
                  .Expect("Sysop CHAT Deactivated.  Press <Any Key> to return to Main Menu...")
                  .Press("x")
                  .ReachMainMenu());
  ASSERT_TRUE(Quit());
}

TEST_F(RemoteVisitLocalScreen, ForceOffAsksAgainForAMistypedEntryThenSendsTheCallerBack) {
  Start();
  ASSERT_TRUE(ReachMenu().OnSysop().Press(kXtermF10).Expect("Enter the number of your choice."));
  EXPECT_FALSE(
      RowsContaining(visit->screen(), "REMEMBER: The door is now ignoring user input SO DON'T HESITATE")
          .empty());
  // The caller's keys are not read meanwhile: with one waiting unread, the door still sleeps in its
  // wait for the keyboard, and every key of the sysop's waits for that sleep.
  ASSERT_TRUE(visit->OnCaller()
                  .Press("Q")
                  .OnSysop()
                  .Press("x\r")
                  .ExpectScreen("the choice asked again",
                                [](const VtermScreen& s) {
                                  return RowsContaining(s, "Enter the number of your choice.").size() == 2;
                                })
                  .Press("1\r")
                  .OnCaller()
                  .Expect("The sysop has requested that you return to The Minute Mill BBS.")
                  .Expect("to continue...")
                  .Press(" ")
                  .Expect("Click!!")
                  .EndsCleanly());
  EXPECT_EQ(MasterItem(door, 10), " 1");
  EXPECT_EQ(ReadCaller(door).lastOnDate, kVisitDay);
}

TEST_F(RemoteVisitLocalScreen, AltDRunsTheSysopsShellAndComesBack) {
  DoorRun run = RunAt("14:03:22");
  run.environment.emplace_back("SHELL", "/bin/sh");
  Start(run);
  ASSERT_TRUE(
      ReachMenu().OnSysop().Press(kXtermAltD).OnCaller().Expect("Sysop has dropped to DOS.  Please wait..."));
  // The shell's own bytes on the local terminal, read as they come rather than as a screen.
  RemoteLocalScreen& door = visit->visit();
  ASSERT_TRUE(door.process().line().WaitFor("Type EXIT to return to Minutary", kDoorPatienceMs))
      << door.TerminalReceived();
  // What the shell has open: its terminal, and nothing of the door's (the caller's line, the files).
  door.SysopTypes("echo fds-$((6*7)); for f in /proc/$$/fd/*; do readlink $f; done; echo end-fds\r");
  ASSERT_TRUE(door.process().line().WaitFor("fds-42", kDoorPatienceMs)) << door.TerminalReceived();
  ASSERT_TRUE(door.process().line().WaitFor("end-fds", kDoorPatienceMs)) << door.TerminalReceived();
  const std::string& seen = door.TerminalReceived();
  const std::string listing = seen.substr(seen.find("fds-42"));
  const std::string callerLine = door.process().extra(0).slavePath();
  EXPECT_EQ(listing.find(callerLine + "\r"), std::string::npos) << listing;
  for (const char* door_file : {"TIME.DAT", "MUMASTER.DAT", "eventfd", "eventpoll", "pipe:"})
    EXPECT_EQ(listing.find(door_file), std::string::npos) << door_file << "\n" << listing;

  door.SysopTypes("exit\r");
  ASSERT_TRUE(visit->OnCaller()
                  .Expect("Sysop has returned from DOS, You may now resume...")
                  .OnSysop()
                  .Expect("Sysop has returned from DOS, You may now resume...")
                  .ExpectScreen("the legend row", LegendShown));
  EXPECT_EQ(visit->screen().RowText(24), StatusRow("73"));
  // The interrupted menu prompt takes the caller's key as before.
  ASSERT_TRUE(Quit());
}

TEST(LocalVisitLocalScreen, LocalEntryLegendAndF2DoesNothing) {
  DoorFixture door;
  KeyboardScript local(door, RunAt("14:03:22", FakeTimeMode::kFrozen, "LOCAL"));
  const std::string legend =
      Row({{2, "** Local Entry **"}, {24, kLegendKeys}, {49, "[F7]=Chat On"}, {63, "[F2]=User's Stats"}});
  // The prompt below the welcome, not the one before it that may still be on the screen: a key
  // typed while the welcome is printing would stop its output instead.
  const auto welcomePrompt = [](const VtermScreen& s) {
    const std::vector<int> welcome = RowsContaining(s, "An account has been opened in your name.");
    const std::vector<int> prompts = RowsContaining(s, "Press [Any Key] to continue...");
    return !welcome.empty() && !prompts.empty() && prompts.back() > welcome.front();
  };
  ASSERT_TRUE(local.Expect("ENTER YOUR FULL NAME (First and Last) >")
                  .TypeLine("JOHN SMITH")
                  .Expect("would you like for it to be added?")
                  .Press("Y")
                  .Expect("Press [Any Key] to continue...")
                  .Press(" ")
                  .ExpectScreen("the welcome's own key prompt", welcomePrompt)
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .ExpectScreen("the local entry's legend",
                                [&](const VtermScreen& s) { return RowIs(s, 25, legend); }));
  EXPECT_EQ(local.screen().RowText(24),
            Row({{2, "JOHN SMITH"}, {33, "Minutary 3.12"}, {55, "()"}, {76, "120"}}));

  ASSERT_TRUE(local.Press(std::string(kXtermF2) + std::string(kXtermDown))
                  .ExpectScreen("115 minutes left",
                                [](const VtermScreen& s) { return s.RowText(24).ends_with(" 115"); }));
  EXPECT_EQ(local.screen().RowText(25), legend) << "no statistics in a local visit";
  ASSERT_TRUE(local.Press("Q").EndsCleanly());
  // The terminal is given back: curses' own screen is left and the cursor shown.
  const std::string& received = local.local().process().line().Received();
  EXPECT_NE(received.rfind("\x1b[?1049l"), std::string::npos);
}

TEST(LocalVisitLocalScreen, ASignalThatEndsTheDoorGivesTheTerminalBack) {
  DoorFixture door;
  // The door itself, not under faketime, so that the signal reaches it.
  KeyboardScript local(door, LocalDoorRun());
  ASSERT_TRUE(local.Expect("ENTER YOUR FULL NAME (First and Last) >"));
  PtyChannel& terminal = local.local().process().line();
  termios during{};
  ASSERT_EQ(tcgetattr(terminal.masterFd(), &during), 0);
  EXPECT_FALSE(during.c_lflag & ECHO) << "curses has the terminal";
  local.local().process().Signal(SIGTERM);
  // A stop signal ends the visit as a hang-up does: through the exit path, status 0.
  EXPECT_TRUE(local.EndsCleanly());
  const std::string& received = terminal.Received();
  EXPECT_NE(received.rfind("\x1b[?1049l"), std::string::npos) << "curses' own screen is left";
  termios after{};
  ASSERT_EQ(tcgetattr(terminal.masterFd(), &after), 0);
  EXPECT_TRUE((after.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON)) << "the terminal's own mode is back";
}

}  // namespace
}  // namespace minutary
