/*
 * Checks what one printed piece or line does on both sides: the bytes the caller gets and the
 * cells of the local screen. Text travels through messageLine, which the printers consume, while
 * outputState, allowedKeys and hotKey decide whether a key typed meanwhile stops the listing. Keys
 * are pushed before the print call that should notice them, since the watch runs inside PrintLine
 * ahead of the sending. The fixture's terminal writes through a counting wrapper, so the tests
 * read the bytes from the scripted line beneath it.
 */
#include "door/terminal/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/terminal/line_event.h"
#include "tests/support/fake_sysop_side.h"
#include "tests/terminal/terminal_fixture.h"

namespace minutary {
namespace {

using OutputTest = TerminalTest;

// PrintLine empties messageLine, so the text has to be set anew for each line.
void Print(Terminal& t, const std::string& text) {
  t.messageLine = text;
  PrintLine(t);
}

TEST_F(OutputTest, ColourPiecesAndLineEndForAnsiAndPlainCallers) {
  struct Case {
    int ansi;
    const char* sent;
  } cases[] = {
      {1, "\x1b[1;34;40mTime \x1b[1;33;40mBank\r\n"},
      {0, "Time Bank\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    console.ClearScreen();
    // TakeOutput empties the record of sent bytes, so the comparison below sees this case alone.
    // The output() used in other tests leaves the record as it is.
    line.TakeOutput();
    t.ansiFlag = c.ansi;
    t.messageLine = "Time ";
    PrintBlue(t);
    EXPECT_EQ(t.messageLine, "");
    t.messageLine = "Bank";
    PrintYellow(t);
    PrintLine(t);
    EXPECT_EQ(line.TakeOutput(), c.sent);
    EXPECT_EQ(Row(1), "Time Bank");
    EXPECT_EQ(console.CellAt(1, 1).foreground, kLightBlue);
    EXPECT_EQ(console.CellAt(1, 6).foreground, kYellow);
    EXPECT_EQ(console.CursorRow(), 2) << "the line is ended locally too";
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST_F(OutputTest, EachColourPrinterSendsItsSequenceAndSetsItsLocalColour) {
  struct Case {
    void (*print)(Terminal&);
    const char* sequence;
    int foreground;
    int background;
  } cases[] = {
      {PrintBlue, "\x1b[1;34;40m", kLightBlue, kBlack},   {PrintYellowOnRed, "\x1b[1;33;41m", kYellow, kRed},
      {PrintGreen, "\x1b[1;32;40m", kLightGreen, kBlack}, {PrintGrey, "\x1b[1;47;40m", kLightGrey, kBlack},
      {PrintRed, "\x1b[1;31;40m", kLightRed, kBlack},     {PrintWhite, "\x1b[1;37;40m", kBrightWhite, kBlack},
      {PrintYellow, "\x1b[1;33;40m", kYellow, kBlack},
  };
  t.ansiFlag = true;
  for (const Case& c : cases) {
    // The first character of the sequence is the escape byte; skipping it keeps the trace
    // readable.
    SCOPED_TRACE(c.sequence + 1);
    console.ClearScreen();
    t.messageLine = "x";
    c.print(t);
    EXPECT_EQ(line.TakeOutput(), std::string(c.sequence) + "x");
    EXPECT_EQ(console.CellAt(1, 1).character, 'x');
    EXPECT_EQ(console.CellAt(1, 1).foreground, c.foreground);
    EXPECT_EQ(console.CellAt(1, 1).background, c.background);
  }
}

TEST_F(OutputTest, PrintLineSendsPrefixTextAndLineEndInOneWrite) {
  t.remotePrefix = "\x1b[10;1H";
  t.messageLine =
      std::string("\xc9\xcd\xcd\xbb", 4) + " Bank";  // code page 437 box corners go out as they are
  PrintLine(t);
  EXPECT_EQ(line.TakeOutput(), "\x1b[10;1H\xc9\xcd\xcd\xbb Bank\r\n");
  // The prefix, the text and the line end must be joined before sending. Three separate sends
  // would give the same bytes, and only this count would show the difference.
  EXPECT_EQ(counted.sends(), 1);
  EXPECT_EQ(console.RowBytes(1).substr(0, 9), "\xc9\xcd\xcd\xbb Bank") << "the prefix is the caller's only";
  EXPECT_EQ(t.messageLine, "");
  EXPECT_EQ(t.remotePrefix, "");

  // The flag holds for one line: PrintLine sets it back to 0, so the next call ends the line
  // again.
  t.noNewlineFlag = true;
  Print(t, "Amount? ");
  EXPECT_EQ(line.TakeOutput(), "Amount? ");
  EXPECT_EQ(t.noNewlineFlag, 0);
  EXPECT_EQ(console.CursorRow(), 2);
  EXPECT_EQ(console.CursorColumn(), 9) << "the cursor stays behind the text";

  PrintLine(t);
  EXPECT_EQ(line.TakeOutput(), "\r\n") << "an empty message line just ends the line";
}

TEST_F(OutputTest, LocalDisplayOffLeavesTheScreenAloneButNotTheCaller) {
  console.WriteAt(5, 1, "sysop's own text", kLightGrey, kBlack);
  t.localDisplayFlag = false;
  t.messageLine = "red ";
  PrintYellowOnRed(t);
  Print(t, "plain");
  t.graphicMenus = true;
  NewScreen(t);
  // The colour printer adds no line end, so both pieces share a line. The form feed and the last
  // line end come from NewScreen, which still clears the caller's screen while the local one is
  // left as it was.
  EXPECT_EQ(line.output(), "red plain\r\n\x0c\r\n");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(5), "sysop's own text") << "not even cleared";
  EXPECT_EQ(console.CellAt(1, 1).background, kBlack);
  EXPECT_EQ(console.CursorRow(), 1);
}

TEST_F(OutputTest, SpaceBarDropsTheLineAndEverythingAfterIt) {
  // The blank is not in allowedKeys, yet it stops the output from either keyboard. It leaves no
  // hot key behind, unlike an allowed menu key.
  struct Case {
    const char* name;
    const char* callerKeys;
    const char* localKeys;
  } cases[] = {{"caller", " 7", ""}, {"sysop", "", " "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.ClearScreen();
    line.TakeOutput();
    // A stopped state outlasts the line that caused it, so without this reset the second case
    // would print nothing.
    t.outputState = OutputState::kNormal;
    t.allowedKeys = "12Q";
    Print(t, "one");
    Print(t, "two");
    line.Feed(c.callerKeys);
    console.PushKeys(c.localKeys);
    Print(t, "three");
    Print(t, "four");
    EXPECT_EQ(line.TakeOutput(), "one\r\ntwo\r\n");
    EXPECT_EQ(Row(1), "one");
    EXPECT_EQ(Row(2), "two");
    EXPECT_EQ(Row(3), "") << "the local screen drops the lines too";
    EXPECT_EQ(t.outputState, OutputState::kStopped);
    EXPECT_EQ(t.hotKey, "");
    EXPECT_EQ(line.waiting(), "") << "the rest of the caller's typing is discarded";

    // A coloured piece still reaches the local screen, but not the caller.
    t.ansiFlag = true;
    t.messageLine = "tail";
    PrintGreen(t);
    t.ansiFlag = false;
    EXPECT_EQ(line.TakeOutput(), "");
    EXPECT_EQ(Row(3), "tail");
  }
}

TEST_F(OutputTest, TypedAheadMenuKeyBecomesTheHotKeyAndStopsTheDrawing) {
  struct Case {
    const char* typed;
    const char* hotKey;
    bool stopped;
  } cases[] = {
      {"2x", "2", true},  // the rest of the caller's typing is discarded
      {"q", "q", true},   // compared upper-cased; the menu upper-cases it when it takes it
      {"~", "~", true},   // a switched-off position still counts as a key
      {"xy", "", false},  // not allowed: swallowed one per line, the drawing goes on
      {"\r", "", false},  // Enter is not among this menu's keys
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    line.TakeOutput();
    t.outputState = OutputState::kNormal;
    t.allowedKeys = "12~Q";
    // An old hot key must not survive a refused key: the last two cases expect an empty one.
    t.hotKey = "stale";
    Print(t, "menu line 1");
    line.Feed(c.typed);
    // The key is noticed before this line is sent, so a stopping key suppresses the line itself.
    // With "xy" the x is swallowed here and the y at the third line.
    Print(t, "menu line 2");
    Print(t, "menu line 3");
    EXPECT_EQ(t.hotKey, c.hotKey);
    EXPECT_EQ(t.outputState, c.stopped ? OutputState::kStopped : OutputState::kNormal);
    EXPECT_EQ(line.TakeOutput(),
              c.stopped ? "menu line 1\r\n" : "menu line 1\r\nmenu line 2\r\nmenu line 3\r\n");
    EXPECT_EQ(line.waiting(), "");
  }
}

// Stopping the output does not stop the key watch. Each later line still reads a key: an allowed
// one replaces the hot key and a refused one empties it, but neither starts the output again.
TEST_F(OutputTest, LaterKeysInAStoppedListingReplaceOrEmptyTheHotKey) {
  t.allowedKeys = "ABC";
  line.Feed("b");
  Print(t, "1");
  EXPECT_EQ(t.hotKey, "b");
  line.Feed("C");
  Print(t, "2");
  EXPECT_EQ(t.hotKey, "C");
  line.Feed("z");
  Print(t, "3");
  EXPECT_EQ(t.hotKey, "");
  EXPECT_EQ(t.outputState, OutputState::kStopped);
  EXPECT_EQ(line.output(), "");
}

// With a key waiting on both sides the local one wins. The caller's B is thrown away and cannot
// answer a later prompt.
TEST_F(OutputTest, LocalKeyGoesFirstAndTheCallersWaitingCharacterIsDropped) {
  t.allowedKeys = "AB";
  console.PushKeys("a");
  line.Feed("B");
  Print(t, "menu");
  EXPECT_EQ(t.hotKey, "a");
  EXPECT_EQ(line.waiting(), "");
}

// In the prompt state the watch is off, because the keys belong to the question being printed.
// Even the blank, which would stop a listing, stays in the queue behind the y.
TEST_F(OutputTest, PromptStateLeavesKeysWaiting) {
  t.outputState = OutputState::kPrompt;
  t.allowedKeys = "YN";
  line.Feed("y ");
  console.PushKeys("n");
  Print(t, "Are you sure?");
  EXPECT_EQ(line.output(), "Are you sure?\r\n");
  EXPECT_EQ(line.waiting(), "y ");
  EXPECT_EQ(console.KeysWaiting(), 1u);
  EXPECT_EQ(t.hotKey, "");
}

TEST_F(OutputTest, SysopKeysDuringAListingGoToTheHookAndNeverStopIt) {
  std::vector<ExtendedKey> seen;
  t.allowedKeys = "Q";
  console.PushKey(ExtendedKey::kF2);
  // With no sysopSide set the F2 is taken from the keyboard and dropped. It is missing from the
  // keys seen below, so the hook never gets it late.
  Print(t, "no hook yet");
  FakeSysopSide side;
  t.sysopSide = &side;
  side.takeKey = [&](ConsoleKey key) {
    seen.push_back(key.extended);
    // The result says whether the hook took the key. Either way the line is printed and the state
    // stays normal.
    return key.extended == ExtendedKey::kF6;
  };
  console.PushKey(ExtendedKey::kF6);
  Print(t, "taken");
  console.PushKey(ExtendedKey::kCursorLeft);
  Print(t, "not taken");
  EXPECT_EQ(line.output(), "no hook yet\r\ntaken\r\nnot taken\r\n");
  EXPECT_EQ(seen, (std::vector<ExtendedKey>{ExtendedKey::kF6, ExtendedKey::kCursorLeft}));
  EXPECT_EQ(t.outputState, OutputState::kNormal);

  // A key the hook took leaves the caller's typing to the watch as usual.
  console.PushKey(ExtendedKey::kF6);
  line.Feed("q");
  Print(t, "menu");
  EXPECT_EQ(t.hotKey, "q");
}

TEST_F(OutputTest, CarrierLostDuringAListingSendsNoMoreAndRaisesTheLineEvent) {
  const std::string text(78, '=');
  // A line is 78 characters and a line end, 80 bytes in all. The carrier therefore drops 30 bytes
  // into the third line, after 190 bytes.
  line.DropCarrierAfter(2 * 80 + 30);
  int printed = 0;
  try {
    // The exception leaves the loop before the increment, so printed counts completed lines only.
    for (; printed < 1000; ++printed) Print(t, text);
    FAIL() << "the listing ran to its end";
  } catch (const LineEvent& event) {
    EXPECT_EQ(event.reason(), LineEventReason::kCarrierLost);
  }
  EXPECT_EQ(printed, 2) << "the third line is the one cut short";
  EXPECT_EQ(line.output().size(), 2u * 80 + 30);

  // Once the carrier is gone, the key watch of the next line notices it before anything is sent.
  try {
    Print(t, text);
    FAIL();
  } catch (const LineEvent& event) {
    EXPECT_EQ(event.reason(), LineEventReason::kCarrierLost);
  }
  EXPECT_EQ(line.output().size(), 2u * 80 + 30);
}

TEST_F(OutputTest, NewScreenClearCodes) {
  // The graphicMenus flag decides whether a clear code is sent at all, and ansiFlag only which
  // one. The line end follows in each case, and the local screen is cleared even when the caller's
  // is not.
  struct Case {
    int ansi;
    char graphicMenus;
    const char* sent;
  } cases[] = {
      {1, 'Y', "\x1b[2J\x1b[H\r\n"},
      {0, 'Y', "\x0c\r\n"},
      {1, 'N', "\r\n"},
      {0, 'N', "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ansi) + c.graphicMenus);
    line.TakeOutput();
    t.ansiFlag = c.ansi;
    t.graphicMenus = c.graphicMenus == 'Y';
    Print(t, "old screen");
    line.TakeOutput();
    NewScreen(t);
    EXPECT_EQ(line.TakeOutput(), c.sent);
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(console.CursorRow(), 1);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST_F(OutputTest, NewScreenResetsOutputRedrawsStatusRowsAndEmptiesTheHotKey) {
  int redraws = 0;
  FakeSysopSide side;
  t.sysopSide = &side;
  // The hook stands in for the status rows' drawing. NewScreen calls it once per call, whatever
  // the status mode, hence three redraws by the end.
  side.redraw = [&] {
    ++redraws;
    t.console.WriteAt(24, 2, "status", kBlue, kLightGrey);
  };
  console.WriteAt(25, 2, "legend", kBlue, kLightGrey);
  Print(t, "old");
  t.outputState = OutputState::kStopped;
  t.hotKey = "1";
  t.allowedKeys = "12";
  line.Feed("2");  // typed while the screen changes: left for the new screen's first line
  NewScreen(t);
  EXPECT_EQ(t.outputState, OutputState::kNormal);
  EXPECT_EQ(t.hotKey, "");
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(24), " status");
  EXPECT_EQ(Row(25), " legend") << "the status rows are outside the cleared window";
  EXPECT_EQ(line.waiting(), "2");
  // NewScreen emptied the old hot key but left the typed 2 in the queue. The first line of the new
  // menu picks it up, so typing ahead works across screens.
  Print(t, "new menu");
  EXPECT_EQ(t.hotKey, "2");

  // The caller's statistics keep the hot key; the redraw-only mode clears and sends nothing.
  t.statusMode = StatusMode::kUserStats;
  t.hotKey = "1";
  NewScreen(t);
  EXPECT_EQ(t.hotKey, "1");
  t.statusMode = StatusMode::kRedrawOnly;
  t.graphicMenus = true;
  t.outputState = OutputState::kNormal;
  Print(t, "kept");
  line.TakeOutput();
  NewScreen(t);
  EXPECT_EQ(line.TakeOutput(), "");
  EXPECT_EQ(Row(1), "kept");
  EXPECT_EQ(t.hotKey, "");
  EXPECT_EQ(redraws, 3);
}

TEST_F(OutputTest, NewScreenReadsTheMinutesLeft) {
  // Three seconds are few enough to count as time up, so changing screens alone must replace the
  // answer.
  t.visitEnd.second = static_cast<float>(kTenInTheMorning + 3);
  t.answer = "Q";
  NewScreen(t);
  EXPECT_EQ(t.answer, kTimeUpValue);
}

}  // namespace
}  // namespace minutary
