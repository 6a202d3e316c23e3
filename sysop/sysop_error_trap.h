#pragma once
// The sysop program's error trap: every failure of a run ends here. It tells both sides what went
// wrong, appends the report to MINUTARY.ERR (the door's error log) and ends the program without
// writing the caller's record back, so the door takes the caller's time back unchanged.
#include <string>
#include <string_view>

#include "sysop/sysop_session.h"

namespace minutary {

inline constexpr const char* kSysopErrorLogFileName = "MINUTARY.ERR";
inline constexpr const char* kSysopClosingText =
    "\xAE Closing the Sysop Menu and Returning to Minutary -- Please Wait \xAF";
// The error number of a device error on the caller's line.
inline constexpr int kErrorDeviceFault = 57;

struct SysopTrapReport {
  int number = 0;
  std::string fileName;  // the file the failure itself names; used when the session names none
  int location = 0;      // where the failure arose; 0 when not known
};

// The report for the exception being handled (call inside a catch block): a Failure gives its number
// and file, running out of memory 7, an index out of range 9, anything else 5.
SysopTrapReport SysopReportForCurrentException();

// The text shown for an error number: "Bad file name specified", "File not found",
// "Permission denied", or empty.
std::string SysopErrorText(int number);

// The lines appended to MINUTARY.ERR, each ended by CR LF: "Minutary ERROR 53 at line 0 on
// 12-20-1991 at 10:00:00", and for a missing file a second line "<file> could not be found.".
std::string SysopErrorLogEntry(std::string_view programName, int number, int location, std::string_view date,
                               std::string_view time, std::string_view fileName);

// Reports the failure, appends it to the error log, prints the closing line and ends the program
// with kSysopExitFailed (kSysopExitTrapFailed when the report cannot be written). Never returns.
[[noreturn]] void SysopErrorTrap(SysopSession& s, const SysopTrapReport& report);

}  // namespace minutary
