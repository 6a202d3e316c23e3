/*
 * Finds the drop file a host left and lays its lines into the drop lines the door reads.
 * LocateDropFile settles the kind and, when it had to read the file to tell, hands the lines on;
 * DropLinesFromDoorSys or DropLinesFromDoor32Sys then converts them. For the hand-back,
 * WithTimeLeft edits the raw text instead of the converted lines, so fields the door does not use
 * keep their bytes. Lines are counted from 1 and one past the end reads as empty, so a short file
 * still converts.
 */
#include "door/config/host_drop_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "door/config/config_lines.h"

namespace minutary {
namespace {

// Any failure of stat counts as no directory, so LocateDropFile goes on to treat the path as a
// file and reports it as missing there.
bool IsDirectory(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

std::string BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The result is never empty for a bare name or a file in the root: "DOOR.SYS" gives ".",
// "/DOOR.SYS" gives "/", and "/bbs/node1/DOOR.SYS" gives "/bbs/node1".
std::string DirectoryOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// The file `name` in `directory` whatever its case, when it is there.
std::optional<std::string> FileIn(std::string_view directory, std::string_view name) {
  return FindRegularDosFile(JoinPath(directory, name));
}

// A drop line without the blanks and tabs around it.
std::string Trimmed(std::string_view text) {
  return std::string(TrimText(text));
}

// A line of a drop file, empty past its end.
std::string LineOf(const std::vector<std::string>& lines, int n) {
  return n >= 1 && static_cast<std::size_t>(n) <= lines.size() ? lines[static_cast<std::size_t>(n - 1)] : "";
}

// A whole number without blanks, as the drop lines hold minutes.
std::string WholeText(double value) {
  // Fractions are rounded down: 1799 seconds / 60 is 29.98 and becomes "29".
  std::string text = NumberText(static_cast<long long>(std::floor(value)));
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// Takes digits only, so a sign, a decimal point or a port name such as "COM1:" gives no value.
std::optional<int> WholeNumber(std::string_view text) {
  const std::string trimmed = Trimmed(text);
  // Nine digits at most keep std::stoi within the range of int, so it cannot throw here.
  if (trimmed.empty() || trimmed.size() > 9) return std::nullopt;
  if (!std::all_of(trimmed.begin(), trimmed.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  return std::stoi(trimmed);
}

// A DOOR.SYS starts with a port name, which WholeNumber refuses, and that tells the two layouts
// apart.
bool LooksLikeDoor32Sys(const std::vector<std::string>& lines) {
  std::optional<int> commType = WholeNumber(LineOf(lines, 1));
  return commType && *commType >= kDoor32Local && *commType <= kDoor32Telnet;
}

}  // namespace

// The names are listed in the order LocateDropFile tries them; a change to the search there needs
// the same change here.
std::string DropFileSearchName(std::string_view requested) {
  const std::string path(requested);
  if (!IsDirectory(path)) return path;
  return JoinPath(path, "USERINFO.DAT") + " with DOOR.SYS, " + JoinPath(path, "DOOR32.SYS") + " or " +
         JoinPath(path, "DOOR.SYS");
}

LocatedDropFile LocateDropFile(std::string_view requested) {
  const std::string path(requested);
  if (IsDirectory(path)) {
    // Found as written, so its case needs no look (a round trip on a shared volume).
    const std::string directory =
        path.find('\\') == std::string::npos ? DosPathAsWritten(path) : ResolveDosPath(path);
    // The pair goes first: its DOOR.SYS would also satisfy the last test, and USERINFO.DAT would
    // then be ignored. One file of the pair without the other is not enough.
    if (FileIn(directory, "USERINFO.DAT") && FileIn(directory, "DOOR.SYS"))
      return LocatedDropFile{DropFileKind::kWildcat, directory, directory, std::nullopt};
    if (std::optional<std::string> found = FileIn(directory, "DOOR32.SYS"))
      return LocatedDropFile{DropFileKind::kDoor32Sys, *found, directory, std::nullopt};
    if (std::optional<std::string> found = FileIn(directory, "DOOR.SYS"))
      return LocatedDropFile{DropFileKind::kDoorSys, *found, directory, std::nullopt};
    throw Failure(kErrorFileNotFound, DropFileSearchName(requested), "no drop file");
  }
  // The path is no directory, so it must name a file; its contents are read only when its name
  // does not settle the kind.
  const std::optional<std::string> found = FindRegularDosFile(path);
  if (!found) throw Failure(kErrorFileNotFound, path, "no drop file");
  const std::string& file = *found;
  if (UpperAscii(BaseName(file)) == "DOOR32.SYS")
    return LocatedDropFile{DropFileKind::kDoor32Sys, file, DirectoryOf(file), std::nullopt};
  std::vector<std::string> lines = ReadTextLines(file, path);
  // The kind is worked out before the lines are moved into the result, which leaves the local
  // vector unusable.
  const DropFileKind kind = LooksLikeDoor32Sys(lines) ? DropFileKind::kDoor32Sys : DropFileKind::kDoorSys;
  return LocatedDropFile{kind, file, DirectoryOf(file), std::move(lines)};
}

DropLines DropLinesFromDoorSys(const std::vector<std::string>& doorSys) {
  DropLines drop;
  for (int n = 1; n <= DropLines::kLastLine - DropLines::kDoorSysOffset; ++n)
    drop.SetLine(n + DropLines::kDoorSysOffset, LineOf(doorSys, n));
  drop.SetLine(drop_line::kCallerName, LineOf(doorSys, 10));
  // COM0: is the host's own keyboard.
  if (UpperAscii(Trimmed(LineOf(doorSys, door_sys_line::kComPort))).starts_with("COM0"))
    drop.SetLine(drop_line::kLocalCaller, "LOCAL");
  drop.SetLine(drop_line::kVisitTimeAndDate, LineOf(doorSys, 44));
  // Line 19 holds the minutes; a host that fills only line 18 gives seconds.
  std::string minutes = Trimmed(LineOf(doorSys, 19));
  if (minutes.empty() && !Trimmed(LineOf(doorSys, 18)).empty())
    minutes = WholeText(ParseNumber(LineOf(doorSys, 18)) / 60);
  drop.SetLine(drop_line::kMinutesLeft, minutes);
  drop.SetLine(drop_line::kSecurityLevel, Trimmed(LineOf(doorSys, 15)));
  drop.SetLine(drop_line::kDayMinutes, "0");
  return drop;
}

// Name, level and minutes are each stored twice, once as a USERINFO.DAT line and once as a
// DOOR.SYS line, so a reader of either half sees the same values. Keep both in step when changing
// one.
DropLines DropLinesFromDoor32Sys(const std::vector<std::string>& door32Sys) {
  DropLines drop;
  std::string name = Trimmed(LineOf(door32Sys, 6));
  if (name.empty()) name = Trimmed(LineOf(door32Sys, 7));
  const Door32Connection connection = Door32ConnectionFrom(door32Sys);
  const std::string minutes = Trimmed(LineOf(door32Sys, 9));
  const std::string level = Trimmed(LineOf(door32Sys, 8));
  const std::optional<int> emulation = WholeNumber(LineOf(door32Sys, 10));

  drop.SetLine(drop_line::kCallerName, name);
  if (connection.commType == kDoor32Local) drop.SetLine(drop_line::kLocalCaller, "LOCAL");
  drop.SetLine(drop_line::kMinutesLeft, minutes);
  drop.SetLine(drop_line::kSecurityLevel, level);
  drop.SetLine(drop_line::kDayMinutes, "0");

  auto doorSys = [&drop](int n, std::string text) {
    drop.SetLine(n + DropLines::kDoorSysOffset, std::move(text));
  };
  // The line is the handle of line 2, not a COM port; port 1 only marks it as in use.
  doorSys(door_sys_line::kComPort, connection.commType == kDoor32Local ? "COM0:" : "COM1:");
  doorSys(door_sys_line::kNodeNumber, Trimmed(LineOf(door32Sys, 11)));
  doorSys(door_sys_line::kHostLocalScreen, "Y");
  doorSys(10, name);
  doorSys(15, level);
  // "45" minutes become "2700" seconds; a blank stays blank instead of turning into a number.
  doorSys(18, minutes.empty() ? "" : WholeText(ParseNumber(minutes) * 60));
  doorSys(19, minutes);
  // 0 is plain ASCII; ANSI, Avatar, RIP and the rest all take ANSI codes.
  doorSys(door_sys_line::kEmulation, emulation && *emulation == 0 ? "NG" : "GR");
  return drop;
}

Door32Connection Door32ConnectionFrom(const std::vector<std::string>& door32Sys) {
  return Door32Connection{WholeNumber(LineOf(door32Sys, 1)).value_or(-1),
                          WholeNumber(LineOf(door32Sys, 2)).value_or(-1)};
}

std::string WithTextLine(std::string_view text, int n, std::string_view value) {
  std::string out;
  std::size_t pos = 0;
  // Used as it stands when the text has no complete line end to imitate.
  std::string lastEnd = "\r\n";
  for (int line = 1;; ++line) {
    if (pos >= text.size()) {
      // Past the end: empty lines up to line n, each ended as the file's last line was.
      if (out.ends_with('\r')) {
        out += '\n';  // the last line ended in a CR alone: its LF was missing
      } else if (!out.empty() && !out.ends_with('\n')) {
        out += lastEnd;
      }
      // The count carries on from the outer loop, where line is the number of the first line the
      // text lacks.
      for (; line < n; ++line) out += lastEnd;
      out += value;
      out += lastEnd;
      return out;
    }
    std::size_t end = text.find('\n', pos);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = text.size();
    std::size_t contentEnd = end;
    // The CR belongs to the line end, not to the content, so replacing the content keeps it.
    if (contentEnd > pos && text[contentEnd - 1] == '\r') --contentEnd;
    const std::string_view lineEnd = text.substr(contentEnd, ended ? end + 1 - contentEnd : end - contentEnd);
    // Only an end with its LF is remembered; a lone CR at the end of the text is no model for
    // added lines.
    if (ended) lastEnd = std::string(lineEnd);
    if (line == n) {
      out += value;
      // Empty when the last line had no end, so the file does not gain one.
      out += lineEnd;
      out += text.substr(ended ? end + 1 : end);
      return out;
    }
    out += text.substr(pos, (ended ? end + 1 : end) - pos);
    pos = ended ? end + 1 : end;
  }
}

std::string WithTimeLeft(DropFileKind kind, std::string_view text, long long minutes) {
  const std::string minutesText = WholeText(static_cast<double>(minutes));
  switch (kind) {
    case DropFileKind::kDoorSys:
      return WithTextLine(WithTextLine(text, 18, WholeText(static_cast<double>(minutes) * 60)), 19,
                          minutesText);
    case DropFileKind::kDoor32Sys: return WithTextLine(text, 9, minutesText);
    case DropFileKind::kWildcat: break;
  }
  return std::string(text);
}

}  // namespace minutary
