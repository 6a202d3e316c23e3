// The real door binary on a pseudo-terminal: as the caller sees it and as the sysop's local screen
// shows it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text/cp437.h"
#include "door/visit/startup.h"
#include "tests/support/ansi_colours.h"
#include "tests/support/door_fixture.h"
#include "tests/support/pty_process.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/visit_script.h"

namespace minutary {
namespace {

// The report as it stands on screen rows 1 to 5, so row n is compared with entry n - 1. The text
// is UTF-8, as the screen's row text is, hence the « and » of the last line.
const char* const kReportLines[] = {
    "Please notify SYSOP: Pgm failure in Minutary",
    "Error Name:File not found",
    "Error # 53 in line  0",
    "Last Disk File Used Before Error: MINUTARY.CFG",
    "« Closing the WILDCAT! Door and Returning to BBS -- Please Wait »",
};

// True when `text` has the shape of `pattern`, in which each "#" stands for a digit.
bool HasShape(std::string_view text, std::string_view pattern) {
  // The lengths must agree before the loop, which uses one index for both texts and would
  // otherwise run past the end of a shorter pattern.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    // "##-##" accepts "12-20" but not "1a-20", nor "12/20", because characters other than # must
    // match exactly.
    if (pattern[i] == '#' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

// The three lines a failure leaves in MINUTARY.ERR, whatever the date and time.
void ExpectErrorEntry(const std::vector<std::string>& log, size_t first, int number, const std::string& name,
                      const std::string& fileName) {
  // `first` is the index of the entry's heading. A failed assertion returns from this helper only;
  // the calling test goes on with its next statement.
  ASSERT_GE(log.size(), first + 3);
  const std::string heading =
      "Minutary ERROR " + std::to_string(number) + " at line 0 on ##-##-#### at ##:##:##";
  EXPECT_TRUE(HasShape(log[first], heading)) << log[first];
  EXPECT_EQ(log[first + 1], "Error Name: " + name);
  EXPECT_EQ(log[first + 2], "Last Disk File Used Before Error: " + fileName);
}

TEST(DoorProgram, RemoteStartUpShowsTheCallerNothing) {
  DoorFixture door;
  CallerScript caller(door);
  // The first bytes on the line are admission's first screen: a new screen (a line end, since no
  // graphic menus are known yet) and the program's name in white for this ANSI caller.
  ASSERT_TRUE(caller.Expect("Minutary 3.12"));
  // The match is tried at position 0 alone, so any byte sent to the caller before this screen
  // makes the test fail, even if the screen itself arrives intact.
  EXPECT_EQ(caller.Received().rfind("\r\n" + std::string(kAnsiWhite) + "Minutary 3.12", 0), 0u)
      << caller.Received();
  ASSERT_TRUE(caller.HangUp().EndsCleanly());
}

TEST(DoorProgram, FailuresAreShownLocallyAndLoggedOnePerReport) {
  DoorFixture door;
  door.RemoveConfig();
  {
    // The inner block ends this door and its terminal before the second failure is set up in the
    // same directory.
    LocalScreenDoor local(door);
    ExitStatus status = local.WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 1) << status.Describe() << "\n" << local.Stderr();
    std::unique_ptr<VtermScreen> screen = local.ScreenBeforeExit();
    for (int row = 1; row <= 5; ++row)
      EXPECT_EQ(screen->RowText(row), kReportLines[row - 1]) << screen->ScreenText();
    // Row 5 is the closing line, in bright white (15) on black (0).
    EXPECT_EQ(screen->ColoursAt(5, 3), (VtermScreen::Colours{15, 0}));
  }
  std::vector<std::string> log = door.ReadLines("MINUTARY.ERR");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Please give ALL information below when reporting bugs.");
  ExpectErrorEntry(log, 1, 53, "File not found", "MINUTARY.CFG");
  // The first CR LF must come right after the header's last character. A bare line feed there
  // would put the first match further on, or nowhere.
  EXPECT_EQ(door.ReadFile("MINUTARY.ERR").find("\r\n"), log[0].size()) << "DOS line ends";

  // A second failure, on a remote visit this time: three more lines and no second header.
  door.SetConfigLine(1, "The Minute Mill BBS");
  door.RemoveDropFile("DOOR.SYS");
  ScriptedCaller caller(door);
  ExitStatus status = caller.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 1) << status.Describe();
  EXPECT_EQ(caller.Received(), "") << "the caller's line is not open yet";
  log = door.ReadLines("MINUTARY.ERR");
  // One header and two entries of three lines: 1 + 3 + 3 = 7. The entries begin at indexes 1 and
  // 4, and the first must still be intact after the second is appended.
  ASSERT_EQ(log.size(), 7u);
  ExpectErrorEntry(log, 1, 53, "File not found", "MINUTARY.CFG");
  ExpectErrorEntry(log, 4, 53, "File not found", "USERINFO,DOOR.SYS");
}

TEST(DoorProgram, FailingErrorTrapSaysSoOnStandardError) {
  DoorFixture door;
  door.RemoveConfig();
  // A directory with the log's name cannot be opened for writing, so the trap fails while it
  // reports the missing configuration. The exit code is then 3 instead of the usual 1.
  ASSERT_EQ(mkdir(door.PathOf("MINUTARY.ERR").c_str(), 0755), 0);
  const std::string message = "Minutary: the error trap failed";
  {
    ScriptedCaller caller(door);
    ExitStatus status = caller.WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 3) << status.Describe();
    EXPECT_NE(caller.Stderr().find(message), std::string::npos) << caller.Stderr();
    EXPECT_EQ(caller.Received(), "");
  }
  // With a local screen the message is shown there, and again once the screen is given back.
  LocalScreenDoor local(door);
  ExitStatus status = local.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 3) << status.Describe();
  EXPECT_NE(local.ScreenBeforeExit()->ScreenText().find(message), std::string::npos) << local.ScreenText();
  // The local screen vanishes with the door, so the message must also reach standard error, where
  // it can still be read after the exit.
  EXPECT_NE(local.Stderr().find(message), std::string::npos) << local.Stderr();
}

TEST(DoorProgram, LocalVisitShowsTheBoxAndAsksForTheName) {
  DoorFixture door;
  KeyboardScript local(door);
  ASSERT_TRUE(local.Expect("ENTER YOUR FULL NAME (First and Last) >"));
  std::array<std::string, 12> box = LocalBoxRows();
  // Screen rows count from 1 and the array from 0. The box is held in CP437 and the screen gives
  // UTF-8, so each row is converted before comparing.
  for (int row = 1; row <= 12; ++row)
    EXPECT_EQ(local.screen().RowText(row), Cp437ToUtf8(box[static_cast<size_t>(row - 1)]))
        << "row " << row << "\n"
        << local.ScreenText();
  EXPECT_EQ(local.screen().ColoursAt(1, 1), (VtermScreen::Colours{15, 0}));
  EXPECT_EQ(local.screen().RowText(13), "");
  EXPECT_EQ(local.screen().RowText(14), "");
  EXPECT_EQ(local.screen().RowText(15), "Just press [ENTER] to use Walter Brennan");
  EXPECT_EQ(local.screen().RowText(16), "ENTER YOUR FULL NAME (First and Last) >");
  // The name is typed without Enter, so this checks the echo beside the prompt and leaves the
  // question unanswered.
  EXPECT_TRUE(local.Press("JOHN SMITH").Expect("ENTER YOUR FULL NAME (First and Last) >JOHN SMITH"));
}

TEST(DoorProgram, EmptyNameAnswerVisitsAsTheSysop) {
  DoorFixture door;
  door.SetConfigLine(2, "Walter Brennan");
  KeyboardScript local(door);
  // Admission looks the sysop's name up and, being new, offers to add it.
  ASSERT_TRUE(local.Expect("ENTER YOUR FULL NAME (First and Last) >")
                  .Press("\r")
                  .Expect("Your name is not in the database")
                  .Press("Y")
                  .Expect("Press [Any Key] to continue..."));
  // The record starts with the name in a field of 25 characters: 14 of name and 11 blanks. It is
  // read while the door still waits for a key, so the account must be in the file before that
  // prompt appears.
  EXPECT_EQ(door.ReadFile("TIME.DAT").substr(0, 25), "Walter Brennan           ");
}

TEST(DoorProgram, HelpAndUnknownOptions) {
  DoorFixture door;
  {
    PtyProcessOptions options;
    options.argv = {DoorBinary(), "--help"};
    options.workingDirectory = door.doorDir();
    PtyProcess help(std::move(options));
    ExitStatus status = help.WaitForExit(kDoorPatienceMs);
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
    // The help goes to standard output, which is the terminal here, so it is read back from the
    // line.
    const std::string& text = help.line().Received();
    for (const char* piece : {"usage: minutary", "LOCAL", "REMOTE", "--line=stdio", "--line=DEVICE",
                              "--console=tty", "--console=none", "WCNODEID"})
      EXPECT_NE(text.find(piece), std::string::npos) << piece << " missing from\n" << text;
  }
  std::string errors = door.rootDir() + "/errors.txt";
  PtyProcessOptions options;
  options.argv = {DoorBinary(), "--colour=blue", "LOCAL"};
  options.workingDirectory = door.doorDir();
  // Standard error goes to a file so that the two streams can be checked apart: nothing may reach
  // the line, and the file must hold the whole message and no more.
  options.stderrTo = PtyProcessOptions::Stderr::kFile;
  options.stderrPath = errors;
  PtyProcess wrong(std::move(options));
  ExitStatus status = wrong.WaitForExit(kDoorPatienceMs);
  EXPECT_TRUE(status.exited && status.code == 2) << status.Describe();
  EXPECT_EQ(wrong.line().Received(), "");
  std::ifstream in(errors);
  std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(message, "minutary: unknown option --colour=blue\nTry 'minutary --help'.\n");
  // A wrong option ends with code 2 before the error trap has any part in it, so no log may be
  // left behind.
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR"));
}

}  // namespace
}  // namespace minutary
