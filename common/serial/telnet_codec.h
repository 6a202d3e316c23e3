#pragma once
// The telnet protocol on the caller's bytes, without any I/O: TelnetDecoder takes what the client sent
// and gives back the caller's keys and the replies the door owes the client; EncodeTelnetData makes
// the door's bytes safe to send. The door performs ECHO, SUPPRESS-GO-AHEAD and BINARY and asks the
// client for SUPPRESS-GO-AHEAD, BINARY and its terminal type; every other option is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace minutary {

namespace telnet {
inline constexpr uint8_t kSe = 240;  // end of a subnegotiation
inline constexpr uint8_t kNop = 241;
inline constexpr uint8_t kAyt = 246;  // are you there
inline constexpr uint8_t kSb = 250;   // start of a subnegotiation
inline constexpr uint8_t kWill = 251;
inline constexpr uint8_t kWont = 252;
inline constexpr uint8_t kDo = 253;
inline constexpr uint8_t kDont = 254;
inline constexpr uint8_t kIac = 255;  // interpret as command

inline constexpr uint8_t kBinary = 0;
inline constexpr uint8_t kEcho = 1;
inline constexpr uint8_t kSuppressGoAhead = 3;
inline constexpr uint8_t kTerminalType = 24;

inline constexpr uint8_t kTerminalTypeIs = 0;
inline constexpr uint8_t kTerminalTypeSend = 1;
}  // namespace telnet

// What the door answers an "are you there" with.
inline constexpr std::string_view kTelnetAytAnswer = "\r\n[Yes]\r\n";

class TelnetDecoder {
 public:
  // Longest subnegotiation kept; the rest of a longer one is read and dropped.
  static constexpr std::size_t kMostSubnegotiation = 128;

  // The door's side of the opening negotiation, sent once when the line is taken; it marks the
  // requests as sent, so that the client's agreement is not answered again.
  std::string Greeting();

  // Reads `received` (any split of the client's stream gives the same result): the caller's bytes are
  // appended to `keys`, the door's answers (raw telnet, to be sent unencoded) to `replies`.
  void Feed(std::string_view received, std::string& keys, std::string& replies);

  // The terminal type the client last reported; empty until it does.
  const std::string& terminalType() const { return terminalType_; }
  // Counts the client's terminal type reports, so that a reader can see a new one arrive.
  int terminalTypeReports() const { return terminalTypeReports_; }
  // True once the client has reported its terminal type or refused to: it has read the door's
  // opening negotiation (which asks for the type last) and answered it.
  bool terminalTypeSettled() const { return terminalTypeReports_ > 0 || terminalTypeRefused_; }
  // Every byte fed is one of the caller's bytes or part of a telnet command; these count each kind
  // (an escaped 0xFF counts one key byte and one command byte).
  std::size_t keyBytes() const { return keyBytes_; }
  std::size_t commandBytes() const { return commandBytes_; }

 private:
  enum class State { kData, kIac, kOption, kSubnegotiation, kSubnegotiationIac };
  // One side of an option: whether it is on, and whether a request for it is waiting for an answer.
  struct Side {
    bool enabled = false;
    bool requested = false;
  };

  void Command(uint8_t byte, std::string& keys, std::string& replies);
  void Negotiate(uint8_t verb, uint8_t option, std::string& replies);
  void EndSubnegotiation();

  State state_ = State::kData;
  uint8_t verb_ = 0;
  std::string subnegotiation_;
  Side ours_[256];    // options the door performs (WILL/WONT from the door)
  Side theirs_[256];  // options the client performs (DO/DONT from the door)
  std::string terminalType_;
  int terminalTypeReports_ = 0;
  bool terminalTypeRefused_ = false;
  std::size_t keyBytes_ = 0;
  std::size_t commandBytes_ = 0;
};

// `data` with every 0xFF doubled, as telnet carries a data byte of that value.
std::string EncodeTelnetData(std::string_view data);

// True when a terminal type names UTF-8 ("XTERM-UTF-8", "utf8", ...).
bool TerminalTypeNamesUtf8(std::string_view terminalType);

}  // namespace minutary
