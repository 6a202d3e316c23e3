// The sample door directory that the build makes: complete, and readable by the door's own readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/data/trivia_record.h"
#include "common/files/dos_files.h"
#include "door/config/door_config.h"
#include "door/config/drop_files.h"
#include "door/config/host_drop_file.h"
#include "door/config/security_profile.h"
#include "tests/config/config_fixture.h"

namespace minutary {
namespace {

const std::string kSample = MINUTARY_SAMPLE_DIR;

std::string UpperTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// True when `level` names a profile of its own rather than falling back to record 1.
bool HasOwnProfile(const std::vector<SecurityProfile>& profiles, const std::string& level) {
  for (const SecurityProfile& profile : profiles)
    if (UpperTrimmed(profile.name) == UpperTrimmed(level)) return true;
  return false;
}

class SampleDoor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_directory(kSample))
        << kSample << " is missing: build the sample_door target";
  }
};

TEST_F(SampleDoor, HasEveryFileTheDoorReads) {
  for (const char* name : {"MINUTARY.CFG", "TIME.HLP", "TIME.PRF", "TRIVIA.DAT", "WCWORK/NODE1/USERINFO.DAT",
                           "WCWORK/NODE1/DOOR.SYS"})
    EXPECT_TRUE(std::filesystem::is_regular_file(kSample + "/" + name)) << name;
}

TEST_F(SampleDoor, TextFilesHaveDosLineEnds) {
  for (const char* name :
       {"MINUTARY.CFG", "TIME.HLP", "WCWORK/NODE1/USERINFO.DAT", "WCWORK/NODE1/DOOR.SYS"}) {
    std::string text = ScratchDirectory::ReadFile(kSample + "/" + name);
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " has a bare LF at byte " << i;
      }
  }
}

TEST_F(SampleDoor, ConfigurationNamesItsLogBulletinAndAKnownLocalProfile) {
  DoorConfig config = ReadDoorConfig(kSample, "");
  EXPECT_EQ(config.Line(4), "MINUTARY.LOG");
  EXPECT_TRUE(config.Line(13) == "NONE" || config.Line(13).ends_with(".BLT")) << config.Line(13);
  EXPECT_FALSE(config.Line(1).empty());
  EXPECT_FALSE(config.Line(2).empty());
  std::vector<SecurityProfile> profiles = ReadSecurityProfiles(kSample);
  SecurityProfile local = ChooseSecurityProfile(profiles, config.Line(20), LevelComparison::kAdmission);
  EXPECT_EQ(UpperTrimmed(local.name), UpperTrimmed(config.Line(20)));
  EXPECT_FALSE(config.Line(20).ends_with(' '));
  // The closing window is left open, so a visit at any hour gets in.
  EXPECT_EQ(config.Line(9), config.Line(10));
}

TEST_F(SampleDoor, ProfilesAreWholeRecordsWithDistinctNames) {
  std::string bytes = ScratchDirectory::ReadFile(kSample + "/TIME.PRF");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.size() % kSecurityProfileSize, 0u);
  std::vector<SecurityProfile> profiles = DecodeSecurityProfiles(bytes);
  for (size_t i = 0; i < profiles.size(); ++i)
    for (size_t j = i + 1; j < profiles.size(); ++j)
      EXPECT_NE(UpperTrimmed(profiles[i].name), UpperTrimmed(profiles[j].name));
  for (const char* level : {"NEW", "NORMAL", "VALIDATED", "SYSOP"})
    EXPECT_TRUE(HasOwnProfile(profiles, level)) << level;
}

// Whichever way a README recipe starts the sample (the Wildcat pair, or its DOOR.SYS alone through
// --dropfile), the caller's level has a profile of its own that opens the games, and the sysop's
// profile the Sysop menu.
TEST_F(SampleDoor, TheLevelsOfItsOwnDropFilesOpenTheGames) {
  const std::string nodeDir = kSample + "/WCWORK/NODE1";
  const std::vector<SecurityProfile> profiles = ReadSecurityProfiles(kSample);
  struct Case {
    const char* how;
    std::string level;
  };
  const Case cases[] = {
      {"Wildcat pair", ReadDropFiles(nodeDir).Line(12)},
      {"DOOR.SYS alone", DropLinesFromDoorSys(ReadTextLines(nodeDir + "/DOOR.SYS", "DOOR.SYS")).Line(12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(HasOwnProfile(profiles, c.level)) << c.level;
    SecurityProfile chosen = ChooseSecurityProfile(profiles, c.level, LevelComparison::kAdmission);
    EXPECT_EQ(chosen.gamble, 'Y') << c.level;
    EXPECT_EQ(chosen.bank, 'Y') << c.level;
    EXPECT_EQ(chosen.transfer, 'Y') << c.level;
  }
  EXPECT_EQ(cases[1].level, "20") << "the sample DOOR.SYS carries a host's numeric level";
  // The fallback for a level nobody named stays the most restricted profile.
  EXPECT_EQ(profiles.front().gamble, 'N');
  for (const char* sysopLevel : {"SYSOP", "90", "255"})
    EXPECT_EQ(ChooseSecurityProfile(profiles, sysopLevel, LevelComparison::kAdmission).sysopMenu, 'Y')
        << sysopLevel;
}

TEST_F(SampleDoor, TriviaHoldsAtLeastAHundredSoundQuestions) {
  std::string bytes = ScratchDirectory::ReadFile(kSample + "/TRIVIA.DAT");
  EXPECT_EQ(bytes.size() % kTriviaRecordSize, 0u);
  std::vector<TriviaQuestion> questions = DecodeTriviaQuestions(bytes);
  EXPECT_GE(questions.size(), 100u);
  std::set<std::string> seen;
  for (const TriviaQuestion& question : questions) {
    EXPECT_TRUE(seen.insert(question.question).second) << "asked twice: " << question.question;
    EXPECT_NE(question.question, std::string(70, ' '));
    EXPECT_GE(question.correctAnswer, 1) << question.question;
    EXPECT_LE(question.correctAnswer, 6) << question.question;
    EXPECT_EQ(question.timesRight, 0);
    EXPECT_EQ(question.timesWrong, 0);
  }
}

TEST_F(SampleDoor, NodeDirectoryReadsUnderAHomeDirectoryGivenOnTheCommandLine) {
  DoorConfig config = ReadDoorConfig(kSample, kSample + "/");
  std::string nodeDir = NodeDirectory(config.Line(12), 1);
  DropLines drop = ReadDropFiles(nodeDir);
  EXPECT_FALSE(drop.Line(1).empty());
  EXPECT_NE(drop.Line(2), "LOCAL");
  EXPECT_GT(drop.Number(8), 0);
  EXPECT_FALSE(drop.Line(18).empty()) << "USERINFO.DAT needs its 18 lines";
  // Admission compares the level as the host wrote it: it must match a profile of its own.
  SecurityProfile chosen =
      ChooseSecurityProfile(ReadSecurityProfiles(kSample), drop.Line(12), LevelComparison::kAdmission);
  EXPECT_EQ(UpperTrimmed(chosen.name), drop.Line(12));
  // DOOR.SYS in its 52-line form, on a COM port, with the caller's graphics mode.
  EXPECT_FALSE(drop.DoorSysLine(52).empty());
  EXPECT_EQ(drop.DoorSysLine(53), "");
  EXPECT_EQ(drop.DoorSysLine(1).substr(0, 3), "COM");
  EXPECT_TRUE(drop.DoorSysLine(20) == "GR" || drop.DoorSysLine(20) == "NG");
  EXPECT_EQ(drop.DoorSysLine(4), "1");
}

TEST_F(SampleDoor, HelpFileHasEverySectionInOrderAndFitsTheScreen) {
  std::vector<std::string> lines = ReadTextLines(kSample + "/TIME.HLP", "TIME.HLP");
  ASSERT_GT(lines.size(), 3u);
  const std::vector<std::string> markers = {"*BANK*", "*GAMBLE*", "*TRANSFER*", "*END*",
                                            "*END*",  "*BYTE*",   "*BYTEEND*"};
  std::vector<std::string> found;
  size_t sectionLines = 0;
  for (size_t i = 3; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 79u) << "line " << i + 1 << " wraps on an 80-column screen";
    if (lines[i].starts_with("*")) {
      // Only the byte bank's section does not follow straight on from the one before.
      if (lines[i] != "*BYTE*") {
        EXPECT_GT(sectionLines, 0u) << "empty section before " << lines[i];
      }
      found.push_back(lines[i]);
      sectionLines = 0;
    } else {
      ++sectionLines;
    }
  }
  EXPECT_EQ(found, markers);
}

}  // namespace
}  // namespace minutary
