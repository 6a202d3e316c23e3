/*
 * Runs the door with its local screen on line() and the caller on extra(0). Bytes from line() pile
 * up in its channel; FeedNew passes the part not yet shown to the emulated screen, and
 * WaitForScreen repeats that while it pumps for more. Since screen() shows what was last fed, a
 * test waits for a text or a state before it looks there.
 */
#include "tests/support/remote_local_screen.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/support/whole_visit.h"

namespace minutary {

RemoteLocalScreen::RemoteLocalScreen(const DoorFixture& door, DoorRun run)
    : stderrPath_(door.rootDir() + "/remote-local-stderr.txt"),
      screen_(std::make_unique<VtermScreen>(25, 80)) {
  PtyProcessOptions options;
  options.argv = {BinaryFor(run), "--console=tty"};
  options.argv.insert(options.argv.end(), run.options.begin(), run.options.end());
  if (!run.tail.empty()) options.argv.push_back(run.tail);
  options.environment = {{"WCNODEID", std::to_string(door.node())}, {"TERM", "xterm"}};
  for (const auto& entry : run.environment) options.environment.push_back(entry);
  options.workingDirectory = door.doorDir();
  options.stderrTo = PtyProcessOptions::Stderr::kFile;
  options.stderrPath = stderrPath_;
  // The first extra terminal is extra(0) on the test's side and descriptor 3 in the door.
  options.extraTerminals = {"MINUTARY_COM2"};
  process_ = std::make_unique<PtyProcess>(std::move(options));
}

bool RemoteLocalScreen::CallerReachesMainMenu() {
  return ReachMainMenuOn(process_->extra(0), *process_);
}

void RemoteLocalScreen::FeedNew() {
  const std::string& received = process_->line().Received();
  // With 300 bytes received and fed_ at 200, bytes 200 to 299 are fed; a byte fed twice would be
  // drawn twice.
  if (received.size() > fed_) {
    screen_->Feed(std::string_view(received).substr(fed_));
    fed_ = received.size();
  }
}

bool RemoteLocalScreen::WaitForScreen(const std::function<bool(const VtermScreen&)>& ready, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    FeedNew();
    if (ready(*screen_)) return true;
    // Looked at after the condition, so that the door's last output can still satisfy the wait
    // once its side has closed.
    if (process_->line().atEnd()) return false;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    process_->line().Pump(static_cast<int>(left.count()));
  }
}

bool RemoteLocalScreen::WaitForText(std::string_view utf8Text, int timeoutMs) {
  return WaitForScreen([&](const VtermScreen& s) { return !RowsContaining(s, utf8Text).empty(); }, timeoutMs);
}

ExitStatus RemoteLocalScreen::WaitForExit(int timeoutMs) {
  ExitStatus status = process_->WaitForExit(timeoutMs);
  FeedNew();
  return status;
}

std::string RemoteLocalScreen::Stderr() const {
  std::ifstream in(stderrPath_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace minutary
