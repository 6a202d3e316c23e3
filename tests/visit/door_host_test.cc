// The real door as hosts run it and callers use it from outside: lines named on the command line,
// hosts that end the door with a signal, callers that stop reading or paste, files that are not
// what they should be.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

// Each COM field here names no usable port, so the visit can reach its first screen only over the
// line given on the command line. Hanging up there must still end the door with 0.
TEST(DoorHost, LineNamedOnTheCommandLineWinsOverTheDropFile) {
  for (const char* comField : {"", "0", "COM0:", "garbage"}) {
    SCOPED_TRACE(comField);
    DoorFixture door;
    door.SetComPort(comField);
    CallerScript caller(door);
    ASSERT_TRUE(caller.Expect("Minutary 3.12", 5000).HangUp().EndsWith(0));
  }
}

// Twelve doors share one door directory for three rounds, so their writes to common files meet
// while they leave. The fixture is kept between rounds, so later rounds run on files that earlier
// ones have already written.
TEST(DoorHost, NodesLeavingAtTheSameMomentAllHandTheirTimeBack) {
  constexpr int kNodes = 12;
  DoorFixture door;
  door.SetConfigLine(13, "MINUTARY.BLT");
  AddCallerOnEveryNode(door, kNodes);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<CallerScript>> callers;
    for (int node = 1; node <= kNodes; ++node) {
      door.UseNode(node);
      door.SetCallerName("CALLER NUMBER " + std::to_string(node));
      // Every node gets its own number of minutes, so time handed to the wrong node shows up: node
      // 7 must get 37 back, not a neighbour's 36 or 38.
      door.SetMinutesLeft(30 + node);
      DoorRun run = RunAt("14:03:22");
      // The fixture is one directory for all nodes; this variable is what tells each door process
      // which node it serves.
      run.environment.emplace_back("WCNODEID", std::to_string(node));
      callers.push_back(std::make_unique<CallerScript>(door, std::move(run)));
    }
    // Two separate loops: all callers must stand at the main menu before the first Q is sent. In a
    // single loop the early nodes could be gone before the late ones arrive, and the exits would
    // not overlap.
    for (auto& caller : callers) ASSERT_TRUE(caller->ReachMainMenu());
    for (auto& caller : callers) ASSERT_TRUE(caller->Press("Q"));
    for (int node = 1; node <= kNodes; ++node) {
      EXPECT_TRUE(callers[static_cast<size_t>(node - 1)]->EndsWith(0)) << "node " << node;
      std::vector<std::string> handedBack =
          door.ReadLines("WCWORK/NODE" + std::to_string(node) + "/USERINFO.DAT");
      ASSERT_EQ(handedBack.size(), 18u) << "node " << node << " was not written back";
      EXPECT_EQ(handedBack[7], std::to_string(30 + node)) << "node " << node;
    }
    EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
  }
}

// The signs that the visit ended through the exit path: the visit counted, the time handed back.
void ExpectHandedBack(const DoorFixture& door, const std::string& minutes) {
  std::vector<std::string> handedBack = door.ReadLines("WCWORK/NODE1/USERINFO.DAT");
  ASSERT_EQ(handedBack.size(), 18u) << "USERINFO.DAT was not written back";
  EXPECT_EQ(handedBack[7], minutes);
  EXPECT_EQ(MasterItem(door, 10).substr(0, 2), " 1") << "the visit was not counted";
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
}

// A fresh fixture for each signal keeps the visit count at 1. The log line expects the starting
// time 14:03:22 at exit as well, so the time handed back is the full 73 minutes.
TEST(DoorHost, StopSignalsAtTheMainMenuSaveAndHandBack) {
  for (int signal : {SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    DoorFixture door;
    door.SetConfigLine(4, "MINUTARY.LOG");
    AddCaller(door);
    CallerScript caller(door, RunAt("14:03:22"));
    ASSERT_TRUE(caller.ReachMainMenu());
    caller.process().Signal(signal);
    EXPECT_TRUE(caller.EndsWith(0));
    ExpectHandedBack(door, "73");
    EXPECT_NE(door.ReadFile("MINUTARY.LOG").find("exited Minutary at 14:03:22 with 73 mins."),
              std::string::npos)
        << door.ReadFile("MINUTARY.LOG");
  }
}

TEST(DoorHost, ACallerWhoStopsReadingDoesNotHoldTheNode) {
  DoorFixture door;
  AddCaller(door);
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(caller.ReachMainMenu());
  // Keys that each redraw the menu, and nobody reads: the door's sends fill the terminal and wait.
  ASSERT_TRUE(caller.Press(std::string(200, '1')));
  // The first redraw has arrived unread and the door sleeps: with 200 of them to send, in its send
  // to the full terminal.
  pollfd output{caller.process().line().masterFd(), POLLIN, 0};
  // `poll` only asks whether output is there and reads none of it. Reading here would make room in
  // the terminal and free the very send that the test wants blocked.
  ASSERT_EQ(poll(&output, 1, kDoorPatienceMs), 1);
  ASSERT_TRUE(caller.process().WaitUntilSleeping(kDoorPatienceMs));
  // The clock starts before the signal is sent, so the time measured covers everything from the
  // signal to the exit.
  const auto before = std::chrono::steady_clock::now();
  // The host gives up on the node; the blocked send must notice.
  caller.process().Signal(SIGTERM);
  ExitStatus status = caller.caller().WaitForExit(10000);
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << "\n" << caller.Stderr();
  // The wait above allows 10 seconds but the limit is 5, so a door that leaves late fails here as
  // slow, with its exit status still known.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  ExpectHandedBack(door, "73");
}

TEST(DoorHost, ALostLocalTerminalEndsALocalVisit) {
  DoorFixture door;
  LocalScreenDoor local(door);
  ASSERT_TRUE(local.WaitForText("ENTER YOUR FULL NAME (First and Last) >")) << local.ScreenText();
  const auto before = std::chrono::steady_clock::now();
  // Closing the master side hangs up the terminal under the door while it waits for a name. It
  // must notice within a second and leave with 0, without an entry in MINUTARY.ERR.
  local.process().line().Close();
  ExitStatus status = local.WaitForExit(5000);
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << "\n" << local.Stderr();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR"));
}

// Unlike a terminal lost at the name question, here a caller has been admitted, so the exit must
// also count the visit. The empty answer takes the sysop's name, and Y opens the account that is
// then saved.
TEST(DoorHost, ALostLocalTerminalAtTheMainMenuSavesTheLocalCaller) {
  DoorFixture door;
  door.SetConfigLine(4, "MINUTARY.LOG");
  KeyboardScript local(door);
  // The welcome, then the new account's notice below it, each waiting for a key.
  ASSERT_TRUE(
      local.Expect("ENTER YOUR FULL NAME (First and Last) >")
          .Press("\r")
          .Expect("Your name is not in the database")
          .Press("Y")
          .Expect("Press [Any Key] to continue...")
          .Press(" ")
          .ExpectScreen("the new account's notice and its key prompt",
                        [](const VtermScreen& s) {
                          const std::vector<int> notice = RowsContaining(s, "An account has been opened");
                          const std::vector<int> prompts = RowsContaining(s, "Press [Any Key]");
                          // The welcome's prompt has the same text and may still be on the screen,
                          // so finding a prompt is not enough: the lowest one must stand below the
                          // notice. With the notice on row 14, a prompt on row 10 alone fails, and
                          // prompts on 10 and 16 pass. The empty checks come first because
                          // `back()` and `front()` need an element.
                          return !notice.empty() && !prompts.empty() && prompts.back() > notice.front();
                        })
          .Press(" ")
          .Expect("<COMMANDS:"));
  local.local().process().line().Close();
  ExitStatus status = local.local().WaitForExit(5000);
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << "\n" << local.Stderr();
  EXPECT_EQ(MasterItem(door, 10).substr(0, 2), " 1") << "the visit was not counted";
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR"));
}

// Opening a FIFO for reading normally blocks until a writer comes, and none does here. The door
// must therefore refuse the file by its kind, and the 5 second wait tells a refusal from a hang.
// The real file is removed first because `mkfifo` fails when the name exists.
TEST(DoorHost, AFifoInPlaceOfAnInputFileEndsInTheTrapAtOnce) {
  DoorFixture door;
  door.RemoveConfig();
  ASSERT_EQ(mkfifo(door.PathOf("MINUTARY.CFG").c_str(), 0600), 0);
  ScriptedCaller caller(door);
  ExitStatus status = caller.WaitForExit(5000);
  EXPECT_TRUE(status.exited && status.code == 1) << status.Describe() << "\n" << caller.Stderr();
  std::vector<std::string> log = door.ReadLines("MINUTARY.ERR");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], "Error Name: Bad file name specified");
  EXPECT_EQ(log[3], "Last Disk File Used Before Error: MINUTARY.CFG");
}

TEST(DoorHost, TheTrapsReportReachesStandardError) {
  DoorFixture door;
  door.RemoveConfig();
  CallerScript caller(door);
  ASSERT_TRUE(caller.EndsWith(1));
  EXPECT_NE(caller.Stderr().find("error 53 (File not found) on MINUTARY.CFG"), std::string::npos)
      << caller.Stderr();
}

// Standard error tells the sysop where the door looked; the trap's report and MINUTARY.ERR keep their
// own lines.
TEST(DoorHost, StartUpFailuresNameWhatWasLookedFor) {
  struct Case {
    const char* what;
    std::function<void(DoorFixture&)> prepare;
    std::string tail;
    // A function rather than a fixed list, because the expected paths hold the directories of a
    // fixture that is made only inside the loop below.
    std::function<std::vector<std::string>(const DoorFixture&)> pieces;
  };
  const Case cases[] = {
      {"no MINUTARY.CFG", [](DoorFixture& d) { d.RemoveConfig(); }, "REMOTE",
       [](const DoorFixture& d) {
         return std::vector<std::string>{"error 53 (File not found) on MINUTARY.CFG",
                                         d.doorDir() + "/MINUTARY.CFG: No such file",
                                         "door directory " + d.doorDir()};
       }},
      // A home directory given without its slash is taken as REMOTE: the drop files are then
      // looked for under MINUTARY.CFG line 12.
      {"no USERINFO.DAT, a home without its slash", [](DoorFixture& d) { d.RemoveDropFile("USERINFO.DAT"); },
       "/bbs/home",
       [](const DoorFixture& d) {
         // The tail lacks its final slash, so the search goes to the configured node directory and
         // not below /bbs/home. The message must therefore show both the directory really used and
         // the reason the argument was not taken as a home.
         return std::vector<std::string>{
             "error 53 (File not found) on USERINFO,DOOR.SYS", d.nodeDir() + "/USERINFO.DAT: No such file",
             "node directory " + d.nodeDir() + "/", "must end in / (\"/bbs/home\" does not)"};
       }},
      {"no node directory under the command line's home", [](DoorFixture&) {}, "/nonexistent/home/",
       [](const DoorFixture&) {
         // Error 76 and not 53: here the directory itself is missing, while in the case above the
         // directory exists and only the file is gone.
         return std::vector<std::string>{"error 76 (Path Not Found) on USERINFO,DOOR.SYS",
                                         "/nonexistent/home/WCWORK/NODE1/USERINFO.DAT",
                                         "\"/nonexistent/home/\" of the command line"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorFixture door;
    // The fixture must be spoiled before the door starts, since the door reads these files during
    // start-up.
    c.prepare(door);
    DoorRun run;
    run.tail = c.tail;
    CallerScript caller(door, run);
    EXPECT_TRUE(caller.EndsWith(1));
    for (const std::string& piece : c.pieces(door))
      EXPECT_NE(caller.Stderr().find(piece), std::string::npos) << piece << "\n" << caller.Stderr();
    std::vector<std::string> log = door.ReadLines("MINUTARY.ERR");
    ASSERT_EQ(log.size(), 4u);
    // `rfind` with position 0 can match only at the start, so this checks the prefix. Full paths
    // belong on standard error; the log line must hold no slash.
    EXPECT_EQ(log[3].rfind("Last Disk File Used Before Error: ", 0), 0u) << log[3];
    EXPECT_EQ(log[3].find('/'), std::string::npos) << "the log names the DOS file alone: " << log[3];
  }
}

TEST(DoorHost, AComPortThatCannotBeOpenedNamesItsDeviceAndStdio) {
  DoorFixture door;
  door.SetComPort("COM2:");
  // A path inside the fixture's own directory that nothing creates, so opening it fails on any
  // machine whatever serial devices it has.
  const std::string device = door.rootDir() + "/no-such-tty";
  const std::string errors = door.rootDir() + "/errors.txt";
  PtyProcessOptions options;
  // No --line option is given, so the door has to open the port from DOOR.SYS. MINUTARY_COM2 below
  // maps that port to the missing device, and the error must name the device as well as COM2.
  options.argv = {DoorBinary(), "--console=none", "REMOTE"};
  options.environment = {{"WCNODEID", "1"}, {"MINUTARY_COM2", device}};
  options.workingDirectory = door.doorDir();
  options.stderrTo = PtyProcessOptions::Stderr::kFile;
  options.stderrPath = errors;
  PtyProcess process(std::move(options));
  ExitStatus status = process.WaitForExit(kDoorPatienceMs);
  EXPECT_TRUE(status.exited && status.code == 1) << status.Describe();
  std::ifstream in(errors);
  // The extra parentheses around the first iterator are needed: without them C++ reads the line as
  // the declaration of a function called `message`.
  const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& piece :
       {std::string("error 53 (File not found) on COM2"), "COM2 of DOOR.SYS line 1 is the device " + device,
        std::string("--line=stdio")})
    EXPECT_NE(message.find(piece), std::string::npos) << piece << "\n" << message;
}

}  // namespace
}  // namespace minutary
