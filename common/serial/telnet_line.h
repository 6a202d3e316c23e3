#pragma once
// Telnet on the caller's line: a decorator over the line that carries the client's connection (the
// door's standard input and output, or an inherited socket). When the port is taken the door offers
// to echo and to suppress go-ahead, asks for binary both ways and for the client's terminal type;
// every telnet command the client sends is answered and stripped, so that no option byte ever reaches
// the door as a key; a 0xFF the door sends goes out doubled.
#include <functional>
#include <memory>
#include <string>

#include "common/serial/filtered_line.h"
#include "common/serial/telnet_codec.h"

namespace minutary {

class TelnetLine final : public FilteredLine {
 public:
  explicit TelnetLine(std::unique_ptr<Line> inner) : FilteredLine(std::move(inner)) {}

  // Called with the client's terminal type each time the client reports one.
  std::function<void(const std::string& terminalType)> onTerminalType;

  const TelnetDecoder& decoder() const { return decoder_; }

 private:
  void Opened(std::string& replies) override;
  void DecodeInput(std::string_view received, std::string& keys, std::string& replies) override;
  std::string EncodeOutput(std::string_view bytes) override { return EncodeTelnetData(bytes); }

  TelnetDecoder decoder_;
};

}  // namespace minutary
