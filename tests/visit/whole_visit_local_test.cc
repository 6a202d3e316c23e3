// A whole local visit of the real door: the local screen on a pseudo-terminal (curses), read back
// through a terminal emulator as the sysop at the keyboard sees it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

std::string Repeat(const std::string& glyph, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += glyph;
  return text;
}

// The row of the box that holds `text`, padded to 78 columns between the two double bars.
std::string BoxRow(const std::string& text) {
  return "║" + text + std::string(78 - text.size(), ' ') + "║";
}

bool Shows(const VtermScreen& screen, const std::string& text) {
  return !RowsContaining(screen, text).empty();
}

TEST(WholeVisitLocal, SysopAtTheKeyboardEntersUsesTheMenuAndQuits) {
  DoorFixture door;
  // A local visit keeps no visit log and writes no bulletin, whatever the configuration names.
  door.SetConfigLine(4, "MINUTARY.LOG");
  door.SetConfigLine(13, door.PathOf("MUBULL.BBS"));
  const std::string userInfoBefore = door.ReadFile("WCWORK/NODE1/USERINFO.DAT");
  KeyboardScript local(door, RunAt("14:03:22", FakeTimeMode::kFrozen, "LOCAL"));

  ASSERT_TRUE(local.Expect("ENTER YOUR FULL NAME (First and Last) >"));
  const VtermScreen& screen = local.screen();
  EXPECT_EQ(screen.RowText(1), "╔" + Repeat("═", 78) + "╗") << local.ScreenText();
  EXPECT_EQ(screen.RowText(2),
            BoxRow(" You are now entering Minutary locally. To run Minutary through Wildcat!,"));
  EXPECT_EQ(screen.RowText(12), "╚" + Repeat("═", 78) + "╝");
  EXPECT_EQ(screen.RowText(15), "Just press [ENTER] to use Walter Brennan");

  // The welcome, then the new account's notice, each waiting for a key.
  ASSERT_TRUE(
      local.TypeLine("JOHN SMITH")
          .Expect("Your name is not in the database - would you like for it to be added?")
          .Press("Y")
          .Expect("Press [Any Key] to continue...")
          .Press(" ")
          .ExpectScreen("the new account's notice and its key prompt",
                        [](const VtermScreen& s) {
                          return Shows(s, "Welcome to MINUTARY! An account has been opened in your name.") &&
                                 Shows(s, "Press [Any Key] to continue...");
                        })
          .Press(" ")
          .Expect("<COMMANDS: 1 2 3 4 S M H G Q D W>"));

  // The graphic main menu with the sysop's entry (the local profile, SYSOP, has every permission).
  for (const char* entry : {"1)  Time Bank", "S)  Sysop Menu", "G)  Goodbye (LOG-OFF)", "Q)  Quit to BBS"})
    EXPECT_TRUE(Shows(screen, entry)) << entry << "\n" << local.ScreenText();
  EXPECT_TRUE(Shows(screen, "Time Left: 120")) << local.ScreenText();
  ASSERT_TRUE(local.Press("Q").EndsCleanly());
  std::unique_ptr<VtermScreen> last = local.local().ScreenBeforeExit();
  for (const char* text :
       {"Thanks for Using MINUTARY!", "You were Minutary's 1st user.",
        "Closing the Wildcat! Door . . . . . Click!!", "Please Wait....Returning to The Minute Mill BBS",
        "The Time is now  2:03 PM.  You have 120 minutes left."})
    EXPECT_TRUE(Shows(*last, text)) << text << "\n" << last->ScreenText();

  EXPECT_FALSE(door.FileExists("MINUTARY.ERR"));
  UserRecord record = ReadCaller(door);
  EXPECT_EQ(record.name, "JOHN SMITH               ");
  EXPECT_EQ(record.securityLevel, "SYSOP       ");
  EXPECT_EQ(record.lastOnDate, kVisitDay);
  EXPECT_EQ(MasterItem(door, 10), " 1");
  EXPECT_EQ(door.ReadFile("WCWORK/NODE1/USERINFO.DAT"), userInfoBefore) << "nothing is handed back locally";
  EXPECT_FALSE(door.FileExists("MINUTARY.LOG"));
  EXPECT_FALSE(door.FileExists("MUBULL.BBS"));
}

}  // namespace
}  // namespace minutary
