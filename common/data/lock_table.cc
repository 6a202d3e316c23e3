/*
 * Keeps a list of the live RecordLocks on one file and asks the system only for the difference
 * between that list and what a step needs. Acquire locks the bytes that no listed lock holds, and
 * Release unlocks those that no remaining lock covers. The list points at the RecordLock objects
 * themselves, so a moved lock reports its new address through Moved.
 */
#include "common/data/lock_table.h"

#include <algorithm>

#include "common/data/invariant.h"

namespace minutary {

// Cuts each hole in turn out of the pieces left so far: [0, 100) less [40, 60) gives [0, 40) and
// [60, 100). Ends are exclusive, so a hole that only touches a piece leaves it whole. An empty
// `from` gives no pieces.
std::vector<ByteRange> SubtractRanges(ByteRange from, const std::vector<ByteRange>& holes) {
  std::vector<ByteRange> pieces;
  if (from.start < from.end) pieces.push_back(from);
  for (const ByteRange& hole : holes) {
    std::vector<ByteRange> next;
    for (const ByteRange& piece : pieces) {
      if (hole.end <= piece.start || hole.start >= piece.end) {
        next.push_back(piece);
        continue;
      }
      if (piece.start < hole.start) next.push_back({piece.start, hole.start});
      if (hole.end < piece.end) next.push_back({hole.end, piece.end});
    }
    pieces = std::move(next);
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.start < b.start; });
  return pieces;
}

std::vector<ByteRange> IntersectRanges(ByteRange from, const std::vector<ByteRange>& within) {
  // What remains after removing the outside is the inside: for [0, 100) within [40, 60), outside
  // is [0, 40) and [60, 100), which leaves [40, 60).
  std::vector<ByteRange> outside = SubtractRanges(from, within);
  return SubtractRanges(from, outside);
}

RecordLock::RecordLock(LockTable* table, LockMode mode, ByteRange range)
    : table_(table), mode_(mode), range_(range) {}

RecordLock::RecordLock(RecordLock&& other) noexcept
    : table_(other.table_), mode_(other.mode_), range_(other.range_) {
  if (table_) table_->Moved(&other, this);
  other.table_ = nullptr;
}

RecordLock& RecordLock::operator=(RecordLock&& other) noexcept {
  if (this == &other) return *this;
  // The range held so far goes first, while the table still lists this object for it; afterwards
  // the same address stands for the lock taken over.
  Release();
  table_ = other.table_;
  mode_ = other.mode_;
  range_ = other.range_;
  if (table_) table_->Moved(&other, this);
  other.table_ = nullptr;
  return *this;
}

bool RecordLock::ProvesExclusive(const LockTable& table, ByteRange range) const {
  return table_ == &table && mode_ == LockMode::kExclusive && range_.start <= range.start &&
         range.end <= range_.end;
}

void RecordLock::Release() {
  if (!table_) return;
  table_->Release(this);
  table_ = nullptr;
}

LockTable::~LockTable() {
  // A lock that outlives the table then finds no table in its Release and does not call into a
  // destroyed object.
  for (RecordLock* lock : held_) lock->table_ = nullptr;
}

std::vector<ByteRange> LockTable::HeldRanges(const RecordLock* except, const LockMode* only) const {
  std::vector<ByteRange> ranges;
  for (const RecordLock* lock : held_)
    if (lock != except && (!only || lock->mode_ == *only)) ranges.push_back(lock->range_);
  return ranges;
}

bool LockTable::Covers(ByteRange range, LockMode mode) const {
  LockMode exclusive = LockMode::kExclusive;
  std::vector<ByteRange> ranges = HeldRanges(nullptr, mode == LockMode::kExclusive ? &exclusive : nullptr);
  return SubtractRanges(range, ranges).empty();
}

RecordLock LockTable::Acquire(LockMode mode, ByteRange range) {
  if (mode == LockMode::kExclusive) {
    LockMode shared = LockMode::kShared;
    LockMode exclusive = LockMode::kExclusive;
    // Bytes also held exclusively are left out first, so a nested exclusive step passes even when
    // a shared lock lies over the same bytes.
    std::vector<ByteRange> onlyShared = SubtractRanges(range, HeldRanges(nullptr, &exclusive));
    for (const ByteRange& piece : onlyShared)
      if (!IntersectRanges(piece, HeldRanges(nullptr, &shared)).empty())
        BrokenDataInvariant("exclusive lock asked inside a range held shared");
  }
  // A file system that cannot lock leaves the step unguarded, as the programs always were.
  for (const ByteRange& piece : SubtractRanges(range, HeldRanges(nullptr, nullptr)))
    io_.Lock(mode, piece.start, piece.end);
  RecordLock lock(this, mode, range);
  // The list now points at this local; if the return moves it, the move constructor replaces the
  // address.
  held_.push_back(&lock);
  return lock;
}

void LockTable::Release(RecordLock* lock) {
  // The lock leaves the list before the ranges are worked out, or it would count as a holder of
  // its own bytes and nothing would be unlocked.
  held_.erase(std::remove(held_.begin(), held_.end(), lock), held_.end());
  for (const ByteRange& piece : SubtractRanges(lock->range_, HeldRanges(nullptr, nullptr))) {
    io_.Unlock(piece.start, piece.end);
    ++letGoCount_;
  }
  if (lock->mode_ == LockMode::kExclusive) {
    // Bytes still held shared by another step of this file go back to shared.
    LockMode shared = LockMode::kShared;
    LockMode exclusive = LockMode::kExclusive;
    // Releasing exclusive [0, 80) while a shared lock on [0, 40) lives unlocks [40, 80) above and
    // turns [0, 40) back to shared here, so the count rises by 2. Parts under another exclusive
    // lock stay exclusive.
    for (const ByteRange& piece : IntersectRanges(lock->range_, HeldRanges(nullptr, &shared)))
      for (const ByteRange& part : SubtractRanges(piece, HeldRanges(nullptr, &exclusive))) {
        io_.Lock(LockMode::kShared, part.start, part.end);
        ++letGoCount_;
      }
  }
}

void LockTable::Moved(RecordLock* from, RecordLock* to) {
  std::replace(held_.begin(), held_.end(), from, to);
}

}  // namespace minutary
