#pragma once
// The door under hosts other than Wildcat!: the drop file named by --dropfile read at start-up, the
// line a DOOR32.SYS hands over, and the minutes left written back into the drop file's own time
// fields and reported on standard error for the host's scripts.
#include <string>

#include "common/serial/make_line.h"
#include "door/core/visit.h"
#include "door/visit/options.h"

namespace minutary {

// The line of standard error that tells a host script the caller's minutes left.
std::string TimeLeftReport(std::string_view minutesLeft);

// The line for `options`: a DOOR32.SYS named by --dropfile with comm type 1 (serial) or 2 (telnet)
// hands over its handle, unless --line chose another line. Anything unreadable is left for start-up
// to report.
LineChoice LineForDropFile(const DoorOptions& options);

// True when standard error is where the caller's bytes go (a pty host that gave the door one
// terminal for everything), so that nothing meant for the host is written there.
bool StderrIsCallersLine(const LineChoice& line);

// Reads the drop file named by --dropfile into the drop lines and fixes the node directory (the
// file's own) and, when the file gives one, the node number. A Wildcat! pair found in a directory is
// read as in the node directory. Failures name what was looked for.
void ReadHostDropFile(Visit& visit);

// Writes the minutes left (drop line 8) into a DOOR.SYS or DOOR32.SYS in place; false for the Wildcat!
// pair, which goes back through USERINFO.DAT.
bool HandBackToOtherHost(Visit& visit);

// Prints TimeLeftReport for the minutes left (drop line 8) on standard error, when the visit may.
void ReportTimeLeftToHost(const Visit& visit);

// The line of standard error that tells whoever runs the host that the drop file could not take the
// caller's time back, and the minutes the host should give the caller.
std::string HandBackFailedReport(std::string_view fileName, std::string_view why,
                                 std::string_view minutesLeft);

// Prints HandBackFailedReport for `failure` and the minutes left (drop line 8) on standard error,
// when the visit may.
void ReportHandBackFailed(const Visit& visit, const std::exception& failure);

}  // namespace minutary
