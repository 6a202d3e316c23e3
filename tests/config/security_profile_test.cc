/*
 * Checks the binary record of a security profile, the choice of a profile for a caller's level,
 * and the reading of whole records from TIME.PRF. Names are blank padded by encoding and keep that
 * padding when decoded, so the choice has to trim them before it compares. A level that matches
 * nothing gets record 1, and with no records at all it gets a profile of zero bytes. The choice
 * tests recognise the chosen profile by its maxBalance.
 */
#include "door/config/security_profile.h"

#include <gtest/gtest.h>

#include "door/config/permissions.h"
#include "tests/config/config_fixture.h"

namespace minutary {
namespace {

// Builds a profile with only the fields these tests look at; the rest keep their defaults. The
// name stays unpadded until it passes through the encoder.
SecurityProfile Profile(std::string name, int16_t maxBalance = 300) {
  SecurityProfile profile;
  profile.name = std::move(name);
  profile.bank = 'Y';
  profile.maxBalance = maxBalance;
  return profile;
}

// Joins the encoded records with no header or separator, as the file holds them, so the length is
// 30 times the number of profiles.
std::string FileOf(const std::vector<SecurityProfile>& profiles) {
  std::string bytes;
  for (const SecurityProfile& profile : profiles) {
    SecurityProfileBytes record = EncodeSecurityProfile(profile);
    bytes.append(record.begin(), record.end());
  }
  return bytes;
}

TEST(SecurityProfileRecord, EncodesFieldByFieldAtTheirOffsets) {
  SecurityProfile profile;
  profile.name = "Normal";
  profile.byteBank = 'Y';
  profile.gamble = 'N';
  profile.transfer = 'Y';
  // A blank here and the lower-case y below are neither Y nor N; the record must carry flag bytes
  // unchanged.
  profile.crossLevelTransfer = ' ';
  profile.ratioCheck = 'Y';
  profile.sysopMenu = 'N';
  profile.bank = 'y';
  profile.maxDailyWithdrawal = 60;
  profile.maxBalance = 300;
  profile.maxBankedDownloads = -1;
  profile.maxBankedKilobytes = 2048;
  profile.maxDailyDownloads = 32767;
  profile.maxDailyKilobytes = -32768;
  // The flags fill bytes 11 to 17 with bank last, and the numbers follow from byte 18 as signed
  // 16-bit values, low byte first: 300 is 0x012C and gives 2c 01, -1 gives ff ff, and -32768 gives
  // 00 80.
  const uint8_t expected[30] = {
      'N', 'o', 'r',  'm',  'a',  'l',  ' ',  ' ',  ' ',  ' ',  ' ',  // name, blank padded to 11
      'Y', 'N', 'Y',  ' ',  'Y',  'N',  'y',                          // byte bank .. bank
      60,  0,   0x2c, 0x01, 0xff, 0xff, 0x00, 0x08, 0xff, 0x7f, 0x00, 0x80,
  };
  SecurityProfileBytes bytes = EncodeSecurityProfile(profile);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::vector<uint8_t>(expected, expected + 30));

  SecurityProfile decoded = DecodeSecurityProfile(std::span<const uint8_t, 30>(expected));
  EXPECT_EQ(decoded.name, "Normal     ");
  // Decoding does not strip the padding, so the original equals the decoded record only once its
  // name is padded too.
  profile.name = "Normal     ";
  EXPECT_EQ(decoded, profile);
}

TEST(SecurityProfileRecord, LongNameIsCutToItsField) {
  // The first 11 of the 15 characters end with the blank after PRIVILEGED. Without the cut, the U
  // of USER would land in byte 11, the byte bank flag.
  SecurityProfileBytes bytes = EncodeSecurityProfile(Profile("PRIVILEGED USER"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 11), "PRIVILEGED ");
  EXPECT_EQ(bytes[11], 0);  // the first flag, not the rest of the name
}

TEST(ChooseSecurityProfile, MatchesTrimmedUpperCaseNamesByEachRule) {
  // The last two names are equal once in upper case, so a balance of 1 would mean that the later
  // one was taken. A balance of 60 means that nothing matched and record 1 was used.
  std::vector<SecurityProfile> profiles = {Profile("NEW", 60), Profile("Normal", 300), Profile("SYSOP", 9999),
                                           Profile("sysop", 1)};
  struct Case {
    const char* level;
    LevelComparison comparison;
    int16_t maxBalance;  // identifies the profile chosen
  } cases[] = {
      {"NORMAL", LevelComparison::kAdmission, 300},
      {"normal", LevelComparison::kAdmission, 300},
      {"NORMAL ", LevelComparison::kAdmission, 60},  // the drop line's blank prevents a match: record 1
      {"NORMAL ", LevelComparison::kTransfer, 300},
      {"NORMAL      ", LevelComparison::kTransfer, 300},  // a stored 12-character level
      {" NORMAL", LevelComparison::kTransfer, 60},        // only trailing blanks are trimmed
      {"SYSOP", LevelComparison::kAdmission, 9999},       // first match wins
      {"GUEST", LevelComparison::kAdmission, 60},
      {"", LevelComparison::kAdmission, 60},
      {"NORMAL PLUS", LevelComparison::kAdmission, 60},
  };
  for (const Case& c : cases) {
    SecurityProfile chosen = ChooseSecurityProfile(profiles, c.level, c.comparison);
    EXPECT_EQ(chosen.maxBalance, c.maxBalance) << '"' << c.level << '"';
  }
}

TEST(ChooseSecurityProfile, StoredNamesArePaddedToTheirField) {
  // Names come back from the file blank padded; the padding must not stop a match.
  std::vector<SecurityProfile> profiles =
      DecodeSecurityProfiles(FileOf({Profile("NEW", 60), Profile("Normal", 300)}));
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[1].name, "Normal     ");
  EXPECT_EQ(ChooseSecurityProfile(profiles, "NORMAL", LevelComparison::kAdmission).maxBalance, 300);
}

TEST(ChooseSecurityProfile, NoProfilesReadsRecordOneAsZeroBytes) {
  // With no record to fall back on, the result is still a usable profile, and one that grants
  // nothing beyond default Permissions.
  SecurityProfile none = ChooseSecurityProfile({}, "NORMAL", LevelComparison::kAdmission);
  EXPECT_EQ(none.name, std::string(11, '\0'));
  SecurityProfileBytes bytes = EncodeSecurityProfile(none);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::vector<uint8_t>(30, 0));
  EXPECT_EQ(ResolvePermissions(none, UserOverrides{}), Permissions{});
}

TEST(ReadSecurityProfiles, ReadsWholeRecordsOfTheFileWhateverItsCase) {
  ScratchDirectory door;
  // Two records of 30 bytes and the 7 bytes of PARTIAL make 67, which holds two whole records. The
  // lower-case file name must still be found.
  std::string bytes = FileOf({Profile("NEW", 60), Profile("NORMAL", 300)});
  door.Write("time.prf", bytes + "PARTIAL");  // a trailing partial record is not counted
  std::vector<SecurityProfile> profiles = ReadSecurityProfiles(door.path());
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[1].maxBalance, 300);
  EXPECT_EQ(LookUpSecurityProfile(door.path(), "NORMAL", LevelComparison::kAdmission).maxBalance, 300);
  // The leftover bytes must not become a profile that can be chosen, so this level falls back to
  // record 1.
  EXPECT_EQ(LookUpSecurityProfile(door.path(), "PARTIAL", LevelComparison::kAdmission).maxBalance, 60);
}

TEST(ReadSecurityProfiles, EmptyFileGivesTheZeroProfileAndMissingFileFails) {
  ScratchDirectory door;
  // The directory is still empty, so this has to come before the file is written. A missing file
  // is an error, while an empty one is a valid list of no profiles.
  ExpectFailure([&] { ReadSecurityProfiles(door.path()); }, kErrorFileNotFound, "TIME.PRF");
  door.Write("TIME.PRF", "");
  EXPECT_TRUE(ReadSecurityProfiles(door.path()).empty());
  SecurityProfile profile = LookUpSecurityProfile(door.path(), "NORMAL", LevelComparison::kAdmission);
  EXPECT_EQ(profile.bank, '\0');
  EXPECT_EQ(profile.maxBalance, 0);
}

}  // namespace
}  // namespace minutary
