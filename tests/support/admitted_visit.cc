/*
 * Puts a visit straight into its state after admission: the constructor opens the scripted line,
 * reads the configuration and drop files, opens the data files, stores the caller's record and
 * takes it into the visit, then sets the permissions. A test drives the visit with Run or
 * EndsVisit and reads the outcome back with CallerRecord. Time is the fake clock's, moved on by
 * the line's waits, and SetSecondsLeft counts from it.
 */
#include "tests/support/admitted_visit.h"

#include "common/data/master_file.h"
#include "common/data/user_database.h"
#include "common/dates/julian.h"
#include "common/dates/visit_end.h"
#include "door/config/door_config.h"
#include "door/config/drop_files.h"
#include "door/core/caller_record.h"
#include "door/core/program_end.h"
#include "door/core/return_to_bbs.h"
#include "door/visit/visit_runner.h"

namespace minutary {

AdmittedVisit::AdmittedVisit(AdmittedVisitOptions options)
    : clock(options.date, options.secondsSinceMidnight),
      visit(modem, console, clock, random, door.doorDir(), "REMOTE",
            [](std::string_view) -> std::optional<std::string> { return std::nullopt; }) {
  line.onWait = [this](int timeoutMs) {
    // A wait of 1500 ms moves the clock 1.5 seconds; a zero or negative time-out leaves it alone.
    if (timeoutMs > 0) clock.Advance(timeoutMs / 1000.0);
  };
  line.OpenPort(2, 0, 0, 0, 0, 0);
  line.SetCarrierMode(kCarrierModeSignal);
  visit.visitMode = "REMOTE";
  visit.config = ReadDoorConfig(door.doorDir(), "REMOTE");
  visit.nodeNumber = door.node();
  visit.nodeDirectory = door.nodeDir();
  visit.drop = ReadDropFiles(visit.nodeDirectory);
  visit.callerName = visit.drop.Line(1);
  visit.portNumber = 2;
  visit.ansiFlag = options.ansi;
  visit.graphicMenus = options.graphicMenus;
  SetSecondsLeft(options.secondsLeft);

  visit.masterFile.emplace(MasterFile::Open(door.doorDir()));
  visit.masterItems = visit.masterFile->ReadMasterItems();
  visit.userDatabase.emplace(UserDatabase::Open(door.doorDir()));
  visit.userDatabase->CreateUserRecord("JOHN SMITH", "NORMAL");
  visit.callerRecordNumber = visit.userDatabase->CreateUserRecord("MARY PORTER", "NORMAL");
  UserRecord stored = visit.userDatabase->ReadUserRecord(visit.callerRecordNumber);
  stored.graphicMenus = options.graphicMenus ? 'Y' : 'N';
  if (options.record) options.record(stored);
  // The changed record goes to the file before the visit takes it, so both start from the same
  // values.
  visit.userDatabase->LockUserRecord(visit.callerRecordNumber).WriteUserRecord(stored);
  TakeCallerRecord(visit, stored);

  Permissions& p = visit.permissions;
  p.bank = p.gamble = p.transfer = p.byteBank = p.sysopMenu = true;
  // The fixture's NORMAL profile.
  p.maxDailyWithdrawal = 60;
  p.maxBalance = 300;
  p.maxBankedDownloads = 10;
  p.maxBankedKilobytes = 2048;
  p.maxDailyDownloads = 5;
  p.maxDailyKilobytes = 1024;
  // Runs after the defaults so that a test's own limits replace them.
  if (options.permissions) options.permissions(p);
  visit.recordLoadedFlag = options.recordLoaded;
}

void AdmittedVisit::SetSecondsLeft(double seconds) {
  // VisitEndAfter is given minutes: 3600 seconds become 60.
  visit.visitEnd = VisitEndAfter(Date2Julian(clock.DateText()), clock.SecondsSinceMidnight(), seconds / 60);
}

UserRecord AdmittedVisit::CallerRecord() {
  // Opens the file anew when the visit no longer holds the database, so the record can be read
  // after the visit has ended too.
  return visit.userDatabase ? visit.userDatabase->ReadUserRecord(visit.callerRecordNumber)
                            : UserDatabase::Open(door.doorDir()).ReadUserRecord(visit.callerRecordNumber);
}

int AdmittedVisit::Run(const std::function<void(Visit&)>& steps) {
  return RunVisit(visit, steps);
}

// Other exceptions pass through to the test, so an unexpected error is not mistaken for the end of
// the visit.
bool AdmittedVisit::EndsVisit(const std::function<void()>& step) {
  try {
    step();
  } catch (const VisitEnded&) {
    return true;
  } catch (const LeaveDoorRequest&) {
    return true;
  }
  return false;
}

}  // namespace minutary
