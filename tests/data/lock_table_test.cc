// Nested steps on one open file: an inner step never locks again what the outer step holds, and its
// end never frees the outer step's bytes.
#include "common/data/lock_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace minutary {
namespace {

// Keeps the lock calls instead of making them.
class RecordingIo : public RecordFileIo {
 public:
  IoResult ReadAt(uint8_t*, size_t, int64_t) override { return {}; }
  IoResult WriteAt(const uint8_t*, size_t size, int64_t) override { return {size, 0}; }
  int64_t Length() override { return 0; }
  int Truncate(int64_t) override { return 0; }
  // Answering 0 tells the table that the lock was granted, so each test sees which calls the table
  // chose to make and in what order, with no file behind them. A call becomes text such as "W
  // 40-80".
  int Lock(LockMode mode, int64_t start, int64_t end) override {
    calls.push_back((mode == LockMode::kShared ? "R " : "W ") + Range(start, end));
    return 0;
  }
  int Unlock(int64_t start, int64_t end) override {
    calls.push_back("U " + Range(start, end));
    return 0;
  }
  std::vector<std::string> calls;

 private:
  static std::string Range(int64_t start, int64_t end) {
    // The open end is spelled "end" so that an expected call does not depend on the value of
    // kEndOfAnyFile.
    return std::to_string(start) + "-" + (end == kEndOfAnyFile ? std::string("end") : std::to_string(end));
  }
};

using Calls = std::vector<std::string>;

TEST(ByteRanges, SubtractAndIntersect) {
  // Ranges are half-open: a hole {10, 20} takes nothing from {0, 10}. Holes may come in any order,
  // but what is left comes out ascending, so {60, 80} and {10, 20} cut from {0, 100} leave 0-10,
  // 20-60 and 80-100. An empty range such as {5, 5} leaves no piece.
  struct Case {
    ByteRange from;
    std::vector<ByteRange> holes;
    std::vector<ByteRange> left;
  } cases[] = {
      {{0, 100}, {}, {{0, 100}}},
      {{0, 100}, {{0, 100}}, {}},
      {{0, 100}, {{40, 60}}, {{0, 40}, {60, 100}}},
      {{0, 100}, {{60, 80}, {10, 20}}, {{0, 10}, {20, 60}, {80, 100}}},
      {{0, 100}, {{90, kEndOfAnyFile}}, {{0, 90}}},
      {{50, kEndOfAnyFile}, {{0, 60}}, {{60, kEndOfAnyFile}}},
      {{0, 10}, {{10, 20}}, {{0, 10}}},
      {{5, 5}, {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SubtractRanges(c.from, c.holes), c.left) << c.from.start << "-" << c.from.end;
  EXPECT_EQ(IntersectRanges({0, 100}, {{40, 60}, {90, 200}}), (std::vector<ByteRange>{{40, 60}, {90, 100}}));
}

TEST(LockTable, InnerStepsUseTheOuterLock) {
  RecordingIo io;
  LockTable table(io);
  {
    RecordLock outer = table.Acquire(LockMode::kExclusive, {0, 40});
    EXPECT_TRUE(table.Covers({0, 40}, LockMode::kExclusive));
    {
      RecordLock inner = table.Acquire(LockMode::kExclusive, {0, 40});  // a write inside the step
      RecordLock read = table.Acquire(LockMode::kShared, {0, 40});      // a read inside the step
      RecordLock wider = table.Acquire(LockMode::kExclusive, {0, 80});  // a step over more records
    }
    // The inner and read locks lie wholly within 0-40 and make no call. The wider one asks just
    // for the missing 40-80. The three end in reverse order, and only 40-80 is unlocked, because
    // the outer lock still holds the rest.
    EXPECT_EQ(io.calls, (Calls{"W 0-40", "W 40-80", "U 40-80"}));
    EXPECT_TRUE(table.Covers({0, 40}, LockMode::kExclusive));
  }
  EXPECT_EQ(io.calls.back(), "U 0-40");
  EXPECT_FALSE(table.Covers({0, 1}, LockMode::kShared));
}

TEST(LockTable, OuterLockEndingFirstLeavesTheInnerOneHeld) {
  RecordingIo io;
  LockTable table(io);
  RecordLock outer = table.Acquire(LockMode::kExclusive, {0, kEndOfAnyFile});
  RecordLock record = table.Acquire(LockMode::kShared, {107, 214});
  outer.Release();
  // The exclusive range is freed around the record, and the record itself is then locked again as
  // shared. There is no unlock of 107-214 in between, so no other program gets a gap in which to
  // take it.
  EXPECT_EQ(io.calls, (Calls{"W 0-end", "U 0-107", "U 214-end", "R 107-214"}));
  EXPECT_TRUE(table.Covers({107, 214}, LockMode::kShared));
  EXPECT_FALSE(table.Covers({107, 214}, LockMode::kExclusive));
}

TEST(LockTable, MovedLocksStayRegistered) {
  RecordingIo io;
  LockTable table(io);
  std::vector<RecordLock> locks;
  // The vector moves its locks whenever it grows, so the table has to follow each lock to its new
  // address.
  for (int64_t i = 0; i < 8; ++i) locks.push_back(table.Acquire(LockMode::kExclusive, {i * 10, i * 10 + 10}));
  RecordLock taken = std::move(locks[3]);
  // This ends the seven other locks and the emptied locks[3]. The emptied one must not free 30-40,
  // which now belongs to taken.
  locks.clear();
  EXPECT_TRUE(table.Covers({30, 40}, LockMode::kExclusive));
  EXPECT_FALSE(table.Covers({20, 30}, LockMode::kShared));
  // Assigning an empty lock ends the one held before, just as its destructor would.
  taken = RecordLock();
  EXPECT_FALSE(table.Covers({30, 40}, LockMode::kShared));
}

TEST(LockTableDeathTest, ExclusiveInsideASharedHoldIsABrokenInvariant) {
  RecordingIo io;
  LockTable table(io);
  RecordLock shared = table.Acquire(LockMode::kShared, {0, 100});
  // A shared hold cannot be raised to exclusive from inside. The table stops the process instead
  // of returning an error, so a step that will write must take the exclusive lock at the start.
  EXPECT_DEATH(table.Acquire(LockMode::kExclusive, {50, 60}), "broken invariant");
}

}  // namespace
}  // namespace minutary
