/*
 * Runs a visit as a chain of passes in which exceptions carry the control flow. RunDoor builds the
 * visit and calls RunVisit, whose first pass does the start-up and the hand-over. An exception
 * from a pass either gives the exit status or sets the closing step for the next pass. That step
 * runs under the same handlers, so a hang-up while the door is being left or an error is being
 * trapped is caught as well.
 */
#include "door/visit/visit_runner.h"

#include <string>

#include "common/errors/failure.h"
#include "common/program/program_run.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/line.h"
#include "door/core/program_end.h"
#include "door/core/random.h"
#include "door/terminal/line_event.h"
#include "door/visit/admission_hand_over.h"
#include "door/visit/error_trap.h"
#include "door/visit/host_drop.h"
#include "door/visit/leaving.h"
#include "door/visit/line_event_handler.h"
#include "door/visit/startup.h"
#include "door/visit/sysop_program_search.h"

namespace minutary {

int RunVisit(Visit& visit, const std::function<void(Visit&)>& steps) {
  // Each pass runs the next thing to do; whatever interrupts it chooses the next pass, until the
  // program end unwinds out of the loop. Every handler ends the visit, so the loop ends too.
  std::function<void()> next = [&] {
    steps(visit);
    ProgramEnd(visit, kExitVisitDone);
  };
  for (;;) {
    try {
      next();
      return kExitVisitDone;
    } catch (const VisitEnded& ended) {
      return ended.exitStatus;
    } catch (const LeaveDoorRequest&) {
      next = [&visit] { LeaveDoor(visit); };
    } catch (const LineEvent& event) {
      // The event is copied, since the exception object is gone by the time the next pass runs.
      next = [&visit, event] { LineEventHandler(visit, event); };
    } catch (const CarrierLostEvent&) {
      next = [&visit] { LineEventHandler(visit, LineEvent(LineEventReason::kCarrierLost)); };
    } catch (const ProgramStop& stop) {
      std::string message = stop.what();
      next = [&visit, message] {
        ShowPlainMessage(visit, message);
        ProgramEnd(visit, kExitFailedRun);
      };
    } catch (...) {
      // Built while the exception is still being handled; by the next pass there would be none
      // left to describe.
      TrapReport report = ReportForCurrentException();
      next = [&visit, report] { ErrorTrap(visit, report); };
    }
    // Every handler above ends the visit: from here on no sysop key may start anything.
    visit.localScreen.StopKeys();
  }
}

int RunVisit(Visit& visit) {
  return RunVisit(visit, [](Visit& v) {
    StartUp(v);
    HandOverToAdmission(v);
  });
}

int RunDoor(const DoorOptions& options) {
  const ConsoleBackend backend = ChooseConsole(options, DoorHasTerminal());
  const LineChoice lineChoice = LineForDropFile(options);
  return RunProgram("minutary", backend, lineChoice, kExitFailedRun, [&](ProgramPieces& pieces) {
    SeededRandom random;
    Visit visit(pieces.line, pieces.console, pieces.clock, random, pieces.workingDirectory,
                options.commandTail, ProcessEnvironment());
    visit.hasLocalConsole = backend != ConsoleBackend::kNone;
    visit.sysopProgramOptions = SysopProgramOptions(options, lineChoice, backend);
    // StartSysopProgram reads this path and the stop descriptor below, so both are set before the
    // visit runs.
    visit.ownExecutable = OwnExecutablePath();
    visit.stopSignalFd = pieces.stopFd;
    visit.hostDrop.requested = options.dropFile;
    visit.hostDrop.reportTimeLeft = !StderrIsCallersLine(lineChoice);
    const int status = RunVisit(visit);
    // The visit is destroyed when this lambda returns, so its message is moved out into the
    // ending.
    return ProgramEnding{status, std::move(visit.plainMessage)};
  });
}

}  // namespace minutary
