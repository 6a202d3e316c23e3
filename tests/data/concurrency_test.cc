// Many processes on the same files at once, as the door on every node and the sysop program are.
// Each child process opens the files itself, so that it has its own open file description and its
// own locks, as a separate program would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/data/master_file.h"
#include "common/data/prize_file.h"
#include "common/data/user_database.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "tests/data/data_test_support.h"
#include "tests/support/processes.h"

namespace minutary {
namespace {

using testing::RangeIsFree;
using testing::ScratchDirectory;

// Record 39 of TIME.DAT lies across the first 4096-byte page boundary of the file (bytes 4066 to
// 4172), where an unguarded reader can see one half old and one half new.
constexpr int64_t kStraddlingRecord = 39;

// A user record whose every field, reserved bytes included, follows from (writer, serial), so that a
// record made of two different writes cannot pass for one.
UserRecord Pattern(int writer, int serial) {
  UserRecord record = NewUserRecord("W" + std::to_string(writer) + " S" + std::to_string(serial), "LEVEL");
  // With writers up to 4 the base is at most 4999, well inside 16 bits. It repeats after 1000
  // serials, so the name and handOverEndMoment carry the full serial: writer 2 gives base 2007 for
  // serials 7 and 1007, but moments 200007 and 201007.
  int16_t base = static_cast<int16_t>(writer * 1000 + serial % 1000);
  record.bankedKilobytes = base;
  record.downloadsWithdrawnToday = static_cast<int16_t>(base + 1);
  record.overrides.maxBalance = static_cast<int16_t>(base + 2);
  record.bankBalance = static_cast<int16_t>(base + 3);
  record.withdrawnToday = static_cast<int16_t>(base + 4);
  record.triviaAttemptsToday = static_cast<int16_t>(base + 5);
  record.handOverEndMoment = writer * 100000 + serial;
  for (size_t i = 0; i < record.reserved98.size(); ++i) record.reserved98[i] = static_cast<uint8_t>(base + i);
  record.handOverDay = static_cast<int16_t>(writer * 256 + serial % 256);
  // The round trip gives the record the form it has after being read from the file, fixed-width
  // name included, so that == can compare it with a stored one.
  return DecodeUserRecord(EncodeUserRecord(record));
}

// True when `record` is exactly some Pattern(writer, serial).
bool IsWholePattern(const UserRecord& record) {
  int writer = -1;
  int serial = -1;
  // The name says which write the record claims to come from; the rest is then rebuilt and
  // compared. A name of another form, such as "FILLER 39", fails here.
  if (std::sscanf(record.name.c_str(), "W%d S%d", &writer, &serial) != 2) return false;
  return record == Pattern(writer, serial);
}

// In a fresh directory record i becomes "FILLER i". The callers ask for 40, so the record under
// test has a neighbour on both sides.
void FillUsers(const std::string& dir, int count) {
  UserDatabase users = UserDatabase::Open(dir);
  for (int i = 1; i <= count; ++i) users.CreateUserRecord("FILLER " + std::to_string(i), "NORMAL");
}

TEST(Concurrency, SixteenProcessesAddingToOneTotalLoseNothing) {
  ScratchDirectory dir;
  MasterFile::Open(dir.path()).SetUpMasterFile("0");
  // Children report through their exit codes, because a failed EXPECT in a child would be recorded
  // in that child's memory and not reach the parent.
  std::vector<int> codes = RunProcesses(16, [&](int) {
    MasterFile master = MasterFile::Open(dir.path());
    // The hold is a temporary that lasts to the end of the statement, so it covers reading, adding
    // and writing. Without it two processes could read the same total and one addition would be
    // lost: 16 times 500 must give 8000.
    for (int i = 0; i < 500; ++i) master.LockMasterItems(kMasterDoorUses).AddToMasterItem(kMasterDoorUses, 1);
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(16, 0));
  EXPECT_EQ(MasterFile::Open(dir.path()).ReadMasterItem(kMasterDoorUses), " 8000");
}

TEST(Concurrency, NodesStartingAtOnceSetTheMasterFileUpOnce) {
  ScratchDirectory dir;
  std::vector<int> codes = RunProcesses(8, [&](int) {
    MasterFile master = MasterFile::Open(dir.path());
    master.SetUpMasterFile(" 25");
    master.LockMasterItems(kMasterDoorUses)
        .AddToMasterItem(kMasterDoorUses, 1);  // lost if a later start rebuilt the file again
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(8, 0));
  MasterFile master = MasterFile::Open(dir.path());
  EXPECT_EQ(master.ReadMasterItem(kMasterDoorUses), " 8");
  EXPECT_EQ(master.ReadMasterItem(kMasterRafflePot), " 25");
  // 20 items of 40 bytes: a second set-up must not append to the file either.
  EXPECT_EQ(master.file().Length(), 800);
}

TEST(Concurrency, SixteenProcessesCreatingUsersGetDistinctWholeRecords) {
  ScratchDirectory dir;
  std::vector<int> codes = RunProcesses(16, [&](int process) {
    UserDatabase users = UserDatabase::Open(dir.path());
    std::set<int64_t> mine;
    for (int i = 0; i < 50; ++i) {
      int64_t number =
          users.CreateUserRecord("P" + std::to_string(process) + " U" + std::to_string(i), "NORMAL");
      // This catches a number given twice to one process. Numbers shared between processes show up
      // below, as fewer than 16 * 50 = 800 records or names.
      if (!mine.insert(number).second) return 1;
    }
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(16, 0));
  UserDatabase users = UserDatabase::Open(dir.path());
  EXPECT_EQ(users.UserRecordCount(), 800);
  EXPECT_EQ(testing::FileBytes(dir.File("TIME.DAT")).size(), 800u * kUserRecordSize);
  std::set<std::string> names;
  int broken = 0;
  users.ScanUserRecords([&](int64_t, const UserRecord& record) {
    names.insert(record.name);
    // The name is the only part that differs between these records, so the whole record can be
    // rebuilt from it; a mix of two writes would not match.
    if (record != NewUserRecord(record.name, "NORMAL")) ++broken;
    return true;
  });
  EXPECT_EQ(names.size(), 800u);
  EXPECT_EQ(broken, 0);
  // The lookup ignores case: the record was created as "P15 U49".
  EXPECT_EQ(users.FindUserByName("p15 u49").has_value(), true);
}

TEST(Concurrency, PrizesAddedAtOnceNeverShareASlot) {
  ScratchDirectory dir;
  {
    PrizeFile prizes = PrizeFile::Open(dir.path());
    for (int i = 0; i < 10; ++i) prizes.AddPrize({"OLD", 1, 0, 0, kPrizeOneTime, "PRIZE1", 0});
    for (int64_t slot : {2, 5, 9}) prizes.ClearPrize(slot);  // free slots to be shared out
  }
  std::vector<int> codes = RunProcesses(8, [&](int process) {
    PrizeFile prizes = PrizeFile::Open(dir.path());
    for (int i = 0; i < 20; ++i)
      prizes.AddPrize(
          {"P" + std::to_string(process) + " " + std::to_string(i), 1, 0, 0, kPrizeOneTime, "PRIZE1", 0});
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(8, 0));
  PrizeFile prizes = PrizeFile::Open(dir.path());
  // The first three of the 160 new prizes refill the cleared slots and the other 157 are appended,
  // which gives 167 records.
  EXPECT_EQ(prizes.PrizeRecordCount(), 10 + 160 - 3);
  std::set<std::string> users;
  prizes.ScanPrizes([&](int64_t, const PrizeRecord& prize) {
    if (prize.prizeUser.starts_with("P")) users.insert(prize.prizeUser);
    return true;
  });
  // Two processes taking the same slot would overwrite one another, and a name would be missing
  // here.
  EXPECT_EQ(users.size(), 160u);
}

// The door frees a used-up prize slot only when it still holds the prize it read: of eight nodes
// claiming the same one-time prize at once, exactly one gets it (and pays it).
TEST(Concurrency, OnePrizeClaimedByManyNodesAtOnceGoesToOne) {
  ScratchDirectory dir;
  PrizeRecord prize{"MARY PORTER", 1, 0, 0, kPrizeOneTime, "PRIZE1", 30};
  {
    PrizeFile prizes = PrizeFile::Open(dir.path());
    prizes.AddPrize({"JOHN SMITH", 1, 0, 0, kPrizeOneTime, "PRIZE1", 0});
    prizes.AddPrize(prize);
    // Read back so that the children compare with the stored form of the prize, whose text is
    // fixed-width, and not with the shorter text it was built from.
    prize = prizes.ReadPrize(2);
  }
  std::vector<int> codes = RunProcesses(8, [&](int) {
    PrizeFile prizes = PrizeFile::Open(dir.path());
    // The comparison and the clearing have to be one step under the lock; otherwise several nodes
    // could find the prize still there and each report a claim.
    return prizes.ClearPrize(2, prize) ? 1 : 0;
  });
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 1);
  // Together with the single 1 this accounts for all eight children, so none ended with another
  // code.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 7);
  PrizeFile prizes = PrizeFile::Open(dir.path());
  EXPECT_EQ(prizes.ReadPrize(2).kind, 0);
  EXPECT_EQ(prizes.ReadPrize(1).prizeUser.substr(0, 10), "JOHN SMITH");
}

TEST(Concurrency, RecordRewrittenByManyProcessesIsNeverSeenTorn) {
  ScratchDirectory dir;
  FillUsers(dir.path(), 40);
  // Readers may start before the first writer, and must then already find a pattern and not
  // "FILLER 39".
  UserDatabase::Open(dir.path()).LockUserRecord(kStraddlingRecord).WriteUserRecord(Pattern(0, 0));
  std::vector<std::function<int()>> jobs;
  // `writer` is captured by value: the job runs after the loop variable has moved on.
  for (int writer = 1; writer <= 4; ++writer)
    jobs.push_back([&, writer] {
      UserDatabase users = UserDatabase::Open(dir.path());
      for (int serial = 1; serial <= 1500; ++serial)
        users.LockUserRecord(kStraddlingRecord).WriteUserRecord(Pattern(writer, serial));
      return 0;
    });
  for (int reader = 0; reader < 4; ++reader)
    jobs.push_back([&] {
      UserDatabase users = UserDatabase::Open(dir.path());
      // These readers take no hold of their own; ReadUserRecord itself has to keep a write from
      // landing in the middle.
      for (int i = 0; i < 1500; ++i)
        if (!IsWholePattern(users.ReadUserRecord(kStraddlingRecord))) return 1;
      // A scan in blocks sees it whole too.
      bool whole = true;
      users.ScanUserRecords([&](int64_t number, const UserRecord& record) {
        if (number == kStraddlingRecord) whole = IsWholePattern(record);
        // Returning false ends the scan, so it stops at the record under test.
        return number < kStraddlingRecord;
      });
      return whole ? 0 : 2;
    });
  // A scan in place reads the record's fields under its window's lock: never half of a write.
  for (int reader = 0; reader < 2; ++reader)
    jobs.push_back([&] {
      UserDatabase users = UserDatabase::Open(dir.path());
      bool whole = true;
      for (int i = 0; i < 300; ++i)
        users.ScanUserFieldsInPlace([&](int64_t number, EncodedUserRecord record) {
          if (number < kStraddlingRecord) return true;
          // Pattern stores base and base + 3 in these two fields: writer 2, serial 7 gives 2007
          // and 2010. The fields are read straight from the scanned bytes and the same bytes are
          // then decoded, so a write between the two steps would show as well.
          whole = whole && record.bankBalance() == record.bankedKilobytes() + 3 &&
                  IsWholePattern(DecodeUserRecord(record.bytes()));
          return false;
        });
      return whole ? 0 : 3;
    });
  // Four writers, four readers and two in-place readers. Codes 1, 2 and 3 tell whether the single
  // read, the block scan or the in-place scan saw a broken record.
  EXPECT_EQ(WaitForAll(StartProcesses(jobs)), std::vector<int>(10, 0));
  EXPECT_TRUE(IsWholePattern(UserDatabase::Open(dir.path()).ReadUserRecord(kStraddlingRecord)));
}

TEST(Concurrency, RereadAndRewriteOfOneUserByManyProcessesLosesNothing) {
  ScratchDirectory dir;
  FillUsers(dir.path(), 40);
  std::vector<int> codes = RunProcesses(8, [&](int) {
    UserDatabase users = UserDatabase::Open(dir.path());
    for (int i = 0; i < 250; ++i) {
      UserRecord seen = users.UpdateUserRecord(kStraddlingRecord, [](UserRecord& record) {
        ++record.bankBalance;
        ++record.withdrawnToday;
      });
      // Both counters start at 0 and rise together under one lock, so a difference means that a
      // partial update was read.
      if (seen.bankBalance != seen.withdrawnToday) return 1;
    }
    // The same cycle held by hand across separate read and write calls.
    for (int i = 0; i < 50; ++i) {
      HeldUserRecord held = users.LockUserRecord(kStraddlingRecord);
      // The read goes through the hold, after the lock is taken. A record read earlier could be
      // out of date by now, and writing it back would undo another process's additions.
      UserRecord record = held.ReadUserRecord();
      ++record.bankBalance;
      ++record.withdrawnToday;
      held.WriteUserRecord(record);
    }
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(8, 0));
  UserRecord record = UserDatabase::Open(dir.path()).ReadUserRecord(kStraddlingRecord);
  // 250 updates and 50 cycles by hand per process, 2400 in total.
  EXPECT_EQ(record.bankBalance, 8 * 300);
  EXPECT_EQ(record.withdrawnToday, 8 * 300);
  EXPECT_EQ(record.name, FixedText("FILLER 39", kUserNameWidth));
}

TEST(Concurrency, MultiStepHoldExcludesOtherNodesUntilItEnds) {
  ScratchDirectory dir;
  MasterFile::Open(dir.path()).SetUpMasterFile(" 10");
  std::string path = dir.File("MUMASTER.DAT");
  MasterFile master = MasterFile::Open(dir.path());
  {
    HeldMasterItems draw = master.LockMasterItems(kMasterRafflePot);
    std::string pot = draw.ReadMasterItem(kMasterRafflePot);
    // The pot goes from 10 to 11 here, to 12 in the next step and to 13 in the inner hold; the
    // draw then replaces it with 1.
    draw.WriteMasterItem(kMasterRafflePot, AddToNumberText(pot, 1));
    draw.AddToMasterItem(kMasterRafflePot, 1);
    {
      HeldMasterItems inner = master.LockMasterItems(kMasterRafflePot);  // an inner step keeps the hold
      inner.AddToMasterItem(kMasterRafflePot, 1);
    }
    EXPECT_FALSE(RangeIsFree(path, 0, 40));
    // Just the requested item is locked, so other nodes can go on using the items after it.
    EXPECT_TRUE(RangeIsFree(path, 40, 80));
    // Another node's ticket waits for the draw to end, then adds to its result.
    std::vector<pid_t> other = StartProcesses({[&] {
      MasterFile::Open(dir.path()).LockMasterItems(kMasterRafflePot).AddToMasterItem(kMasterRafflePot, 100);
      return 0;
    }});
    // If the ticket had got in before this write, its 100 would be overwritten and the pot would
    // end at 1 instead of 101.
    draw.WriteMasterItem(kMasterRafflePot, " 1");
    EXPECT_FALSE(RangeIsFree(path, 0, 40));
    // The release must come before the wait: the child waits for the lock and the parent for the
    // child, so the other order would hang both.
    draw.Release();
    EXPECT_EQ(WaitForAll(other), std::vector<int>{0});
  }
  EXPECT_EQ(master.ReadMasterItem(kMasterRafflePot), " 101");
  EXPECT_TRUE(RangeIsFree(path, 0, kEndOfAnyFile));
}

TEST(Concurrency, KilledHolderFreesItsLockAtOnce) {
  ScratchDirectory dir;
  MasterFile::Open(dir.path()).SetUpMasterFile(" 10");
  std::string path = dir.File("MUMASTER.DAT");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::vector<pid_t> holder = StartProcesses({[&] {
    MasterFile master = MasterFile::Open(dir.path());
    // The two numbers are the first and last item of a range, which is why item 12 can be changed
    // under this hold and 13 * 40 bytes are locked.
    HeldMasterItems draw = master.LockMasterItems(kMasterRafflePot, 13);
    draw.AddToMasterItem(12, 5);
    // The byte goes out after the lock and the addition, so once the parent has read it both are
    // in place.
    if (write(ready[1], "x", 1) != 1) return 1;
    // The child does not let go by itself; the kill is what ends the hold.
    for (;;) pause();
  }});
  // With the parent's copy of the write end closed, read() returns 0 if the child dies early,
  // instead of blocking for good.
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  EXPECT_FALSE(RangeIsFree(path, 0, 13 * 40));
  kill(holder[0], SIGKILL);
  // Waiting first makes sure that the process is gone and the kernel has closed its files, which
  // drops the locks.
  EXPECT_EQ(WaitForAll(holder), std::vector<int>{128 + SIGKILL});
  EXPECT_TRUE(RangeIsFree(path, 0, kEndOfAnyFile));
  MasterFile master = MasterFile::Open(dir.path());
  // The 5 written before the kill is still there, and the item can be locked again.
  EXPECT_EQ(master.LockMasterItems(12).AddToMasterItem(12, 1), " 6");
}

TEST(Concurrency, ProcessesKilledInTheMiddleOfUpdatesLeaveEveryRecordWhole) {
  ScratchDirectory dir;
  FillUsers(dir.path(), 40);
  MasterFile::Open(dir.path()).SetUpMasterFile("0");
  int progress[2];
  ASSERT_EQ(pipe(progress), 0);
  const int kProcesses = 4;
  const int kReportEvery = 100;
  std::vector<std::function<int()>> jobs(kProcesses, [&] {
    close(progress[0]);
    UserDatabase users = UserDatabase::Open(dir.path());
    MasterFile master = MasterFile::Open(dir.path());
    for (long i = 1;; ++i) {
      master.LockMasterItems(kMasterDoorUses).AddToMasterItem(kMasterDoorUses, 1);
      users.UpdateUserRecord(kStraddlingRecord, [](UserRecord& record) {
        ++record.bankBalance;
        ++record.triviaAttemptsToday;
        ++record.handOverEndMoment;
      });
      // A report follows 100 finished rounds, so it stands for additions that are already in both
      // files.
      if (i % kReportEvery == 0 && write(progress[1], "x", 1) != 1) return 1;
    }
  });
  std::vector<pid_t> children = StartProcesses(jobs);
  close(progress[1]);
  // Let the children do some hundreds of updates, then kill them wherever they are.
  int reports = 0;
  char byte;
  while (reports < 2 * kProcesses && read(progress[0], &byte, 1) == 1) ++reports;
  // Eight reports mean at least 800 finished rounds. The children are still looping, so the kill
  // can hit them at any step, inside a hold included.
  for (pid_t child : children) kill(child, SIGKILL);
  EXPECT_EQ(WaitForAll(children), std::vector<int>(kProcesses, 128 + SIGKILL));
  close(progress[0]);

  EXPECT_TRUE(RangeIsFree(dir.File("TIME.DAT"), 0, kEndOfAnyFile));
  EXPECT_TRUE(RangeIsFree(dir.File("MUMASTER.DAT"), 0, kEndOfAnyFile));
  MasterFile master = MasterFile::Open(dir.path());
  std::string total = master.ReadMasterItem(kMasterDoorUses);
  double uses = ParseNumber(total);
  // Formatting the parsed value again must give the same text; digits left over from another
  // number would break this.
  EXPECT_EQ(total, NumberText(static_cast<long long>(uses)));
  // A lower bound, since rounds after the last report read here count too.
  EXPECT_GE(uses, reports * kReportEvery);
  UserRecord record = UserDatabase::Open(dir.path()).ReadUserRecord(kStraddlingRecord);
  EXPECT_EQ(record.name, FixedText("FILLER 39", kUserNameWidth));
  EXPECT_EQ(record.bankBalance, record.triviaAttemptsToday);
  EXPECT_EQ(record.bankBalance, record.handOverEndMoment);
  // Each child is at most one step behind in one file or the other.
  EXPECT_LE(std::abs(record.bankBalance - uses), kProcesses);
  EXPECT_EQ(master.LockMasterItems(kMasterDoorUses).AddToMasterItem(kMasterDoorUses, 1),
            NumberText(static_cast<long long>(uses) + 1));
}

}  // namespace
}  // namespace minutary
