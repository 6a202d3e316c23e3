#pragma once
// A visit inside the door for the feature tests: MARY PORTER (level NORMAL) admitted at 10:00 on
// 12-20-1991 with 60 minutes left, the bank and transfer permissions on, a maximum balance of 100 and
// a maximum daily withdrawal of 30, plain menus and no ANSI, so that the caller's bytes are the texts
// alone. TIME.DAT and MUMASTER.DAT (bank total " 900") are open. Every wait that finds nothing moves
// the clock by its time-out; keys fed with Type arrive one per wait (an amount and its Enter are two
// keys: typed together they would be one chunk of text).
//
//   FeatureVisit h;
//   h.Type({"D", "10\r"});
//   EXPECT_EQ(RunTimeBank(h.visit, Screen::kTimeBank), Screen::kDeposit);
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "common/data/master_file.h"
#include "common/data/user_database.h"
#include "common/dates/julian.h"
#include "common/dates/visit_end.h"
#include "common/serial/line.h"
#include "door/core/caller_record.h"
#include "door/core/return_to_bbs.h"
#include "tests/support/visit_harness.h"

namespace minutary {

struct FeatureVisit : VisitHarness {
  explicit FeatureVisit(const std::function<void(UserRecord&)>& caller = {}) {
    line.OpenPort(1, 0, 0, 0, 0, 0);
    line.SetCarrierMode(kCarrierModeSignal);
    line.onWait = [this](int timeoutMs) {
      if (timeoutMs > 0) clock.Advance(timeoutMs / 1000.0);
    };
    visit.visitMode = "REMOTE";
    visit.config.SetLine(1, "The Minute Mill BBS");
    visit.config.SetLine(9, "00:00");
    visit.config.SetLine(10, "00:00");
    visit.config.SetLine(21, "YES");
    visit.callerName = "MARY PORTER";
    visit.drop.SetLine(1, "MARY PORTER");
    visit.drop.SetLine(12, "NORMAL");
    visit.drop.SetLine(16, "N");
    visit.permissions.bank = visit.permissions.transfer = true;
    visit.permissions.maxBalance = 100;
    visit.permissions.maxDailyWithdrawal = 30;
    visit.graphicMenus = false;
    visit.ansiFlag = false;

    visit.masterFile.emplace(MasterFile::Open(visit.doorDirectory));
    visit.masterFile->SetUpMasterFile("50");
    visit.masterFile->LockMasterItems(kMasterBankTotal).WriteMasterItem(kMasterBankTotal, " 900");
    visit.masterItems = visit.masterFile->ReadMasterItems();
    visit.userDatabase.emplace(UserDatabase::Open(visit.doorDirectory));
    visit.callerRecordNumber = AddUser("MARY PORTER", [&](UserRecord& r) {
      r.bankBalance = 10;
      r.withdrawnToday = 3;
      r.lastOnDate = "12-19-1991";
      r.graphicMenus = 'N';
      if (caller) caller(r);
    });
    ReloadCallerRecord(visit);
    visit.graphicMenus = visit.userRecord.graphicMenus == 'Y';
    visit.recordLoadedFlag = true;
    SetMinutesLeft(60);
    line.TakeOutput();
  }

  // Appends a user of level NORMAL, changed by `change`; returns its record number.
  int64_t AddUser(const std::string& name, const std::function<void(UserRecord&)>& change = {}) {
    UserDatabase& users = *visit.userDatabase;
    const int64_t number = users.CreateUserRecord(name, "NORMAL");
    users.UpdateUserRecord(number, [&](UserRecord& r) {
      r.lastOnDate = "12-18-1991";
      if (change) change(r);
    });
    return number;
  }

  void SetMinutesLeft(double minutes) {
    visit.visitEnd = VisitEndAfter(Date2Julian(clock.DateText()), clock.SecondsSinceMidnight(), minutes);
  }
  // Keys the caller types one after another, each arriving when the door waits.
  void Type(std::initializer_list<const char*> keys) {
    for (const char* key : keys) line.FeedLater(key);
  }
  // Runs `step` and tells whether it asked to leave the door (ReturnToBbs).
  static bool LeavesDoor(const std::function<void()>& step) {
    try {
      step();
    } catch (const LeaveDoorRequest&) {
      return true;
    }
    return false;
  }

  // The files as another process sees them.
  UserRecord Stored(int64_t number) { return UserDatabase::Open(door.doorDir()).ReadUserRecord(number); }
  UserRecord StoredCaller() { return Stored(visit.callerRecordNumber); }
  std::string StoredBankTotal() { return MasterFile::Open(door.doorDir()).ReadMasterItem(kMasterBankTotal); }
};

}  // namespace minutary
