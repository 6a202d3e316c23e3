#pragma once
// The real door binary run for whole-program tests, in a DoorFixture's door directory.
//
// ScriptedCaller: a remote visit with the caller on the door's standard input and output (a pty),
// `--line=stdio --console=none`; the test plays the caller.
//
//   DoorFixture door;
//   ScriptedCaller caller(door);                 // tail "REMOTE", WCNODEID 1
//   ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.Received();
//   caller.Send("Q");
//   EXPECT_EQ(caller.WaitForExit().code, 0);
//
// LocalScreenDoor: a visit with the door's local screen on a pty (`--console=tty`, TERM=xterm; in
// local mode no caller line is used), read through libvterm as the sysop would see it.
//
//   LocalScreenDoor local(door);                 // tail "LOCAL"
//   ASSERT_TRUE(local.WaitForText("ENTER YOUR FULL NAME")) << local.ScreenText();
//   local.Type("\r");
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/pty_process.h"
#include "tests/support/vterm_screen.h"

namespace minutary {

// How long the helpers wait by default: generous, since a loaded machine may be slow to start the
// door; a passing test never waits this long.
inline constexpr int kDoorPatienceMs = 20000;

// The door binary of this build.
inline std::string DoorBinary() {
#ifdef MINUTARY_BIN_DIR
  return std::string(MINUTARY_BIN_DIR) + "/minutary";
#else
  return "minutary";
#endif
}

// The sysop program of this build.
inline std::string SysopBinary() {
#ifdef MINUTARY_BIN_DIR
  return std::string(MINUTARY_BIN_DIR) + "/musysop";
#else
  return "musysop";
#endif
}

// The door of this build linked dynamically, which takes a preloaded library (see BinaryFor).
inline std::string PreloadableDoorBinary() {
  return DoorBinary() + "-preloadable";
}

struct DoorRun {
  std::string tail = "REMOTE";  // passed as one argument; empty passes none
  // Added to the door's environment; WCNODEID is set to the fixture's node unless given here.
  std::vector<std::pair<std::string, std::string>> environment;
  // Options placed before the tail, after the helper's own.
  std::vector<std::string> options;
  std::string binary = DoorBinary();
};

// The binary `run` starts. The door is linked statically and so takes no preloaded library (such as
// the one that sets its wall clock): a run that preloads one into it starts minutary-preloadable,
// the same door linked dynamically, from the same directory.
std::string BinaryFor(const DoorRun& run);

// A run with the tail "LOCAL".
inline DoorRun LocalDoorRun() {
  DoorRun run;
  run.tail = "LOCAL";
  return run;
}

class ScriptedCaller {
 public:
  explicit ScriptedCaller(const DoorFixture& door, DoorRun run = {});

  // Keys typed by the caller.
  void Send(std::string_view keys) { process_->line().Send(keys); }
  // Waits until `text` arrives after what earlier waits matched; false on time-out or exit.
  bool WaitFor(std::string_view text, int timeoutMs = kDoorPatienceMs) {
    return process_->line().WaitFor(text, timeoutMs);
  }
  // Every byte the caller has received so far, exactly.
  const std::string& Received() { return process_->line().Received(); }
  std::string SinceCursor() { return process_->line().SinceCursor(); }
  // The caller hangs up (the door sees carrier loss).
  void HangUp() { process_->line().Close(); }
  ExitStatus WaitForExit(int timeoutMs = kDoorPatienceMs) { return process_->WaitForExit(timeoutMs); }
  // What the door wrote on its standard error (kept apart from the caller's line).
  std::string Stderr() const;

  // Waits until the door sleeps (its state in /proc is S): after a line prompt has arrived, that is
  // the door's wait for the line, which starts by discarding whatever was typed before it.
  bool WaitUntilDoorWaits(int timeoutMs = kDoorPatienceMs);
  // Types `text` once the door waits for the line, and Enter once the text has come back, as a
  // caller does; false when the door never waits or never echoes.
  bool TypeLine(std::string_view text);

  PtyProcess& process() { return *process_; }

 private:
  std::string stderrPath_;
  std::unique_ptr<PtyProcess> process_;
};

class LocalScreenDoor {
 public:
  explicit LocalScreenDoor(const DoorFixture& door, DoorRun run = LocalDoorRun());

  // Keys typed at the local keyboard.
  void Type(std::string_view keys) { process_->line().Send(keys); }
  // Waits until the screen satisfies `ready`; false on time-out or when the door ended first.
  bool WaitForScreen(const std::function<bool(const VtermScreen&)>& ready, int timeoutMs = kDoorPatienceMs);
  // Waits until some row holds `utf8Text`.
  bool WaitForText(std::string_view utf8Text, int timeoutMs = kDoorPatienceMs);
  // Waits for the door to end, reading the rest of what it wrote.
  ExitStatus WaitForExit(int timeoutMs = kDoorPatienceMs);
  // Waits until the door sleeps: once a prompt is on the screen, its wait for the keyboard.
  bool WaitUntilDoorWaits(int timeoutMs = kDoorPatienceMs) { return process_->WaitUntilSleeping(timeoutMs); }

  // The screen as it is now (after what has been read).
  const VtermScreen& screen() const { return *screen_; }
  std::string ScreenText() const { return screen_->ScreenText(); }
  // The screen as the door left it before it gave the terminal back at its end (curses switches back
  // from its own screen then): everything read up to the last switch back, shown afresh.
  std::unique_ptr<VtermScreen> ScreenBeforeExit();
  std::string Stderr() const;

  PtyProcess& process() { return *process_; }

 private:
  void FeedNew();

  std::string stderrPath_;
  std::unique_ptr<PtyProcess> process_;
  std::unique_ptr<VtermScreen> screen_;
  size_t fed_ = 0;
};

// Rows of `screen` (from 1) that contain `utf8Text`; empty when none.
std::vector<int> RowsContaining(const VtermScreen& screen, std::string_view utf8Text);

}  // namespace minutary
