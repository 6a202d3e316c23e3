// The record file's fast scan: records seen in place a window at a time, each window under a shared
// lock that is let go between windows, over the mapped file and over a backend that reads instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "common/data/record_file.h"
#include "tests/data/data_test_support.h"

namespace minutary {
namespace {

using testing::FaultyIo;
using testing::PutFileBytes;
using testing::RangeIsFree;
using testing::ScratchDirectory;

constexpr size_t kSize = 107;
constexpr int64_t kCount = 25000;  // about 2.6 MB: three windows
// About 32 MB: past the small windows of the file's start, into the large ones mapped in whole
// huge-page spans (the last ending inside one and before the file's end).
constexpr int64_t kLargeCount = 300000;

uint8_t PatternByte(int64_t number, size_t i) {
  return static_cast<uint8_t>((number * 7 + static_cast<int64_t>(i)) & 0xff);
}

// `count` records of kSize bytes that each say their number, and a trailing partial record.
void WriteRecords(const std::string& path, int64_t count) {
  std::vector<uint8_t> bytes;
  for (int64_t n = 1; n <= count; ++n)
    for (size_t i = 0; i < kSize; ++i) bytes.push_back(PatternByte(n, i));
  bytes.resize(bytes.size() + 50, 0xee);
  PutFileBytes(path, bytes);
}

enum class Backend { kMapped, kRead };

std::unique_ptr<RecordFile> OpenWith(Backend backend, const std::string& path) {
  if (backend == Backend::kMapped)
    return std::make_unique<RecordFile>(RecordFile::Open(path, kSize, "F.DAT"));
  // The test double has no mapping of its own: it goes through the reading default.
  return std::make_unique<RecordFile>(std::make_unique<FaultyIo>(path), kSize, "F.DAT");
}

const char* Name(Backend backend) {
  return backend == Backend::kMapped ? "mapped" : "read";
}

TEST(ScanInPlace, EveryWholeRecordInOrderUnderTheLockOfItsWindowOnly) {
  struct Case {
    int64_t count;
    int64_t first;
  } cases[] = {{kCount, 1}, {kCount, 9000}, {kLargeCount, 1}, {kLargeCount, 170001}};
  for (Backend backend : {Backend::kMapped, Backend::kRead}) {
    for (const auto [count, first] : cases) {
      ScratchDirectory dir;
      const std::string path = dir.File("F.DAT");
      WriteRecords(path, count);
      std::unique_ptr<RecordFile> file = OpenWith(backend, path);
      int64_t expected = first;
      bool intact = true;
      bool lockedWhileSeen = true;
      bool freeBetweenWindows = true;
      std::vector<int64_t> windowEnds;
      file->ScanInPlace(
          first,
          [&](int64_t number, const uint8_t* record) {
            intact = intact && number == expected && record[0] == PatternByte(number, 0) &&
                     record[kSize - 1] == PatternByte(number, kSize - 1);
            ++expected;
            if (number % 997 == 0) {
              const int64_t at = (number - 1) * static_cast<int64_t>(kSize);
              lockedWhileSeen = lockedWhileSeen && !RangeIsFree(path, at, at + static_cast<int64_t>(kSize));
            }
            return true;
          },
          [&](int64_t last) {
            windowEnds.push_back(last);
            freeBetweenWindows = freeBetweenWindows && RangeIsFree(path, 0, kEndOfAnyFile);
          });
      const std::string what =
          std::string(Name(backend)) + " " + std::to_string(count) + " from " + std::to_string(first);
      EXPECT_TRUE(intact) << what;
      EXPECT_EQ(expected, count + 1) << what;  // the partial record is not one
      EXPECT_TRUE(lockedWhileSeen) << what;
      EXPECT_TRUE(freeBetweenWindows) << what;
      ASSERT_GE(windowEnds.size(), 2u) << what;
      EXPECT_EQ(windowEnds.back(), count) << what;
      EXPECT_TRUE(std::is_sorted(windowEnds.begin(), windowEnds.end())) << what;
      EXPECT_TRUE(RangeIsFree(path, 0, kEndOfAnyFile)) << what;
    }
  }
}

TEST(ScanInPlace, StopsWhereTheVisitSaysAndAnEmptyFileVisitsNothing) {
  ScratchDirectory dir;
  WriteRecords(dir.File("F.DAT"), kCount);
  std::unique_ptr<RecordFile> file = OpenWith(Backend::kMapped, dir.File("F.DAT"));
  int64_t stoppedAt = 0;
  file->ScanInPlace(1, [&](int64_t number, const uint8_t*) {
    stoppedAt = number;
    return number < 12345;
  });
  EXPECT_EQ(stoppedAt, 12345);
  EXPECT_TRUE(RangeIsFree(dir.File("F.DAT"), 0, kEndOfAnyFile));

  PutFileBytes(dir.File("E.DAT"), std::vector<uint8_t>(kSize - 1, 1));  // no whole record
  RecordFile empty = RecordFile::Open(dir.File("E.DAT"), kSize, "E.DAT");
  int calls = 0;
  empty.ScanInPlace(
      1, [&](int64_t, const uint8_t*) { return ++calls, true; }, [&](int64_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// Over a backend that reads (a network file system's), each window's read tells where the file
// ends: the scan looks at the length once, to count the records it will visit, however many windows.
TEST(ScanInPlace, ABackendThatReadsLooksAtTheLengthOncePerScan) {
  ScratchDirectory dir;
  WriteRecords(dir.File("F.DAT"), kCount);
  auto faulty = std::make_unique<FaultyIo>(dir.File("F.DAT"));
  FaultyIo* io = faulty.get();
  RecordFile file(std::move(faulty), kSize, "F.DAT");
  int64_t seen = 0;
  int windows = 0;
  file.ScanInPlace(
      1, [&](int64_t, const uint8_t*) { return ++seen, true; }, [&](int64_t) { ++windows; });
  EXPECT_EQ(seen, kCount);
  EXPECT_GE(windows, 3);
  EXPECT_EQ(io->reads(), windows);
  EXPECT_EQ(io->lengths(), 1);
}

// Another process may cut or lengthen the file between two windows: a cut ends the scan at the new
// last whole record (no access past the file's end), and records added after the scan began are
// not visited, as a scan that counted the records first never did.
TEST(ScanInPlace, FileCutOrGrownBetweenWindows) {
  struct Case {
    const char* what;
    int64_t newLength;  // bytes, set after the first window
    int64_t lastSeen;
  } cases[] = {
      {"cut inside the second window", 12000 * kSize + 30, 12000},
      {"cut to nothing", 0, -1},  // -1: only the first window
      {"grown by a thousand records", (kCount + 1000) * kSize, kCount},
  };
  for (Backend backend : {Backend::kMapped, Backend::kRead}) {
    for (const Case& c : cases) {
      ScratchDirectory dir;
      const std::string path = dir.File("F.DAT");
      WriteRecords(path, kCount);
      std::unique_ptr<RecordFile> file = OpenWith(backend, path);
      int64_t firstWindowEnd = 0;
      int64_t lastSeen = 0;
      bool intact = true;
      file->ScanInPlace(
          1,
          [&](int64_t number, const uint8_t* record) {
            intact = intact && record[0] == PatternByte(number, 0) && number == lastSeen + 1;
            lastSeen = number;
            return true;
          },
          [&](int64_t last) {
            if (firstWindowEnd != 0) return;
            firstWindowEnd = last;
            const int other = open(path.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_EQ(ftruncate(other, c.newLength), 0);
            close(other);
          });
      const std::string what = std::string(Name(backend)) + ": " + c.what;
      EXPECT_TRUE(intact) << what;
      EXPECT_EQ(lastSeen, c.lastSeen < 0 ? firstWindowEnd : c.lastSeen) << what;
    }
  }
}

}  // namespace
}  // namespace minutary
