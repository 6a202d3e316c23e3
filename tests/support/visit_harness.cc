/*
 * Joins a visit to the harness's own line, console, clock and environment, so a test sees what the
 * visit did.
 */
#include "tests/support/visit_harness.h"

#include "door/visit/visit_runner.h"

namespace minutary {

VisitHarness::VisitHarness(std::string commandTail, std::string date, double secondsSinceMidnight)
    : clock(std::move(date), secondsSinceMidnight),
      visit(line, console, clock, random, door.doorDir(), std::move(commandTail),
            [this](std::string_view name) -> std::optional<std::string> {
              // Searched at each call, so variables a test sets after construction are still
              // found.
              auto found = environment.find(std::string(name));
              if (found == environment.end()) return std::nullopt;
              return found->second;
            }) {}

int VisitHarness::Run(const std::function<void(Visit&)>& steps) {
  return RunVisit(visit, steps);
}

}  // namespace minutary
