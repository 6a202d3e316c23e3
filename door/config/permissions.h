#pragma once
// The visit's permissions and limits: the caller's security profile with the caller's own overrides
// from the user database (`UserOverrides`, held in the user record) laid over it.
#include <cstdint>

#include "common/data/user_record.h"
#include "door/config/security_profile.h"

namespace minutary {

// The limit override that leaves the profile's limit in force.
inline constexpr int16_t kNoLimitOverride = -1;

struct Permissions {
  bool bank = false;
  bool gamble = false;
  bool transfer = false;
  bool byteBank = false;
  bool sysopMenu = false;
  bool crossLevelTransfer = false;
  bool ratioCheck = false;  // the upload to download ratio of configuration line 7 applies
  int16_t maxDailyWithdrawal = 0;
  int16_t maxBalance = 0;
  // The byte bank's limits come from the profile alone.
  int16_t maxBankedDownloads = 0;
  int16_t maxBankedKilobytes = 0;
  int16_t maxDailyDownloads = 0;
  int16_t maxDailyKilobytes = 0;

  bool operator==(const Permissions&) const = default;
};

// A permission: on when the profile's flag is 'Y', then an override 'Y' turns it on and 'N' off;
// any other override keeps the profile's value.
bool ResolvePermission(char profileFlag, char override);

// The ratio check: an override other than a blank replaces the profile's flag, and the flag then
// counts as on only when it is 'Y'.
bool ResolveRatioCheck(char profileFlag, char override);

// A Time Bank limit: the override, unless it is -1.
int16_t ResolveBankLimit(int16_t profileLimit, int16_t override);

// Everything at once, as admission resolves it.
Permissions ResolvePermissions(const SecurityProfile& profile, const UserOverrides& overrides);

}  // namespace minutary
