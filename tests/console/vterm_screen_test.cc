/*
 * Feeds terminal byte streams to the test screen and checks the text, PC colour numbers, cursor
 * and bells it reports, including input cut in the middle of a sequence.
 */
#include "tests/support/vterm_screen.h"

#include <gtest/gtest.h>

namespace minutary {
namespace {

TEST(VtermScreen, ReadsTextColoursAndCursor) {
  VtermScreen screen;
  EXPECT_EQ(screen.Rows(), 25);
  EXPECT_EQ(screen.Columns(), 80);
  // "plain " takes columns 1 to 6, the blue text 7 to 17 and a space 18, so the red text starts at
  // 19. Each box glyph is three bytes but one cell.
  screen.Feed("plain \x1b[1;34;40mbright blue\x1b[0m \x1b[31;47mred on grey\r\n\x1b[93;44m╔═╗\x1b[?25l");
  EXPECT_EQ(screen.RowText(1), "plain bright blue red on grey");
  EXPECT_EQ(screen.RowText(2), "╔═╗");
  EXPECT_EQ(screen.RowText(3), "");
  EXPECT_EQ(screen.CellText(2, 2), "═");
  EXPECT_EQ(screen.CellText(2, 4), " ");

  using Colours = VtermScreen::Colours;
  EXPECT_EQ(screen.ColoursAt(1, 1), (Colours{7, 0})) << "the terminal's own colours read as grey on black";
  EXPECT_EQ(screen.ColoursAt(1, 7), (Colours{9, 0})) << "bold blue is the PC's light blue";
  EXPECT_EQ(screen.ColoursAt(1, 19), (Colours{4, 7}));
  EXPECT_EQ(screen.ColoursAt(2, 1), (Colours{14, 1})) << "the 16-colour form of yellow";

  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 4);
  EXPECT_FALSE(screen.CursorVisible());
  // Z in the last cell must not scroll the screen.
  screen.Feed("\x1b[?25h\x1b[25;80HZ\a");
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.RowText(25), std::string(79, ' ') + "Z");
  EXPECT_EQ(screen.Bells(), 1);
}

TEST(VtermScreen, SequencesSplitAcrossFeedsAreJoined) {
  VtermScreen screen(5, 20);
  // The cuts fall inside an escape sequence and inside the three bytes of ═.
  screen.Feed("\x1b[");
  screen.Feed("32mgo\xE2\x95");
  screen.Feed("\x90");
  EXPECT_EQ(screen.RowText(1), "go═");
  EXPECT_EQ(screen.ColoursAt(1, 1), (VtermScreen::Colours{2, 0}));
  EXPECT_EQ(screen.ScreenText(), "go═\n\n\n\n\n");
}

}  // namespace
}  // namespace minutary
