#pragma once
// A sysop side for tests: each call goes to the function the test gives (none: nothing drawn, no key
// taken).
//
//   FakeSysopSide side;
//   side.takeKey = [](ConsoleKey key) { return key.extended == ExtendedKey::kF6; };
//   t.sysopSide = &side;
#include <functional>

#include "door/terminal/terminal.h"

namespace minutary {

struct FakeSysopSide final : SysopSide {
  std::function<void()> redraw;
  std::function<bool(ConsoleKey)> takeKey;

  void RedrawStatusRows() override {
    if (redraw) redraw();
  }
  bool TakeSysopKey(ConsoleKey key) override { return takeKey ? takeKey(key) : false; }
};

}  // namespace minutary
