/*
 * Merges the sysop's edits into the user record as the file holds it and moves the master totals
 * by the same amounts. WriteUserChanges takes its locks, reads the record anew, writes the merge
 * and reads it back. It then compares four versions of each listed field (drawn, edited, stored,
 * written) and collects those that both sides changed, which ShowChangedElsewhere prints.
 */
#include "sysop/user_record_write.h"

#include <optional>

#include "common/data/master_item.h"
#include "common/data/user_record_merge.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {
namespace {

std::string Shown(int16_t value) {
  return NumberText(value);
}
// The leading blank parts the value from the words printed before it ("was", "changed to", "now"),
// which end without one.
std::string Shown(char flag) {
  return std::string(" ") + flag;
}
std::string Shown(const std::string& text) {
  return " " + std::string(TrimTrailingBlanks(text));
}

// A field is noted when the sysop and another node both moved it away from the drawn value: drawn
// 100, edited 150, stored 120 is noted, but stored 100 is not. Two changes to the same new value
// are noted as well. The written value is shown, not compared.
template <typename T>
void NoteBoth(std::vector<ChangedElsewhere>& notes, const char* label, const T& asDrawn, const T& edited,
              const T& stored, const T& written) {
  if (edited != asDrawn && stored != asDrawn)
    notes.push_back({label, Shown(asDrawn), Shown(stored), Shown(written)});
}

// Calls `field` for every field the editor and the overrides screen can change.
template <typename Visit>
void ForEditableFields(Visit field, const UserRecord& a, const UserRecord& e, const UserRecord& s,
                       const UserRecord& w) {
  // The order is drawn, edited, stored, written throughout, as NoteBoth expects; the four share
  // one type, so a swap would compile unnoticed. A field left out of this list would have its
  // double changes go unreported.
  field("Balance", a.bankBalance, e.bankBalance, s.bankBalance, w.bankBalance);
  field("Trivia Pointer", a.triviaPointer, e.triviaPointer, s.triviaPointer, w.triviaPointer);
  field("Trivia Questions Attempted", a.triviaAttemptsToday, e.triviaAttemptsToday, s.triviaAttemptsToday,
        w.triviaAttemptsToday);
  field("Withdrawal Left", a.withdrawnToday, e.withdrawnToday, s.withdrawnToday, w.withdrawnToday);
  field("Last Time Used Minutary", a.lastOnDate, e.lastOnDate, s.lastOnDate, w.lastOnDate);
  field("Byte Bank Download Balance", a.bankedDownloads, e.bankedDownloads, s.bankedDownloads,
        w.bankedDownloads);
  field("Byte Bank Kilobyte Balance", a.bankedKilobytes, e.bankedKilobytes, s.bankedKilobytes,
        w.bankedKilobytes);
  const UserOverrides &ao = a.overrides, &eo = e.overrides, &so = s.overrides, &wo = w.overrides;
  field("Bank Menu Override", ao.bankMenu, eo.bankMenu, so.bankMenu, wo.bankMenu);
  field("Gamble Menu Override", ao.gambleMenu, eo.gambleMenu, so.gambleMenu, wo.gambleMenu);
  field("Transfer Menu Override", ao.transferMenu, eo.transferMenu, so.transferMenu, wo.transferMenu);
  field("Sysop Menu Override", ao.sysopMenu, eo.sysopMenu, so.sysopMenu, wo.sysopMenu);
  field("File Ratio Override", ao.fileRatio, eo.fileRatio, so.fileRatio, wo.fileRatio);
  field("Cross Sec. Transfer Override", ao.crossLevelTransfer, eo.crossLevelTransfer, so.crossLevelTransfer,
        wo.crossLevelTransfer);
  field("Bank Balance Override", ao.maxBalance, eo.maxBalance, so.maxBalance, wo.maxBalance);
  field("Daily Withdrawal Override", ao.maxDailyWithdrawal, eo.maxDailyWithdrawal, so.maxDailyWithdrawal,
        wo.maxDailyWithdrawal);
  field("Byte/Download Bank Override", ao.byteBank, eo.byteBank, so.byteBank, wo.byteBank);
}

}  // namespace

// The drawn record is the common base: a difference from it in the edited copy is the sysop's, one
// in the stored copy another node's. Just a set prize flag is forced through; a cleared one is
// left to the merge.
UserRecord MergeSysopChanges(const UserRecord& asDrawn, const UserRecord& edited, const UserRecord& stored) {
  // The same merge as every other writer of a user record, with the sysop's copy as "mine".
  UserRecord merged = MergeUserRecord(asDrawn, edited, stored);
  // A prize given here must be looked for even when the door cleared the flag meanwhile.
  if (edited.prizeFlag) merged.prizeFlag = true;
  return merged;
}

UserWriteResult WriteUserChanges(SysopSession& s, int64_t number, const UserRecord& asDrawn,
                                 const UserRecord& edited) {
  // The record, then the totals its changed balances move: every lock is taken before the first
  // write, so that the record and the totals are written one straight after the other and a stop
  // while waiting changes neither.
  s.currentFileName = kUserDatabaseFileName;
  HeldUserRecord held = s.userDatabase->LockUserRecord(number);
  // The session's file name is switched ahead of the calls on each file, so that it names the file
  // in use if one of them throws.
  s.currentFileName = kMasterFileName;
  // These are amounts, not new balances: drawn 100 and edited 150 move the total by 50, even when
  // another node has stored 120 meanwhile.
  const double bankMove = static_cast<double>(edited.bankBalance) - asDrawn.bankBalance;
  const double downloadsMove = static_cast<double>(edited.bankedDownloads) - asDrawn.bankedDownloads;
  const double kilobytesMove = static_cast<double>(edited.bankedKilobytes) - asDrawn.bankedKilobytes;
  std::optional<HeldMasterItems> bankTotal;
  std::optional<HeldMasterItems> byteTotals;
  // An edit that moves none of the three balances takes no lock on the master file. The order is
  // fixed (record, bank total, byte totals), so that two runs of this function cannot each hold
  // what the other waits for.
  if (bankMove != 0) bankTotal = s.masterFile->LockMasterItems(kMasterBankTotal);
  if (downloadsMove != 0 || kilobytesMove != 0)
    byteTotals = s.masterFile->LockMasterItems(kMasterBankedDownloads, 2);

  s.currentFileName = kUserDatabaseFileName;
  // Read under the lock, since an earlier copy could miss a change stored in between, and the
  // merge would then write over it.
  const UserRecord storedNow = held.ReadUserRecord();
  UserWriteResult result;
  held.WriteUserRecord(MergeSysopChanges(asDrawn, edited, storedNow));
  // Read back from the file, so that the report shows what it holds and not what was meant to be
  // written.
  result.written = held.ReadUserRecord();
  s.currentFileName = kMasterFileName;
  if (bankTotal) bankTotal->AddToMasterItem(kMasterBankTotal, bankMove);
  // The dereference relies on the test that took the lock: byteTotals is set when either of its
  // two moves is non-zero.
  if (downloadsMove != 0) byteTotals->AddToMasterItem(kMasterBankedDownloads, downloadsMove);
  if (kilobytesMove != 0) byteTotals->AddToMasterItem(kMasterBankedKilobytes, kilobytesMove);
  // The generic lambda lets one visitor take fields of different types; each call deduces its own
  // T, which picks the matching Shown.
  ForEditableFields([&](const char* label, const auto& a, const auto& e, const auto& st,
                        const auto& w) { NoteBoth(result.changedElsewhere, label, a, e, st, w); },
                    asDrawn, edited, storedNow, result.written);
  return result;
}

void ShowChangedElsewhere(SysopSession& s, const UserWriteResult& result) {
  if (result.changedElsewhere.empty()) return;
  SysopPrintLine(s);
  SysopPrintColouredLine(s, SysopColour::kRed, "Another node changed this user while the screen was shown:");
  for (const ChangedElsewhere& change : result.changedElsewhere) {
    // A balance drawn as 100, edited to 150 and stored elsewhere as 120 is reported as was 100,
    // changed to 120, now 170, because the sysop's 50 is added to the stored value.
    SysopPrintPieces(s, {{SysopColour::kGreen, change.label + ": was"},
                         {SysopColour::kWhite, change.drawn},
                         {SysopColour::kGreen, ", changed to"},
                         {SysopColour::kWhite, change.stored},
                         {SysopColour::kGreen, ", now"},
                         {SysopColour::kWhite, change.written}});
  }
  SysopPressEnter(s);
}

}  // namespace minutary
