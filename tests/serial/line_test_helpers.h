#pragma once
// Reading through a Line the way the door does: wait, then take every byte that waits.
#include <chrono>
#include <string>

#include "common/serial/line.h"

namespace minutary {

// Reads through `line` until `count` bytes came, the line hung up, or `timeoutMs` passed.
inline std::string ReceiveThrough(Line& line, std::size_t count, int timeoutMs) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (got.size() < count) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    WaitResult result = line.WaitForInput(-1, static_cast<int>(left.count()));
    if (result == WaitResult::kHangUp) break;
    while (got.size() < count && line.CharWaiting()) got.push_back(static_cast<char>(line.ReadChar()));
  }
  return got;
}

}  // namespace minutary
