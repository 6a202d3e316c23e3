#pragma once
// The master record file MUMASTER.DAT: twenty 40-byte items shared by every node's door and the sysop
// program. Each change of a number item is a read-change-write of its record under the record's lock.
#include <string>
#include <string_view>

#include "common/data/master_item.h"
#include "common/data/record_file.h"

namespace minutary {

inline constexpr const char* kMasterFileName = "MUMASTER.DAT";
// A file shorter than this is rebuilt by SetUpMasterFile.
inline constexpr int64_t kMasterFileLeastLength = 700;

class MasterFile {
 public:
  explicit MasterFile(RecordFile file) : file_(std::move(file)) {}
  // Opens MUMASTER.DAT in `doorDir` (found whatever its case), creating it empty when missing.
  static MasterFile Open(std::string_view doorDir);

  // Rebuilds a file shorter than 700 bytes as twenty items: item 1 `startingRafflePot`, the rest
  // empty. A longer file is left as it is. Runs under a lock of the whole file, so that two nodes
  // starting at once do not both rebuild it, and rebuilds in place, so that other processes that
  // have the file open keep working on the same file.
  void SetUpMasterFile(std::string_view startingRafflePot);

  // The text of item `number` (1..20); empty when never written or past the end of the file.
  std::string ReadMasterItem(int number);
  // Items 1 to 20 in one read.
  MasterItems ReadMasterItems();
  // Writes `text` as item `number`. A text longer than 38 characters does not fit: error 59.
  void WriteMasterItem(int number, std::string_view text);
  // Reads item `number` afresh, adds `amount` to its number and writes the sum back as number text,
  // under the item's lock; returns the text written.
  std::string AddToMasterItem(int number, double amount);

  // The same, also storing the text written in the door's copy of the items.
  void WriteMasterItem(int number, std::string_view text, MasterItems& copy);
  std::string AddToMasterItem(int number, double amount, MasterItems& copy);

  // Holds items `first` to `first + count - 1` exclusively for a change of several steps (a raffle
  // draw holds the pot from its read to its write); the item operations inside the step use it.
  RecordLock LockMasterItems(int first, int count = 1);

  RecordFile& file() { return file_; }

 private:
  RecordFile file_;
};

}  // namespace minutary
