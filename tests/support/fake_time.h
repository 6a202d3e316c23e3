#pragma once
// The door's wall clock set to a chosen moment for whole-program tests, through libfaketime (the
// faketime package): the library is preloaded into the door and answers its time-of-day and date
// questions. The monotonic clock, which the door's waits and pauses use, stays real, so waits still
// end.
//
//   DoorRun run;
//   run.environment = FakeTimeEnvironment("2026-12-20 14:03:22");            // frozen
//   run.environment = FakeTimeEnvironment("2026-12-20 14:03:22", kTicking);  // runs on from there
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace minutary {

enum class FakeTimeMode {
  kFrozen,   // every reading of the wall clock gives the moment itself
  kTicking,  // the wall clock starts at the moment and runs on in real time
};
inline constexpr FakeTimeMode kTicking = FakeTimeMode::kTicking;

// The preloaded library's path. Throws std::runtime_error naming the package when it is missing.
std::string FakeTimeLibrary();

// Environment variables that start the door at `moment` ("YYYY-MM-DD HH:MM:SS", local time). A
// sanitizer build is told not to insist on coming first among the preloaded libraries.
std::vector<std::pair<std::string, std::string>> FakeTimeEnvironment(
    std::string_view moment, FakeTimeMode mode = FakeTimeMode::kFrozen);

}  // namespace minutary
