/*
 * Prints a broken invariant's text to stderr, then ends the process with abort.
 */
#include "common/data/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace minutary {

void BrokenDataInvariant(std::string_view what) {
  // The length bounds the print, since a string_view need not end in a zero byte.
  std::fprintf(stderr, "minutary: broken invariant: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace minutary
