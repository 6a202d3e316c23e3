#pragma once
// The byte-range locks that one open record file holds, so that nested steps (a plain read inside
// a multi-step change that already holds the record) neither lock twice nor drop the outer lock when
// the inner step ends: open file description locks of one description merge, and unlocking a range
// would otherwise free it for the outer holder too.
#include <cstdint>
#include <vector>

#include "common/data/record_io.h"

namespace minutary {

// Bytes [start, end) of a file.
struct ByteRange {
  int64_t start = 0;
  int64_t end = 0;
  bool operator==(const ByteRange&) const = default;
};

// `from` less every range in `holes`, as sorted disjoint pieces.
std::vector<ByteRange> SubtractRanges(ByteRange from, const std::vector<ByteRange>& holes);
// The parts of `from` that lie in some range of `within`, as sorted disjoint pieces.
std::vector<ByteRange> IntersectRanges(ByteRange from, const std::vector<ByteRange>& within);

class LockTable;

// A lock held on a byte range of a record file until it goes out of scope (or Release).
class RecordLock {
 public:
  RecordLock() = default;
  RecordLock(RecordLock&& other) noexcept;
  RecordLock& operator=(RecordLock&& other) noexcept;
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  ~RecordLock() { Release(); }

  void Release();
  bool held() const { return table_ != nullptr; }
  LockMode mode() const { return mode_; }
  ByteRange range() const { return range_; }
  // True when this lock is held through `table` exclusively over every byte of `range`: the proof a
  // write asks for.
  bool ProvesExclusive(const LockTable& table, ByteRange range) const;

 private:
  friend class LockTable;
  RecordLock(LockTable* table, LockMode mode, ByteRange range);
  LockTable* table_ = nullptr;
  LockMode mode_ = LockMode::kShared;
  ByteRange range_;
};

class LockTable {
 public:
  explicit LockTable(RecordFileIo& io) : io_(io) {}
  // Locks still alive are let go without a system call: closing the file frees them.
  ~LockTable();
  LockTable(const LockTable&) = delete;
  LockTable& operator=(const LockTable&) = delete;

  // Waits until `range` is locked in `mode`. Parts that this file already holds are not locked again.
  // Asking for an exclusive lock where this file holds only a shared one is a broken invariant.
  RecordLock Acquire(LockMode mode, ByteRange range);
  // True when every byte of `range` is held in `mode` (exclusive also satisfies shared).
  bool Covers(ByteRange range, LockMode mode) const;
  // How many times this table has let bytes go (unlocked them, or turned them from exclusive back to
  // shared). Bytes held exclusively when it read some count are still held, without a break, for as
  // long as it reads the same.
  uint64_t letGoCount() const { return letGoCount_; }

 private:
  friend class RecordLock;
  void Release(RecordLock* lock);
  void Moved(RecordLock* from, RecordLock* to);
  std::vector<ByteRange> HeldRanges(const RecordLock* except, const LockMode* only) const;

  RecordFileIo& io_;
  std::vector<RecordLock*> held_;
  uint64_t letGoCount_ = 0;
};

}  // namespace minutary
