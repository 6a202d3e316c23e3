/*
 * Gives time prizes to a user and deletes them again. Both giving functions ask and check first,
 * then fill a PrizeRecord, and call WritePrize only when all answers are usable, so an early
 * return leaves the files unchanged. WritePrize adds the prize and stores the user's prize flag.
 * Dates become day numbers on the way in, which makes the period of a daily prize a simple
 * addition, and turn back into dates for display. Deleting works on the record numbers gathered
 * while listing.
 */
#include "sysop/prizes/prize_editor.h"

#include <cmath>
#include <limits>
#include <vector>

#include "common/dates/julian.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "sysop/prizes/prize_records.h"
#include "sysop/prizes/prize_row.h"
#include "sysop/sysop_texts.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"
#include "sysop/user_record_write.h"

namespace minutary {
namespace {

constexpr SysopColour kInGreen = SysopColour::kGreen;
constexpr SysopColour kInWhite = SysopColour::kWhite;

void TellMessageFile(SysopSession& s, const std::string& messageName) {
  // The stored name can end in blanks, which have to go before ".BBS" is joined on, or they would
  // stand inside the file name.
  SysopPrintPieces(s, {{kInWhite, "The file "},
                       {kInGreen, std::string(TrimTrailingBlanks(messageName)) + ".BBS"},
                       {kInWhite, " will be sent to the user when they are given this prize."}});
  SysopPrintTextLine(s, "If this file does not exist, a default message will be sent.");
  SysopPrintLine(s);
}

// Writes the prize, and at once the user's prize flag "Y" beside it: a prize in TIME.PRZ whose
// user's flag stayed "N" (the run ending at the next prompt, before the editor's own write) would
// never be looked for by the door.
void WritePrize(SysopSession& s, int64_t number, const PrizeRecord& prize, UserRecord& user) {
  s.currentFileName = kPrizeFileName;
  s.prizeFile->AddPrize(prize);
  // The pair given to WriteUserChanges differs in the prize flag alone, so other fields of the
  // editor's copy are not part of this write. Forcing the flag to false in the first copy makes it
  // count as a change even when the user already had it.
  UserRecord unflagged = user;
  unflagged.prizeFlag = false;
  user.prizeFlag = true;
  WriteUserChanges(s, number, unflagged, user);
}

}  // namespace

std::optional<int32_t> PrizeStartDay(std::string_view typed, int32_t today) {
  if (typed.empty()) return today;
  // The length is tested first, so the year and both separators are there to be read. "01/01/1990"
  // passes: ten characters, year 1990, a slash in both places. "1/1/1990" has eight characters and
  // gives no day.
  if (typed.size() != 10 || ParseNumber(typed.substr(6, 4)) < 1700 || typed[2] != typed[5])
    return std::nullopt;
  return Date2Julian(typed);
}

// A one-time prize needs no dates from the sysop: today serves as both first and last day. The
// amount must be above zero, and any other answer returns before a record is built.
void GiveOneTimePrize(SysopSession& s, int64_t number, UserRecord& user) {
  SysopPrintTextLine(s, "This option will allow you to give this user a prize that will be added to");
  SysopPrintTextLine(s, "their time the next time they go into Minutary. The user will be alerted");
  SysopPrintTextLine(s, "of their prize upon their entry to the Door.");
  SysopPrintLine(s);
  s.messageLine = "Enter the prize you would like to give the user >";
  SysopGetLine(s);
  if (ParseNumber(s.answer) <= 0) return;
  const std::optional<int16_t> amount = SysopTypedInt16(s, s.answer);
  // The second test is needed because a fraction passes the first one: 0.4 is above zero but can
  // come out as 0 once it is a whole number.
  if (!amount || *amount <= 0) return;

  PrizeRecord prize;
  prize.prizeUser = user.name;
  prize.amount = *amount;
  prize.kind = kPrizeOneTime;
  prize.firstDay = SysopToday(s);
  prize.lastDay = prize.firstDay;
  prize.messageName = PrizeMessageName(kPrizeOneTime, *amount);
  SysopPrintLine(s);
  TellMessageFile(s, prize.messageName);
  WritePrize(s, number, prize, user);
  SysopPressEnter(s);
}

// Asks for the amount, the first day and the number of days, in that order, and gives up at the
// first answer it can't use. The period is shown as dates before the prize is written, but there
// is no further question at that point.
void GiveDailyPrize(SysopSession& s, int64_t number, UserRecord& user) {
  SysopPrintTextLine(s, "This option will allow you to give a prize to a user every day for the");
  SysopPrintTextLine(s, "period of time you specify.");
  SysopPrintLine(s);
  s.messageLine = "Enter the amount of the prize [Enter to abort] >";
  SysopGetLine(s);
  if (s.answer.empty()) return;
  const std::optional<int16_t> amount = SysopTypedInt16(s, s.answer);
  if (!amount) return;

  // Used as the start day when the date prompt is answered with Enter alone.
  const int32_t today = SysopToday(s);
  SysopPrintTextLine(s, "Enter the date you would like the prize to start like 01/01/1990");
  s.messageLine = "Press [Enter] for " + s.clock.DateText() + " >";
  SysopGetLine(s);
  const std::optional<int32_t> firstDay = PrizeStartDay(s.answer, today);
  if (!firstDay) return;

  s.messageLine = "How many days would you like the prize to be given?";
  SysopPrintLine(s);
  SysopGetLine(s);
  // The fraction of the sum is dropped; a sum beyond the day numbers' range gives no prize.
  const double lastDay = std::trunc(*firstDay + ParseNumber(s.answer));
  // Written as a negated range test so that a sum that is not a number, which fails every
  // comparison, is refused too. It must come before the cast to int32_t below, which is undefined
  // outside that range. A first day of 100 and a typed 2.5 give 102.5, cut to 102.
  if (!(lastDay >= std::numeric_limits<int32_t>::min() && lastDay <= std::numeric_limits<int32_t>::max()))
    return;
  SysopPrintLine(s);

  PrizeRecord prize;
  prize.prizeUser = user.name;
  prize.amount = *amount;
  prize.kind = kPrizeDaily;
  prize.firstDay = *firstDay;
  prize.lastDay = static_cast<int32_t>(lastDay);
  prize.messageName = PrizeMessageName(kPrizeDaily, *amount);
  s.messageLine = "A prize of" + NumberText(*amount) + " minutes will be given from " +
                  DayNumberToDate(prize.firstDay) + " to " + DayNumberToDate(prize.lastDay) + ".";
  SysopPrintLine(s);
  SysopPrintLine(s);
  SysopPrintLine(s);
  TellMessageFile(s, prize.messageName);
  SysopPrintLine(s);
  WritePrize(s, number, prize, user);
  SysopPressEnter(s);
}

// Lists the prizes that PrizeIsFor matches to the user, numbered from 1, and deletes at most one
// in each call.
void ListAndDeletePrizes(SysopSession& s, const UserRecord& user) {
  SysopNewScreen(s);
  SysopPrintPieces(s, {{kInGreen, "Time Prizes for "}, {kInWhite, user.name}});
  s.currentFileName = kPrizeFileName;
  // The records listed, in the order shown: the number typed names one of them, so that a prize
  // another program adds or uses up meanwhile cannot shift which record is deleted.
  std::vector<int64_t> listed;
  s.prizeFile->ScanPrizes([&](int64_t number, const PrizeRecord& prize) {
    if (!PrizeIsFor(prize, user)) return true;
    // Stored before the counter is taken from the size, so the first prize shown is number 1 and
    // stands at index 0.
    listed.push_back(number);
    const int64_t counter = static_cast<int64_t>(listed.size());
    SysopPrintPiece(s, kInGreen, "(");
    SysopPrintPiece(s, kInWhite, std::to_string(counter));
    SysopPrintPrizeRow(s, prize, ") Amount:", 6);
    return true;
  });

  SysopPrintPiece(s, kInGreen, "Would you like to delete any of these prizes (y/N)?");
  // The carriage return lets Enter alone answer the question, and anything but Y then means no.
  s.allowedKeys = "YN\r";
  SysopGetKey(s);
  if (UpperAscii(s.answer.empty() ? 'N' : s.answer.front()) != 'Y') return;
  SysopPrintLine(s);
  SysopPrintPiece(s, kInWhite, "Enter the Number in the () to delete the prize>");
  SysopGetLine(s);
  const double wanted = ParseNumber(s.answer);
  // With three prizes listed, 2 picks index 1, while 0, 4 and 2.5 return without deleting. When
  // none was listed the size is 0 and every number is refused. The tests have to come before the
  // cast to an index.
  if (wanted <= 0 || wanted > static_cast<double>(listed.size()) || wanted != std::floor(wanted)) return;
  DeletePrizeOf(*s.prizeFile, listed[static_cast<size_t>(wanted) - 1], user.name);
}

}  // namespace minutary
