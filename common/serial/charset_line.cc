#include "common/serial/charset_line.h"

#include <algorithm>
#include <chrono>

#include "common/serial/carrier_lost_event.h"
#include "common/serial/telnet_codec.h"
#include "common/text/cp437.h"

namespace minutary {
namespace {

// The length of the UTF-8 sequence that `lead` starts; 0 when it starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

std::string Cp437ToUtf8Terminal(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

void Utf8ToCp437Terminal(std::string& utf8, std::string& cp437) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
      cp437 += utf8[at++];
      continue;
    }
    const std::size_t length = SequenceLength(lead);
    std::size_t have = 1;
    while (length > 0 && have < length && at + have < utf8.size() &&
           IsContinuation(static_cast<unsigned char>(utf8[at + have]))) {
      ++have;
    }
    if (length > 0 && have < length && at + have == utf8.size()) break;  // the rest is still to come
    if (length > 0 && have == length) {
      std::string_view sequence(utf8.data() + at, length);
      std::optional<char32_t> codePoint = TakeUtf8(sequence);
      if (codePoint) {
        std::optional<uint8_t> byte = UnicodeToCp437(*codePoint);
        // Only the code page's upper half: a control byte comes from the ASCII range, never a glyph.
        if (byte && *byte >= 0x80) cp437 += static_cast<char>(*byte);
        at += length;
        continue;
      }
    }
    cp437 += utf8[at++];  // not UTF-8: the terminal sent a code page 437 byte
  }
  utf8.erase(0, at);
}

void CharsetLine::Opened(std::string&) {
  if (choice_ != CharsetChoice::kAsk || asked_) return;
  asked_ = true;  // once per visit: the sysop program is handed the answer
  try {
    utf8_ = AskTerminal();
  } catch (const CarrierLostEvent&) {
    utf8_ = false;  // the next look at the line reports the loss
  }
}

bool CharsetLine::AskTerminal() {
  using Clock = std::chrono::steady_clock;
  const auto msLeft = [](Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
  };
  if (negotiationSettled) {
    // A client still in its line mode would hold the answer back until Enter, and echo it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kNegotiationWaitMs);
    while (!negotiationSettled() && Clock::now() < deadline) {
      if (WaitAndPull(msLeft(deadline)) == WaitResult::kHangUp) return false;
    }
  }
  // From the row's first column: one column on for UTF-8, one per byte for a code page terminal.
  SendRaw("\r" + std::string(kQuestionGlyph) + std::string(kCursorPositionRequest));
  const auto deadline = Clock::now() + std::chrono::milliseconds(kQuestionWaitMs);
  while (report_.watching() && Clock::now() < deadline) {
    if (WaitAndPull(msLeft(deadline)) == WaitResult::kHangUp) break;
  }
  // Blanks over the glyph, or over the request itself on a terminal that shows it.
  SendRaw("\r" + std::string(kQuestionGlyph.size() + kCursorPositionRequest.size(), ' ') + "\r");
  if (report_.column()) return *report_.column() == 2;
  return terminalType && TerminalTypeNamesUtf8(terminalType());
}

void CharsetLine::DecodeInput(std::string_view received, std::string& keys, std::string&) {
  std::string passed;
  if (report_.watching() && asked_) {
    report_.Feed(received, passed);
    received = passed;
  }
  if (!utf8_ && partial_.empty()) {
    keys.append(received);
    return;
  }
  partial_.append(received);
  Utf8ToCp437Terminal(partial_, keys);
}

std::string CharsetLine::EncodeOutput(std::string_view bytes) {
  return utf8_ ? Cp437ToUtf8Terminal(bytes) : std::string(bytes);
}

}  // namespace minutary
