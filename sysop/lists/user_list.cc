/*
 * Asks for one of five lists and prints it page by page. Each list is a scan whose callback
 * returns true to pass over a record and otherwise prints one row and returns the pager's answer,
 * so that E at the prompt ends the scan. Records passed over do not count towards a page. The
 * first four lists only read the user database; the fifth walks the prize file and can change it,
 * because daily prizes that have run out are expired on the way.
 */
#include "sysop/lists/user_list.h"

#include <string>

#include "common/text/text_fields.h"
#include "sysop/lists/list_paging.h"
#include "sysop/prizes/prize_records.h"
#include "sysop/prizes/prize_row.h"
#include "sysop/sysop_texts.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {
namespace {

constexpr SysopColour kInGreen = SysopColour::kGreen;
constexpr SysopColour kInWhite = SysopColour::kWhite;

// Any other character, such as the blank of a cleared flag, means that there is no override.
bool IsOverride(char flag) {
  return flag == 'Y' || flag == 'N';
}

// Lists 1 and 3: every user, or only those in debt.
void ListUsers(SysopSession& s, bool onlyInDebt) {
  ListPager pager(20);
  s.userDatabase->ScanUserRecords([&](int64_t, const UserRecord& r) {
    // A balance of exactly 0 is not a debt: -5 is listed among the debtors, 0 is not.
    if (IsDeletedRecord(r) || (onlyInDebt && r.bankBalance >= 0)) return true;
    SysopPrintPieces(s, {{kInWhite, r.name.substr(0, 17)},
                         {kInGreen, " Bal: "},
                         {kInWhite, ListBalanceText(r.bankBalance)},
                         {kInGreen, " Last On: "},
                         {kInWhite, r.lastOnDate},
                         {kInGreen, " Sec. Level: "},
                         {kInWhite, r.securityLevel.substr(0, 10)}});
    return pager.LineListed(s);
  });
}

void ListUsersOnToday(SysopSession& s) {
  // Read once before the scan, so a list that waits at a page prompt past midnight still holds to
  // one day.
  const std::string today = s.clock.DateText();
  ListPager pager(21);
  bool any = false;
  s.userDatabase->ScanUserRecords([&](int64_t, const UserRecord& r) {
    // The dates are compared as text, so a record matches only when its date is written exactly as
    // the clock writes it, separators included.
    if (IsDeletedRecord(r) || r.lastOnDate != today) return true;
    // Set before the row is paged, so the notice below stays away even when the sysop leaves the
    // list at its first prompt.
    any = true;
    SysopPrintPieces(s, {{kInGreen, "Name: "},
                         {kInWhite, r.name.substr(0, 16)},
                         {kInGreen, " Bal: "},
                         {kInWhite, ListBalanceText(r.bankBalance)},
                         {kInGreen, " Last On: "},
                         {kInWhite, r.lastOnDate},
                         {kInGreen, " Sec. Level:"},
                         {kInWhite, r.securityLevel}});
    return pager.LineListed(s);
  });
  if (!any) {
    s.messageLine = "No Users Have Been in Minutary Today.....";
    SysopPrintLine(s);
    SysopPrintLine(s);
  }
}

// Both texts are three characters wide, which keeps the columns after them in line.
std::string YesNo(bool yes) {
  return yes ? "YES" : "NO ";
}

void ListUsersWithOverrides(SysopSession& s) {
  ListPager pager(21);
  s.userDatabase->ScanUserRecords([&](int64_t, const UserRecord& r) {
    const OverrideSummary summary = SummariseOverrides(r.overrides);
    if (!summary.Any()) return true;
    SysopPrintPieces(s, {{kInWhite, r.name.substr(0, 18)},
                         {kInGreen, "Menu Overrides: "},
                         {kInWhite, YesNo(summary.menu)},
                         {kInGreen, " Bank Overrides: "},
                         {kInWhite, YesNo(summary.bank)},
                         {kInGreen, " Other Overrides: "},
                         {kInWhite, YesNo(summary.other)}});
    return pager.LineListed(s);
  });
}

// List 5, over the prize file; daily prizes past their last day are expired on the way.
void ListUsersWithPrizes(SysopSession& s) {
  // One day number serves the whole scan, so all prizes are judged by the same day.
  const int32_t today = SysopToday(s);
  ListPager pager(21);
  s.prizeFile->ScanPrizes([&](int64_t number, const PrizeRecord& seen) {
    // The last day itself still counts: with a last day of 100 the prize is left alone on day 100
    // and expired on day 101. ExpireDailyPrize hands back a record, and the row is made from that
    // one instead of the one first seen.
    const PrizeRecord prize = IsDailyPrize(seen.kind) && today > seen.lastDay
                                  ? ExpireDailyPrize(*s.prizeFile, number, today)
                                  : seen;
    // Tests the record after any expiry, not the one the scan delivered; kinds of 0 and below are
    // not listed.
    if (prize.kind <= 0) return true;
    SysopPrintPiece(s, kInWhite, prize.prizeUser.substr(0, 20));
    SysopPrintPrizeRow(s, prize, " Amount:", 5);
    return pager.LineListed(s);
  });
}

}  // namespace

// Flags and limits mark "no override" differently: a flag by being neither Y nor N, a limit by -1.
// A maximum balance of 0 is therefore an override and makes `bank` true.
OverrideSummary SummariseOverrides(const UserOverrides& o) {
  return {
      .menu = IsOverride(o.bankMenu) || IsOverride(o.gambleMenu) || IsOverride(o.transferMenu) ||
              IsOverride(o.sysopMenu),
      .bank = o.maxBalance != -1 || o.maxDailyWithdrawal != -1,
      .other = IsOverride(o.crossLevelTransfer) || IsOverride(o.fileRatio),
  };
}

void RunUserList(SysopSession& s) {
  s.messageLine = "\f";
  SysopPrintLine(s);
  SysopNewScreen(s);
  SysopPrintPieces(s, {{kInGreen, "Would you like to list ("},
                       {kInWhite, "1"},
                       {kInGreen, ") All Users, ("},
                       {kInWhite, "2"},
                       {kInGreen, ") Only Users that have been on TODAY"}});
  SysopPrintPieces(s, {{kInGreen, "("},
                       {kInWhite, "3"},
                       {kInGreen, ") Users in Debt ("},
                       {kInWhite, "4"},
                       {kInGreen, ") Users with Overrides or ("},
                       {kInWhite, "5"},
                       {kInGreen, ") Users with time Prizes?"}});
  s.allowedKeys = "12345";
  SysopGetKey(s);
  // An empty answer picks the list of all users.
  const char choice = s.answer.empty() ? '1' : s.answer.front();
  SysopNewScreen(s);
  // Holds for lists 1 to 4; case 5 replaces it before the prize file is scanned.
  s.currentFileName = kUserDatabaseFileName;
  switch (choice) {
    case '1': ListUsers(s, false); break;
    case '2': ListUsersOnToday(s); break;
    case '3': ListUsers(s, true); break;
    case '4': ListUsersWithOverrides(s); break;
    case '5':
      s.currentFileName = kPrizeFileName;
      ListUsersWithPrizes(s);
      break;
    default: break;
  }
  SysopPressEnter(s);
}

}  // namespace minutary
