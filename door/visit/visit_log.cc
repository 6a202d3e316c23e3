/*
 * Adds lines to the visit log while logging is on. AppendVisitLog writes the line as given, so a
 * caller that wants the usual start puts VisitLogLead in front first.
 */
#include "door/visit/visit_log.h"

#include "common/files/dos_files.h"

namespace minutary {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The colon separates too, so "C:MINUTARY.LOG" gives "MINUTARY.LOG".
std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\:");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string VisitLogLead(const Visit& visit) {
  return "      * " + std::string(WithoutTrailingBlanks(visit.callerName));
}

void AppendVisitLog(Visit& visit, std::string_view line) {
  if (visit.loggingFlag != 1) return;
  std::string text(line);
  text += "\r\n";
  AppendToFile(visit.logFileName, text, "LOG:" + BaseName(visit.logFileName));
}

}  // namespace minutary
