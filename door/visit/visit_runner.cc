#include "door/visit/visit_runner.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/console/console.h"
#include "common/console/console_factory.h"
#include "common/dates/clock.h"
#include "common/errors/failure.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/com_port.h"
#include "common/serial/line.h"
#include "common/serial/make_line.h"
#include "common/serial/stop_signals.h"
#include "door/core/program_end.h"
#include "door/core/random.h"
#include "door/terminal/line_event.h"
#include "door/visit/admission_hand_over.h"
#include "door/visit/error_trap.h"
#include "door/visit/host_drop.h"
#include "door/visit/leaving.h"
#include "door/visit/line_event_handler.h"
#include "door/visit/startup.h"

namespace minutary {
namespace {

std::string WorkingDirectory() {
  std::string path(4096, '\0');
  if (getcwd(path.data(), path.size()) == nullptr) return ".";
  path.resize(path.find('\0'));
  return path;
}

}  // namespace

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
  // First, so that the curses library finds the stop signals taken and leaves them alone.
  StopSignals stop;
  ConsoleBackend backend = ChooseConsole(options, DoorHasTerminal());
  std::unique_ptr<LocalConsole> console;
  try {
    console = MakeLocalConsole(backend);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "minutary: no local screen: %s\n", failure.what());
    return kExitFailedRun;
  }
  const LineChoice lineChoice = LineForDropFile(options);
  std::unique_ptr<Line> line = MakeLine(lineChoice);
  line->WatchStopDescriptor(stop.fd());  // SIGTERM, SIGINT, SIGQUIT: a hang-up
  SystemClock clock;
  SeededRandom random;
  Visit visit(*line, *console, clock, random, WorkingDirectory(), options.commandTail, ProcessEnvironment());
  visit.hasLocalConsole = backend != ConsoleBackend::kNone;
  visit.sysopProgramOptions = SysopProgramOptions(options, backend);
  visit.hostDrop.requested = options.dropFile;
  visit.hostDrop.reportTimeLeft = !StderrIsCallersLine(lineChoice);
  int status = RunVisit(visit);
  // The local screen goes first, so that a message shown on it stays readable on the terminal.
  std::string message = std::move(visit.plainMessage);
  console.reset();
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

}  // namespace minutary
