/*
 * Packs integers and text into byte records and reads them back, low byte first whatever the
 * machine's own order, and trims and uppercases text. The record functions rely on the caller for
 * an offset and width that lie within the record. The trimming functions return views into the
 * caller's text, so that text has to outlive the result.
 */
#include "common/text/text_fields.h"

#include <algorithm>

namespace minutary {

void PutUint16(std::span<uint8_t> record, size_t offset, uint16_t value) {
  // 0x1234 is stored as 0x34, 0x12.
  record[offset] = static_cast<uint8_t>(value & 0xff);
  record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutInt16(std::span<uint8_t> record, size_t offset, int16_t value) {
  PutUint16(record, offset, static_cast<uint16_t>(value));
}

void PutInt32(std::span<uint8_t> record, size_t offset, int32_t value) {
  // Shifting the unsigned bits keeps the sign out of it: -2 is stored as FE FF FF FF.
  uint32_t bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint16_t GetUint16(std::span<const uint8_t> record, size_t offset) {
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

int16_t GetInt16(std::span<const uint8_t> record, size_t offset) {
  return static_cast<int16_t>(GetUint16(record, offset));
}

int32_t GetInt32(std::span<const uint8_t> record, size_t offset) {
  uint32_t bits = 0;
  // Widened to 32 unsigned bits before the shift, since a byte of 128 or more moved up by 24 would
  // not fit a signed int.
  for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
  return static_cast<int32_t>(bits);
}

std::string FixedText(std::string_view text, size_t width) {
  std::string fixed(text.substr(0, width));
  fixed.resize(width, ' ');
  return fixed;
}

void PutText(std::span<uint8_t> record, size_t offset, size_t width, std::string_view text) {
  size_t used = std::min(width, text.size());
  std::copy_n(text.begin(), used, record.begin() + static_cast<ptrdiff_t>(offset));
  // Blanks overwrite the rest of the field, so a shorter text leaves no tail of an earlier one:
  // "AB" in a width of 5 is followed by three blanks.
  std::fill_n(record.begin() + static_cast<ptrdiff_t>(offset + used), width - used, uint8_t{' '});
}

std::string GetText(std::span<const uint8_t> record, size_t offset, size_t width) {
  const uint8_t* start = record.data() + offset;
  return std::string(reinterpret_cast<const char*>(start), width);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  // Finding nothing means that the text is empty or all blanks; both give an empty view.
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view TrimText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace minutary
