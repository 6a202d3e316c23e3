/*
 * Checks number formatting first by itself and then inside the finished bulletin. The bulletin
 * tests start from a small configuration list and item list, change a few items, and pass pointers
 * to both in BulletinFigures, so the two vectors must outlive the call to BulletinText. The text
 * comes back as one string, which is compared whole with a stored file or cut at its line ends so
 * that single rows can be measured.
 */
#include "door/features/bulletin/bulletin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/text/cp437.h"
#include "door/features/bulletin/number_picture.h"

namespace minutary {
namespace {

// The width counts commas, sign and decimals. A number that does not fit is written out in full
// behind a percent sign, so the text grows past its width. Rounding comes before that check:
// 99999.96 becomes 100,000.0, nine characters for a width of 8, and is marked.
TEST(FormatPicture, RightAlignedWithCommaGroups) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {0, 7, 0, "      0"},
      {999, 7, 0, "    999"},
      {1000, 7, 0, "  1,000"},
      {123456, 7, 0, "123,456"},
      {1234567, 7, 0, "%1,234,567"},
      {33.3333, 8, 1, "    33.3"},
      {12345.6, 8, 1, "12,345.6"},
      {99999.96, 8, 1, "%100,000.0"},
      {-5, 7, 0, "     -5"},
      {1234567890, 16, 0, "   1,234,567,890"},
      {0.04, 8, 1, "     0.0"},
      // Exact halves round up, never to the even neighbour.
      {0.25, 8, 1, "     0.3"},
      {58.25, 8, 1, "    58.3"},
      {2.5, 7, 0, "      3"},
      {0.5, 7, 0, "      1"},
      {-0.25, 8, 1, "    -0.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPicture(c.value, c.width, c.decimals), c.text) << c.value;
}

std::vector<std::string> FreshConfig() {
  std::vector<std::string> config(41);
  config[14] = "10";
  config[15] = "100";
  return config;
}

// Numbers are stored as text with a leading blank, which the bulletin keeps: " 250" shows up below
// as "won  250 minutes" with two blanks.
std::vector<std::string> FreshItems() {
  std::vector<std::string> items(21);
  items[1] = " 125";
  items[10] = " 1";
  return items;
}

// Gives one row more than there are CR LF pairs, so a closing CR LF would add an empty last row. A
// lone LF does not split.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  size_t pos = 0;
  while (true) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      rows.push_back(text.substr(pos));
      return rows;
    }
    rows.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
}

// The bulletin of a fresh master record matches the expected file byte for byte (kept in UTF-8 for
// readability, with CR LF between rows and none after the last).
TEST(Bulletin, FreshMasterRecordMatchesExpectedFile) {
  auto config = FreshConfig();
  auto items = FreshItems();
  BulletinFigures figures{&config, &items, "JOHN SMITH", 100, 3};
  std::ifstream expected(MINUTARY_SOURCE_DIR "/tests/features/fixtures/fresh_bulletin.txt", std::ios::binary);
  ASSERT_TRUE(expected);
  std::stringstream buffer;
  buffer << expected.rdbuf();
  std::string utf8 = buffer.str();
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.pop_back();
  std::string bytes;
  // The separator goes in front of a row once bytes holds something, which leaves no CR LF after
  // the last row.
  for (const std::string& row : Rows(utf8)) bytes += (bytes.empty() ? "" : "\r\n") + Utf8ToCp437(row);
  EXPECT_EQ(BulletinText(figures), bytes);
}

TEST(Bulletin, FrameShapeAndWinnerTexts) {
  auto config = FreshConfig();
  auto items = FreshItems();
  items[2] = "JANE DOE";
  items[3] = " 250";
  items[4] = "12-19-2026";
  items[5] = "A CALLER WITH A VERY LONG NAME THAT GOES ON AND ON";
  items[6] = "12-18-2026";
  BulletinFigures figures{&config, &items, "JOHN SMITH", 100, 3};
  std::vector<std::string> rows = Rows(BulletinText(figures));
  ASSERT_EQ(rows.size(), 23u);
  EXPECT_EQ(rows[0], "@CLS@@NOPAUSE@@1F@");
  std::string title;
  for (size_t row = 1; row <= 22; ++row) {
    EXPECT_EQ(rows[row].size(), 78u) << row;
    // Column 1 of rows 2 to 21 spells the title downwards, 20 letters and blanks.
    if (row >= 2 && row <= 21) title += rows[row][1];
  }
  EXPECT_EQ(title, "MINUTARY STATISTICS ");
  EXPECT_NE(rows[13].find("JANE DOE won  250 minutes on 12-19-2026."), std::string::npos);
  // The name is cut to its first 35 characters, which here end with THAT.
  EXPECT_NE(rows[17].find("A CALLER WITH A VERY LONG NAME THAT won on 12-18-2026."), std::string::npos);
  EXPECT_NE(rows[21].find("Are you smart enough"), std::string::npos);
}

TEST(Bulletin, LongWinnerTextIsCutAndOverflowIsMarked) {
  auto config = FreshConfig();
  auto items = FreshItems();
  items[2] = std::string(40, 'N');
  items[3] = std::string(30, '9');
  items[4] = "12-19-2026";
  BulletinFigures figures{&config, &items, "JOHN SMITH", 1234567, 3};
  std::vector<std::string> rows = Rows(BulletinText(figures));
  EXPECT_EQ(rows[13].size(), 78u);
  EXPECT_EQ(rows[13].substr(4, 40), std::string(35, 'N') + " won ");
  EXPECT_NE(rows[5].find("%1,234,567"), std::string::npos);
  // 1234567 divided by 3 is 411,522.3 to one decimal.
  EXPECT_NE(rows[5].find("411,522.3"), std::string::npos);
}

}  // namespace
}  // namespace minutary
