#include "common/data/record_file.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/data/invariant.h"
#include "common/errors/failure.h"

namespace minutary {
namespace {

// Scans read about this many bytes per system call: large enough that a scan costs little more than
// reading the file, small enough to stay out of the door's memory footprint.
constexpr size_t kScanBlockBytes = size_t{512} << 10;
// A scan in place maps a window of the file at a time and holds it locked while it visits it. The
// first 16 MB go in windows of 1 MB: a look-up that ends early maps little, and the door's resident
// memory over a board of up to 150,000 callers grows by no more than that. Past them the windows are
// 8 MB, mapped in whole huge-page spans, so that a scan of a large file makes few lock and map calls
// and few page faults, while a writer still waits at most for one window's visit (a few milliseconds
// at memory speed). The pages of a window leave the door's resident memory when the next is mapped.
constexpr size_t kSmallScanWindowBytes = size_t{1} << 20;
constexpr int64_t kSmallScanWindowsEnd = int64_t{16} << 20;
constexpr size_t kLargeScanWindowBytes = size_t{8} << 20;

}  // namespace

RecordFile::RecordFile(std::unique_ptr<RecordFileIo> io, size_t recordSize, std::string fileName)
    : io_(std::move(io)),
      locks_(std::make_unique<LockTable>(*io_)),
      recordSize_(recordSize),
      fileName_(std::move(fileName)) {}

RecordFile RecordFile::Open(std::string_view path, size_t recordSize, std::string fileName) {
  std::unique_ptr<RecordFileIo> io = OpenRecordFileIo(path, fileName);
  return RecordFile(std::move(io), recordSize, std::move(fileName));
}

int64_t RecordFile::Length() {
  int64_t length = io_->Length();
  if (length < 0) ThrowFileFailure(static_cast<int>(-length), fileName_);
  return length;
}

int64_t RecordFile::RecordCount() {
  return Length() / static_cast<int64_t>(recordSize_);
}

int64_t RecordFile::Offset(int64_t number) const {
  if (number < 1) throw Failure(kErrorBadRecordNumber, fileName_, "record " + std::to_string(number));
  return (number - 1) * static_cast<int64_t>(recordSize_);
}

size_t RecordFile::ReadAt(int64_t offset, std::span<uint8_t> into) {
  IoResult read = io_->ReadAt(into.data(), into.size(), offset);
  if (read.error) ThrowFileFailure(read.error, fileName_);
  std::fill(into.begin() + static_cast<ptrdiff_t>(read.bytes), into.end(), uint8_t{0});
  return read.bytes;
}

void RecordFile::KeepHeldRecord(int64_t offset, std::span<const uint8_t> bytes) {
  heldRecord_.offset = offset;
  heldRecord_.bytes.assign(bytes.begin(), bytes.end());
  heldRecord_.letGoCount = locks_->letGoCount();
}

bool RecordFile::TakeHeldRecord(int64_t offset, size_t size, std::vector<uint8_t>& old) {
  const bool kept = heldRecord_.offset == offset && heldRecord_.bytes.size() == size &&
                    heldRecord_.letGoCount == locks_->letGoCount();
  if (kept) old = std::move(heldRecord_.bytes);
  heldRecord_.offset = -1;
  return kept;
}

void RecordFile::ReadRecord(int64_t number, std::span<uint8_t> into) {
  CheckDataInvariant(into.size() >= recordSize_, "record read into a smaller buffer");
  const int64_t offset = Offset(number);
  const ByteRange range{offset, offset + static_cast<int64_t>(recordSize_)};
  const bool heldExclusive = locks_->Covers(range, LockMode::kExclusive);
  RecordLock lock = locks_->Acquire(LockMode::kShared, range);
  const std::span<uint8_t> record = into.first(recordSize_);
  if (ReadAt(offset, record) == recordSize_ && heldExclusive) KeepHeldRecord(offset, record);
}

int64_t RecordFile::ReadRecords(int64_t first, int64_t count, std::span<uint8_t> into) {
  const int64_t size = static_cast<int64_t>(recordSize_);
  CheckDataInvariant(count >= 1 && static_cast<int64_t>(into.size()) >= count * size,
                     "records read into a smaller buffer");
  const int64_t offset = Offset(first);
  RecordLock lock = locks_->Acquire(LockMode::kShared, {offset, offset + count * size});
  return static_cast<int64_t>(ReadAt(offset, into.first(static_cast<size_t>(count * size)))) / size;
}

// Writes one record at `offset` under an exclusive lock of its bytes (and of the file's end when the
// record makes the file longer). A write that comes back short is carried on; when the rest cannot
// be written either, the old bytes are put back and the file is cut to its old length, so that no
// reader ever finds half a record, and the failure is thrown. The old bytes are the record as kept
// under the lock still held when there is one; otherwise they are read now.
void RecordFile::PutRecord(int64_t offset, std::span<const uint8_t> bytes, int64_t lengthHeld) {
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  RecordLock recordLock = locks_->Acquire(LockMode::kExclusive, {offset, end});
  RecordLock endLock;
  std::vector<uint8_t> old;
  int64_t oldLength = end;  // a kept record lies whole inside the file
  if (!TakeHeldRecord(offset, bytes.size(), old)) {
    // A length read while the end is held exclusively stays true: it needs no second look.
    const bool endHeld = locks_->Covers({offset, kEndOfAnyFile}, LockMode::kExclusive);
    oldLength = lengthHeld >= 0 ? lengthHeld : Length();
    if (end > oldLength && !endHeld) {
      endLock = locks_->Acquire(LockMode::kExclusive, {offset, kEndOfAnyFile});
      oldLength = Length();
    }
    old.resize(static_cast<size_t>(std::clamp<int64_t>(oldLength - offset, 0, end - offset)));
    if (!old.empty()) ReadAt(offset, old);
  }

  size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    IoResult wrote =
        io_->WriteAt(bytes.data() + done, bytes.size() - done, offset + static_cast<int64_t>(done));
    if (wrote.error) {
      error = wrote.error;
      break;
    }
    if (wrote.bytes == 0) {
      error = ENOSPC;
      break;
    }
    done += wrote.bytes;
  }
  if (done == bytes.size()) {
    KeepHeldRecord(offset, bytes);
    return;
  }

  size_t restored = 0;
  while (restored < old.size()) {
    IoResult wrote =
        io_->WriteAt(old.data() + restored, old.size() - restored, offset + static_cast<int64_t>(restored));
    if (wrote.error || wrote.bytes == 0) break;
    restored += wrote.bytes;
  }
  if (end > oldLength) io_->Truncate(oldLength);
  ThrowFileFailure(error, fileName_);
}

void RecordFile::CheckHeld(const RecordLock& held, ByteRange range, const char* what) const {
  CheckDataInvariant(held.ProvesExclusive(*locks_, range), what);
}

void RecordFile::WriteRecord(const RecordLock& held, int64_t number, std::span<const uint8_t> bytes) {
  CheckDataInvariant(bytes.size() >= recordSize_, "record written from a smaller buffer");
  const int64_t offset = Offset(number);
  CheckHeld(held, {offset, offset + static_cast<int64_t>(recordSize_)}, "record written without its lock");
  PutRecord(offset, bytes.first(recordSize_));
}

void RecordFile::UpdateRecord(int64_t number, const std::function<bool(std::span<uint8_t>)>& change) {
  int64_t offset = Offset(number);
  RecordLock lock =
      locks_->Acquire(LockMode::kExclusive, {offset, offset + static_cast<int64_t>(recordSize_)});
  std::vector<uint8_t> record(recordSize_);
  if (ReadAt(offset, record) == recordSize_) KeepHeldRecord(offset, record);
  if (change(record)) PutRecord(offset, record);
}

int64_t RecordFile::AppendRecord(std::span<const uint8_t> bytes) {
  CheckDataInvariant(bytes.size() >= recordSize_, "record written from a smaller buffer");
  int64_t size = static_cast<int64_t>(recordSize_);
  for (;;) {
    int64_t start = RecordCount() * size;
    RecordLock endLock = locks_->Acquire(LockMode::kExclusive, {start, kEndOfAnyFile});
    // Another process may have appended while this one waited: the end is read again under the lock.
    const int64_t length = Length();
    const int64_t now = length / size * size;
    if (now < start) continue;  // the file was cut meanwhile; lock its new end
    PutRecord(now, bytes.first(recordSize_), length);
    return now / size + 1;
  }
}

void RecordFile::ScanRecords(int64_t first,
                             const std::function<bool(int64_t number, std::span<const uint8_t>)>& visit) {
  int64_t count = RecordCount();
  int64_t size = static_cast<int64_t>(recordSize_);
  int64_t perBlock = std::max<int64_t>(1, static_cast<int64_t>(kScanBlockBytes) / size);
  std::vector<uint8_t> block;
  for (int64_t number = std::max<int64_t>(first, 1); number <= count;) {
    int64_t records = std::min(perBlock, count - number + 1);
    int64_t offset = Offset(number);
    block.resize(static_cast<size_t>(records * size));
    IoResult read;
    {
      RecordLock lock = locks_->Acquire(LockMode::kShared, {offset, offset + records * size});
      read = io_->ReadAt(block.data(), block.size(), offset);
    }
    if (read.error) ThrowFileFailure(read.error, fileName_);
    int64_t whole = static_cast<int64_t>(read.bytes) / size;
    std::span<const uint8_t> bytes(block);
    for (int64_t i = 0; i < whole; ++i)
      if (!visit(number + i, bytes.subspan(static_cast<size_t>(i * size), recordSize_))) return;
    if (whole < records) return;  // the file was cut while it was read
    number += records;
  }
}

size_t RecordFile::ScanWindowBytesAt(int64_t offset) {
  return offset < kSmallScanWindowsEnd ? kSmallScanWindowBytes : kLargeScanWindowBytes;
}

RecordFile::ScanWindow RecordFile::OpenScanWindow(int64_t number, int64_t last, size_t bytes) {
  const int64_t size = static_cast<int64_t>(recordSize_);
  const int64_t records =
      std::min(std::max<int64_t>(1, static_cast<int64_t>(bytes) / size), last - number + 1);
  const int64_t offset = Offset(number);
  ScanWindow window;
  window.lock = locks_->Acquire(LockMode::kShared, {offset, offset + records * size});
  // Under the lock the file cannot be cut below these records; it may have been cut before, and the
  // view then ends where the file does (a backend that reads learns it from the read itself, with no
  // look at the length).
  ViewResult seen = io_->View(offset, static_cast<size_t>(records * size));
  if (seen.error) ThrowFileFailure(seen.error, fileName_);
  window.count = std::min(static_cast<int64_t>(seen.view->size()) / size, records);
  window.cut = window.count < records;
  window.view = std::move(seen.view);
  return window;
}

RecordLock RecordFile::LockRecords(int64_t first, int64_t count, LockMode mode) {
  int64_t offset = Offset(first);
  return locks_->Acquire(mode,
                         {offset, offset + std::max<int64_t>(count, 1) * static_cast<int64_t>(recordSize_)});
}

RecordLock RecordFile::LockWholeFile(LockMode mode) {
  return locks_->Acquire(mode, {0, kEndOfAnyFile});
}

void RecordFile::TruncateToRecords(const RecordLock& whole, int64_t records) {
  CheckHeld(whole, {0, kEndOfAnyFile}, "record file cut without holding it");
  heldRecord_.offset = -1;  // it may lie past the new end
  if (int error = io_->Truncate(records * static_cast<int64_t>(recordSize_)))
    ThrowFileFailure(error, fileName_);
}

}  // namespace minutary
