// Both descriptor backends on a real pseudo-terminal: the stdio line on the slave's descriptor and
// the serial-device line on the slave's path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/serial/carrier_lost_event.h"
#include "common/serial/serial_device_line.h"
#include "common/serial/stdio_line.h"
#include "tests/serial/line_test_helpers.h"
#include "tests/serial/pty_pair.h"

namespace minutary {
namespace {

// Runs every test once for each way of reaching a terminal, and expects the same behaviour from
// both. The master of a PtyPair plays the caller, who types, reads and hangs up there, while the
// test drives the Line on the slave side. The fixture builds the pair and the line but opens no
// port, so that is left to each test. Where one side could block waiting for the other, the far
// end acts from a second thread, which is joined before its results are used.
struct Backend {
  const char* name;
  bool lineOpensSlave;  // the line opens the slave by its path; the test holds no slave descriptor
  std::function<std::unique_ptr<Line>(PtyPair&)> make;
};

// GoogleTest finds this by its name and argument type, and prints the backend's name where it
// would otherwise dump the struct's bytes.
void PrintTo(const Backend& backend, std::ostream* out) {
  *out << backend.name;
}

const Backend kBackends[] = {
    {"Stdio", false, [](PtyPair& pty) { return std::make_unique<StdioLine>(pty.slave(), pty.slave()); }},
    {"SerialDevice", true, [](PtyPair& pty) { return std::make_unique<SerialDeviceLine>(pty.slavePath()); }},
};

class LineOnPty : public testing::TestWithParam<Backend> {
 protected:
  // For the backend that opens the path itself the slave stays closed here: a slave descriptor
  // held by the test would keep the master from seeing the line go.
  LineOnPty() : pty_(!GetParam().lineOpensSlave), line_(GetParam().make(pty_)) {}
  // Any port but 0 would mean a port in use; PortZeroSendsAndReceivesNothing covers 0.
  void Open(int port = 1) { line_->OpenPort(port, 0, 0, 0, 0, 0); }

  // Declared before line_, so it is built first for make() to use, and destroyed after the line.
  PtyPair pty_;
  std::unique_ptr<Line> line_;
};

TEST_P(LineOnPty, BytesPassUnchangedBothWays) {
  Open();
  std::string bytes;
  for (int i = 0; i < 12; ++i) bytes += EveryByte();  // several times the line's own buffer

  // Typing and receiving must overlap: Type waits when the pty is full, and throws if no room
  // comes within five seconds. Twelve rounds of 270 bytes make 3240.
  std::thread caller([&] { pty_.Type(bytes); });
  std::string received = ReceiveThrough(*line_, bytes.size(), 20000);
  caller.join();
  EXPECT_EQ(received, bytes);

  std::string echoed;
  // Reads while SendString writes, so that the send does not stall on a full pty. echoed belongs
  // to this thread until the join.
  std::thread reader([&] { echoed = pty_.Read(bytes.size(), 20000); });
  line_->SendString(bytes);
  reader.join();
  EXPECT_EQ(echoed, bytes);
}

TEST_P(LineOnPty, RawWhileOpenAndHostSettingsBackAfterClose) {
  const termios host = pty_.Settings();
  ASSERT_TRUE(host.c_lflag & ECHO) << "a new pty starts cooked";
  ASSERT_TRUE(host.c_iflag & ICRNL);

  Open();
  const termios raw = pty_.Settings();
  EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP));
  EXPECT_FALSE(raw.c_oflag & OPOST);
  EXPECT_EQ(raw.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(cfgetospeed(&raw), cfgetospeed(&host));

  auto expectHostSettings = [&](const char* when) {
    SCOPED_TRACE(when);
    const termios now = pty_.Settings();
    EXPECT_EQ(now.c_iflag, host.c_iflag);
    EXPECT_EQ(now.c_oflag, host.c_oflag);
    EXPECT_EQ(now.c_lflag, host.c_lflag);
    EXPECT_EQ(now.c_cflag, host.c_cflag);
  };
  line_->ClosePort();
  expectHostSettings("after ClosePort");
  // Opened again so that the destructor, too, has raw settings to undo.
  Open();
  line_.reset();
  expectHostSettings("after the line is destroyed with the port open");
}

TEST_P(LineOnPty, FarEndHangingUpIsCarrierLoss) {
  for (int mode : {kCarrierModeSignal, kCarrierModeIgnore}) {
    SCOPED_TRACE("carrier mode " + std::to_string(mode));
    // A master once closed cannot come back, so each mode gets a pair and a line of its own in
    // place of the fixture's.
    PtyPair pty(!GetParam().lineOpensSlave);
    std::unique_ptr<Line> line = GetParam().make(pty);
    line->OpenPort(1, 0, 0, 0, 0, 0);
    line->SetCarrierMode(mode);
    EXPECT_EQ(line->CarrierLost(), 0);

    pty.CloseMaster();
    // Asking for the carrier reports the loss in both modes and does not throw. The mode decides
    // only whether reading and sending throw, or find nothing and drop the bytes.
    EXPECT_EQ(line->CarrierLost(), 1);
    if (mode == kCarrierModeSignal) {
      EXPECT_THROW(line->CharWaiting(), CarrierLostEvent);
      EXPECT_THROW(line->SendString("after the hang-up"), CarrierLostEvent);
    } else {
      EXPECT_EQ(line->CharWaiting(), 0);
      EXPECT_NO_THROW(line->SendString("after the hang-up"));
    }
    // A time-out long enough that a wait which did not see the hang-up would show as kTimeOut.
    EXPECT_EQ(line->WaitForInput(-1, 20000), WaitResult::kHangUp);
    // The hang-up is a lasting state: a second wait reports it again.
    EXPECT_EQ(line->WaitForInput(-1, 20000), WaitResult::kHangUp);
    EXPECT_EQ(line->CarrierLost(), 1);
  }
}

TEST_P(LineOnPty, HangUpWakesAWaitWithoutTimeOut) {
  Open();
  int keyboard[2];
  ASSERT_EQ(pipe2(keyboard, O_CLOEXEC), 0);
  // The delay gives the wait time to begin, so that the hang-up has to wake it. Nothing is ever
  // written to the keyboard pipe.
  std::thread caller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty_.CloseMaster();
  });
  EXPECT_EQ(line_->WaitForInput(keyboard[0], -1), WaitResult::kHangUp);
  caller.join();
  close(keyboard[0]);
  close(keyboard[1]);
}

// The wait for the local keyboard alone: a caller's byte left unread neither ends it nor is lost,
// and the far end hanging up ends it at once, bytes queued or not.
TEST_P(LineOnPty, WaitForTheKeyboardAloneSleepsPastTheCallersBytes) {
  Open();
  int keyboard[2];
  ASSERT_EQ(pipe2(keyboard, O_CLOEXEC), 0);
  pty_.Type("c");
  ASSERT_EQ(line_->WaitForInput(-1, 20000), WaitResult::kLineInput) << "the byte has arrived";

  EXPECT_EQ(line_->WaitForExtraInput(keyboard[0], 0), WaitResult::kTimeOut);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(line_->WaitForExtraInput(keyboard[0], 50), WaitResult::kTimeOut);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50)) << "it slept";

  ASSERT_EQ(write(keyboard[1], "k", 1), 1);
  // The caller's "c" has been waiting all along, yet only the keyboard's byte ends this wait, and
  // "c" can still be read afterwards.
  EXPECT_EQ(line_->WaitForExtraInput(keyboard[0], 20000), WaitResult::kExtraInput);
  EXPECT_EQ(line_->ReadChar(), 'c');

  // The "k" is still unread in the pipe, so the hang-up must win over a ready keyboard as well as
  // over a queued byte.
  pty_.Type("d");
  pty_.CloseMaster();
  // A time-out long enough that a wait which did not see the hang-up would show as kTimeOut.
  EXPECT_EQ(line_->WaitForExtraInput(keyboard[0], 20000), WaitResult::kHangUp);
  EXPECT_EQ(line_->WaitForExtraInput(-1, 20000), WaitResult::kHangUp);
  EXPECT_EQ(line_->CarrierLost(), 1);
  close(keyboard[0]);
  close(keyboard[1]);
}

TEST_P(LineOnPty, WaitReportsWhichSideIsReady) {
  Open();
  int keyboard[2];
  ASSERT_EQ(pipe2(keyboard, O_CLOEXEC), 0);

  EXPECT_EQ(line_->WaitForInput(keyboard[0], 0), WaitResult::kTimeOut);
  EXPECT_EQ(line_->WaitForInput(keyboard[0], 20), WaitResult::kTimeOut);

  ASSERT_EQ(write(keyboard[1], "k", 1), 1);
  EXPECT_EQ(line_->WaitForInput(keyboard[0], 20000), WaitResult::kExtraInput);
  // Input on the extra descriptor is not counted as the caller's.
  EXPECT_EQ(line_->CharWaiting(), 0);

  pty_.Type("c");  // both sides ready: the line comes first
  EXPECT_EQ(line_->WaitForInput(keyboard[0], 20000), WaitResult::kLineInput);
  EXPECT_EQ(line_->CharWaiting(), 1);
  EXPECT_EQ(line_->ReadChar(), 'c');
  // ReadChar does not block, and its 0 looks the same as a received zero byte, so only CharWaiting
  // can tell the two apart.
  EXPECT_EQ(line_->ReadChar(), 0) << "nothing more waits";
  close(keyboard[0]);
  close(keyboard[1]);
}

TEST_P(LineOnPty, FlushInputDiscardsKeptAndQueuedBytes) {
  Open();
  // A second descriptor on the slave lets the test poll for bytes queued in the system without the
  // line reading them.
  int probe = open(pty_.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  pty_.Type("ab");
  ASSERT_EQ(line_->WaitForInput(-1, 20000), WaitResult::kLineInput);  // kept by the line
  pty_.Type("cd");
  pollfd queued{probe, POLLIN, 0};
  ASSERT_EQ(poll(&queued, 1, 20000), 1);  // queued by the system, not yet read

  line_->FlushInput();
  EXPECT_EQ(line_->CharWaiting(), 0);
  pty_.Type("Z");
  // "Z" must come first: a flush that missed either place would deliver "a" or "c" instead.
  EXPECT_EQ(ReceiveThrough(*line_, 1, 20000), "Z");
  close(probe);
}

TEST_P(LineOnPty, PortZeroSendsAndReceivesNothing) {
  const termios host = pty_.Settings();
  line_->OpenPort(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(pty_.Settings().c_lflag, host.c_lflag) << "port 0 leaves the terminal alone";
  line_->SendString("dropped");
  EXPECT_EQ(line_->CharWaiting(), 0);
  EXPECT_EQ(line_->ReadChar(), 0);
  EXPECT_EQ(line_->WaitForInput(-1, 0), WaitResult::kTimeOut);

  Open(1);
  line_->SendString("X");
  // Had "dropped" been sent or kept for later, its "d" would be read here.
  EXPECT_EQ(pty_.Read(1, 20000), "X") << "nothing sent on port 0 went out";

  // Opening port 0 gives up the port in use, so the hang-up that follows is no longer the line's
  // concern.
  line_->OpenPort(0, 0, 0, 0, 0, 0);
  pty_.CloseMaster();
  EXPECT_EQ(line_->CarrierLost(), 0);
  EXPECT_EQ(line_->CharWaiting(), 0) << "no carrier event for a port not in use";
  EXPECT_EQ(line_->WaitForInput(-1, 0), WaitResult::kTimeOut);
}

TEST_P(LineOnPty, DroppingDtrEndsTheConnection) {
  Open();
  line_->SendString("bye");
  ASSERT_EQ(pty_.Read(3, 20000), "bye");

  line_->DtrControl(0);
  EXPECT_TRUE(pty_.SeesHangUp(20000)) << "the caller's side must see the line go";
  EXPECT_EQ(line_->CarrierLost(), 1);
  EXPECT_EQ(line_->WaitForInput(-1, 20000), WaitResult::kHangUp);
  EXPECT_THROW(line_->SendString("more"), CarrierLostEvent);
  line_->SetCarrierMode(kCarrierModeIgnore);
  EXPECT_NO_THROW(line_->SendString("more"));
  // Raising DTR again does not bring the caller back; only ClosePort clears the loss.
  line_->DtrControl(1);
  EXPECT_EQ(line_->CarrierLost(), 1);
  line_->ClosePort();
  EXPECT_EQ(line_->CarrierLost(), 0);
}

TEST_P(LineOnPty, ACallerWhoStopsReadingIsLostAfterTheSendLimit) {
  Open();
  // The limit is a function returning seconds, here a fifth of one.
  line_->SetSendWaitLimit([] { return 0.2; });
  const std::string screenful(4096, 'x');
  const auto start = std::chrono::steady_clock::now();
  // Nobody reads the master: the pty fills, and the send gives up at the limit.
  EXPECT_THROW(for (int i = 0; i < 1000; ++i) line_->SendString(screenful), CarrierLostEvent);
  const auto waited = std::chrono::steady_clock::now() - start;
  // Far above the limit to allow for a slow machine, but short enough to show that the send did
  // not wait on.
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_EQ(line_->CarrierLost(), 1);
  EXPECT_EQ(line_->WaitForInput(-1, -1), WaitResult::kHangUp);
}

TEST_P(LineOnPty, AStopSignalIsAHangUpThatWakesEveryWait) {
  Open();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  line_->WatchStopDescriptor(ends[0]);
  // A watched descriptor with nothing to read changes nothing.
  EXPECT_EQ(line_->WaitForInput(-1, 0), WaitResult::kTimeOut);
  EXPECT_EQ(line_->CarrierLost(), 0);
  // A blocked send and a wait without time-out both end when the descriptor turns readable.
  std::thread stop([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(ends[1], "x", 1), 1);
  });
  const std::string screenful(4096, 'x');
  // The loop has no other way out: once the pty is full the send blocks, and the stop byte must
  // end it.
  EXPECT_THROW(for (;;) line_->SendString(screenful), CarrierLostEvent);
  stop.join();
  // Nobody reads the stop byte, so the descriptor stays readable and each later wait sees it too.
  EXPECT_EQ(line_->WaitForInput(-1, -1), WaitResult::kHangUp);
  EXPECT_EQ(line_->CarrierLost(), 1);
  // A port given up is still stopped: every wait ends at once.
  line_->SetCarrierMode(kCarrierModeIgnore);
  line_->ClosePort();
  line_->OpenPort(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(line_->WaitForInput(-1, -1), WaitResult::kHangUp);
  // Unwatched before the pipe is closed, so the line keeps no number that another descriptor could
  // take over.
  line_->WatchStopDescriptor(-1);
  close(ends[0]);
  close(ends[1]);
}

// The backend's name becomes the last part of each test's name, so it must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, LineOnPty, testing::ValuesIn(kBackends),
                         [](const testing::TestParamInfo<Backend>& info) { return info.param.name; });

}  // namespace
}  // namespace minutary
