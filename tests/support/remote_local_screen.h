#pragma once
// A remote visit of the real door with both sides on pseudo-terminals: the caller on the door's COM
// port (DOOR.SYS line 1 names COM2; MINUTARY_COM2 points at a pty, read as a serial device) and the
// local screen with its keyboard on the door's terminal (`--console=tty`, TERM=xterm), read through
// libvterm as the sysop sees it.
//
//   DoorFixture door;
//   RemoteLocalScreen visit(door);                  // tail "REMOTE", WCNODEID 1
//   ASSERT_TRUE(visit.WaitForCaller("Press [Any Key]")) << visit.CallerReceived();
//   visit.SysopTypes("\x1bOQ");                      // F2 on the local keyboard
//   ASSERT_TRUE(visit.WaitForText("Seclevel: ")) << visit.ScreenText();
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/door_fixture.h"
#include "tests/support/pty_process.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/vterm_screen.h"

namespace minutary {

// The keys of an xterm's keyboard as the local screen's terminal receives them.
inline constexpr std::string_view kXtermF2 = "\x1bOQ";
inline constexpr std::string_view kXtermF6 = "\x1b[17~";
inline constexpr std::string_view kXtermF7 = "\x1b[18~";
inline constexpr std::string_view kXtermF10 = "\x1b[21~";
inline constexpr std::string_view kXtermUp = "\x1bOA";
inline constexpr std::string_view kXtermDown = "\x1bOB";
inline constexpr std::string_view kXtermAltD =
    "\x1b"
    "d";

class RemoteLocalScreen {
 public:
  explicit RemoteLocalScreen(const DoorFixture& door, DoorRun run = {});

  // The caller's side.
  void CallerSends(std::string_view keys) { process_->extra(0).Send(keys); }
  bool WaitForCaller(std::string_view text, int timeoutMs = kDoorPatienceMs) {
    return process_->extra(0).WaitFor(text, timeoutMs);
  }
  const std::string& CallerReceived() { return process_->extra(0).Received(); }
  // Answers every "Press [Any Key]" with a blank, once the door waits for it, until the main menu's
  // command prompt has come.
  bool CallerReachesMainMenu();

  // The sysop's side.
  void SysopTypes(std::string_view keys) { process_->line().Send(keys); }
  bool WaitForScreen(const std::function<bool(const VtermScreen&)>& ready, int timeoutMs = kDoorPatienceMs);
  bool WaitForText(std::string_view utf8Text, int timeoutMs = kDoorPatienceMs);
  const VtermScreen& screen() const { return *screen_; }
  std::string ScreenText() const { return screen_->ScreenText(); }
  // Every byte the local terminal has received so far.
  const std::string& TerminalReceived() { return process_->line().Received(); }

  ExitStatus WaitForExit(int timeoutMs = kDoorPatienceMs);
  std::string Stderr() const;
  PtyProcess& process() { return *process_; }

 private:
  void FeedNew();

  std::string stderrPath_;
  std::unique_ptr<PtyProcess> process_;
  std::unique_ptr<VtermScreen> screen_;
  size_t fed_ = 0;
};

}  // namespace minutary
