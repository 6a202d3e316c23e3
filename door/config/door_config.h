#pragma once
// MINUTARY.CFG: the door's 30 configuration lines, read once at start-up.
#include <array>
#include <string>
#include <string_view>

namespace minutary {

// The name the error trap reports for a configuration that cannot be read.
inline constexpr const char* kConfigFileName = "MINUTARY.CFG";

// The configuration lines, indexed by line number. Lines 1 to 30 come from the file; the array has
// room for 0 to 40, and the lines beyond 30 stay empty.
class DoorConfig {
 public:
  static constexpr int kLinesRead = 30;
  static constexpr int kLastLine = 40;

  // The text of line `n`; a number outside 0 to 40 is a failure of the program (error 9).
  const std::string& Line(int n) const;
  void SetLine(int n, std::string text);
  // The numeric value of the line's leading number; 0 for a line without one.
  double Number(int n) const;

 private:
  std::array<std::string, kLastLine + 1> lines_;
};

// Reads the first 30 lines of MINUTARY.CFG (found whatever its case) in `doorDir`. A missing file
// fails with 53, a file of fewer than 30 lines with 62, both naming MINUTARY.CFG. When `commandTail`
// ends in "\", "/" or ":", it is a node home directory and replaces line 12 for this run.
DoorConfig ReadDoorConfig(std::string_view doorDir, std::string_view commandTail);

// True when the command-line tail names a node home directory (it ends in "\", "/" or ":").
bool IsHomeDirectoryTail(std::string_view commandTail);

}  // namespace minutary
