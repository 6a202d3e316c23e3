#pragma once
// The caller's line on a serial device through termios: raw 8-bit bytes, the speed left as the host
// set it, the handshake of OpenPort, carrier detect and DTR through the modem-control lines. On a
// device without modem-control lines (a pseudo-terminal) the carrier is lost only when the far end
// hangs up, and dropping DTR closes the device instead.
#include <termios.h>

#include <optional>
#include <string>

#include "common/serial/com_port.h"
#include "common/serial/descriptor_line.h"

namespace minutary {

class SerialDeviceLine final : public DescriptorLine {
 public:
  // The device follows the port number given to OpenPort (see ComPortDevice).
  explicit SerialDeviceLine(EnvironmentLookup environment);
  // Always this device, whatever port number OpenPort gets (other than 0).
  explicit SerialDeviceLine(std::string devicePath);
  ~SerialDeviceLine() override;

  bool NamesItsOwnDevice() const override { return fixedPath_.has_value(); }

 private:
  void Attach(int port, int handshake) override;
  void Detach() override;
  void DropDtr() override;
  void RaiseDtr() override;
  std::optional<bool> CarrierDetect() override;

  std::optional<std::string> fixedPath_;
  EnvironmentLookup environment_;
  int fd_ = -1;
  std::optional<termios> saved_;
  bool modemLines_ = false;
};

}  // namespace minutary
