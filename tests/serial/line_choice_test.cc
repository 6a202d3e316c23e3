// Choosing the line: COM port devices, the --line= option, the line settings.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "common/serial/com_port.h"
#include "common/serial/line_settings.h"
#include "common/serial/make_line.h"
#include "common/serial/serial_device_line.h"
#include "common/serial/stdio_line.h"

namespace minutary {
namespace {

// Checks how a line is picked and configured without opening a device. A port number or the text
// of an option is turned into a device path or a LineChoice, MakeLine turns the choice into a Line
// that is not yet open, and the settings functions compute one termios from another. Environment
// lookups are passed in as functions and the termios values are plain structs, so the tests need
// neither a serial port nor changes to the process's environment.
TEST(ComPortDevice, PortNumberOrBaseAddressOrEnvironment) {
  struct Case {
    int port;
    std::map<std::string, std::string> environment;
    std::string device;
  };
  // Port n is /dev/ttyS(n-1), and a base address stands for its port: 0x2F8 is port 2, so it gives
  // ttyS1 and obeys MINUTARY_COM2. A variable for another port has no effect, and an empty one
  // counts as unset.
  const Case cases[] = {
      {1, {}, "/dev/ttyS0"},
      {4, {}, "/dev/ttyS3"},
      {9, {}, "/dev/ttyS8"},
      {0x3F8, {}, "/dev/ttyS0"},
      {0x2F8, {}, "/dev/ttyS1"},
      {0x3E8, {}, "/dev/ttyS2"},
      {0x2E8, {}, "/dev/ttyS3"},
      {2, {{"MINUTARY_COM2", "/dev/ttyUSB0"}}, "/dev/ttyUSB0"},
      {0x2F8, {{"MINUTARY_COM2", "/dev/ttyUSB0"}}, "/dev/ttyUSB0"},
      {2, {{"MINUTARY_COM1", "/dev/ttyUSB0"}}, "/dev/ttyS1"},
      {2, {{"MINUTARY_COM2", ""}}, "/dev/ttyS1"},
  };
  for (const Case& c : cases) {
    // The return type is spelled out because the two returns differ in type, nullopt and a string.
    auto lookup = [&c](std::string_view name) -> std::optional<std::string> {
      auto found = c.environment.find(std::string(name));
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(ComPortDevice(c.port, lookup), c.device) << "port " << c.port;
  }
}

TEST(LineChoice, FromOptionAndMadeLine) {
  struct Case {
    std::string option;
    LineChoice::Kind kind;
    std::string devicePath;
  };
  // "stdio" is recognised in either case, but only as the whole option: a path that ends in
  // "Stdio" is a device and keeps its spelling.
  const Case cases[] = {
      {"", LineChoice::Kind::kComPort, ""},
      {"stdio", LineChoice::Kind::kStdio, ""},
      {"STDIO", LineChoice::Kind::kStdio, ""},
      {"/dev/ttyUSB1", LineChoice::Kind::kDevice, "/dev/ttyUSB1"},
      {"/dev/pts/Stdio", LineChoice::Kind::kDevice, "/dev/pts/Stdio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("--line=" + c.option);
    LineChoice choice = LineChoiceFromOption(c.option);
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.devicePath, c.devicePath);
    std::unique_ptr<Line> line = MakeLine(choice, [](std::string_view) { return std::nullopt; });
    EXPECT_EQ(dynamic_cast<StdioLine*>(line.get()) != nullptr, c.kind == LineChoice::Kind::kStdio);
    // The empty option also gives a SerialDeviceLine, even though its choice carries no path.
    EXPECT_EQ(dynamic_cast<SerialDeviceLine*>(line.get()) != nullptr, c.kind != LineChoice::Kind::kStdio);
    EXPECT_EQ(line->CarrierLost(), 0) << "a made line is not open yet";
  }
}

TEST(LineSettings, RawKeepsSpeedAndModemControl) {
  termios cooked{};
  std::memset(&cooked, 0xFF, sizeof cooked);  // every flag set: what raw mode must clear shows
  // The fill above overwrote the speed bits too, so a real speed is set before the check that raw
  // mode keeps it.
  cfsetispeed(&cooked, B2400);
  cfsetospeed(&cooked, B2400);
  const termios raw = RawLineSettings(cooked);
  EXPECT_FALSE(raw.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT | PARMRK));
  EXPECT_FALSE(raw.c_oflag & OPOST);
  EXPECT_EQ(raw.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(raw.c_cflag & CREAD);
  EXPECT_TRUE(raw.c_cflag & CLOCAL) << "left as the host set it";
  EXPECT_TRUE(raw.c_cflag & CRTSCTS) << "left as the host set it";
  EXPECT_EQ(cfgetospeed(&raw), static_cast<speed_t>(B2400));
  EXPECT_EQ(cfgetispeed(&raw), static_cast<speed_t>(B2400));
  // A blocking read returns as soon as one byte is there, with no timer. Both values start at 255,
  // so raw mode must set them itself.
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST(LineSettings, HandshakeKinds) {
  struct Case {
    int handshake;
    bool software;
    bool hardware;
  };
  termios host{};
  std::memset(&host, 0xFF, sizeof host);
  // The results follow the two low bits: 1 is XON/XOFF, 2 is RTS/CTS and 3 is both. -1 and 255
  // have both bits set. As the host starts with every flag on, 0 shows that both kinds are
  // switched off.
  for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true},
                        Case{3, true, true}, Case{-1, true, true}, Case{255, true, true}}) {
    SCOPED_TRACE("handshake " + std::to_string(c.handshake));
    const termios t = SerialLineSettings(host, c.handshake);
    EXPECT_EQ((t.c_iflag & IXON) != 0, c.software);
    EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.software);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.hardware);
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON)) << "and raw as well";
  }
}

}  // namespace
}  // namespace minutary
