#include "common/serial/serial_device_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors/failure.h"
#include "common/serial/line_settings.h"

namespace minutary {

SerialDeviceLine::SerialDeviceLine(EnvironmentLookup environment)
    : DescriptorLine("COM"), environment_(std::move(environment)) {}

SerialDeviceLine::SerialDeviceLine(std::string devicePath)
    : DescriptorLine(devicePath), fixedPath_(std::move(devicePath)) {}

SerialDeviceLine::~SerialDeviceLine() {
  CloseQuietly();
}

void SerialDeviceLine::Attach(int port, int handshake) {
  const std::string path = fixedPath_ ? *fixedPath_ : ComPortDevice(port, environment_);
  SetName(path);
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowFileFailure(errno, path);
  termios host{};
  if (tcgetattr(fd, &host) == 0) {
    termios settings = SerialLineSettings(host, handshake);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
      const int err = errno;
      close(fd);
      ThrowFileFailure(err, path);
    }
    saved_ = host;
    // What ClosePort gives back, but without HUPCL: the caller goes back to the host on the line.
    saved_->c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  } else {
    saved_.reset();  // not a terminal: bytes pass as they are, with nothing to set
  }
  int bits = 0;
  modemLines_ = ioctl(fd, TIOCMGET, &bits) == 0;
  fd_ = fd;
  Connect(fd, fd, modemLines_);
}

void SerialDeviceLine::Detach() {
  Disconnect();
  if (fd_ < 0) return;
  if (saved_) tcsetattr(fd_, TCSANOW, &*saved_);  // best effort: a hung-up device refuses it
  close(fd_);
  fd_ = -1;
  saved_.reset();
  modemLines_ = false;
}

void SerialDeviceLine::DropDtr() {
  if (fd_ < 0) return;
  int dtr = TIOCM_DTR;
  if (modemLines_ && ioctl(fd_, TIOCMBIC, &dtr) == 0) return;
  // Without a DTR line the only way to end the connection is to let go of the device.
  Detach();
  MarkHungUp();
}

void SerialDeviceLine::RaiseDtr() {
  if (fd_ < 0 || !modemLines_) return;
  int dtr = TIOCM_DTR;
  ioctl(fd_, TIOCMBIS, &dtr);  // a failure shows as a lost carrier at the next look
}

std::optional<bool> SerialDeviceLine::CarrierDetect() {
  if (fd_ < 0 || !modemLines_) return std::nullopt;
  int bits = 0;
  if (ioctl(fd_, TIOCMGET, &bits) != 0) {
    if (errno == EIO) MarkHungUp();
    return std::nullopt;
  }
  return (bits & TIOCM_CAR) != 0;
}

}  // namespace minutary
