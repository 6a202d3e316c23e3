/*
 * A caller's permissions come from two sources, the security profile and the user's own overrides,
 * and these tests fix which one wins. The first ones check the three single rules with plain
 * values: for ordinary flags, for the ratio check and for the bank limits. The later ones pass
 * whole structures to ResolvePermissions, to show that each field is joined with its own partner
 * and by the right rule.
 */
#include "door/config/permissions.h"

#include <gtest/gtest.h>

namespace minutary {
namespace {

TEST(ResolvePermission, OverrideYOrNWinsAnythingElseKeepsTheProfile) {
  struct Case {
    char profile;
    char override;
    bool on;
  } cases[] = {
      {'Y', ' ', true},   {'N', ' ', false}, {'Y', 'N', false}, {'N', 'Y', true}, {' ', 'Y', true},
      {'Y', 'Y', true},   {'N', 'N', false}, {'y', ' ', false}, {'Y', 'n', true}, {'N', 'y', false},
      {'\0', ' ', false}, {'Y', '\0', true}, {'Y', 'X', true},
  };
  // Only the capitals count. A profile of 'y' grants nothing, and an override of 'n' is no
  // override, so 'Y' with 'n' stays on.
  for (const Case& c : cases)
    EXPECT_EQ(ResolvePermission(c.profile, c.override), c.on)
        << "profile '" << c.profile << "' override '" << c.override << "'";
}

TEST(ResolveRatioCheck, NonBlankOverrideReplacesTheProfileFlag) {
  struct Case {
    char profile;
    char override;
    bool on;
  } cases[] = {
      {'Y', ' ', true},
      {'N', ' ', false},
      {'Y', 'N', false},
      {'N', 'Y', true},
      // Unlike the other permissions, an override that is neither Y nor blank switches the check off.
      {'Y', 'X', false},
      {'Y', 'y', false},
      {'Y', '\0', false},
  };
  // Profile 'Y' with override 'X' is off here but on under ResolvePermission, so the two rules
  // cannot share one function.
  for (const Case& c : cases)
    EXPECT_EQ(ResolveRatioCheck(c.profile, c.override), c.on)
        << "profile '" << c.profile << "' override '" << c.override << "'";
}

TEST(ResolveBankLimit, OverrideUnlessMinusOne) {
  EXPECT_EQ(ResolveBankLimit(300, -1), 300);
  EXPECT_EQ(ResolveBankLimit(300, 0), 0);  // a limit of 0 is an override, not "none"
  EXPECT_EQ(ResolveBankLimit(300, 500), 500);
  // The comparison is with -1 exactly, not with negative values in general, so -2 passes through
  // as a limit.
  EXPECT_EQ(ResolveBankLimit(300, -2), -2);
}

// The six limits all differ, so two that were exchanged on the way to Permissions would be
// noticed.
SecurityProfile EverythingGranted() {
  SecurityProfile profile;
  profile.name = "SYSOP";
  profile.byteBank = profile.gamble = profile.transfer = profile.crossLevelTransfer = profile.ratioCheck =
      profile.sysopMenu = profile.bank = 'Y';
  profile.maxDailyWithdrawal = 60;
  profile.maxBalance = 300;
  profile.maxBankedDownloads = 10;
  profile.maxBankedKilobytes = 2048;
  profile.maxDailyDownloads = 5;
  profile.maxDailyKilobytes = 1024;
  return profile;
}

TEST(ResolvePermissions, NoOverridesGiveTheProfile) {
  // Default overrides must therefore mean "none": for the ratio flag that has to be a blank, since
  // a zero character would switch the check off.
  Permissions permissions = ResolvePermissions(EverythingGranted(), UserOverrides{});
  // Filled by position, so this list has to follow the order of the fields in Permissions: the
  // flags, then the limits.
  Permissions expected{true, true, true, true, true, true, true, 60, 300, 10, 2048, 5, 1024};
  EXPECT_EQ(permissions, expected);
}

TEST(ResolvePermissions, EachOverrideSwitchesOffOnlyItsOwnPermission) {
  struct Case {
    const char* what;
    // Pointers to members let one loop set a single override and clear the matching permission,
    // although the two structures name them differently.
    char UserOverrides::*override;
    bool Permissions::*permission;
  } cases[] = {
      {"bank", &UserOverrides::bankMenu, &Permissions::bank},
      {"gamble", &UserOverrides::gambleMenu, &Permissions::gamble},
      {"transfer", &UserOverrides::transferMenu, &Permissions::transfer},
      {"byte bank", &UserOverrides::byteBank, &Permissions::byteBank},
      {"sysop menu", &UserOverrides::sysopMenu, &Permissions::sysopMenu},
      {"cross-level", &UserOverrides::crossLevelTransfer, &Permissions::crossLevelTransfer},
      {"file ratio", &UserOverrides::fileRatio, &Permissions::ratioCheck},
  };
  Permissions all = ResolvePermissions(EverythingGranted(), UserOverrides{});
  for (const Case& c : cases) {
    // Made anew for each case, so an 'N' from an earlier one does not carry over.
    UserOverrides overrides;
    overrides.*c.override = 'N';
    Permissions expected = all;
    expected.*c.permission = false;
    EXPECT_EQ(ResolvePermissions(EverythingGranted(), overrides), expected) << c.what;
  }
}

TEST(ResolvePermissions, OverridesGrantWhatTheProfileDeniesAndReplaceTheBankLimits) {
  SecurityProfile denied;
  denied.name = "NEW";
  denied.bank = denied.gamble = 'N';
  denied.maxDailyWithdrawal = 15;
  denied.maxBalance = 60;
  UserOverrides overrides;
  overrides.gambleMenu = 'Y';
  overrides.fileRatio = 'Y';
  overrides.maxDailyWithdrawal = 0;
  overrides.maxBalance = 1000;
  Permissions permissions = ResolvePermissions(denied, overrides);
  EXPECT_FALSE(permissions.bank);
  EXPECT_TRUE(permissions.gamble);
  EXPECT_TRUE(permissions.ratioCheck);
  // Neither the profile nor the overrides set this flag, and a flag left at its default grants
  // nothing.
  EXPECT_FALSE(permissions.transfer);
  // An override works in both directions: 0 lowers the 15 of the profile, and 1000 raises its 60.
  EXPECT_EQ(permissions.maxDailyWithdrawal, 0);
  EXPECT_EQ(permissions.maxBalance, 1000);

  // Putting the marker back makes the profile's limit of 60 count again.
  overrides.maxBalance = kNoLimitOverride;
  EXPECT_EQ(ResolvePermissions(denied, overrides).maxBalance, 60);
}

}  // namespace
}  // namespace minutary
