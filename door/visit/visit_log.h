#pragma once
// The visit log (MINUTARY.LOG or the host's node activity log): one line per event, appended while
// the logging flag is 1.
#include <string>
#include <string_view>

#include "door/visit/visit.h"

namespace minutary {

// Appends `line` and a CR LF to the visit log when the logging flag is 1; does nothing otherwise.
// A failure to write names "LOG:" + the log's file name.
void AppendVisitLog(Visit& visit, std::string_view line);

// "      * " + the caller's name without its trailing blanks: how every line of the visit log starts.
std::string VisitLogLead(const Visit& visit);

}  // namespace minutary
