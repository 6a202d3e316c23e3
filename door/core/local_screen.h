#pragma once
// The door's side of the local screen that only the sysop sees: the two status rows below the text
// window and the sysop's keys (F2, F6, F7, F10, the cursor keys, Alt+D). The visit holds one; start-up
// makes it the terminal's sysop side, and the screens switch its keys on, off or held.
#include <array>
#include <cstddef>

#include "door/terminal/terminal.h"

namespace minutary {

struct Visit;

enum class SysopKey {
  kF2,          // the caller's statistics instead of the status rows, and back
  kF6,          // the local display off and on
  kF7,          // a chat with the caller
  kF10,         // the force-off menu
  kCursorUp,    // 5 minutes more for the caller
  kCursorDown,  // 5 minutes less
  kAltD,        // the sysop's shell
};
inline constexpr size_t kSysopKeyCount = 7;

enum class SysopKeyState {
  kOn,    // a press acts at once
  kOff,   // a press is ignored
  kHeld,  // a press is remembered and acts when the key is switched on again
};

class LocalScreen final : public SysopSide {
 public:
  explicit LocalScreen(Visit& visit) : visit_(visit) {}
  LocalScreen(const LocalScreen&) = delete;
  LocalScreen& operator=(const LocalScreen&) = delete;

  // Start-up's states: every key on, except F7, which waits held for the first main menu.
  void ArmKeys();
  // Switches a key. Switched on with a press remembered, it acts at once, here (F7 and F10 then
  // never return).
  void SetKey(SysopKey key, SysopKeyState state);
  SysopKeyState KeyState(SysopKey key) const { return states_[Index(key)]; }
  // Switches a key without acting on a press remembered, which is forgotten.
  void SetKeyQuietly(SysopKey key, SysopKeyState state);
  // Every key off without acting on what was remembered: the visit is on its way out.
  void StopKeys();

  // Whether row 25 (the legend) is on the screen; a redraw of the status rows clears it.
  bool legendDrawn = false;

  void RedrawStatusRows() override;
  bool TakeSysopKey(ConsoleKey key) override;

 private:
  static size_t Index(SysopKey key) { return static_cast<size_t>(key); }
  void Act(SysopKey key);

  Visit& visit_;
  std::array<SysopKeyState, kSysopKeyCount> states_{};  // all on until start-up arms them
  std::array<bool, kSysopKeyCount> remembered_{};
};

// Holds a key for a scope (a screen that must not be interrupted by it) and switches it on again at
// the end; a press meanwhile acts then. When the scope is left by an exception the key is switched on
// without acting, since nothing may run while the stack unwinds.
class SysopKeyHold {
 public:
  SysopKeyHold(LocalScreen& screen, SysopKey key);
  ~SysopKeyHold() noexcept(false);
  SysopKeyHold(const SysopKeyHold&) = delete;
  SysopKeyHold& operator=(const SysopKeyHold&) = delete;

 private:
  LocalScreen& screen_;
  SysopKey key_;
  int exceptions_;
};

}  // namespace minutary
