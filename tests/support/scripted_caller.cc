/*
 * Starts the door on a pseudo-terminal and gives tests their ways to type, wait and look. Both
 * constructors build their options with the same argument and environment helpers and leave the
 * start to PtyProcess. ScriptedCaller matches the raw bytes of the line, while LocalScreenDoor
 * replays them into a VtermScreen and tests conditions on that. Standard error goes to a file
 * under the fixture's root, so it never mixes with the bytes being matched.
 */
#include "tests/support/scripted_caller.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace minutary {
namespace {

std::vector<std::string> DoorArguments(const DoorRun& run, std::vector<std::string> own) {
  std::vector<std::string> argv{BinaryFor(run)};
  argv.insert(argv.end(), own.begin(), own.end());
  argv.insert(argv.end(), run.options.begin(), run.options.end());
  if (!run.tail.empty()) argv.push_back(run.tail);
  return argv;
}

// Keeps one entry for each name: a run that gives TERM as vt100 overwrites the default xterm in
// place, and of two entries with the same name the later wins.
std::vector<std::pair<std::string, std::string>> DoorEnvironment(const DoorFixture& door,
                                                                 const DoorRun& run) {
  std::vector<std::pair<std::string, std::string>> environment{{"WCNODEID", std::to_string(door.node())},
                                                               {"TERM", "xterm"}};
  for (const auto& [name, value] : run.environment) {
    bool replaced = false;
    for (auto& entry : environment)
      if (entry.first == name) {
        entry.second = value;
        replaced = true;
      }
    if (!replaced) environment.emplace_back(name, value);
  }
  return environment;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  // The cast drops fractions, so less than one millisecond left counts as 0, which WaitForScreen
  // takes as time up.
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::string BinaryFor(const DoorRun& run) {
  constexpr std::string_view kDoor = "minutary";
  const std::string_view binary = run.binary;
  // Matches the whole file name, not just its ending: in "/x/minutary" the index is 11 - 8 - 1 =
  // 2, the slash. The bare name is caught by the first test, so the index cannot fall below 0. A
  // path that already ends in "-preloadable" does not match and gets no second suffix.
  const bool door =
      binary == kDoor || (binary.ends_with(kDoor) && binary[binary.size() - kDoor.size() - 1] == '/');
  if (!door) return run.binary;
  // The name alone decides; an LD_PRELOAD with an empty value selects the other binary too.
  for (const auto& entry : run.environment)
    if (entry.first == "LD_PRELOAD") return run.binary + "-preloadable";
  return run.binary;
}

ScriptedCaller::ScriptedCaller(const DoorFixture& door, DoorRun run)
    : stderrPath_(door.rootDir() + "/caller-stderr.txt") {
  PtyProcessOptions options;
  options.argv = DoorArguments(run, {"--line=stdio", "--console=none"});
  options.environment = DoorEnvironment(door, run);
  options.workingDirectory = door.doorDir();
  options.stderrTo = PtyProcessOptions::Stderr::kFile;
  options.stderrPath = stderrPath_;
  process_ = std::make_unique<PtyProcess>(std::move(options));
}

std::string ScriptedCaller::Stderr() const {
  return ReadWhole(stderrPath_);
}

bool ScriptedCaller::WaitUntilDoorWaits(int timeoutMs) {
  return process_->WaitUntilSleeping(timeoutMs);
}

bool ScriptedCaller::TypeLine(std::string_view text) {
  if (!WaitUntilDoorWaits()) return false;
  Send(text);
  // Enter waits for the echo, so true means that Enter was sent, not that the door has acted on
  // it.
  if (!WaitFor(text)) return false;
  Send("\r");
  return true;
}

LocalScreenDoor::LocalScreenDoor(const DoorFixture& door, DoorRun run)
    : stderrPath_(door.rootDir() + "/local-stderr.txt"), screen_(std::make_unique<VtermScreen>(25, 80)) {
  PtyProcessOptions options;
  options.argv = DoorArguments(run, {"--console=tty"});
  options.environment = DoorEnvironment(door, run);
  options.workingDirectory = door.doorDir();
  options.stderrTo = PtyProcessOptions::Stderr::kFile;
  options.stderrPath = stderrPath_;
  options.rows = 25;
  options.columns = 80;
  process_ = std::make_unique<PtyProcess>(std::move(options));
}

void LocalScreenDoor::FeedNew() {
  const std::string& received = process_->line().Received();
  if (received.size() > fed_) {
    screen_->Feed(std::string_view(received).substr(fed_));
    fed_ = received.size();
  }
}

bool LocalScreenDoor::WaitForScreen(const std::function<bool(const VtermScreen&)>& ready, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    FeedNew();
    if (ready(*screen_)) return true;
    if (process_->line().atEnd()) return false;
    int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    process_->line().Pump(left);
  }
}

bool LocalScreenDoor::WaitForText(std::string_view utf8Text, int timeoutMs) {
  return WaitForScreen([&](const VtermScreen& s) { return !RowsContaining(s, utf8Text).empty(); }, timeoutMs);
}

ExitStatus LocalScreenDoor::WaitForExit(int timeoutMs) {
  ExitStatus status = process_->WaitForExit(timeoutMs);
  // The wait for the exit gathers the last output in the channel but does not draw it, so it is
  // fed here.
  FeedNew();
  return status;
}

std::unique_ptr<VtermScreen> LocalScreenDoor::ScreenBeforeExit() {
  FeedNew();
  const std::string& received = process_->line().Received();
  // The last switch back is the one that counts, as the sequence may occur earlier too. If it
  // starts at offset 5000, bytes 0 to 4999 are replayed; if it never came, everything is. The
  // replay goes to a new screen, so screen_ keeps its state.
  size_t end = received.rfind("\x1b[?1049l");
  auto before = std::make_unique<VtermScreen>(25, 80);
  before->Feed(std::string_view(received).substr(0, end == std::string::npos ? received.size() : end));
  return before;
}

std::string LocalScreenDoor::Stderr() const {
  return ReadWhole(stderrPath_);
}

std::vector<int> RowsContaining(const VtermScreen& screen, std::string_view utf8Text) {
  std::vector<int> rows;
  for (int row = 1; row <= screen.Rows(); ++row)
    if (screen.RowText(row).find(utf8Text) != std::string::npos) rows.push_back(row);
  return rows;
}

}  // namespace minutary
