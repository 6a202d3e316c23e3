#include "door/visit/exit_path.h"

#include "common/data/master_file.h"
#include "common/data/user_database.h"
#include "common/serial/line.h"
#include "door/visit/program_end.h"
#include "door/visit/return_to_bbs.h"
#include "door/visit/visit_log.h"

namespace minutary {

void TakeExitPath(Visit& visit) {
  if (visit.recordLoadedFlag == 1) {
    AppendVisitLog(visit, ExitLogLine(visit));
    visit.userDatabase.value().WriteUserRecord(visit.callerRecordNumber, visit.userRecord);
  }
  // Carrier mode 0 first, so that giving the port back raises nothing.
  visit.line.SetCarrierMode(kCarrierModeIgnore);
  if (visit.localModeFlag == 0) visit.line.ClosePort();
  visit.localModeFlag = 1;
  visit.line.OpenPort(0, 0, 0, 0, 0, 0);
  visit.line.SetCarrierMode(kCarrierModeIgnore);
  visit.userDatabase.reset();
  visit.masterFile.reset();
  if (visit.recordLoadedFlag != 1) ProgramEnd(visit, kExitVisitDone);

  visit.currentFileName = kMasterFileName;
  visit.masterFile = MasterFile::Open(visit.doorDirectory);
  visit.currentFileName = kUserDatabaseFileName;
  visit.userDatabase = UserDatabase::Open(visit.doorDirectory);
  visit.userRecord = visit.userDatabase->ReadUserRecord(visit.callerRecordNumber);
  // The log's exit line is written above; ReturnToBbs must not write a second one.
  visit.loggingFlag = 0;
  ReturnToBbs(visit);
}

}  // namespace minutary
