#pragma once
// Code page 437, the PC's character set, in which every screen text of the system is stored, and the
// UTF-8 that today's terminals draw.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace minutary {

// The Unicode code point of the glyph the PC shows for `byte`. Bytes 1-31 and 127 give their screen
// glyphs (1 is U+263A ☺, 13 is U+266A ♪, 127 is U+2302 ⌂); byte 0 gives U+0000. Every byte has its own
// code point, so the table can be read backwards.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte whose glyph is `codePoint`; none when code page 437 has no such glyph. C0 control code points
// (U+0001-U+001F) are also taken as the bytes of the same value, so that "\r\n" reads back unchanged.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

// Every byte of `cp437` as its glyph, in UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

// The code page 437 bytes of a UTF-8 text (the reverse of Cp437ToUtf8, mostly for building expected
// bytes in tests). Throws std::invalid_argument when the text is not valid UTF-8 or holds a code point
// that code page 437 cannot show.
std::string Utf8ToCp437(std::string_view utf8);

// Appends the UTF-8 form of `codePoint` (U+FFFD for a value that is no code point).
void AppendUtf8(std::string& out, char32_t codePoint);

// Reads one code point from the front of `utf8` and removes its bytes; none (and nothing removed) when
// the front is not a well-formed UTF-8 sequence.
std::optional<char32_t> TakeUtf8(std::string_view& utf8);

}  // namespace minutary
