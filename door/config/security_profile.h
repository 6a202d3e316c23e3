#pragma once
// TIME.PRF: one 30-byte security profile per host security level, and the look-up by level name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace minutary {

inline constexpr const char* kProfileFileName = "TIME.PRF";
inline constexpr size_t kSecurityProfileSize = 30;
inline constexpr size_t kProfileNameWidth = 11;

// One profile as stored. Flags hold the stored byte; a flag counts as on only when it is 'Y'.
struct SecurityProfile {
  std::string name;  // the host's level name, 11 characters as stored (blank padded)
  char byteBank = 0;
  char gamble = 0;
  char transfer = 0;
  char crossLevelTransfer = 0;
  char ratioCheck = 0;
  char sysopMenu = 0;
  char bank = 0;
  int16_t maxDailyWithdrawal = 0;  // minutes
  int16_t maxBalance = 0;          // minutes
  int16_t maxBankedDownloads = 0;
  int16_t maxBankedKilobytes = 0;
  int16_t maxDailyDownloads = 0;  // downloads withdrawn per day
  int16_t maxDailyKilobytes = 0;  // kilobytes withdrawn per day

  bool operator==(const SecurityProfile&) const = default;
};

using SecurityProfileBytes = std::array<uint8_t, kSecurityProfileSize>;

// The record's bytes: the name blank padded (or cut) to 11 characters, the seven flag bytes, then
// the six limits as little-endian int16.
SecurityProfileBytes EncodeSecurityProfile(const SecurityProfile& profile);
SecurityProfile DecodeSecurityProfile(std::span<const uint8_t, kSecurityProfileSize> bytes);

// The two ways a level name is compared with the stored names. Both upper-case the wanted name and
// compare it with the stored name trimmed of trailing blanks and upper-cased.
enum class LevelComparison {
  kAdmission,  // the caller's level from the drop file, not trimmed: trailing blanks prevent a match
  kTransfer,   // a stored level from the user database, trimmed of trailing blanks
};

// The whole records of a TIME.PRF image, in order; a trailing partial record is not counted.
std::vector<SecurityProfile> DecodeSecurityProfiles(std::string_view fileBytes);

// The first profile whose name matches `level`; record 1 when none does. With no profiles at all,
// record 1 lies past the end and reads as all zero bytes: every flag off, every limit 0.
SecurityProfile ChooseSecurityProfile(const std::vector<SecurityProfile>& profiles, std::string_view level,
                                      LevelComparison comparison);

// Reads TIME.PRF (found whatever its case) in `doorDir`. A missing file fails with 53 naming
// TIME.PRF; an empty one gives no profiles.
std::vector<SecurityProfile> ReadSecurityProfiles(std::string_view doorDir);

// ReadSecurityProfiles and ChooseSecurityProfile in one step, as admission and the transfer use it.
SecurityProfile LookUpSecurityProfile(std::string_view doorDir, std::string_view level,
                                      LevelComparison comparison);

}  // namespace minutary
