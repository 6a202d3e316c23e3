/*
 * Takes a caller through one deposit: today's use and the bank balances are shown, downloads and
 * then kilobytes are asked for, and both amounts go to MoveBytes together. Until that call only
 * the screen and the local `move` change, so a caller who declines both questions leaves the
 * records as they were.
 */
#include "door/features/byte_bank/byte_bank_deposit.h"

#include "common/text/numbers.h"
#include "door/core/visit_log.h"
#include "door/features/byte_bank/byte_bank_host.h"
#include "door/features/byte_bank/byte_bank_lines.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kMaxDeposit = "Max. Deposit:";
constexpr const char* kOverDeposit = "Your maximum deposit is";

}  // namespace

void ByteBankDeposit(Visit& visit) {
  // These are references into the visit, not copies, so the balances printed at the end are read
  // from the record as it stands then.
  const HostValues& host = visit.byteBank.host;
  UserRecord& record = visit.userRecord;
  const Permissions& limits = visit.permissions;

  NewScreen(visit);
  PrintByteBankSeparator(visit);
  PrintFigureLine(visit, "You have downloaded", RealText(host.today.files), " file(s) today.");
  PrintFigureLine(visit, "You are allowed", RealText(host.filesPerDay), " files per day.");
  PrintFigureLine(visit, "You have", NumberText(record.bankedDownloads), " download(s) in the bank.");
  PrintFigureLine(visit, "The maximum download bank balance is", NumberText(limits.maxBankedDownloads), ".");
  PrintByteBankSeparator(visit);
  PrintFigureLine(visit, "You have downloaded", RealText(host.today.kilobytes), " kilobytes today.");
  PrintFigureLine(visit, "You are allowed", RealText(host.kilobytesPerDay), " kilobytes per day.");
  PrintFigureLine(visit, "You have", NumberText(record.bankedKilobytes), " kilobytes in the bank.");
  PrintFigureLine(visit, "The maximum kilobyte bank balance is", NumberText(limits.maxBankedKilobytes), ".");
  PrintByteBankSeparator(visit);

  ByteBankMove move;
  if (AskYes(visit, "Would you like to deposit downloads? (Y/n)")) {
    // The smaller of the allowance left and the room in the bank is offered. With 20 files a day,
    // 5 downloaded, and 90 banked of at most 100, that is the smaller of 15 and 10, so 10. A
    // caller already over the allowance gets a maximum of 0.
    const int16_t maximum = OfferedMaximum(host.filesPerDay - host.today.files,
                                           limits.maxBankedDownloads - record.bankedDownloads,
                                           record.bankedDownloads, record.downloadsWithdrawnToday);
    move.downloads = AskAmount(visit, kMaxDeposit, maximum, kOverDeposit, " downloads.");
  }
  PrintByteBankSeparator(visit);
  if (AskYes(visit, "Would you like to deposit kilobytes? (Y/n)")) {
    const int16_t maximum = OfferedMaximum(host.kilobytesPerDay - host.today.kilobytes,
                                           limits.maxBankedKilobytes - record.bankedKilobytes,
                                           record.bankedKilobytes, record.kilobytesWithdrawnToday);
    move.kilobytes = AskAmount(visit, kMaxDeposit, maximum, kOverDeposit, " kilobytes.");
  }
  // AskAmount returns nothing below 0 and an unasked amount stays 0, so the sum is 0 only when
  // both are. The addition is done in int and cannot overflow 16 bits.
  if (move.downloads + move.kilobytes <= 0) return;

  if (!MoveBytes(visit, move)) return;
  AppendVisitLog(visit, VisitLogLead(visit) + " deposited" + NumberText(move.downloads) + " bytes &" +
                            NumberText(move.kilobytes) + " kilobytes.");
  PrintLine(visit);
  PrintFigureLine(visit, "You have", NumberText(record.bankedDownloads), " download(s) in the bank.");
  PrintFigureLine(visit, "You have", NumberText(record.bankedKilobytes), " kilobytes in the bank.");
  PrintColouredLine(visit, "Your download limit has been decreased for these deposit(s).", PrintRed);
  PressAnyKey(visit);
}

}  // namespace minutary
