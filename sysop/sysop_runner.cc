#include "sysop/sysop_runner.h"

#include <string>

#include "common/errors/failure.h"
#include "common/program/program_run.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/line.h"
#include "door/terminal/line_event.h"
#include "sysop/leave_sysop_program.h"
#include "sysop/sysop_error_trap.h"
#include "sysop/sysop_menu.h"
#include "sysop/sysop_startup.h"
#include "sysop/terminal/sysop_events.h"
#include "sysop/terminal/sysop_keys.h"
#include "sysop/terminal/sysop_output.h"

namespace minutary {
namespace {

void ShowLeaveNotice(SysopSession& s, SysopLeaveReason reason) {
  switch (reason) {
    case SysopLeaveReason::kReturnKey: return;
    case SysopLeaveReason::kInactivity: s.messageLine = "No Activity for 5 minutes!!"; break;
    case SysopLeaveReason::kTimeLimit: s.messageLine = "TIME LIMIT EXCEEDED!"; break;
  }
  s.noNewlineFlag = false;
  SysopPrintLine(s);
}

// The caller has hung up: nothing more goes to the line.
void LeaveAfterCarrierLoss(SysopSession& s) {
  s.line.SetCarrierMode(kCarrierModeIgnore);
  s.localModeFlag = true;
  s.remotePrefix.clear();
  s.console.ClearScreen();
  s.console.Write("Loss of Carrier has been detected.");
  s.console.EndLine();
  LeaveSysopProgram(s);
}

}  // namespace

int RunSysopSession(SysopSession& s, const std::function<void(SysopSession&)>& steps) {
  // Each pass runs the next thing to do; whatever interrupts it chooses the next pass, until an end
  // unwinds out of the loop.
  std::function<void()> next = [&] {
    steps(s);
    LeaveSysopProgram(s);
  };
  for (;;) {
    try {
      next();
      return kSysopExitDone;
    } catch (const SysopProgramEnd& end) {
      return end.exitStatus;
    } catch (const SysopLeaveRequest& request) {
      const SysopLeaveReason reason = request.reason();
      next = [&s, reason] {
        ShowLeaveNotice(s, reason);
        LeaveSysopProgram(s);
      };
    } catch (const LineEvent&) {
      next = [&s] { LeaveAfterCarrierLoss(s); };
    } catch (const CarrierLostEvent&) {
      next = [&s] { LeaveAfterCarrierLoss(s); };
    } catch (const ProgramStop& stop) {
      // A date before 1583: the message on the local screen, and an end that writes nothing back.
      const std::string message = stop.what();
      next = [&s, message] {
        s.plainMessage = message;
        s.console.Write(message);
        s.console.EndLine();
        EndSysopProgram(s, kSysopExitFailed);
      };
    } catch (...) {
      const SysopTrapReport report = SysopReportForCurrentException();
      next = [&s, report] { SysopErrorTrap(s, report); };
    }
  }
}

int RunSysopSession(SysopSession& s) {
  SysopKeys keys(s);
  s.sysopSide = &keys;
  const int status = RunSysopSession(s, [](SysopSession& session) {
    SysopStartUp(session);
    RunSysopMenu(session);
  });
  s.sysopSide = nullptr;
  return status;
}

int RunSysopProgram(const SysopOptions& options) {
  // SIGTERM (a host whose caller hung up), SIGINT and SIGQUIT end the program as a hang-up does,
  // with the caller's time written back for the door.
  const ConsoleBackend backend = ChooseSysopConsole(options, SysopHasTerminal());
  return RunProgram("musysop", backend, options.line, kSysopExitFailed, [&](ProgramPieces& pieces) {
    SysopSession session(pieces.line, pieces.console, pieces.clock, pieces.workingDirectory,
                         options.commandTail);
    session.dropFile = options.dropFile;
    const int status = RunSysopSession(session);
    return ProgramEnding{status, std::move(session.plainMessage)};
  });
}

}  // namespace minutary
