/*
 * Finds a user by part of the name and then repeats a cycle of reading, drawing, asking, changing
 * and writing. Each round of EditUser keeps the record as drawn and gives RunAction a second copy
 * to change; WriteUserChanges gets both, so their difference is the sysop's change. Most actions
 * touch that copy alone. Deleting goes straight to the database, and giving a prize stores the
 * prize and the user's flag before it returns.
 */
#include "sysop/lists/user_editor.h"

#include <string>

#include "common/data/master_item.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "sysop/lists/user_overrides.h"
#include "sysop/prizes/prize_editor.h"
#include "sysop/sysop_texts.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"
#include "sysop/user_record_write.h"

namespace minutary {
namespace {

constexpr SysopColour kInGreen = SysopColour::kGreen;
constexpr SysopColour kInWhite = SysopColour::kWhite;

void PrintYellow(SysopSession& s, const char* text) {
  SysopPrintColouredLine(s, SysopColour::kYellow, text);
}

// Labels in front of a NumberText value end at the colon while the others add a blank, since
// NumberText brings its own leading place. The keys in the labels must agree with the cases of
// RunAction and the allowed keys in EditUser.
void DrawEditor(SysopSession& s, const UserRecord& r) {
  s.messageLine = "\f";
  SysopPrintLine(s);
  SysopNewScreen(s);
  auto row = [&](const char* label, const std::string& value) {
    SysopPrintPieces(s, {{kInGreen, label}, {kInWhite, value}});
  };
  row("(1) Name.............: ", r.name);
  row("(2) Balance..........:", NumberText(r.bankBalance));
  row("(3) Sec. Level.......: ", r.securityLevel);
  row("(4) Trivia Pointer...:", NumberText(r.triviaPointer));
  row("(5) * Trivia Questions Attempted..:", NumberText(r.triviaAttemptsToday));
  row("(6) * Withdrawal Left.............:", NumberText(r.withdrawnToday));
  row("(7) * Last Time Used Minutary....: ", r.lastOnDate);
  row("(8) Byte Bank Download Balance....:", NumberText(r.bankedDownloads));
  row("(9) Byte Bank Kilobyte Balance....:", NumberText(r.bankedKilobytes));
  SysopPrintColouredLine(s, kInWhite, "=================Prizes=====================");
  SysopPrintColouredLine(s, kInGreen, "(T) Give a one time prize");
  SysopPrintColouredLine(s, kInGreen, "(G) Give a daily prize over a time period ");
  SysopPrintColouredLine(s, kInGreen, "(P) Prize List/Delete Prizes");
  SysopPrintColouredLine(s, kInWhite, "============================================");
  SysopPrintColouredLine(s, kInGreen, "(O) User Overrides    (D) Delete User");
  SysopPrintColouredLine(s, kInGreen, "(Q) Quit User Editor");
  SysopPrintLine(s);
}

// A balance that a master total follows: the new value typed (an empty line gives 0 unless
// `emptyKeeps`). The total moves with the record's write (WriteUserChanges).
void ChangeTotalledBalance(SysopSession& s, int16_t& balance, bool emptyKeeps) {
  SysopGetLine(s);
  if (emptyKeeps && s.answer.empty()) return;
  // A line that SysopTypedInt16 turns down gives no value, and the balance stays as it was.
  if (const std::optional<int16_t> typed = SysopTypedInt16(s, s.answer)) balance = *typed;
}

// A day counter: a non-empty line sets it.
void ChangeCounter(SysopSession& s, int16_t& counter) {
  SysopGetLine(s);
  if (s.answer.empty()) return;
  if (const std::optional<int16_t> typed = SysopTypedInt16(s, s.answer)) counter = *typed;
}

// Tells EditUser how to go on. After kRedraw and kQuit the copy is still merged into the stored
// record; after kDeleted that write is left out, because the record has just been deleted.
enum class AfterAction { kRedraw, kQuit, kDeleted };

// Carries out one menu key on the copy `r`; `number` is passed for the actions that reach the
// files themselves. A key without a case changes nothing and redraws the screen.
AfterAction RunAction(SysopSession& s, char choice, int64_t number, UserRecord& r) {
  switch (choice) {
    case '1':
      SysopPrintTextLine(s, "The User's name can't be changed....Sorry...");
      SysopPrintLine(s);
      SysopPressEnter(s);
      break;
    case '2':
      SysopPrintTextLine(s, "Enter the user's new Time Bank Balance. If you change the balance to");
      SysopPrintTextLine(s, "a negative number, Minutary will take 2 minutes from the user when ");
      SysopPrintTextLine(s, "they return to Minutary. [Enter] to abort.");
      SysopPrintPiece(s, kInWhite, "");
      // Enter alone keeps the balance here, as the text above promises; the byte bank balances
      // below pass false, and there Enter alone sets 0.
      ChangeTotalledBalance(s, r.bankBalance, true);
      break;
    case '3':
      SysopPrintTextLine(s, "There is no need to change this field. Minutary gets this information when");
      SysopPrintTextLine(s, "the user enters the door and updates it records when there is a change.");
      SysopPressEnter(s);
      break;
    case '4': {
      PrintYellow(s, "The trivia pointer is used by Minutary to assure that users don't see the");
      PrintYellow(s, "same questions over and over. It corresponds to the question number that the");
      PrintYellow(s, "user will see next. If the number exceeds the number of questions, the user");
      PrintYellow(s, "user will be given question 1. If the number is 9999 then the user has not");
      PrintYellow(s, "played the trivia portion and will be given a randomly selected question.");
      SysopPrintPiece(s, kInWhite, "");
      SysopGetLine(s);
      // The line is parsed even when it is empty, unlike in ChangeCounter.
      if (const std::optional<int16_t> typed = SysopTypedInt16(s, s.answer)) r.triviaPointer = *typed;
      break;
    }
    case '5':
      SysopPrintTextLine(s, "This is changed EVERY time the user enters the door on a different day.");
      SysopPrintTextLine(s, "If this user does not enter the door again today, changing this field");
      SysopPrintTextLine(s, "won't have any effect. This is how Minutary keeps track of how many");
      SysopPrintTextLine(s, "questions each user has attempted on a daily basis.");
      SysopPrintLine(s);
      SysopPrintTextLine(s, "Enter the NEW number of attempts or [ENTER] to abort.");
      ChangeCounter(s, r.triviaAttemptsToday);
      break;
    case '6':
      SysopPrintTextLine(s, "This is how much the user has withdrawn from his bank account. This field is");
      SysopPrintTextLine(s, "changed on the first time a user uses the door EVERY DAY. If the user hasn't");
      SysopPrintTextLine(s, "entered the door today, changing this field won't have any effect on the door.");
      SysopPrintTextLine(s, "[ENTER] to abort.");
      ChangeCounter(s, r.withdrawnToday);
      break;
    case '7':
      s.messageLine = "Enter the Date the User last used the door in the form MM-DD-YYYY> ";
      SysopGetLine(s);
      // Both separator places must be there and hold the same character.
      if (s.answer.size() >= 6 && s.answer[2] == s.answer[5])
        r.lastOnDate = FixedText(s.answer.substr(0, kLastOnDateWidth), kLastOnDateWidth);
      break;
    case '8':
      s.messageLine = "Enter the User's New Byte Bank Download balance> ";
      ChangeTotalledBalance(s, r.bankedDownloads, false);
      break;
    case '9':
      s.messageLine = "Enter the User's New Byte Bank Kilobyte balance> ";
      ChangeTotalledBalance(s, r.bankedKilobytes, false);
      break;
    // Both giving functions need the record number because they store the user's prize flag
    // themselves. EditUser still holds the record as drawn before that, so its own write may
    // present the same flag again, with the same value.
    case 'T': GiveOneTimePrize(s, number, r); break;
    case 'G': GiveDailyPrize(s, number, r); break;
    case 'P': ListAndDeletePrizes(s, r); break;
    case 'O': EditOverrides(s, r); break;
    case 'D':
      SysopPrintPiece(s, SysopColour::kYellow, "Delete this user - Are you sure?");
      s.allowedKeys = "YN";
      SysopGetKey(s);
      // An empty answer counts as N and keeps the user.
      if (UpperAscii(s.answer.empty() ? 'N' : s.answer.front()) == 'Y') {
        s.currentFileName = kUserDatabaseFileName;
        s.userDatabase->DeleteUserRecord(number);
        return AfterAction::kDeleted;
      }
      break;
    case 'Q': return AfterAction::kQuit;
    default: break;
  }
  return AfterAction::kRedraw;
}

}  // namespace

void EditUser(SysopSession& s, int64_t number) {
  for (;;) {
    s.currentFileName = kUserDatabaseFileName;
    // This copy stays unchanged through the round: it is what the sysop saw, and the base against
    // which the edits are measured. Reading it once before the loop would measure later rounds
    // against old values.
    const UserRecord drawn = s.userDatabase->ReadUserRecord(number);
    DrawEditor(s, drawn);
    s.messageLine = "Change Which > ";
    s.allowedKeys = "123456789TGPODQ";
    SysopGetKey(s);
    UserRecord edited = drawn;
    // An empty answer is taken as Q, so the editor ends instead of drawing the same screen again.
    const AfterAction after =
        RunAction(s, UpperAscii(s.answer.empty() ? 'Q' : s.answer.front()), number, edited);
    // Has to stand before the write, which would otherwise be aimed at the deleted record.
    if (after == AfterAction::kDeleted) return;
    // Runs for Q as well; the two copies are then equal and hold no change to merge.
    ShowChangedElsewhere(s, WriteUserChanges(s, number, drawn, edited));
    if (after == AfterAction::kQuit) return;
  }
}

// Searches in the order of the scan and stops at the first user confirmed with Y. An empty search
// text returns to the menu without a scan.
void RunUserEditor(SysopSession& s) {
  s.messageLine = "\f";
  SysopPrintLine(s);
  s.console.ClearScreen();
  SysopNewScreen(s);
  SysopPrintPiece(s, kInWhite, "Enter Part of the Users Name: ");
  SysopPrintPiece(s, SysopColour::kYellow, "");
  SysopGetLine(s);
  if (s.answer.empty()) return;
  const std::string wanted = UpperAscii(s.answer);
  s.currentFileName = kUserDatabaseFileName;
  std::optional<int64_t> chosen;
  s.userDatabase->ScanUserFields([&](int64_t number, EncodedUserRecord record) {
    const std::string name(record.name());
    // Both sides are in upper case, so "smi" finds "John Smith" wherever the letters stand in the
    // name. Returning true moves on to the next record.
    if (record.IsDeleted() || UpperAscii(name).find(wanted) == std::string::npos) return true;
    SysopPrintColouredLine(s, SysopColour::kYellow, name);
    SysopPrintPiece(s, kInWhite, "Is this the correct user [Y/N]");
    s.allowedKeys = "YN";
    SysopGetKey(s);
    if (UpperAscii(s.answer.empty() ? 'N' : s.answer.front()) != 'Y') return true;
    // Only the number is kept, and the editor opens after the scan has ended, so no record is
    // edited from inside the scan.
    chosen = number;
    return false;
  });
  if (chosen) {
    EditUser(s, *chosen);
    return;
  }
  // Reached when no name matched or each match was declined; the wait keeps the screen up before
  // the menu returns.
  SysopPressEnter(s);
}

}  // namespace minutary
