#pragma once
// The one error trap of the door: every failure of a visit ends here. It tells the caller and the
// sysop what went wrong, appends a report to MINUTARY.ERR in the door directory and ends the program.
#include <exception>
#include <string>
#include <string_view>

#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kErrorLogFileName = "MINUTARY.ERR";
inline constexpr const char* kErrorLogHeader = "Please give ALL information below when reporting bugs.";
inline constexpr const char* kClosingText =
    "\xAE Closing the WILDCAT! Door and Returning to BBS -- Please Wait \xAF";

// What the trap reports about one failure.
struct TrapReport {
  int number = 0;
  std::string fileName;     // the file the failure itself names; used when the visit names none
  int location = 0;         // the failing statement; 0 when none is known
  std::string detail = {};  // what was looked for and why it failed; standard error only
};

// The report for the exception being handled (call inside a catch block): a Failure gives its number,
// file and detail, running out of memory 7, any other exception 5 (Illegal Function Call).
TrapReport ReportForCurrentException();

// The file the trap names: the visit's current file name, or the failure's own when the visit has
// none.
std::string ReportedFileName(const Visit& visit, const TrapReport& report);

// The three lines appended to MINUTARY.ERR for one failure, each ended by CR LF (as a DOS program
// writes them), e.g. "Minutary ERROR 53 at line 0 on 12-20-1991 at 10:00:00".
std::string ErrorLogEntry(std::string_view programName, int number, int location, std::string_view date,
                          std::string_view time, std::string_view fileName);

// The report as standard error gets it: "Minutary: error 53 (File not found) on MINUTARY.CFG", then
// the detail, when there is one, on a line of its own under the program's name.
std::string StandardErrorReport(std::string_view programName, const TrapReport& report,
                                std::string_view fileName);

// For a failure the visit survives (the sysop program missing): the report appended to
// MINUTARY.ERR as the trap writes it, its detail as one more line. Throws Failure when the log
// cannot be written.
void LogFailureAndGoOn(Visit& visit, const TrapReport& report, const std::string& fileName);
// One line appended to MINUTARY.ERR: the program's name, `note`, the date and time.
void LogNoteAndGoOn(Visit& visit, const std::string& note);

// Reports the failure on both sides, appends it to MINUTARY.ERR, prints the closing line, forgets
// the caller's record and ends the program with kExitFailedRun. When the report cannot be written,
// a plain message ends the program with kExitTrapFailed. Never returns.
[[noreturn]] void ErrorTrap(Visit& visit, const TrapReport& report);

}  // namespace minutary
