/*
 * Reads and writes single fields inside host records that the caller already holds in memory; no
 * file is opened here. Texts go through the two length-prefixed helpers and counters through the
 * fixed-width integer helpers, each with its offset from the header. No state is kept and the
 * span's length is not checked, so the caller must pass a whole record of the right kind.
 */
#include "common/host/host_records.h"

#include <algorithm>

#include "common/text/numbers.h"
#include "common/text/text_fields.h"

namespace minutary {

std::string LengthPrefixedText(std::span<const uint8_t> record, size_t lengthOffset, size_t offset,
                               size_t width) {
  // A length byte can say up to 255: 200 in the 25-byte name field is cut to 25, so the copy stays
  // inside the field.
  const size_t length = std::min<size_t>(record[lengthOffset], width);
  return std::string(record.begin() + static_cast<ptrdiff_t>(offset),
                     record.begin() + static_cast<ptrdiff_t>(offset + length));
}

void PutLengthPrefixedText(std::span<uint8_t> record, size_t lengthOffset, size_t offset, size_t width,
                           const std::string& text) {
  const size_t length = std::min(text.size(), width);
  // The cast keeps the length only while `width` is at most 255.
  record[lengthOffset] = static_cast<uint8_t>(length);
  std::copy_n(text.begin(), length, record.begin() + static_cast<ptrdiff_t>(offset));
}

std::string UserFileDirectory(std::span<const uint8_t> makeWildRecord) {
  return LengthPrefixedText(makeWildRecord, kMakeWildDirectoryLength, kMakeWildDirectory,
                            kMakeWildDirectoryWidth);
}

int ConferenceCount(int64_t length) {
  // 375 bytes give 2.5 and so 2 conferences; 525 bytes give 3.5 and so 4.
  return static_cast<int>(RoundHalfEven(static_cast<double>(length) / kConferenceRecordSize));
}

size_t HostUserRecordSize(int conferences) {
  // A negative count is taken as 0; cast as it is, -1 would wrap and give 869.
  return kHostUserRecordBaseSize + static_cast<size_t>(std::max(conferences, 0));
}

std::string HostUserName(std::span<const uint8_t> userRecord) {
  return LengthPrefixedText(userRecord, kHostUserNameLength, kHostUserName, kHostUserNameWidth);
}

int32_t HostFilesToday(std::span<const uint8_t> userRecord) {
  return GetInt32(userRecord, kHostFilesToday);
}

int32_t HostKilobytesToday(std::span<const uint8_t> userRecord) {
  return GetInt32(userRecord, kHostKilobytesToday);
}

void PutHostCounters(std::span<uint8_t> userRecord, int32_t files, int32_t kilobytes) {
  PutInt32(userRecord, kHostFilesToday, files);
  PutInt32(userRecord, kHostKilobytesToday, kilobytes);
}

std::string SecLevelName(std::span<const uint8_t> levelRecord) {
  return LengthPrefixedText(levelRecord, kSecLevelNameLength, kSecLevelName, kSecLevelNameWidth);
}

int16_t SecLevelFilesPerDay(std::span<const uint8_t> levelRecord) {
  return GetInt16(levelRecord, kSecLevelFilesPerDay);
}

int16_t SecLevelKilobytesPerDay(std::span<const uint8_t> levelRecord) {
  return GetInt16(levelRecord, kSecLevelKilobytesPerDay);
}

}  // namespace minutary
