#include "door/visit/error_trap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/line.h"
#include "common/text/numbers.h"
#include "door/core/program_end.h"
#include "door/terminal/line_event.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

// A number as the error log writes it: its leading blank (or minus sign) and a trailing blank.
std::string LogNumber(long long value) {
  return NumberText(value) + " ";
}

// Prints the message line on both sides. When the caller's line drops meanwhile, the line is given up
// and the text goes to the local screen alone, so that the report still reaches the sysop.
void PrintBothSides(Visit& visit, const std::string& text, void (*print)(Terminal&)) {
  visit.messageLine = text;
  try {
    print(visit);
    return;
  } catch (const LineEvent&) {
  } catch (const CarrierLostEvent&) {
  }
  visit.line.SetCarrierMode(kCarrierModeIgnore);
  visit.localModeFlag = true;
  visit.messageLine = text;
  print(visit);
}

// Appends `entry` to MINUTARY.ERR, the header first when the file is new.
void AppendErrorLog(Visit& visit, const std::string& entry) {
  std::string path = JoinPath(visit.doorDirectory, kErrorLogFileName);
  int fd = OpenDosFile(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, kErrorLogFileName);
  // Two nodes failing at once must neither both write the header nor mix their lines.
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int err = errno;
      close(fd);
      ThrowFileFailure(err, kErrorLogFileName);
    }
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    int err = errno;
    close(fd);
    ThrowFileFailure(err, kErrorLogFileName);
  }
  std::string text;
  if (status.st_size == 0) text = std::string(kErrorLogHeader) + "\r\n";
  text += entry;
  try {
    WriteAll(fd, text, kErrorLogFileName);
  } catch (...) {
    close(fd);
    throw;
  }
  if (close(fd) != 0 && errno != EINTR) ThrowFileFailure(errno, kErrorLogFileName);
}

void AppendErrorLog(Visit& visit, const TrapReport& report, const std::string& fileName) {
  AppendErrorLog(visit, ErrorLogEntry(visit.programName, report.number, report.location,
                                      visit.clock.DateText(), visit.clock.TimeText(), fileName));
}

}  // namespace

TrapReport ReportForCurrentException() {
  try {
    throw;
  } catch (const Failure& failure) {
    return TrapReport{failure.number(), failure.fileName(), 0, failure.detail()};
  } catch (const std::bad_alloc&) {
    return TrapReport{kErrorOutOfMemory, "", 0};
  } catch (const std::out_of_range&) {
    return TrapReport{kErrorSubscriptOutOfRange, "", 0};
  } catch (...) {
    return TrapReport{kErrorIllegalFunctionCall, "", 0};
  }
}

std::string ReportedFileName(const Visit& visit, const TrapReport& report) {
  return visit.currentFileName.empty() ? report.fileName : visit.currentFileName;
}

std::string StandardErrorReport(std::string_view programName, const TrapReport& report,
                                std::string_view fileName) {
  std::string text = std::string(programName) + ": error " + std::to_string(report.number) + " (" +
                     ErrorName(report.number) + ") on " + std::string(fileName);
  if (!report.detail.empty()) text += "\n" + std::string(programName) + ": " + report.detail;
  return text;
}

std::string ErrorLogEntry(std::string_view programName, int number, int location, std::string_view date,
                          std::string_view time, std::string_view fileName) {
  std::string text(programName);
  text += " ERROR" + LogNumber(number) + "at line" + LogNumber(location) + "on " + std::string(date) +
          " at " + std::string(time) + "\r\n";
  text += "Error Name: " + ErrorName(number) + "\r\n";
  text += "Last Disk File Used Before Error: " + std::string(fileName) + "\r\n";
  return text;
}

void LogFailureAndGoOn(Visit& visit, const TrapReport& report, const std::string& fileName) {
  std::string entry = ErrorLogEntry(visit.programName, report.number, report.location, visit.clock.DateText(),
                                    visit.clock.TimeText(), fileName);
  if (!report.detail.empty()) entry += report.detail + "\r\n";
  AppendErrorLog(visit, entry);
}

void LogNoteAndGoOn(Visit& visit, const std::string& note) {
  AppendErrorLog(visit, visit.programName + ": " + note + " on " + visit.clock.DateText() + " at " +
                            visit.clock.TimeText() + "\r\n");
}

void ErrorTrap(Visit& visit, const TrapReport& report) {
  const std::string fileName = ReportedFileName(visit, report);
  try {
    // The report must reach the caller even when a listing was stopped, and no key may cut it short.
    visit.outputState = OutputState::kPrompt;
    PrintBothSides(visit, "Please notify SYSOP: Pgm failure in " + visit.programName, PrintLine);
    PrintBothSides(visit, "Error Name:" + ErrorName(report.number), PrintLine);
    PrintBothSides(visit, "Error #" + NumberText(report.number) + " in line " + NumberText(report.location),
                   PrintLine);
    PrintBothSides(visit, "Last Disk File Used Before Error: " + fileName, PrintLine);
    AppendErrorLog(visit, report, fileName);
    // The local screen is wiped at exit and hosts log standard error: the program's end writes
    // this there too, with what was looked for (paths of the host, which the caller is not shown).
    visit.plainMessage = StandardErrorReport(visit.programName, report, fileName);
    PrintBothSides(visit, kClosingText, PrintWhite);
    PrintBothSides(visit, "", PrintLine);
  } catch (const std::exception& failure) {
    ShowPlainMessage(visit, visit.programName + ": the error trap failed (" + failure.what() +
                                ") while reporting error " + std::to_string(report.number) + " on " +
                                fileName);
    visit.recordLoadedFlag = false;
    ProgramEnd(visit, kExitTrapFailed);
  } catch (...) {
    ShowPlainMessage(visit, visit.programName + ": the error trap failed while reporting error " +
                                std::to_string(report.number) + " on " + fileName);
    visit.recordLoadedFlag = false;
    ProgramEnd(visit, kExitTrapFailed);
  }
  visit.recordLoadedFlag = false;
  ProgramEnd(visit, kExitFailedRun);
}

}  // namespace minutary
