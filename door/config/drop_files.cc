/*
 * Merges the two drop files into one numbered array, writes the first lines back to USERINFO.DAT,
 * and builds a node's directory path. USERINFO.DAT is read first, because the directory it turns
 * up in is where DOOR.SYS is then read from.
 */
#include "door/config/drop_files.h"

#include <vector>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/files/replace_file.h"
#include "common/text/numbers.h"

namespace minutary {
namespace {

void CheckLineNumber(int n) {
  if (n < 0 || n > DropLines::kLastLine)
    throw Failure(kErrorSubscriptOutOfRange, "", "drop line " + std::to_string(n));
}

// Puts the lines of one drop file into drop lines first, first + 1, ...
void ReadDropFile(std::string_view nodeDir, std::string_view name, int first, DropLines& drop,
                  std::string* foundPath = nullptr) {
  std::vector<std::string> lines = ReadTextLines(JoinPath(nodeDir, name), kDropFilesName, foundPath);
  // Only a file without any lines is refused; after a short one, the drop lines it does not reach
  // keep what they held.
  if (lines.empty()) throw Failure(kErrorInputPastEnd, kDropFilesName, std::string(name) + " is empty");
  int n = first;
  for (std::string& line : lines) {
    // Hosts that append their own lines past what the array holds lose only those lines.
    if (n > DropLines::kLastLine) break;
    drop.SetLine(n++, std::move(line));
  }
}

}  // namespace

const std::string& DropLines::Line(int n) const {
  CheckLineNumber(n);
  return lines_[static_cast<size_t>(n)];
}

void DropLines::SetLine(int n, std::string text) {
  CheckLineNumber(n);
  lines_[static_cast<size_t>(n)] = std::move(text);
}

double DropLines::Number(int n) const {
  return ParseNumber(Line(n));
}

DropLines ReadDropFiles(std::string_view nodeDir, std::string* foundNodeDir) {
  DropLines drop;
  std::string userInfo;
  ReadDropFile(nodeDir, "USERINFO.DAT", 1, drop, &userInfo);
  // The directory USERINFO.DAT was found in: DOOR.SYS needs no second look for its case.
  const size_t slash = userInfo.rfind('/');
  // "/bbs/node1/USERINFO.DAT" gives "/bbs/node1". A slash at position 0 is kept, so that the root
  // stays "/" and does not turn into the empty string used for a path without a slash.
  std::string found = slash == std::string::npos ? "" : userInfo.substr(0, slash == 0 ? 1 : slash);
  ReadDropFile(found, "DOOR.SYS", DropLines::kDoorSysOffset + 1, drop);
  if (foundNodeDir) *foundNodeDir = std::move(found);
  return drop;
}

void WriteBackUserInfo(const DropLines& drop, std::string_view nodeDir) {
  std::string text;
  // A line that was never filled goes out empty, so the lines after it keep their numbers.
  for (int n = 1; n <= DropLines::kLinesWrittenBack; ++n) {
    text += drop.Line(n);
    text += "\r\n";
  }
  ReplaceFileOrRewriteInPlace(JoinPath(nodeDir, "USERINFO.DAT"), text, kUserInfoFileName);
}

std::string NodeDirectoryAsWritten(std::string_view homeDir, double nodeNumber) {
  std::string number = RealText(static_cast<float>(nodeNumber));
  // RealText puts a blank before a positive number; without this, node 2 would give "NODE 2" and
  // not "NODE2".
  if (!number.empty() && number.front() == ' ') number.erase(0, 1);
  return JoinPath(homeDir, "WCWORK/NODE" + number);
}

std::string NodeDirectory(std::string_view homeDir, double nodeNumber) {
  return ResolveDosPath(NodeDirectoryAsWritten(homeDir, nodeNumber));
}

}  // namespace minutary
