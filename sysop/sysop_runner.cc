#include "sysop/sysop_runner.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/console/console.h"
#include "common/console/console_factory.h"
#include "common/dates/clock.h"
#include "common/errors/failure.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/line.h"
#include "common/serial/make_line.h"
#include "common/serial/stop_signals.h"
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

std::string WorkingDirectory() {
  std::string path(4096, '\0');
  if (getcwd(path.data(), path.size()) == nullptr) return ".";
  path.resize(path.find('\0'));
  return path;
}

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
  // First, so that the curses library finds the stop signals taken and leaves them alone: SIGTERM
  // (a host whose caller hung up), SIGINT and SIGQUIT end the program as a hang-up does, with the
  // caller's time written back for the door.
  StopSignals stop;
  const ConsoleBackend backend = ChooseSysopConsole(options, SysopHasTerminal());
  std::unique_ptr<LocalConsole> console;
  try {
    console = MakeLocalConsole(backend);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "musysop: no local screen: %s\n", failure.what());
    return kSysopExitFailed;
  }
  std::unique_ptr<Line> line = MakeLine(options.line);
  line->WatchStopDescriptor(stop.fd());
  SystemClock clock;
  SysopSession session(*line, *console, clock, WorkingDirectory(), options.commandTail);
  return RunSysopSession(session);
}

}  // namespace minutary
