/*
 * Carries the caller's data from a host's drop file into the visit and the minutes left back out.
 * ReadHostDropFile records the file's kind and path in visit.hostDrop, and HandBackToOtherHost
 * later relies on both to choose and rewrite the file. The minutes come from the drop lines, so
 * the leaving code must store the new figure there before it calls the hand-back or either report.
 * LineForDropFile needs no visit: it works from the options alone.
 */
#include "door/visit/host_drop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/files/replace_file.h"
#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/config/host_drop_file.h"

namespace minutary {
namespace {

// Tells whether two descriptors lead to the same place; one that cannot be examined counts as
// different.
bool SameFile(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  // Character devices are compared by the device they stand for, because one terminal can be
  // reached through several directory entries with different inodes.
  if (S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode)) return sa.st_rdev == sb.st_rdev;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::string TimeLeftReport(std::string_view minutesLeft) {
  return "minutary: time-left=" + std::string(minutesLeft) + "\n";
}

LineChoice LineForDropFile(const DoorOptions& options) {
  // Only the COM port kind gives way to the drop file; any other kind is a line chosen explicitly
  // and wins.
  if (options.dropFile.empty() || options.line.kind != LineChoice::Kind::kComPort) return options.line;
  try {
    const LocatedDropFile found = LocateDropFile(options.dropFile);
    if (found.kind != DropFileKind::kDoor32Sys) return options.line;
    // Locating the file may already have read its lines; they are reused then, which saves a
    // second read.
    const Door32Connection connection =
        Door32ConnectionFrom(found.lines ? *found.lines : ReadTextLines(found.path, found.path));
    if (connection.handle < 0) return options.line;
    if (connection.commType != kDoor32Serial && connection.commType != kDoor32Telnet) return options.line;
    // Starting from a copy keeps the other settings of the chosen line. Comm type 2 with handle 7
    // gives a socket on descriptor 7 with telnet on; type 1 gives the same with telnet off.
    LineChoice choice = options.line;
    choice.kind = LineChoice::Kind::kSocket;
    choice.socketFd = connection.handle;
    choice.telnet = connection.commType == kDoor32Telnet;
    return choice;
  } catch (const std::exception&) {
    return options.line;  // start-up reads the file again and reports what is wrong
  }
}

// Standard output stands for the caller's side on a stdio line, the socket itself on a socket
// line. For a device or COM port no comparison is made and the answer is false.
bool StderrIsCallersLine(const LineChoice& line) {
  switch (line.kind) {
    case LineChoice::Kind::kStdio: return SameFile(STDERR_FILENO, STDOUT_FILENO);
    case LineChoice::Kind::kSocket: return line.socketFd >= 0 && SameFile(STDERR_FILENO, line.socketFd);
    case LineChoice::Kind::kDevice:
    case LineChoice::Kind::kComPort: break;
  }
  return false;
}

namespace {

// LocateDropFile, with what was looked for as the file the error trap names when it fails. That
// name is made only then: it looks at the disk, a round trip on a shared volume.
LocatedDropFile LocateForVisit(Visit& visit) {
  try {
    return LocateDropFile(visit.hostDrop.requested);
  } catch (...) {
    visit.currentFileName = DropFileSearchName(visit.hostDrop.requested);
    throw;
  }
}

}  // namespace

void ReadHostDropFile(Visit& visit) {
  HostDropFile& host = visit.hostDrop;
  const LocatedDropFile found = LocateForVisit(visit);
  // Kept for the end of the visit, when the time goes back into this same file.
  host.kind = found.kind;
  host.path = found.path;
  visit.nodeDirectory = found.directory;
  switch (found.kind) {
    // The pair returns early, so the node number is left as it was.
    case DropFileKind::kWildcat:
      visit.currentFileName = kDropFilesName;
      visit.drop = ReadDropFiles(found.directory);
      return;
    case DropFileKind::kDoorSys:
    case DropFileKind::kDoor32Sys: {
      // Set before the read, so that a failure in reading or converting is reported under this
      // file's name.
      visit.currentFileName = found.path;
      const std::vector<std::string> lines =
          found.lines ? *found.lines : ReadTextLines(found.path, found.path);
      if (lines.empty()) throw Failure(kErrorInputPastEnd, found.path, "the drop file is empty");
      visit.drop =
          found.kind == DropFileKind::kDoorSys ? DropLinesFromDoorSys(lines) : DropLinesFromDoor32Sys(lines);
      break;
    }
  }
  // The host's own node number, where the file gives one; else WCNODEID's stays.
  const double node = ParseNumber(visit.drop.DoorSysLine(door_sys_line::kNodeNumber));
  // A missing or zero node number must not replace the one already set.
  if (node > 0) visit.nodeNumber = node;
}

bool HandBackToOtherHost(Visit& visit) {
  const HostDropFile& host = visit.hostDrop;
  // False sends the caller of this function on to write USERINFO.DAT instead.
  if (host.kind == DropFileKind::kWildcat) return false;
  visit.currentFileName = host.path;
  // The text is read afresh because the whole file is written back, with only its time fields
  // meant to change.
  const std::string text = ReadWholeFile(host.path, host.path);
  const long long minutes = static_cast<long long>(ParseNumber(visit.drop.Line(drop_line::kMinutesLeft)));
  ReplaceFileOrRewriteInPlace(host.path, WithTimeLeft(host.kind, text, minutes), host.path);
  return true;
}

std::string HandBackFailedReport(std::string_view fileName, std::string_view why,
                                 std::string_view minutesLeft) {
  return "minutary: " + std::string(fileName) + " could not take the time back (" + std::string(why) +
         "): give the caller " + std::string(minutesLeft) + " minutes\n";
}

void ReportHandBackFailed(const Visit& visit, const std::exception& failure) {
  if (!visit.hostDrop.reportTimeLeft) return;
  // For the pair, the file named is the one written on leaving, not the path found at start-up.
  const std::string fileName =
      visit.hostDrop.kind == DropFileKind::kWildcat ? kUserInfoFileName : visit.hostDrop.path;
  const std::string report =
      HandBackFailedReport(fileName, failure.what(), visit.drop.Line(drop_line::kMinutesLeft));
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
}

// Comes after a successful hand-back, whereas a failed one is rethrown before this point, so a
// host script gets one report or the other.
void ReportTimeLeftToHost(const Visit& visit) {
  if (!visit.hostDrop.reportTimeLeft) return;
  const std::string report = TimeLeftReport(visit.drop.Line(drop_line::kMinutesLeft));
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace minutary
