#include "door/visit/startup.h"

#include <cmath>
#include <cstdint>

#include "common/console/console.h"
#include "common/dates/julian.h"
#include "common/dates/visit_end.h"
#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/serial/line.h"
#include "common/text/cp437_glyphs.h"
#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/config/drop_files.h"
#include "door/terminal/input.h"
#include "door/visit/host_drop.h"
#include "door/visit/startup_hints.h"

namespace minutary {

const std::array<const char*, 10> kLocalBoxLines = {
    " You are now entering Minutary locally. To run Minutary through Wildcat!,",
    " use one of the following command lines.",
    "",
    " MINUTARY REMOTE  <== This command line assumes that you have only ONE node",
    "                      home directory as set in the SETUP program. The same",
    "                      batch file can be used for all nodes using this method.",
    "                      This is the command line to use in a single line system.",
    "",
    " MINUTARY C:\\HOME\\<== Where HOME is your node home directory. You must create",
    "                      a different batch file for each node using this method.",
};

namespace {

// Configuration line 5: 0 none, 1 XON/XOFF, 2 CTS, any other number (however large) both.
int FlowControlKind(double line) {
  const double kind = RoundHalfEven(line);
  return kind == 0 || kind == 1 || kind == 2 ? static_cast<int>(kind) : 3;
}

constexpr size_t kBoxInnerWidth = 78;

// Characters `start` (from 1) to start + count - 1 of `text`, as far as it reaches.
std::string_view Mid(std::string_view text, size_t start, size_t count) {
  if (start - 1 >= text.size()) return {};
  return text.substr(start - 1, count);
}

void WriteLocalLine(LocalConsole& console, std::string_view text) {
  console.Write(text);
  console.EndLine();
}

// The local visit: the box, the name prompt, and the drop lines the host would have written.
void StartLocalVisit(Visit& visit) {
  LocalConsole& console = visit.console;
  console.SetColour(kBrightWhite, kBlack);
  for (const std::string& row : LocalBoxRows()) WriteLocalLine(console, row);
  WriteLocalLine(console, "");
  WriteLocalLine(console, "");
  WriteLocalLine(console, "Just press [ENTER] to use " + visit.config.Line(config_line::kSysopName));
  console.Write(kNamePrompt);
  std::string name;
  // Without a local keyboard nobody can answer: the sysop's name is taken at once.
  if (console.KeyboardFd() >= 0) name = GetLocalLine(visit);
  if (name.empty()) name = visit.config.Line(config_line::kSysopName);

  visit.callerName = name;
  visit.drop.SetLine(drop_line::kCallerName, name);
  visit.drop.SetLine(drop_line::kMinutesLeft, kLocalVisitMinutes);
  visit.drop.SetLine(drop_line::kSecurityLevel, visit.config.Line(config_line::kLocalProfile));
  visit.drop.SetLine(drop_line::kDayMinutes, visit.config.Line(config_line::kLocalProfile));
  visit.drop.SetLine(drop_line::kLocalMinutesCopy, kLocalVisitMinutes);
  visit.localModeFlag = true;
  visit.portNumber = 0;
  visit.line.OpenPort(0, 0, 0, 0, 0, 0);
  visit.line.SetCarrierMode(kCarrierModeIgnore);
}

// The remote visit: the node, the drop files and the caller's line.
void StartRemoteVisit(Visit& visit) {
  visit.nodeNumber = NodeNumberFrom(visit.environment("WCNODEID"));
  std::optional<std::string> irq = visit.environment("WCIRQID");
  visit.interruptLine = ToInt16(ParseNumber(irq ? *irq : ""));
  // The node directory's case on disk is found by the open of its first drop file: a look at the
  // directory before would be one more round trip to the server of a shared door directory.
  visit.nodeDirectory = NodeDirectoryAsWritten(visit.config.Line(config_line::kHostHome), visit.nodeNumber);

  if (!visit.hostDrop.requested.empty()) {
    ReadHostDropFile(visit);
  } else {
    visit.currentFileName = kDropFilesName;
    try {
      visit.drop = ReadDropFiles(std::string(visit.nodeDirectory), &visit.nodeDirectory);
    } catch (const Failure& failure) {
      visit.nodeDirectory = ResolveDosPath(visit.nodeDirectory);
      throw WithDetail(failure, DropFilesHint(visit.doorDirectory, visit.nodeDirectory, visit.commandTail,
                                              visit.config.Line(config_line::kHostHome), visit.nodeNumber));
    }
  }
  visit.callerName = visit.drop.Line(drop_line::kCallerName);

  if (visit.drop.Line(drop_line::kLocalCaller) != "LOCAL") {
    visit.portNumber = PortNumberFrom(visit.drop.DoorSysLine(door_sys_line::kComPort));
    // A line named on the command line is the caller's whatever DOOR.SYS line 1 says.
    if (visit.portNumber == 0 && visit.line.NamesItsOwnDevice()) visit.portNumber = 1;
    visit.ansiFlag = AnsiFlagFor(visit.drop.DoorSysLine(door_sys_line::kEmulation), visit.ansiFlag);
    visit.localDisplayFlag = LocalDisplayFlagFor(visit.config.Line(config_line::kLocalScreen),
                                                 visit.drop.DoorSysLine(door_sys_line::kHostLocalScreen));
    // A port that cannot be opened is reported under its DOS name, not under the drop files.
    if (visit.portNumber != 0) visit.currentFileName = "COM" + std::to_string(visit.portNumber);
    try {
      visit.line.OpenPort(visit.portNumber, visit.interruptLine, 0, 0, 0,
                          FlowControlKind(visit.config.Number(config_line::kFlowControl)));
    } catch (const Failure& failure) {
      // The serial line names the device it tried.
      throw WithDetail(failure,
                       ComPortHint(visit.portNumber, failure.fileName(), visit.line.NamesItsOwnDevice()));
    }
  } else {
    visit.localModeFlag = true;
    visit.portNumber = 0;
    visit.line.OpenPort(0, 0, 0, 0, 0, 0);
    visit.line.SetCarrierMode(kCarrierModeIgnore);
  }
}

}  // namespace

std::string VisitModeFor(std::string_view commandTail) {
  return commandTail.empty() ? std::string(kLocalVisitMode) : std::string(commandTail);
}

double ClockTextSeconds(std::string_view text) {
  return 3600 * ParseNumber(Mid(text, 1, 2)) + 60 * ParseNumber(Mid(text, 4, 2));
}

std::array<std::string, 12> LocalBoxRows() {
  std::array<std::string, 12> rows;
  rows.front() =
      cp437::kDoubleTopLeft + std::string(kBoxInnerWidth, cp437::kDoubleHorizontal) + cp437::kDoubleTopRight;
  for (size_t i = 0; i < kLocalBoxLines.size(); ++i) {
    std::string inner = kLocalBoxLines[i];
    inner.resize(kBoxInnerWidth, ' ');
    rows[i + 1] = cp437::kDoubleVertical + inner + cp437::kDoubleVertical;
  }
  rows.back() = cp437::kDoubleBottomLeft + std::string(kBoxInnerWidth, cp437::kDoubleHorizontal) +
                cp437::kDoubleBottomRight;
  return rows;
}

double NodeNumberFrom(const std::optional<std::string>& text) {
  double number = ParseNumber(text ? *text : "");
  return number == 0 ? 1 : number;
}

int PortNumberFrom(std::string_view comField) {
  return static_cast<int>(ParseNumber(Mid(comField, 4, 1)));
}

int LocalDisplayFlagFor(std::string_view setting, std::string_view hostDisplay) {
  if (setting == "READ WILDCAT!") return hostDisplay == "Y" ? 1 : 0;
  if (setting == "ALWAYS ON") return 1;
  if (setting == "ALWAYS OFF") return 0;
  return 1;
}

int AnsiFlagFor(std::string_view graphics, int current) {
  if (graphics == "GR") return 1;
  if (graphics == "NG") return 0;
  return current;
}

void FixVisitEnd(Visit& visit) {
  ClockReading now = ReadDateAndSeconds(visit.clock);
  double minutes = visit.drop.Number(drop_line::kMinutesLeft);
  if (visit.config.Line(config_line::kDailyMinutes) == "DAY") {
    minutes += visit.drop.Number(drop_line::kDayMinutes);
    visit.drop.SetLine(drop_line::kDayMinutes, "0");
  }
  visit.visitEnd = VisitEndAfter(Date2Julian(now.date), std::floor(now.seconds), minutes);
}

void StartUp(Visit& visit) {
  visit.console.ClearScreen();

  visit.visitMode = VisitModeFor(visit.commandTail);
  // A host that names its drop file starts a caller's visit without a tail.
  if (!visit.hostDrop.requested.empty() && visit.commandTail.empty()) visit.visitMode = "REMOTE";
  visit.localDisplayFlag = true;

  double seconds = visit.clock.SecondsSinceMidnight();
  // Milliseconds, so that two nodes starting in the same second still draw different numbers.
  visit.random.Seed(static_cast<uint32_t>(std::llround(seconds * 1000)));
  visit.console.SetColour(kBrightWhite, kBlack);

  visit.currentFileName = kConfigFileName;
  try {
    visit.config = ReadDoorConfig(visit.doorDirectory, visit.commandTail);
  } catch (const Failure& failure) {
    throw WithDetail(failure, ConfigFileHint(visit.doorDirectory));
  }

  visit.closingStart = ClockTextSeconds(visit.config.Line(config_line::kClosingStart));
  visit.closingEnd = ClockTextSeconds(visit.config.Line(config_line::kClosingEnd));

  if (visit.IsLocalVisit())
    StartLocalVisit(visit);
  else
    StartRemoteVisit(visit);

  FixVisitEnd(visit);
  visit.localScreen.ArmKeys();
  visit.sysopSide = &visit.localScreen;
  visit.programName = kProgramName;
  visit.programVersion = kProgramVersion;
}

}  // namespace minutary
