/*
 * Packs and unpacks the fixed 30-byte records of TIME.PRF and picks the one that fits a level
 * name. A look-up reads the whole file, decodes each complete record and takes the first match,
 * falling back to the first record. Encoding and decoding must list the fields in the same order,
 * because position alone identifies them.
 */
#include "door/config/security_profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/text/text_fields.h"

namespace minutary {
namespace {

// Offsets of the fields in the record.
constexpr size_t kFlagsOffset = 11;
constexpr size_t kLimitsOffset = 18;
constexpr size_t kLimitCount = 6;
// Pins the layout at compile time: 11 name bytes, 7 flags from 11 and 6 limits of 2 bytes from 18,
// ending at 18 + 12 = 30.
static_assert(kFlagsOffset == kProfileNameWidth);
static_assert(kLimitsOffset == kFlagsOffset + 7);
static_assert(kLimitsOffset + 2 * kLimitCount == kSecurityProfileSize);
static_assert(sizeof(SecurityProfileBytes) == 30);

}  // namespace

SecurityProfileBytes EncodeSecurityProfile(const SecurityProfile& profile) {
  SecurityProfileBytes bytes;
  // Supplies the padding of a short name; the bytes after the name are all overwritten below.
  bytes.fill(' ');
  for (size_t i = 0; i < kProfileNameWidth && i < profile.name.size(); ++i)
    bytes[i] = static_cast<uint8_t>(profile.name[i]);
  // Record order, which differs from the order of the text form; DecodeSecurityProfile repeats it.
  const char flags[] = {profile.byteBank,   profile.gamble,    profile.transfer, profile.crossLevelTransfer,
                        profile.ratioCheck, profile.sysopMenu, profile.bank};
  for (size_t i = 0; i < sizeof flags; ++i) bytes[kFlagsOffset + i] = static_cast<uint8_t>(flags[i]);
  const int16_t limits[kLimitCount] = {profile.maxDailyWithdrawal, profile.maxBalance,
                                       profile.maxBankedDownloads, profile.maxBankedKilobytes,
                                       profile.maxDailyDownloads,  profile.maxDailyKilobytes};
  for (size_t i = 0; i < kLimitCount; ++i) PutInt16(bytes, kLimitsOffset + 2 * i, limits[i]);
  return bytes;
}

SecurityProfile DecodeSecurityProfile(std::span<const uint8_t, kSecurityProfileSize> bytes) {
  SecurityProfile profile;
  // The padding stays in the name, so comparisons have to trim it.
  profile.name.assign(reinterpret_cast<const char*>(bytes.data()), kProfileNameWidth);
  char* flags[] = {&profile.byteBank,   &profile.gamble,    &profile.transfer, &profile.crossLevelTransfer,
                   &profile.ratioCheck, &profile.sysopMenu, &profile.bank};
  for (size_t i = 0; i < std::size(flags); ++i) *flags[i] = static_cast<char>(bytes[kFlagsOffset + i]);
  int16_t* limits[kLimitCount] = {&profile.maxDailyWithdrawal, &profile.maxBalance,
                                  &profile.maxBankedDownloads, &profile.maxBankedKilobytes,
                                  &profile.maxDailyDownloads,  &profile.maxDailyKilobytes};
  // Limit 2, maxBankedDownloads, comes from bytes 22 and 23.
  for (size_t i = 0; i < kLimitCount; ++i) *limits[i] = GetInt16(bytes, kLimitsOffset + 2 * i);
  return profile;
}

std::vector<SecurityProfile> DecodeSecurityProfiles(std::string_view fileBytes) {
  std::vector<SecurityProfile> profiles;
  const auto* data = reinterpret_cast<const uint8_t*>(fileBytes.data());
  // 65 bytes give records at 0 and 30; the next would end at 90, so the last 5 bytes are ignored.
  for (size_t offset = 0; offset + kSecurityProfileSize <= fileBytes.size(); offset += kSecurityProfileSize)
    profiles.push_back(DecodeSecurityProfile(
        std::span<const uint8_t, kSecurityProfileSize>(data + offset, kSecurityProfileSize)));
  return profiles;
}

SecurityProfile ChooseSecurityProfile(const std::vector<SecurityProfile>& profiles, std::string_view level,
                                      LevelComparison comparison) {
  // With a stored "NORMAL", the level "NORMAL " matches only under kTransfer, which trims it
  // first.
  std::string wanted =
      UpperAscii(comparison == LevelComparison::kTransfer ? TrimTrailingBlanks(level) : level);
  for (const SecurityProfile& profile : profiles)
    if (UpperAscii(TrimTrailingBlanks(profile.name)) == wanted) return profile;
  // An unknown level gets the first record, so the order of the file decides what such callers may
  // do.
  if (!profiles.empty()) return profiles.front();
  SecurityProfileBytes zeros{};
  return DecodeSecurityProfile(zeros);
}

std::vector<SecurityProfile> ReadSecurityProfiles(std::string_view doorDir) {
  return DecodeSecurityProfiles(ReadWholeFile(JoinPath(doorDir, kProfileFileName), kProfileFileName));
}

// Nothing is cached: each call reads the file again, so an edited TIME.PRF takes effect at the
// next look-up.
SecurityProfile LookUpSecurityProfile(std::string_view doorDir, std::string_view level,
                                      LevelComparison comparison) {
  return ChooseSecurityProfile(ReadSecurityProfiles(doorDir), level, comparison);
}

}  // namespace minutary
