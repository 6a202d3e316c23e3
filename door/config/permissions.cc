/*
 * Combines a security profile with one user's overrides into the permissions of a visit.
 * ResolvePermissions applies one of three small rules to each field that can be overridden and
 * copies the rest; it keeps no state, so changed inputs need a new call.
 */
#include "door/config/permissions.h"

namespace minutary {

// Only capital letters count: an override 'y' leaves the profile's flag in force.
bool ResolvePermission(char profileFlag, char override) {
  if (override == 'Y') return true;
  if (override == 'N') return false;
  return profileFlag == 'Y';
}

// Stricter than ResolvePermission: with the profile at 'Y', an override 'X' turns this check off,
// where the other rule would leave it on.
bool ResolveRatioCheck(char profileFlag, char override) {
  char flag = override != ' ' ? override : profileFlag;
  return flag == 'Y';
}

// Zero is a real override: a profile limit of 60 becomes 0 with override 0 and stays 60 with -1.
int16_t ResolveBankLimit(int16_t profileLimit, int16_t override) {
  return override == kNoLimitOverride ? profileLimit : override;
}

Permissions ResolvePermissions(const SecurityProfile& profile, const UserOverrides& overrides) {
  Permissions permissions;
  permissions.bank = ResolvePermission(profile.bank, overrides.bankMenu);
  permissions.gamble = ResolvePermission(profile.gamble, overrides.gambleMenu);
  permissions.transfer = ResolvePermission(profile.transfer, overrides.transferMenu);
  permissions.byteBank = ResolvePermission(profile.byteBank, overrides.byteBank);
  permissions.sysopMenu = ResolvePermission(profile.sysopMenu, overrides.sysopMenu);
  permissions.crossLevelTransfer =
      ResolvePermission(profile.crossLevelTransfer, overrides.crossLevelTransfer);
  permissions.ratioCheck = ResolveRatioCheck(profile.ratioCheck, overrides.fileRatio);
  permissions.maxDailyWithdrawal = ResolveBankLimit(profile.maxDailyWithdrawal, overrides.maxDailyWithdrawal);
  permissions.maxBalance = ResolveBankLimit(profile.maxBalance, overrides.maxBalance);
  permissions.maxBankedDownloads = profile.maxBankedDownloads;
  permissions.maxBankedKilobytes = profile.maxBankedKilobytes;
  permissions.maxDailyDownloads = profile.maxDailyDownloads;
  permissions.maxDailyKilobytes = profile.maxDailyKilobytes;
  return permissions;
}

}  // namespace minutary
