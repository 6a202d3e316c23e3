/*
 * Turns a caught exception into a numbered report, shows it to both sides, logs it and ends the
 * program. One function builds the report inside the catch block and the trap then carries it out,
 * printing each piece through a helper that falls back to the local screen when the line drops. A
 * separate exit code marks a report that itself failed.
 */
#include "sysop/sysop_error_trap.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "common/console/console.h"
#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/line.h"
#include "common/text/numbers.h"
#include "door/terminal/line_event.h"
#include "sysop/leave_sysop_program.h"
#include "sysop/terminal/sysop_output.h"

namespace minutary {
namespace {

// A number as the error log writes it: its leading blank (or minus sign) and a trailing blank.
std::string LogNumber(long long value) {
  return NumberText(value) + " ";
}

// Prints on both sides; when the caller's line drops meanwhile, the rest goes to the local screen
// alone, so that the report still reaches the sysop.
void PrintBothSides(SysopSession& s, const std::string& text, void (*print)(SysopSession&)) {
  s.messageLine = text;
  try {
    print(s);
    // Flushing inside the try brings a dropped line to light here, while the text is still at hand
    // to be printed again.
    SysopFlush(s);
    return;
  } catch (const LineEvent&) {
  } catch (const CarrierLostEvent&) {
  }
  s.line.SetCarrierMode(kCarrierModeIgnore);
  s.localModeFlag = true;
  s.remotePrefix.clear();
  s.messageLine = text;
  print(s);
}

}  // namespace

SysopTrapReport SysopReportForCurrentException() {
  try {
    // Rethrows the exception in flight to sort it by type; with none in flight this would end the
    // process through std::terminate.
    throw;
  } catch (const Failure& failure) {
    return SysopTrapReport{failure.number(), failure.fileName(), 0};
  } catch (const std::bad_alloc&) {
    return SysopTrapReport{kErrorOutOfMemory, "", 0};
  } catch (const std::out_of_range&) {
    return SysopTrapReport{kErrorSubscriptOutOfRange, "", 0};
  } catch (...) {
    return SysopTrapReport{kErrorIllegalFunctionCall, "", 0};
  }
}

std::string SysopErrorText(int number) {
  switch (number) {
    case kErrorBadFileName: return "Bad file name specified";
    case kErrorFileNotFound: return "File not found";
    case kErrorPermissionDenied: return "Permission denied";
    default: return "";
  }
}

std::string SysopErrorLogEntry(std::string_view programName, int number, int location, std::string_view date,
                               std::string_view time, std::string_view fileName) {
  std::string text(programName);
  // LogNumber brings the blanks around each number, so the words beside it carry none: the pieces
  // for error 53 join as "ERROR 53 at line".
  text += " ERROR" + LogNumber(number) + "at line" + LogNumber(location) + "on " + std::string(date) +
          " at " + std::string(time) + "\r\n";
  if (number == kErrorFileNotFound) text += std::string(fileName) + " could not be found.\r\n";
  return text;
}

void SysopErrorTrap(SysopSession& s, const SysopTrapReport& report) {
  // A caller who dropped the line while text went out: nothing is left to report to.
  if (report.number == kErrorDeviceFault) EndSysopProgram(s, kSysopExitFailed);
  // The name set in the session wins, so a failure during the trivia count is logged under the
  // trivia file even if the failure names no file.
  const std::string fileName = s.currentFileName.empty() ? report.fileName : s.currentFileName;
  try {
    const std::string text = SysopErrorText(report.number);
    if (!text.empty()) PrintBothSides(s, text, SysopPrintLine);
    PrintBothSides(s, "Error " + NumberText(report.number) + " in line " + NumberText(report.location),
                   SysopPrintLine);
    PrintBothSides(s, "", SysopPrintLine);
    AppendToFile(JoinPath(s.doorDirectory, kSysopErrorLogFileName),
                 SysopErrorLogEntry(s.programName, report.number, report.location, s.clock.DateText(),
                                    s.clock.TimeText(), fileName),
                 kSysopErrorLogFileName);
    PrintBothSides(s, "", SysopPrintLine);
    PrintBothSides(s, kSysopClosingText, SysopPrintWhite);
    PrintBothSides(s, "", SysopPrintLine);
  } catch (const std::exception& failure) {
    // Goes to stderr rather than through the session, whose printing may be the very thing that
    // failed.
    std::fprintf(stderr, "%s: the error trap failed (%s) while reporting error %d on %s\n",
                 s.programName.c_str(), failure.what(), report.number, fileName.c_str());
    EndSysopProgram(s, kSysopExitTrapFailed);
  }
  EndSysopProgram(s, kSysopExitFailed);
}

}  // namespace minutary
