/*
 * Loads the configuration into an array indexed by the file's own line numbers, then lets the
 * command line override one entry. Line and SetLine share one range check, and Number reads
 * through Line, so it fails on the same numbers.
 */
#include "door/config/door_config.h"

#include <vector>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/text/numbers.h"
#include "door/config/config_lines.h"

namespace minutary {
namespace {

void CheckLineNumber(int n, int last) {
  if (n < 0 || n > last)
    throw Failure(kErrorSubscriptOutOfRange, "", "configuration line " + std::to_string(n));
}

}  // namespace

const std::string& DoorConfig::Line(int n) const {
  CheckLineNumber(n, kLastLine);
  return lines_[static_cast<size_t>(n)];
}

void DoorConfig::SetLine(int n, std::string text) {
  CheckLineNumber(n, kLastLine);
  lines_[static_cast<size_t>(n)] = std::move(text);
}

double DoorConfig::Number(int n) const {
  return ParseNumber(Line(n));
}

bool IsHomeDirectoryTail(std::string_view commandTail) {
  if (commandTail.empty()) return false;
  char last = commandTail.back();
  return last == '\\' || last == '/' || last == ':';
}

DoorConfig ReadDoorConfig(std::string_view doorDir, std::string_view commandTail) {
  std::vector<std::string> lines = ReadTextLines(JoinPath(doorDir, kConfigFileName), kConfigFileName);
  // Has to come before the loop, which indexes all 30 lines unchecked; lines past the thirtieth
  // are ignored.
  if (lines.size() < static_cast<size_t>(DoorConfig::kLinesRead))
    throw Failure(kErrorInputPastEnd, kConfigFileName,
                  "only " + std::to_string(lines.size()) + " of 30 lines");
  DoorConfig config;
  for (int n = 1; n <= DoorConfig::kLinesRead; ++n)
    config.SetLine(n, std::move(lines[static_cast<size_t>(n - 1)]));
  if (IsHomeDirectoryTail(commandTail)) config.SetLine(config_line::kHostHome, std::string(commandTail));
  return config;
}

}  // namespace minutary
