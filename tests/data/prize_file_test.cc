// TIME.PRZ: free slots, adding, clearing.
#include "common/data/prize_file.h"

#include <gtest/gtest.h>

#include "common/text/text_fields.h"
#include "tests/data/data_test_support.h"

namespace minutary {
namespace {

using testing::FaultyIo;
using testing::ScratchDirectory;

// Encoding and decoding pads the texts to their field widths, "JOHN" to 25 characters for
// instance. Without that, a prize built here would not equal the same prize read back from the
// file.
PrizeRecord Prize(const std::string& user, int16_t amount, int16_t kind) {
  return DecodePrizeRecord(
      EncodePrizeRecord({user, amount, 2448611, 2448611, kind, PrizeMessageName(kind, amount), 0}));
}

TEST(PrizeFile, FreeSlotsAreReusedFirstToLast) {
  ScratchDirectory dir;
  PrizeFile prizes = PrizeFile::Open(dir.path());
  EXPECT_EQ(prizes.PrizeRecordCount(), 0);
  // With no free slot among the records, the answer is the number after the last one: 1 for an
  // empty file and 4 once three prizes are stored.
  EXPECT_EQ(prizes.FindFreePrizeSlot(), 1);
  EXPECT_EQ(prizes.AddPrize(Prize("JOHN", 30, kPrizeOneTime)), 1);
  EXPECT_EQ(prizes.AddPrize(Prize("MARY", 5, kPrizeDaily)), 2);
  EXPECT_EQ(prizes.AddPrize(Prize("BOB", 10, kPrizeContestOneTime)), 3);
  EXPECT_EQ(prizes.FindFreePrizeSlot(), 4);

  // A daily prize expired by the sysop program keeps its name but its slot is free again.
  PrizeRecord expired = prizes.ReadPrize(2);
  expired.kind = kPrizeFreeSlot;
  // The write takes the guard from LockPrizes as its first argument, so it cannot be called
  // without a lock in hand. Record 2 keeps the name MARY, since a slot is free by its kind and not
  // by a blank name.
  prizes.WritePrize(prizes.LockPrizes(2), 2, expired);
  prizes.ClearPrize(1);  // the sysop's delete
  PrizeRecord deleted = prizes.ReadPrize(1);
  EXPECT_EQ(deleted.prizeUser, std::string(25, ' '));
  EXPECT_EQ(deleted.kind, kPrizeFreeSlot);
  EXPECT_EQ(deleted.amount, 0);
  EXPECT_EQ(deleted.messageName, "PRIZE30 ");  // the rest stays
  // Slots 1 and 2 are both free here, and the lower number is taken first.
  EXPECT_EQ(prizes.FindFreePrizeSlot(), 1);
  EXPECT_EQ(prizes.AddPrize(Prize("ANN", 1, kPrizeOneTime)), 1);
  EXPECT_EQ(prizes.AddPrize(Prize("SUE", 2, kPrizeOneTime)), 2);  // the old name is overwritten
  EXPECT_EQ(prizes.ReadPrize(2), Prize("SUE", 2, kPrizeOneTime));
  // Slot 3 still holds Bob's prize, so with 1 and 2 filled again the file has to grow.
  EXPECT_EQ(prizes.AddPrize(Prize("TOM", 3, kPrizeOneTime)), 4);
  EXPECT_EQ(prizes.PrizeRecordCount(), 4);
}

// A prize added after the last record under the lock of the whole file: the look for a free slot
// counts the records once and the write looks at the length once, the end being held throughout.
TEST(PrizeFile, AddingAfterTheLastRecordLooksAtTheLengthTwice) {
  ScratchDirectory dir;
  // One prize in use means the search below finds no free slot and has to go to the end of the
  // file. The temporary file object is gone before the counting backend opens the same file.
  PrizeFile::Open(dir.path()).AddPrize(Prize("JOHN", 30, kPrizeOneTime));
  auto faulty = std::make_unique<FaultyIo>(dir.File(kPrizeFileName));
  FaultyIo* io = faulty.get();
  PrizeFile prizes(RecordFile(std::move(faulty), kPrizeRecordSize, kPrizeFileName));
  EXPECT_EQ(prizes.AddPrize(Prize("MARY", 5, kPrizeDaily)), 2);
  // This must come before the PrizeRecordCount below, which needs the file's length as well and
  // would add to the count.
  EXPECT_EQ(io->lengths(), 2);
  EXPECT_EQ(prizes.ReadPrize(2), Prize("MARY", 5, kPrizeDaily));
  EXPECT_EQ(prizes.PrizeRecordCount(), 2);
}

TEST(PrizeFile, DoorClearBlanksTheUserOfThePrizeItRead) {
  ScratchDirectory dir;
  PrizeFile prizes = PrizeFile::Open(dir.path());
  int64_t slot = prizes.AddPrize(Prize("John Smith", 30, kPrizeOneTime));
  PrizeRecord asRead = prizes.ReadPrize(slot);
  // The caller has already changed the kind in its own copy, while the file still says one-time.
  // The clear must therefore recognise the prize without comparing the kind.
  asRead.kind = kPrizeFreeSlot;  // used up
  EXPECT_TRUE(prizes.ClearPrize(slot, asRead));
  PrizeRecord cleared = prizes.ReadPrize(slot);
  EXPECT_EQ(cleared.prizeUser, std::string(25, ' '));
  EXPECT_EQ(cleared.kind, kPrizeFreeSlot);
  // This clear leaves the amount at 30, whereas the clear by number alone sets it to 0.
  EXPECT_EQ(cleared.amount, 30);
  // A second clear of the same prize (the same caller on another node) finds it gone.
  EXPECT_FALSE(prizes.ClearPrize(slot, asRead));
}

TEST(PrizeFile, DoorClearFreesTheSlotWhateverKindItIsGiven) {
  ScratchDirectory dir;
  PrizeFile prizes = PrizeFile::Open(dir.path());
  for (int16_t kind : {kPrizeOneTime, kPrizeDaily, kPrizeContestOneTime, kPrizeContestDaily}) {
    // The slot freed by one round is the one the next round fills, so the file stays one record
    // long and each kind is tried on the same slot.
    int64_t slot = prizes.AddPrize(Prize("John Smith", 30, kind));
    EXPECT_TRUE(prizes.ClearPrize(slot, prizes.ReadPrize(slot))) << kind;
    PrizeRecord cleared = prizes.ReadPrize(slot);
    EXPECT_EQ(cleared.prizeUser, std::string(25, ' ')) << kind;
    EXPECT_EQ(cleared.kind, kPrizeFreeSlot) << kind;
    EXPECT_EQ(prizes.FindFreePrizeSlot(), slot) << kind;
  }
}

// Between the door's read and its clear, the slot is emptied and given to someone else. The door
// must compare the record now in the file with the one it read, because the slot number alone no
// longer names the same prize.
TEST(PrizeFile, DoorClearLeavesAPrizeThatReplacedTheOneItRead) {
  ScratchDirectory dir;
  PrizeFile door = PrizeFile::Open(dir.path());
  PrizeFile sysop = PrizeFile::Open(dir.path());
  int64_t slot = sysop.AddPrize(Prize("John Smith", 30, kPrizeOneTime));
  PrizeRecord asRead = door.ReadPrize(slot);
  sysop.ClearPrize(slot);
  EXPECT_EQ(sysop.AddPrize(Prize("Mary Jones", 60, kPrizeOneTime)), slot);
  asRead.kind = kPrizeFreeSlot;
  // False tells the door that its prize was gone and that nothing was written. Mary's record then
  // reads back unchanged, down to the kind.
  EXPECT_FALSE(door.ClearPrize(slot, asRead));
  EXPECT_EQ(door.ReadPrize(slot), Prize("Mary Jones", 60, kPrizeOneTime));
}

TEST(PrizeFile, PrizesOfADeletedUserNoLongerMatch) {
  ScratchDirectory dir;
  PrizeFile prizes = PrizeFile::Open(dir.path());
  prizes.AddPrize(Prize("John Smith", 30, kPrizeOneTime));
  prizes.AddPrize(Prize("JOHN SMITH", 10, kPrizeOneTime));
  UserRecord user = NewUserRecord("John Smith", "NORMAL");
  auto matching = [&] {
    std::vector<int64_t> numbers;
    prizes.ScanPrizes([&](int64_t number, const PrizeRecord& prize) {
      // The name must match exactly, letter case included, so the prize for "JOHN SMITH" is not
      // counted for the user "John Smith".
      if (PrizeIsFor(prize, user)) numbers.push_back(number);
      return true;
    });
    return numbers;
  };
  EXPECT_EQ(matching(), std::vector<int64_t>{1});
  // Deleting a user changes the name in the user record and leaves the prize records alone. Both
  // are still counted below, but the prize name no longer equals the user's name.
  user.name = FixedText(kDeletedName, kUserNameWidth);
  EXPECT_EQ(matching(), std::vector<int64_t>{});
  EXPECT_EQ(prizes.PrizeRecordCount(), 2);
}

}  // namespace
}  // namespace minutary
