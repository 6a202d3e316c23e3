/*
 * Counts the trivia and user files first, writes three totals from the user count into the master
 * file, then reads the master items and draws two screens from the results. The first screen mixes
 * trivia, user and gambling figures, while the second needs the user totals alone. The counting
 * functions set the session's currentFileName before they open or scan, which is the name the
 * error trap logs if they fail. Output goes through the session's messageLine, with noNewlineFlag
 * set for text that must stay on the same line.
 */
#include "sysop/statistics/statistics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/data/master_item.h"
#include "common/data/record_file.h"
#include "common/data/trivia_record.h"
#include "common/data/user_database.h"
#include "common/files/dos_files.h"
#include "common/text/numbers.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {
namespace {

constexpr SysopColour kInWhite = SysopColour::kWhite;
constexpr double kScratchTicketMinutes = 5;
constexpr int kBarWidth = 78;

// The progress dots of a long count, sent a run at a time: the same bytes as one dot per print.
class ProgressDots {
 public:
  explicit ProgressDots(SysopSession& s) : s_(s) {}
  ~ProgressDots() = default;
  // Dots wait here until 512 have gathered, so a count that stops short of that needs a closing
  // Flush; the destructor prints nothing.
  void Add() {
    pending_ += '.';
    if (pending_.size() >= 512) Flush();
  }
  void Flush() {
    if (pending_.empty()) return;
    s_.messageLine = std::move(pending_);
    s_.noNewlineFlag = true;
    SysopPrintLine(s_);
    // A moved-from string has no guaranteed content, so it is cleared before the next dots are
    // added.
    pending_.clear();
  }

 private:
  SysopSession& s_;
  std::string pending_;
};

struct TriviaTotals {
  int64_t attempts = 0;
  int64_t right = 0;
};

void PrintText(SysopSession& s, std::string text) {
  s.messageLine = std::move(text);
  SysopPrintLine(s);
}

void PrintSeparator(SysopSession& s) {
  SysopPrintColouredLine(s, SysopColour::kYellow, std::string(76, '='));
}

std::string Shown(double value) {
  return RealText(static_cast<float>(value));
}

TriviaTotals CountTrivia(SysopSession& s) {
  s.currentFileName = kTriviaFileName;
  RecordFile trivia =
      RecordFile::Open(JoinPath(s.doorDirectory, kTriviaFileName), kTriviaRecordSize, kTriviaFileName);
  s.messageLine = "* Reading TRIVIA.DAT...";
  s.noNewlineFlag = true;
  SysopPrintLine(s);
  TriviaTotals totals;
  ProgressDots dots(s);
  trivia.ScanRecords(1, [&](int64_t number, std::span<const uint8_t> bytes) {
    const TriviaQuestion question =
        DecodeTriviaQuestion(std::span<const uint8_t, kTriviaRecordSize>(bytes.data(), kTriviaRecordSize));
    totals.attempts += question.timesRight + question.timesWrong;
    totals.right += question.timesRight;
    // One dot for each 10 records, by record number: 95 questions give 9 dots.
    if (number % 10 == 0) dots.Add();
    return true;
  });
  dots.Flush();
  SysopPrintLine(s);
  return totals;
}

UserTotals CountUsers(SysopSession& s) {
  s.currentFileName = kUserDatabaseFileName;
  s.messageLine = "* Reading User information...";
  s.noNewlineFlag = true;
  SysopPrintLine(s);
  UserTotals totals;
  ProgressDots dots(s);
  // The records are counted in place, a window at a time under a shared lock; the dots (one per 20
  // records) go out between windows, when the lock is let go, so a slow line never holds it.
  int64_t dotted = 0;
  s.userDatabase->ScanUserFieldsInPlace(
      [&totals](int64_t number, EncodedUserRecord record) {
        // Must come before the deleted test: with 10 records of which the last 2 are deleted, the
        // averages still divide by 10.
        totals.records = number;
        if (record.IsDeleted(DeletedRule::kStatistics)) return true;
        const int16_t balance = record.bankBalance();
        // Debts are not set off against savings: balances of 30, -10 and 0 give a positive total
        // of 30, one user in debt and one with no time.
        if (balance > 0) totals.positiveBalance += balance;
        if (balance < 0) ++totals.usersInDebt;
        if (balance == 0) ++totals.usersWithNoTime;
        totals.bankedDownloads += record.bankedDownloads();
        totals.bankedKilobytes += record.bankedKilobytes();
        return true;
      },
      [&](int64_t last) {
        // The count in dotted carries over from window to window: a window ending at record 45
        // brings it to 2 dots, and one ending at 70 adds one more.
        for (; dotted < last / 20; ++dotted) dots.Add();
      });
  dots.Flush();
  SysopPrintLine(s);
  return totals;
}

// Rounds down rather than toward zero, so -7 over 2 gives -4; an empty database yields 0 instead
// of a division by zero.
int64_t Average(int64_t total, int64_t records) {
  if (records == 0) return 0;
  return static_cast<int64_t>(std::floor(static_cast<double>(total) / static_cast<double>(records)));
}

void PrintReturnLine(SysopSession& s, const char* lead, double spent, double won) {
  // The line is left out when either amount is 0 after rounding down, which also keeps zero out of
  // the division that follows. With 200 spent and 150 won it shows 75%.
  if (!(std::floor(spent) * std::floor(won) > 0)) return;
  const double percent = std::floor(won / spent * 100);
  SysopPrintPieces(
      s,
      {{kInWhite, lead}, {SysopColour::kRed, Shown(percent)}, {kInWhite, "% return on all time gambled."}});
}

void PrintShare(SysopSession& s, const char* lead, SysopColour colour, const std::string& minutes, int bar) {
  SysopPrintPieces(s, {{kInWhite, lead}, {colour, minutes}, {kInWhite, " minutes gambled"}});
  // The bar length must not be negative, since the cast would turn it into a huge size;
  // GamblingShareBars keeps it within 0 to 78.
  SysopPrintColouredLine(s, colour, std::string(static_cast<size_t>(bar), '\xDB'));
}

void ShowFirstScreen(SysopSession& s, const TriviaTotals& trivia, const UserTotals& users,
                     const MasterItems& m) {
  s.messageLine = "\f";
  SysopPrintLine(s);
  SysopNewScreen(s);
  PrintText(s, "                          Minutary Statistics");
  PrintSeparator(s);
  // Guards the division below. The wrong share is taken as 100 less the right one, so the two sum
  // to 100: 2 right of 3 show 66% and 34%.
  if (trivia.attempts != 0) {
    const long long right = static_cast<long long>(
        std::floor(100.0 * static_cast<double>(trivia.right) / static_cast<double>(trivia.attempts)));
    SysopPrintColouredLine(s, kInWhite,
                           NumberText(trivia.attempts) + " Trivia Questions Attempted" + "    " +
                               NumberText(right) + "% Guessed Right" + "    " + NumberText(100 - right) +
                               "% Guessed Wrong");
  } else {
    PrintText(s, "             No Trivia Questions Haven Been Attempted Yet.");
  }
  PrintSeparator(s);
  PrintText(s, " Total Balance:" + NumberText(users.positiveBalance) +
                   " Users In Debt:" + NumberText(users.usersInDebt) +
                   "  Users With No Time:" + NumberText(users.usersWithNoTime) +
                   "  Average:" + NumberText(Average(users.positiveBalance, users.records)));
  PrintSeparator(s);
  SysopPrintPieces(s, {{kInWhite, "                     Gambling"},
                       {SysopColour::kRed, " Spent"},
                       {kInWhite, " vs. "},
                       {SysopColour::kYellow, "Won"},
                       {kInWhite, " Statistics"}});
  PrintSeparator(s);

  auto item = [&](int number) { return ParseNumber(m.Item(number)); };
  // The master file holds tickets for this game but minutes for the others, so tickets are
  // converted before the comparison: 40 tickets stand for 200 minutes.
  const double scratchSpent = item(kMasterScratchTickets) * kScratchTicketMinutes;
  PrintReturnLine(s, "           Scratch-N-Win has had a", scratchSpent, item(kMasterScratchWon));
  PrintReturnLine(s, "         Trivia Challenge has had a", item(kMasterTriviaGambled),
                  item(kMasterTriviaWon));
  PrintReturnLine(s, "           Time Raffle has had a", item(kMasterRaffleSpent), item(kMasterRaffleWon));
  PrintSeparator(s);
  PrintText(s, "                    Where Your Users Gambled Their Time");
  PrintSeparator(s);
  const ShareBars bars =
      GamblingShareBars(scratchSpent, item(kMasterTriviaGambled), item(kMasterRaffleSpent));
  PrintShare(s, "Scratch-N-Win:", SysopColour::kRed, Shown(scratchSpent), bars.scratch);
  PrintShare(s, "Trivia Challenge:", SysopColour::kGreen, Shown(item(kMasterTriviaGambled)), bars.trivia);
  PrintShare(s, "Time Raffle: ", SysopColour::kBlue, m.Item(kMasterRaffleSpent), bars.raffle);
  PrintSeparator(s);
  s.messageLine = std::string(25, ' ');
  s.noNewlineFlag = true;
  SysopPrintLine(s);
  SysopPressEnter(s);
}

void ShowSecondScreen(SysopSession& s, const UserTotals& users) {
  s.messageLine = "\f";
  SysopPrintLine(s);
  SysopNewScreen(s);
  PrintText(s, "                       Minutary Statistics (2)");
  PrintSeparator(s);
  PrintText(s, "Total Banked Downloads:" + NumberText(users.bankedDownloads) +
                   "               Total Banked Kilobytes:" + NumberText(users.bankedKilobytes));
  SysopPrintLine(s);
  PrintText(s, "               Average:" + NumberText(Average(users.bankedDownloads, users.records)) +
                   "                               Average:" +
                   NumberText(Average(users.bankedKilobytes, users.records)));
  PrintSeparator(s);
  SysopPressEnter(s);
}

}  // namespace

ShareBars GamblingShareBars(double scratchMinutes, double triviaMinutes, double raffleMinutes) {
  const double total = scratchMinutes + triviaMinutes + raffleMinutes;
  // Written as a negated test so that a total that is not a number is caught as well as zero.
  if (!(total > 0)) return {};
  // Multiplied before the division, so that an exact share is not lost to rounding (39, not 38).
  auto bar = [total](double minutes) {
    // Each share is rounded down on its own, so the bars may not fill the width: 100, 50 and 50
    // minutes give 39, 19 and 19, 77 in all. The clamp holds a bar in range even when one amount
    // is negative.
    return static_cast<int>(std::clamp(std::floor(minutes * kBarWidth / total), 0.0, double{kBarWidth}));
  };
  return {bar(scratchMinutes), bar(triviaMinutes), bar(raffleMinutes)};
}

void RunStatistics(SysopSession& s) {
  s.messageLine = "\f";
  SysopPrintLine(s);
  SysopNewScreen(s);
  PrintText(s, "Please be Patient....");
  const TriviaTotals trivia = CountTrivia(s);
  const UserTotals users = CountUsers(s);

  s.currentFileName = kMasterFileName;
  s.masterFile->LockMasterItems(kMasterBankTotal)
      .WriteMasterItem(kMasterBankTotal, NumberText(users.positiveBalance));
  {
    // One hold covers both totals, so a reader that honours the lock cannot see one new and one
    // old. The braces end the life of the holding object before the items are read back.
    HeldMasterItems byteTotals = s.masterFile->LockMasterItems(kMasterBankedDownloads, 2);
    byteTotals.WriteMasterItem(kMasterBankedDownloads, NumberText(users.bankedDownloads));
    byteTotals.WriteMasterItem(kMasterBankedKilobytes, NumberText(users.bankedKilobytes));
  }
  const MasterItems items = s.masterFile->ReadMasterItems();

  ShowFirstScreen(s, trivia, users, items);
  ShowSecondScreen(s, users);
}

}  // namespace minutary
