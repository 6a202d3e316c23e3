// The caller's character set asked of a telnet caller's terminal before the first screen, with the
// real door on a pty and a scripted telnet client with its terminal on the other side.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/support/door_fixture.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/telnet_terminal.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Plays the client: everything the door sends goes through the terminal, whose answers go back.
class TelnetCaller {
 public:
  TelnetCaller(const DoorFixture& door, TelnetTerminal::Options terminal)
      : terminal_(std::move(terminal)), caller_(door, Run()) {}

  // Reads and answers until `done` holds; false when the door ends first or `timeoutMs` passes.
  bool PlayUntil(const std::function<bool(const TelnetTerminal&)>& done, int timeoutMs = kDoorPatienceMs) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    PtyChannel& line = caller_.process().line();
    for (;;) {
      const std::string& received = line.Received();
      if (received.size() > fed_) {
        const std::string replies = terminal_.Take(std::string_view(received).substr(fed_));
        fed_ = received.size();
        if (!replies.empty()) caller_.Send(replies);
        if (terminal_.requests() > 0 && !questionAt_) questionAt_ = SteadyClock::now();
      }
      if (done(terminal_)) return true;
      if (line.atEnd() || SteadyClock::now() >= deadline) return false;
      line.Pump(50);
    }
  }

  const TelnetTerminal& terminal() const { return terminal_; }
  ScriptedCaller& caller() { return caller_; }
  std::optional<SteadyClock::time_point> questionAt() const { return questionAt_; }

 private:
  static DoorRun Run() {
    DoorRun run = RunAt("14:03:22");
    run.options = {"--line=telnet"};
    return run;
  }

  TelnetTerminal terminal_;
  ScriptedCaller caller_;
  size_t fed_ = 0;
  std::optional<SteadyClock::time_point> questionAt_;
};

constexpr std::string_view kQuestionAndErasure = "\r═\x1b[6n\r       \r";
constexpr std::string_view kUtf8DoubleHorizontal = "═";
constexpr char kCp437DoubleHorizontal = '\xCD';

// What the screen got after the question was erased.
std::string AfterQuestion(const TelnetTerminal& terminal) {
  const size_t at = terminal.screen().find(kQuestionAndErasure);
  return at == std::string::npos ? std::string() : terminal.screen().substr(at + kQuestionAndErasure.size());
}

TEST(WholeVisitCharset, TheTerminalsAnswerChoosesTheScreensCharsetFromTheFirstByte) {
  struct Case {
    const char* what;
    TelnetTerminal::Answers answers;
    bool utf8;
  };
  const Case cases[] = {
      {"a UTF-8 terminal", TelnetTerminal::Answers::kUtf8, true},
      {"a code page 437 terminal", TelnetTerminal::Answers::kCp437, false},
      {"a terminal that never answers", TelnetTerminal::Answers::kNever, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorFixture door;
    AddCaller(door);
    TelnetCaller client(door, {.answers = c.answers});
    ASSERT_TRUE(client.PlayUntil([](const TelnetTerminal& t) {
      return t.screen().find("[Any Key]") != std::string::npos;
    })) << client.terminal().screen()
        << client.caller().Stderr();
    const auto firstScreenAt = SteadyClock::now();
    EXPECT_EQ(client.terminal().requests(), 1);
    EXPECT_TRUE(client.terminal().screen().starts_with(kQuestionAndErasure)) << "nothing before the question";
    const std::string screen = AfterQuestion(client.terminal());
    EXPECT_EQ(screen.find(kUtf8DoubleHorizontal) != std::string::npos, c.utf8) << screen;
    EXPECT_EQ(screen.find(kCp437DoubleHorizontal) != std::string::npos, !c.utf8) << screen;
    if (c.answers == TelnetTerminal::Answers::kNever) {
      // The door waited the question's whole second, and not much more (a generous bound: the
      // machine may be loaded).
      ASSERT_TRUE(client.questionAt());
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(firstScreenAt - *client.questionAt());
      EXPECT_GE(waited.count(), 900);
      EXPECT_LT(waited.count(), 10000);
    }
    // The answer was no key: the title still waits for one, and the visit goes on as usual.
    ASSERT_TRUE(ReachMainMenu(client.caller())) << client.caller().SinceCursor();
    client.caller().Send("Q");
    const ExitStatus status = client.caller().WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  }
}

}  // namespace
}  // namespace minutary
