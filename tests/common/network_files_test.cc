// Opens and reads that meet a file replaced on another machine are tried again, a bounded number of
// times; every other failure, and a missing file before any open, fails at once.
#include "common/files/network_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace minutary {
namespace {

TEST(RetryReplacedFile, TriesAgainOnlyForAReplacedFileAndGivesUpInTime) {
  struct Case {
    const char* what;
    std::vector<int> results;  // what each attempt returns, the last one repeated
    bool afterOpen;
    int expected;
    int attempts;
  };
  const std::vector<Case> cases = {
      {"succeeds at once", {0}, false, 0, 1},
      {"stale twice, then read", {ESTALE, ESTALE, 0}, false, 0, 3},
      {"gone after the open, then read", {ENOENT, 0}, true, 0, 2},
      {"missing before any open is no replacement", {ENOENT, 0}, false, ENOENT, 1},
      {"a refusal is not retried", {EACCES, 0}, true, EACCES, 1},
      {"stale for ever fails after the bound", {ESTALE}, true, ESTALE, kReplacedFileAttempts},
  };
  for (const Case& c : cases) {
    int calls = 0;
    const int result = RetryReplacedFile(
        [&] {
          const size_t at = std::min(static_cast<size_t>(calls), c.results.size() - 1);
          ++calls;
          return c.results[at];
        },
        c.afterOpen);
    EXPECT_EQ(result, c.expected) << c.what;
    EXPECT_EQ(calls, c.attempts) << c.what;
  }
}

}  // namespace
}  // namespace minutary
