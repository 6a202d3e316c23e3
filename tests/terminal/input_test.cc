/*
 * Drives the terminal's key and line readers, and the prompts that lead into them, with a scripted
 * caller line, a fake local console and a fake clock, so a three-minute limit passes without real
 * waiting. Tests set the allowed keys, message line and output state of the shared Terminal `t`,
 * call a reader, then check the answer, the bytes sent to the caller and the local screen. Feed
 * makes bytes wait at once, while FeedLater holds them back; GetLine needs the second, because it
 * drops what was already waiting. An onWait hook receives a wait's timeout and moves the clock or
 * supplies input. Inactivity and hang-ups leave a read as a LineEvent.
 */
#include "door/terminal/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/terminal/line_event.h"
#include "door/terminal/output.h"
#include "tests/support/ansi_colours.h"
#include "tests/support/fake_sysop_side.h"
#include "tests/terminal/terminal_fixture.h"

namespace minutary {
namespace {

using InputTest = TerminalTest;

// GetKey skips keys outside the allowed set and upper-cases the one it takes: with "YN" allowed,
// "xny" loses the x, answers N and leaves y unread.
TEST_F(InputTest, GetKeyTakesOnlyAllowedKeys) {
  struct Case {
    const char* name;
    const char* allowed;
    const char* localKeys;
    const char* callerBytes;  // waiting already; the prompt state keeps the prompt's watch off them
    const char* answer;
    const char* leftWaiting;
  } cases[] = {
      {"an ignored key, then an allowed one", "YN", "", "xy", "Y", ""},
      {"keys waiting together are read one by one", "YN", "", "xny", "N", "y"},
      {"any key, Enter included, when none are set", "", "", "\r", "\r", ""},
      {"a switched-off position's tilde", "12~4", "", "~", "~", ""},
      {"an ESC from the caller is a plain character", "", "", "\x1b[A", "\x1b", "[A"},
      {"the local key before the caller's", "YN", "n", "y", "N", "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one line, so output and unread bytes must go first; the y left by the second
    // case would otherwise answer the third, which accepts any key.
    line.TakeOutput();
    line.FlushInput();
    t.allowedKeys = c.allowed;
    console.PushKeys(c.localKeys);
    line.Feed(c.callerBytes);
    t.messageLine = "Choice? ";
    t.outputState = OutputState::kPrompt;
    GetKey(t);
    EXPECT_EQ(t.answer, c.answer);
    EXPECT_EQ(line.TakeOutput(), "Choice? \r\n") << "no echo; the line is ended after the key";
    EXPECT_EQ(t.outputState, OutputState::kNormal);
    EXPECT_EQ(line.waiting(), c.leftWaiting);
  }
}

// Extended keys never become the answer. Without a hook F2 and F7 are passed over and k answers;
// with one, they are offered to it and the wait goes on whatever it returns.
TEST_F(InputTest, GetKeyOffersExtendedKeysToTheSysopHookOnly) {
  std::vector<ExtendedKey> seen;
  t.allowedKeys = "";  // even "any key" takes no extended key
  console.PushKey(ExtendedKey::kF2);
  console.PushKey(ExtendedKey::kF7);
  console.PushKeys("k");
  EXPECT_EQ(GetKey(t), "K") << "the key is returned";
  EXPECT_EQ(t.answer, "K") << "and left in the answer";

  FakeSysopSide side;
  t.sysopSide = &side;
  // The hook claims the cursor key and declines Alt-D, so both results are covered; neither may
  // end the read, which has to wait for the caller's j.
  side.takeKey = [&](ConsoleKey key) {
    seen.push_back(key.extended);
    return key.extended == ExtendedKey::kCursorUp;
  };
  console.PushKey(ExtendedKey::kCursorUp);
  console.PushKey(ExtendedKey::kAltD);
  line.FeedLater("j");
  GetKey(t);
  EXPECT_EQ(t.answer, "J");
  EXPECT_EQ(seen, (std::vector<ExtendedKey>{ExtendedKey::kCursorUp, ExtendedKey::kAltD}));
}

TEST_F(InputTest, GetKeyWaitsForTheWholeInactivityLimitInOneWait) {
  // Runs in place of the wait: the clock moves to 0.1 seconds before the timeout, and then the key
  // arrives.
  line.onWait = [&](int timeoutMs) {
    // The caller answers just before the limit.
    clock.Advance(timeoutMs / 1000.0 - 0.1);
    line.Feed("y");
  };
  t.allowedKeys = "YN";
  GetKey(t);
  EXPECT_EQ(t.answer, "Y");
  // A reader that polled in short steps would record many timeouts here. The upper bound leaves
  // two milliseconds for a wait that ends just past the limit.
  ASSERT_EQ(line.waitTimeouts().size(), 1u);
  EXPECT_GE(line.waitTimeouts()[0], 180000) << "no fixed tick: one wait up to the deadline";
  EXPECT_LE(line.waitTimeouts()[0], 180002);
}

TEST_F(InputTest, GetKeyThrowsTheCallerOutAfter180Seconds) {
  t.allowedKeys = "YN";
  // Caught by hand instead of with EXPECT_THROW, because the reason inside the event has to be
  // checked as well.
  try {
    GetKey(t);
    FAIL() << "no kick-out";
  } catch (const LineEvent& event) {
    EXPECT_EQ(event.reason(), LineEventReason::kInactivity);
  }
  // The answer holds the inactivity value even though the read ended by exception.
  EXPECT_EQ(t.answer, kInactivityValue);
  EXPECT_GT(Elapsed(), 180.0);
  EXPECT_LT(Elapsed(), 181.0);
}

// An ignored key still counts as activity: x arrives at 170 seconds, so the kick-out comes at 170
// + 180 = 350 and not at 180.
TEST_F(InputTest, GetKeyRestartsTheLimitAfterAnIgnoredKey) {
  bool fed = false;
  line.onWait = [&](int timeoutMs) {
    // Cuts short the first wait that would run past 170 seconds and delivers x there, once; later
    // waits run their full length.
    if (!fed && Elapsed() + timeoutMs / 1000.0 > 170) {
      clock.Advance(170 - Elapsed());
      line.Feed("x");
      fed = true;
      return;
    }
    clock.Advance(timeoutMs / 1000.0);
  };
  t.allowedKeys = "YN";
  EXPECT_THROW(GetKey(t), LineEvent);
  EXPECT_GT(Elapsed(), 350.0);
  EXPECT_LT(Elapsed(), 351.0);
}

TEST_F(InputTest, InactivityIsMeasuredAcrossMidnight) {
  // The limit falls at 86390 + 180 = 86570 seconds, which is 00:02:50 on the next day, after the
  // seconds of the day have started again from 0.
  clock.Set(kToday, 86390);  // ten seconds before midnight
  // Puts the end of the visit at 01:00 the next day, so that the caller's time limit cannot end
  // the read before inactivity does.
  t.visitEnd = VisitEnd{static_cast<float>(Date2Julian(kToday) + 1), 3600};
  EXPECT_THROW(GetLine(t), LineEvent);
  EXPECT_GT(Elapsed(), 180.0);
  EXPECT_LT(Elapsed(), 181.0);
}

// GetLine edits as it reads: "ab\bc 1-2\r" loses the b to the backspace and the minus to the
// filter, giving "AC 12". Unlike GetKey, it drops a whole cursor sequence and not just its ESC.
TEST_F(InputTest, GetLineTakesABurstCharacterByCharacter) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    const char* answer;
    const char* echo;
  } cases[] = {
      {"typing with a backspace", {"1", "2", "\b", "5", "\r"}, "15", "12\b \b5"},
      {"backspace on an empty line sends nothing", {"\b", "a", "\r"}, "A", "a"},
      {"a lone minus is refused", {"-", "7", "\r"}, "7", "7"},
      {"a minus in a burst is refused too", {"-5", "\r"}, "5", "5"},
      {"Enter in the same burst ends the line", {"7\r"}, "7", "7"},
      {"a pasted line with a backspace", {"ab\bc 1-2\r"}, "AC 12", "ab\b \bc 12"},
      {"a cursor key in a burst is no text", {"1\x1b[A2\x1bOB3\x1b[1;5C4\r"}, "1234", "1234"},
      {"upper-cased answer, echoed as typed", {"joe", " ", "smith", "\r"}, "JOE SMITH", "joe smith"},
      {"control sequences are refused", {"\x1b[A", "\t", "ok", "\r"}, "OK", "ok"},
      {"delete erases as backspace does", {"1", "2", "\x7f", "5", "\r"}, "15", "12\b \b5"},
      {"delete on an empty line sends nothing", {"\x7f", "a", "\r"}, "A", "a"},
      {"a pasted line with a delete", {"ab\177\177\177c\r"}, "C", "ab\b \b\b \bc"},
      {"a tilde is a plain character", {"~", "\r"}, "~", "~"},
      {"Enter alone ends an empty line", {"\r"}, "", ""},
      {"a telnet Enter (CR LF) ends the line", {"ab", std::string("\r\n")}, "AB", "ab"},
      {"a telnet Enter (CR NUL) ends the line", {"ab", std::string("\r\0", 2)}, "AB", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    line.TakeOutput();
    console.ClearScreen();
    for (const std::string& chunk : c.chunks) line.FeedLater(chunk);
    // Starts as if a listing had been stopped, to show that GetLine puts the output state back to
    // normal.
    t.outputState = OutputState::kStopped;
    GetLine(t);
    EXPECT_EQ(t.answer, c.answer);
    EXPECT_EQ(line.TakeOutput(), c.echo) << "nothing more than the echo: the caller ends the line";
    EXPECT_EQ(t.outputState, OutputState::kNormal);
    // A chunk left over here would be read as typing by the next case.
    EXPECT_EQ(line.chunksToCome(), 0u);
  }
}

// The LF or NUL of a telnet Enter belongs to its CR, even when it arrives later: it never answers the
// next prompt as a key of its own.
TEST_F(InputTest, TelnetEnterIsOneKey) {
  auto key = [this] {
    // With any key allowed, a stray LF or NUL would be taken as the answer, so the test would
    // notice it.
    t.allowedKeys.clear();
    t.outputState = OutputState::kPrompt;  // as after the command prompt: the key stays for GetKey itself
    GetKey(t);
    return t.answer;
  };
  line.Feed("\r");
  EXPECT_EQ(key(), "\r");
  // The LF comes after its CR has already been returned, so the reader has to remember that CR
  // between calls.
  line.FeedLater(std::string("\n"));
  line.FeedLater("x");
  EXPECT_EQ(key(), "X");
  // The length is given because the NUL would otherwise end the string before y.
  line.Feed(std::string("\r\0y", 3));
  EXPECT_EQ(key(), "\r");
  EXPECT_EQ(key(), "Y");
}

TEST_F(InputTest, GetLineLeavesWhatFollowsEnterForTheNextRead) {
  line.FeedLater("12\rq");
  EXPECT_EQ(GetLine(t), "12") << "the line is returned";
  EXPECT_EQ(t.answer, "12") << "and left in the answer";
  EXPECT_EQ(line.output(), "12");
  t.allowedKeys.clear();
  t.outputState = OutputState::kPrompt;
  GetKey(t);
  EXPECT_EQ(t.answer, "Q");
}

// The flush drops the caller's waiting "stale" but not the sysop's waiting keys. Both sides then
// build one line: a, b erased, c, and the caller's d.
TEST_F(InputTest, GetLineFlushesEarlierTypingAndEchoesOnBothSides) {
  line.Feed("stale");
  console.PushKeys("ab\bc");  // the sysop types for the caller
  line.FeedLater("d");
  line.FeedLater("\r");
  GetLine(t);
  EXPECT_EQ(t.answer, "ACD");
  EXPECT_EQ(line.flushCount(), 1);
  EXPECT_EQ(line.output(), "ab\b \bcd");
  EXPECT_EQ(Row(1), "acd");
  EXPECT_EQ(console.CursorColumn(), 4);
}

// The key at 179 seconds restarts the limit, so the kick-out comes at 179 + 180 = 359.
TEST_F(InputTest, GetLineKicksOutAt180SecondsFromTheLastChunk) {
  bool fed = false;
  line.onWait = [&](int timeoutMs) {
    if (!fed && Elapsed() + timeoutMs / 1000.0 > 179) {
      clock.Advance(179 - Elapsed());
      line.Feed("4");
      fed = true;
      return;
    }
    clock.Advance(timeoutMs / 1000.0);
  };
  try {
    GetLine(t);
    FAIL() << "no kick-out";
  } catch (const LineEvent& event) {
    EXPECT_EQ(event.reason(), LineEventReason::kInactivity);
  }
  EXPECT_EQ(t.messageLine, "No Activity for 5 minutes!!");
  EXPECT_EQ(t.answer, kInactivityValue);
  EXPECT_GT(Elapsed(), 359.0);
  EXPECT_LT(Elapsed(), 360.0);
  EXPECT_EQ(line.output(), "4") << "no form feed or anything else while waiting";
}

TEST_F(InputTest, CarrierLossEndsAWait) {
  struct Case {
    const char* name;
    int carrierMode;
    std::string (*read)(Terminal&);
  } cases[] = {
      {"GetKey", kCarrierModeSignal, GetKey},
      {"GetLine", kCarrierModeSignal, GetLine},
      // With the carrier not signalled, a hung-up line must still not make the wait return at once for ever.
      {"GetKey, carrier mode 0", kCarrierModeIgnore, GetKey},
      {"GetLine, carrier mode 0", kCarrierModeIgnore, GetLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLine lost;
    // Wraps the line so that a wait which keeps returning at once is reported instead of looping
    // for ever.
    CountingLine bounded(lost);
    // Nothing moves this clock during the wait, so inactivity cannot end the read in place of the
    // lost carrier.
    FakeClock still(kToday, kTenInTheMorning);
    Terminal term(bounded, console, still);
    lost.SetCarrierMode(c.carrierMode);
    lost.onWait = [&](int) { lost.SetCarrier(false); };
    try {
      c.read(term);
      FAIL() << "the wait did not end";
    } catch (const LineEvent& event) {
      EXPECT_EQ(event.reason(), LineEventReason::kCarrierLost);
    }
    // One wait sees the carrier drop, and at most one more may follow before the reader notices.
    EXPECT_LE(lost.waitTimeouts().size(), 2u);
  }
}

// A key typed just as the prompt goes out is the key GetKey takes, not one its prompt swallows.
TEST_F(InputTest, KeyTypedAheadOfThePromptIsTheAnswer) {
  // In the normal state, unlike the prompt state, output watches for typed keys, which is where
  // the q could get lost.
  t.outputState = OutputState::kNormal;
  line.Feed("q");
  PressAnyKey(t);
  EXPECT_EQ(t.answer, "Q");
  t.allowedKeys = "YN";
  t.outputState = OutputState::kNormal;
  t.messageLine = "Sure? ";
  line.Feed("y");
  GetKey(t);
  EXPECT_EQ(t.answer, "Y");
}

// PressAnyKey clears the allowed keys before it reads, so z is accepted although "YN" was set. The
// ANSI flag changes what the caller is sent, while the local screen is coloured either way.
TEST_F(InputTest, PressAnyKeyPromptsAndEmptiesTheAllowedKeys) {
  struct Case {
    int ansi;
    std::string sent;
  } cases[] = {
      {0, "Press [Any Key] to continue...\r\n"},
      {1, std::string(kAnsiWhite) + "Press " + std::string(kAnsiGreen) + "[Any Key]" +
              std::string(kAnsiWhite) + " to continue...\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    line.TakeOutput();
    console.ClearScreen();
    t.ansiFlag = c.ansi;
    t.allowedKeys = "YN";
    line.FeedLater("z");
    PressAnyKey(t);
    EXPECT_EQ(line.TakeOutput(), c.sent);
    EXPECT_EQ(t.allowedKeys, "");
    EXPECT_EQ(t.answer, "Z");
    EXPECT_EQ(Row(1), "Press [Any Key] to continue...");
    EXPECT_EQ(console.CellAt(1, 7).foreground, kLightGreen);
  }
}

// Text pending from a stopped listing is dropped, but the prompt itself must still appear, or the
// caller would face a silent wait.
TEST_F(InputTest, PressAnyKeyAfterAStoppedListingDropsThePendingLine) {
  t.outputState = OutputState::kStopped;
  t.messageLine = "never shown";
  line.FeedLater("\r");
  PressAnyKey(t);
  EXPECT_EQ(line.output(), "Press [Any Key] to continue...\r\n");
  EXPECT_EQ(t.answer, "\r");
}

// Allowed keys become the menu, without Enter and without the tilde of a switched-off position.
// Graphic menus indent by 38 less half the prompt's length: the bare "<COMMANDS:>" has 11
// characters, so 38 - 5 = 33 blanks.
TEST_F(InputTest, CommandPromptWithAndWithoutGraphicMenus) {
  const std::string prompt = "<COMMANDS: 1 2 3 4 S M H G Q D W>";  // 33 characters: 38 - 16 = 22 blanks
  struct Case {
    char graphicMenus;
    const char* allowed;
    std::string sent;
  } cases[] = {
      {'N', "1234SMHGQDW\r", "Pick\r\n" + prompt},
      {'Y', "1234SMHGQDW\r", "Pick\r\n" + std::string(22, ' ') + prompt},
      {'N', "12~4", "Pick\r\n<COMMANDS: 1 2 4>"},
      {'Y', "", "Pick\r\n" + std::string(33, ' ') + "<COMMANDS:>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.graphicMenus) + c.allowed);
    line.TakeOutput();
    console.ClearScreen();
    t.graphicMenus = c.graphicMenus == 'Y';
    t.allowedKeys = c.allowed;
    t.outputState = OutputState::kNormal;
    line.Feed("Q");  // typed ahead: the prompt leaves it for GetKey
    t.messageLine = "Pick";
    PrintCommandPrompt(t);
    EXPECT_EQ(line.TakeOutput(), c.sent);
    EXPECT_EQ(line.waiting(), "Q");
    EXPECT_EQ(t.outputState, OutputState::kPrompt);
    EXPECT_EQ(console.CursorRow(), 2) << "the cursor stays behind the prompt";
    // Six bytes are "Pick" and its line end; the rest is the prompt's row, and columns count from
    // 1. The first case has 33 characters, so the cursor is in column 34.
    EXPECT_EQ(console.CursorColumn(), static_cast<int>(c.sent.size() - 6) + 1);
    EXPECT_EQ(console.CellAt(2, console.CursorColumn() - 1).foreground, kBrightWhite);
    // Removes the Q that the prompt rightly left unread, or the next case would find two.
    line.FlushInput();
  }
}

// DEL erases x and BS erases e, so "joe" becomes "john" once h and n follow. F2 and the control
// character are ignored, and the case is kept as typed, unlike in GetLine.
TEST_F(InputTest, GetLocalLineReadsOnlyTheLocalKeyboard) {
  line.Feed("caller");
  console.PushKeys("joex\x7f\bhn");  // the console's Backspace may be DEL or BS
  console.PushKey(ExtendedKey::kF2);
  console.PushKeys("\x01 Smith\r");
  EXPECT_EQ(GetLocalLine(t), "john Smith");
  EXPECT_EQ(Row(1), "john Smith");
  EXPECT_EQ(line.waiting(), "caller");
  EXPECT_EQ(line.output(), "");
}

// The sysop types while a caller's key waits unread: the wait for the keyboard goes on past it (a
// wait that the key ended at once would spin, which the counting line reports), and a hang-up
// meanwhile ends the line.
TEST_F(InputTest, GetLocalLineWaitsForTheKeyboardPastTheCallersKey) {
  line.Feed("Q");
  line.onWait = [this](int) { console.PushKeys("1\r"); };
  EXPECT_EQ(GetLocalLine(t), "1");
  EXPECT_EQ(line.waiting(), "Q");
  // A timeout of -1 means no limit: the sysop is not thrown out for inactivity while typing here.
  EXPECT_EQ(line.waitTimeouts(), std::vector<int>{-1});

  line.onWait = [this](int) { line.SetCarrier(false); };
  try {
    GetLocalLine(t);
    ADD_FAILURE() << "the hang-up did not end the line";
  } catch (const LineEvent& e) {
    EXPECT_EQ(e.reason(), LineEventReason::kCarrierLost);
  }
}

}  // namespace
}  // namespace minutary
