#include "door/features/entry_prizes/entry_prizes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/data/prize_file.h"
#include "common/data/user_database.h"
#include "common/dates/julian.h"
#include "common/text/numbers.h"
#include "door/core/caller_record.h"
#include "door/features/entry_prizes/caller_day.h"
#include "door/features/entry_prizes/prize_messages.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// What the scan does with one of the caller's prizes on this visit.
struct PrizeTurn {
  bool pays = false;    // the amount is added to the caller's time
  bool usedUp = false;  // the slot is freed
};

PrizeTurn TurnFor(const PrizeRecord& prize, bool firstVisitToday, int32_t today) {
  switch (prize.kind) {
    case kPrizeFreeSlot: return {.pays = false, .usedUp = true};
    case kPrizeOneTime:
    case kPrizeContestOneTime: return {.pays = true, .usedUp = true};
    case kPrizeDaily:
    case kPrizeContestDaily:
      // Once a day: only the day's first visit looks at the dates.
      if (!firstVisitToday || today < prize.firstDay) return {};
      if (today > prize.lastDay) return {.pays = false, .usedUp = true};
      return {.pays = true, .usedUp = false};
    default:
      // A kind the door does not know is neither paid nor cleared.
      return {};
  }
}

// "1st" to "10th"; a place outside 1 to 10 has no word.
std::string PlaceWord(int16_t place) {
  static constexpr std::array<const char*, 10> kWords = {"1st", "2nd", "3rd", "4th", "5th",
                                                         "6th", "7th", "8th", "9th", "10th"};
  if (place < 1 || place > static_cast<int16_t>(kWords.size())) return "";
  return kWords[static_cast<size_t>(place - 1)];
}

void PrintEmptyLine(Visit& visit) {
  visit.messageLine.clear();
  PrintLine(visit);
}

void PrintContestWin(Visit& visit, const PrizeRecord& prize) {
  PrintPiece(visit, "Congratulations for winning ", PrintGreen);
  PrintPiece(visit, PlaceWord(prize.contestPlace), PrintWhite);
  PrintColouredLine(visit, " place in our top posting contest!", PrintGreen);
  PrintPiece(visit, "Your prize of", PrintGreen);
  PrintPiece(visit, NumberText(prize.amount), PrintWhite);
  PrintColouredLine(visit, " minutes has been added to your time left.", PrintGreen);
}

void ShowOneTimePrize(Visit& visit, const PrizeRecord& prize, bool hasMessage) {
  if (!hasMessage) {
    if (prize.kind == kPrizeOneTime) {
      PrintPiece(visit, "Congratulations!! The Sysop has given you a prize", PrintGreen);
      PrintPiece(visit, NumberText(prize.amount), PrintWhite);
      PrintColouredLine(visit, " minutes.", PrintGreen);
    } else {
      PrintContestWin(visit, prize);
    }
  }
  PrintPiece(visit, "Enjoy your extra time. You have ", PrintGreen);
  PrintPiece(visit, MinutesLeft(visit), PrintWhite);
  PrintColouredLine(visit, " minutes left.", PrintGreen);
  PrintEmptyLine(visit);
  PressAnyKey(visit);
}

void ShowDailyPrize(Visit& visit, const PrizeRecord& prize, bool hasMessage, int32_t today) {
  const std::string daysLeft = NumberText(static_cast<long long>(prize.lastDay) - today);
  if (!hasMessage) {
    if (prize.kind == kPrizeDaily) {
      PrintColouredLine(visit, "Congratulations, the SysOp has given you a prize of time that", PrintWhite);
      PrintColouredLine(
          visit, "will continue over a time period.  That prize is" + NumberText(prize.amount) + " minutes.",
          PrintWhite);
      PrintColouredLine(visit, "You will be able to receive this prize for" + daysLeft + " more days.",
                        PrintWhite);
    } else {
      PrintContestWin(visit, prize);
      PrintPiece(visit, "You will be able to receive this prize for", PrintGreen);
      PrintPiece(visit, daysLeft, PrintWhite);
      PrintColouredLine(visit, " more days.", PrintGreen);
    }
  }
  PrintColouredLine(visit, "You now have " + MinutesLeft(visit) + " minutes left on the system.", PrintWhite);
  PrintEmptyLine(visit);
  PressAnyKey(visit);
}

// Hands out record `number` of the caller's prizes; the caller's prize flag becomes "Y" when it is
// still live afterwards.
void HandOutPrize(Visit& visit, PrizeFile& prizes, int64_t number, bool firstVisitToday, int32_t today) {
  // Read afresh: the scan's block may be older than what another program has written since.
  const PrizeRecord prize = prizes.ReadPrize(number);
  if (!PrizeIsFor(prize, visit.userRecord)) return;
  const PrizeTurn turn = TurnFor(prize, firstVisitToday, today);
  if (turn.usedUp) {
    PrizeRecord used = prize;
    used.kind = kPrizeFreeSlot;
    // The slot is claimed before anything is paid, so that a prize is never paid twice: when the
    // record no longer holds what was read, another program changed it, and the next visit looks
    // at it again.
    if (!prizes.ClearPrize(number, used)) {
      visit.userRecord.prizeFlag = true;
      return;
    }
  }
  // The minutes go onto the caller's time, and a prize that stays live sets the flag back, before
  // the screen: a caller who drops the line while it is shown still takes the minutes back to the
  // host, and the exit's save keeps the flag that makes the next visit look again.
  if (turn.pays) AdjustTimeLeft(visit, prize.amount);
  if (!turn.usedUp) visit.userRecord.prizeFlag = true;

  const std::optional<std::vector<std::string>> message = LoadPrizeMessage(visit, prize.messageName);
  NewScreen(visit);
  PrintEmptyLine(visit);
  if (message) {
    for (const std::string& line : *message) {
      visit.messageLine = line;
      PrintLine(visit);
    }
  }
  if (turn.pays && turn.usedUp) ShowOneTimePrize(visit, prize, message.has_value());
  if (turn.pays && !turn.usedUp) ShowDailyPrize(visit, prize, message.has_value(), today);
}

}  // namespace

void EnterPrizes(Visit& visit) {
  // The flag goes to "N" in the file before the scan, not only at the next save: a prize that the
  // sysop program adds meanwhile sets it to "Y" again after this, and that "Y" then stays.
  visit.userRecord.prizeFlag = false;
  SaveCallerRecord(visit);

  const bool firstVisitToday = IsFirstVisitToday(visit);
  const int32_t today = Date2Julian(visit.clock.DateText());
  {
    visit.currentFileName = kPrizeFileName;
    PrizeFile prizes = PrizeFile::Open(visit.doorDirectory);
    prizes.ScanPrizes([&](int64_t number, const PrizeRecord& seen) {
      if (PrizeIsFor(seen, visit.userRecord)) HandOutPrize(visit, prizes, number, firstVisitToday, today);
      return true;
    });
  }
  // TIME.PRZ is closed; TIME.DAT is again the file in use.
  visit.currentFileName = kUserDatabaseFileName;
  if (visit.userRecord.prizeFlag) SaveCallerRecord(visit);
}

}  // namespace minutary
