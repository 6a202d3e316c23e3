#include "common/data/master_item.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/data/invariant.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"

namespace minutary {
namespace {

// A double as number text: whole values as digits, others with up to 16 significant digits and no
// zero before the point, the sign rule of every number text.
std::string DoubleText(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) return NumberText(static_cast<long long>(value));
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.16G", std::fabs(value));
  std::string text = buffer;
  if (text.starts_with("0.")) text.erase(0, 1);
  return (value < 0 ? "-" : " ") + text;
}

}  // namespace

std::array<uint8_t, kMasterRecordSize> EncodeMasterItem(std::string_view text) {
  CheckDataInvariant(text.size() <= kMasterTextLimit, "master item text longer than its record");
  std::array<uint8_t, kMasterRecordSize> bytes{};
  PutUint16(bytes, 0, static_cast<uint16_t>(text.size()));
  std::copy(text.begin(), text.end(), bytes.begin() + 2);
  return bytes;
}

std::string DecodeMasterItem(std::span<const uint8_t> bytes) {
  size_t length = std::min<size_t>(GetUint16(bytes, 0), kMasterTextLimit);
  return std::string(reinterpret_cast<const char*>(bytes.data() + 2), length);
}

std::string AddToNumberText(std::string_view text, double amount) {
  return DoubleText(ParseNumber(text) + amount);
}

}  // namespace minutary
