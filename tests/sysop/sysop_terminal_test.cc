// The sysop program's terminal routines: output to both sides, keys and lines as typed, the waits'
// limits and the sysop keys.
#include <gtest/gtest.h>

#include "door/terminal/line_event.h"
#include "sysop/sysop_startup.h"
#include "sysop/terminal/sysop_events.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"
#include "sysop/terminal/sysop_time.h"
#include "tests/sysop/sysop_harness.h"

namespace minutary {
namespace {

// Sets the session up by hand as start-up would leave it for a remote ANSI caller with an hour
// left, so each terminal routine can be called alone.
class SysopTerminalTest : public ::testing::Test {
 protected:
  SysopTerminalTest() {
    s.runModeText = h.door.nodeDir();
    // Must be the fake clock's day: session seconds are counted from this day's midnight, and
    // another day would shift the time left by 86400 seconds.
    s.startDay = 2461395;  // 12-20-2026
    s.endMoment = kNoon + 3600;
    s.callerName = "MARY PORTER";
    DropLines drop;
    drop.SetLine(DropLines::kDoorSysOffset + 20, "GR");
    s.colourCodes = SysopColourCodes(drop);
  }

  // Runs an input that is expected to end by a leave request and gives the request's reason. A
  // normal return fails the test, and the value returned then only satisfies the signature. Other
  // exceptions pass through to the test.
  SysopLeaveReason LeaveReasonOf(void (*input)(SysopSession&)) {
    try {
      input(s);
    } catch (const SysopLeaveRequest& request) {
      return request.reason();
    }
    ADD_FAILURE() << "the input returned with " << s.answer;
    return SysopLeaveReason::kReturnKey;
  }

  SysopHarness h;
  // Declared after h, since members are initialised in the order of their declaration and this one
  // refers into h.
  SysopSession& s = h.session;
};

TEST_F(SysopTerminalTest, ColourPrintersSendTheCodeOnlyToARemoteCaller) {
  s.messageLine = "One ";
  SysopPrintWhite(s);
  s.messageLine = "two";
  SysopPrintGreen(s);
  // Only a line end is sent here, which shows that the green printer emptied messageLine;
  // otherwise "two" would appear twice.
  SysopPrintLine(s);
  EXPECT_EQ(h.TakeSent(), "\x1b[1;37;40mOne \x1b[1;32;40mtwo\r\n");
  EXPECT_EQ(h.console.RowText(1), "One two");
  EXPECT_EQ(h.console.CellAt(1, 1).foreground, kBrightWhite);
  // "One " fills columns 1 to 4, so column 5 is the first letter of "two".
  EXPECT_EQ(h.console.CellAt(1, 5).foreground, kLightGreen);

  s.localModeFlag = true;
  s.messageLine = "local";
  SysopPrintRed(s);
  EXPECT_EQ(h.TakeSent(), "") << "a local run sends no colours and no text from the printers";
  EXPECT_EQ(s.messageLine, "");
}

// The screens print through several printers; a form feed in any of them clears the caller's screen
// (as the door's clear and home for an ANSI caller) and never shows as a glyph on the local one, and
// a local run sends none of them down the line.
TEST_F(SysopTerminalTest, EveryPrinterTreatsAFormFeedAndALocalRunAlike) {
  struct Case {
    const char* printer;
    void (*print)(SysopSession&);
    std::string sent;
  };
  // The colour code goes out before the clear, since it belongs to the whole piece. The "pieces"
  // case clears twice, once for each form feed, and ends the line once after the last piece.
  const Case cases[] = {
      {"line",
       [](SysopSession& t) {
         t.messageLine = "\fA";
         SysopPrintLine(t);
       },
       "\x1b[2J\x1b[HA\r\n"},
      {"white",
       [](SysopSession& t) {
         t.messageLine = "\fA";
         SysopPrintWhite(t);
       },
       "\x1b[1;37;40m\x1b[2J\x1b[HA"},
      {"piece", [](SysopSession& t) { SysopPrintPiece(t, SysopColour::kRed, "\fA"); },
       "\x1b[1;31;40m\x1b[2J\x1b[HA"},
      {"pieces",
       [](SysopSession& t) {
         SysopPrintPieces(t, {{SysopColour::kGreen, "\fA"}, {SysopColour::kWhite, "\f"}});
       },
       "\x1b[1;32;40m\x1b[2J\x1b[HA\x1b[1;37;40m\x1b[2J\x1b[H\r\n"},
      {"coloured line", [](SysopSession& t) { SysopPrintColouredLine(t, SysopColour::kYellow, "\fA"); },
       "\x1b[1;33;40m\x1b[2J\x1b[HA\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    s.localModeFlag = false;
    // Each case starts again at the top row, where the "A" is looked for.
    h.console.ClearScreen();
    c.print(s);
    EXPECT_EQ(h.TakeSent(), c.sent);
    // In the "pieces" case a second form feed follows the "A", yet the "A" remains: the local side
    // drops the form feed and does not clear.
    EXPECT_EQ(h.console.RowText(1), "A");
    s.localModeFlag = true;
    c.print(s);
    EXPECT_EQ(h.TakeSent(), "") << "a local run";
    EXPECT_EQ(s.messageLine, "");
  }
  s.localModeFlag = false;
  // Empty colour codes are how a session tells that the caller has no ANSI, so the form feed goes
  // out unchanged.
  s.colourCodes.fill("");
  s.messageLine = "\fA";
  SysopPrintLine(s);
  EXPECT_EQ(h.TakeSent(), "\fA\r\n") << "a caller without ANSI gets the form feed";
}

TEST_F(SysopTerminalTest, NewScreenClearsBothSidesAndDrawsTheStatusRows) {
  s.messageLine = "\f";
  SysopNewScreen(s);
  EXPECT_EQ(h.TakeSent(), "\x1b[2J\x1b[H\x1b[2J\x1b[H\r\n\x1b[1;33;40m\r\n");
  EXPECT_EQ(h.console.RowText(1), "") << "the form feed is not drawn locally";
  const std::string row24 = h.console.RowText(24);
  EXPECT_EQ(row24.substr(0, 12), " MARY PORTER");
  // The title has 12 characters: (79 - 12) / 2 is 33, less 1 gives index 32, which is screen
  // column 33.
  EXPECT_EQ(row24.find("Minutary 3.1"), size_t{(79 - 12) / 2 - 1});
  EXPECT_EQ(row24.substr(75), "60");
  EXPECT_EQ(h.console.RowText(25),
            " [*****]=Drop to DOS   [F10]=Return to Minutary  [**]=Chat On [**]=User's Stats");
  EXPECT_EQ(h.console.CellAt(24, 2).foreground, kBlue);
  EXPECT_EQ(h.console.CellAt(24, 2).background, kLightGrey) << "white, as a background shows it";
  // Drawing rows 24 and 25 must not leave the cursor there, or the next text would start below the
  // status rows.
  EXPECT_EQ(h.console.CursorRow(), 1);
  EXPECT_EQ(h.console.CursorColumn(), 1);

  // A long name pushes the title along.
  s.callerName = std::string(40, 'N');
  SysopNewScreen(s);
  // One blank and 40 letters fill indexes 0 to 40, so the title follows at 41 with no gap.
  EXPECT_EQ(h.console.RowText(24).find("Minutary 3.1"), size_t{41});
}

TEST_F(SysopTerminalTest, GetKeyLeavesTheKeyAsTypedAndDropsWhatFollows) {
  s.allowedKeys = "QR";
  s.messageLine = "Pick >> ";
  // "x" is not among the allowed keys, so it is passed over and the wait goes on without a new
  // prompt.
  h.line.FeedLater("x");
  h.line.FeedLater("q12");
  SysopGetKey(s);
  EXPECT_EQ(s.answer, "q") << "compared in upper case, kept as typed";
  EXPECT_EQ(h.line.waiting(), "") << "what the caller typed after the key is discarded";
  EXPECT_EQ(h.TakeSent(), "Pick >> \r\n") << "no echo, the prompt shown once";

  s.allowedKeys.clear();
  // Both sides have a key ready, so the answer shows which one is read first.
  h.console.PushKeys("\r");
  h.line.Feed("Z");
  SysopGetKey(s);
  EXPECT_EQ(s.answer, "\r") << "no allowed keys: any key, the local one first";
}

TEST_F(SysopTerminalTest, GetLineTakesBurstsByteByByte) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    const char* answer;
    const char* echoed;
    const char* left;  // still waiting after the line
  };
  // Erasing sends backspace, blank, backspace, and nothing once the line is empty: the backspace
  // case has four erasing keys but echoes three erasures. The delete case writes octal escapes
  // because they stop after three digits, while "\x7f7" would take the 7 into the escape. Text
  // after Enter stays waiting, unlike after SysopGetKey. Bytes above 7-bit ASCII are dropped with
  // the controls.
  const Case cases[] = {
      {"hyphen and case kept", {"-5 ", "mary", "\r"}, "-5 mary", "-5 mary", ""},
      {"backspace", {"1", "2", "\b", "5", "\b", "\b", "\b", "7\r"}, "7", "12\b \b5\b \b\b \b7", ""},
      {"burst with enter", {"12\rAB"}, "12", "12", "AB"},
      {"delete erases as backspace does",
       {"1", "2", "\x7f", "5", "\x7f", "\177\1777\r"},
       "7",
       "12\b \b5\b \b\b \b7",
       ""},
      {"controls dropped", {"a\x01\x1b\xe9", "b\r"}, "ab", "ab", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.TakeSent();
    for (const std::string& chunk : c.chunks) h.line.FeedLater(chunk);
    SysopGetLine(s);
    EXPECT_EQ(s.answer, c.answer);
    EXPECT_EQ(h.TakeSent(), std::string(c.echoed) + "\r\n");
    EXPECT_EQ(h.line.waiting(), c.left);
    // Removes the "AB" that the burst case leaves, so that no case depends on the one before.
    h.line.FlushInput();
  }
}

TEST_F(SysopTerminalTest, GetLineDiscardsWhatWasTypedBefore) {
  h.line.Feed("old");
  // This arrives only once the routine waits, after it has thrown away the input that was there
  // before.
  h.line.FeedLater("new\r");
  s.messageLine = "Name >";
  SysopGetLine(s);
  EXPECT_EQ(s.answer, "new");
  EXPECT_EQ(h.TakeSent(), "Name >new\r\n");
}

TEST_F(SysopTerminalTest, WaitsEndAfterFiveIdleMinutesOrWithTheCallersTime) {
  // Every wait costs a minute, so the limits are reached without real time passing.
  h.line.onWait = [this](int) { h.clock.Advance(60); };
  // After three waits 180 seconds have gone and 150 - 180 = -30 are left, which lies between the
  // two bounds below.
  s.endMoment = SessionSecondsNow(s) + 150;
  EXPECT_EQ(LeaveReasonOf(SysopGetLine), SysopLeaveReason::kTimeLimit) << "the caller's time runs out first";
  EXPECT_LT(SecondsLeft(s), 0);
  EXPECT_GT(SecondsLeft(s), -60) << "and is noticed when it does";

  // Two hours are far more than five idle minutes, so inactivity must now be the reason.
  s.endMoment = SessionSecondsNow(s) + 7200;
  EXPECT_EQ(LeaveReasonOf(SysopGetKey), SysopLeaveReason::kInactivity);

  // A local run is not held to a caller's time.
  s.runModeText = kSysopLocalRun;
  // The end moment has already passed, so a remote run would leave for the time limit.
  s.endMoment = SessionSecondsNow(s) - 10;
  EXPECT_EQ(LeaveReasonOf(SysopGetLine), SysopLeaveReason::kInactivity);

  // The end moment passing midnight: the minutes count on into the next day.
  s.runModeText = h.door.nodeDir();
  h.clock.Set(kSysopTestDay, 86370);
  // From 86370 there are 300 seconds left, or 5 minutes. A minute later the clock reads 30 on the
  // next day, counted as 86430, which leaves 240 seconds; without the added day it would show 1444
  // minutes.
  s.endMoment = 86400 + 270;
  h.line.onWait = nullptr;
  EXPECT_EQ(SysopMinutesLeft(s), 5);
  h.clock.Advance(60);
  EXPECT_EQ(SysopMinutesLeft(s), 4);
}

TEST_F(SysopTerminalTest, ArrowKeysMoveTheEndMomentAndTheStatusRow) {
  SysopNewScreen(s);
  ASSERT_EQ(h.console.RowText(24).substr(75), "60");
  // Three steps up and one down make two steps of 300 seconds, so 60 minutes become 70. F2 changes
  // nothing and does not enter the answer.
  for (int i = 0; i < 3; ++i) h.console.PushKey(ExtendedKey::kCursorUp);
  h.console.PushKey(ExtendedKey::kCursorDown);
  h.console.PushKey(ExtendedKey::kF2);
  h.console.PushKeys("\r");
  SysopGetLine(s);
  EXPECT_EQ(s.endMoment, kNoon + 3600 + 600);
  EXPECT_EQ(h.console.RowText(24).substr(75), "70");
  EXPECT_EQ(s.answer, "");

  // Without bound: far below zero.
  for (int i = 0; i < 30; ++i) h.console.PushKey(ExtendedKey::kCursorDown);
  h.console.PushKeys("\r");
  s.runModeText = kSysopLocalRun;  // not held to the time, to see the figure
  SysopGetLine(s);
  EXPECT_EQ(h.console.RowText(24).substr(75), "-80");
}

TEST_F(SysopTerminalTest, F10LeavesAndF7ExplainsThatThereIsNoChat) {
  h.console.PushKey(ExtendedKey::kF7);
  h.console.PushKey(ExtendedKey::kF7);  // held while its notice waits: nothing
  // Enter answers the notice, and only then is F10 read as a key of the input that was
  // interrupted.
  h.console.PushKeys("\r");
  h.console.PushKey(ExtendedKey::kF10);
  EXPECT_EQ(LeaveReasonOf(SysopGetKey), SysopLeaveReason::kReturnKey);
  // The notice appears once although F7 was pressed twice.
  EXPECT_EQ(h.TakeSent(),
            "I'm sorry, the chat function is not available inside the sysop menu.\r\n"
            "Return to Minutary to chat..Thank You..\r\n"
            "\x1b[1;37;40mPress \x1b[1;32;40m[ENTER]\x1b[1;37;40m to continue...\r\n");
}

TEST_F(SysopTerminalTest, CarrierLossIsTheLineEvent) {
  h.line.SetCarrier(false);
  // Carrier loss travels as another exception type than SysopLeaveRequest, so LeaveReasonOf cannot
  // be used here.
  EXPECT_THROW(SysopGetKey(s), LineEvent);
}

}  // namespace
}  // namespace minutary
