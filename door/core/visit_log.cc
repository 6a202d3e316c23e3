#include "door/core/visit_log.h"

#include <fcntl.h>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "door/config/config_lines.h"

namespace minutary {
namespace {

std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\:");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A number written without blanks, as the node directory writes the node number.
std::string NumberWithoutBlanks(double value) {
  std::string text = RealText(static_cast<float>(value));
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

VisitLogFile HostActivityLog(std::string_view homeDir, double nodeNumber) {
  std::string digits = "000" + NumberWithoutBlanks(nodeNumber);
  std::string extension = digits.substr(digits.size() - 3);
  std::string fileName = "ACTIVITY." + extension;
  return VisitLogFile{std::string(homeDir) + fileName, JoinPath(homeDir, fileName)};
}

std::optional<VisitLogFile> ChooseVisitLog(const Visit& visit) {
  const std::string& setting = visit.config.Line(config_line::kVisitLog);
  if (setting == kNoVisitLog || visit.IsLocalVisit()) return std::nullopt;
  if (setting == kDoorVisitLog)
    return VisitLogFile{kDoorVisitLog, JoinPath(visit.doorDirectory, kDoorVisitLog)};
  if (setting == kHostActivityLog)
    return HostActivityLog(visit.config.Line(config_line::kHostHome), visit.nodeNumber);
  // Any other text names no file at all; the report names what the line says, so that the sysop
  // sees which setting is wrong.
  throw Failure(kErrorBadFileName, "LOG:" + setting, "configuration line 4 names no visit log");
}

void OpenVisitLog(Visit& visit) {
  if (visit.config.Line(config_line::kVisitLog) == kNoVisitLog || visit.IsLocalVisit()) return;
  visit.currentFileName = "LOG:" + visit.config.Line(config_line::kVisitLog);
  std::optional<VisitLogFile> log = ChooseVisitLog(visit);
  visit.currentFileName = "LOG:" + log->name;
  StartVisitLog(visit, *log);
  AppendVisitLog(visit, VisitLogLead(visit) + " entered Minutary at " + visit.clock.TimeText() + " on " +
                            visit.clock.DateText());
}

void StartVisitLog(Visit& visit, const VisitLogFile& log) {
  // Opened here for the whole visit (made when missing, never through a link), so that a log that
  // cannot be written fails before the caller's record is touched, and each line later costs one
  // write rather than an open, a stat, a write and a close.
  const int fd = OpenDosFile(log.path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, "LOG:" + log.name, 0644);
  visit.visitLog = AppendLog(fd, "LOG:" + BaseName(log.path));
  visit.loggingFlag = true;
}

std::string VisitLogLead(const Visit& visit) {
  return "      * " + std::string(TrimTrailingBlanks(visit.callerName));
}

void AppendVisitLog(Visit& visit, std::string_view line) {
  if (!visit.loggingFlag) return;
  std::string text(line);
  text += "\r\n";
  // One write per line with O_APPEND: lines of several nodes sharing one log never mix.
  visit.visitLog.Append(text);
}

}  // namespace minutary
