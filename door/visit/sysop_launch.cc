#include "door/visit/sysop_launch.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "common/dates/julian.h"
#include "common/errors/failure.h"
#include "common/serial/line.h"
#include "common/serial/stop_signals.h"
#include "common/text/numbers.h"
#include "door/core/caller_record.h"
#include "door/core/help_sections.h"
#include "door/terminal/input.h"
#include "door/terminal/line_event.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"
#include "door/visit/error_trap.h"
#include "door/visit/sysop_process.h"
#include "door/visit/sysop_program_search.h"

namespace minutary {
namespace {

constexpr const char* kSysopProgramName = "MUSYSOP";

// Gives the local screen to the program that runs meanwhile, and takes it back however the run ends.
class ConsoleHandOver {
 public:
  explicit ConsoleHandOver(LocalConsole& console) : console_(console) { console_.Suspend(); }
  ~ConsoleHandOver() { console_.Resume(); }
  ConsoleHandOver(const ConsoleHandOver&) = delete;
  ConsoleHandOver& operator=(const ConsoleHandOver&) = delete;

 private:
  LocalConsole& console_;
};

std::string Joined(const std::vector<std::string>& places) {
  std::string text;
  for (const std::string& place : places) text += (text.empty() ? "" : ", ") + place;
  return text;
}

// The caller and the local screen are told in one line; the error log gets the detail. A log that
// cannot be written loses only the detail: the visit goes on.
void ReportTrouble(Visit& visit, const char* message, const std::function<void()>& log) {
  PrintColouredLine(visit, message, PrintWhite);
  try {
    log();
  } catch (const Failure&) {
  }
  PressAnyKey(visit);
}

// The arguments: the door's own choices, then the one argument (after "--" when it looks like an
// option, so that a node directory is never read as one).
std::vector<std::string> SysopArguments(const Visit& visit) {
  std::vector<std::string> arguments = visit.sysopProgramOptions;
  // The set the door chose for the caller (asked of the terminal, perhaps): never asked again.
  arguments.push_back(visit.line.SendsUtf8() ? "--charset=utf8" : "--charset=cp437");
  const std::string argument = SysopProgramArgument(visit);
  if (argument.starts_with("-")) arguments.push_back("--");
  arguments.push_back(argument);
  return arguments;
}

std::string EndDescription(const SysopProcessResult& run) {
  if (run.exited) return "ended with exit status " + std::to_string(run.exitCode);
  return "was ended by signal " + std::to_string(run.signal) + " (" + strsignal(run.signal) + ")";
}

}  // namespace

std::string SysopProgramArgument(const Visit& visit) {
  const std::string place = visit.IsLocalVisit() ? std::string(kLocalVisitMode) : visit.nodeDirectory;
  return place + "%" + std::to_string(visit.callerRecordNumber) + "~" + std::to_string(visit.interruptLine);
}

int32_t HandOverEndMoment(double secondsSinceMidnight, double minutesLeft) {
  return ToInt32(secondsSinceMidnight + minutesLeft * 60);
}

int16_t HandBackMinutes(int32_t handedOver, int32_t returned) {
  const double moved = static_cast<double>(static_cast<int64_t>(returned) - handedOver);
  return ToInt16(std::floor(moved / 60));
}

void StartSysopProgram(Visit& visit) {
  PrintColouredLine(visit, kOneMomentPlease, PrintWhite);
  if (!visit.userDatabase) throw std::logic_error("the sysop program started without the caller's record");
  const SysopProgramSearch search =
      SearchSysopProgram(visit.doorDirectory, visit.ownExecutable, visit.environment("PATH"));
  if (!search.path) {
    ReportTrouble(visit, kSysopProgramMissing, [&] {
      LogFailureAndGoOn(
          visit,
          TrapReport{.number = kErrorFileNotFound,
                     .fileName = kSysopProgramName,
                     .detail = std::string(kSysopProgramName) +
                               " (or musysop, MUSYSOP.EXE) was looked for in " + Joined(search.places)},
          kSysopProgramName);
    });
    return;
  }

  // One reading for the day and the second, so that a hand-over at midnight is never a day out.
  const ClockReading now = ReadDateAndSeconds(visit.clock);
  const int32_t handedOver = HandOverEndMoment(now.seconds, WholeMinutesLeft(visit));
  // Saved by the merge, so that what others wrote meanwhile (a transfer into the caller's bank) is
  // kept.
  visit.userRecord.handOverEndMoment = handedOver;
  // The sysop program counts the end moment from this day's midnight, whichever day it starts on.
  visit.userRecord.handOverDay = HandOverDayField(Date2Julian(now.date));
  SaveCallerRecord(visit);

  SysopProcessResult run;
  {
    ConsoleHandOver handOver(visit.console);
    run = RunSysopProcess(SysopProcessRequest{.directory = visit.doorDirectory,
                                              .program = *search.path,
                                              .arguments = SysopArguments(visit),
                                              .stopFd = visit.stopSignalFd,
                                              .hangUpFd = visit.line.HangUpWatchDescriptor()});
  }
  if (run.outcome == SysopProcessResult::Outcome::kNotStarted) {
    ReportTrouble(visit, kSysopProgramFailed, [&] {
      LogFailureAndGoOn(
          visit,
          TrapReport{.number = ErrorNumberFromErrno(run.startError),
                     .fileName = *search.path,
                     .detail = *search.path + " could not be started: " + std::strerror(run.startError)},
          *search.path);
    });
    return;
  }

  // The sysop program may have changed any field of the record, and hands the time back even when
  // it was told to end.
  ReloadCallerRecord(visit);
  AdjustTimeLeft(visit, HandBackMinutes(handedOver, visit.userRecord.handOverEndMoment));
  if (run.outcome == SysopProcessResult::Outcome::kStopped || StopRequested(visit.stopSignalFd))
    throw LineEvent(LineEventReason::kCarrierLost);
  if (!run.exited || run.exitCode != 0) {
    ReportTrouble(visit, kSysopProgramEndedBadly, [&] {
      LogNoteAndGoOn(visit, "the sysop program " + *search.path + " " + EndDescription(run));
    });
  }
}

}  // namespace minutary
