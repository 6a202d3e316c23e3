#pragma once
// Text helpers of the binary records and text files: little-endian integers and blank-padded text
// read and written at a byte offset of a record buffer, trimming, and upper case.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace minutary {

void PutInt16(std::span<uint8_t> record, size_t offset, int16_t value);
void PutUint16(std::span<uint8_t> record, size_t offset, uint16_t value);
void PutInt32(std::span<uint8_t> record, size_t offset, int32_t value);
int16_t GetInt16(std::span<const uint8_t> record, size_t offset);
uint16_t GetUint16(std::span<const uint8_t> record, size_t offset);
int32_t GetInt32(std::span<const uint8_t> record, size_t offset);

// `text` cut to `width` characters or padded on the right with blanks up to it.
std::string FixedText(std::string_view text, size_t width);

// Writes `text` as a `width`-character field: cut when longer, blank-padded when shorter.
void PutText(std::span<uint8_t> record, size_t offset, size_t width, std::string_view text);
// The whole `width`-character field, padding included.
std::string GetText(std::span<const uint8_t> record, size_t offset, size_t width);

// `text` without its trailing blanks (only the blank character counts, as in the files).
std::string_view TrimTrailingBlanks(std::string_view text);

// `text` without leading blanks and tabs and without trailing blanks, tabs and CRs: a line of a text
// file the sysop edits.
std::string_view TrimText(std::string_view text);

// `text` with a-z turned to A-Z; other bytes are left alone.
std::string UpperAscii(std::string_view text);
char UpperAscii(char c);

}  // namespace minutary
