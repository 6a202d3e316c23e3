/*
 * Takes a caller through one withdrawal from the byte bank in a straight line, without a retry.
 * The screen shows the host's figures, the balances and the daily limits, then downloads and
 * kilobytes are asked for separately. Both amounts go to MoveBytes in a single call, and the log
 * line and closing balances follow only when that call succeeds.
 */
#include "door/features/byte_bank/byte_bank_withdrawal.h"

#include "common/text/numbers.h"
#include "door/core/visit_log.h"
#include "door/features/byte_bank/byte_bank_host.h"
#include "door/features/byte_bank/byte_bank_lines.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kMaxWithdrawal = "Max. Withdrawal:";

}  // namespace

void ByteBankWithdrawal(Visit& visit) {
  const HostValues& host = visit.byteBank.host;
  // A reference, so the closing lines read the visit's record as it stands after the move, not a
  // copy taken before it.
  UserRecord& record = visit.userRecord;
  const Permissions& limits = visit.permissions;

  NewScreen(visit);
  PrintByteBankSeparator(visit);
  PrintFigureLine(visit, "You have downloaded", RealText(host.today.files), " file(s) today.");
  PrintFigureLine(visit, "You are allowed", RealText(host.filesPerDay), " files per day.");
  PrintFigureLine(visit, "You have", NumberText(record.bankedDownloads), " download(s) in the bank.");
  PrintColouredLine(visit, "The maximum daily download bank withdrawal", PrintRed);
  PrintFigureLine(visit, "is", NumberText(limits.maxDailyDownloads), " downloads.");
  if (visit.graphicMenus) {
    PrintByteBankSeparator(visit);
  } else {
    visit.messageLine = std::string(40, '=');
    PrintLine(visit);
  }
  PrintFigureLine(visit, "You have downloaded", RealText(host.today.kilobytes), " kilobytes today.");
  PrintFigureLine(visit, "You are allowed", RealText(host.kilobytesPerDay), " kilobytes per day.");
  PrintFigureLine(visit, "You have", NumberText(record.bankedKilobytes), " kilobytes in the bank.");
  PrintColouredLine(visit, "The maximum daily kilobyte bank withdrawal", PrintRed);
  PrintFigureLine(visit, "is", NumberText(limits.maxDailyKilobytes), " Kilobytes.");
  PrintByteBankSeparator(visit);

  int16_t downloads = 0;
  int16_t kilobytes = 0;
  if (AskYes(visit, "Would you like to withdraw downloads? (Y/n)")) {
    // The second argument is what remains of the daily limit: with 12 banked, a limit of 10 and 4
    // withdrawn today, the two bounds are 12 and 6.
    const int16_t maximum =
        OfferedMaximum(record.bankedDownloads, limits.maxDailyDownloads - record.downloadsWithdrawnToday,
                       record.downloadsWithdrawnToday, record.bankedDownloads);
    downloads = AskAmount(visit, kMaxWithdrawal, maximum, "Your withdrawal is", " downloads.");
  }
  PrintByteBankSeparator(visit);
  // Asked whatever the answer on downloads was; a declined unit keeps its 0 and the other can
  // still be moved.
  if (AskYes(visit, "Would you like to withdraw kilobytes? (Y/n)")) {
    const int16_t maximum =
        OfferedMaximum(record.bankedKilobytes, limits.maxDailyKilobytes - record.kilobytesWithdrawnToday,
                       record.kilobytesWithdrawnToday, record.bankedKilobytes);
    kilobytes = AskAmount(visit, kMaxWithdrawal, maximum, "Your maximum withdrawal is", " kilobytes.");
  }
  // With nothing to withdraw, the caller leaves before anything is moved or logged.
  if (downloads + kilobytes <= 0) return;

  // Negative amounts take out of the bank: 3 downloads and 200 kilobytes are passed as -3 and
  // -200.
  if (!MoveBytes(visit, {static_cast<int16_t>(-downloads), static_cast<int16_t>(-kilobytes)})) return;
  AppendVisitLog(visit, VisitLogLead(visit) + " withdrew" + NumberText(downloads) + " bytes &" +
                            NumberText(kilobytes) + " kilobytes.");
  PrintLine(visit);
  PrintFigureLine(visit, "You have", NumberText(record.bankedDownloads), " download(s) in the bank.");
  PrintFigureLine(visit, "You have", NumberText(record.bankedKilobytes), " kilobytes in the bank.");
  PrintColouredLine(visit, "Your download limit has been increased for these withdrawals(s).", PrintRed);
  PressAnyKey(visit);
}

}  // namespace minutary
