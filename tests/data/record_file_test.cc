// The fixed-record file: whole records only, reads past the end, and writes that fail part-way.
#include "common/data/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "common/errors/failure.h"
#include "tests/data/data_test_support.h"

namespace minutary {
namespace {

using testing::FaultyIo;
using testing::FileBytes;
using testing::PlannedWrite;
using testing::PutFileBytes;
using testing::ScratchDirectory;

std::vector<uint8_t> Filled(size_t size, uint8_t value) {
  return std::vector<uint8_t>(size, value);
}

std::vector<uint8_t> Read(RecordFile& file, int64_t number) {
  std::vector<uint8_t> bytes(file.recordSize());
  file.ReadRecord(number, bytes);
  return bytes;
}

// Writes record `number` under its own exclusive lock.
void Write(RecordFile& file, int64_t number, const std::vector<uint8_t>& bytes) {
  RecordLock held = file.LockRecords(number, 1, LockMode::kExclusive);
  file.WriteRecord(held, number, bytes);
}

TEST(RecordFile, MissingFileIsCreatedEmptyWhateverTheCaseOfItsName) {
  ScratchDirectory dir;
  RecordFile created = RecordFile::Open(dir.File("time.dat"), 10, "TIME.DAT");
  EXPECT_EQ(created.RecordCount(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("TIME.DAT")));  // a new file gets its DOS name
  PutFileBytes(dir.File("TIME.DAT"), Filled(30, 7));
  RecordFile found = RecordFile::Open(dir.File("Time.Dat"), 10, "TIME.DAT");
  EXPECT_EQ(found.RecordCount(), 3);
  EXPECT_EQ(Read(found, 3), Filled(10, 7));
}

TEST(RecordFile, PartialRecordIsNotCountedAndTheNextRecordGoesOverIt) {
  ScratchDirectory dir;
  PutFileBytes(dir.File("F.DAT"), Filled(27, 1));
  RecordFile file = RecordFile::Open(dir.File("F.DAT"), 10, "F.DAT");
  EXPECT_EQ(file.RecordCount(), 2);
  EXPECT_EQ(file.AppendRecord(Filled(10, 9)), 3);
  // Built by filling, not by growing a vector: GCC 12 at -O2 wrongly reports -Warray-bounds on
  // a resize of a small vector.
  std::vector<uint8_t> expected = Filled(30, 9);
  std::fill_n(expected.begin(), 20, uint8_t{1});
  EXPECT_EQ(FileBytes(dir.File("F.DAT")), expected);
}

TEST(RecordFile, BeyondTheEndReadsZeroAndRecordZeroIsRefused) {
  ScratchDirectory dir;
  PutFileBytes(dir.File("F.DAT"), Filled(15, 5));
  RecordFile file = RecordFile::Open(dir.File("F.DAT"), 10, "F.DAT");
  std::vector<uint8_t> partial = Filled(10, 0);
  std::fill_n(partial.begin(), 5, uint8_t{5});
  EXPECT_EQ(Read(file, 2), partial);
  EXPECT_EQ(Read(file, 9), Filled(10, 0));
  for (int64_t number : {0, -1}) {
    try {
      Read(file, number);
      FAIL() << number;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), kErrorBadRecordNumber);
      EXPECT_EQ(failure.fileName(), "F.DAT");
    }
  }
  // Writing past the end grows the file to hold the record; the gap reads as zeros.
  Write(file, 4, Filled(10, 8));
  EXPECT_EQ(file.RecordCount(), 4);
  EXPECT_EQ(Read(file, 3), Filled(10, 0));
}

// A write takes its lock as proof; a lock that does not hold the record exclusively, in this very
// file, proves nothing and ends the program. Each case opens the files in the dying child, so that
// the locks it leaves die with it (they belong to the open file, which a fork would share).
TEST(RecordFileDeathTest, WriteWithALockThatDoesNotHoldTheRecordIsABrokenInvariant) {
  ScratchDirectory dir;
  const std::vector<uint8_t> bytes = Filled(10, 3);
  struct Case {
    const char* what;
    std::function<RecordLock(RecordFile& file, RecordFile& other)> lock;
  };
  const std::vector<Case> cases = {
      {"another record",
       [](RecordFile& file, RecordFile&) { return file.LockRecords(3, 1, LockMode::kExclusive); }},
      {"shared", [](RecordFile& file, RecordFile&) { return file.LockRecords(1, 2, LockMode::kShared); }},
      {"another open file",
       [](RecordFile&, RecordFile& other) { return other.LockRecords(1, 2, LockMode::kExclusive); }},
      {"let go",
       [](RecordFile& file, RecordFile&) {
         RecordLock lock = file.LockRecords(1, 2, LockMode::kExclusive);
         lock.Release();
         return lock;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          RecordFile file = RecordFile::Open(dir.File("F.DAT"), 10, "F.DAT");
          RecordFile other = RecordFile::Open(dir.File("F.DAT"), 10, "F.DAT");
          RecordLock held = c.lock(file, other);
          file.WriteRecord(held, 1, bytes);
        },
        "record written without its lock");
  }
  RecordFile file = RecordFile::Open(dir.File("F.DAT"), 10, "F.DAT");
  RecordLock whole = file.LockRecords(1, 3, LockMode::kExclusive);
  file.WriteRecord(whole, 2, bytes);  // a lock of several records holds each of them
  EXPECT_EQ(Read(file, 2), bytes);
}

TEST(RecordFile, ScanSeesEveryWholeRecordInOrderAcrossBlocks) {
  ScratchDirectory dir;
  const size_t size = 107;
  const int64_t count = 25000;  // more than two scan blocks
  std::vector<uint8_t> bytes;
  for (int64_t n = 1; n <= count; ++n)
    for (size_t i = 0; i < size; ++i)
      bytes.push_back(static_cast<uint8_t>((n * 7 + static_cast<int64_t>(i)) & 0xff));
  bytes.resize(bytes.size() + 50, 0xee);  // a trailing partial record
  PutFileBytes(dir.File("F.DAT"), bytes);
  RecordFile file = RecordFile::Open(dir.File("F.DAT"), size, "F.DAT");
  int64_t expected = 1;
  bool intact = true;
  file.ScanRecords(1, [&](int64_t number, std::span<const uint8_t> record) {
    intact = intact && number == expected && record.size() == size &&
             record[0] == static_cast<uint8_t>((number * 7) & 0xff) &&
             record[size - 1] == static_cast<uint8_t>((number * 7 + 106) & 0xff);
    ++expected;
    return true;
  });
  EXPECT_TRUE(intact);
  EXPECT_EQ(expected, count + 1);
  int64_t stoppedAt = 0;
  file.ScanRecords(9000, [&](int64_t number, std::span<const uint8_t>) {
    stoppedAt = number;
    return number < 9002;
  });
  EXPECT_EQ(stoppedAt, 9002);
}

TEST(RecordFile, DescriptorIsNotInheritedByPrograms) {
  ScratchDirectory dir;
  RecordFile file = RecordFile::Open(dir.File("TIME.DAT"), 10, "TIME.DAT");
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (error || target.filename() != "TIME.DAT") continue;
    int fd = std::stoi(entry.path().filename().string());
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    ++found;
  }
  EXPECT_EQ(found, 1);
}

// A file of three 10-byte records 1, 2 and 3 over the fault-injecting backend.
struct FaultyFile {
  explicit FaultyFile(const ScratchDirectory& dir) : path(dir.File("F.DAT")) {
    // Written byte by byte: growing the vector with resize() trips GCC 12's -Warray-bounds at -O3.
    std::vector<uint8_t> bytes(30);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(1 + i / 10);
    PutFileBytes(path, bytes);
    auto faulty = std::make_unique<FaultyIo>(path);
    io = faulty.get();
    file = std::make_unique<RecordFile>(std::move(faulty), 10, "F.DAT");
  }
  std::string path;
  FaultyIo* io;
  std::unique_ptr<RecordFile> file;
};

TEST(RecordFile, WriteFailingPartWayLeavesTheRecordAsItWas) {
  struct Case {
    const char* what;
    int64_t record;
    std::vector<PlannedWrite> plans;
  } cases[] = {
      {"short in place, then a full disk", 2, {{4, 0}, {0, ENOSPC}}},
      {"nothing written, full disk", 2, {{0, ENOSPC}}},
      {"short in place, then no progress", 3, {{6, 0}, {0, 0}}},
      {"new record cut short by the file size limit", 4, {{3, 0}, {0, EFBIG}}},
      {"new record beyond a gap", 6, {{9, 0}, {0, ENOSPC}}},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    FaultyFile faulty(dir);
    std::vector<uint8_t> before = FileBytes(faulty.path);
    for (const PlannedWrite& plan : c.plans) faulty.io->Plan(plan);
    try {
      Write(*faulty.file, c.record, Filled(10, 0x55));
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), kErrorDiskFull) << c.what;
      EXPECT_EQ(failure.fileName(), "F.DAT") << c.what;
    }
    EXPECT_EQ(FileBytes(faulty.path), before) << c.what;
  }
}

TEST(RecordFile, ShortWriteThatCanBeCarriedOnGivesTheWholeRecord) {
  ScratchDirectory dir;
  FaultyFile faulty(dir);
  faulty.io->Plan({3, 0});
  faulty.io->Plan({4, 0});
  Write(*faulty.file, 2, Filled(10, 0x55));
  EXPECT_EQ(Read(*faulty.file, 2), Filled(10, 0x55));
  EXPECT_EQ(faulty.file->RecordCount(), 3);
}

TEST(RecordFile, FailedChangeLeavesTheOldRecordForTheNextCycle) {
  ScratchDirectory dir;
  FaultyFile faulty(dir);
  faulty.io->Plan({5, 0});
  faulty.io->Plan({0, ENOSPC});
  auto addOne = [](std::span<uint8_t> bytes) {
    for (uint8_t& b : bytes) ++b;
    return true;
  };
  EXPECT_THROW(faulty.file->UpdateRecord(1, addOne), Failure);
  EXPECT_EQ(Read(*faulty.file, 1), Filled(10, 1));
  faulty.file->UpdateRecord(1, addOne);
  EXPECT_EQ(Read(*faulty.file, 1), Filled(10, 2));
}

// Under an exclusive lock held since the record was read, nobody else can change its bytes or cut
// the file below them: a write there puts back what that read saw when it fails, without reading the
// record or the file's length again. A read made before the lock, or under a lock let go since, is no
// such proof: the write reads what the file holds now.
TEST(RecordFile, WriteUnderTheLockOfItsReadPutsBackWhatTheReadSaw) {
  struct Case {
    const char* what;
    std::function<void(FaultyFile&)> steps;  // ends with the write that fails
    uint8_t recordTwoAfter;                  // the fill of record 2 once the write has failed
    int reads;                               // -1: not counted
    int lengths;
  };
  auto failNextWrite = [](FaultyFile& f) {
    f.io->Plan({4, 0});
    f.io->Plan({0, ENOSPC});
  };
  auto otherProcessWrites = [](FaultyFile& f) {
    RecordFile other = RecordFile::Open(f.path, 10, "F.DAT");
    Write(other, 2, Filled(10, 0x77));
  };
  const std::vector<Case> cases = {
      {"read, then a write that fails",
       [&](FaultyFile& f) {
         RecordLock held = f.file->LockRecords(2, 1, LockMode::kExclusive);
         Read(*f.file, 2);
         failNextWrite(f);
         f.file->WriteRecord(held, 2, Filled(10, 0x55));
       },
       2, 1, 0},
      {"read, a write, then a second write that fails",
       [&](FaultyFile& f) {
         RecordLock held = f.file->LockRecords(2, 1, LockMode::kExclusive);
         Read(*f.file, 2);
         f.file->WriteRecord(held, 2, Filled(10, 0x55));
         failNextWrite(f);
         f.file->WriteRecord(held, 2, Filled(10, 0x66));
       },
       0x55, 1, 0},
      {"the change of a record that fails",
       [&](FaultyFile& f) {
         failNextWrite(f);
         f.file->UpdateRecord(2, [](std::span<uint8_t> bytes) {
           std::fill(bytes.begin(), bytes.end(), uint8_t{0x55});
           return true;
         });
       },
       2, 1, 0},
      {"read, the lock let go and taken again after another process's write",
       [&](FaultyFile& f) {
         RecordLock held = f.file->LockRecords(2, 1, LockMode::kExclusive);
         Read(*f.file, 2);
         held.Release();
         otherProcessWrites(f);
         held = f.file->LockRecords(2, 1, LockMode::kExclusive);
         failNextWrite(f);
         f.file->WriteRecord(held, 2, Filled(10, 0x55));
       },
       0x77, 2, -1},
      {"read before the lock, another process's write in between",
       [&](FaultyFile& f) {
         Read(*f.file, 2);
         otherProcessWrites(f);
         RecordLock held = f.file->LockRecords(2, 1, LockMode::kExclusive);
         failNextWrite(f);
         f.file->WriteRecord(held, 2, Filled(10, 0x55));
       },
       0x77, 2, -1},
      {"read past the end under the lock, then a new record that fails",
       [&](FaultyFile& f) {
         RecordLock held = f.file->LockRecords(4, 1, LockMode::kExclusive);
         Read(*f.file, 4);
         failNextWrite(f);
         f.file->WriteRecord(held, 4, Filled(10, 0x55));
       },
       2, -1, -1},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    FaultyFile faulty(dir);
    std::vector<uint8_t> expected = FileBytes(faulty.path);
    std::fill_n(expected.begin() + 10, 10, c.recordTwoAfter);
    try {
      c.steps(faulty);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), kErrorDiskFull) << c.what;
    }
    EXPECT_EQ(FileBytes(faulty.path), expected) << c.what;
    if (c.reads >= 0) {
      EXPECT_EQ(faulty.io->reads(), c.reads) << c.what;
    }
    if (c.lengths >= 0) {
      EXPECT_EQ(faulty.io->lengths(), c.lengths) << c.what;
    }
  }
}

// The file's length read while its end is held exclusively stays true until the end is let go: a
// write past it looks once. An append looks before it waits for the end and once under it; new
// records written under a lock of the whole file look once each.
TEST(RecordFile, WriteWhileTheEndIsHeldLooksAtTheLengthOnce) {
  ScratchDirectory dir;
  FaultyFile faulty(dir);
  EXPECT_EQ(faulty.file->AppendRecord(Filled(10, 0x44)), 4);
  EXPECT_EQ(faulty.io->lengths(), 2);
  {
    RecordLock whole = faulty.file->LockWholeFile(LockMode::kExclusive);
    faulty.file->WriteRecord(whole, 5, Filled(10, 0x45));
    faulty.file->WriteRecord(whole, 6, Filled(10, 0x46));
  }
  EXPECT_EQ(faulty.io->lengths(), 4);
  EXPECT_EQ(FileBytes(faulty.path).size(), 60u);
  for (uint8_t fill : {0x44, 0x45, 0x46}) EXPECT_EQ(Read(*faulty.file, fill - 0x40), Filled(10, fill));
}

// The real file size limit of the process: the append that crosses it is cut short by the system.
TEST(RecordFile, FileSizeLimitReachesTheTrapAsDiskFullAndLeavesNoPartOfTheRecord) {
  ScratchDirectory dir;
  std::string path = dir.File("TIME.DAT");
  PutFileBytes(path, Filled(214, 4));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {214 + 50, 214 + 50};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 1;
    try {
      RecordFile file = RecordFile::Open(path, 107, "TIME.DAT");
      file.AppendRecord(Filled(107, 0x66));
    } catch (const Failure& failure) {
      code = failure.number() == kErrorDiskFull && failure.fileName() == "TIME.DAT" ? 0 : 2;
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no failure, 2: wrong number or file, 3: other error";
  EXPECT_EQ(FileBytes(path), Filled(214, 4));
}

}  // namespace
}  // namespace minutary
