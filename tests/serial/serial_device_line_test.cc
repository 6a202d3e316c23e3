// The serial-device line: handshake settings, COM port devices from the environment, a device that
// cannot be opened, and a linked pseudo-terminal pair as a null-modem cable (socat).
#include "common/serial/serial_device_line.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/errors/failure.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/line_settings.h"
#include "tests/serial/line_test_helpers.h"
#include "tests/serial/pty_pair.h"
#include "tests/support/pty_process.h"

namespace minutary {
namespace {

// Runs SerialDeviceLine on pseudo-terminals in place of serial ports and checks the terminal
// settings, the bytes that pass and the failures. The line finds its device by a fixed path or by
// looking up a COM port's variable, and this function builds such a lookup from a map, so the real
// environment is not touched. The simpler tests hold the other side through a PtyPair; the
// SocatCable tests join two terminals with a child process and play the caller on the far end.
EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
  // The lambda owns the map, so the lookup stays usable after this function returns. An unknown
  // name gives nullopt, which differs from a variable set to an empty string.
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(SerialDeviceLine, HandshakeKindSetsFlowControl) {
  struct Case {
    int handshake;
    bool software;
    bool hardware;
  };
  for (const Case& c : {Case{kHandshakeNone, false, false}, Case{kHandshakeXonXoff, true, false},
                        Case{kHandshakeRtsCts, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE("handshake " + std::to_string(c.handshake));
    PtyPair pty(false);
    SerialDeviceLine line(pty.slavePath());
    line.OpenPort(1, 4, 0, 0, 0, c.handshake);
    const termios t = pty.Settings();
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.software);
    // With just one of the two flags set, the check above would still pass for a case without
    // software flow control; this one demands that both are clear.
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == 0, !c.software);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.hardware);
  }
}

TEST(SerialDeviceLine, ClosingThePortDoesNotHangTheCallerUp) {
  PtyPair pty(false);
  // The host's settings hang up on the last close, as a fresh serial port's do.
  termios host = pty.Settings();
  host.c_cflag |= HUPCL;
  // ECHO is the counterpart to HUPCL: it must come back on close while HUPCL stays off, so simply
  // restoring every saved setting would fail this test.
  host.c_lflag |= ECHO;
  ASSERT_EQ(tcsetattr(pty.master(), TCSANOW, &host), 0);
  // Proves that HUPCL was really on; otherwise the later checks for 0 could pass without the line
  // having cleared it.
  ASSERT_NE(pty.Settings().c_cflag & HUPCL, 0u);
  SerialDeviceLine line(pty.slavePath());
  line.OpenPort(1, 4, 0, 0, 0, 0);
  EXPECT_EQ(pty.Settings().c_cflag & HUPCL, 0u) << "while the door owns the port";
  EXPECT_EQ(pty.Settings().c_lflag & ECHO, 0u);
  line.ClosePort();
  EXPECT_EQ(pty.Settings().c_cflag & HUPCL, 0u) << "after the door gave it back";
  EXPECT_NE(pty.Settings().c_lflag & ECHO, 0u) << "the other settings come back";
}

TEST(SerialDeviceLine, ComPortFollowsTheEnvironment) {
  PtyPair pty(false);
  SerialDeviceLine line(FakeEnvironment({{"MINUTARY_COM2", pty.slavePath()}}));
  line.OpenPort(2, 3, 0, 0, 0, 0);
  line.SendString("on COM2");
  EXPECT_EQ(pty.Read(7, 20000), "on COM2");
}

TEST(SerialDeviceLine, DeviceThatCannotBeOpenedFailsNamingIt) {
  const std::string missing = "/nonexistent-minutary-dir/ttyS9";
  struct Case {
    const char* what;
    // Each case builds its line by a different constructor, one taking a lookup and the other a
    // path.
    std::function<std::unique_ptr<Line>()> make;
    int port;
  };
  const Case cases[] = {
      {"COM port",
       [&] {
         return std::make_unique<SerialDeviceLine>(FakeEnvironment({{"MINUTARY_COM3", missing}}));
       },
       3},
      {"device path", [&] { return std::make_unique<SerialDeviceLine>(missing); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Line> line = c.make();
    // A try block instead of EXPECT_THROW, because the error number and file name inside the
    // Failure are checked too.
    try {
      line->OpenPort(c.port, 0, 0, 0, 0, 0);
      ADD_FAILURE() << "OpenPort of a missing device succeeded";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), kErrorFileNotFound);
      EXPECT_EQ(failure.fileName(), missing);
    }
    EXPECT_EQ(line->CarrierLost(), 0) << "a port that failed to open is not in use";
    EXPECT_NO_THROW(line->SendString("dropped"));
  }
}

// Two linked pseudo-terminals, as a null-modem cable between the door's port and the caller.
class SocatCable : public testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp here, but TearDown still runs; it copes because caller_ is still -1 and
    // dir_ still empty.
    if (system("command -v socat >/dev/null 2>&1") != 0) GTEST_SKIP() << "socat is not installed";
    dir_ = std::filesystem::temp_directory_path() / ("minutary-cable-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    doorEnd_ = (dir_ / "door").string();
    callerEnd_ = (dir_ / "caller").string();
    socat_ = std::make_unique<PtyProcess>(
        PtyProcessOptions{.argv = {"socat", "-d", "-d", "pty,raw,echo=0,link=" + doorEnd_,
                                   "pty,raw,echo=0,link=" + callerEnd_}});
    // Both links must exist before either end is opened. socat logs this text once its two
    // terminals are set up, and the doubled -d makes it log in that much detail.
    ASSERT_TRUE(socat_->line().WaitFor("starting data transfer loop", 20000)) << socat_->line().Received();
    // O_NOCTTY keeps this terminal from becoming the test program's controlling terminal, where a
    // hang-up could signal the tests themselves.
    caller_ = open(callerEnd_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(caller_, 0);
  }
  void TearDown() override {
    if (caller_ >= 0) close(caller_);
    // The directory holds the links that socat made, so it is removed after the process is let go.
    socat_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::string doorEnd_;
  std::string callerEnd_;
  std::unique_ptr<PtyProcess> socat_;
  int caller_ = -1;
};

TEST_F(SocatCable, BytesCrossTheCableUnchanged) {
  SerialDeviceLine line(FakeEnvironment({{"MINUTARY_COM1", doorEnd_}}));
  line.OpenPort(1, 0, 0, 0, 0, 0);
  const std::string bytes = EveryByte();
  ASSERT_EQ(write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(ReceiveThrough(line, bytes.size(), 20000), bytes);

  line.SendString(bytes);
  std::string got;
  // One read may return only part of the data, so pieces are joined until the count is reached.
  // Silence for 20 s, an end or an error leaves got short, and the comparison then fails.
  while (got.size() < bytes.size()) {
    pollfd p{caller_, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    char buffer[1024];
    ssize_t n = read(caller_, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, bytes);
}

TEST_F(SocatCable, CableGoingAwayIsCarrierLoss) {
  SerialDeviceLine line(doorEnd_);
  line.OpenPort(1, 0, 0, 0, 0, 0);
  EXPECT_EQ(line.CarrierLost(), 0);
  // When socat ends, its sides of both terminals close, and that hangs up the device the line has
  // open.
  socat_->Signal(SIGTERM);
  EXPECT_EQ(line.WaitForInput(-1, 20000), WaitResult::kHangUp);
  EXPECT_EQ(line.CarrierLost(), 1);
  // No carrier mode was set, so this is the default: a lost carrier throws.
  EXPECT_THROW(line.CharWaiting(), CarrierLostEvent);
  EXPECT_FALSE(socat_->WaitForExit(20000).timedOut);
}

}  // namespace
}  // namespace minutary
