/*
 * Ends a run by throwing a status to the top instead of returning. The hand-over write needs the
 * user database open, so LeaveSysopProgram does it first and then passes to EndSysopProgram, which
 * closes the files, flushes the output and releases the port in that order.
 */
#include "sysop/leave_sysop_program.h"

#include "common/serial/carrier_lost_event.h"
#include "common/serial/line.h"
#include "door/terminal/line_event.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_time.h"

namespace minutary {

void LeaveSysopProgram(SysopSession& s) {
  if (!s.IsLocalRun() && s.userDatabase && s.callerRecordNumber > 0) {
    s.currentFileName = kUserDatabaseFileName;
    const int32_t endMoment = StoredEndMoment(s.endMoment);
    s.userDatabase->UpdateUserRecord(
        s.callerRecordNumber, [endMoment](UserRecord& record) { record.handOverEndMoment = endMoment; });
  }
  EndSysopProgram(s, kSysopExitDone);
}

void EndSysopProgram(SysopSession& s, int exitStatus) {
  s.userDatabase.reset();
  s.prizeFile.reset();
  s.masterFile.reset();
  if (s.portOpen) {
    // What the caller has still to see goes out before the line is given back.
    try {
      SysopFlush(s);
    } catch (const LineEvent&) {
    } catch (const CarrierLostEvent&) {
    }
    // Cleared before the close, so that another pass through here would skip the port.
    s.portOpen = false;
    s.line.SetCarrierMode(kCarrierModeIgnore);
    s.line.ClosePort();
  }
  throw SysopProgramEnd{exitStatus};
}

}  // namespace minutary
