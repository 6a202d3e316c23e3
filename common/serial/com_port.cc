/*
 * Maps a COM port number or base address to a device path, asking the injected lookup before
 * falling back to the numbered serial device.
 */
#include "common/serial/com_port.h"

#include <cstdlib>

namespace minutary {

EnvironmentLookup ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // The copy gives getenv the terminating null that a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::string ComPortDevice(int port, const EnvironmentLookup& environment) {
  switch (port) {
    case 0x3F8: port = 1; break;
    case 0x2F8: port = 2; break;
    case 0x3E8: port = 3; break;
    case 0x2E8: port = 4; break;
    default: break;
  }
  if (environment) {
    std::optional<std::string> named = environment("MINUTARY_COM" + std::to_string(port));
    if (named.has_value() && !named->empty()) return *named;
  }
  return "/dev/ttyS" + std::to_string(port - 1);
}

}  // namespace minutary
