#pragma once
// The host's drop files in the node directory: USERINFO.DAT (read at start, rewritten when the
// caller leaves) and DOOR.SYS (read only).
#include <array>
#include <string>
#include <string_view>

namespace minutary {

// The name the error trap reports when the drop files cannot be read.
inline constexpr const char* kDropFilesName = "USERINFO,DOOR.SYS";
// The name it reports when USERINFO.DAT cannot be written back.
inline constexpr const char* kUserInfoFileName = "USERINFO.DAT";

// The drop lines, indexed by line number 0 to 80: lines 1 to 20 hold USERINFO.DAT, and DOOR.SYS
// line n is drop line n + 20.
class DropLines {
 public:
  static constexpr int kLastLine = 80;
  static constexpr int kDoorSysOffset = 20;
  static constexpr int kLinesWrittenBack = 18;

  // The text of drop line `n`; a number outside 0 to 80 is a failure of the program (error 9).
  const std::string& Line(int n) const;
  void SetLine(int n, std::string text);
  // The numeric value of the line's leading number; 0 for a line without one.
  double Number(int n) const;
  // DOOR.SYS line `n` (drop line n + 20).
  const std::string& DoorSysLine(int n) const { return Line(n + kDoorSysOffset); }

 private:
  std::array<std::string, kLastLine + 1> lines_;
};

// Reads USERINFO.DAT into drop lines 1, 2, 3, ... and then DOOR.SYS into 21, 22, 23, ..., both
// found whatever their case in `nodeDir`. Either file missing or empty fails naming
// "USERINFO,DOOR.SYS". A USERINFO.DAT of more than 20 lines has its lines from 21 on overwritten by
// DOOR.SYS; lines that would fall past drop line 80 are not kept. `foundNodeDir`, when given,
// receives `nodeDir` in its case on disk, as the open of USERINFO.DAT found it.
DropLines ReadDropFiles(std::string_view nodeDir, std::string* foundNodeDir = nullptr);

// Rewrites USERINFO.DAT in `nodeDir` with drop lines 1 to 18, each ended by CR LF, so that a crash
// leaves either the old or the new file; on a disk without room for a new copy the file is rewritten
// in place (ReplaceFileOrRewriteInPlace). The existing file's name (and its case) is kept.
// Failures name "USERINFO.DAT".
void WriteBackUserInfo(const DropLines& drop, std::string_view nodeDir);

// The node directory: `homeDir` + "WCWORK\NODE" + the node number written without blanks, found
// whatever its case. `homeDir` may use "\" or "/" and end in "\", "/", ":" or nothing.
std::string NodeDirectory(std::string_view homeDir, double nodeNumber);

// NodeDirectory as the home directory and node number write it, its case not looked up on disk.
std::string NodeDirectoryAsWritten(std::string_view homeDir, double nodeNumber);

}  // namespace minutary
