#pragma once
// How the keys that curses reads become the console's keys.
#include <deque>

#include "common/console/console.h"

namespace minutary {

// One key as curses' wget_wch gave it: a character, or a key code (KEY_F(2), KEY_UP, ...).
struct CursesKey {
  bool isCode = false;
  unsigned value = 0;
};

// Takes the next console key from the front of `keys`, which must not be empty. Escape followed by "d"
// or "D" (a terminal's Alt+D, with or without Shift or Caps Lock) is one key, Alt+D, as are "ä" and "Ä"
// (the same keys from a terminal that sets the eighth bit for Alt). Characters outside code page 437
// and key codes the door has no use for become ExtendedKey::kOther.
ConsoleKey TakeConsoleKey(std::deque<CursesKey>& keys);

}  // namespace minutary
