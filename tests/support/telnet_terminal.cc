/*
 * Plays the terminal at the far end of the door's line: it takes the door's bytes and returns what
 * a client would answer. Take separates telnet commands from text and hands the text to Data,
 * which records it, follows the cursor column and answers position requests. The state outlives
 * each call, so a command or character may arrive in pieces.
 */
#include "tests/support/telnet_terminal.h"

namespace minutary {
namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr unsigned char kTerminalType = 24;

}  // namespace

void TelnetTerminal::Data(char byte, std::string& replies) {
  screen_ += byte;
  const auto c = static_cast<unsigned char>(byte);
  if (c == '\r') {
    column_ = 1;
    utf8Left_ = 0;
    return;
  }
  if (screen_.ends_with("\x1b[6n")) {
    ++requests_;
    // From column 5, "[" and "6" moved it to 7, while the escape and the "n" were not counted;
    // this restores 5, and the reply names row 1, column 5.
    column_ -= 2;  // "[6" were counted as text
    if (options_.answers != Answers::kNever) replies += "\x1b[1;" + std::to_string(column_) + "R";
    return;
  }
  if (c < 0x20) return;
  if (options_.answers == Answers::kUtf8 && c >= 0x80) {
    if (utf8Left_ > 0) {
      --utf8Left_;
      return;
    }
    // The lead byte takes the column and its followers take none: 0xE2 sets 2, so a three-byte
    // character advances by one.
    utf8Left_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  }
  ++column_;
}

std::string TelnetTerminal::Take(std::string_view fromDoor) {
  std::string replies;
  for (char byte : fromDoor) {
    const auto c = static_cast<unsigned char>(byte);
    if (!options_.telnet) {
      Data(byte, replies);
      continue;
    }
    if (pending_.empty() && c != kIac) {
      Data(byte, replies);
      continue;
    }
    pending_ += byte;
    const auto at = [this](size_t i) { return static_cast<unsigned char>(pending_[i]); };
    if (pending_.size() < 2) continue;
    if (at(1) == kIac) {  // an escaped 0xFF
      pending_.clear();
      Data(byte, replies);
      continue;
    }
    if (at(1) == kSb) {
      // A subnegotiation has no fixed length, so bytes are gathered until IAC SE ends it.
      if (pending_.size() < 4 || at(pending_.size() - 2) != kIac || at(pending_.size() - 1) != kSe) continue;
      if (at(2) == kTerminalType)
        replies += std::string{char(kIac), char(kSb), char(kTerminalType), 0} + options_.terminalType +
                   std::string{char(kIac), char(kSe)};
      pending_.clear();
      continue;
    }
    if (at(1) >= kWill && at(1) <= kDont) {
      if (pending_.size() < 3) continue;
      const unsigned char verb = at(1), option = at(2);
      // Agrees to what the door offers or asks for; a real client answers each request once.
      if (verb == kDo) replies += std::string{char(kIac), char(kWill), char(option)};
      if (verb == kWill) replies += std::string{char(kIac), char(kDo), char(option)};
      if (verb == kDont) replies += std::string{char(kIac), char(kWont), char(option)};
      if (verb == kWont) replies += std::string{char(kIac), char(kDont), char(option)};
      pending_.clear();
      continue;
    }
    pending_.clear();  // a two-byte command
  }
  return replies;
}

}  // namespace minutary
