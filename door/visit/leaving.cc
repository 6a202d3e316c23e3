#include "door/visit/leaving.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "common/dates/clock.h"
#include "common/dates/julian.h"
#include "common/files/dos_files.h"
#include "common/serial/line.h"
#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/core/caller_record.h"
#include "door/core/program_end.h"
#include "door/core/return_to_bbs.h"
#include "door/core/visit_log.h"
#include "door/features/bulletin/bulletin.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"
#include "door/visit/farewell.h"
#include "door/visit/host_drop.h"

namespace minutary {
namespace {

constexpr double kLeastMinutesWithoutLoan = 2;
constexpr int16_t kLoanMinutes = 2;
constexpr int kBankTotalRecountLimit = 5;

UserDatabase& CallerDatabase(Visit& visit) {
  if (!visit.userDatabase) throw std::logic_error("the caller's record is loaded but TIME.DAT is not open");
  return *visit.userDatabase;
}

MasterFile& DoorMasterFile(Visit& visit) {
  if (!visit.masterFile) throw std::logic_error("the caller's record is loaded but MUMASTER.DAT is not open");
  return *visit.masterFile;
}

// The visit end `seconds` from the clock's present moment, carried into tomorrow past midnight.
VisitEnd EndInSeconds(const Clock& clock, double seconds) {
  const ClockReading now = ReadDateAndSeconds(clock);  // one moment, even at midnight
  return VisitEndAt(Date2Julian(now.date), now.seconds + seconds);
}

// A caller with less than 2 minutes left gets 181 seconds: from the bank when it holds 2 minutes or
// more, else as a loan that leaves the balance 2 lower (a debt that a later admission collects).
// Withdrawn today goes up by the 2 minutes taken from the bank and is not raised to 0 when it was
// below.
void GrantLeavingLoan(Visit& visit) {
  if (WholeMinutesLeft(visit) >= kLeastMinutesWithoutLoan) return;
  UserRecord& record = visit.userRecord;
  if (record.bankBalance >= kLoanMinutes) {
    record.withdrawnToday = ToInt16(static_cast<double>(record.withdrawnToday) + kLoanMinutes);
    record.bankBalance = ToInt16(static_cast<double>(record.bankBalance) - kLoanMinutes);
    SaveCallerRecord(visit);
    visit.visitEnd = EndInSeconds(visit.clock, kLoanSeconds);
    PrintColouredLine(
        visit, "2 Minutes Were Withdrawn from your time bank account & added to your time left.", PrintWhite);
    PauseOnLine(visit, kLoanPauseSeconds);
  } else {
    visit.visitEnd = EndInSeconds(visit.clock, kLoanSeconds);
    PrintColouredLine(visit, "You have been loaned 2 minutes to log off properly.", PrintWhite);
    // The debt is stored before the pause, as the bank's 2 minutes are: a stop signal or a failure
    // during the pause cannot leave the loan unrecorded.
    record.bankBalance = ToInt16(static_cast<double>(record.bankBalance) - kLoanMinutes);
    SaveCallerRecord(visit);
    PauseOnLine(visit, kLoanPauseSeconds);
  }
}

// The door-wide bank total for the bulletin: master item 11 read afresh, recounted from every user
// record's positive balance and stored when it reads 5 or less. The item stays held from its read
// to its write, so that a change another node makes meanwhile waits instead of being overwritten.
double BankTotal(Visit& visit) {
  HeldMasterItems held = DoorMasterFile(visit).LockMasterItems(kMasterBankTotal);
  std::string stored = held.ReadMasterItem(kMasterBankTotal);
  visit.masterItems.Set(kMasterBankTotal, stored);
  const double total = ParseNumber(stored);
  if (total > kBankTotalRecountLimit) return total;
  const long long sum = CallerDatabase(visit).TotalPositiveBankBalance();
  // A recount that finds the stored figure stores nothing: on a shared volume a write is a round trip.
  if (NumberText(sum) != stored) held.WriteMasterItem(kMasterBankTotal, NumberText(sum), visit.masterItems);
  return static_cast<double>(sum);
}

std::string BulletinPath(const Visit& visit) {
  const std::string& line = visit.config.Line(config_line::kBulletin);
  // A name without a directory is the door directory's, where the door runs.
  if (!line.empty() && (line.front() == '/' || line.front() == '\\')) return line;
  return JoinPath(visit.doorDirectory, line);
}

void WriteVisitBulletin(Visit& visit, double total, double userCount) {
  std::vector<std::string> configLines(DoorConfig::kLastLine + 1);
  for (int n = 0; n <= DoorConfig::kLastLine; ++n) configLines[static_cast<size_t>(n)] = visit.config.Line(n);
  std::vector<std::string> items(kMasterItemCount + 1);
  for (int n = 1; n <= kMasterItemCount; ++n) items[static_cast<size_t>(n)] = visit.masterItems.Item(n);
  std::string nameField = visit.userRecord.name.substr(0, kUserNameWidth);
  nameField.resize(kUserNameWidth, ' ');
  visit.currentFileName = visit.config.Line(config_line::kBulletin);
  WriteBulletins(BulletinPath(visit), BulletinFigures{&configLines, &items, nameField, total, userCount});
}

// The statistics bulletin named by configuration line 13. The master items are read afresh first,
// so that the bulletin shows what other nodes changed during this visit.
void RefreshBulletin(Visit& visit) {
  if (visit.graphicMenus) {
    PrintLine(visit);
    visit.messageLine = std::string(23, ' ') + "Writing Bulletins....";
    PrintRed(visit);
    PrintLine(visit);
  }
  // The bank total first: its read under the item's lock is the visit's first look at the item.
  const double total = BankTotal(visit);
  const std::string bankTotal = visit.masterItems.Item(kMasterBankTotal);
  visit.masterItems = DoorMasterFile(visit).ReadMasterItems();
  visit.masterItems.Set(kMasterBankTotal, bankTotal);
  UserDatabase& database = CallerDatabase(visit);
  ReloadCallerRecord(visit);
  if (!visit.IsLocalVisit())
    WriteVisitBulletin(visit, total, static_cast<double>(database.UserRecordCount()));
}

// The caller's new minutes left go back to the host (remote visits only): into USERINFO.DAT, or into
// the time fields of the DOOR.SYS or DOOR32.SYS of another host; and on standard error.
void WriteBackToHost(Visit& visit) {
  if (visit.IsLocalVisit()) return;
  visit.drop.SetLine(drop_line::kVisitTimeAndDate,
                     LeavingTimeAndDate(visit.clock.TimeText(), visit.clock.DateText()));
  visit.drop.SetLine(drop_line::kMinutesLeft, MinutesLeft(visit));
  try {
    if (!HandBackToOtherHost(visit)) {
      visit.currentFileName = kUserInfoFileName;
      WriteBackUserInfo(visit.drop, visit.nodeDirectory);
    }
  } catch (const std::exception& failure) {
    // Whoever runs the host can still give the caller the right time; the error trap follows.
    ReportHandBackFailed(visit, failure);
    throw;
  }
  ReportTimeLeftToHost(visit);
}

void ShowHandBack(Visit& visit) {
  // A colour printer never ends its line, so the closing row stays open for "Click!!" to end.
  if (visit.graphicMenus) {
    visit.messageLine = ". . . ";
    PrintWhite(visit);
  }
}

}  // namespace

std::string ExitLogLine(Visit& visit) {
  return VisitLogLead(visit) + " exited Minutary at " + visit.clock.TimeText() + " with " +
         MinutesLeft(visit) + " mins.";
}

void LeaveDoor(Visit& visit) {
  if (!visit.recordLoadedFlag) ProgramEnd(visit, kExitVisitDone);
  // Leaving reads nothing more from the caller, and a line that drops now must not start the exit
  // over along the line event's exit path (the visit would be counted and the loan given twice):
  // sends to a lost line are simply dropped from here on.
  visit.line.SetCarrierMode(kCarrierModeIgnore);
  visit.outputState = OutputState::kPrompt;

  AppendVisitLog(visit, ExitLogLine(visit));
  DoorMasterFile(visit)
      .LockMasterItems(kMasterDoorUses)
      .AddToMasterItem(kMasterDoorUses, 1, visit.masterItems);
  visit.userRecord.lastOnDate = visit.clock.DateText();
  SaveCallerRecord(visit);
  GrantLeavingLoan(visit);
  // The time goes back to the host before the bulletin, whose failure must not keep it.
  WriteBackToHost(visit);

  NewScreen(visit);
  visit.outputState = OutputState::kPrompt;
  ShowFarewell(visit);
  if (visit.config.Line(config_line::kBulletin) != kNoBulletin) RefreshBulletin(visit);
  visit.userDatabase.reset();

  ShowClosingRow(visit);
  ShowHandBack(visit);
  ShowReturningScreen(visit);
  ClearLocalStatusRows(visit.console);
  ProgramEnd(visit, kExitVisitDone);
}

void TakeExitPath(Visit& visit) {
  if (visit.recordLoadedFlag) {
    AppendVisitLog(visit, ExitLogLine(visit));
    SaveCallerRecord(visit);
  }
  // Carrier mode 0 first, so that giving the port back raises nothing.
  visit.line.SetCarrierMode(kCarrierModeIgnore);
  if (!visit.localModeFlag) visit.line.ClosePort();
  visit.localModeFlag = true;
  visit.line.OpenPort(0, 0, 0, 0, 0, 0);
  visit.line.SetCarrierMode(kCarrierModeIgnore);
  visit.userDatabase.reset();
  visit.masterFile.reset();
  if (!visit.recordLoadedFlag) ProgramEnd(visit, kExitVisitDone);

  visit.currentFileName = kMasterFileName;
  visit.masterFile = MasterFile::Open(visit.doorDirectory);
  visit.currentFileName = kUserDatabaseFileName;
  visit.userDatabase = UserDatabase::Open(visit.doorDirectory);
  ReloadCallerRecord(visit);
  // The log's exit line is written above; ReturnToBbs must not write a second one.
  visit.loggingFlag = false;
  LeaveDoor(visit);
}

}  // namespace minutary
