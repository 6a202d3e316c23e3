/*
 * Runs the main menu, its pre-menu checks, the goodbye, the help and the hand-over to the sysop
 * program against a scripted line, a virtual console and a fake clock, and compares the bytes
 * sent. Keys are queued first, because the menu runs until something ends the visit. The fixture's
 * one visit and door directory are shared by all cases of a table, so a case must undo or
 * overwrite what the case before changed. Several tests look at both the visit's copy of the
 * caller's record and the stored one, since the two must agree.
 */
#include "door/visit/main_menu.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/console/virtual_console.h"
#include "common/dates/clock.h"
#include "common/dates/julian.h"
#include "common/dates/visit_end.h"
#include "common/errors/failure.h"
#include "common/serial/scripted_line.h"
#include "common/serial/stop_signals.h"
#include "door/config/config_lines.h"
#include "door/core/caller_record.h"
#include "door/core/goodbye.h"
#include "door/core/help_sections.h"
#include "door/core/pre_menu_checks.h"
#include "door/core/program_end.h"
#include "door/core/visit_log.h"
#include "door/terminal/line_event.h"
#include "door/terminal/minutes_left.h"
#include "door/visit/sysop_launch.h"
#include "door/visit/visit_runner.h"
#include "tests/support/admitted_visit.h"
#include "tests/support/ansi_colours.h"

namespace minutary {
namespace {

// ANSI colours as the caller receives them.
const std::string Y = "\x1b[1;33;40m";
const std::string R = "\x1b[1;31;40m";
const std::string W(kAnsiWhite);

std::string Blanks(size_t n) {
  return std::string(n, ' ');
}
// One byte stands for one column here, box glyphs included, so n is also the width on the screen.
std::string Glyphs(char glyph, size_t n) {
  return std::string(n, glyph);
}

// The search goes on one character after each find, so overlapping matches count: "aa" is found
// twice in "aaa". An empty part would match at every position and give the length plus one.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What follows the first `marker` in `text` (empty when it is not there).
std::string After(const std::string& text, const std::string& marker) {
  // A missing marker and a marker at the very end both give an empty string, so a test that
  // expects text after the marker fails in either case.
  const size_t at = text.find(marker);
  return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

// A remote visit of MARY PORTER (record 2 of TIME.DAT) with every permission, an hour left at
// 10:00 on 12-20-1991, plain menus and no ANSI. Every wait that finds nothing moves the clock on by
// its whole time-out. ReturnToBbs ends such a visit (no record counts as loaded) at the program end.
class MainMenuTest : public ::testing::Test {
 protected:
  static constexpr const char* kToday = "12-20-1991";

  MainMenuTest() {
    visit.config.SetLine(config_line::kBulletin, "NONE");
    visit.callerName = "MARY PORTER   ";
    // The name is kept with its trailing blanks in both places. The log-off line starts as "N", so
    // a test can tell that a declined goodbye left it alone and an accepted one turned it to "Y".
    visit.drop.SetLine(drop_line::kCallerName, "MARY PORTER   ");
    visit.drop.SetLine(drop_line::kLogOff, "N");
    visit.interruptLine = 4;
    visit.masterFile.reset();
    // The help tests write their own help file, in whatever case they choose.
    std::filesystem::remove(admitted.door.PathOf("TIME.HLP"));
  }

  void SetSecondsLeft(double seconds) { admitted.SetSecondsLeft(seconds); }
  // The tests check this beside visit.userRecord, so a change made in only one of the two does not
  // go unnoticed.
  UserRecord CallerRecord() { return admitted.CallerRecord(); }
  static bool EndsVisit(const std::function<void()>& step) { return AdmittedVisit::EndsVisit(step); }
  // A fresh case in a table: the line open again (leaving the door gives it up) and nothing sent yet.
  void StartCase() {
    // Only the line is made fresh. Permissions, config lines, the record and the time left carry
    // over from the case before, so a table that changes them has to set them again. The carrier
    // mode is set here so that no case inherits the mode in which the last one left the line.
    line.OpenPort(1, 0, 0, 0, 0, 0);
    line.SetCarrierMode(kCarrierModeSignal);
    line.TakeOutput();
  }
  // The main menu until the visit ends; any other way out fails the test.
  void RunMenu() {
    // The queued keys must lead out of the menu, usually with a final Q. Without it the waits
    // would only move the clock on until the inactivity limit is reached.
    EXPECT_TRUE(EndsVisit([this] { RunMainMenu(visit); }));
  }
  // Keys the caller types one after another, each arriving when the door waits.
  void TypeLater(std::initializer_list<const char*> keys) {
    // One chunk per key, so a key is not there yet while the menu is being drawn. line.Feed makes
    // it available at once, which cuts the drawing short.
    for (const char* key : keys) line.FeedLater(key);
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    // An existing file is replaced, which the tables use to change "delta" from case to case. The
    // file is not made executable; a test that wants to run it calls chmod as well.
    std::ofstream(dir.path() + "/" + name, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) {
    // A file that does not exist reads as an empty string, so an expected "" covers both a missing
    // and an empty log.
    std::ifstream in(dir.path() + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Must stay the first member: the references below and dir are bound to parts of it, and members
  // are initialised in the order of their declaration.
  AdmittedVisit admitted{{.recordLoaded = false}};
  ScriptedLine& line = admitted.line;
  ModemLine& modem = admitted.modem;
  VirtualConsole& console = admitted.console;
  FakeClock& clock = admitted.clock;
  FakeRandom& random = admitted.random;
  Visit& visit = admitted.visit;
  struct {
    std::string path() const { return door->doorDir(); }
    const DoorFixture* door;
  } dir{&admitted.door};
};

// The prompt of a caller who may use every position; it has to follow the fixture's permissions.
const char* const kPrompt = "<COMMANDS: 1 2 3 4 S M H G Q D W>";

// ---- The two looks and the keys the caller may use.

TEST_F(MainMenuTest, PlainLookLineByLine) {
  TypeLater({"Q"});
  RunMenu();
  // The whole output is compared, so one extra byte fails the test. The line end in front of the
  // prompt belongs to the prompt, the one after it is the answer to Q.
  EXPECT_EQ(line.output(),
            "\r\n"  // the new screen: no clear code with graphic menus off
            "\r\n"
            " =====================\r\n"
            "  Minutary Main Menu\r\n"
            " =====================\r\n"
            " 1) Time Banking\r\n"
            " 2) Gamble Time\r\n"
            " 3) Transfer Time\r\n"
            " 4) Byte/Download Bank\r\n"
            " S) Sysop Menu\r\n"
            " M) Change Menus\r\n"
            " H) >> HELP <<\r\n"
            " G) Goodbye (Log Off)\r\n"
            " Q) Quit Minutary\r\n"
            " =====================\r\n"
            "   Time Left:60\r\n"
            "\r\n"
            "\r\n<COMMANDS: 1 2 3 4 S M H G Q D W>\r\n");
  EXPECT_EQ(console.RowText(3), "  Minutary Main Menu");
  // Rows and columns count from 1. The local screen has its colour although the caller, without
  // ANSI, was sent none.
  EXPECT_EQ(console.CellAt(3, 3).foreground, kBrightWhite);
}

TEST_F(MainMenuTest, GraphicLookRowsByteForByte) {
  visit.graphicMenus = true;
  visit.ansiFlag = true;
  TypeLater({"Q"});
  RunMenu();
  const std::string top = Blanks(27) + "\xC9" + Glyphs('\xCD', 21) + "\xBB";
  const std::string title = Blanks(27) + "\xBA ";
  // The side walls run down from 18 blanks, the title box stands on them at 27. The shoulders join
  // the two: 8 glyphs on each side and 21 open columns below the title box, plus the four corners,
  // make 41 columns, as wide as the 39 blanks and two walls of an empty row.
  const std::string shoulders =
      Blanks(18) + "\xC9" + Glyphs('\xCD', 8) + "\xBC" + Blanks(21) + "\xC8" + Glyphs('\xCD', 8) + "\xBB";
  const std::string empty = Blanks(18) + "\xBA" + Blanks(39) + "\xBA";
  const std::string bankEntry =
      Blanks(18) + "\xBA" + W + "           1)  Time Bank " + Y + Blanks(14) + "\xBA";
  const std::string firstRows = Y + top + "\r\n" + Y + title + R + "Minutary Main Menu " + Y + " \xBA\r\n" +
                                Y + shoulders + "\r\n" + Y + empty + "\r\n" + Y + bankEntry + "\r\n";
  // Blanks after an entry fill it up to 39 columns. The goodbye text has 32 characters and takes 7
  // blanks, the quit text has 29 and takes 10; a changed text needs its blanks changed too, or the
  // right wall moves.
  const std::string lastRows = Y + Blanks(18) + "\xBA" + W + "           G)  Goodbye (LOG-OFF)" + Y +
                               Blanks(7) + "\xBA\r\n" + Y + Blanks(18) + "\xBA" + W +
                               "           Q)  Quit to BBS   " + Y + Blanks(10) + "\xBA\r\n" + Y + empty +
                               "\r\n" + Y + Blanks(18) + "\xC8" + Glyphs('\xCD', 39) + "\xBC\r\n" + Y +
                               Blanks(32) + "Time Left: " + R + "60\r\n";
  const std::string sent = line.output();
  // Nine bytes: four to clear the screen, three to go to its top left corner and the line end.
  EXPECT_EQ(sent.substr(0, 9), "\x1b[2J\x1b[H\r\n");
  EXPECT_EQ(sent.substr(9, firstRows.size()), firstRows);
  // The rows between the first five and these last ones are not compared byte for byte; the loop
  // at the end only checks where their right wall stands.
  EXPECT_NE(sent.find(lastRows), std::string::npos);
  // The local screen: the box in yellow, the title in red, the entries in white.
  EXPECT_EQ(console.RowBytes(1).substr(0, top.size()), top);
  // Column 28 is the first after the 27 blanks. In row 5 the wall is column 19, and the entry's
  // own 11 blanks put its first character in column 31.
  EXPECT_EQ(console.CellAt(1, 28).foreground, kYellow);
  EXPECT_EQ(console.CellAt(2, 30).foreground, kLightRed);
  EXPECT_EQ(console.CellAt(5, 19).foreground, kYellow);
  EXPECT_EQ(console.CellAt(5, 31).foreground, kBrightWhite);
  for (int row = 1; row <= 15; ++row) {
    const std::string bytes = console.RowBytes(row);
    // find_last_not_of counts from 0. The title box ends after 27 + 1 + 21 + 1 = 50 columns, index
    // 49; the wide box after 18 + 1 + 39 + 1 = 59 columns, index 58.
    EXPECT_EQ(bytes.find_last_not_of(' '), row <= 2 ? 49u : 58u)
        << "row " << row << " keeps the box straight";
  }
}

TEST_F(MainMenuTest, SwitchedOffPositionsAreNeitherShownNorAccepted) {
  // A position that is switched off must vanish in three places: the drawn entry, the prompt and
  // the accepted keys. The bank permission also carries the D and W shortcuts, which is why its
  // prompt ends at Q and its refused keys include them.
  struct Case {
    const char* what;
    std::function<void(Visit&)> setUp;
    const char* hidden;  // the plain entry that is missing
    const char* hiddenGraphic;
    const char* prompt;
    std::vector<const char*> refused;
  };
  const Case cases[] = {
      {"no bank",
       [](Visit& v) { v.permissions.bank = false; },
       " 1) Time Banking",
       "1)  Time Bank",
       "<COMMANDS: 2 3 4 S M H G Q>",
       {"1", "D", "W", "d"}},
      {"no gamble",
       [](Visit& v) { v.permissions.gamble = false; },
       " 2) Gamble Time",
       "2)  Gamble Time",
       "<COMMANDS: 1 3 4 S M H G Q D W>",
       {"2"}},
      {"no transfer",
       [](Visit& v) { v.permissions.transfer = false; },
       " 3) Transfer Time",
       "3)  Transfer Time",
       "<COMMANDS: 1 2 4 S M H G Q D W>",
       {"3"}},
      {"no byte bank",
       [](Visit& v) { v.permissions.byteBank = false; },
       " 4) Byte/Download Bank",
       "4)  Byte/Download Bank",
       "<COMMANDS: 1 2 3 S M H G Q D W>",
       {"4"}},
      {"no sysop menu",
       [](Visit& v) { v.permissions.sysopMenu = false; },
       " S) Sysop Menu",
       "S)  Sysop Menu",
       "<COMMANDS: 1 2 3 4 M H G Q D W>",
       {"S", "s"}},
      {"log-off not allowed",
       [](Visit& v) { v.config.SetLine(21, "NO"); },
       " G) Goodbye (Log Off)",
       "G)  Goodbye (LOG-OFF)",
       "<COMMANDS: 1 2 3 4 S M H Q D W>",
       {"G"}},
  };
  for (const Case& c : cases) {
    for (char look : {'N', 'Y'}) {
      SCOPED_TRACE(std::string(c.what) + (look == 'Y' ? ", graphic" : ", plain"));
      StartCase();
      // Needed for both looks, because the end of this loop gives every permission back.
      c.setUp(visit);
      visit.graphicMenus = look == 'Y';
      // The refused keys come before Q, so an accepted one would open its feature or draw the menu
      // again and show up in the checks below.
      for (const char* key : c.refused) line.FeedLater(key);
      line.FeedLater("Q");
      RunMenu();
      const std::string sent = line.TakeOutput();
      EXPECT_EQ(sent.find(look == 'Y' ? c.hiddenGraphic : c.hidden), std::string::npos);
      EXPECT_EQ(Count(sent, "Minutary Main Menu"), 1) << "a refused key draws nothing";
      // The refused keys leave no trace: the prompt is followed only by the line end after Q.
      EXPECT_EQ(After(sent, c.prompt), "\r\n");
      // Back to a caller with every permission for the next case.
      visit.permissions.bank = visit.permissions.gamble = visit.permissions.transfer = true;
      visit.permissions.byteBank = visit.permissions.sysopMenu = true;
      visit.config.SetLine(21, "YES");
    }
  }
}

TEST_F(MainMenuTest, MainMenuKeysMarkEverySwitchedOffPosition) {
  visit.permissions = Permissions{};
  visit.config.SetLine(21, "YES ");  // only "YES" itself allows the goodbye
  // The string has twelve places in the order 1 2 3 4 S M H G Q D W Enter. A key that is not
  // allowed is replaced by "~" and not left out, so the others keep their places. Only M, H, Q and
  // Enter remain for a caller without any permission.
  EXPECT_EQ(MainMenuKeys(visit), "~~~~~MH~Q~~\r");
}

TEST_F(MainMenuTest, WithoutLogOffTheHelpStillWorks) {
  visit.config.SetLine(21, "NO");
  WriteFile("TIME.HLP", "header 1\r\nheader 2\r\nOne Moment Please....\r\nHow the door works\r\n*BANK*\r\n");
  // G is refused without a trace, H opens the help, the blank answers its closing prompt and Q
  // leaves the second menu.
  TypeLater({"G", "H", " ", "Q"});
  RunMenu();
  const std::string sent = line.output();
  EXPECT_EQ(sent.find("Goodbye"), std::string::npos);
  EXPECT_EQ(sent.find("Are You Sure"), std::string::npos);
  EXPECT_NE(sent.find("How the door works\r\n"), std::string::npos);
  EXPECT_EQ(Count(sent, "Minutary Main Menu"), 2) << "the help returns to a fresh menu";
}

TEST_F(MainMenuTest, KeysThatRedrawAndKeysThatOnlyWait) {
  struct Case {
    const char* what;
    std::vector<const char*> keys;  // Q follows
    int drawings;
    // nullptr means that only the number of drawings is checked. Otherwise the text starts with
    // the line end that answers the key, followed by the line end that opens the next prompt.
    const char* afterFirstPrompt;
  };
  const std::string prompt = kPrompt;
  const Case cases[] = {
      {"enter waits for the next key", {"\r"}, 1, "\r\n\r\n<COMMANDS: 1 2 3 4 S M H G Q D W>\r\n"},
      {"N at the goodbye is back at the key prompt",
       {"G", "N"},
       1,
       "\r\n\r\nAre You Sure You Want to LOG OFF (Y/n)?\r\n\r\n<COMMANDS: 1 2 3 4 S M H G Q D W>\r\n"},
      // A feature's way back (the bank menu's R, an empty amount and R) draws the menu again.
      {"a feature key", {"1", "R"}, 2, nullptr},
      {"a deposit", {"D", "\r", "R"}, 2, nullptr},
      {"a withdrawal typed in lower case", {"w", "\r", "R"}, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCase();
    for (const char* key : c.keys) line.FeedLater(key);
    line.FeedLater("Q");
    RunMenu();
    const std::string sent = line.TakeOutput();
    EXPECT_EQ(Count(sent, "Minutary Main Menu"), c.drawings);
    if (c.afterFirstPrompt != nullptr) {
      EXPECT_EQ(After(sent, prompt), c.afterFirstPrompt);
    }
    // Holds for the declined goodbye too: an N must leave neither the flag nor the log-off line
    // changed, or a later line event would be treated as a log-off.
    EXPECT_EQ(visit.logOffFlag, 0);
    EXPECT_EQ(visit.drop.Line(16), "N");
  }
}

TEST_F(MainMenuTest, AKeyTypedWhileTheMenuIsDrawnIsTakenWithoutThePrompt) {
  // Feed puts the key on the line before the menu starts, so it is found during the drawing;
  // neither title nor prompt goes out, and the key is still used up.
  line.Feed("q");
  RunMenu();
  const std::string sent = line.output();
  EXPECT_EQ(sent.find("<COMMANDS:"), std::string::npos);
  EXPECT_EQ(sent.find("Minutary Main Menu"), std::string::npos) << "the drawing stops at the key";
  EXPECT_EQ(line.waiting(), "");
}

TEST_F(MainMenuTest, ChangeMenusTogglesTheLookAndTheCallersRecord) {
  struct Case {
    char from;
    char to;
    const char* message;
    const char* nextLook;  // a text only the look that follows has
  };
  const Case cases[] = {
      {'Y', 'N', "Graphic Menus Turned Off\r\n", " =====================\r\n"},
      {'N', 'Y', "Graphic Menus Turned On\r\n", "\xC9\xCD\xCD\xCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    StartCase();
    // The look is kept twice in the visit, as a bool for the drawing and as a letter in the
    // record. Both get the starting value here, and the key has to change both and the stored
    // record.
    visit.graphicMenus = c.from == 'Y';
    visit.userRecord.graphicMenus = c.from;
    TypeLater({"M", " ", "Q"});
    RunMenu();
    const std::string sent = line.TakeOutput();
    EXPECT_NE(sent.find(std::string(c.message) + "Press [Any Key] to continue...\r\n"), std::string::npos);
    // Only the text after the message is searched, because the menu drawn before it still had the
    // old look.
    EXPECT_NE(After(sent, c.message).find(c.nextLook), std::string::npos);
    EXPECT_EQ(visit.graphicMenus, c.to == 'Y');
    EXPECT_EQ(visit.userRecord.graphicMenus, c.to);
    EXPECT_EQ(CallerRecord().graphicMenus, c.to);
  }
}

// ---- Pre-menu checks.

TEST_F(MainMenuTest, TimeUsedUpEndsTheVisitBeforeTheMenu) {
  struct Case {
    double secondsLeft;
    bool exceeded;
  };
  // Whole minutes count: 59 seconds are no minute left and end the visit, 60 seconds are one and
  // let the caller in. A negative rest is treated like zero.
  const Case cases[] = {{0, true}, {59, true}, {-30, true}, {60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    StartCase();
    SetSecondsLeft(c.secondsLeft);
    if (!c.exceeded) line.FeedLater("Q");
    RunMenu();
    const std::string sent = line.TakeOutput();
    if (c.exceeded) {
      // The message is the whole output: the menu is not drawn, and no key is asked for, which is
      // why none is queued.
      EXPECT_EQ(sent, "Time Limit Exceeded...\r\n");
    } else {
      EXPECT_EQ(sent.find("Time Limit Exceeded"), std::string::npos);
      EXPECT_NE(sent.find("   Time Left:1\r\n"), std::string::npos);
    }
  }
}

TEST_F(MainMenuTest, ClosingWindow) {
  struct Case {
    const char* start;
    const char* end;
    int hour;
    int minute;
    bool closed;
  };
  // Both ends belong to the closed time: at 06:00 the door is closed, at 06:01 open. A start later
  // than the end runs over midnight, so 22:00-06:00 covers 23:15 and 05:59 but not noon. Equal
  // times mean that the door does not close, not even in that very minute.
  const Case cases[] = {
      {"22:00", "06:00", 23, 15, true}, {"22:00", "06:00", 5, 59, true},  {"22:00", "06:00", 6, 1, false},
      {"22:00", "06:00", 22, 0, true},  {"22:00", "06:00", 6, 0, true},   {"22:00", "06:00", 21, 59, false},
      {"22:00", "06:00", 12, 0, false}, {"09:00", "17:00", 9, 0, true},   {"09:00", "17:00", 17, 0, true},
      {"09:00", "17:00", 8, 59, false}, {"09:00", "17:00", 17, 1, false}, {"00:00", "00:00", 0, 0, false},
      {"00:00", "00:00", 12, 0, false}, {"12:00", "12:00", 12, 0, false}, {"12:00", "12:00", 0, 0, false},
  };
  // Takes exactly HH:MM, reading the digits by their place: "22:00" gives 22 * 3600 = 79200.
  auto seconds = [](const char* hhmm) {
    return ((hhmm[0] - '0') * 10 + (hhmm[1] - '0')) * 3600 + ((hhmm[3] - '0') * 10 + (hhmm[4] - '0')) * 60;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + std::to_string(c.hour) + ":" +
                 std::to_string(c.minute));
    StartCase();
    clock.Set(kToday, c.hour * 3600 + c.minute * 60);
    // Must follow the clock: the time left counts from the current moment. In the other order the
    // moved clock would change it, and the checks could end the visit for lack of time instead.
    SetSecondsLeft(3600);
    // The check compares the seconds, the message shows the text of the config lines, so both have
    // to be set.
    visit.config.SetLine(9, c.start);
    visit.config.SetLine(10, c.end);
    visit.closingStart = seconds(c.start);
    visit.closingEnd = seconds(c.end);
    EXPECT_EQ(DoorIsClosed(visit.closingStart, visit.closingEnd, clock.SecondsSinceMidnight()), c.closed);
    if (c.closed) line.FeedLater(" ");
    // An open door makes the checks return without sending anything. Only the closed door waits
    // for a key and then ends the visit.
    EXPECT_EQ(EndsVisit([this] { PreMenuChecks(visit); }), c.closed);
    EXPECT_EQ(line.TakeOutput(), c.closed ? "This door closes from " + std::string(c.start) + " to " + c.end +
                                                ". Press [Any Key] to continue...\r\n"
                                          : "");
  }
}

// ---- The goodbye confirmation.

TEST_F(MainMenuTest, AcceptedGoodbye) {
  // The three ways out of Goodbye: a log-off LineEvent for the exit path, VisitEnded for a return
  // to the host, and a plain return when the carrier is still there after the wait.
  enum class Way { kExitPath, kReturnToBbs, kBackToMenu };
  struct Case {
    const char* what;
    const char* key;
    const char* mode;
    bool modemHangsUp;
    bool portInUse;
    Way way;
    bool logged;
  };
  const Case cases[] = {
      {"Y: the modem hangs up", "Y", "REMOTE", true, true, Way::kExitPath, true},
      {"Enter counts as Y", "\r", "REMOTE", true, true, Way::kExitPath, true},
      {"a caller the host logged on at its keyboard", "y", "REMOTE", false, false, Way::kExitPath, true},
      {"a local visit", "Y", "LOCAL", true, true, Way::kReturnToBbs, false},
      {"the carrier stays", "Y", "REMOTE", false, true, Way::kBackToMenu, true},
  };
  const std::string thanks = "\r\n" + R + "Are You Sure You Want to LOG OFF (" + Y + "Y/n" + R +
                             ")?\r\n\r\n" + R + "Thanks for using Minutary!...Logging you off " + Y +
                             "The Minute Mill BBS" + R + ".\r\n\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own line, modem, clock and visit, as the mode is given when the visit is
    // made and the log-off flag has to start unset. Console, random source and door directory are
    // still the fixture's.
    ScriptedLine caller;
    ModemLine callerModem(caller);
    FakeClock goodbyeClock(kToday, 36000);
    caller.onWait = [&goodbyeClock](int ms) {
      if (ms > 0) goodbyeClock.Advance(ms / 1000.0);
    };
    Visit v(callerModem, console, goodbyeClock, random, dir.path(), c.mode,
            [](std::string_view) -> std::optional<std::string> { return std::nullopt; });
    v.visitMode = c.mode;
    v.config.SetLine(1, "The Minute Mill BBS");
    v.ansiFlag = true;
    // The log takes this name as it stands: its three trailing blanks and the one before "used"
    // make the four in the expected entry.
    v.drop.SetLine(1, "MARY PORTER   ");
    // Removed before the log is opened, so that it holds no entry from the case before.
    std::filesystem::remove(dir.path() + "/MINUTARY.LOG");
    StartVisitLog(v, {"MINUTARY.LOG", dir.path() + "/MINUTARY.LOG"});
    callerModem.hangsUpOnDtr = c.modemHangsUp;
    if (!c.portInUse) {
      // Port 0 together with the local mode flag is a visit without a line, so nothing can be sent
      // to the caller or read from there.
      caller.OpenPort(0, 0, 0, 0, 0, 0);
      v.localModeFlag = true;
    }
    // Without a port the answer comes from the local keyboard, typed once the door waits for it.
    bool keyTyped = false;
    if (c.portInUse) {
      caller.FeedLater(c.key);
    } else {
      // This replaces the handler set above, so it must move the clock on itself once the key is
      // typed; otherwise a wait for time to pass would not end.
      caller.onWait = [&](int ms) {
        if (!keyTyped) {
          console.PushKeys(c.key);
          keyTyped = true;
        } else if (ms > 0) {
          goodbyeClock.Advance(ms / 1000.0);
        }
      };
    }
    const double start = goodbyeClock.MonotonicSeconds();

    Way way = Way::kBackToMenu;
    try {
      Goodbye(v);
    } catch (const LineEvent& event) {
      EXPECT_EQ(event.reason(), LineEventReason::kLogOff);
      way = Way::kExitPath;
    } catch (const VisitEnded&) {
      way = Way::kReturnToBbs;
    }
    EXPECT_EQ(way, c.way);
    EXPECT_EQ(caller.output(), c.portInUse ? thanks : "");
    // Set in every case, even when the carrier stays: an accepted goodbye is not taken back, and
    // the next line event relies on the flag.
    EXPECT_EQ(v.logOffFlag, 1);
    EXPECT_EQ(v.drop.Line(16), "Y");
    EXPECT_EQ(ReadFile("MINUTARY.LOG"),
              c.logged ? "      * MARY PORTER    used Minutary's [G]oodbye function.\r\n" : "");
    // The same field decides log entry and hang-up: a remote goodbye lowers DTR exactly once, a
    // local one does not touch it.
    EXPECT_EQ(callerModem.dtrCalls, c.logged ? std::vector<int>{0} : std::vector<int>{});
    if (c.way == Way::kBackToMenu) {
      EXPECT_GE(goodbyeClock.MonotonicSeconds() - start, kHangUpWaitSeconds) << "the whole wait was given";
      for (int timeout : caller.waitTimeouts()) EXPECT_GT(timeout, 0) << "the wait blocks, it never spins";
    }
  }
}

TEST_F(MainMenuTest, ALogOffWhoseLineStaysUpEndsAtTheNextLineEvent) {
  modem.hangsUpOnDtr = false;
  TypeLater({"G", "Y"});
  // Nothing more is typed: the next key wait runs into the inactivity limit.
  EXPECT_EQ(RunVisit(visit, [](Visit& v) { RunMainMenu(v); }), kExitVisitDone);
  const std::string sent = line.output();
  EXPECT_EQ(Count(sent, "Minutary Main Menu"), 1);
  EXPECT_EQ(Count(sent, kPrompt), 2) << "back at the key prompt after the goodbye";
  EXPECT_EQ(sent.find("No Activity"), std::string::npos) << "the exit path, not the kick-out";
  EXPECT_EQ(visit.logOffFlag, 1);
}

// ---- The main help and the help sections.

std::string HelpLines(int from, int to) {
  std::string text;
  // Both ends are included; a start above the end gives an empty text.
  for (int n = from; n <= to; ++n) text += "Line " + std::to_string(n) + "\r\n";
  return text;
}

TEST_F(MainMenuTest, MainHelpPagesEveryTwentyLines) {
  const std::string more = "MORE -  [E]nd or [Enter] alone to continue: \r\n";
  // Going on after a MORE prompt sends one more line end, the plain form of a new screen. Ending
  // with E does not, so in that case this text follows the prompt directly.
  const std::string ending = "\r\n\r\n\r\nPress [Any Key] to continue...\r\n";
  struct Case {
    const char* what;
    int lines;    // lines before the marker
    bool marker;  // the file has its "*BANK*" line
    std::vector<const char*> keys;
    std::string shown;  // after "One Moment Please....\r\n"
  };
  // A page is twenty lines read, and the marker counts as one. With 19 lines the marker is the
  // twentieth, so the pause comes although nothing follows; with 18 there is none. 45 lines pause
  // after 20 and 40. Every prompt needs a key of its own, the last one being for the closing
  // prompt.
  const Case cases[] = {
      {"a short help", 18, true, {" "}, HelpLines(1, 18) + ending},
      {"the marker is the twentieth line read",
       19,
       true,
       {"\r", " "},
       HelpLines(1, 19) + more + "\r\n" + ending},
      {"enter continues on a new screen",
       25,
       true,
       {"\r", " "},
       HelpLines(1, 20) + more + "\r\n" + HelpLines(21, 25) + ending},
      {"any key continues",
       45,
       true,
       {"x", "x", " "},
       HelpLines(1, 20) + more + "\r\n" + HelpLines(21, 40) + more + "\r\n" + HelpLines(41, 45) + ending},
      {"E ends the listing", 25, true, {"e", " "}, HelpLines(1, 20) + more + ending},
      {"a file without its marker ends at its last line", 5, false, {" "}, HelpLines(1, 5) + ending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    line.TakeOutput();
    // The first two lines of the file must not appear; the shown text begins with the one that
    // matches the third.
    std::string file = "Minutary help\r\nnever shown\r\nOne Moment Please....\r\n" + HelpLines(1, c.lines);
    // The marker need not fill its line, and nothing from that line or the section after it may
    // reach the caller.
    if (c.marker) file += "*BANK* and the rest\r\n" + std::string("Bank help\r\n*GAMBLE*\r\n");
    WriteFile("TIME.HLP", file);
    for (const char* key : c.keys) line.FeedLater(key);
    ShowMainHelp(visit);
    EXPECT_EQ(line.TakeOutput(), "One Moment Please....\r\n" + c.shown);
    // No key is left over, so there were not fewer prompts than expected.
    EXPECT_EQ(line.chunksToCome(), 0u);
    EXPECT_EQ(visit.currentFileName, "TIME.HLP");
  }
}

TEST_F(MainMenuTest, MainHelpEndsWhenTheCallerStopsTheOutput) {
  WriteFile("TIME.HLP", "a\r\nb\r\nOne Moment Please....\r\n" + HelpLines(1, 30) + "*BANK*\r\n");
  // The blank is already waiting and stops the listing before its first line; the later x answers
  // the closing prompt. The stop applies to the listing alone, so that prompt is still sent and
  // the output state is normal again afterwards.
  line.Feed(" ");
  line.FeedLater("x");
  ShowMainHelp(visit);
  EXPECT_EQ(line.output(), "One Moment Please....\r\n\r\n\r\n\r\nPress [Any Key] to continue...\r\n");
  EXPECT_EQ(visit.outputState, OutputState::kNormal);
}

TEST_F(MainMenuTest, MissingHelpFileGoesToTheErrorTrapNamingIt) {
  try {
    // The constructor removed the help file. The name must be in the visit as well as in the
    // failure, because the error trap reports it as the last file used.
    ShowMainHelp(visit);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), kErrorFileNotFound);
    EXPECT_EQ(failure.fileName(), "TIME.HLP");
  }
  EXPECT_EQ(visit.currentFileName, "TIME.HLP");
}

TEST_F(MainMenuTest, HelpSectionsForTheFeatureMenus) {
  WriteFile("time.hlp",
            "h1\r\nh2\r\nh3\r\nmain\r\n*BANK*\r\nbank 1\r\nbank 2\r\n*GAMBLE*\r\ngamble\r\n*TRANSFER*\r\n"
            "transfer\r\n*END*\r\ntrivia 1\r\ntrivia 2\r\n*END*\r\n*BYTE*\r\nbytes\r\n*BYTEEND*\r\n");
  struct Case {
    const char* start;
    const char* end;
    const char* shown;
  };
  // Reading starts after the first line with the start marker and ends before the next line with
  // the end marker; neither is shown. So "*END*" can serve as both: the one that closes the
  // transfer text opens the trivia text, and the second one closes it.
  const Case cases[] = {
      {"*BANK*", "*GAMBLE*", "bank 1\r\nbank 2\r\n"}, {"*GAMBLE*", "*TRANSFER*", "gamble\r\n"},
      {"*TRANSFER*", "*END*", "transfer\r\n"},        {"*END*", "*END*", "trivia 1\r\ntrivia 2\r\n"},
      {"*BYTE*", "*BYTEEND*", "bytes\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    line.TakeOutput();
    // Left over from a feature menu: without being cleared, these keys would limit what answers
    // the listing's prompts.
    visit.allowedKeys = "DWHQGR\r";
    ShowHelpSection(visit, c.start, c.end);
    EXPECT_EQ(line.TakeOutput(), std::string("\r\nOne Moment Please....\r\n\r\n") + c.shown);
    EXPECT_EQ(visit.allowedKeys, "") << "any key answers the listing's prompts";
  }
}

// ---- The sysop program.

// A stand-in for MUSYSOP: notes its arguments (how many, the first and the last) and working
// directory, and moves the caller's hand-over end moment (offset 91 of the caller's 107-byte record)
// by the seconds in the file "delta".
constexpr const char* kFakeSysopProgram = R"SH(#!/bin/sh
for last; do :; done
printf '%s\n' "$#" "$1" "$last" "$(pwd)" > musysop.args
rec=${last##*%}
rec=${rec%%~*}
off=$(( (rec - 1) * 107 + 91 ))
old=$(od -An -t d4 -j $off -N 4 TIME.DAT | tr -d ' ')
new=$(( old + $(cat delta) ))
byte() { printf "\\$(printf '%03o' $(( (new >> $1) & 255 )))"; }
{ byte 0; byte 8; byte 16; byte 24; } | dd of=TIME.DAT bs=1 seek=$off conv=notrunc 2>/dev/null
)SH";

TEST_F(MainMenuTest, SysopProgramArgument) {
  visit.visitMode = "LOCAL";
  // The parts are the word LOCAL or the node directory, then "%" with the record number, then "~"
  // with the interrupt line. For a remote visit the directory is used and not the visit mode,
  // though that holds a path here as well.
  EXPECT_EQ(SysopProgramArgument(visit), "LOCAL%2~4");
  visit.visitMode = "C:\\BBS\\";
  visit.nodeDirectory = "C:\\BBS\\WCWORK\\NODE3";
  visit.interruptLine = 0;
  EXPECT_EQ(SysopProgramArgument(visit), "C:\\BBS\\WCWORK\\NODE3%2~0");
}

TEST_F(MainMenuTest, SysopProgramHandsTheCallersTimeBack) {
  struct Case {
    const char* file;
    int delta;        // seconds the sysop program moves the end moment
    int minutesLeft;  // afterwards, from 60
  };
  // The minutes are cut to whole ones: 3600 - 90 = 3510 seconds give 58, and 3600 + 59 = 3659
  // still give 60. The names show that the program is found in any case and with or without its
  // extension.
  const Case cases[] = {
      {"MUSYSOP", 300, 65},
      {"musysop", 0, 60},
      {"MuSysop.Exe", -90, 58},
      {"musysop.exe", 59, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // All spellings are removed, so the one found is the one this case writes.
    for (const char* name : {"MUSYSOP", "musysop", "MuSysop.Exe", "musysop.exe", "musysop.args"})
      std::filesystem::remove(dir.path() + "/" + name);
    WriteFile(c.file, kFakeSysopProgram);
    chmod((dir.path() + "/" + c.file).c_str(), 0755);
    WriteFile("delta", std::to_string(c.delta));
    SetSecondsLeft(3600);
    line.TakeOutput();
    const int suspensions = console.Suspensions();
    // Characters a shell would act on reach the sysop program unchanged, as one argument.
    visit.nodeDirectory = dir.path() + "/node dir; echo $(id) `id` \"x\"";

    StartSysopProgram(visit);

    EXPECT_EQ(line.TakeOutput(), "One Moment Please....\r\n");
    EXPECT_EQ(console.Suspensions(), suspensions + 1);
    // Read in the order in which the program prints them, one per line.
    std::istringstream args(ReadFile("musysop.args"));
    std::string count, first, argument, where;
    std::getline(args, count);
    std::getline(args, first);
    std::getline(args, argument);
    std::getline(args, where);
    EXPECT_EQ(count, "2");
    EXPECT_EQ(first, "--charset=cp437") << "the caller's character set, as the door chose it";
    EXPECT_EQ(argument, visit.nodeDirectory + "%2~4");
    EXPECT_EQ(where, dir.path());
    EXPECT_EQ(CallerRecord().handOverEndMoment, 36000 + 3600 + c.delta);
    EXPECT_EQ(visit.userRecord.handOverEndMoment, 36000 + 3600 + c.delta) << "the record is read again";
    EXPECT_EQ(MinutesLeft(visit), std::to_string(c.minutesLeft));
  }
}

// A stop signal to the door while the sysop program runs (a host ending the node, Ctrl-C at the
// keyboard) ends the sysop program as a hang-up does, so that it hands the time back, and then the
// visit as a hang-up. One that does not end when told is killed, and the time stays as handed over.
TEST_F(MainMenuTest, StopSignalDuringTheSysopProgramEndsItThenTheVisit) {
  // The fake program without its first line, to be put into a shell function that the trap can
  // call. It gets the script's own arguments, so it finds the same record.
  const std::string handBack =
      std::string(kFakeSysopProgram).substr(std::string(kFakeSysopProgram).find('\n') + 1);
  struct Case {
    const char* what;
    int signal;
    bool endsWhenTold;
    int minutesLeft;  // afterwards, from 60
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, true, 65},
      {"SIGINT", SIGINT, true, 65},
      {"SIGQUIT", SIGQUIT, true, 65},
      {"deaf to SIGTERM", SIGTERM, false, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must exist before the program starts, because the script sends the signal to this very
    // process, which would end by default. It goes away with the case, so the visit's descriptor
    // is set back to -1 at the end.
    StopSignals stop;
    visit.stopSignalFd = stop.fd();
    WriteFile("delta", "300");
    std::filesystem::remove(dir.path() + "/ended");
    // Told to end, it writes the time back as the real one does; `sleep & wait` lets the trap run
    // at once, and the sleep holds none of the test's descriptors.
    const std::string told = c.endsWhenTold
                                 ? "trap 'echo told > ended; kill $!; hand_back \"$@\"; exit 0' TERM\n"
                                 : "trap 'echo told > ended' TERM\n";
    // The trap is set before the signal goes out, so the request to end cannot arrive too early.
    // The loop keeps the script running until it is told to end, or killed when its trap does not
    // exit.
    WriteFile("MUSYSOP", "#!/bin/sh\nhand_back() {\n" + handBack + "}\n" + told + "kill -" +
                             std::to_string(c.signal) +
                             " $PPID\nwhile :; do sleep 30 >/dev/null 2>&1 & wait; done\n");
    chmod((dir.path() + "/MUSYSOP").c_str(), 0755);
    SetSecondsLeft(3600);
    bool hungUp = false;
    try {
      StartSysopProgram(visit);
    } catch (const LineEvent& event) {
      hungUp = event.reason() == LineEventReason::kCarrierLost;
    }
    EXPECT_TRUE(hungUp) << "the visit ends as a hang-up";
    // The deaf program has been told as well: killing comes only after the request. It writes
    // nothing back, so its time stays at 60 minutes instead of 65.
    EXPECT_EQ(ReadFile("ended"), "told\n");
    EXPECT_EQ(MinutesLeft(visit), std::to_string(c.minutesLeft));
    visit.stopSignalFd = -1;
  }
}

TEST_F(MainMenuTest, SysopProgramKeepsWhatOthersWroteMeanwhile) {
  WriteFile("MUSYSOP", kFakeSysopProgram);
  chmod((dir.path() + "/MUSYSOP").c_str(), 0755);
  WriteFile("delta", "0");
  // A transfer from another node reached the caller's bank after the door last read the record.
  visit.userDatabase->UpdateUserRecord(visit.callerRecordNumber, [](UserRecord& r) { r.bankBalance = 25; });
  visit.userRecord.graphicMenus = 'N';
  StartSysopProgram(visit);
  EXPECT_EQ(CallerRecord().bankBalance, 25);
  EXPECT_EQ(visit.userRecord.bankBalance, 25);
  EXPECT_EQ(CallerRecord().graphicMenus, 'N');
}

// Never a silent redraw: a sysop program that is missing, cannot start or fails at its start is
// one line for the caller and the local screen, the detail in MINUTARY.ERR.
TEST_F(MainMenuTest, SysopProgramThatCannotRunIsAMessageAndALogEntry) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* message;
    std::vector<std::string> logged;  // parts of MINUTARY.ERR, in order
  };
  const Case cases[] = {
      {"missing",
       [] {},
       "The sysop program MUSYSOP was not found.",
       {"ERROR 53 ", "Last Disk File Used Before Error: MUSYSOP\r\n",
        "was looked for in " + dir.path() + "\r\n"}},
      {"not executable",
       [this] { WriteFile("MUSYSOP", kFakeSysopProgram); },
       "The sysop program MUSYSOP could not be started.",
       {"ERROR 70 ", dir.path() + "/MUSYSOP could not be started: Permission denied\r\n"}},
      {"failing at its start",
       [this] {
         // Marks that it ran and exits with status 1 without touching TIME.DAT, so the caller's
         // time must come back as it was.
         WriteFile("MUSYSOP", "#!/bin/sh\necho ran > musysop.args\nexit 1\n");
         chmod((dir.path() + "/MUSYSOP").c_str(), 0755);
       },
       "The sysop program MUSYSOP failed; see MINUTARY.ERR.",
       {"Minutary: the sysop program " + dir.path() + "/MUSYSOP ended with exit status 1 on 12-20-1991 at "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log must hold this case's entry only, and a program left by an earlier case would hide
    // the missing one.
    for (const char* name : {"MUSYSOP", "MINUTARY.ERR", "musysop.args"})
      std::filesystem::remove(dir.path() + "/" + name);
    c.setUp();
    line.TakeOutput();
    console.ClearScreen();
    // Answers the prompt after the message, which waits so that the redrawn menu does not wipe it
    // away unread.
    line.FeedLater(" ");
    const UserRecord before = CallerRecord();
    StartSysopProgram(visit);
    EXPECT_EQ(line.TakeOutput(), std::string("One Moment Please....\r\n") + c.message +
                                     "\r\nPress [Any Key] to continue...\r\n");
    EXPECT_NE(console.ScreenText().find(c.message), std::string::npos) << console.ScreenText();
    EXPECT_EQ(MinutesLeft(visit), "60");
    EXPECT_EQ(CallerRecord().bankBalance, before.bankBalance);
    const std::string log = ReadFile("MINUTARY.ERR");
    size_t at = 0;
    for (const std::string& part : c.logged) {
      // Each search begins at the last find, so the parts must appear in this order. After a miss
      // the position is npos and later parts would fail too, hence the break.
      at = log.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << "\nin\n" << log;
      if (at == std::string::npos) break;
    }
  }
}

}  // namespace
}  // namespace minutary
