#pragma once
// Always-on checks of the data layer's own invariants: a broken one ends the program loudly.
#include <string_view>

namespace minutary {

[[noreturn]] void BrokenDataInvariant(std::string_view what);

inline void CheckDataInvariant(bool holds, std::string_view what) {
  if (!holds) BrokenDataInvariant(what);
}

}  // namespace minutary
