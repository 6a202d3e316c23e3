#pragma once
// Signed 16-bit fields of the door's binary records, least significant byte first.
#include <cstddef>
#include <cstdint>
#include <span>

namespace minutary::config_fields {

inline void PutInt16(std::span<uint8_t> bytes, size_t offset, int16_t value) {
  uint16_t bits = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<uint8_t>(bits & 0xff);
  bytes[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

inline int16_t GetInt16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)));
}

}  // namespace minutary::config_fields
