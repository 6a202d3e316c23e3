/*
 * Turns an option's text into a choice, and the choice into a stack of lines: a base line on a
 * device or descriptor, telnet around it when the choice says so, and character translation
 * outermost unless the charset is code page 437. Each wrapper takes over the line beneath it, so
 * the caller owns the whole stack through one pointer.
 */
#include "common/serial/make_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/serial/charset_line.h"
#include "common/serial/serial_device_line.h"
#include "common/serial/stdio_line.h"
#include "common/serial/telnet_codec.h"
#include "common/serial/telnet_line.h"

namespace minutary {
namespace {

constexpr std::string_view kSocketPrefix = "socket:";
constexpr std::string_view kDescriptorPrefix = "fd:";  // an inherited descriptor without telnet

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 may become.
std::string Lower(std::string_view value) {
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A descriptor number: digits only, 0 or more.
int DescriptorFrom(std::string_view digits) {
  int fd = -1;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  // from_chars stops quietly at the first character that is not a digit: "5x" gives 5, and only
  // the end check refuses it. "-3" parses whole and fails on its sign, and a number too large for
  // int sets the error.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || fd < 0) return -1;
  return fd;
}

std::unique_ptr<Line> MakeBaseLine(const LineChoice& choice, EnvironmentLookup environment) {
  switch (choice.kind) {
    case LineChoice::Kind::kStdio: return std::make_unique<StdioLine>();
    case LineChoice::Kind::kSocket: return std::make_unique<StdioLine>(choice.socketFd, choice.socketFd);
    case LineChoice::Kind::kDevice: return std::make_unique<SerialDeviceLine>(choice.devicePath);
    case LineChoice::Kind::kComPort: break;
  }
  return std::make_unique<SerialDeviceLine>(std::move(environment));
}

}  // namespace

LineChoice LineChoiceFromOption(std::string_view value) {
  if (value.empty()) return LineChoice{};
  // The lowered copy serves for matching only. Device paths are case-sensitive, so the path below
  // is taken from the text as given.
  const std::string lower = Lower(value);
  LineChoice choice;
  if (lower == "stdio" || lower == "telnet") {
    choice.kind = LineChoice::Kind::kStdio;
    choice.telnet = lower == "telnet";
  } else if (lower.starts_with(kSocketPrefix)) {
    choice.kind = LineChoice::Kind::kSocket;
    // Lowering keeps the length, so the prefix size cuts the original text correctly: "Socket:7"
    // leaves "7".
    choice.socketFd = DescriptorFrom(value.substr(kSocketPrefix.size()));
    choice.telnet = true;
  } else if (lower.starts_with(kDescriptorPrefix)) {
    choice.kind = LineChoice::Kind::kSocket;
    choice.socketFd = DescriptorFrom(value.substr(kDescriptorPrefix.size()));
  } else {
    choice.kind = LineChoice::Kind::kDevice;
    choice.devicePath = std::string(value);
  }
  return choice;
}

std::optional<LineCharset> LineCharsetFromText(std::string_view value) {
  const std::string lower = Lower(value);
  if (lower == "utf8" || lower == "utf-8") return LineCharset::kUtf8;
  if (lower == "cp437") return LineCharset::kCp437;
  if (lower == "auto") return LineCharset::kAuto;
  return std::nullopt;
}

LineCharset ChosenCharset(const LineChoice& choice, const EnvironmentLookup& environment) {
  if (choice.charset) return *choice.charset;
  const std::optional<std::string> named = environment("MINUTARY_CHARSET");
  if (named) {
    // An unrecognised name in the environment is no error; it falls through to the default below.
    const std::optional<LineCharset> charset = LineCharsetFromText(*named);
    if (charset) return *charset;
  }
  return choice.telnet || choice.hostNamesDropFile ? LineCharset::kAuto : LineCharset::kCp437;
}

std::unique_ptr<Line> MakeLine(const LineChoice& choice, EnvironmentLookup environment) {
  const LineCharset charset = ChosenCharset(choice, environment);
  std::unique_ptr<Line> line = MakeBaseLine(choice, environment);
  // Moving a unique_ptr does not move the object it owns, so this plain pointer stays good for the
  // two callbacks below after ownership has passed to the outer line.
  TelnetLine* telnet = nullptr;
  if (choice.telnet) {
    auto telnetLine = std::make_unique<TelnetLine>(std::move(line));
    telnet = telnetLine.get();
    line = std::move(telnetLine);
  }
  if (charset == LineCharset::kCp437) return line;
  auto charsetLine = std::make_unique<CharsetLine>(
      std::move(line), charset == LineCharset::kUtf8 ? CharsetChoice::kUtf8 : CharsetChoice::kAsk);
  if (telnet != nullptr) {
    charsetLine->negotiationSettled = [telnet] { return telnet->decoder().terminalTypeSettled(); };
    charsetLine->terminalType = [telnet] { return telnet->decoder().terminalType(); };
  }
  return charsetLine;
}

}  // namespace minutary
