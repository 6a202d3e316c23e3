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

class MasterFile;

// Items `first` to `first + count - 1` held exclusively, and the only way to write an item: a write
// of a shared total needs the lock as its object, so code that forgets the lock does not build. A
// step that reads an item and writes it later, or writes several items, holds one guard throughout;
// writing an item outside the guard's range is a broken invariant. The lock goes when the guard
// goes out of scope (or Release).
class HeldMasterItems {
 public:
  HeldMasterItems(HeldMasterItems&&) = default;
  HeldMasterItems& operator=(HeldMasterItems&&) = default;

  // The text of held item `number`, read from the file.
  std::string ReadMasterItem(int number);
  // Writes `text` as held item `number`. A text longer than 38 characters does not fit: error 59.
  void WriteMasterItem(int number, std::string_view text);
  // Reads held item `number` afresh, adds `amount` to its number and writes the sum back as number
  // text; returns the text written.
  std::string AddToMasterItem(int number, double amount);
  // The same, also storing the text written in the door's copy of the items.
  void WriteMasterItem(int number, std::string_view text, MasterItems& copy);
  std::string AddToMasterItem(int number, double amount, MasterItems& copy);

  void Release() { lock_.Release(); }

 private:
  friend class MasterFile;
  HeldMasterItems(MasterFile& file, RecordLock lock, int first, int count)
      : file_(&file), lock_(std::move(lock)), first_(first), count_(count) {}
  void CheckHeld(int number) const;

  MasterFile* file_;
  RecordLock lock_;
  int first_;
  int count_;
};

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
  // Items 1 to 20 in one read under one shared lock of their bytes; those not whole in the file read
  // empty.
  MasterItems ReadMasterItems();

  // Waits for items `first` to `first + count - 1` and holds them exclusively; every change of an
  // item goes through the guard. A step that also changes a user record locks the record first.
  HeldMasterItems LockMasterItems(int first, int count = 1);

  RecordFile& file() { return file_; }

 private:
  friend class HeldMasterItems;
  void PutItem(const RecordLock& held, int number, std::string_view text);

  RecordFile file_;
};

}  // namespace minutary
