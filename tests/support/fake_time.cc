/*
 * Finds libfaketime on the machine and builds the environment that loads it into a program with a
 * chosen wall clock; the search runs on each call, so a missing library shows as an exception
 * before the program starts.
 */
#include "tests/support/fake_time.h"

#include <glob.h>
#include <stdlib.h>

#include <stdexcept>

namespace minutary {

std::string FakeTimeLibrary() {
  // Debian puts it under the multiarch directory; other systems straight under lib.
  const char* const patterns[] = {
      "/usr/lib/*/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1",
      "/usr/lib64/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1"};
  for (const char* pattern : patterns) {
    glob_t found{};
    std::string path;
    if (glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0) path = found.gl_pathv[0];
    // Frees what gl_pathv points to, so the path has to be copied before this.
    globfree(&found);
    if (!path.empty()) return path;
  }
  throw std::runtime_error("libfaketime is missing: scripts/install-deps.sh installs the faketime package");
}

std::vector<std::pair<std::string, std::string>> FakeTimeEnvironment(std::string_view moment,
                                                                     FakeTimeMode mode) {
  std::string asanOptions;
  // Options already set stay in front: "a=1" becomes "a=1:verify_asan_link_order=0".
  if (const char* own = getenv("ASAN_OPTIONS"); own != nullptr && *own != '\0')
    asanOptions = std::string(own) + ":";
  asanOptions += "verify_asan_link_order=0";
  // libfaketime reads a leading "@" as a starting point, and a bare moment as a stopped clock.
  std::string when = (mode == FakeTimeMode::kTicking ? "@" : "") + std::string(moment);
  return {
      {"LD_PRELOAD", FakeTimeLibrary()},     {"FAKETIME", when},
      {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}, {"FAKETIME_NO_CACHE", "1"},
      {"ASAN_OPTIONS", asanOptions},
  };
}

}  // namespace minutary
