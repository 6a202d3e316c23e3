// MUMASTER.DAT: setting the file up, reading and changing items.
#include "common/data/master_file.h"

#include <gtest/gtest.h>

#include "common/errors/failure.h"
#include "tests/data/data_test_support.h"

namespace minutary {
namespace {

using testing::FaultyIo;
using testing::FileBytes;
using testing::PutFileBytes;
using testing::ScratchDirectory;

// Builds the file image from the item encoder, 40 bytes a record with the same text in each. Tests
// cut the result with resize to get files that end in the middle of a record.
std::vector<uint8_t> ItemsFile(int records, const std::string& text) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < records; ++i) {
    auto item = EncodeMasterItem(text);
    bytes.insert(bytes.end(), item.begin(), item.end());
  }
  return bytes;
}

TEST(MasterFile, BrandNewInstallationGetsTwentyItems) {
  ScratchDirectory dir;
  MasterFile master = MasterFile::Open(dir.path());
  // With no file there yet, the set-up writes twenty records of 40 bytes, 800 in all. The text
  // given goes into item 1 and the other nineteen are stored empty.
  master.SetUpMasterFile("25");
  std::vector<uint8_t> expected = ItemsFile(1, "25");
  std::vector<uint8_t> empty = ItemsFile(19, "");
  expected.insert(expected.end(), empty.begin(), empty.end());
  EXPECT_EQ(FileBytes(dir.File("MUMASTER.DAT")), expected);
  MasterItems items = master.ReadMasterItems();
  EXPECT_EQ(items.Item(1), "25");
  for (int n = 2; n <= 20; ++n) EXPECT_EQ(items.Item(n), "") << n;
}

TEST(MasterFile, OnlyAFileShorterThan700BytesIsRebuilt) {
  struct Case {
    // The limit is 700 bytes, not the full 800. At 699 the file is rebuilt and grows to 800 bytes,
    // while at 700 it is kept as it is, although 700 is seventeen and a half records.
    size_t length;
    bool rebuilt;
  } cases[] = {{0, true}, {40, true}, {699, true}, {700, false}, {720, false}, {760, false}, {801, false}};
  for (const Case& c : cases) {
    ScratchDirectory dir;
    // Twenty-one records are 840 bytes, enough for the longest case of 801, so resize only ever
    // cuts and adds no zero bytes.
    std::vector<uint8_t> bytes = ItemsFile(21, " 99");
    bytes.resize(c.length);
    PutFileBytes(dir.File("mumaster.dat"), bytes);  // the sysop program's spelling of the name
    MasterFile master = MasterFile::Open(dir.path());
    master.SetUpMasterFile(" 50");
    // Item 1 tells the two outcomes apart: " 50" comes from the rebuild and " 99" from the old
    // file. It also shows that the lower-case file was the one opened, since a new file beside it
    // would not hold " 99".
    EXPECT_EQ(master.ReadMasterItem(1), c.rebuilt ? " 50" : " 99") << c.length;
    EXPECT_EQ(FileBytes(dir.File("mumaster.dat")).size(), c.rebuilt ? 800u : c.length) << c.length;
  }
}

// A file long enough is never made shorter, so only a short one is locked for the rebuild.
TEST(MasterFile, OnlyAShortFileIsLockedForTheRebuild) {
  for (const auto& [length, locks] : {std::pair<size_t, int>{699, 1}, {800, 0}}) {
    ScratchDirectory dir;
    std::vector<uint8_t> bytes = ItemsFile(20, " 99");
    bytes.resize(length);
    PutFileBytes(dir.File("MUMASTER.DAT"), bytes);
    auto io = std::make_unique<FaultyIo>(dir.File("MUMASTER.DAT"));
    // The record file takes ownership of the backend on the next line. The object itself stays
    // where it is, so this reference is good for as long as master lives.
    FaultyIo& seen = *io;
    MasterFile master(RecordFile(std::move(io), kMasterRecordSize, kMasterFileName));
    master.SetUpMasterFile(" 50");
    // The count is checked before the read below, so that it covers the set-up alone.
    EXPECT_EQ(seen.locks(), locks) << length;
    EXPECT_EQ(master.ReadMasterItem(1), length < 700 ? " 50" : " 99") << length;
  }
}

TEST(MasterFile, RebuildIsSeenByAProgramThatAlreadyHasTheFileOpen) {
  ScratchDirectory dir;
  PutFileBytes(dir.File("MUMASTER.DAT"), ItemsFile(3, " 99"));
  MasterFile sysop = MasterFile::Open(dir.path());  // opened before the door rebuilds the file
  MasterFile door = MasterFile::Open(dir.path());
  // The three records are 120 bytes, so the file is rebuilt. It has to be rewritten in place: a
  // new file put under the same name would leave the sysop handle reading the old one.
  door.SetUpMasterFile(" 50");
  EXPECT_EQ(sysop.ReadMasterItem(1), " 50");
  EXPECT_EQ(sysop.ReadMasterItem(3), "");
  // The guard is a temporary, so its lock lasts until the end of this statement and is gone before
  // the door reads. The empty item counts as 0, and the sum is stored as " 1", with a blank where
  // a minus sign would stand.
  sysop.LockMasterItems(10).AddToMasterItem(10, 1);
  EXPECT_EQ(door.ReadMasterItem(10), " 1");
}

TEST(MasterFile, MissingItemsOfAShortFileReadEmpty) {
  ScratchDirectory dir;
  // Eighteen records are 720 bytes, above the 700 limit, so the set-up leaves items 19 and 20
  // missing from the file.
  PutFileBytes(dir.File("MUMASTER.DAT"), ItemsFile(18, " 7"));
  MasterFile master = MasterFile::Open(dir.path());
  master.SetUpMasterFile("0");
  MasterItems items = master.ReadMasterItems();
  EXPECT_EQ(items.Item(18), " 7");
  EXPECT_EQ(items.Item(19), "");
  EXPECT_EQ(items.Item(20), "");
  // Adding to a missing item starts from 0, and the write makes the file longer. Item 20 is still
  // past the end afterwards and goes on reading empty.
  EXPECT_EQ(master.LockMasterItems(19).AddToMasterItem(19, 3), " 3");
  EXPECT_EQ(master.ReadMasterItem(19), " 3");
  EXPECT_EQ(master.ReadMasterItem(20), "");
}

// The twenty items are one read, whatever the file's length, which is not looked at: only items
// whole in the file count, and those past its end read empty.
TEST(MasterFile, ItemsAreOneReadThatEndsWhereTheFileDoes) {
  // A length of 740 holds eighteen whole items and half of the nineteenth, which must read empty
  // and not as cut text. A length of 847 holds twenty-one items and 7 bytes more, yet no more than
  // twenty are taken.
  struct Case {
    size_t length;
    int wholeItems;
  } cases[] = {{800, 20}, {0, 0}, {18 * 40 + 20, 18}, {21 * 40 + 7, 20}};
  for (const Case& c : cases) {
    ScratchDirectory dir;
    std::vector<uint8_t> bytes = ItemsFile(22, " 99");
    bytes.resize(c.length);
    PutFileBytes(dir.File("MUMASTER.DAT"), bytes);
    auto faulty = std::make_unique<FaultyIo>(dir.File("MUMASTER.DAT"));
    // The plain pointer is taken before the move, because faulty is null afterwards.
    FaultyIo* io = faulty.get();
    MasterFile master(RecordFile(std::move(faulty), kMasterRecordSize, kMasterFileName));
    const MasterItems items = master.ReadMasterItems();
    for (int n = 1; n <= 20; ++n)
      EXPECT_EQ(items.Item(n), n <= c.wholeItems ? " 99" : "") << c.length << " " << n;
    EXPECT_EQ(io->reads(), 1) << c.length;
    EXPECT_EQ(io->lengths(), 0) << c.length;
  }
}

TEST(MasterFile, AddReadsTheFileNotTheCopy) {
  ScratchDirectory dir;
  MasterFile node1 = MasterFile::Open(dir.path());
  MasterFile node2 = MasterFile::Open(dir.path());
  node1.SetUpMasterFile("0");
  MasterItems copy = node1.ReadMasterItems();
  // Passing the copy brings it up to date along with the file, so the caller need not read the
  // items again.
  node1.LockMasterItems(11).WriteMasterItem(11, " 125", copy);
  EXPECT_EQ(copy.Item(11), " 125");
  node2.LockMasterItems(11).AddToMasterItem(11, 10);  // another node's deposit
  // The file holds 135 by now, while node1's copy still says 125. The sum is made from the file,
  // 135 + 5 = 140, and then put into the copy. Adding to the copy would give 130 and lose the
  // other node's deposit.
  EXPECT_EQ(node1.LockMasterItems(11).AddToMasterItem(11, 5, copy), " 140");
  EXPECT_EQ(copy.Item(11), " 140");
  EXPECT_EQ(node1.LockMasterItems(11).AddToMasterItem(11, -200), "-60");
  node1.LockMasterItems(4).WriteMasterItem(4, "12-20-1991");
  EXPECT_EQ(node2.ReadMasterItem(4), "12-20-1991");
}

// A guard writes only the items it holds, and only while it holds them.
TEST(MasterFileDeathTest, GuardWritesOnlyTheItemsItHolds) {
  ScratchDirectory dir;
  MasterFile master = MasterFile::Open(dir.path());
  master.SetUpMasterFile("0");
  // The 2 asks for two items under one guard, here the scratch winner and its date, so both can
  // change in one step.
  HeldMasterItems winner = master.LockMasterItems(kMasterScratchWinner, 2);
  winner.WriteMasterItem(kMasterScratchDate, "12-20-2026");
  // A death test runs its statement in a child process, so the guard in this process is still held
  // for the checks that follow.
  EXPECT_DEATH(winner.WriteMasterItem(kMasterTriviaWinner, "ANNE"), "outside the lock");
  EXPECT_DEATH(winner.AddToMasterItem(kMasterRaffleDate, 1), "outside the lock");
  winner.Release();
  // After the release even an item the guard used to hold is refused.
  EXPECT_DEATH(winner.WriteMasterItem(kMasterScratchWinner, "ANNE"), "outside the lock");
  EXPECT_EQ(master.ReadMasterItem(kMasterScratchDate), "12-20-2026");
}

TEST(MasterFile, TextLongerThan38CharactersIsAFailureAndChangesNothing) {
  ScratchDirectory dir;
  MasterFile master = MasterFile::Open(dir.path());
  master.SetUpMasterFile("0");
  // A record of 40 bytes has 2 for the length, which leaves 38 for text, so this is the longest
  // item that fits.
  master.LockMasterItems(2).WriteMasterItem(2, std::string(38, 'A'));
  EXPECT_EQ(master.ReadMasterItem(2), std::string(38, 'A'));
  try {
    // The text is refused before anything is stored: the last check still finds the 38 letters A.
    // The temporary guard lets its lock go as the exception passes.
    master.LockMasterItems(2).WriteMasterItem(2, std::string(39, 'B'));
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), kErrorBadRecordLength);
    EXPECT_EQ(failure.fileName(), "MUMASTER.DAT");
  }
  EXPECT_EQ(master.ReadMasterItem(2), std::string(38, 'A'));
}

}  // namespace
}  // namespace minutary
