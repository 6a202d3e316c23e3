#include "common/serial/make_line.h"

#include <algorithm>
#include <cctype>

#include "common/serial/serial_device_line.h"
#include "common/serial/stdio_line.h"

namespace minutary {

LineChoice LineChoiceFromOption(std::string_view value) {
  if (value.empty()) return LineChoice{};
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "stdio") return LineChoice{LineChoice::Kind::kStdio, {}};
  return LineChoice{LineChoice::Kind::kDevice, std::string(value)};
}

std::unique_ptr<Line> MakeLine(const LineChoice& choice, EnvironmentLookup environment) {
  switch (choice.kind) {
    case LineChoice::Kind::kStdio: return std::make_unique<StdioLine>();
    case LineChoice::Kind::kDevice: return std::make_unique<SerialDeviceLine>(choice.devicePath);
    case LineChoice::Kind::kComPort: break;
  }
  return std::make_unique<SerialDeviceLine>(std::move(environment));
}

}  // namespace minutary
