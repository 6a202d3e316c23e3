#pragma once
// The visit log (MINUTARY.LOG or the host's node activity log): one line per event, appended while
// the logging flag is 1. Admission opens it; leaving, the kick-out, the goodbye and the features add
// their lines.
#include <optional>
#include <string>
#include <string_view>

#include "door/core/visit.h"

namespace minutary {

// The three settings of configuration line 4.
inline constexpr const char* kNoVisitLog = "NONE";
inline constexpr const char* kDoorVisitLog = "MINUTARY.LOG";
inline constexpr const char* kHostActivityLog = "ACTIVITY.LOG";

// The log a visit writes to: its name as the error trap reports it (after "LOG:") and the file
// opened.
struct VisitLogFile {
  std::string name;  // "MINUTARY.LOG", or the host home directory + "ACTIVITY." + three digits
  std::string path;  // the file in the door directory or the host home directory
};

// The log that configuration line 4 names: nullopt for "NONE" and for a local visit, whatever the
// line says. A line 4 that names no log (any other text) is a failure of error 64 naming "LOG:" +
// the line's text.
std::optional<VisitLogFile> ChooseVisitLog(const Visit& visit);

// The host's activity log of node `nodeNumber`: `homeDir` + "ACTIVITY." + the last three characters
// of "000" + the node number (node 7 gives ACTIVITY.007).
VisitLogFile HostActivityLog(std::string_view homeDir, double nodeNumber);

// Opens the log that configuration line 4 names, as admission does: the current file name becomes
// "LOG:" + the log's name, the file is opened for appending (made when missing) and stays open for
// the visit, the logging flag becomes 1, and the caller's "entered" line is appended. Does nothing for "NONE"
// or a local visit.
void OpenVisitLog(Visit& visit);

// Opens `log` for appending for the rest of the visit (made when missing) and sets the logging flag
// to 1. A failure to open names "LOG:" + the log's name.
void StartVisitLog(Visit& visit, const VisitLogFile& log);

// Appends `line` and a CR LF to the visit log when the logging flag is 1; does nothing otherwise.
// A failure to write names "LOG:" + the log's file name.
void AppendVisitLog(Visit& visit, std::string_view line);

// "      * " + the caller's name without its trailing blanks: how every line of the visit log starts.
std::string VisitLogLead(const Visit& visit);

}  // namespace minutary
