#pragma once
// Drop files of hosts other than Wildcat!: a DOOR.SYS alone or a DOOR32.SYS, named on the door's
// command line (--dropfile=PATH) in any layout. Their lines are laid into the door's drop lines as a
// Wildcat! host would have written them (docs/host-drop-files.md gives every rule), and the door's
// result goes back into the file's own time fields.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/config/drop_files.h"

namespace minutary {

enum class DropFileKind {
  kWildcat,    // USERINFO.DAT with DOOR.SYS in the node directory
  kDoorSys,    // DOOR.SYS alone, the 52-line form
  kDoor32Sys,  // DOOR32.SYS, 11 lines
};

// The host's drop file of the visit, for the hand-back. Part of the visit's state.
struct HostDropFile {
  std::string requested;  // --dropfile as given; empty: Wildcat's pair in the node directory
  DropFileKind kind = DropFileKind::kWildcat;
  std::string path;             // the DOOR.SYS or DOOR32.SYS read (kind other than kWildcat)
  bool reportTimeLeft = false;  // print "minutary: time-left=<minutes>" on standard error at the end
};

// The file a --dropfile value stands for. A file is taken as it is: a DOOR32.SYS when its name is
// DOOR32.SYS (any case) or its first line is a comm type 0 to 2, else a DOOR.SYS. A directory is
// searched for, in this order, USERINFO.DAT with DOOR.SYS (the Wildcat! pair), DOOR32.SYS, DOOR.SYS.
struct LocatedDropFile {
  DropFileKind kind = DropFileKind::kWildcat;
  std::string path;       // the file; for the Wildcat! pair, the directory
  std::string directory;  // the node directory: the file's own
  // The file's lines when finding it meant reading it (a file named by path whose kind was told
  // from its contents); none otherwise, and the file is read where it is used.
  std::optional<std::vector<std::string>> lines;
};
// Throws Failure 53 naming what was looked for when nothing is found there.
LocatedDropFile LocateDropFile(std::string_view requested);

// What was looked for at `requested`, as the error trap names it.
std::string DropFileSearchName(std::string_view requested);

// The drop lines of a DOOR.SYS alone: DOOR.SYS line n is drop line n + 20, as with Wildcat!, and the
// USERINFO.DAT lines the door reads are made from DOOR.SYS's own.
DropLines DropLinesFromDoorSys(const std::vector<std::string>& doorSys);

// The drop lines of a DOOR32.SYS: the USERINFO.DAT lines and the DOOR.SYS lines the door reads are
// made from its 11 lines.
DropLines DropLinesFromDoor32Sys(const std::vector<std::string>& door32Sys);

// DOOR32.SYS line 1: how the caller is connected.
inline constexpr int kDoor32Local = 0;
inline constexpr int kDoor32Serial = 1;
inline constexpr int kDoor32Telnet = 2;

// The comm type (line 1) and the handle (line 2) of a DOOR32.SYS; -1 for a value that is missing or
// not a number.
struct Door32Connection {
  int commType = -1;
  int handle = -1;
};
Door32Connection Door32ConnectionFrom(const std::vector<std::string>& door32Sys);

// `text` with its line `n` (from 1) replaced by `value`, every other byte kept, the line's own end
// (CR LF or LF) kept. A file with fewer lines gets empty ones up to it, ended as its last line is.
std::string WithTextLine(std::string_view text, int n, std::string_view value);

// The drop file's text with the door's minutes left in its time fields: DOOR.SYS lines 18 (seconds,
// minutes x 60) and 19 (minutes); DOOR32.SYS line 9 (minutes).
std::string WithTimeLeft(DropFileKind kind, std::string_view text, long long minutes);

}  // namespace minutary
