// The stdio line on streams that are not terminals: a socket pair (one descriptor both ways) and a
// pair of pipes (one each way), as a host without a pseudo-terminal would connect the caller.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/serial/carrier_lost_event.h"
#include "common/serial/hangup_signals.h"
#include "common/serial/stdio_line.h"
#include "tests/serial/line_test_helpers.h"
#include "tests/serial/pty_pair.h"

namespace minutary {
namespace {

// The caller's side of the stream: where the caller types and where the door's bytes arrive.
struct Stream {
  // -1 marks an end that is not open. With a socket pair lineIn equals lineOut and callerTypes
  // equals callerReads; with pipes all four differ.
  int lineIn = -1;
  int lineOut = -1;
  int callerTypes = -1;
  int callerReads = -1;
  bool socket = false;

  void CallerHangsUp() {
    if (callerTypes >= 0) close(callerTypes);
    // A socket pair has one descriptor under both names. A second close could hit an unrelated
    // file that had been given the same number in between.
    if (callerReads >= 0 && callerReads != callerTypes) close(callerReads);
    // Clearing both makes a repeated call harmless, such as the one from the destructor after a
    // test has already hung up.
    callerTypes = callerReads = -1;
  }
  ~Stream() {
    CallerHangsUp();
    if (lineIn >= 0) close(lineIn);
    if (lineOut >= 0 && lineOut != lineIn) close(lineOut);
  }
};

enum class Kind { kSocketPair, kPipes };

// GoogleTest finds this through the namespace of Kind and uses it to show the parameter in its
// messages, so it must stay beside the enum.
void PrintTo(Kind kind, std::ostream* out) {
  *out << (kind == Kind::kSocketPair ? "socket pair" : "pipes");
}

// Fills a Stream passed by reference because the ASSERT macros return without a value and so need
// a void function.
void MakeStream(Kind kind, Stream& s) {
  if (kind == Kind::kSocketPair) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    s.lineIn = s.lineOut = fds[0];
    s.callerTypes = s.callerReads = fds[1];
    s.socket = true;
  } else {
    // In each pipe, index 0 is the reading end and index 1 the writing end.
    int toLine[2];
    int fromLine[2];
    ASSERT_EQ(pipe2(toLine, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromLine, O_CLOEXEC), 0);
    s.lineIn = toLine[0];
    s.callerTypes = toLine[1];
    s.lineOut = fromLine[1];
    s.callerReads = fromLine[0];
  }
}

std::string ReadFd(int fd, std::size_t count) {
  std::string got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    char buffer[4096];
    // Asks for no more than is still missing, so bytes beyond count stay in the stream.
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

class StdioLineOnStream : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    IgnoreHangupSignals();  // as the programs' main does: a write to a closed stream must not kill us
    // A fatal failure in here also keeps the test body from running, so no test starts on a
    // half-made stream.
    MakeStream(GetParam(), stream_);
  }
  Stream stream_;
};

TEST_P(StdioLineOnStream, BytesPassUnchangedBothWays) {
  StdioLine line(stream_.lineIn, stream_.lineOut);
  line.OpenPort(1, 0, 0, 0, 0, 0);
  const std::string bytes = EveryByte();
  ASSERT_EQ(write(stream_.callerTypes, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(ReceiveThrough(line, bytes.size(), 20000), bytes);
  // Nobody reads until SendString has returned, so the bytes must fit in the stream's buffer. A
  // longer text needs a reader thread, as in the long send below.
  line.SendString(bytes);
  EXPECT_EQ(ReadFd(stream_.callerReads, bytes.size()), bytes);
}

TEST_P(StdioLineOnStream, EndOfStreamIsCarrierLossAfterTheLastBytes) {
  StdioLine line(stream_.lineIn, stream_.lineOut);
  line.OpenPort(1, 0, 0, 0, 0, 0);
  ASSERT_EQ(write(stream_.callerTypes, "hi", 2), 2);
  // The far end is closed before the first read, so "h" and "i" come from a stream that has
  // already ended; the loss is checked after they are used up.
  stream_.CallerHangsUp();
  EXPECT_EQ(line.ReadChar(), 'h') << "bytes sent before the hang-up are still read";
  EXPECT_EQ(line.ReadChar(), 'i');
  EXPECT_EQ(line.CarrierLost(), 1);
  EXPECT_EQ(line.WaitForInput(-1, 20000), WaitResult::kHangUp);
  EXPECT_THROW(line.CharWaiting(), CarrierLostEvent);
}

TEST_P(StdioLineOnStream, WaitForTheKeyboardAloneEndsOnlyAtTheHangUp) {
  StdioLine line(stream_.lineIn, stream_.lineOut);
  line.OpenPort(1, 0, 0, 0, 0, 0);
  ASSERT_EQ(write(stream_.callerTypes, "q", 1), 1);
  // The unread "q" keeps the stream readable the whole time. Measuring shows that the wait lasted
  // its 50 ms and did not come back at once because of that byte.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(line.WaitForExtraInput(-1, 50), WaitResult::kTimeOut);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50)) << "it slept";
  stream_.CallerHangsUp();
  EXPECT_EQ(line.WaitForExtraInput(-1, 20000), WaitResult::kHangUp);
  EXPECT_EQ(line.CarrierLost(), 1);
}

// A TCP peer's close shows only as the end of its half of the stream (POLLRDHUP), not as POLLHUP.
TEST(StdioLineOnTcp, WaitForTheKeyboardAloneSeesTheCallerClose) {
  IgnoreHangupSignals();
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  // The zeroed address asks for port 0, so the system picks a free port; getsockname then fetches
  // it for connect.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The listening socket's backlog completes the connection before accept4 is called, which lets
  // one thread play both sides.
  ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int door = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(door, 0);
  close(listener);

  StdioLine line(door, door);
  line.OpenPort(1, 0, 0, 0, 0, 0);
  ASSERT_EQ(write(caller, "q", 1), 1);
  EXPECT_EQ(line.WaitForExtraInput(-1, 50), WaitResult::kTimeOut);
  close(caller);
  // The "q" is still unread, so a read would return it and not the end of the stream; the wait has
  // to notice the close without reading.
  EXPECT_EQ(line.WaitForExtraInput(-1, 20000), WaitResult::kHangUp);
  line.ClosePort();
  close(door);
}

TEST_P(StdioLineOnStream, HangUpDuringALongSendStopsIt) {
  for (int mode : {kCarrierModeSignal, kCarrierModeIgnore}) {
    SCOPED_TRACE("carrier mode " + std::to_string(mode));
    // Each round ends with a hang-up, so each mode needs a new stream and the fixture's own is
    // left alone.
    Stream stream;
    MakeStream(GetParam(), stream);
    StdioLine line(stream.lineIn, stream.lineOut);
    line.OpenPort(1, 0, 0, 0, 0, 0);
    line.SetCarrierMode(mode);
    std::string firstBytes;
    // Takes 1000 of the 8388608 bytes and then hangs up, while the main thread is still inside
    // SendString with most of the listing unsent.
    std::thread caller([&] {
      firstBytes = ReadFd(stream.callerReads, 1000);
      stream.CallerHangsUp();
    });
    const std::string listing(8 * 1024 * 1024, 'x');  // far more than any stream buffer holds
    if (mode == kCarrierModeSignal) {
      EXPECT_THROW(line.SendString(listing), CarrierLostEvent);
    } else {
      // With the carrier ignored, the rest of the text is dropped quietly and the loss shows only
      // through CarrierLost.
      EXPECT_NO_THROW(line.SendString(listing));
    }
    // firstBytes belongs to the thread until this join, so it is compared afterwards. The EXPECT
    // macros above do not leave the function, so the join is reached in both modes.
    caller.join();
    EXPECT_EQ(firstBytes, std::string(1000, 'x'));
    EXPECT_EQ(line.CarrierLost(), 1);
  }
}

TEST_P(StdioLineOnStream, DroppingDtrEndsTheStream) {
  StdioLine line(stream_.lineIn, stream_.lineOut);
  line.OpenPort(1, 0, 0, 0, 0, 0);
  line.DtrControl(0);
  char byte;
  // A result of 0 is the end of the stream. The caller's end blocks, so this read would hang if
  // DtrControl left the stream open.
  EXPECT_EQ(read(stream_.callerReads, &byte, 1), 0) << "the caller sees the end of the stream";
  EXPECT_EQ(line.CarrierLost(), 1);
  EXPECT_EQ(line.WaitForInput(-1, 20000), WaitResult::kHangUp);
}

// Runs each TEST_P once per kind. The names are given separately because GoogleTest does not allow
// the space in "socket pair" within a test name.
INSTANTIATE_TEST_SUITE_P(Streams, StdioLineOnStream, testing::Values(Kind::kSocketPair, Kind::kPipes),
                         [](const testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::kSocketPair ? "SocketPair" : "Pipes";
                         });

}  // namespace
}  // namespace minutary
