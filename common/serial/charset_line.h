#pragma once
// The caller's terminal in UTF-8: the door's code page 437 bytes go out as UTF-8 and the caller's
// UTF-8 comes back as code page 437 bytes, through the door's own table (common/text/cp437). Control
// bytes (below 32, and 127) pass unchanged both ways, so that line ends and ANSI codes stay what they
// are. Off, the line passes every byte unchanged (code page 437, the default).
#include <memory>
#include <string>

#include "common/serial/filtered_line.h"

namespace minutary {

class CharsetLine final : public FilteredLine {
 public:
  CharsetLine(std::unique_ptr<Line> inner, bool utf8) : FilteredLine(std::move(inner)), utf8_(utf8) {}

  // Switches the translation on or off from the next byte on.
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  bool utf8() const { return utf8_; }

 private:
  void DecodeInput(std::string_view received, std::string& keys, std::string& replies) override;
  std::string EncodeOutput(std::string_view bytes) override;

  bool utf8_;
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
