// The caller's record written back while other processes change the stored record.
#include "door/core/caller_record.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/data/user_database.h"
#include "tests/support/visit_harness.h"

namespace minutary {
namespace {

// A visit whose caller MARY PORTER (record 2, balance 10) is loaded; `other` is a second opening of
// TIME.DAT, as another node's door or the sysop program has it.
struct CallerRecordVisit : VisitHarness {
  // JOHN SMITH is created first, so MARY PORTER gets record 2. The balance is stored before the
  // reload, so the visit's copy and its merge base both start at 10. `other` is opened before this
  // body runs, so it must see records written after its opening.
  CallerRecordVisit() {
    visit.userDatabase.emplace(UserDatabase::Open(visit.doorDirectory));
    visit.userDatabase->CreateUserRecord("JOHN SMITH", "NORMAL");
    visit.callerRecordNumber = visit.userDatabase->CreateUserRecord("MARY PORTER", "NORMAL");
    visit.userDatabase->UpdateUserRecord(visit.callerRecordNumber, [](UserRecord& r) { r.bankBalance = 10; });
    ReloadCallerRecord(visit);
  }
  UserRecord Stored() { return other.ReadUserRecord(visit.callerRecordNumber); }
  void OtherGives(int16_t minutes) {
    other.UpdateUserRecord(visit.callerRecordNumber, [minutes](UserRecord& r) { r.bankBalance += minutes; });
  }

  UserDatabase other = UserDatabase::Open(door.doorDir());
};

// A save adds the visit's own difference to what is stored now: base 10, stored 30 after the other
// process gives 20, visit at 15, so 30 + (15 - 10) = 35. The limit of 300, which the visit never
// touched, must survive.
TEST(SaveCallerRecord, KeepsWhatOthersWroteAndAddsTheVisitsChanges) {
  CallerRecordVisit h;
  h.OtherGives(20);
  h.other.UpdateUserRecord(h.visit.callerRecordNumber, [](UserRecord& r) { r.overrides.maxBalance = 300; });
  h.visit.userRecord.bankBalance += 5;
  h.visit.userRecord.withdrawnToday -= 5;
  h.visit.userRecord.graphicMenus = 'N';
  SaveCallerRecord(h.visit);

  const UserRecord stored = h.Stored();
  EXPECT_EQ(stored.bankBalance, 35);
  EXPECT_EQ(stored.withdrawnToday, -5);
  EXPECT_EQ(stored.graphicMenus, 'N');
  EXPECT_EQ(stored.overrides.maxBalance, 300);
  EXPECT_EQ(h.visit.userRecord, stored) << "the visit holds the merged record";
  EXPECT_EQ(h.visit.callerRecordAsStored, stored) << "and merges against it from now on";
}

// The first save stores 15 and must move the base to 15, or the second would add the 5 again. Then
// 15 + 20 = 35, and taking 3 off leaves 32.
TEST(SaveCallerRecord, SavesAgainWithoutCountingAChangeTwice) {
  CallerRecordVisit h;
  h.visit.userRecord.bankBalance += 5;
  SaveCallerRecord(h.visit);
  SaveCallerRecord(h.visit);
  h.OtherGives(20);
  SaveCallerRecord(h.visit);
  EXPECT_EQ(h.Stored().bankBalance, 35);
  h.visit.userRecord.bankBalance -= 3;
  SaveCallerRecord(h.visit);
  EXPECT_EQ(h.Stored().bankBalance, 32);
  EXPECT_EQ(h.visit.userRecord.bankBalance, 32);
}

TEST(ReloadCallerRecord, TakesTheStoredRecordAsCopyAndBase) {
  CallerRecordVisit h;
  h.OtherGives(20);
  h.visit.userRecord.prizeFlag = false;
  ReloadCallerRecord(h.visit);
  EXPECT_EQ(h.visit.userRecord.bankBalance, 30);
  EXPECT_EQ(h.visit.userRecord.prizeFlag, true) << "an unsaved change is dropped";
  // Had the reload left the base at 10, this save would add 30 - 10 once more and store 50.
  SaveCallerRecord(h.visit);
  EXPECT_EQ(h.Stored().bankBalance, 30);
}

TEST(SaveCallerRecord, RefusesARecordNeverRead) {
  VisitHarness h;
  h.visit.userDatabase.emplace(UserDatabase::Open(h.visit.doorDirectory));
  h.visit.callerRecordNumber = h.visit.userDatabase->CreateUserRecord("MARY PORTER", "NORMAL");
  // Reading straight from the database fills the copy but not `callerRecordAsStored`. Without that
  // base there is no difference to work out, so the save must throw.
  h.visit.userRecord = h.visit.userDatabase->ReadUserRecord(h.visit.callerRecordNumber);
  EXPECT_THROW(SaveCallerRecord(h.visit), std::logic_error);
}

}  // namespace
}  // namespace minutary
