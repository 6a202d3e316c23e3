/*
 * Starts each opened line with a fresh decoder and its greeting, then decodes input, making at
 * most one terminal type callback per chunk.
 */
#include "common/serial/telnet_line.h"

namespace minutary {

void TelnetLine::Opened(std::string& replies) {
  decoder_ = TelnetDecoder{};
  replies += decoder_.Greeting();
}

void TelnetLine::DecodeInput(std::string_view received, std::string& keys, std::string& replies) {
  const int reports = decoder_.terminalTypeReports();
  decoder_.Feed(received, keys, replies);
  if (decoder_.terminalTypeReports() != reports && onTerminalType) onTerminalType(decoder_.terminalType());
}

}  // namespace minutary
