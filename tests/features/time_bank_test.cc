// The Time Bank inside a visit: its menu in both looks, deposits and withdrawals with their checks,
// rounding, receipts and log lines, and the bank help.
#include "door/features/time_bank/time_bank.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/text/cp437.h"
#include "door/core/visit_log.h"
#include "door/terminal/minutes_left.h"
#include "tests/features/feature_visit.h"

namespace minutary {
namespace {

// The literals in this source are UTF-8, where a box-drawing character takes three bytes, while
// the door sends one CP437 byte for it. Expected text with such characters has to pass through
// here before it is compared, or neither bytes nor lengths would match.
std::string Cp437(std::string_view utf8) {
  return Utf8ToCp437(utf8);
}

// Both graphic bank screens draw this rule above and below the balances and again around the
// receipt, so a change of its length shows up in the deposit and the withdrawal test alike.
const std::string kRule =
    Cp437("═══════════════════════════════════════════════════════════════════════════════");

// Stops at the prompt without a line end, because the door sends that only once a key is taken.
// The figures are the fixture's starting state, on which the other tests build too: a balance of
// 10 and 60 minutes left.
const char* const kPlainMenu =
    "\r\n"  // the new screen: plain callers get no clear code
    "\r\n"
    "================================\r\n"
    "         Time Banking\r\n"
    "================================\r\n"
    "     (D)eposit Time in Bank\r\n"
    "   (W)ithdraw Time From Bank\r\n"
    "           (H)elp\r\n"
    "     (R)eturn to Main Menu\r\n"
    "      (G) Goodbye (Log Off)\r\n"
    "       (Q}uit Back to BBS\r\n"
    "==============================\r\n"
    "Balance: 10    Time Left:60\r\n"
    "\r\n"
    "\r\n<COMMANDS: D W H Q G R>";

// Each call of RunTimeBank shows one screen until the caller leaves it and returns the screen to
// show next. The test therefore drives single calls and checks the returned value instead of
// playing a whole visit.
TEST(BankMenu, PlainLookAndItsKeys) {
  FeatureVisit h;
  h.Type({"R"});
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kTimeBank), Screen::kMainMenu);
  // After R only a line end follows the prompt: the key itself is not echoed, unlike the typed
  // amounts on the deposit and withdrawal screens.
  EXPECT_EQ(h.line.TakeOutput(), std::string(kPlainMenu) + "\r\n");

  struct Case {
    const char* key;
    Screen next;
  };
  // One key is upper case and one lower, which pins that the menu takes either.
  for (const Case& c : {Case{"D", Screen::kDeposit}, Case{"w", Screen::kWithdrawal}}) {
    h.Type({c.key});
    EXPECT_EQ(RunTimeBank(h.visit, Screen::kTimeBank), c.next) << c.key;
  }
  // Q names no next screen. It ends the visit from inside the call, so there is no return value to
  // compare and the call has to be wrapped in LeavesDoor.
  h.Type({"Q"});
  EXPECT_TRUE(FeatureVisit::LeavesDoor([&] { RunTimeBank(h.visit, Screen::kTimeBank); }));
}

TEST(BankMenu, EnterAndADeclinedGoodbyeDrawTheMenuAgain) {
  FeatureVisit h;
  // The first drawing is answered by Enter, the second by G and then N at the question, the third
  // by R. That makes the three drawings counted below, all within one call.
  h.Type({"\r", "G", "N", "R"});
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kTimeBank), Screen::kMainMenu);
  const std::string sent = h.line.TakeOutput();
  size_t drawings = 0;
  // The search resumes one character past the last hit; starting at the hit itself would find the
  // same title forever.
  for (size_t at = sent.find("Time Banking"); at != std::string::npos; at = sent.find("Time Banking", at + 1))
    ++drawings;
  EXPECT_EQ(drawings, 3u) << sent;
  EXPECT_NE(sent.find("Are You Sure You Want to LOG OFF (Y/n)?"), std::string::npos);
  EXPECT_FALSE(h.visit.logOffFlag);
}

TEST(BankMenu, WithoutTheLogOffPermissionGoodbyeIsGone) {
  FeatureVisit h;
  // Set before the menu is drawn, since the setting decides three things at once: the Goodbye
  // line, the letter G in the prompt and whether the key does anything. R is needed as a second
  // key because the ignored G leaves the menu waiting.
  h.visit.config.SetLine(21, "NO");
  h.Type({"G", "R"});  // G matches no key and is ignored
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kTimeBank), Screen::kMainMenu);
  const std::string sent = h.line.TakeOutput();
  EXPECT_EQ(sent.find("(G) Goodbye"), std::string::npos);
  EXPECT_NE(sent.find("<COMMANDS: D W H Q R>\r\n"), std::string::npos) << sent;
}

TEST(BankMenu, GraphicLookWithTheTitleFilledOutByCharacter255) {
  FeatureVisit h([](UserRecord& r) { r.graphicMenus = 'Y'; });
  h.Type({"R"});
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kTimeBank), Screen::kMainMenu);
  const std::string spacer =
      Cp437("      ███                  ███                   ███                   ███\r\n");
  // 21 blanks, 29 characters of title and 22 bytes of 0xFF make the 72 columns between the two
  // side blocks. The filler is added outside Cp437 because it is already the byte to be sent, and
  // 0xFF is never valid in UTF-8.
  const std::string title = std::string(21, ' ') + "The Minute Mill BBS Time Bank" + std::string(22, '\xFF');
  const std::string expected =
      "\x0c\r\n" +
      Cp437("   █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█\r\n") +
      Cp437("   █") + title + Cp437("█\r\n") +
      Cp437("   █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█\r\n") + spacer +
      spacer + spacer +
      Cp437("      ███ [D] Deposit Time ███ [W] Withdraw Time ███  [H] << Help >>   ███\r\n") + spacer +
      spacer + spacer +
      Cp437("      ███ [Q] Quit back to ███  [G] Log Off Now  ███ [R]eturn to Main  ███\r\n") +
      Cp437("      ███         BBS      ███                   ███       Menu        ███\r\n") + spacer +
      Cp437("      ███  Balance: 10     ███                   ███  Time Left:60     ███\r\n") + spacer +
      Cp437("   █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█\r\n") +
      Cp437("   █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█\r\n") + "\r\n";
  const std::string sent = h.line.TakeOutput();
  // Only the start of the output is compared, as long as the expected drawing, so what the door
  // sends after the frame is not pinned by this test.
  EXPECT_EQ(sent.substr(0, expected.size()), expected);
}

// The field holds four characters followed by three fixed blanks. A longer number is cut on the
// right, -12345 to "-123", and a shorter one such as 7 is filled with blanks, so the blocks to the
// right stay in their columns.
TEST(BankMenu, GraphicBalanceFieldsKeepFourCharacters) {
  FeatureVisit h([](UserRecord& r) {
    r.graphicMenus = 'Y';
    r.bankBalance = -12345;
  });
  h.SetMinutesLeft(7);
  h.Type({"R"});
  RunTimeBank(h.visit, Screen::kTimeBank);
  EXPECT_NE(h.line.TakeOutput().find(
                Cp437("      ███  Balance: -123   ███                   ███  Time Left:7      ███\r\n")),
            std::string::npos);
}

// One amount of 10.6 goes through every rounding rule. The balance becomes 10 + 10.6 = 20.6,
// stored as 21; the time 60 - 10.6 = 49.4, shown as 49; the day's counter 3 - 10 = -7. The receipt
// shows the rounded figures, while the log line keeps the amount as typed.
TEST(Deposit, PlainScreenReceiptAndLogLineOfAFractionalAmount) {
  FeatureVisit h;
  // The log has to be started before the deposit, which then adds its line to the file read at the
  // end of the test.
  StartVisitLog(h.visit, {"MINUTARY.LOG", h.door.PathOf("MINUTARY.LOG")});
  h.Type({"10.6", "\r", "X"});
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kDeposit), Screen::kTimeBank);
  EXPECT_EQ(h.line.TakeOutput(),
            "\r\n"
            "        Last On: 12-19-1991\r\n"
            "      Time Left:60\r\n"
            "   Bank Balance: 10\r\n"
            "Maximum Balance:  100\r\n"
            "Enter The Amount of Your Deposit > 10.6\r\n"
            "Your Balance is now 21 minutes.\r\n"
            "You have 49 minutes left.\r\n"
            "Press [G] To Log Off Now or [Any Other Key] to return to the Time Bank Menu.\r\n");
  // Balance and time move by 10.6 rounded, the day's counter by its whole part.
  const UserRecord stored = h.StoredCaller();
  EXPECT_EQ(stored.bankBalance, 21);
  EXPECT_EQ(stored.withdrawnToday, 3 - 10);
  // The door-wide total is not rounded: 900 + 10.6 is stored with its fraction, and with a blank
  // in front as the place of the sign.
  EXPECT_EQ(h.StoredBankTotal(), " 910.6");
  EXPECT_EQ(h.door.ReadFile("MINUTARY.LOG"), "      * MARY PORTER made a deposit of 10.6 minute(s).\r\n");
}

// Typed amounts and figures match the plain look, but the receipt is worded differently and framed
// by rules: 10 + 5 = 15 in the bank and 60 - 5 = 55 left. With the log-off permission the closing
// line starts at the left margin; the next test covers the indented one.
TEST(Deposit, GraphicScreenAndReceipt) {
  FeatureVisit h([](UserRecord& r) { r.graphicMenus = 'Y'; });
  h.Type({"5", "\r", " "});
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kDeposit), Screen::kTimeBank);
  EXPECT_EQ(h.line.TakeOutput(),
            "\x0c\r\n" + std::string(31, ' ') + Cp437("╔════════════╗\r\n") + std::string(29, ' ') +
                Cp437("╔═╝            ╚═╗\r\n") + std::string(29, ' ') + Cp437("║  Deposit Time  ║\r\n") +
                std::string(29, ' ') + Cp437("╚═╗            ╔═╝\r\n") + std::string(31, ' ') +
                Cp437("╚════════════╝\r\n") + "\r\n" + kRule + "\r\n\r\n" +
                "      Time Left: 60 Minutes                      Your Balance: 10 Minutes\r\n\r\n"
                "Maximum Balance: 100 Minutes                           Last On: 12-19-1991\r\n\r\n" +
                kRule + "\r\n\r\n" + std::string(13, ' ') + "Enter The Amount of Your Deposit > 5\r\n" +
                kRule + "\r\n" + "                               Deposit Receipt\r\n" +
                "             A deposit of 5 minutes has been made to your account.\r\n" +
                "      Your balance is now 15 minutes with 55 minutes left on the system.\r\n" + kRule +
                "\r\n" + "Press [G] To Log Off Now or [Any Other Key] to return to the Time Bank Menu.\r\n");
}

TEST(Deposit, ThePauseAfterADepositFollowsTheLogOffPermission) {
  {
    SCOPED_TRACE("no log-off, graphic: 20 blanks and any key");
    FeatureVisit h([](UserRecord& r) { r.graphicMenus = 'Y'; });
    h.visit.config.SetLine(21, "NO");
    h.Type({"5", "\r", " "});
    EXPECT_EQ(RunTimeBank(h.visit, Screen::kDeposit), Screen::kTimeBank);
    EXPECT_TRUE(h.line.TakeOutput().ends_with(kRule + "\r\n" + std::string(20, ' ') +
                                              "Press [Any Key] to continue...\r\n"));
  }
  {
    SCOPED_TRACE("no log-off, plain: no pause at all");
    FeatureVisit h;
    h.visit.config.SetLine(21, "NO");
    // No third key is typed, because nothing may wait for one here. The output has to end with the
    // receipt's last line, and no typed chunk may be left over.
    h.Type({"5", "\r"});
    EXPECT_EQ(RunTimeBank(h.visit, Screen::kDeposit), Screen::kTimeBank);
    EXPECT_TRUE(h.line.TakeOutput().ends_with("You have 55 minutes left.\r\n"));
    EXPECT_EQ(h.line.chunksToCome(), 0u);
  }
  {
    SCOPED_TRACE("G asks for the goodbye; declined, the bank menu follows");
    FeatureVisit h;
    // G leads to the goodbye question instead of ending the pause, and N to that question returns
    // to the bank menu without asking for another key.
    h.Type({"5", "\r", "G", "N"});
    EXPECT_EQ(RunTimeBank(h.visit, Screen::kDeposit), Screen::kTimeBank);
    EXPECT_TRUE(h.line.TakeOutput().ends_with("Are You Sure You Want to LOG OFF (Y/n)?\r\n"));
  }
}

// What the checks let through, and that a refusal writes nothing and asks again.
TEST(BankTransactions, LimitsAndRounding) {
  struct Case {
    const char* what;
    Screen screen;
    int16_t balance;
    int16_t withdrawnToday;
    double minutesLeft;
    const char* typed;
    const char* refusal;  // nullptr: made
    int16_t balanceAfter;
    // The counter treats the two directions differently. A deposit takes off the whole part of the
    // amount, so 2.5 turns 3 into 1. A withdrawal adds the full amount and then rounds: 3 + 10.6 =
    // 13.6 gives 14.
    int16_t withdrawnAfter;
    // Compared as text, as MinutesLeft gives it: rounded to a whole number, with halves going to
    // the even one. Thus 60.5 reads "60", 57.5 reads "58" and 70.6 reads "71".
    const char* minutesAfter;
  };
  const char* const kNoTime = "                  You Dont have that much time!!";
  const char* const kOverMaximum =
      "That deposit will cause you to exceed the maximum deposit set by the Sysop.";
  const char* const kNotInBank = "              You Dont have that much time in the bank!!";
  const char* const kOverDaily =
      "That withdrawal will exceed the maximum daily withdrawal set the by the sysop.";
  // Limits here are a balance of 100 and 30 minutes a day. Each refused amount breaks just the one
  // check it is meant for: 61 of 60.5 minutes would still fit the balance, 91 is within the 120
  // minutes left but makes 101, 11 is within the day's 30 but not in the bank, and 28 is in the
  // bank but makes 31 for the day. The neighbouring rows stop exactly at the limit and pass. A
  // negative counter widens the day's room: -10 + 40 = 30.
  const Case cases[] = {
      {"deposit of every whole minute left", Screen::kDeposit, 10, 3, 60.5, "60", nullptr, 70, -57, "0"},
      {"deposit of one minute more", Screen::kDeposit, 10, 3, 60.5, "61", kNoTime, 10, 3, "60"},
      {"deposit up to the maximum balance", Screen::kDeposit, 10, 3, 120, "90", nullptr, 100, -87, "30"},
      {"deposit one over the maximum", Screen::kDeposit, 10, 3, 120, "91", kOverMaximum, 10, 3, "120"},
      {"deposit reduces a debt", Screen::kDeposit, -5, 0, 60, "3", nullptr, -2, -3, "57"},
      {"deposit of a half rounds to even", Screen::kDeposit, 10, 3, 60, "2.5", nullptr, 12, 1, "58"},
      {"deposit typed with letters after it", Screen::kDeposit, 10, 3, 60, "12ABC", nullptr, 22, -9, "48"},
      {"withdrawal of the whole balance", Screen::kWithdrawal, 10, 3, 60, "10", nullptr, 0, 13, "70"},
      {"withdrawal of more than the balance", Screen::kWithdrawal, 10, 3, 60, "11", kNotInBank, 10, 3, "60"},
      {"any withdrawal from a debt", Screen::kWithdrawal, -5, 0, 60, "1", kNotInBank, -5, 0, "60"},
      {"withdrawal up to the daily maximum", Screen::kWithdrawal, 50, 3, 60, "27", nullptr, 23, 30, "87"},
      {"withdrawal over the daily maximum", Screen::kWithdrawal, 50, 3, 60, "28", kOverDaily, 50, 3, "60"},
      {"deposits give back daily allowance", Screen::kWithdrawal, 50, -10, 60, "40", nullptr, 10, 30, "100"},
      {"withdrawal of 10.6", Screen::kWithdrawal, 50, 3, 60, "10.6", nullptr, 39, 14, "71"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeatureVisit h([&c](UserRecord& r) {
      r.bankBalance = c.balance;
      r.withdrawnToday = c.withdrawnToday;
    });
    h.SetMinutesLeft(c.minutesLeft);
    if (c.refusal) {
      h.Type({c.typed, "\r", " ", "\r"});  // refused, any key, then an empty amount leaves
    } else {
      // The blank answers the pause after the receipt. It is not G, so a deposit does not go on to
      // the goodbye question.
      h.Type({c.typed, "\r", " "});
    }
    // Made, refused and abandoned transactions all return to the bank menu, so the returned screen
    // cannot tell them apart. The stored record, the minutes and the bank total below do.
    EXPECT_EQ(RunTimeBank(h.visit, c.screen), Screen::kTimeBank);
    const std::string sent = h.line.TakeOutput();
    const UserRecord stored = h.StoredCaller();
    EXPECT_EQ(stored.bankBalance, c.balanceAfter);
    EXPECT_EQ(stored.withdrawnToday, c.withdrawnAfter);
    EXPECT_EQ(MinutesLeft(h.visit), c.minutesAfter);
    if (c.refusal) {
      // The echo of the amount, the refusal and the pause must follow each other directly, so a
      // receipt or a second message in between would fail the test.
      EXPECT_NE(
          sent.find(std::string(c.typed) + "\r\n" + c.refusal + "\r\nPress [Any Key] to continue...\r\n"),
          std::string::npos)
          << sent;
      EXPECT_EQ(h.StoredBankTotal(), " 900") << "nothing written";
      EXPECT_EQ(h.line.chunksToCome(), 0u) << "asked again after the refusal";
    } else {
      // Only the fact of a change is checked here; exact totals are pinned by the tests of single
      // deposits and withdrawals.
      EXPECT_NE(h.StoredBankTotal(), " 900");
    }
  }
}

TEST(BankTransactions, EmptyOrZeroAmountsLeaveSilently) {
  // All three read as zero: nothing typed, a zero, and text that does not start with a number. In
  // contrast, "12ABC" above counts as 12.
  for (const char* typed : {"", "0", "ABC"}) {
    for (Screen screen : {Screen::kDeposit, Screen::kWithdrawal}) {
      FeatureVisit h;
      if (*typed != '\0') h.Type({typed});
      h.Type({"\r"});
      EXPECT_EQ(RunTimeBank(h.visit, screen), Screen::kTimeBank);
      // Nothing may follow the echoed amount: no refusal, no receipt and no pause. This holds for
      // both screens because both prompts end in "> ".
      EXPECT_TRUE(h.line.TakeOutput().ends_with("> " + std::string(typed) + "\r\n"));
      EXPECT_EQ(h.StoredCaller().bankBalance, 10);
    }
  }
}

TEST(Withdrawal, PlainScreenReceiptAndLogLine) {
  // A counter of -7 gives 30 - (-7) = 37 as the maximum shown below. That figure is the day's
  // allowance alone, so it can exceed the balance of 10.
  FeatureVisit h([](UserRecord& r) { r.withdrawnToday = -7; });
  StartVisitLog(h.visit, {"MINUTARY.LOG", h.door.PathOf("MINUTARY.LOG")});
  h.Type({"4", "\r", " "});
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kWithdrawal), Screen::kTimeBank);
  EXPECT_EQ(h.line.TakeOutput(),
            "\r\n"
            "    Withdraw Time\r\n"
            "========================\r\n"
            "      Your Balance: 10\r\n"
            "Maximum Withdrawal: 37\r\n"  // more than the daily maximum after deposits
            "  Time Left on BBS:60\r\n"
            "========================\r\n"
            "Enter The Amount of Your Withdrawal > 4\r\n"
            "A withdrawal of 4 minute(s) has been\r\n"
            "made from your account. You now have 64\r\n"
            "minutes left on the system.\r\n"
            "Press [Any Key] to continue...\r\n");
  // A withdrawal lowers the door-wide total by the amount, 900 - 4 = 896, while the caller's time
  // rises from 60 to 64.
  EXPECT_EQ(h.StoredBankTotal(), " 896");
  EXPECT_EQ(h.door.ReadFile("MINUTARY.LOG"), "      * MARY PORTER made a withdrawal of 4 minute(s).\r\n");
}

// With the fixture's counter of 3 the allowance shown is 30 - 3 = 27. The receipt counts 10 - 4 =
// 6 and 60 + 4 = 64. The pause does not offer G, although the log-off permission is on, and is
// indented by 23 blanks.
TEST(Withdrawal, GraphicScreenAndReceipt) {
  FeatureVisit h([](UserRecord& r) { r.graphicMenus = 'Y'; });
  h.Type({"4", "\r", " "});
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kWithdrawal), Screen::kTimeBank);
  EXPECT_EQ(h.line.TakeOutput(),
            "\x0c\r\n" + std::string(31, ' ') + Cp437("╔═════════════╗\r\n") + std::string(29, ' ') +
                Cp437("╔═╝             ╚═╗\r\n") + std::string(29, ' ') + Cp437("║  Withdraw Time  ║\r\n") +
                std::string(29, ' ') + Cp437("╚═╗             ╔═╝\r\n") + std::string(31, ' ') +
                Cp437("╚═════════════╝\r\n") + "\r\n" + kRule + "\r\n\r\n" +
                "      Time Left: 60 Minutes                      Your Balance: 10 Minutes\r\n\r\n"
                "Max. Withdrawal: 27 Minutes                          Last On: 12-19-1991\r\n\r\n" +
                kRule + "\r\n\r\n" + std::string(13, ' ') + "Enter The Amount of Your Withdrawal > 4\r\n" +
                kRule + "\r\n" + "                               Withdrawal Receipt\r\n" +
                "           A withdrawal of 4 minutes has been made from your account.\r\n" +
                "      Your balance is now 6 minutes with 64 minutes left on the system.\r\n" + kRule +
                "\r\n" + std::string(23, ' ') + "Press [Any Key] to continue...\r\n");
}

// Minutes another node gave the caller while the deposit screen was up are kept, and the receipt
// shows the balance as stored.
TEST(Deposit, KeepsMinutesGivenFromAnotherNodeMeanwhile) {
  FeatureVisit h;
  UserDatabase other = UserDatabase::Open(h.door.doorDir());
  h.line.FeedLater("5");
  h.line.FeedLater("\r");
  h.line.FeedLater(" ");
  // Runs after the fixture has set up the visit and before the deposit, so the file holds 30 when
  // the 5 minutes are added, which makes 35. A deposit worked out from the earlier balance of 10
  // would store 15 and lose the other node's 20.
  other.UpdateUserRecord(h.visit.callerRecordNumber, [](UserRecord& r) { r.bankBalance += 20; });
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kDeposit), Screen::kTimeBank);
  EXPECT_NE(h.line.TakeOutput().find("Your Balance is now 35 minutes."), std::string::npos);
  EXPECT_EQ(h.StoredCaller().bankBalance, 35);
}

// The help ends its call by returning the bank menu's own screen, so no R is typed. The help file
// also has a section for the gamble house; the last check makes sure that reading stops before it.
// The limits of 100 and 30 are the ones the transaction tests run into.
TEST(BankHelp, ShowsTheBankSectionAndTheLimits) {
  FeatureVisit h;
  h.Type({"H", " "});
  EXPECT_EQ(RunTimeBank(h.visit, Screen::kTimeBank), Screen::kTimeBank);
  const std::string sent = h.line.TakeOutput();
  EXPECT_NE(sent.find("One Moment Please....\r\n\r\nTime Bank help.\r\n\r\n"
                      "The maximum bank balance you can have is 100.\r\n"
                      "The maximum you can withdraw in one day is 30.\r\n"
                      "Press [Any Key] to continue...\r\n"),
            std::string::npos)
      << sent;
  EXPECT_EQ(sent.find("Gamble help."), std::string::npos);
}

// Opening the help fails with an exception that leaves RunTimeBank. By then the visit must already
// carry the file's name, so whoever catches the exception can tell which file was meant. No key
// for a pause is typed, as none is reached.
TEST(BankHelp, AMissingHelpFileNamesIt) {
  FeatureVisit h;
  std::remove(h.door.PathOf("TIME.HLP").c_str());
  h.Type({"H"});
  EXPECT_ANY_THROW(RunTimeBank(h.visit, Screen::kTimeBank));
  EXPECT_EQ(h.visit.currentFileName, "TIME.HLP");
}

}  // namespace
}  // namespace minutary
