#include "common/data/master_file.h"

#include <array>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"

namespace minutary {

MasterFile MasterFile::Open(std::string_view doorDir) {
  return MasterFile(RecordFile::Open(JoinPath(doorDir, kMasterFileName), kMasterRecordSize, kMasterFileName));
}

void MasterFile::SetUpMasterFile(std::string_view startingRafflePot) {
  RecordLock whole = file_.LockWholeFile(LockMode::kExclusive);
  if (file_.Length() >= kMasterFileLeastLength) return;
  file_.TruncateToRecords(0);
  WriteMasterItem(kMasterRafflePot, startingRafflePot);
  for (int number = 2; number <= kMasterItemCount; ++number) WriteMasterItem(number, "");
}

std::string MasterFile::ReadMasterItem(int number) {
  std::array<uint8_t, kMasterRecordSize> bytes;
  file_.ReadRecord(number, bytes);
  return DecodeMasterItem(bytes);
}

MasterItems MasterFile::ReadMasterItems() {
  MasterItems items;
  file_.ScanRecords(1, [&](int64_t number, std::span<const uint8_t> bytes) {
    if (number > kMasterItemCount) return false;
    items.Set(static_cast<int>(number), DecodeMasterItem(bytes));
    return true;
  });
  return items;
}

void MasterFile::WriteMasterItem(int number, std::string_view text) {
  if (text.size() > kMasterTextLimit)
    throw Failure(kErrorBadRecordLength, kMasterFileName,
                  "item " + std::to_string(number) + " text too long");
  file_.WriteRecord(number, EncodeMasterItem(text));
}

std::string MasterFile::AddToMasterItem(int number, double amount) {
  std::string sum;
  file_.UpdateRecord(number, [&](std::span<uint8_t> bytes) {
    sum = AddToNumberText(DecodeMasterItem(bytes), amount);
    if (sum.size() > kMasterTextLimit)
      throw Failure(kErrorBadRecordLength, kMasterFileName,
                    "item " + std::to_string(number) + " text too long");
    std::array<uint8_t, kMasterRecordSize> encoded = EncodeMasterItem(sum);
    std::copy(encoded.begin(), encoded.end(), bytes.begin());
    return true;
  });
  return sum;
}

void MasterFile::WriteMasterItem(int number, std::string_view text, MasterItems& copy) {
  WriteMasterItem(number, text);
  copy.Set(number, std::string(text));
}

std::string MasterFile::AddToMasterItem(int number, double amount, MasterItems& copy) {
  std::string sum = AddToMasterItem(number, amount);
  copy.Set(number, sum);
  return sum;
}

RecordLock MasterFile::LockMasterItems(int first, int count) {
  return file_.LockRecords(first, count, LockMode::kExclusive);
}

}  // namespace minutary
