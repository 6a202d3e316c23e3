#pragma once
// The program-wide state of one run of the sysop program: the terminal state every screen prints and
// reads through, plus what start-up fixes. Every step of the program takes the session.
//
// The session is a Terminal, the door's terminal state, so that both programs share one set of calls
// on the caller's line and the local keyboard (door/terminal/caller_line.h, key_reading.h). The door's
// output state, hot key, status mode and graphic menus setting are not used here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/data/master_file.h"
#include "common/data/prize_file.h"
#include "common/data/user_database.h"
#include "door/config/door_config.h"
#include "door/config/drop_files.h"
#include "door/terminal/terminal.h"

namespace minutary {

inline constexpr const char* kSysopProgramName = "Minutary";
inline constexpr const char* kSysopProgramVersion = "3.1";
inline constexpr const char* kSysopLocalRun = "LOCAL";
inline constexpr const char* kSysopLocalCallerName = "*** SYSOP ***";

// The colour codes, in this order.
enum class SysopColour { kBlue, kGreen, kCyan, kRed, kMagenta, kYellow, kWhite, kGrey };
inline constexpr int kSysopColourCount = 8;

struct SysopSession : Terminal {
  // `doorDirectory`: the working directory, which holds the door's files; `commandTail`: the one
  // argument the door passes ("" for a run by hand).
  SysopSession(Line& line, LocalConsole& console, Clock& clock, std::string doorDirectory,
               std::string commandTail)
      : Terminal(line, console, clock),
        doorDirectory(std::move(doorDirectory)),
        commandTail(std::move(commandTail)) {}

  std::string doorDirectory;
  std::string commandTail;
  std::string runModeText;  // "LOCAL", or the node directory the door named
  // The door's --dropfile (a DOOR.SYS or DOOR32.SYS, or their directory); empty: the Wildcat! pair
  // in the node directory.
  std::string dropFile;
  int64_t callerRecordNumber = 0;  // the caller's record in TIME.DAT (not used in a local run)
  int interruptLine = 0;           // passed to the line
  // When the caller's time runs out, in seconds after midnight of `startDay` (so past 86400 when
  // it falls a day later). Moved by the arrow keys and by Change Your Time Left.
  double endMoment = 0;
  // The day number the program's moments count from: the day the door handed the caller over on
  // in a caller's run, else the day the program started on.
  int32_t startDay = 0;
  DropLines drop;          // USERINFO.DAT 1-20, DOOR.SYS line n at n + 20
  DoorConfig config;       // MINUTARY.CFG lines 1 to 30
  std::string callerName;  // shown on the status row
  std::string programName = kSysopProgramName;
  std::string programVersion = kSysopProgramVersion;
  std::array<std::string, kSysopColourCount> colourCodes;  // ANSI sequences, or all empty
  std::string currentFileName;                             // the file being opened, named by the error trap
  // Bytes for the caller not yet sent: the output is sent in large writes (see SysopSend).
  std::string pendingCallerBytes;
  bool portOpen = false;         // the caller's line is taken into use
  std::string minutesShown;      // the figure on the status row, for the refresh
  bool statusRowsDrawn = false;  // the status rows are on the local screen
  // A message that ends the run, for standard error once the local screen is gone (where it would
  // not stay readable, or where there is none).
  std::string plainMessage;

  // The three files held open for the whole run.
  std::optional<UserDatabase> userDatabase;
  std::optional<PrizeFile> prizeFile;
  std::optional<MasterFile> masterFile;

  bool IsLocalRun() const { return runModeText == kSysopLocalRun; }
  const std::string& ColourCode(SysopColour colour) const { return colourCodes[static_cast<size_t>(colour)]; }
  // The caller's terminal takes ANSI codes (the colour codes are set).
  bool AnsiCaller() const { return !colourCodes[0].empty(); }
  std::string Title() const { return programName + " " + programVersion; }
};

}  // namespace minutary
