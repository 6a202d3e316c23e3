/*
 * Runs a deposit or a withdrawal of downloads and kilobytes through one loop, RunByteMove, steered
 * by constant tables. A ByteUnit points at the fields that hold one unit's figures, and a ByteMove
 * supplies the texts, the sign and the limit function of one direction. A pass draws the screen,
 * asks for both amounts and hands them to MoveBytes together with a check against the stored
 * record. A refusal by that check starts another pass with fresh questions; other outcomes end the
 * transaction.
 */
#include "door/features/byte_bank/byte_bank_moves.h"

#include <array>
#include <string>

#include "common/text/numbers.h"
#include "door/core/visit_log.h"
#include "door/features/byte_bank/byte_bank_host.h"
#include "door/features/byte_bank/byte_bank_lines.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// What the two units (downloads, kilobytes) are in the host's values, the record and the profile.
struct ByteUnit {
  // Pointers to members let the same code reach either unit's fields: record.*unit.banked reads
  // bankedDownloads through kDownloads and bankedKilobytes through kKilobytes. The host's figures
  // are float, those of the record and the permissions int16_t.
  float HostCounters::*today;
  float HostValues::*perDay;
  int16_t UserRecord::*banked;
  int16_t UserRecord::*takenOutToday;
  int16_t Permissions::*maxBanked;
  int16_t Permissions::*maxDaily;
  const char* todayTail;
  const char* perDayTail;
  const char* bankedTail;
  const char* unit;
};

constexpr ByteUnit kDownloads{&HostCounters::files,
                              &HostValues::filesPerDay,
                              &UserRecord::bankedDownloads,
                              &UserRecord::downloadsWithdrawnToday,
                              &Permissions::maxBankedDownloads,
                              &Permissions::maxDailyDownloads,
                              " file(s) today.",
                              " files per day.",
                              " download(s) in the bank.",
                              " downloads."};
constexpr ByteUnit kKilobytes{&HostCounters::kilobytes,
                              &HostValues::kilobytesPerDay,
                              &UserRecord::bankedKilobytes,
                              &UserRecord::kilobytesWithdrawnToday,
                              &Permissions::maxBankedKilobytes,
                              &Permissions::maxDailyKilobytes,
                              " kilobytes today.",
                              " kilobytes per day.",
                              " kilobytes in the bank.",
                              " kilobytes."};
// Index i here, in ByteMove::units and in the amounts of RunByteMove must mean the same unit,
// downloads first; DrawScreen relies on that order too.
constexpr std::array<const ByteUnit*, 2> kUnits = {&kDownloads, &kKilobytes};

// One unit of one transaction: how its limit is shown, asked and refused.
struct UnitTexts {
  const char* limitHeading;  // a red line before the limit, or nullptr
  const char* limitLabel;
  // Only the limit shown on the screen; the amount the caller may really move comes from
  // ByteMove::maximum.
  int16_t Permissions::*limit;
  const char* limitTail;
  const char* question;
  const char* overLabel;
};

struct ByteMove {
  std::array<UnitTexts, 2> units;
  // Between the two blocks of the screen: the separator, or for plain callers 40 "=".
  bool plainRuleBetween;
  const char* prompt;
  int intoBank;  // +1 for a deposit, -1 for a withdrawal
  // The most the caller may move of `unit` with the record `record`.
  int16_t (*maximum)(const Visit& visit, const UserRecord& record, const ByteUnit& unit);
  const char* logVerb;
  const char* doneText;
};

int16_t MostDeposit(const Visit& visit, const UserRecord& record, const ByteUnit& unit) {
  const HostValues& host = visit.byteBank.host;
  // host.*unit.perDay parses as host.*(unit.perDay). The first two arguments are what is left of
  // today's allowance and the room left in the bank: with 10 files per day, 3 downloaded, a bank
  // limit of 20 and 15 banked, they are 7 and 5.
  return OfferedMaximum(host.*unit.perDay - host.today.*unit.today,
                        visit.permissions.*unit.maxBanked - record.*unit.banked, record.*unit.banked,
                        record.*unit.takenOutToday);
}

int16_t MostWithdrawal(const Visit& visit, const UserRecord& record, const ByteUnit& unit) {
  // Here the bounds are the balance and what remains of the daily withdrawal limit: with 12
  // banked, a limit of 10 and 4 taken out today, they are 12 and 6. The last two arguments are the
  // balances the move would change, in the reverse order of a deposit.
  return OfferedMaximum(record.*unit.banked, visit.permissions.*unit.maxDaily - record.*unit.takenOutToday,
                        record.*unit.takenOutToday, record.*unit.banked);
}

// With nullptr as heading, the limit fits on one line, so DrawBlock prints no red line before it.
const ByteMove kDeposit{
    {{{nullptr, "The maximum download bank balance is", &Permissions::maxBankedDownloads, ".",
       "Would you like to deposit downloads? (Y/n)", "Your maximum deposit is"},
      {nullptr, "The maximum kilobyte bank balance is", &Permissions::maxBankedKilobytes, ".",
       "Would you like to deposit kilobytes? (Y/n)", "Your maximum deposit is"}}},
    false,
    "Max. Deposit:",
    1,
    MostDeposit,
    " deposited",
    "Your download limit has been decreased for these deposit(s).",
};

// The limit sentence is split over two lines: the red heading, then "is" with the figure.
const ByteMove kWithdrawal{
    {{{"The maximum daily download bank withdrawal", "is", &Permissions::maxDailyDownloads, " downloads.",
       "Would you like to withdraw downloads? (Y/n)", "Your withdrawal is"},
      {"The maximum daily kilobyte bank withdrawal", "is", &Permissions::maxDailyKilobytes, " Kilobytes.",
       "Would you like to withdraw kilobytes? (Y/n)", "Your maximum withdrawal is"}}},
    true,
    "Max. Withdrawal:",
    -1,
    MostWithdrawal,
    " withdrew",
    "Your download limit has been increased for these withdrawals(s).",
};

void DrawBlock(Visit& visit, const ByteUnit& unit, const UnitTexts& texts) {
  const HostValues& host = visit.byteBank.host;
  PrintFigureLine(visit, "You have downloaded", RealText(host.today.*unit.today), unit.todayTail);
  PrintFigureLine(visit, "You are allowed", RealText(host.*unit.perDay), unit.perDayTail);
  PrintFigureLine(visit, "You have", NumberText(visit.userRecord.*unit.banked), unit.bankedTail);
  if (texts.limitHeading) PrintColouredLine(visit, texts.limitHeading, PrintRed);
  PrintFigureLine(visit, texts.limitLabel, NumberText(visit.permissions.*texts.limit), texts.limitTail);
}

void DrawScreen(Visit& visit, const ByteMove& move) {
  NewScreen(visit);
  PrintByteBankSeparator(visit);
  DrawBlock(visit, kDownloads, move.units[0]);
  // Graphic callers get the separator in both transactions; only a withdrawal on plain menus draws
  // the rule.
  if (move.plainRuleBetween && !visit.graphicMenus) {
    visit.messageLine = std::string(40, '=');
    PrintLine(visit);
  } else {
    PrintByteBankSeparator(visit);
  }
  DrawBlock(visit, kKilobytes, move.units[1]);
  PrintByteBankSeparator(visit);
}

// The over-limit line of `unit` with the limit as stored now.
void RefuseOverLimit(Visit& visit, const UnitTexts& texts, int16_t maximum, const ByteUnit& unit) {
  PrintPiece(visit, texts.overLabel, PrintRed);
  PrintPiece(visit, NumberText(maximum), PrintYellow);
  PrintColouredLine(visit, unit.unit, PrintRed);
}

void RunByteMove(Visit& visit, const ByteMove& move) {
  for (;;) {
    DrawScreen(visit, move);
    // Reset on each pass, so a retry carries nothing over and a unit the caller declines counts as
    // 0.
    std::array<int16_t, 2> amounts = {0, 0};
    for (size_t i = 0; i < kUnits.size(); ++i) {
      if (i > 0) PrintByteBankSeparator(visit);
      if (!AskYes(visit, move.units[i].question)) continue;
      // Worked out from the visit's copy of the record, which may be outdated by the time the move
      // is made; the check given to MoveBytes therefore works it out again.
      const int16_t maximum = move.maximum(visit, visit.userRecord, *kUnits[i]);
      amounts[i] = AskAmount(visit, move.prompt, maximum, move.units[i].overLabel, kUnits[i]->unit);
    }
    // The int16_t values are added as int, so even 32767 + 32767 gives 65534 and does not wrap to
    // a negative sum.
    if (amounts[0] + amounts[1] <= 0) return;

    // The sign gives the direction from the bank's side: a withdrawal of 3 downloads and 200
    // kilobytes becomes -3 and -200.
    const ByteBankMove moved{static_cast<int16_t>(move.intoBank * amounts[0]),
                             static_cast<int16_t>(move.intoBank * amounts[1])};
    // Lives outside the check, which fills it by reference, so that the refusal lines can still
    // show the limits found there.
    std::array<int16_t, 2> storedMaximum = {0, 0};
    const MoveOutcome outcome = MoveBytes(visit, moved, [&](const UserRecord& stored) {
      bool fits = true;
      for (size_t i = 0; i < kUnits.size(); ++i) {
        // Computed for both units even when the first does not fit, because the refusal reads
        // both. With amounts 5 and 100 against stored maximums 3 and 200, the move is refused and
        // only downloads get an over-limit line.
        storedMaximum[i] = move.maximum(visit, stored, *kUnits[i]);
        fits = fits && amounts[i] <= storedMaximum[i];
      }
      return fits;
    });
    // Ends the transaction with no log line and no closing screen.
    if (outcome == MoveOutcome::kMismatch) return;
    if (outcome == MoveOutcome::kRefused) {
      // Another node moved the same balances meanwhile: the limits as stored now, then the screen
      // again with the stored figures.
      PrintLine(visit);
      for (size_t i = 0; i < kUnits.size(); ++i)
        if (amounts[i] > storedMaximum[i])
          RefuseOverLimit(visit, move.units[i], storedMaximum[i], *kUnits[i]);
      PressAnyKey(visit);
      continue;
    }
    // The log takes the amounts as entered, without the sign; the verb tells the direction.
    AppendVisitLog(visit, VisitLogLead(visit) + move.logVerb + NumberText(amounts[0]) + " bytes &" +
                              NumberText(amounts[1]) + " kilobytes.");
    PrintLine(visit);
    // The balances are read from the visit's record after the move, not calculated here from the
    // amounts.
    PrintFigureLine(visit, "You have", NumberText(visit.userRecord.bankedDownloads), kDownloads.bankedTail);
    PrintFigureLine(visit, "You have", NumberText(visit.userRecord.bankedKilobytes), kKilobytes.bankedTail);
    PrintColouredLine(visit, move.doneText, PrintRed);
    PressAnyKey(visit);
    return;
  }
}

}  // namespace

void ByteBankDeposit(Visit& visit) {
  RunByteMove(visit, kDeposit);
}

void ByteBankWithdrawal(Visit& visit) {
  RunByteMove(visit, kWithdrawal);
}

}  // namespace minutary
