// The character set asked of the caller's terminal when the line is taken: the cursor report taken
// out of the caller's bytes, and the question over a real socket with a scripted terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/serial/charset_line.h"
#include "common/serial/cursor_report.h"
#include "common/serial/make_line.h"
#include "tests/serial/line_test_helpers.h"
#include "tests/support/telnet_terminal.h"

namespace minutary {
namespace {

// Covers three steps towards the caller's character set. CursorReportFilter is fed raw chunks with
// no line at all; then a line from MakeLine puts its question over a socket pair to
// TerminalOnSocket, whose thread hands the door's bytes to a TelnetTerminal and writes the replies
// back; last, ChosenCharset is checked as a plain decision with nothing opened. In the socket
// tests the terminal's thread must already run when OpenPort is called, so that an answer can
// arrive while the door's side asks.
TEST(CursorReportFilter, TakesOutTheFirstReportHoweverItIsSplit) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::string keys;
    // Empty when no complete report was seen, which keeps "no answer" apart from a column number.
    std::optional<int> column;
  };
  // A report is ESC [ row ; column R, and the column is what counts: "\x1b[12;2R" gives 2 and
  // leaves no keys, and row 25 with column 80, fed byte by byte, gives 80 and leaves the "x"
  // behind it.
  const Case cases[] = {
      {"a report alone", {"\x1b[12;2R"}, "", 2},
      {"keys around it", {"ab\x1b[1;4Rcd"}, "abcd", 4},
      {"split byte by byte", {"\x1b", "[", "2", "5", ";", "8", "0", "R", "x"}, "x", 80},
      {"only the first report", {"\x1b[1;2R\x1b[1;3R"}, "\x1b[1;3R", 2},
      {"cursor keys pass", {"\x1b[A\x1bOB\x1b[1;5C"}, "\x1b[A\x1bOB\x1b[1;5C", std::nullopt},
      {"a report's start that goes on otherwise passes", {"\x1b[1;", "x"}, "\x1b[1;x", std::nullopt},
      {"an escape after an escape", {"\x1b\x1b[1;2R"}, "\x1b", 2},
      {"no column is no report", {"\x1b[1;R"}, "\x1b[1;R", std::nullopt},
      {"a lone escape waits for what follows", {"\x1b"}, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CursorReportFilter filter;
    std::string keys;
    // One filter takes all the chunks of a case, since it must remember a report begun in an
    // earlier chunk. "\x1b[1;" is held back until "x" shows that it is no report, and then all
    // five bytes come out in order.
    for (const std::string& chunk : c.chunks) filter.Feed(chunk, keys);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(filter.column(), c.column);
  }
}

// A scripted terminal on the client's end of a socket, answering in a thread of its own while the
// door's side asks.
class TerminalOnSocket {
 public:
  // The thread starts last, when the descriptors it polls are set. Without a socket pair door_
  // stays -1, which a test can check before it uses the number.
  explicit TerminalOnSocket(TelnetTerminal::Options options) : terminal_(std::move(options)) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    door_ = fds[0];
    client_ = fds[1];
    // Pump polls with no time-out, so a second descriptor is needed to wake it for the end.
    if (pipe(stop_) != 0) return;
    pump_ = std::thread([this] { Pump(); });
  }
  // Joins before closing: a descriptor closed under the running thread could be reused by
  // something else while Pump still reads it.
  ~TerminalOnSocket() {
    if (pump_.joinable()) {
      [[maybe_unused]] ssize_t n = write(stop_[1], "x", 1);
      pump_.join();
    }
    // The tests declare their line after the terminal, so the line is destroyed first, while door_
    // is still open.
    for (int fd : {door_, client_, stop_[0], stop_[1]})
      if (fd >= 0) close(fd);
  }
  int door() const { return door_; }
  // What the client's screen got: the door's data.
  std::string Screen() {
    // Pump changes terminal_ on its own thread, so the screen is copied under the lock.
    std::lock_guard<std::mutex> hold(mutex_);
    return terminal_.screen();
  }
  // Sends bytes from the client's end outside the terminal's script. It goes straight to the
  // socket and leaves terminal_ alone, so it takes no lock.
  void Write(std::string_view bytes) {
    ASSERT_EQ(write(client_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  void Pump() {
    char buffer[512];
    for (;;) {
      pollfd fds[2] = {{client_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) return;
      // Looked at before the client's data, so bytes still queued cannot delay the destructor's
      // join.
      if (fds[1].revents != 0) return;
      const ssize_t n = read(client_, buffer, sizeof buffer);
      if (n <= 0) return;
      std::string replies;
      {
        // Held for Take only. The write below may block, and Screen() must not wait for it.
        std::lock_guard<std::mutex> hold(mutex_);
        replies = terminal_.Take(std::string_view(buffer, static_cast<size_t>(n)));
      }
      if (!replies.empty() && write(client_, replies.data(), replies.size()) < 0) return;
    }
  }

  TelnetTerminal terminal_;
  std::mutex mutex_;
  int door_ = -1;
  int client_ = -1;
  int stop_[2] = {-1, -1};
  std::thread pump_;
};

// A lookup in which every variable is unset, so the outcome does not depend on the environment the
// tests run in.
std::optional<std::string> NoEnvironment(std::string_view) {
  return std::nullopt;
}

TEST(CharsetQuestion, TheTerminalsAnswerChoosesTheCharset) {
  struct Case {
    const char* what;
    TelnetTerminal::Options terminal;
    bool utf8;
  };
  // The question draws ═, three bytes in UTF-8, from the first column. A UTF-8 terminal shows one
  // glyph and reports column 2; one on code page 437 shows three and reports column 4. With no
  // report, a terminal type that names UTF-8 decides, and failing that the answer is code page
  // 437.
  const Case cases[] = {
      {"a UTF-8 terminal over telnet", {.answers = TelnetTerminal::Answers::kUtf8}, true},
      {"a code page 437 terminal over telnet", {.answers = TelnetTerminal::Answers::kCp437}, false},
      {"no answer is code page 437", {.answers = TelnetTerminal::Answers::kNever}, false},
      {"no answer from a client that named UTF-8",
       {.answers = TelnetTerminal::Answers::kNever, .terminalType = "XTERM-UTF-8"},
       true},
      {"an answer wins over the type's name",
       {.answers = TelnetTerminal::Answers::kCp437, .terminalType = "XTERM-UTF-8"},
       false},
      {"a UTF-8 terminal without telnet", {.answers = TelnetTerminal::Answers::kUtf8, .telnet = false}, true},
      {"a code page 437 terminal without telnet",
       {.answers = TelnetTerminal::Answers::kCp437, .telnet = false},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalOnSocket terminal(c.terminal);
    ASSERT_GE(terminal.door(), 0);
    LineChoice choice = LineChoiceFromOption("socket:" + std::to_string(terminal.door()));
    choice.telnet = c.terminal.telnet;
    // Puts the rows with telnet off among the callers who are asked, as the drop file row of
    // WhoIsAsked shows.
    choice.hostNamesDropFile = true;
    std::unique_ptr<Line> line = MakeLine(choice, NoEnvironment);
    line->OpenPort(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(line->SendsUtf8(), c.utf8);
    // 0xCD is ═ in code page 437, so a UTF-8 caller must get it translated and the other must get
    // the byte as it is.
    line->SendString("\xCD!");
    const std::string glyph = c.utf8 ? "═!" : "\xCD!";
    // The bytes reach the screen through the pump's thread, some time after SendString returns, so
    // the screen is polled in steps of up to 20 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!terminal.Screen().ends_with(glyph) && std::chrono::steady_clock::now() < deadline)
      ReceiveThrough(*line, 1, 20);
    // The question, its erasure, then the door's first byte in the chosen set.
    EXPECT_EQ(terminal.Screen(), "\r═\x1b[6n\r       \r" + glyph);
  }
}

// A report that comes after the question gave up is still no key; keys typed meanwhile are.
TEST(CharsetQuestion, ALateAnswerIsNoKey) {
  TerminalOnSocket terminal({.answers = TelnetTerminal::Answers::kNever, .telnet = false});
  LineChoice choice = LineChoiceFromOption("socket:" + std::to_string(terminal.door()));
  choice.telnet = false;
  // With telnet off and no drop file named, the question has to be requested outright.
  choice.charset = LineCharset::kAuto;
  std::unique_ptr<Line> line = MakeLine(choice, NoEnvironment);
  line->OpenPort(1, 0, 0, 0, 0, 0);
  EXPECT_FALSE(line->SendsUtf8());
  // The late report is cut in the middle: "a" must come through at once while "\x1b[1;" is held
  // back.
  terminal.Write("a\x1b[1;");
  EXPECT_EQ(ReceiveThrough(*line, 1, 5000), "a");
  // "2R" completes the held report, which vanishes. The second report is six ordinary bytes, so
  // with "b" seven are expected.
  terminal.Write("2Rb\x1b[1;2R");
  EXPECT_EQ(ReceiveThrough(*line, 7, 5000), "b\x1b[1;2R") << "only the one answer is taken out";
}

// The order of precedence: a charset given in the choice, then a recognised MINUTARY_CHARSET, then
// the kind of line and whether the host names its drop file.
TEST(CharsetQuestion, WhoIsAsked) {
  struct Case {
    const char* what;
    const char* option;
    bool hostNamesDropFile;
    std::optional<LineCharset> charset;
    std::optional<std::string> environment;
    LineCharset chosen;
  };
  const Case cases[] = {
      {"telnet on standard input", "telnet", false, std::nullopt, std::nullopt, LineCharset::kAuto},
      {"telnet on a socket", "socket:5", false, std::nullopt, std::nullopt, LineCharset::kAuto},
      {"a host naming its drop file", "stdio", true, std::nullopt, std::nullopt, LineCharset::kAuto},
      {"a serial device", "/dev/ttyS0", false, std::nullopt, std::nullopt, LineCharset::kCp437},
      {"the Wildcat pair on standard input", "stdio", false, std::nullopt, std::nullopt, LineCharset::kCp437},
      {"the COM port", "", false, std::nullopt, std::nullopt, LineCharset::kCp437},
      {"the command line forces", "telnet", true, LineCharset::kCp437, "utf8", LineCharset::kCp437},
      {"then MINUTARY_CHARSET", "telnet", false, std::nullopt, "CP437", LineCharset::kCp437},
      {"MINUTARY_CHARSET may ask", "/dev/ttyS0", false, std::nullopt, "auto", LineCharset::kAuto},
      {"an unknown MINUTARY_CHARSET is no choice", "stdio", false, std::nullopt, "latin1",
       LineCharset::kCp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The option is only parsed here and no line is made, so descriptor 5 need not exist.
    LineChoice choice = LineChoiceFromOption(c.option);
    choice.hostNamesDropFile = c.hostNamesDropFile;
    choice.charset = c.charset;
    const std::optional<std::string> named = c.environment;
    EXPECT_EQ(ChosenCharset(choice, [&](std::string_view) { return named; }), c.chosen);
  }
}

}  // namespace
}  // namespace minutary
