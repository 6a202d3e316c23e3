#pragma once
// The bytes of the Wildcat! host's files that the Byte/Download bank reads and writes. The files are
// the host's own: only the fields below are looked at, and a record written back keeps every other
// byte as it was read.
//   makewild.dat  record 1 of 231 bytes: byte 163 the length n of the user file's directory, bytes
//                 164 to 230 its text.
//   confdesc.dat  150 bytes per conference; only its length is used.
//   ALLUSERS.DAT  870 + conferences bytes per user: byte 4 the length n of the name, bytes 5 to 29
//                 the name, bytes 826 and 830 the files and kilobytes downloaded today (int32).
//   seclevel.dat  592 bytes per level: byte 0 the length n of the name, bytes 1 to 10 the name,
//                 bytes 588 and 590 the files and kilobytes allowed per day (int16).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace minutary {

inline constexpr size_t kMakeWildRecordSize = 231;
inline constexpr size_t kConferenceRecordSize = 150;
inline constexpr size_t kHostUserRecordBaseSize = 870;
inline constexpr size_t kSecLevelRecordSize = 592;

// Field offsets and widths.
inline constexpr size_t kMakeWildDirectoryLength = 163;
inline constexpr size_t kMakeWildDirectory = 164;
inline constexpr size_t kMakeWildDirectoryWidth = kMakeWildRecordSize - kMakeWildDirectory;  // 67
inline constexpr size_t kHostUserNameLength = 4;
inline constexpr size_t kHostUserName = 5;
inline constexpr size_t kHostUserNameWidth = 25;
inline constexpr size_t kHostFilesToday = 826;
inline constexpr size_t kHostKilobytesToday = 830;
inline constexpr size_t kSecLevelNameLength = 0;
inline constexpr size_t kSecLevelName = 1;
inline constexpr size_t kSecLevelNameWidth = 10;
inline constexpr size_t kSecLevelFilesPerDay = 588;
inline constexpr size_t kSecLevelKilobytesPerDay = 590;
static_assert(kHostUserName + kHostUserNameWidth <= kHostFilesToday);
static_assert(kHostKilobytesToday + 4 <= kHostUserRecordBaseSize);
static_assert(kSecLevelKilobytesPerDay + 2 == kSecLevelRecordSize);

// The host's file names, as the host writes them.
inline constexpr const char* kMakeWildFileName = "makewild.dat";
inline constexpr const char* kConferenceFileName = "confdesc.dat";
inline constexpr const char* kHostUserFileName = "ALLUSERS.DAT";
inline constexpr const char* kSecLevelFileName = "seclevel.dat";

// A length-prefixed text: the first n characters of the `width` bytes at `offset`, n read from the
// byte at `lengthOffset` (a length past the field reads the whole field).
std::string LengthPrefixedText(std::span<const uint8_t> record, size_t lengthOffset, size_t offset,
                               size_t width);
// Writes `text` (cut to `width`) as a length-prefixed text; the bytes after it are left as they are.
void PutLengthPrefixedText(std::span<uint8_t> record, size_t lengthOffset, size_t offset, size_t width,
                           const std::string& text);

// makewild.dat's record 1: the directory of the host's user file, as the host wrote it.
std::string UserFileDirectory(std::span<const uint8_t> makeWildRecord);

// The number of conferences in a conference file of `length` bytes: length / 150, rounded to the
// nearest whole number (halves to even).
int ConferenceCount(int64_t length);

// The length of one record of the host's user file with `conferences` conferences.
size_t HostUserRecordSize(int conferences);

// The name a host user record carries, and the day's counters in it.
std::string HostUserName(std::span<const uint8_t> userRecord);
int32_t HostFilesToday(std::span<const uint8_t> userRecord);
int32_t HostKilobytesToday(std::span<const uint8_t> userRecord);
void PutHostCounters(std::span<uint8_t> userRecord, int32_t files, int32_t kilobytes);

// A security level record's name and its daily download limits.
std::string SecLevelName(std::span<const uint8_t> levelRecord);
int16_t SecLevelFilesPerDay(std::span<const uint8_t> levelRecord);
int16_t SecLevelKilobytesPerDay(std::span<const uint8_t> levelRecord);

}  // namespace minutary
