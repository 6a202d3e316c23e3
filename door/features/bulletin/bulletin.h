#pragma once
// The statistics bulletin that the host shows to every caller, rewritten at the end of each remote
// visit: a 22-row framed screen with the door-wide bank figures, the last caller, the raffle pot, the
// door uses and the last winners of the three games.
// Needs no visit: the leaving gathers the figures and names the file.
#include <string>
#include <vector>

namespace minutary {

struct BulletinFigures {
  const std::vector<std::string>* configLines;  // configuration lines by number (14: sysop's raffle share)
  const std::vector<std::string>* masterItems;  // master items by number, 1 to 20
  std::string callerNameField;                  // the first 25 characters of the caller's record
  double totalBankBalance = 0;
  double userCount = 0;
};

// The bulletin's bytes: host display codes, the frame with CR LF between rows, no line end at the end.
std::string BulletinText(const BulletinFigures& figures);

// Writes the bulletin to `path` (configuration line 13), replacing the old file whole.
void WriteBulletins(const std::string& path, const BulletinFigures& figures);

}  // namespace minutary
