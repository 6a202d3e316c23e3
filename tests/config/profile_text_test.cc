/*
 * Checks the text form of the security profiles in both directions: lines are parsed into
 * SecurityProfile records, and records are formatted into lines that must parse back to equal
 * records. The parsing tests look at the resulting fields, or at the TextFormatError thrown, whose
 * line number and message are both checked. The formatting tests build their records through the
 * parser, except the one that decodes a zero-filled binary record to get flag bytes other than Y
 * and N.
 */
#include "door/config/profile_text.h"

#include <gtest/gtest.h>

#include "door/config/text_format_error.h"

namespace minutary {
namespace {

// One valid setting for each of the thirteen keys, without a name or the "|" that follows it. A
// test puts a name in front for a complete line, or appends one more item and knows that this item
// is the mistake.
const char* const kAllKeys =
    "bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y | maxwithdraw=60 maxbalance=300 "
    "maxfiles=10 maxkb=2048 dayfiles=5 daykb=1024";

TEST(ParseProfileText, ReadsProfilesInOrderSkippingCommentsAndBlankLines) {
  // The second profile is deliberately untidy: blanks around the name, none after the "|", keys in
  // mixed case and order, no second "|", and a carriage return at the end. None of this may reach
  // the record.
  std::vector<std::string> lines = {
      "# levels of The Minute Mill",
      "",
      "NEW | bank=y gamble=N transfer=n crosslevel=N ratio=Y sysop=N bytebank=N | maxwithdraw=15 "
      "maxbalance=60 "
      "maxfiles=0 maxkb=0 dayfiles=0 daykb=0",
      "   # an indented comment",
      "  New User |DAYKB=6 maxfiles=3 Bank=N gamble=Y transfer=Y crosslevel=Y ratio=N sysop=Y bytebank=Y "
      "maxwithdraw=1 maxbalance=2 maxkb=4 dayfiles=5\r",
  };
  std::vector<SecurityProfile> profiles = ParseProfileText(lines);
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].name, "NEW");
  // The line says bank=y; flags are stored in upper case whichever way they are typed.
  EXPECT_EQ(profiles[0].bank, 'Y');
  EXPECT_EQ(profiles[0].transfer, 'N');
  EXPECT_EQ(profiles[0].maxBalance, 60);

  // The six numbers are 1 to 6, all different, so a value that lands in another number's field
  // breaks the comparison.
  SecurityProfile second;
  second.name = "New User";
  second.bank = 'N';
  second.gamble = second.transfer = second.crossLevelTransfer = second.sysopMenu = second.byteBank = 'Y';
  second.ratioCheck = 'N';
  second.maxDailyWithdrawal = 1;
  second.maxBalance = 2;
  second.maxBankedDownloads = 3;
  second.maxBankedKilobytes = 4;
  second.maxDailyDownloads = 5;
  second.maxDailyKilobytes = 6;
  EXPECT_EQ(profiles[1], second);
}

TEST(ParseProfileText, EachFlagKeySetsItsOwnField) {
  struct Case {
    const char* key;
    char SecurityProfile::*field;
  } cases[] = {
      {"bank", &SecurityProfile::bank},         {"gamble", &SecurityProfile::gamble},
      {"transfer", &SecurityProfile::transfer}, {"crosslevel", &SecurityProfile::crossLevelTransfer},
      {"ratio", &SecurityProfile::ratioCheck},  {"sysop", &SecurityProfile::sysopMenu},
      {"bytebank", &SecurityProfile::byteBank},
  };
  // Each round sets one flag to Y and the other six to N, then reads all seven back. For "ratio",
  // only ratioCheck may hold Y, which exposes two keys that share or swap a field.
  for (const Case& c : cases) {
    std::string line = "LEVEL |";
    // Comparing the keys as pointers is enough here: both come from the same array, so equal
    // pointers mean the same element.
    for (const Case& other : cases) line += std::string(" ") + other.key + (other.key == c.key ? "=Y" : "=N");
    line += " | maxwithdraw=0 maxbalance=0 maxfiles=0 maxkb=0 dayfiles=0 daykb=0";
    SecurityProfile profile = ParseProfileText({line}).at(0);
    for (const Case& other : cases) EXPECT_EQ(profile.*other.field, other.key == c.key ? 'Y' : 'N') << line;
  }
}

TEST(ParseProfileText, MistakesNameTheirLine) {
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {
      {"NORMAL bank=Y gamble=Y", "no \"|\""},
      {std::string(" | ") + kAllKeys, "no name"},
      {std::string("SUPERSYSOP12 | ") + kAllKeys, "longer than 11"},
      {std::string("NORMAL | ") + kAllKeys + " colour=blue", "unknown key \"colour\""},
      {std::string("NORMAL | ") + kAllKeys + " bank=N", "\"bank\" is given twice"},
      {std::string("NORMAL | ") + kAllKeys + " maxwithdraw", "expected key=value"},
      {"NORMAL | bank=X gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y", "must be Y or N"},
      {"NORMAL | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y maxwithdraw=-1",
       "from 0 to 32767"},
      {"NORMAL | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y maxwithdraw=32768",
       "from 0 to 32767"},
      {"NORMAL | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y maxwithdraw=6O",
       "from 0 to 32767"},
      {"NORMAL | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y | maxwithdraw=60 "
       "maxbalance=300 maxfiles=10 maxkb=2048 dayfiles=5",
       "\"daykb\" is missing"},
      {std::string("normal | ") + kAllKeys, "already defined on line 2"},
  };
  for (const Case& c : cases) {
    // The bad line is the fourth, after a comment, a good profile and a blank line, so skipped
    // lines must count in the number reported. Most cases reuse the name NORMAL, so their own
    // mistake has to be reported ahead of the duplicate name.
    std::vector<std::string> lines = {"# levels", std::string("NORMAL | ") + kAllKeys, "", c.line};
    try {
      ParseProfileText(lines);
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const TextFormatError& error) {
      EXPECT_EQ(error.lineNumber(), 4) << c.line;
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(std::string(error.what()).rfind("line 4: ", 0), 0u) << error.what();
    }
  }
}

TEST(ParseProfileText, TextWithoutProfilesIsRefused) {
  EXPECT_THROW(ParseProfileText({"# nothing yet", ""}), TextFormatError);
  EXPECT_THROW(ParseProfileText({}), TextFormatError);
}

TEST(FormatProfileText, ReadsBackAsTheSameRecords) {
  std::vector<SecurityProfile> profiles =
      ParseProfileText({std::string("NEW | ") + kAllKeys, std::string("VALIDATED | ") + kAllKeys});
  // The largest number the parser accepts; it also makes the two records differ in more than their
  // names.
  profiles[1].maxDailyKilobytes = 32767;
  std::string text = FormatProfileText(profiles);
  // The name is padded to the 11 characters it may have, plus one blank, so the "|" signs line up.
  EXPECT_EQ(
      text.substr(0, text.find('\n')),
      "NEW         | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y | maxwithdraw=60 "
      "maxbalance=300 maxfiles=10 maxkb=2048 dayfiles=5 daykb=1024");
  std::vector<std::string> lines;
  // Takes only pieces that end in a line feed; a last profile without one would be lost and the
  // comparison would fail.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(ParseProfileText(lines), profiles);
}

TEST(FormatProfileText, ShowsOddFlagBytesAsStored) {
  SecurityProfile zero = DecodeSecurityProfile(SecurityProfileBytes{});
  // A blank and a zero byte must appear as hex escapes, since they could not be seen in the text,
  // while the lower-case y is printed as it is.
  zero.gamble = ' ';
  zero.bank = 'y';
  std::string text = FormatProfileText({zero});
  EXPECT_NE(text.find("bank=y"), std::string::npos) << text;
  EXPECT_NE(text.find("gamble=\\x20"), std::string::npos) << text;
  EXPECT_NE(text.find("transfer=\\x00"), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, 4), "\\x00") << text;  // the name of a zero record
}

}  // namespace
}  // namespace minutary
