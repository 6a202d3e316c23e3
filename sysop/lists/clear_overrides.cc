/*
 * Rewrites the user database in one scan after a single Y. Each record is compared with its
 * cleared copy and written only when the two differ, and changed names are gathered in a map on
 * the way. The prize file is brought in line with that map once the scan is over.
 */
#include "sysop/lists/clear_overrides.h"

#include <map>
#include <string>

#include "common/text/text_fields.h"
#include "sysop/prizes/prize_records.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"
#include "sysop/user_record_write.h"

namespace minutary {

UserRecord WithoutOverrides(const UserRecord& record) {
  UserRecord cleared = record;
  cleared.overrides = UserOverrides{};
  cleared.name = UpperAscii(record.name);
  return cleared;
}

void RunClearOverrides(SysopSession& s) {
  s.remotePrefix = "\f";
  SysopPrintLine(s);
  SysopNewScreen(s);
  SysopPrintPiece(s, SysopColour::kWhite,
                  "WARNING!: This function will clear all user overrides and can't be aborted.");
  s.messageLine = "Do you wish to continue (Y/N)";
  SysopPrintLine(s);
  s.allowedKeys = "YN";
  SysopGetKey(s);
  // An empty answer counts as N, so nothing but a Y reaches the scan.
  if (UpperAscii(s.answer.empty() ? 'N' : s.answer.front()) != 'Y') return;
  s.messageLine = "Working...Please be patient...";
  SysopPrintLine(s);

  s.currentFileName = kUserDatabaseFileName;
  std::map<std::string, std::string> renamed;  // old name field -> new one
  s.userDatabase->ScanUserRecords([&](int64_t number, const UserRecord& seen) {
    const UserRecord cleared = WithoutOverrides(seen);
    if (cleared == seen) return true;  // nothing to clear: no locked rewrite of the record
    const UserWriteResult result = WriteUserChanges(s, number, seen, cleared);
    // Takes the name as it was written, not as it was planned, so that the prizes follow the
    // record.
    if (result.written.name != seen.name) renamed.emplace(seen.name, result.written.name);
    return true;
  });
  s.currentFileName = kPrizeFileName;
  MovePrizesToNewNames(*s.prizeFile, renamed);

  s.messageLine = "Done...";
  SysopPrintLine(s);
  SysopPressEnter(s);
}

}  // namespace minutary
