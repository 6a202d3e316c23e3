#include "common/data/master_file.h"

#include <array>

#include "common/data/invariant.h"
#include "common/errors/failure.h"
#include "common/files/dos_files.h"

namespace minutary {

MasterFile MasterFile::Open(std::string_view doorDir) {
  return MasterFile(RecordFile::Open(JoinPath(doorDir, kMasterFileName), kMasterRecordSize, kMasterFileName));
}

void MasterFile::SetUpMasterFile(std::string_view startingRafflePot) {
  // Only this rebuild ever makes the file shorter, and only one shorter than the least length, so a
  // file found that long stays so and needs no lock: at every start of a visit on a board set up,
  // that saves a lock and its release, two round trips to the server on a shared volume.
  if (file_.Length() >= kMasterFileLeastLength) return;
  RecordLock whole = file_.LockWholeFile(LockMode::kExclusive);
  if (file_.Length() >= kMasterFileLeastLength) return;
  file_.TruncateToRecords(whole, 0);
  PutItem(whole, kMasterRafflePot, startingRafflePot);
  for (int number = 2; number <= kMasterItemCount; ++number) PutItem(whole, number, "");
}

std::string MasterFile::ReadMasterItem(int number) {
  std::array<uint8_t, kMasterRecordSize> bytes;
  file_.ReadRecord(number, bytes);
  return DecodeMasterItem(bytes);
}

// The twenty items are read whatever the file's length, which is not asked: the read ends where the
// file does, and the items it does not bring whole read empty.
MasterItems MasterFile::ReadMasterItems() {
  std::array<uint8_t, kMasterItemCount * kMasterRecordSize> bytes;
  const int64_t whole = file_.ReadRecords(1, kMasterItemCount, bytes);
  MasterItems items;
  for (int number = 1; number <= whole; ++number)
    items.Set(number, DecodeMasterItem(std::span<const uint8_t>(bytes).subspan(
                          static_cast<size_t>(number - 1) * kMasterRecordSize, kMasterRecordSize)));
  return items;
}

void MasterFile::PutItem(const RecordLock& held, int number, std::string_view text) {
  if (text.size() > kMasterTextLimit)
    throw Failure(kErrorBadRecordLength, kMasterFileName,
                  "item " + std::to_string(number) + " text too long");
  file_.WriteRecord(held, number, EncodeMasterItem(text));
}

HeldMasterItems MasterFile::LockMasterItems(int first, int count) {
  return HeldMasterItems(*this, file_.LockRecords(first, count, LockMode::kExclusive), first, count);
}

void HeldMasterItems::CheckHeld(int number) const {
  CheckDataInvariant(lock_.held() && number >= first_ && number < first_ + count_,
                     "master item changed outside the lock held for it");
}

std::string HeldMasterItems::ReadMasterItem(int number) {
  CheckHeld(number);
  return file_->ReadMasterItem(number);
}

void HeldMasterItems::WriteMasterItem(int number, std::string_view text) {
  CheckHeld(number);
  file_->PutItem(lock_, number, text);
}

std::string HeldMasterItems::AddToMasterItem(int number, double amount) {
  std::string sum = AddToNumberText(ReadMasterItem(number), amount);
  WriteMasterItem(number, sum);
  return sum;
}

void HeldMasterItems::WriteMasterItem(int number, std::string_view text, MasterItems& copy) {
  WriteMasterItem(number, text);
  copy.Set(number, std::string(text));
}

std::string HeldMasterItems::AddToMasterItem(int number, double amount, MasterItems& copy) {
  std::string sum = AddToMasterItem(number, amount);
  copy.Set(number, sum);
  return sum;
}

}  // namespace minutary
