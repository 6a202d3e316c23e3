/*
 * Turns prize records into typed reads, writes and searches over a RecordFile. Adding a prize
 * holds the whole file from the search for a slot to the write, while clearing one changes a
 * single record through UpdateRecord, whose callback decides from the bytes in the file whether to
 * write.
 */
#include "common/data/prize_file.h"

#include <algorithm>
#include <array>

#include "common/files/dos_files.h"
#include "common/text/text_fields.h"

namespace minutary {
namespace {

// Equal in every field that says which prize it is; the kind is what the door changes before it
// clears a prize.
bool SamePrize(const PrizeRecord& a, const PrizeRecord& b) {
  // Encoding and decoding brings both prizes to the form a record gives back, so text that differs
  // only in how it was held before encoding does not count as a difference.
  PrizeRecord left = DecodePrizeRecord(EncodePrizeRecord(a));
  PrizeRecord right = DecodePrizeRecord(EncodePrizeRecord(b));
  left.kind = right.kind;
  return left == right;
}

}  // namespace

PrizeFile PrizeFile::Open(std::string_view doorDir) {
  return PrizeFile(RecordFile::Open(JoinPath(doorDir, kPrizeFileName), kPrizeRecordSize, kPrizeFileName));
}

int64_t PrizeFile::PrizeRecordCount() {
  return file_.RecordCount();
}

PrizeRecord PrizeFile::ReadPrize(int64_t number) {
  std::array<uint8_t, kPrizeRecordSize> bytes;
  file_.ReadRecord(number, bytes);
  return DecodePrizeRecord(bytes);
}

void PrizeFile::WritePrize(const RecordLock& held, int64_t number, const PrizeRecord& prize) {
  file_.WriteRecord(held, number, EncodePrizeRecord(prize));
}

RecordLock PrizeFile::LockPrizes(int64_t first, int64_t count) {
  return file_.LockRecords(first, count, LockMode::kExclusive);
}

int64_t PrizeFile::FindFreePrizeSlot() {
  // Records are numbered from 1, so 0 can mean that no free slot was found. Kinds 2, 0, 1 give
  // slot 2; three used records give 4; an empty file gives 1.
  int64_t slot = 0;
  int64_t last = 0;
  file_.ScanRecords(1, [&](int64_t number, std::span<const uint8_t> bytes) {
    last = number;
    if (DecodePrizeRecord(bytes).kind != kPrizeFreeSlot) return true;
    slot = number;
    return false;
  });
  // The scan that found no free slot has seen every whole record: its last is the file's.
  return slot != 0 ? slot : last + 1;
}

int64_t PrizeFile::AddPrize(const PrizeRecord& prize) {
  // Held until the return, this lock also serves as the proof that WritePrize needs, even for a
  // slot just past the last record.
  RecordLock whole = file_.LockWholeFile(LockMode::kExclusive);
  int64_t slot = FindFreePrizeSlot();
  WritePrize(whole, slot, prize);
  return slot;
}

bool PrizeFile::ClearPrize(int64_t number, const PrizeRecord& asRead) {
  bool cleared = false;
  file_.UpdateRecord(number, [&](std::span<uint8_t> bytes) {
    // After a successful clear the name in the file is blank, so a second call with the same named
    // prize no longer matches and returns false.
    if (!SamePrize(DecodePrizeRecord(bytes), asRead)) return false;
    PrizeRecord used = asRead;
    used.prizeUser = FixedText("", kUserNameWidth);
    used.kind = kPrizeFreeSlot;  // a blank name in a live slot would be a prize nobody can claim
    std::array<uint8_t, kPrizeRecordSize> encoded = EncodePrizeRecord(used);
    std::copy(encoded.begin(), encoded.end(), bytes.begin());
    cleared = true;
    return true;
  });
  return cleared;
}

void PrizeFile::ClearPrize(int64_t number) {
  // Unlike the other ClearPrize, this starts from the record now in the file and compares nothing;
  // the days, message name and contest place stay as they are.
  file_.UpdateRecord(number, [](std::span<uint8_t> bytes) {
    PrizeRecord prize = DecodePrizeRecord(bytes);
    prize.prizeUser = FixedText("", kUserNameWidth);
    prize.kind = kPrizeFreeSlot;
    prize.amount = 0;
    std::array<uint8_t, kPrizeRecordSize> encoded = EncodePrizeRecord(prize);
    std::copy(encoded.begin(), encoded.end(), bytes.begin());
    return true;
  });
}

void PrizeFile::ScanPrizes(const std::function<bool(int64_t number, const PrizeRecord& prize)>& visit) {
  file_.ScanRecords(1, [&](int64_t number, std::span<const uint8_t> bytes) {
    return visit(number, DecodePrizeRecord(bytes));
  });
}

}  // namespace minutary
