// The terminal over a real line backend: the caller's standard input and output on a pseudo-terminal.
// The caller types only while the door waits (a line wrapper types the next chunk at each wait), so
// nothing depends on timing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <stdexcept>
#include <string>

#include "common/console/no_console.h"
#include "common/dates/clock.h"
#include "common/serial/stdio_line.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/terminal.h"
#include "tests/support/forwarding_line.h"

namespace minutary {
namespace {

class CallerOnPty {
 public:
  CallerOnPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("no pty slave");
  }
  ~CallerOnPty() {
    close(slave_);
    close(master_);
  }
  int slave() const { return slave_; }

  void Type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("typing failed");
    }
  }
  // Reads exactly `count` bytes of what the door sent (or less after 5 seconds).
  std::string Read(std::size_t count) {
    std::string got;
    while (got.size() < count) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      char buffer[256];
      const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// The real line, with the caller typing the next chunk whenever the door has to wait.
class TypingLine final : public ForwardingLine {
 public:
  TypingLine(Line& inner, CallerOnPty& caller) : ForwardingLine(inner), caller_(caller) {}
  std::deque<std::string> chunks;

  WaitResult WaitForInput(int extraFd, int timeoutMs) override {
    if (chunks.empty()) throw std::logic_error("the door waits for more than the caller types");
    caller_.Type(chunks.front());
    chunks.pop_front();
    return ForwardingLine::WaitForInput(extraFd, timeoutMs);
  }

 private:
  CallerOnPty& caller_;
};

TEST(TerminalOnAPty, BytesGoBothWaysUnchanged) {
  CallerOnPty caller;
  StdioLine stdio(caller.slave(), caller.slave());
  stdio.OpenPort(1, 0, 0, 0, 0, 0);
  TypingLine line(stdio, caller);
  NoConsole console;
  SystemClock clock;
  Terminal t(line, console, clock);

  // Code page 437 and CR LF arrive as sent: no translation on the way out.
  t.messageLine = "\xc9\xcd\xbb Menu";
  PrintLine(t);
  const std::string menu = "\xc9\xcd\xbb Menu\r\n";
  EXPECT_EQ(caller.Read(menu.size()), menu);

  // Enter arrives as 13 and ends the line even inside a burst that came together.
  line.chunks = {"12\r"};
  GetLine(t);
  EXPECT_EQ(t.answer, "12");
  EXPECT_EQ(caller.Read(2), "12");

  line.chunks = {"x", "y"};
  t.allowedKeys = "YN";
  t.messageLine = "Sure? ";
  t.outputState = OutputState::kPrompt;
  GetKey(t);
  EXPECT_EQ(t.answer, "Y");
  EXPECT_EQ(caller.Read(8), "Sure? \r\n");
  stdio.ClosePort();
}

}  // namespace
}  // namespace minutary
