#pragma once
// The one way whole-program tests play a visit: a script of steps, each typed only once the program
// waits for it, each waiting for what the program sends back. A step that fails stops the script:
// the later steps are skipped, and the script, checked with ASSERT_TRUE or EXPECT_TRUE, reports the
// failed step, the steps before it and what the program had sent since the last match.
//
//   DoorFixture door;
//   AddCaller(door, [](UserRecord& r) { r.bankBalance = 10; });
//   CallerScript visit(door, RunAt("14:03:22"));   // the door started, the test its caller
//   ASSERT_TRUE(visit.ReachMainMenu()
//                   .Press("D")
//                   .Expect("Enter The Amount of Your Deposit > ")
//                   .TypeLine("5")
//                   .Expect(PressAnyKeyBytes())
//                   .Press(" ")
//                   .Expect("<COMMANDS:")
//                   .Press("Q")
//                   .EndsCleanly());
//   EXPECT_EQ(ReadCaller(door).bankBalance, 15);
//
//   KeyboardScript sysop(door, SysopRunByHand());  // a program at the local keyboard and screen
//   ASSERT_TRUE(sysop.Expect("Your Selection >>").Press("q").EndsCleanly());
//
// A script may be checked in several pieces (each ASSERT_TRUE goes on where the last one stopped),
// with the test's own work between them, such as another node's write. Steps shared by several tests
// belong in a function that takes and returns the script:
//
//   VisitScript& OpenEditor(VisitScript& s, std::string_view name) {
//     return s.Press("2").Expect("Users Name:").TypeLine(name).Expect("[Y/N]").Press("Y");
//   }
//
// Why every key waits for the door's wait: the door discards what was typed before a line input
// starts, and a key that arrives while it still prints is taken by its output's key watch (a blank
// stops the output). Send() is there for keys a test means to type ahead.
//
// A remote visit with the local screen has two sides; OnSysop() and OnCaller() say which one the
// steps after them play, and the failure message lists the steps of both in their order:
//
//   RemoteLocalScript visit(door, RunAt("14:03:22"));  // starts on the caller's side
//   ASSERT_TRUE(visit.ReachMainMenu().OnSysop().Press(kXtermF2).ExpectScreen("statistics", shown));
//
// A step marked as failed that no assertion checked is reported when the script goes, so a chain
// left out of ASSERT_TRUE cannot pass unseen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/pty_process.h"
#include "tests/support/remote_local_screen.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/vterm_screen.h"

namespace minutary {

// One side of a running program that a script plays: a line whose exact bytes it reads, or a
// keyboard with a screen. The defaults refuse, with `why`, what a side cannot do.
class ScriptSide {
 public:
  virtual ~ScriptSide() = default;
  // "the caller" or "the local keyboard", for failure messages.
  virtual std::string Name() const = 0;
  virtual void SendKeys(std::string_view keys) = 0;
  virtual bool WaitForText(std::string_view text, int timeoutMs) = 0;
  // Types `text` and Enter once the program waits (`programWaits`), as this side's input is read.
  virtual bool TypeAndEnter(std::string_view text, const std::function<bool()>& programWaits) = 0;
  virtual bool WaitForScreen(const std::function<bool(const VtermScreen&)>& ready, int timeoutMs,
                             std::string* why);
  virtual bool ReachMainMenu(std::string* why);
  virtual bool HangUp(std::string* why);
  // What came since the last match, or the screen as it stands, and what to call it.
  virtual std::string Seen() = 0;
  virtual std::string SeenTitle() const = 0;
};

class VisitScript {
 public:
  VisitScript(const VisitScript&) = delete;
  VisitScript& operator=(const VisitScript&) = delete;
  virtual ~VisitScript();

  // Waits for `text`: the caller's bytes after the last match; on a screen, some row holding it.
  [[nodiscard]] VisitScript& Expect(std::string_view text, int timeoutMs = kDoorPatienceMs);
  // Waits until the screen satisfies `ready` (sides with a screen only); `what` names it.
  [[nodiscard]] VisitScript& ExpectScreen(std::string_view what,
                                          const std::function<bool(const VtermScreen&)>& ready);
  // Waits until the program waits, then types `keys`: the answer to a key prompt or a menu.
  [[nodiscard]] VisitScript& Press(std::string_view keys);
  // Waits until the program waits, types `text` and then Enter, as a caller answers a line prompt.
  [[nodiscard]] VisitScript& TypeLine(std::string_view text);
  // Types `keys` at once, without waiting: keys meant to arrive while the program is busy.
  [[nodiscard]] VisitScript& Send(std::string_view keys);
  // Answers every "Press [Any Key]" with a blank, once the door waits for it, until the main menu's
  // command prompt has arrived (the caller's side only).
  [[nodiscard]] VisitScript& ReachMainMenu();
  // The caller hangs up: the door sees carrier loss (the caller's side only).
  [[nodiscard]] VisitScript& HangUp();
  // The steps after these play the caller's side or the sysop's (the local keyboard and screen).
  [[nodiscard]] VisitScript& OnCaller();
  [[nodiscard]] VisitScript& OnSysop();
  // A check of the test's own as a step, such as a file the program has written by now; `what`
  // names it in the failure message.
  [[nodiscard]] VisitScript& Check(std::string_view what, const std::function<bool()>& holds);
  // Waits for the program to end by itself, with exit status 0 and no MINUTARY.ERR in the door
  // directory.
  [[nodiscard]] VisitScript& EndsCleanly();
  // Waits for the program to end by itself with `code` (MINUTARY.ERR is left for the test to read).
  [[nodiscard]] VisitScript& EndsWith(int code);

  // Whether every step so far succeeded, with the failure's account when one did not.
  operator ::testing::AssertionResult() const;  // NOLINT: read by ASSERT_TRUE
  bool ok() const { return failure_.empty(); }

 protected:
  // `doorDirectory`: where EndsCleanly looks for MINUTARY.ERR.
  explicit VisitScript(std::string doorDirectory);
  // The sides the script may play (either may be null, not both), set once by the derived class;
  // the script starts on the caller's side when it has one.
  void UseSides(ScriptSide* caller, ScriptSide* sysop);

  // The program as a whole: its process (whose sleep is its wait for input), its end, its stderr.
  virtual PtyProcess& Program() = 0;
  virtual ExitStatus WaitForProgramExit() = 0;
  virtual std::string ProgramStderr() const = 0;

 private:
  // Runs `step` unless an earlier step failed; `why` receives a reason beyond what Seen() shows.
  VisitScript& Step(std::string name, const std::function<bool(std::string& why)>& step);
  VisitScript& SwitchTo(ScriptSide* side, std::string_view name);

  std::string doorDirectory_;
  ScriptSide* caller_ = nullptr;
  ScriptSide* sysop_ = nullptr;
  ScriptSide* side_ = nullptr;
  std::vector<std::string> done_;
  std::string failure_;
  mutable bool checked_ = false;
};

// The door run for a remote caller on its standard input and output (ScriptedCaller); the script
// plays the caller and sees the caller's exact bytes.
class CallerScript : public VisitScript {
 public:
  explicit CallerScript(const DoorFixture& door, DoorRun run = {});
  ~CallerScript() override;

  // The caller itself, for what the script does not do: the bytes received, signals, the exit.
  ScriptedCaller& caller() { return *caller_; }
  PtyProcess& process() { return caller_->process(); }
  const std::string& Received() { return caller_->Received(); }
  std::string SinceCursor() { return caller_->SinceCursor(); }
  std::string Stderr() const { return caller_->Stderr(); }

 protected:
  PtyProcess& Program() override { return caller_->process(); }
  ExitStatus WaitForProgramExit() override;
  std::string ProgramStderr() const override;

 private:
  std::unique_ptr<ScriptedCaller> caller_;
  std::unique_ptr<ScriptSide> line_;
};

// A program run on the local keyboard and screen (LocalScreenDoor: the door in local mode, or the
// sysop program by hand); the script types at the keyboard and reads the screen through libvterm.
class KeyboardScript : public VisitScript {
 public:
  explicit KeyboardScript(const DoorFixture& door, DoorRun run = LocalDoorRun());
  ~KeyboardScript() override;

  LocalScreenDoor& local() { return *local_; }
  const VtermScreen& screen() const { return local_->screen(); }
  std::string ScreenText() const { return local_->ScreenText(); }
  std::string Stderr() const { return local_->Stderr(); }

 protected:
  PtyProcess& Program() override { return local_->process(); }
  ExitStatus WaitForProgramExit() override;
  std::string ProgramStderr() const override;

 private:
  std::unique_ptr<LocalScreenDoor> local_;
  std::unique_ptr<ScriptSide> keyboard_;
};

// Any program already started on a pty whose caller is `line` (the program's own terminal unless
// told), for a door run from elsewhere than a DoorFixture, such as an installed tree.
class LineScript : public VisitScript {
 public:
  LineScript(PtyProcess& program, std::string doorDirectory, std::string stderrPath = "");
  LineScript(PtyProcess& program, PtyChannel& line, std::string doorDirectory, std::string stderrPath = "");
  ~LineScript() override;

 protected:
  PtyProcess& Program() override { return program_; }
  ExitStatus WaitForProgramExit() override;
  std::string ProgramStderr() const override;

 private:
  PtyProcess& program_;
  std::string stderrPath_;
  std::unique_ptr<ScriptSide> line_;
};

// Any program already started with its local screen on its own terminal and its caller on
// `callerLine`, such as the door run with --console=tty on a line of its own; the screen is read
// through libvterm.
class LocalScreenScript : public VisitScript {
 public:
  LocalScreenScript(PtyProcess& program, PtyChannel& callerLine, std::string doorDirectory,
                    std::string stderrPath = "");
  ~LocalScreenScript() override;

  const VtermScreen& screen() const { return *screen_; }

 protected:
  PtyProcess& Program() override { return program_; }
  ExitStatus WaitForProgramExit() override;
  std::string ProgramStderr() const override;

 private:
  void FeedScreen();

  PtyProcess& program_;
  std::string stderrPath_;
  std::unique_ptr<VtermScreen> screen_;
  size_t fed_ = 0;
  std::unique_ptr<ScriptSide> caller_;
  std::unique_ptr<ScriptSide> sysop_;
};

// A remote visit with both sides on pseudo-terminals (RemoteLocalScreen): the caller on the COM
// port and the sysop at the local keyboard and screen. The script starts on the caller's side.
class RemoteLocalScript : public VisitScript {
 public:
  explicit RemoteLocalScript(const DoorFixture& door, DoorRun run = {});
  ~RemoteLocalScript() override;

  RemoteLocalScreen& visit() { return *visit_; }
  const VtermScreen& screen() const { return visit_->screen(); }
  std::string ScreenText() const { return visit_->ScreenText(); }
  const std::string& CallerReceived() { return visit_->CallerReceived(); }
  std::string Stderr() const { return visit_->Stderr(); }

 protected:
  PtyProcess& Program() override { return visit_->process(); }
  ExitStatus WaitForProgramExit() override;
  std::string ProgramStderr() const override;

 private:
  std::unique_ptr<RemoteLocalScreen> visit_;
  std::unique_ptr<ScriptSide> caller_;
  std::unique_ptr<ScriptSide> sysop_;
};

// `bytes` with control characters written out (ESC as \x1b, CR as \r), a line end after each LF,
// and the PC's other characters in UTF-8, so that a failure message shows what was sent rather than
// what a terminal makes of it.
std::string Printable(std::string_view bytes);

}  // namespace minutary
