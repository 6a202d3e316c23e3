/*
 * Brings a session from its constructor to the point where the menu can run. SysopStartUp opens
 * the shared files, splits the argument, finds the end of the caller's time, reads configuration
 * and drop files, and opens the line last. The order matters: the record check needs the open user
 * database, the colour codes need the drop lines, and the line needs the configuration and the
 * final localModeFlag. Along the way s.currentFileName is set ahead of file work, so that a
 * failure can be reported with the right name.
 */
#include "sysop/sysop_startup.h"

#include <cmath>
#include <utility>
#include <vector>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "common/dates/julian.h"
#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/serial/line.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "door/config/config_lines.h"
#include "door/config/door_config.h"
#include "door/config/host_drop_file.h"
#include "sysop/terminal/sysop_time.h"

namespace minutary {
namespace {

// Two hours. The input wait skips the time limit in a local run, so this figure does not end one
// there.
constexpr double kLocalRunSeconds = 7200;

// Indexed by SysopColour, so the order must match that enum: the first entry is kBlue, the last
// kGrey.
constexpr std::array<const char*, kSysopColourCount> kAnsiColours = {
    "\x1b[1;34;40m", "\x1b[1;32;40m", "\x1b[1;36;40m", "\x1b[1;31;40m",
    "\x1b[1;35;40m", "\x1b[1;33;40m", "\x1b[1;37;40m", "\x1b[1;47;40m",
};

// Reads one drop file into drop lines first, first + 1, ... as far as they reach.
void ReadSysopDropFile(SysopSession& s, std::string_view name, int first) {
  s.currentFileName = std::string(name);
  // The directory comes from s.runModeText, which is why ReadHostDropFile changes that field
  // before calling here.
  const std::string path = ResolveDosPath(JoinPath(NormalizeSlashes(s.runModeText), name));
  std::vector<std::string> lines = ReadTextLines(path, s.currentFileName);
  int n = first;
  for (std::string& line : lines) {
    // Surplus lines are dropped. A short file leaves the remaining drop lines as they were.
    if (n > DropLines::kLastLine) break;
    s.drop.SetLine(n++, std::move(line));
  }
}

// The drop file the door was named (--dropfile), read as the door reads it.
void ReadHostDropFile(SysopSession& s) {
  s.currentFileName = DropFileSearchName(s.dropFile);
  const LocatedDropFile found = LocateDropFile(s.dropFile);
  if (found.kind == DropFileKind::kWildcat) {
    const std::string home = s.runModeText;
    // ReadSysopDropFile looks in runModeText, so the field points at the found directory during
    // the two reads. It is put back afterwards because IsLocalRun compares this same field.
    s.runModeText = found.directory;
    ReadSysopDropFile(s, "USERINFO.DAT", 1);
    ReadSysopDropFile(s, "DOOR.SYS", DropLines::kDoorSysOffset + 1);
    s.runModeText = home;
    return;
  }
  s.currentFileName = found.path;
  // The search may already have read the file; its lines are then used and the file is not read
  // again.
  const std::vector<std::string> lines = found.lines ? *found.lines : ReadTextLines(found.path, found.path);
  if (lines.empty()) throw Failure(kErrorInputPastEnd, found.path, "the drop file is empty");
  s.drop = found.kind == DropFileKind::kDoorSys ? DropLinesFromDoorSys(lines) : DropLinesFromDoor32Sys(lines);
}

void OpenSharedFiles(SysopSession& s) {
  // Each name is set before its open, so a failure names the file that caused it. The opened
  // objects stay in the session for later screens.
  s.currentFileName = "MUMASTER.DAT";
  s.masterFile.emplace(MasterFile::Open(s.doorDirectory));
  s.currentFileName = kUserDatabaseFileName;
  s.userDatabase.emplace(UserDatabase::Open(s.doorDirectory));
  s.currentFileName = "TIME.PRZ";
  s.prizeFile.emplace(PrizeFile::Open(s.doorDirectory));
}

void OpenCallerLine(SysopSession& s) {
  // With no caller on a line, the port is opened with all zeros, carrier is ignored and portOpen
  // stays false.
  if (s.localModeFlag) {
    s.line.OpenPort(0, 0, 0, 0, 0, 0);
    s.line.SetCarrierMode(kCarrierModeIgnore);
    return;
  }
  const std::string& comField = s.drop.DoorSysLine(door_sys_line::kComPort);
  // The port is the fourth character: "COM2:" gives 2. A field of fewer than four characters gives
  // 0.
  int port = comField.size() >= 4 ? static_cast<int>(ParseNumber(comField.substr(3, 1))) : 0;
  // A line the door named for it is the caller's whatever DOOR.SYS line 1 says (as in the door).
  if (port == 0 && s.line.NamesItsOwnDevice()) port = 1;
  if (port != 0) s.currentFileName = "COM" + std::to_string(port);
  s.line.OpenPort(port, s.interruptLine, 0, 0, 0,
                  SysopFlowControl(s.config.Number(config_line::kFlowControl)));
  // Set after the open, so an open that throws leaves it false.
  s.portOpen = true;
}

}  // namespace

SysopArgument ParseSysopArgument(std::string_view tail) {
  SysopArgument argument;
  const std::string text(TrimTrailingBlanks(tail));
  argument.runModeText = text.empty() ? std::string(kSysopLocalRun) : text;
  // Without "~" the whole text stays as runModeText and hasRecord stays false; SysopStartUp then
  // accepts nothing but LOCAL.
  if (text.find('~') == std::string::npos) return argument;
  const size_t percent = text.find('%');
  if (percent == std::string::npos || percent > text.rfind('~'))
    throw Failure(kErrorIllegalFunctionCall, "", "the argument \"" + text + "\" is not P%R~I");
  argument.hasRecord = true;
  argument.interruptLine = static_cast<int>(ParseNumber(text.substr(text.size() - 1)));
  // The text passed still ends in "~I", as in "3~4", so this relies on ParseNumber stopping at the
  // "~".
  argument.recordNumber = static_cast<int64_t>(ParseNumber(text.substr(percent + 1)));
  argument.runModeText = text.substr(0, percent);
  return argument;
}

std::array<std::string, kSysopColourCount> SysopColourCodes(const DropLines& drop) {
  std::array<std::string, kSysopColourCount> codes;
  if (drop.DoorSysLine(door_sys_line::kEmulation) == "GR")
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = kAnsiColours[i];
  // Tested last so that it overrides "GR". The codes are all set or all empty, and AnsiCaller
  // depends on that, as it looks at the first one alone.
  if (drop.Line(6) == "NG") codes.fill("");
  return codes;
}

int SysopFlowControl(double line) {
  const double kind = RoundHalfEven(line);
  // Rounded first, so 1.5 counts as 2, while 7 or -1 gives 3. The comparison is made on the
  // double, so a value too large for int is never cast.
  return kind == 0 || kind == 1 || kind == 2 ? static_cast<int>(kind) : 3;
}

void SysopStartUp(SysopSession& s) {
  // Today's day is needed first: HandOverDayOf takes it below, and a local run keeps it.
  s.startDay = Date2Julian(ReadDateAndSeconds(s.clock).date);
  OpenSharedFiles(s);

  const SysopArgument argument = ParseSysopArgument(s.commandTail);
  // IsLocalRun reads this field, so it must be set before the first test of the mode.
  s.runModeText = argument.runModeText;
  if (argument.hasRecord) {
    s.callerRecordNumber = argument.recordNumber;
    s.interruptLine = argument.interruptLine;
    s.currentFileName = kUserDatabaseFileName;
    // The end moment is written back into this record when the program ends: it must be there.
    if (s.callerRecordNumber < 1 || s.callerRecordNumber > s.userDatabase->UserRecordCount())
      throw Failure(kErrorBadRecordNumber, kUserDatabaseFileName,
                    "no record " + std::to_string(s.callerRecordNumber));
    const UserRecord caller = s.userDatabase->ReadUserRecord(s.callerRecordNumber);
    s.endMoment = caller.handOverEndMoment;
    // The end moment counts from midnight of the door's day: yesterday for a run that started just
    // after midnight. The program's clock counts from there too, and so does the moment written back.
    if (!s.IsLocalRun()) s.startDay = HandOverDayOf(caller.handOverDay, s.startDay);
  } else if (!s.IsLocalRun()) {
    throw Failure(kErrorIllegalFunctionCall, "", "a caller's run needs the argument P%R~I");
  }

  s.programName = kSysopProgramName;
  s.programVersion = kSysopProgramVersion;
  s.currentFileName = kConfigFileName;
  s.config = ReadDoorConfig(s.doorDirectory, "");
  if (s.IsLocalRun()) s.localModeFlag = true;
  s.console.SetColour(kLightMagenta, kBlack);

  if (s.IsLocalRun()) {
    s.callerName = kSysopLocalCallerName;
    // Started at 10:00, this is 36000 + 7200 = 43200. It also replaces the end moment read above
    // when the argument was LOCAL with a record number.
    s.endMoment = SessionSecondsNow(s) + kLocalRunSeconds;
  } else {
    if (s.dropFile.empty()) {
      ReadSysopDropFile(s, "USERINFO.DAT", 1);
      ReadSysopDropFile(s, "DOOR.SYS", DropLines::kDoorSysOffset + 1);
    } else {
      ReadHostDropFile(s);
    }
    s.callerName = s.drop.Line(drop_line::kCallerName);
  }
  // Here localModeFlag and IsLocalRun part: a local caller sent by the door has no line, but the
  // time limit still applies.
  if (s.drop.Line(drop_line::kLocalCaller) == "LOCAL") s.localModeFlag = true;
  // Nobody could answer a single prompt: end now rather than wait for ever.
  if (s.localModeFlag && s.console.KeyboardFd() < 0)
    throw ProgramStop(
        std::string("musysop: no local keyboard (--console=none, or no terminal) and no caller's line (") +
        (s.IsLocalRun() ? "a run by hand" : "the drop file names a local caller") +
        "): nothing to read a key from");
  s.colourCodes = SysopColourCodes(s.drop);
  OpenCallerLine(s);
  // Start-up is over, so a later error is not blamed on the last file opened here.
  s.currentFileName.clear();
}

}  // namespace minutary
