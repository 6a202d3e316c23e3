#pragma once
// The door-wide state of one visit: the terminal state every screen prints and reads through, plus
// the values that start-up fixes and admission adds. Every step of the door takes the visit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/data/master_file.h"
#include "common/data/master_item.h"
#include "common/data/user_database.h"
#include "common/data/user_record.h"
#include "common/files/append_log.h"
#include "common/serial/com_port.h"
#include "door/config/config_lines.h"
#include "door/config/door_config.h"
#include "door/config/drop_files.h"
#include "door/config/host_drop_file.h"
#include "door/config/permissions.h"
#include "door/core/byte_bank_state.h"
#include "door/core/gamble_state.h"
#include "door/core/local_screen.h"
#include "door/core/random.h"
#include "door/core/transfer_state.h"
#include "door/terminal/terminal.h"

namespace minutary {

inline constexpr const char* kProgramName = "Minutary";
inline constexpr const char* kProgramVersion = "3.12";
inline constexpr const char* kLocalVisitMode = "LOCAL";

struct Visit : Terminal {
  // `doorDirectory`: the directory holding MINUTARY.CFG (the working directory the door runs in);
  // `commandTail`: the command-line tail as the host passed it; `environment`: where WCNODEID and
  // WCIRQID are read.
  Visit(Line& line, LocalConsole& console, Clock& clock, Random& random, std::string doorDirectory,
        std::string commandTail, EnvironmentLookup environment)
      : Terminal(line, console, clock),
        random(random),
        environment(std::move(environment)),
        doorDirectory(std::move(doorDirectory)),
        commandTail(std::move(commandTail)) {}

  Random& random;
  EnvironmentLookup environment;
  // False when the door runs without a local console at all: plain messages then go to standard
  // error. (localDisplayFlag says whether the screens' text is also shown on it; localModeFlag that
  // no serial port is in use; IsLocalVisit() that the visit was started in local mode.)
  bool hasLocalConsole = true;
  // The last plain message shown on the local screen, repeated on standard error once the screen
  // is given back at the end (a terminal's own screen is restored then, and the message with it).
  std::string plainMessage;

  // Start-up's values.
  std::string doorDirectory;
  std::string commandTail;
  std::string visitMode;      // "LOCAL" for a local visit; anything else is remote
  DoorConfig config;          // configuration lines 1 to 30
  DropLines drop;             // drop lines: USERINFO.DAT 1-20, DOOR.SYS line n at n + 20
  std::string callerName;     // drop line 1 as read (or typed in local mode)
  double nodeNumber = 0;      // WCNODEID; 0 or missing gives 1 (remote visits only)
  int16_t interruptLine = 0;  // WCIRQID; 0 = the port's usual line
  int portNumber = 0;         // the port given to OpenPort; 0 = none
  std::string nodeDirectory;  // configuration line 12 + "WCWORK\NODE" + node number; empty when local
  double closingStart = 0;    // the closing window in seconds after midnight; both 0: never closes
  double closingEnd = 0;
  std::string currentFileName;  // the file being opened, named by the error trap
  std::string programName = kProgramName;
  std::string programVersion = kProgramVersion;

  // Flags of the visit's course.
  bool recordLoadedFlag = false;  // once the caller's record is read and the permissions set
  bool loggingFlag = false;       // while the visit log is open
  bool logOffFlag = false;        // when the caller logs off through the door

  // Admission's values.
  int64_t callerRecordNumber = 0;  // the caller's record in TIME.DAT; fixed for the visit
  UserRecord userRecord;           // the caller's record as the door holds it
  // The caller's record as this visit last read or wrote it: the base of the merge by which
  // SaveCallerRecord keeps what others wrote to the stored record meanwhile.
  UserRecord callerRecordAsStored;
  MasterItems masterItems;                   // items 1 to 20 of MUMASTER.DAT
  Permissions permissions;                   // the profile with the caller's overrides laid over it
  std::optional<UserDatabase> userDatabase;  // TIME.DAT, open for the whole visit
  std::optional<MasterFile> masterFile;      // MUMASTER.DAT, open for the whole visit
  // The visit log, opened once by admission and appended to while loggingFlag is 1; it closes when
  // the visit goes.
  AppendLog visitLog;

  // The door's own line, console, charset and drop-file choice, passed on to the sysop program.
  std::vector<std::string> sysopProgramOptions;
  // The door's own executable, beside which the sysop program is looked for; empty: not looked at.
  std::string ownExecutable;
  // Readable once a stop signal has come (StopSignals): watched while the sysop program runs, so that
  // a host can end the visit then too. -1: none.
  int stopSignalFd = -1;
  ByteBankState byteBank;  // the Byte/Download bank's host values and host files
  // The sysop's status rows and keys; start-up makes it the terminal's sysop side.
  LocalScreen localScreen{*this};
  GambleState gamble;      // the gambling house's once-per-visit screens
  HostDropFile hostDrop;   // the drop file of a host other than Wildcat!, named by --dropfile
  TransferState transfer;  // the time transfer's selected receiver

  bool IsLocalVisit() const { return visitMode == kLocalVisitMode; }
  // The BBS's name, configuration line 1.
  const std::string& BbsName() const { return config.Line(config_line::kBbsName); }
};

}  // namespace minutary
