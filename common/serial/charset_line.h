#pragma once
// The caller's terminal in UTF-8: the door's code page 437 bytes go out as UTF-8 and the caller's
// UTF-8 comes back as code page 437 bytes, through the door's own table (common/text/cp437). Control
// bytes (below 32, and 127) pass unchanged both ways, so that line ends and ANSI codes stay what they
// are. Off, the line passes every byte unchanged (code page 437).
//
// Asked (CharsetChoice::kAsk), the line decides once, when the port is taken and before anything
// else is sent: it waits up to kNegotiationWaitMs for the telnet client's answers (when the line
// speaks telnet), then draws one UTF-8 box character at the start of the row and asks for the cursor
// position. A cursor one column on is a UTF-8 terminal; anything else (three columns on: one glyph per
// byte, or no answer within kQuestionWaitMs) is code page 437, unless a telnet client that does not
// answer named a UTF-8 terminal type. What the question drew is erased. The answer never reaches the
// caller's keys, even when it comes after the time-out.
#include <functional>
#include <memory>
#include <string>

#include "common/serial/cursor_report.h"
#include "common/serial/filtered_line.h"

namespace minutary {

enum class CharsetChoice { kCp437, kUtf8, kAsk };

class CharsetLine final : public FilteredLine {
 public:
  CharsetLine(std::unique_ptr<Line> inner, CharsetChoice choice)
      : FilteredLine(std::move(inner)), choice_(choice), utf8_(choice == CharsetChoice::kUtf8) {}
  CharsetLine(std::unique_ptr<Line> inner, bool utf8)
      : CharsetLine(std::move(inner), utf8 ? CharsetChoice::kUtf8 : CharsetChoice::kCp437) {}

  // For a line that speaks telnet: whether the client has answered the opening negotiation, and the
  // terminal type it named (empty for none). Unset: nothing to wait for.
  std::function<bool()> negotiationSettled;
  std::function<std::string()> terminalType;

  // Switches the translation on or off from the next byte on.
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  bool utf8() const { return utf8_; }
  bool SendsUtf8() const override { return utf8_; }

  static constexpr int kNegotiationWaitMs = 1000;
  static constexpr int kQuestionWaitMs = 1000;
  // The question's character: U+2550, three bytes in UTF-8.
  static constexpr std::string_view kQuestionGlyph = "\xE2\x95\x90";

 private:
  void Opened(std::string& replies) override;
  void DecodeInput(std::string_view received, std::string& keys, std::string& replies) override;
  std::string EncodeOutput(std::string_view bytes) override;

  // The question itself; true when the terminal counts the glyph as one column.
  bool AskTerminal();

  CharsetChoice choice_;
  bool utf8_;
  bool asked_ = false;
  CursorReportFilter report_;
  std::string partial_;  // the start of a UTF-8 sequence whose other bytes have not arrived yet
};

// The UTF-8 form of code page 437 bytes: bytes 128 to 255 as their glyphs, the rest unchanged.
std::string Cp437ToUtf8Terminal(std::string_view cp437);

// Reads the caller's UTF-8 from `utf8` into code page 437 bytes appended to `cp437`. ASCII passes
// unchanged; a character the code page has becomes its byte, one it lacks is dropped; a byte that
// starts no well-formed sequence is taken as a code page 437 byte itself. A sequence cut short at the
// end is left in `utf8` for the next call.
void Utf8ToCp437Terminal(std::string& utf8, std::string& cp437);

}  // namespace minutary
