/*
 * Shows one user's overrides and changes them in the record the caller passed in, writing nothing
 * to a file. EditOverrides redraws after each answer, so the screen shows the change just made,
 * and hands the chosen field by reference to AskFlag or AskLimit. A flag is set to Y, N or a blank
 * for no override, and a limit uses -1 for the same purpose. The changes last only if the caller
 * writes the record afterwards.
 */
#include "sysop/lists/user_overrides.h"

#include "common/text/text_fields.h"
#include "sysop/sysop_texts.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {
namespace {

constexpr const char* kSeparator = "==================================";

// Whatever is neither Y nor N reads as no override, so a flag with an unexpected character is
// shown like a blank one.
std::string FlagText(char flag, const char* yes, const char* no) {
  return flag == 'Y' ? yes : flag == 'N' ? no : "NO OVERRIDE";
}

void PrintRow(SysopSession& s, const char* label, const std::string& value) {
  SysopPrintPieces(s, {{SysopColour::kGreen, label}, {SysopColour::kWhite, value}});
}

// The numbers in the labels are the keys that EditOverrides acts on, so a row and its case have to
// change together. Each row picks the text function that fits the meaning of its flag.
void DrawOverrides(SysopSession& s, const UserRecord& r) {
  const UserOverrides& o = r.overrides;
  SysopNewScreen(s);
  SysopPrintPieces(s, {{SysopColour::kGreen, "User overrides for "}, {SysopColour::kWhite, r.name}});
  s.messageLine = kSeparator;
  SysopPrintLine(s);
  PrintRow(s, "(1) Bank Menu Override...........:", MenuOverrideText(o.bankMenu));
  PrintRow(s, "(2) Gamble Menu Override.........:", MenuOverrideText(o.gambleMenu));
  PrintRow(s, "(3) Transfer Menu Override.......:", MenuOverrideText(o.transferMenu));
  PrintRow(s, "(4) Sysop Menu Override..........:", MenuOverrideText(o.sysopMenu));
  s.messageLine = kSeparator;
  SysopPrintLine(s);
  PrintRow(s, "(5) File Ratio Override..........:", RatioOverrideText(o.fileRatio));
  PrintRow(s, "(6) Cross Sec. Transfer Override.:", CrossLevelOverrideText(o.crossLevelTransfer));
  PrintRow(s, "(7) Bank Balance Override........:", LimitOverrideText(o.maxBalance));
  PrintRow(s, "(8) Daily Withdrawal Override....:", LimitOverrideText(o.maxDailyWithdrawal));
  s.messageLine = kSeparator;
  SysopPrintLine(s);
  PrintRow(s, "(9)Byte/Download Bank Override...:", MenuOverrideText(o.byteBank));
  SysopPrintColouredLine(s, SysopColour::kGreen, "(R)  ** Return to Previous Menu ** ");
  SysopPrintLine(s);
}

// Sets the flag whatever the answer: no key keeps the old value. C and an empty answer both store
// a blank, so a user with N who is asked again and gets C has no override left.
void AskFlag(SysopSession& s, const char* question, char& flag) {
  s.messageLine = question;
  SysopPrintLine(s);
  s.allowedKeys = "YNC";
  SysopGetKey(s);
  const char answer = UpperAscii(s.answer.empty() ? 'C' : s.answer.front());
  flag = answer == 'Y' ? 'Y' : answer == 'N' ? 'N' : ' ';
}

// Has three outcomes: C clears the limit, a number that SysopTypedInt16 accepts replaces it, and a
// line it turns down leaves it alone. A typed -1 has the same effect as C, because -1 is the
// stored mark for no limit.
void AskLimit(SysopSession& s, const char* explanation, const char* prompt, int16_t& limit) {
  s.messageLine = explanation;
  SysopPrintLine(s);
  SysopPrintPiece(s, SysopColour::kWhite, prompt);
  SysopGetLine(s);
  // Looked for before the line is parsed as a number; "c" and "C" followed by blanks count as
  // well.
  if (UpperAscii(TrimTrailingBlanks(s.answer)) == "C") {
    limit = -1;
    return;
  }
  if (const std::optional<int16_t> typed = SysopTypedInt16(s, s.answer)) limit = *typed;
}

}  // namespace

std::string MenuOverrideText(char flag) {
  return FlagText(flag, "FULL ACCESS", "NO ACCESS");
}
// Y is the stricter side here, unlike for the menus: it makes the ratio apply, and N frees the
// user from it.
std::string RatioOverrideText(char flag) {
  return FlagText(flag, "RATIO  APPLIES", "NO FILES RATIO");
}
std::string CrossLevelOverrideText(char flag) {
  return FlagText(flag, "ALLOWED", "NOT ALLOWED");
}
// Only -1 means no override; 0 is a real limit and is shown as "0".
std::string LimitOverrideText(int16_t limit) {
  return limit == -1 ? "NO OVERRIDE" : std::to_string(limit);
}

// The reference `o` points into the caller's record, so each answer is in `r` by the time the
// screen is drawn again. There is no way to abandon changes here: leaving with R keeps those
// already made in the copy.
void EditOverrides(SysopSession& s, UserRecord& r) {
  UserOverrides& o = r.overrides;
  for (;;) {
    DrawOverrides(s, r);
    SysopPrintPiece(s, SysopColour::kWhite, "Your Selection >> ");
    s.allowedKeys = "123456789R";
    SysopGetKey(s);
    // An empty answer is taken as R and leaves the screen.
    switch (UpperAscii(s.answer.empty() ? 'R' : s.answer.front())) {
      case '1':
        AskFlag(s, "Does the User have Bank Menu Access (Y)es (N)o (C)lear Override {Y/N/C}", o.bankMenu);
        break;
      case '2':  // the gamble menu, although the question names trivia
        AskFlag(s, "Does the user have Trivia Menu Access (Y)es (N)o (C)lear Override {Y/N/C}", o.gambleMenu);
        break;
      case '3':
        AskFlag(s, "Should the user have Transfer Menu Access (Y)es (N)o (C)lear Override {Y/N/C}",
                o.transferMenu);
        break;
      case '4':
        AskFlag(s, "Should the user have SysOp Menu Access (Y)es (N)o (C)lear Override {Y/N/C}", o.sysopMenu);
        break;
      case '5':
        AskFlag(s, "Should the files ratio apply to this user (Y)es (N)o (C)lear Override {Y/N/C}",
                o.fileRatio);
        break;
      case '6':
        AskFlag(s, "Can this user transfer time to users with other sec. levels (Y)es (N)o (C)lear",
                o.crossLevelTransfer);
        break;
      case '7':
        AskLimit(s, "This balance maximum will override the security profile maxinum.",
                 "Enter this user's maximum balance or enter C to clear the override>", o.maxBalance);
        break;
      case '8':
        AskLimit(s, "This daily withdrawal maximum will override the security profile.",
                 "Enter the user's maximum daily withdrawal or enter C to clear maximum>",
                 o.maxDailyWithdrawal);
        break;
      case '9':
        AskFlag(s, "Should the user have Byte/Download Bank Menu Access (Y)es (N)o (C)lear Override {Y/N/C}",
                o.byteBank);
        break;
      // R has no case of its own and ends the loop here, as would any key not listed above. A new
      // row therefore needs both a case and its key in the allowed set.
      default: return;
    }
  }
}

}  // namespace minutary
