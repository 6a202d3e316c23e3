/*
 * Splits a client's byte stream into keys and telnet commands, one byte at a time. Feed runs a
 * state machine whose state, pending verb and partial subnegotiation are kept in the decoder, so a
 * command cut between two calls resumes where it stopped. Command sorts the byte after an IAC,
 * Negotiate settles an option against its per-side flags, and EndSubnegotiation picks out a
 * terminal type report. Greeting has to run before the client's answers are fed, or its agreements
 * would be answered as if they were fresh requests.
 */
#include "common/serial/telnet_codec.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace minutary {
namespace {

using namespace telnet;

bool WePerform(uint8_t option) {
  return option == kEcho || option == kSuppressGoAhead || option == kBinary;
}

bool TheyMayPerform(uint8_t option) {
  return option == kSuppressGoAhead || option == kBinary || option == kTerminalType;
}

void Append(std::string& out, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) out += static_cast<char>(b);
}

}  // namespace

std::string TelnetDecoder::Greeting() {
  std::string out;
  for (uint8_t option : {kEcho, kSuppressGoAhead, kBinary}) {
    ours_[option].requested = true;
    Append(out, {kIac, kWill, option});
  }
  for (uint8_t option : {kSuppressGoAhead, kBinary, kTerminalType}) {
    theirs_[option].requested = true;
    Append(out, {kIac, kDo, option});
  }
  return out;
}

void TelnetDecoder::Feed(std::string_view received, std::string& keys, std::string& replies) {
  for (char c : received) {
    const uint8_t byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          ++commandBytes_;
          state_ = State::kIac;
        } else {
          ++keyBytes_;
          keys += c;
        }
        break;
      case State::kIac: Command(byte, keys, replies); break;
      case State::kOption:
        ++commandBytes_;
        state_ = State::kData;
        Negotiate(verb_, byte, replies);
        break;
      case State::kSubnegotiation:
        ++commandBytes_;
        if (byte == kIac) {
          state_ = State::kSubnegotiationIac;
        } else if (subnegotiation_.size() < kMostSubnegotiation) {
          subnegotiation_ += c;
        }
        break;
      case State::kSubnegotiationIac:
        if (byte == kIac) {
          ++commandBytes_;
          // IAC IAC in here stands for one data byte of 255, so one is stored, under the same
          // length cap; both bytes count as command bytes.
          if (subnegotiation_.size() < kMostSubnegotiation) subnegotiation_ += c;
          state_ = State::kSubnegotiation;
        } else if (byte == kSe) {
          ++commandBytes_;
          state_ = State::kData;
          EndSubnegotiation();
        } else {
          // A client that left out IAC SE: the subnegotiation ends here and the command is read.
          EndSubnegotiation();
          // Command sets the next state itself: after IAC WILL the decoder goes on to wait for the
          // option byte.
          Command(byte, keys, replies);
        }
        break;
    }
  }
}

void TelnetDecoder::Command(uint8_t byte, std::string& keys, std::string& replies) {
  // Data is the default next state; only the four verbs and SB, which have more bytes to come,
  // replace it below.
  state_ = State::kData;
  if (byte == kIac) {
    // IAC IAC is one data byte 0xFF; the first IAC was counted as a command byte.
    ++keyBytes_;
    keys += static_cast<char>(byte);
    return;
  }
  ++commandBytes_;
  if (byte >= kWill && byte <= kDont) {
    verb_ = byte;
    state_ = State::kOption;
  } else if (byte == kSb) {
    subnegotiation_.clear();
    state_ = State::kSubnegotiation;
  } else if (byte == kAyt) {
    replies += kTelnetAytAnswer;
  }
  // NOP, data mark, break, interrupt, abort output, erase character or line, go ahead, a stray SE:
  // nothing for the door to do.
}

// Answers only what changes an option's state, so that two peers can never answer each other for
// ever; a request of ours that the client agrees to is not answered again.
void TelnetDecoder::Negotiate(uint8_t verb, uint8_t option, std::string& replies) {
  switch (verb) {
    case kDo: {
      Side& side = ours_[option];
      if (side.enabled) return;
      if (!WePerform(option)) {
        // A refused option is never marked enabled, so each DO for it gets a WONT; a DONT in
        // return finds it off and ends the exchange.
        side.requested = false;
        Append(replies, {kIac, kWont, option});
        return;
      }
      side.enabled = true;
      // After Greeting, DO 1 is only agreement and gets no reply. If DONT 1 has cleared the flags
      // since, a later DO 1 is a new request and gets WILL 1.
      if (!side.requested) Append(replies, {kIac, kWill, option});
      side.requested = false;
      return;
    }
    case kDont: {
      Side& side = ours_[option];
      const bool wasOn = side.enabled;
      // Clears the pending request too, so a DONT that turns down an offer gets no reply, while
      // one that switches off an active option is confirmed.
      side = Side{};
      if (wasOn) Append(replies, {kIac, kWont, option});
      return;
    }
    case kWill: {
      Side& side = theirs_[option];
      if (side.enabled) return;
      if (!TheyMayPerform(option)) {
        side.requested = false;
        Append(replies, {kIac, kDont, option});
        return;
      }
      side.enabled = true;
      if (!side.requested) Append(replies, {kIac, kDo, option});
      side.requested = false;
      // WILL only says that the client can report its type; the name has to be asked for with this
      // SEND.
      if (option == kTerminalType) Append(replies, {kIac, kSb, kTerminalType, kTerminalTypeSend, kIac, kSe});
      return;
    }
    case kWont: {
      Side& side = theirs_[option];
      if (option == kTerminalType) terminalTypeRefused_ = true;
      const bool wasOn = side.enabled;
      side = Side{};
      if (wasOn) Append(replies, {kIac, kDont, option});
      return;
    }
  }
}

void TelnetDecoder::EndSubnegotiation() {
  // The first two bytes are the option and the kind of message. A body of exactly two is a report
  // with an empty name, and still counts as one.
  if (subnegotiation_.size() < 2) return;
  if (static_cast<uint8_t>(subnegotiation_[0]) != kTerminalType) return;
  if (static_cast<uint8_t>(subnegotiation_[1]) != kTerminalTypeIs) return;
  std::string type;
  for (char c : std::string_view(subnegotiation_).substr(2)) {
    // Where char is signed, bytes from 0x80 up compare as negative; where it is not, they exceed
    // 0x7E. Both ways they are dropped.
    if (c >= 0x21 && c <= 0x7E) type += c;  // a name: printable ASCII without blanks
  }
  terminalType_ = std::move(type);
  ++terminalTypeReports_;
}

std::string EncodeTelnetData(std::string_view data) {
  const std::size_t escapes = static_cast<std::size_t>(std::count(data.begin(), data.end(), '\xFF'));
  if (escapes == 0) return std::string(data);
  std::string out;
  out.reserve(data.size() + escapes);
  for (char c : data) {
    out += c;
    if (c == '\xFF') out += c;
  }
  return out;
}

bool TerminalTypeNamesUtf8(std::string_view terminalType) {
  std::string upper;
  for (char c : terminalType) {
    // Dropping the separators first lets one search match every spelling: "xterm-utf-8" becomes
    // "XTERMUTF8". The unsigned cast keeps toupper defined for bytes above 127.
    if (c != '-' && c != '_') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper.find("UTF8") != std::string::npos;
}

}  // namespace minutary
