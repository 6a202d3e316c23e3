/*
 * Drives the in-memory console through the LocalConsole calls and reads back the cells, row texts,
 * cursor, bell count and key queue that result. The tests fix one model: a 25 by 80 screen whose
 * scrolling window starts as rows 1 to 23, with status rows below it that window output leaves
 * alone. Write works at the shared cursor in the current colour, while WriteAt carries its own
 * position and colour and changes neither. Keys pushed by a test come back through ReadKey, with a
 * descriptor that polls readable while some wait. The last tests hold the console without a screen
 * to the same argument checks.
 */
#include "common/console/virtual_console.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <memory>
#include <string>

#include "common/console/console_factory.h"
#include "common/console/no_console.h"
#include "common/errors/failure.h"
#include "common/text/cp437.h"

namespace minutary {
namespace {

// A timeout of 0 makes poll() return at once. POLLIN is tested separately because poll() also
// counts a descriptor that has just an error or a hang-up.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// Takes the base class, so it relies on nothing but the cursor calls of LocalConsole; `what` tells
// the failing step apart when one test checks the cursor several times.
void ExpectCursor(const LocalConsole& console, int row, int column, const std::string& what) {
  EXPECT_EQ(console.CursorRow(), row) << what;
  EXPECT_EQ(console.CursorColumn(), column) << what;
}

TEST(VirtualConsole, StartsBlankGreyOnBlackWithTheCursorAtTheTop) {
  VirtualConsole console;
  EXPECT_EQ(console.CellAt(1, 1), (Cell{' ', kLightGrey, kBlack}));
  EXPECT_EQ(console.CellAt(25, 80), (Cell{' ', kLightGrey, kBlack}));
  ExpectCursor(console, 1, 1, "start");
  EXPECT_TRUE(console.Screen().CursorVisible());
  EXPECT_EQ(console.Screen().WindowTop(), 1);
  EXPECT_EQ(console.Screen().WindowBottom(), 23);
}

TEST(VirtualConsole, WindowScrollsAboveTheStatusRows) {
  VirtualConsole console;
  // Both status rows are filled before the scrolling starts, so that a scroll reaching beyond row
  // 23 would show as moved or lost text.
  console.WriteAt(24, 2, "Caller Name", kBlue, kBrightWhite);
  console.WriteAt(25, 24, "[F10]=Return to WILDCAT", kBlue, kBrightWhite);
  console.SetColour(kYellow, kBlack);
  for (int line = 1; line <= 30; ++line) {
    console.Write("Line " + std::to_string(line));
    console.EndLine();
  }
  // 30 lines and the empty line after them in a 23-row window: lines 9 to 30 stay.
  EXPECT_EQ(console.RowText(1), "Line 9") << console.ScreenText();
  EXPECT_EQ(console.RowText(22), "Line 30");
  EXPECT_EQ(console.RowText(23), "");
  ExpectCursor(console, 23, 1, "after the lines");
  EXPECT_EQ(console.RowText(24), " Caller Name");
  EXPECT_EQ(console.RowText(25), "                       [F10]=Return to WILDCAT");
  EXPECT_EQ(console.CellAt(24, 2), (Cell{'C', kBlue, kLightGrey}));
  EXPECT_EQ(console.CellAt(22, 1), (Cell{'L', kYellow, kBlack}));
}

TEST(VirtualConsole, NarrowerWindowScrollsOnlyItsOwnRows) {
  VirtualConsole console;
  console.WriteAt(3, 1, "above", kLightGrey, kBlack);
  console.WriteAt(9, 1, "below", kLightGrey, kBlack);
  // Three rows for four lines: the third line feed comes on row 7 and scrolls "one" out. It must
  // vanish, not move up into row 4, which lies outside the window.
  console.SetWindow(5, 7);
  ExpectCursor(console, 5, 1, "a cursor outside the new window goes to its top");
  console.Write("one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(console.RowText(3), "above");
  EXPECT_EQ(console.RowText(4), "");
  EXPECT_EQ(console.RowText(5), "two");
  EXPECT_EQ(console.RowText(6), "three");
  EXPECT_EQ(console.RowText(7), "four");
  EXPECT_EQ(console.RowText(9), "below");
  console.MoveCursor(6, 2);
  console.SetWindow(1, 23);
  ExpectCursor(console, 6, 2, "a cursor inside the new window stays");
}

TEST(VirtualConsole, CursorControls) {
  // `bytes` ends at its first zero, so byte 0 cannot be a case here; a later test sends it in a
  // std::string.
  struct Case {
    int row, column;
    const char* bytes;
    int expectRow, expectColumn;
  } cases[] = {
      {5, 10, "\x1D", 5, 9},                                               // 29: left
      {5, 10, "\x08", 5, 9},                                               // backspace: left
      {5, 10, "\x1C", 5, 11},                                              // 28: right
      {5, 10, "\x1E", 4, 10},                                              // 30: up
      {5, 10, "\x1F", 6, 10},                                              // 31: down
      {5, 10, "\r", 5, 1},    {5, 10, "\n", 6, 10}, {5, 10, "\a", 5, 10},  // the bell moves nothing
      {5, 1, "\x1D", 4, 80},   // left from column 1 goes to the end of the row above
      {1, 1, "\x1D", 1, 1},    // ... but not above the window
      {5, 80, "\x1C", 6, 1},   // right from column 80 goes to the next row
      {1, 5, "\x1E", 1, 5},    // up stops at the window's top
      {23, 5, "\x1F", 23, 5},  // down stops at its bottom, without scrolling
      {24, 5, "\n", 25, 5},    // below the window a line feed moves down without scrolling
      {25, 5, "\n", 25, 5},
  };
  for (const Case& c : cases) {
    VirtualConsole console;
    // A marker on the window's bottom row: if a control scrolled the window, "bottom" would turn
    // up on row 22 and row 23 would be empty.
    console.WriteAt(23, 1, "bottom", kLightGrey, kBlack);
    console.MoveCursor(c.row, c.column);
    console.Write(c.bytes);
    ExpectCursor(console, c.expectRow, c.expectColumn,
                 "from " + std::to_string(c.row) + "," + std::to_string(c.column) + " byte " +
                     std::to_string(static_cast<unsigned char>(c.bytes[0])));
    EXPECT_EQ(console.RowText(23), "bottom") << "controls draw nothing and scroll nothing";
    EXPECT_EQ(console.RowText(c.row), c.row == 23 ? "bottom" : "");
  }
}

TEST(VirtualConsole, LocalBackspaceErasesTheLastCharacterEvenAtTheEndOfARow) {
  // Left, blank, left. After "abc" the cursor is on column 4: left to 3, the blank overwrites the
  // c and moves to 4, and left again ends on 3.
  const std::string localBackspace = "\x1D \x1D";
  VirtualConsole console;
  console.Write("abc" + localBackspace);
  EXPECT_EQ(console.RowText(1), "ab");
  ExpectCursor(console, 1, 3, "after one backspace");

  // A full row leaves the cursor on column 80; the backspace erases that column, and the next
  // character takes its place on the same row.
  console.MoveCursor(3, 1);
  // After the 80th x the wrap is still pending. The first left must cancel it and stay on column
  // 80; if it went to 79, the blank would erase the wrong x.
  console.Write(std::string(80, 'x') + localBackspace);
  EXPECT_EQ(console.RowText(3), std::string(79, 'x'));
  ExpectCursor(console, 3, 80, "after the full row and a backspace");
  console.Write("y");
  EXPECT_EQ(console.RowText(3), std::string(79, 'x') + "y");
  EXPECT_EQ(console.RowText(4), "");

  // After a wrap, backspaces walk back over the row end.
  console.MoveCursor(6, 79);
  // p and q fill columns 79 and 80, and r wraps to row 7. The first backspace erases r and ends at
  // 7,1; the second goes left to 6,80, erases q there and stays, since its blank leaves a wrap
  // pending again.
  console.Write("pqr" + localBackspace + localBackspace);
  EXPECT_EQ(console.RowBytes(6).substr(78), "p ");
  EXPECT_EQ(console.RowText(7), "");
  ExpectCursor(console, 6, 80, "back on the first row");
}

TEST(VirtualConsole, TextWrapsAfterColumn80AndAFullRowTakesOneRow) {
  VirtualConsole console;
  console.Write(std::string(85, 'a'));
  EXPECT_EQ(console.RowText(1), std::string(80, 'a'));
  EXPECT_EQ(console.RowText(2), "aaaaa");
  ExpectCursor(console, 2, 6, "after 85 characters");

  // The local-mode box: rows of exactly 80 glyphs, each ended with CR LF.
  console.ClearWindow();
  // ClearWindow has also taken the cursor back to row 1, column 1; otherwise the box would begin
  // at 2,6, where the 85 characters ended.
  const std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  console.Write(top);
  // The wrap after column 80 waits for a next character, so CR LF here moves down one row.
  // Wrapping at once would put an empty row between the two box rows.
  console.EndLine();
  console.Write("\xBA" + std::string(78, ' ') + "\xBA");
  console.EndLine();
  EXPECT_EQ(console.RowBytes(1), top);
  // RowText gives the code page 437 bytes as UTF-8 without trailing blanks; RowBytes gives the raw
  // bytes of the row, blanks included.
  EXPECT_EQ(console.RowText(2), "║" + std::string(78, ' ') + "║");
  ExpectCursor(console, 3, 1, "two full rows and their line ends");

  // A wrap on the window's bottom row scrolls the window.
  console.MoveCursor(23, 79);
  // x and y take columns 79 and 80. z needs a new row, so row 23 moves up to 22 and z starts the
  // fresh bottom row.
  console.Write("xyz");
  EXPECT_EQ(console.RowBytes(22).substr(78), "xy");
  EXPECT_EQ(console.RowText(23), "z");
  EXPECT_EQ(console.RowText(24), "");
}

TEST(VirtualConsole, ColoursPerCell) {
  VirtualConsole console;
  console.SetColour(kLightBlue, kBlack);
  console.Write("AB");
  console.SetColour(kYellow, kRed);
  console.Write("C");
  // 25 is 16 + 9 and 12 is 8 + 4, so the cell reports 9 on 4.
  console.SetColour(25, 12);  // blinking light blue on light red: shown as light blue on red
  console.Write("D");
  EXPECT_EQ(console.CellAt(1, 1), (Cell{'A', kLightBlue, kBlack}));
  EXPECT_EQ(console.CellAt(1, 2), (Cell{'B', kLightBlue, kBlack}));
  EXPECT_EQ(console.CellAt(1, 3), (Cell{'C', kYellow, kRed}));
  EXPECT_EQ(console.CellAt(1, 4), (Cell{'D', kLightBlue, kRed}));

  // WriteAt uses its own colour and leaves the cursor and the current colour alone.
  // Backgrounds 8-15 show as 0-7, as on the PC: the status rows' "blue on bright white" is blue on grey.
  console.WriteAt(24, 76, "42 ", kBlue, kBrightWhite);
  EXPECT_EQ(console.CellAt(24, 76), (Cell{'4', kBlue, kLightGrey}));
  ExpectCursor(console, 1, 5, "after WriteAt");
  // E must look like D: a WriteAt that left its own blue behind would show here.
  console.Write("E");
  EXPECT_EQ(console.CellAt(1, 5), (Cell{'E', kLightBlue, kRed}));

  // Clearing fills with blanks in the current colour.
  console.SetColour(kYellow, kBlue);
  console.ClearWindow();
  EXPECT_EQ(console.CellAt(1, 1), (Cell{' ', kYellow, kBlue}));
  EXPECT_EQ(console.CellAt(23, 80), (Cell{' ', kYellow, kBlue}));
  EXPECT_EQ(console.CellAt(24, 76), (Cell{'4', kBlue, kLightGrey}))
      << "the status rows are not in the window";
  console.SetColour(kBlue, kLightGrey);
  // ClearRow reaches rows outside the window, unlike ClearWindow, and also fills with the current
  // colour.
  console.ClearRow(24);
  EXPECT_EQ(console.CellAt(24, 76), (Cell{' ', kBlue, kLightGrey}));
  console.SetColour(kLightGrey, kBlack);
  console.ClearScreen();
  EXPECT_EQ(console.CellAt(24, 1), (Cell{' ', kLightGrey, kBlack}));
  ExpectCursor(console, 1, 1, "after clearing the screen");
}

TEST(VirtualConsole, WriteAtDrawsControlBytesAsGlyphsAndStopsAtColumn80) {
  VirtualConsole console;
  // The literal is split because "\x1D" followed directly by "bcdef" would be read as one long hex
  // escape. From column 75, a, the three control bytes, b and c fill the row up to 80; "def" is
  // dropped, not wrapped.
  console.WriteAt(24, 75, std::string("a\r\n\x1D") + "bcdef", kBlue, kBrightWhite);
  EXPECT_EQ(console.RowText(24), std::string(74, ' ') + "a♪◙↔bc");
  EXPECT_EQ(console.RowText(25), "");
  ExpectCursor(console, 1, 1, "WriteAt");

  // In the window, bytes that are no control of the console are drawn too (form feed, tab, escape).
  console.Write("\x0C\t\x1B\x01");
  EXPECT_EQ(console.RowText(1), "♀○←☺");
  // A plain "\0" literal would arrive as an empty string. The cell keeps the value 0 instead of
  // turning it into a blank, 32.
  console.Write(std::string(1, '\0'));
  EXPECT_EQ(console.CellAt(1, 5).character, 0);
  EXPECT_EQ(console.Bells(), 0);
  console.Write("\a\a");
  EXPECT_EQ(console.Bells(), 2);
}

TEST(VirtualConsole, CursorVisibility) {
  VirtualConsole console;
  console.ShowCursor(false);
  EXPECT_FALSE(console.Screen().CursorVisible());
  console.ShowCursor(true);
  EXPECT_TRUE(console.Screen().CursorVisible());
}

TEST(VirtualConsole, KeysComeInTheOrderTheyWerePushedAndThePollDescriptorShowsThem) {
  VirtualConsole console;
  const int fd = console.KeyboardFd();
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(Readable(fd));
  EXPECT_TRUE(console.ReadKey().IsNone());

  console.PushKeys("a\r");
  console.PushKey(ExtendedKey::kF2);
  console.PushKey(ExtendedKey::kAltD);
  // Byte 0 is a real key and must stay distinct from the None that an empty queue gives.
  console.PushKeys(std::string(1, '\0'));
  EXPECT_TRUE(Readable(fd));
  EXPECT_EQ(console.KeysWaiting(), 5u);

  const ConsoleKey expected[] = {ConsoleKey::Byte('a'), ConsoleKey::Byte(13),
                                 ConsoleKey::Extended(ExtendedKey::kF2),
                                 ConsoleKey::Extended(ExtendedKey::kAltD), ConsoleKey::Byte(0)};
  for (const ConsoleKey& key : expected) {
    // The descriptor has to stay readable until the last key is taken: a caller that reads one key
    // per poll() would otherwise leave the others waiting.
    EXPECT_TRUE(Readable(fd)) << "while " << key << " waits";
    EXPECT_EQ(console.ReadKey(), key);
  }
  EXPECT_FALSE(Readable(fd));
  EXPECT_TRUE(console.ReadKey().IsNone());

  // A wait in poll() ends as soon as a key is there.
  console.PushKey(ExtendedKey::kCursorUp);
  pollfd p{fd, POLLIN, 0};
  // The 10 seconds are just an upper limit, so that a broken descriptor fails the test instead of
  // hanging it.
  ASSERT_EQ(poll(&p, 1, 10000), 1);
  EXPECT_EQ(console.ReadKey(), ConsoleKey::Extended(ExtendedKey::kCursorUp));
  EXPECT_FALSE(Readable(fd));
}

TEST(ConsoleKey, EqualityLooksOnlyAtWhatTheKindUses) {
  EXPECT_EQ(ConsoleKey::None(), ConsoleKey::None());
  EXPECT_NE(ConsoleKey::Byte('a'), ConsoleKey::Byte('b'));
  EXPECT_NE(ConsoleKey::Byte(0), ConsoleKey::None());
  EXPECT_NE(ConsoleKey::Extended(ExtendedKey::kF2), ConsoleKey::Extended(ExtendedKey::kF7));
  EXPECT_EQ(KeyName(ConsoleKey::Byte('A')), "byte 65 'A'");
  EXPECT_EQ(KeyName(ConsoleKey::Extended(ExtendedKey::kF10)), "F10");
}

TEST(NoConsole, DrawsNothingAndHasNoKeyboard) {
  std::unique_ptr<LocalConsole> console = MakeLocalConsole(ConsoleBackend::kNone);
  console->SetColour(kYellow, kBlack);
  console->Write("text\r\n");
  console->WriteAt(24, 2, "status", kBlue, kBrightWhite);
  console->ClearWindow();
  // poll() skips negative descriptors, so a caller can put this -1 into its poll list without a
  // special case.
  EXPECT_EQ(console->KeyboardFd(), -1);
  EXPECT_TRUE(console->ReadKey().IsNone());
}

TEST(LocalConsole, ArgumentsOutOfRangeAreAnIllegalFunctionCallOnEveryBackend) {
  // These fix the limits from outside: rows 1 to 25, columns 1 to 80, foreground 0 to 31,
  // background 0 to 15, and a window whose top is not below its bottom.
  const std::function<void(LocalConsole&)> faults[] = {
      [](LocalConsole& c) { c.MoveCursor(26, 1); },
      [](LocalConsole& c) { c.MoveCursor(0, 1); },
      [](LocalConsole& c) { c.MoveCursor(1, 81); },
      [](LocalConsole& c) { c.SetWindow(10, 5); },
      [](LocalConsole& c) { c.SetWindow(0, 23); },
      [](LocalConsole& c) { c.SetWindow(1, 26); },
      [](LocalConsole& c) { c.SetColour(32, 0); },
      [](LocalConsole& c) { c.SetColour(-1, 0); },
      [](LocalConsole& c) { c.SetColour(7, 16); },
      [](LocalConsole& c) { c.WriteAt(1, 81, "x", 7, 0); },
      [](LocalConsole& c) { c.WriteAt(1, 1, "x", 7, 16); },
      [](LocalConsole& c) { c.ClearRow(0); },
  };
  VirtualConsole virtualConsole;
  NoConsole noConsole;
  for (LocalConsole* console :
       {static_cast<LocalConsole*>(&virtualConsole), static_cast<LocalConsole*>(&noConsole)}) {
    for (size_t i = 0; i < std::size(faults); ++i) {
      try {
        faults[i](*console);
        // ADD_FAILURE records the fault and goes on, so one accepted call does not hide the ones
        // after it.
        ADD_FAILURE() << "fault " << i << " was taken";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), kErrorIllegalFunctionCall) << "fault " << i;
      }
    }
  }
  // Nothing of the refused calls changed the screen.
  ExpectCursor(virtualConsole, 1, 1, "after the refused calls");
  EXPECT_EQ(virtualConsole.CellAt(1, 1), (Cell{' ', kLightGrey, kBlack}));
}

}  // namespace
}  // namespace minutary
