// The real door on a pty starting the real sysop program from its main menu: the caller's time
// crosses both ways, the local console's arrows, a run by hand, carrier loss and the time limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/door_fixture.h"
#include "tests/support/remote_local_screen.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/visit_script.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

// The door looks for MUSYSOP in its own directory.
void InstallSysopProgram(const DoorFixture& door) {
  ASSERT_EQ(symlink(SysopBinary().c_str(), door.PathOf("MUSYSOP").c_str()), 0);
}

int64_t AddSysopCaller(const DoorFixture& door) {
  return AddCaller(door, [](UserRecord& r) { r.overrides.sysopMenu = 'Y'; });
}

// From the door's start to the sysop program's menu, started from the door's main menu.
VisitScript& EnterSysopMenu(VisitScript& caller) {
  return caller.ReachMainMenu().Press("S").Expect(" Your Selection >> ");
}

// The sysop program's time left changed to 100 minutes, and its menu back.
VisitScript& GiveAHundredMinutes(VisitScript& caller) {
  return caller.Press("3").Expect("???? >>> ").TypeLine("100").Expect(" Your Selection >> ");
}

// Back in the door (R), its main menu showing `minutes` left, and out (Q).
VisitScript& ReturnWithAndQuit(VisitScript& caller, const std::string& minutes) {
  return caller.Press("R")
      .Expect("Time Left: " + std::string(kAnsiRed) + minutes + "\r\n")
      .Expect("<COMMANDS:")
      .Press("Q")
      .EndsCleanly();
}

TEST(SysopWholeVisit, ChangedTimeLeftReachesTheHost) {
  DoorFixture door;
  InstallSysopProgram(door);
  AddSysopCaller(door);
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(caller.ReachMainMenu()
                  .Press("S")
                  .Expect("One Moment Please....")
                  .Expect("\x1b[2J\x1b[H\x1b[2J\x1b[H\r\n")
                  .Expect(std::string(kAnsiWhite) + "(3) Change Your Time Left\r\n")
                  .Expect(" Your Selection >> "));
  ASSERT_TRUE(ReturnWithAndQuit(GiveAHundredMinutes(caller), "100"));
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "100");
}

// The door hands the caller over a minute before midnight; the sysop program starts on the next day
// (its clock set apart by a wrapper the door starts in its place) and gives the caller 100 minutes
// from its own now, two minutes later: the door takes back 102, not a day less.
TEST(SysopWholeVisit, AHandOverJustBeforeMidnightCountsOnTheDoorsDay) {
  DoorFixture door;
  AddSysopCaller(door);
  door.WriteFile("MUSYSOP",
                 "#!/bin/sh\nFAKETIME='2026-12-21 00:01:00' exec '" + SysopBinary() + "' \"$@\"\n");
  ASSERT_EQ(chmod(door.PathOf("MUSYSOP").c_str(), 0755), 0);
  CallerScript visit(door, RunAt("23:59:00"));
  ASSERT_TRUE(visit.ReachMainMenu()
                  .Press("S")
                  .Expect(" Your Selection >> ")
                  .Press("3")
                  .Expect("???? >>> ")
                  .TypeLine("100")
                  .Expect(" Your Selection >> ")
                  .Press("R")
                  .Expect("Time Left: " + std::string(kAnsiRed) + "102\r\n")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "102");
}

// DEL, which today's terminals send for Backspace, corrects the typed minutes as BS does.
TEST(SysopWholeVisit, DeleteCorrectsTheTypedTimeLeft) {
  DoorFixture door;
  InstallSysopProgram(door);
  AddSysopCaller(door);
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(EnterSysopMenu(caller)
                  .Press("3")
                  .Expect("???? >>> ")
                  .Press("1005")
                  .Expect("1005")
                  .Send("\x7f")
                  .Expect("\b \b")
                  .Send("\r")
                  .Expect(" Your Selection >> "));
  ASSERT_TRUE(ReturnWithAndQuit(caller, "100"));
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "100");
}

// A host ends the node's programs with SIGTERM (to the door's process group, as a pty host does
// when its caller disconnects) while the sysop program runs: both end as on a hang-up, and the time
// the sysop program gave still reaches the host.
TEST(SysopWholeVisit, AStopSignalInsideEndsBothProgramsAndHandsTheTimeBack) {
  DoorFixture door;
  InstallSysopProgram(door);
  AddSysopCaller(door);
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(GiveAHundredMinutes(EnterSysopMenu(caller)));
  ASSERT_EQ(kill(-caller.process().pid(), SIGTERM), 0);
  ASSERT_TRUE(caller.EndsCleanly());
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "100");
  EXPECT_EQ(ReadCaller(door).lastOnDate, kVisitDay);
}

// The sysop program the door started: its only child.
pid_t ChildOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

// A stop signal to the door alone, or to the node's whole process group, while the sysop program
// waits for a key: the door ends the sysop program, which hands the time it gave back, and then the
// visit as a hang-up, with status 0.
TEST(SysopWholeVisit, AStopSignalToTheDoorOrItsGroupEndsBoth) {
  struct Case {
    const char* what;
    int signal;
    bool group;
  };
  const Case cases[] = {
      {"SIGTERM to the door", SIGTERM, false},
      {"SIGQUIT to the door", SIGQUIT, false},
      {"SIGINT to the group", SIGINT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorFixture door;
    InstallSysopProgram(door);
    AddSysopCaller(door);
    CallerScript caller(door, RunAt("14:03:22"));
    ASSERT_TRUE(GiveAHundredMinutes(EnterSysopMenu(caller)));
    const pid_t sysop = ChildOf(caller.process().pid());
    ASSERT_GT(sysop, 0);
    const pid_t target = c.group ? -caller.process().pid() : caller.process().pid();
    ASSERT_EQ(kill(target, c.signal), 0);
    EXPECT_TRUE(caller.EndsCleanly());
    EXPECT_NE(kill(sysop, 0), 0) << "the sysop program has ended too";
    EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "100");
    EXPECT_EQ(ReadCaller(door).lastOnDate, kVisitDay);
  }
}

TEST(SysopWholeVisit, CarrierLossInsideEndsBothProgramsWithTheRecordSaved) {
  DoorFixture door;
  InstallSysopProgram(door);
  AddSysopCaller(door);
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(EnterSysopMenu(caller).HangUp().EndsCleanly());
  const std::vector<std::string> userInfo = door.ReadLines("WCWORK/NODE1/USERINFO.DAT");
  EXPECT_EQ(userInfo.size(), 18u) << "USERINFO.DAT is written back";
  EXPECT_EQ(userInfo.at(7), "73");
  const UserRecord record = ReadCaller(door);
  EXPECT_EQ(record.lastOnDate, std::string(kVisitDay)) << "the caller's record is saved";
  EXPECT_EQ(record.handOverEndMoment, 14 * 3600 + 3 * 60 + 22 + 73 * 60);
}

// Started where nobody could answer it (no local keyboard, and a run by hand or a local caller, which
// use no line), the sysop program ends at once, says what it lacks and writes nothing back.
TEST(SysopWholeVisit, WithNeitherKeyboardNorLineItEndsAndSaysWhy) {
  struct Case {
    const char* what;
    bool byHand;
  };
  const Case cases[] = {{"a run by hand", true}, {"the drop file names a local caller", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorFixture door;
    AddSysopCaller(door);
    if (!c.byHand) door.SetLoggedOnLocally(true);
    const std::string before = door.ReadFile("TIME.DAT");
    DoorRun run;
    run.binary = SysopBinary();
    run.tail = c.byHand ? "" : door.nodeDir() + "%1~3";
    ScriptedCaller sysop(door, run);  // --line=stdio --console=none
    const ExitStatus status = sysop.WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 1) << status.Describe() << sysop.Stderr();
    EXPECT_NE(
        sysop.Stderr().find("musysop: no local keyboard (--console=none, or no terminal) and no caller's "
                            "line (" +
                            std::string(c.what) + "): nothing to read a key from\n"),
        std::string::npos)
        << sysop.Stderr();
    EXPECT_EQ(door.ReadFile("TIME.DAT"), before);
  }
}

// A run by hand at the local keyboard: no caller, two hours, and TIME.DAT untouched.
TEST(SysopWholeVisit, RunByHandShowsTheLocalMenu) {
  DoorFixture door;
  AddSysopCaller(door);
  const std::string before = door.ReadFile("TIME.DAT");
  KeyboardScript local(door, SysopRunByHand());
  ASSERT_TRUE(local.Expect("Your Selection >>"));
  const std::string screen = local.ScreenText();
  EXPECT_NE(screen.find("(Q) Quit Sysop Menu"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("(3)"), std::string::npos) << screen;
  EXPECT_NE(local.screen().RowText(24).find("*** SYSOP ***"), std::string::npos) << screen;
  EXPECT_NE(local.screen().RowText(24).find("120"), std::string::npos) << screen;
  ASSERT_TRUE(local.Press("q").EndsCleanly());
  EXPECT_EQ(door.ReadFile("TIME.DAT"), before);
}

// The door with its local screen on one pty and the caller on another, as on a node with a modem.
class SysopWithLocalScreen : public ::testing::Test {
 protected:
  void Start() {
    InstallSysopProgram(door);
    AddSysopCaller(door);
    PtyProcessOptions options;
    options.argv = {"/bin/sh", "-c", "exec \"$0\" --console=tty --line=\"$CALLER_LINE\" REMOTE",
                    PreloadableDoorBinary()};
    options.environment = ClockAt("14:03:22");
    options.environment.emplace_back("WCNODEID", "1");
    options.environment.emplace_back("TERM", "xterm");
    options.workingDirectory = door.doorDir();
    options.stderrTo = PtyProcessOptions::Stderr::kFile;
    options.stderrPath = door.rootDir() + "/stderr.txt";
    options.extraTerminals = {"CALLER_LINE"};
    process = std::make_unique<PtyProcess>(std::move(options));
    // The caller's side first; the local screen is read all along.
    script = std::make_unique<LocalScreenScript>(*process, process->extra(0), door.doorDir(),
                                                 door.rootDir() + "/stderr.txt");
  }
  LocalScreenScript& Script() { return *script; }
  VisitScript& ReachSysopMenu() { return EnterSysopMenu(Script()); }

  DoorFixture door;
  std::unique_ptr<PtyProcess> process;
  std::unique_ptr<LocalScreenScript> script;
};

// The local status row showing `minutes` as the minutes left.
std::function<bool(const VtermScreen&)> StatusShows(const std::string& minutes) {
  return [minutes](const VtermScreen& screen) {
    const std::string row = screen.RowText(24);
    return row.size() > 75 && row.substr(75).starts_with(minutes);
  };
}

TEST_F(SysopWithLocalScreen, ArrowOnTheLocalConsoleGivesFiveMinutes) {
  Start();
  ASSERT_TRUE(ReachSysopMenu()
                  .OnSysop()
                  .Press(kXtermUp)
                  .Press(kXtermUp)
                  .Press(kXtermDown)
                  .ExpectScreen("78 minutes on the status row", StatusShows("78")));
  ASSERT_TRUE(ReturnWithAndQuit(Script().OnCaller(), "78"));
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "78");
}

TEST_F(SysopWithLocalScreen, TimeLimitInsideReturnsToTheDoorWhichEndsTheVisit) {
  Start();
  ASSERT_TRUE(ReachSysopMenu().OnSysop());
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(Script().Send(kXtermDown));
  ASSERT_TRUE(
      Script().OnCaller().Expect("TIME LIMIT EXCEEDED!\r\n").Expect("Time Limit Exceeded...").EndsCleanly());
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").size(), 18u);
}

}  // namespace
}  // namespace minutary
