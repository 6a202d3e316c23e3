/*
 * Runs StartUp on a scripted visit and checks the state it leaves behind: mode, node directory,
 * port settings, flags, drop lines and the end of the visit. Each test first shapes the
 * configuration, drop files, environment, clock or keys through the harness, because StartUp reads
 * them while it runs. The command tail picks the path: a local visit asks for a name on the
 * console and reads no drop files, while other tails lead through the node directory to DOOR.SYS
 * and USERINFO.DAT. The line is opened after the files have been read, so a failed read leaves no
 * open call.
 */
#include "door/visit/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/serial/line.h"
#include "common/text/cp437.h"
#include "tests/support/visit_harness.h"

namespace minutary {
namespace {

constexpr int32_t kDec20_1991 = 2448611;  // Date2Julian("12-20-1991")

// Runs start-up and returns the failure it ended with, if any.
std::optional<Failure> StartUpFailure(Visit& visit) {
  try {
    StartUp(visit);
  } catch (const Failure& failure) {
    // The failure is returned by value because the caught object ends with the handler. The visit
    // keeps what was set before the throw, which lets tests inspect nodeDirectory and
    // currentFileName afterwards. Other exception types pass through and fail the test.
    return failure;
  }
  return std::nullopt;
}

TEST(StartUpTail, ModeAndHomeDirectoryFollowTheTail) {
  struct Case {
    std::string tail;
    std::string mode;
    bool local;
  };
  // An empty tail counts as LOCAL, but the comparison is case-sensitive: "local" is kept as the
  // mode and the visit is treated as remote.
  for (const Case& c : {Case{"", "LOCAL", true}, Case{"LOCAL", "LOCAL", true}, Case{"local", "local", false},
                        Case{"REMOTE", "REMOTE", false}}) {
    SCOPED_TRACE("tail \"" + c.tail + "\"");
    VisitHarness h(c.tail);
    // Enter answers the name prompt of the local rows, and must be queued before StartUp reaches
    // it.
    h.console.PushKeys("\r");
    StartUp(h.visit);
    EXPECT_EQ(h.visit.visitMode, c.mode);
    EXPECT_EQ(h.visit.IsLocalVisit(), c.local);
    EXPECT_EQ(h.visit.localModeFlag, c.local ? 1 : 0);
    // Only a node home directory in the tail replaces line 12.
    EXPECT_EQ(h.visit.config.Line(12), h.door.homeDir());
    EXPECT_EQ(h.visit.nodeDirectory, c.local ? "" : h.door.nodeDir());
  }
}

TEST(StartUpTail, NodeHomeDirectoryInTheTailReplacesLineTwelve) {
  VisitHarness h;
  h.door.SetConfigLine(12, "C:\\SOMEWHERE\\ELSE\\");
  h.door.SetCallerName("TAIL CALLER");
  // The tail as a DOS batch file writes it, with backslashes, naming the fixture's door directory.
  std::string tail = h.door.homeDir();
  for (char& c : tail)
    if (c == '/') c = '\\';
  // The tail is set after construction because it contains the fixture's own directory, which is
  // known only once the harness exists.
  h.visit.commandTail = tail;
  StartUp(h.visit);
  EXPECT_EQ(h.visit.visitMode, tail);
  EXPECT_EQ(h.visit.config.Line(12), tail);
  EXPECT_EQ(h.visit.nodeDirectory, h.door.nodeDir());
  EXPECT_EQ(h.visit.callerName, "TAIL CALLER");
}

TEST(StartUpTail, DriveLetterTailLooksForTheDropFilesUnderIt) {
  VisitHarness h("D:\\WC\\NODE2\\");
  h.environment["WCNODEID"] = "2";
  std::optional<Failure> failure = StartUpFailure(h.visit);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(h.visit.config.Line(12), "D:\\WC\\NODE2\\");
  // Backslashes become slashes, then WCWORK/NODE and the number from WCNODEID are added. The
  // directory is stored before the files are read, so it is still there after the failure.
  EXPECT_EQ(h.visit.nodeDirectory, "D:/WC/NODE2/WCWORK/NODE2");
  EXPECT_EQ(h.visit.currentFileName, "USERINFO,DOOR.SYS");
  EXPECT_EQ(failure->fileName(), "USERINFO,DOOR.SYS");
  EXPECT_TRUE(h.line.openCalls().empty());
}

TEST(StartUpRemote, NodeNumberAndInterruptLineFromTheEnvironment) {
  struct Case {
    std::optional<std::string> nodeId;
    std::optional<std::string> irqId;
    double node;
    int16_t irq;
  };
  // An unset or "0" node number becomes 1, and the blank in " 7" is skipped. The interrupt line is
  // rounded, not cut: "10.6" gives 11. An empty or unset one gives 0.
  for (const Case& c : {Case{std::nullopt, std::nullopt, 1, 0}, Case{"0", "", 1, 0}, Case{"3", "5", 3, 5},
                        Case{" 7", "10.6", 7, 11}}) {
    SCOPED_TRACE("WCNODEID " + c.nodeId.value_or("(unset)") + ", WCIRQID " + c.irqId.value_or("(unset)"));
    VisitHarness h;
    h.door.UseNode(static_cast<int>(c.node));
    if (c.nodeId) h.environment["WCNODEID"] = *c.nodeId;
    if (c.irqId) h.environment["WCIRQID"] = *c.irqId;
    StartUp(h.visit);
    EXPECT_EQ(h.visit.nodeNumber, c.node);
    EXPECT_EQ(h.visit.interruptLine, c.irq);
    EXPECT_EQ(h.visit.nodeDirectory,
              h.door.doorDir() + "/WCWORK/NODE" + std::to_string(static_cast<int>(c.node)));
    // The ASSERT guards the index on the next line, which would be out of range if the port had
    // not been opened.
    ASSERT_EQ(h.line.openCalls().size(), 1u);
    EXPECT_EQ(h.line.openCalls()[0].interruptLine, c.irq);
  }
}

TEST(StartUpRemote, NodeDirectoryIsFoundWhateverItsCase) {
  VisitHarness h;
  h.door.UseNode(4);
  std::string upper = h.door.doorDir() + "/WCWORK";
  // The parent is renamed first, so the second rename already has to use the lowercase "wcwork".
  ASSERT_EQ(std::rename(upper.c_str(), (h.door.doorDir() + "/wcwork").c_str()), 0);
  ASSERT_EQ(
      std::rename((h.door.doorDir() + "/wcwork/NODE4").c_str(), (h.door.doorDir() + "/wcwork/node4").c_str()),
      0);
  h.environment["WCNODEID"] = "4";
  StartUp(h.visit);
  // The result carries the spelling found on disk, not the uppercase one that was looked for.
  EXPECT_EQ(h.visit.nodeDirectory, h.door.doorDir() + "/wcwork/node4");
  EXPECT_EQ(h.visit.drop.Line(1), "MARY PORTER");
}

TEST(StartUpRemote, FlowControlFromLineFive) {
  struct Case {
    const char* line;
    // Values 0 to 3 pass unchanged. "-1" gives 3, so it is not clamped to the nearest bound, and
    // text without a number gives 0.
    int handshake;
  } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"-1", 3}, {"99999", 3}, {"NONE", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    VisitHarness h;
    h.door.SetConfigLine(5, c.line);
    StartUp(h.visit);
    ASSERT_EQ(h.line.openCalls().size(), 1u);
    EXPECT_EQ(h.line.openCalls()[0].handshake, c.handshake);
  }
}

TEST(StartUpRemote, CallerOnTheLineOpensThePortSilently) {
  VisitHarness h;
  h.door.SetConfigLine(5, "2");
  h.door.SetComPort("COM3:");
  h.environment["WCIRQID"] = "7";
  StartUp(h.visit);
  ASSERT_EQ(h.line.openCalls().size(), 1u);
  const ScriptedLine::PortSettings& open = h.line.openCalls()[0];
  EXPECT_EQ(open.port, 3);
  EXPECT_EQ(open.interruptLine, 7);
  EXPECT_EQ(open.format1, 0);
  EXPECT_EQ(open.format2, 0);
  EXPECT_EQ(open.speed, 0);
  EXPECT_EQ(open.handshake, 2);
  // Carrier mode follows the caller's place: signal for one on the line, ignore for one at the
  // host keyboard or in local mode.
  EXPECT_EQ(h.line.carrierMode(), kCarrierModeSignal);
  EXPECT_EQ(h.visit.localModeFlag, 0);
  EXPECT_EQ(h.visit.portNumber, 3);
  EXPECT_EQ(h.line.output(), "") << "nothing is shown to a remote caller during start-up";
  EXPECT_EQ(h.visit.callerName, "MARY PORTER");
  EXPECT_EQ(h.visit.drop.DoorSysLine(1), "COM3:");
}

TEST(StartUpRemote, PortDigitIsTheFourthCharacter) {
  struct Case {
    const char* field;
    int port;
  };
  // In "COM2:" the fourth character is 2. "COM" has no fourth character and "COMX:" has no digit
  // there, so both give 0.
  for (const Case& c : {Case{"COM1:", 1}, Case{"COM2:", 2}, Case{"COM", 0}, Case{"COMX:", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(PortNumberFrom(c.field), c.port);
  }
  VisitHarness h;
  h.door.SetComPort("COM0:");
  StartUp(h.visit);
  ASSERT_EQ(h.line.openCalls().size(), 1u);
  EXPECT_EQ(h.line.openCalls()[0].port, 0);
  // Port 0 is still passed to open, but leaves the line out of use even though the caller is
  // remote.
  EXPECT_FALSE(h.line.inUse());
}

TEST(StartUpRemote, AnsiAndLocalDisplayFromTheDropFilesAndConfiguration) {
  struct Case {
    const char* graphics;
    const char* displaySetting;
    const char* hostDisplay;
    int ansi;
    int display;
  };
  // Only "GR" turns ANSI on; "RIP" does not. "READ WILDCAT!" defers to the host's setting, where
  // "Y" counts and "y" does not. "always off" in lowercase is not recognised, and the display ends
  // up on although the host says "N".
  for (const Case& c : {Case{"GR", "READ WILDCAT!", "Y", 1, 1}, Case{"NG", "READ WILDCAT!", "N", 0, 0},
                        Case{"RIP", "READ WILDCAT!", "y", 0, 0}, Case{"GR", "ALWAYS ON", "N", 1, 1},
                        Case{"GR", "ALWAYS OFF", "Y", 1, 0}, Case{"GR", "always off", "N", 1, 1}}) {
    SCOPED_TRACE(std::string(c.graphics) + " / " + c.displaySetting + " / " + c.hostDisplay);
    VisitHarness h;
    h.door.SetGraphics(c.graphics);
    h.door.SetConfigLine(26, c.displaySetting);
    h.door.SetHostDisplay(c.hostDisplay);
    StartUp(h.visit);
    EXPECT_EQ(h.visit.ansiFlag, c.ansi);
    EXPECT_EQ(h.visit.localDisplayFlag, c.display);
  }
}

TEST(StartUpRemote, CallerLoggedOnAtTheHostKeyboardUsesNoPort) {
  VisitHarness h;
  h.door.SetLoggedOnLocally(true);
  h.door.SetGraphics("GR");
  // On the line, these settings would give ANSI 1 and display 0. The opposite values expected
  // below show that they are passed over for a caller at the host.
  h.door.SetConfigLine(26, "ALWAYS OFF");
  StartUp(h.visit);
  EXPECT_EQ(h.visit.visitMode, "REMOTE");
  // visitMode and localModeFlag are separate: the mode still says REMOTE while the flag already
  // marks the visit as local.
  EXPECT_EQ(h.visit.localModeFlag, 1);
  ASSERT_EQ(h.line.openCalls().size(), 1u);
  EXPECT_EQ(h.line.openCalls()[0].port, 0);
  EXPECT_EQ(h.line.carrierMode(), kCarrierModeIgnore);
  // The line's settings are the caller's only when the caller is on the line.
  EXPECT_EQ(h.visit.ansiFlag, 0);
  EXPECT_EQ(h.visit.localDisplayFlag, 1);
}

TEST(StartUpFailures, NameTheFileBeingRead) {
  struct Case {
    const char* what;
    // Runs on a fixture that is otherwise complete, so each row breaks one thing and the error
    // number can be tied to it.
    std::function<void(DoorFixture&)> spoil;
    int number;
    const char* fileName;
  };
  // The two drop files share the label "USERINFO,DOOR.SYS", so the name alone does not tell which
  // one failed. A missing directory is told from a missing file by its number, kErrorPathNotFound
  // against kErrorFileNotFound.
  const Case cases[] = {
      {"no MINUTARY.CFG", [](DoorFixture& d) { d.RemoveConfig(); }, kErrorFileNotFound, "MINUTARY.CFG"},
      {"MINUTARY.CFG of 29 lines", [](DoorFixture& d) { d.TruncateConfig(29); }, kErrorInputPastEnd,
       "MINUTARY.CFG"},
      {"no USERINFO.DAT", [](DoorFixture& d) { d.RemoveDropFile("USERINFO.DAT"); }, kErrorFileNotFound,
       "USERINFO,DOOR.SYS"},
      {"no DOOR.SYS", [](DoorFixture& d) { d.RemoveDropFile("DOOR.SYS"); }, kErrorFileNotFound,
       "USERINFO,DOOR.SYS"},
      {"empty DOOR.SYS", [](DoorFixture& d) { d.WriteFile("WCWORK/NODE1/DOOR.SYS", ""); }, kErrorInputPastEnd,
       "USERINFO,DOOR.SYS"},
      {"no node directory", [](DoorFixture& d) { d.SetConfigLine(12, d.rootDir() + "/nowhere/"); },
       kErrorPathNotFound, "USERINFO,DOOR.SYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VisitHarness h;
    c.spoil(h.door);
    std::optional<Failure> failure = StartUpFailure(h.visit);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), c.number);
    EXPECT_EQ(h.visit.currentFileName, c.fileName);
    EXPECT_TRUE(h.line.openCalls().empty()) << "the port is opened only after the files are read";
  }
}

TEST(StartUpValues, ClosingWindowFromLinesNineAndTen) {
  struct Case {
    const char* text;
    double seconds;
  };
  // The text is read by position: hours from the first two characters, minutes from the fourth
  // onward. "22:30" gives 22*3600 + 30*60 = 81000, but "7:45" has "5" in fourth place and gives
  // 7*3600 + 5*60 = 25500.
  for (const Case& c : {Case{"22:30", 81000}, Case{"00:00", 0}, Case{"", 0}, Case{"06:05", 21900},
                        Case{"7:45", 25500}, Case{"23:5", 83100}, Case{"ab:cd", 0}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClockTextSeconds(c.text), c.seconds);
  }
  VisitHarness h;
  h.door.SetConfigLine(9, "22:30");
  h.door.SetConfigLine(10, "06:05");
  h.door.SetConfigLine(1, "Night Owl BBS");
  StartUp(h.visit);
  // The start may be later than the end, as for a window across midnight; the two values are
  // stored as they are, without reordering.
  EXPECT_EQ(h.visit.closingStart, 81000);
  EXPECT_EQ(h.visit.closingEnd, 21900);
  EXPECT_EQ(h.visit.BbsName(), "Night Owl BBS");
  EXPECT_EQ(h.visit.programName, "Minutary");
  EXPECT_EQ(h.visit.programVersion, "3.12");
  EXPECT_EQ(h.visit.recordLoadedFlag, 0);
  EXPECT_EQ(h.visit.loggingFlag, 0);
  EXPECT_EQ(h.visit.logOffFlag, 0);
}

TEST(StartUpValues, RandomGeneratorSeededFromTheClock) {
  VisitHarness h("REMOTE", "12-20-1991", 36000.25);
  StartUp(h.visit);
  ASSERT_EQ(h.random.seeds().size(), 1u);
  // The seed is the clock time in milliseconds: 36000.25 * 1000 = 36000250.
  EXPECT_EQ(h.random.seeds()[0], 36000250u);
}

TEST(StartUpVisitEnd, MinutesFromTheDropLinesAtTheMomentOfStart) {
  struct Case {
    const char* what;
    double now;
    int minutes;
    const char* dayRule;
    int dayMinutes;
    int32_t day;
    float second;
    const char* line13After;
  };
  const Case cases[] = {
      {"90 minutes at 23:30", 84600, 90, "NO", 0, kDec20_1991 + 1, 3600, "0"},
      {"exactly midnight stays today", 84600, 30, "NO", 0, kDec20_1991, 86400, "0"},
      {"one second past midnight", 84601, 30, "NO", 0, kDec20_1991 + 1, 1, "0"},
      {"fraction of the second dropped", 36000.9, 10, "NO", 0, kDec20_1991, 36600, "0"},
      {"DAY adds line 13", 36000, 30, "DAY", 15, kDec20_1991, 36000 + 45 * 60, "0"},
      {"line 13 ignored without DAY", 36000, 30, "day", 15, kDec20_1991, 36000 + 30 * 60, "15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VisitHarness h("REMOTE", "12-20-1991", c.now);
    h.door.SetMinutesLeft(c.minutes);
    h.door.SetConfigLine(6, c.dayRule);
    h.door.SetDayMinutes(c.dayMinutes);
    StartUp(h.visit);
    // A day number near 2.4 million is below 2^24, so a float holds it exactly and the equality is
    // sound.
    EXPECT_EQ(h.visit.visitEnd.day, static_cast<float>(c.day));
    EXPECT_EQ(h.visit.visitEnd.second, c.second);
    EXPECT_EQ(h.visit.drop.Line(13), c.line13After);
  }
}

// Each test gets a fresh harness with the LOCAL tail. It must queue the answer to the name prompt
// before calling StartUp.
class LocalStartUp : public ::testing::Test {
 protected:
  LocalStartUp() : h("LOCAL") {}
  VisitHarness h;
};

TEST_F(LocalStartUp, ShowsTheBoxAndTheNamePromptOnTheLocalScreenOnly) {
  h.console.PushKeys("JOHN SMITH\r");
  StartUp(h.visit);
  std::array<std::string, 12> box = LocalBoxRows();
  EXPECT_EQ(box[0], "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(box[11], "\xC8" + std::string(78, '\xCD') + "\xBC");
  // The text takes 73 columns and the padding 5, which with the two border bytes fills the
  // 80-column row.
  EXPECT_EQ(box[1],
            "\xBA" +
                std::string(" You are now entering Minutary locally. To run Minutary through Wildcat!,") +
                std::string(5, ' ') + "\xBA");
  for (int row = 1; row <= 12; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    // Console rows count from 1 and the array from 0. RowBytes compares raw CP437 bytes, while
    // RowText below gives readable characters.
    EXPECT_EQ(h.console.RowBytes(row), box[static_cast<size_t>(row - 1)]);
    EXPECT_EQ(h.console.CellAt(row, 40).foreground, kBrightWhite);
    EXPECT_EQ(h.console.CellAt(row, 40).background, kBlack);
  }
  EXPECT_EQ(h.console.RowText(10),
            "║ MINUTARY C:\\HOME\\<== Where HOME is your node home directory. You must create ║");
  EXPECT_EQ(h.console.RowText(13), "");
  EXPECT_EQ(h.console.RowText(14), "");
  EXPECT_EQ(h.console.RowText(15), "Just press [ENTER] to use Walter Brennan");
  // The typed name is echoed behind the prompt, and the Enter that ends it leaves no mark on the
  // row.
  EXPECT_EQ(h.console.RowText(16), "ENTER YOUR FULL NAME (First and Last) >JOHN SMITH");
  EXPECT_EQ(h.line.output(), "");
  EXPECT_EQ(h.visit.callerName, "JOHN SMITH");
}

TEST_F(LocalStartUp, FillsTheDropLinesAsTheHostWould) {
  h.door.SetConfigLine(20, "VALIDATED");
  h.door.SetConfigLine(6, "DAY");
  h.console.PushKeys("Jane Doe\r");
  StartUp(h.visit);
  EXPECT_EQ(h.visit.drop.Line(1), "Jane Doe");
  EXPECT_EQ(h.visit.drop.Line(5), "120");
  EXPECT_EQ(h.visit.drop.Line(8), "120");
  EXPECT_EQ(h.visit.drop.Line(12), "VALIDATED");
  // Line 13 held the profile name, worth 0 minutes under "DAY", and then reads "0".
  EXPECT_EQ(h.visit.drop.Line(13), "0");
  EXPECT_EQ(h.visit.drop.Line(21), "") << "no drop file is read in local mode";
  EXPECT_EQ(h.visit.nodeDirectory, "");
  EXPECT_EQ(h.visit.localModeFlag, 1);
  ASSERT_EQ(h.line.openCalls().size(), 1u);
  EXPECT_EQ(h.line.openCalls()[0].port, 0);
  EXPECT_EQ(h.line.carrierMode(), kCarrierModeIgnore);
  EXPECT_EQ(h.visit.visitEnd.day, static_cast<float>(kDec20_1991));
  // The harness clock stands at 36000 here, so the visit ends at 36000 + 7200 = 43200 on the same
  // day.
  EXPECT_EQ(h.visit.visitEnd.second, 36000 + 120 * 60);
}

TEST_F(LocalStartUp, EmptyAnswerTakesTheSysopsName) {
  h.door.SetConfigLine(2, "Walter Brennan");
  h.console.PushKeys("\r");
  StartUp(h.visit);
  EXPECT_EQ(h.visit.drop.Line(1), "Walter Brennan");
  EXPECT_EQ(h.visit.callerName, "Walter Brennan");
}

TEST_F(LocalStartUp, LocalDropFilesAreNotRead) {
  // A local visit needs no node directory or drop files at all.
  h.door.RemoveDropFile("USERINFO.DAT");
  h.door.RemoveDropFile("DOOR.SYS");
  h.console.PushKeys("\r");
  StartUp(h.visit);
  // Reading the drop files would have changed this name to "USERINFO,DOOR.SYS", so the
  // configuration's name shows that this step was skipped.
  EXPECT_EQ(h.visit.currentFileName, "MINUTARY.CFG");
}

}  // namespace
}  // namespace minutary
