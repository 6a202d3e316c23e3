#pragma once
// A file of fixed-length records numbered from 1, shared with other processes. Only whole records
// count: a trailing partial record is ignored and a new record goes after the last whole one. Every
// read holds a shared lock on the record's bytes and every write an exclusive one, so that a reader
// never sees half of another process's write; a write that cannot be completed leaves the record as
// it was. Failures throw the error trap's Failure with this file's name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/data/lock_table.h"
#include "common/data/record_io.h"

namespace minutary {

// The error trap's number for a record number below 1.
inline constexpr int kErrorBadRecordNumber = 63;

class RecordFile {
 public:
  RecordFile(std::unique_ptr<RecordFileIo> io, size_t recordSize, std::string fileName);
  // Opens the DOS file at `path`, creating it empty when missing.
  static RecordFile Open(std::string_view path, size_t recordSize, std::string fileName);

  size_t recordSize() const { return recordSize_; }
  const std::string& fileName() const { return fileName_; }

  int64_t Length();
  // Whole records in the file: length / record size, rounded down.
  int64_t RecordCount();

  // Reads record `number`; bytes past the end of the file read as 0.
  void ReadRecord(int64_t number, std::span<uint8_t> into);
  // Reads records `first` to `first + count - 1` into `into` in one read under one shared lock of
  // their bytes, which need not all be in the file: returns how many of them are whole in it (the
  // bytes past its end read as 0).
  int64_t ReadRecords(int64_t first, int64_t count, std::span<uint8_t> into);
  // Writes the whole record `number` in place (past the end, the file grows to hold it). `held` is
  // the proof that the write is guarded: a lock of this file that holds the record exclusively (from
  // LockRecords or LockWholeFile); any other lock is a broken invariant.
  void WriteRecord(const RecordLock& held, int64_t number, std::span<const uint8_t> bytes);
  // Reads record `number` afresh and lets `change` alter it; when `change` returns true the record
  // is written back. All under one exclusive lock, so that no other process's change of the record
  // in between is lost.
  void UpdateRecord(int64_t number, const std::function<bool(std::span<uint8_t>)>& change);
  // Writes `bytes` as a new record after the last whole one while holding the file's end, so that
  // two processes appending at once get different numbers. Returns the new record's number.
  int64_t AppendRecord(std::span<const uint8_t> bytes);

  // Calls `visit` for records `first` to the last whole one at the start of the scan, in order,
  // until it returns false. The file is read in large blocks, each under one shared lock that is let
  // go before `visit` sees the block, so `visit` may change records.
  void ScanRecords(int64_t first, const std::function<bool(int64_t number, std::span<const uint8_t>)>& visit);

  // The fast scan for whole-file look-ups and totals: calls `visit(number, record)` for records
  // `first` to the last whole one at the start of the scan, in order, until it returns false, with
  // `record` pointing at the record's bytes in place (the file's own pages, mapped, no copy). The
  // records are visited a window at a time under one shared lock of the window's bytes, so `visit`
  // must neither wait nor use this file. After each window, the lock let go, `afterWindow(last)` is
  // told the number of the window's last record (the place for progress output).
  struct NoWindowStep {
    void operator()(int64_t) const {}
  };
  template <typename Visit, typename AfterWindow = NoWindowStep>
  void ScanInPlace(int64_t first, Visit&& visit, AfterWindow&& afterWindow = {});

  // Holds records `first` to `first + count - 1` for a step of several operations; the operations
  // of this file inside the step use the held lock instead of their own.
  RecordLock LockRecords(int64_t first, int64_t count, LockMode mode);
  // Holds every byte of the file, however long it grows.
  RecordLock LockWholeFile(LockMode mode);

  // Cuts the file to `records` whole records; `whole` holds the whole file exclusively.
  void TruncateToRecords(const RecordLock& whole, int64_t records);

 private:
  // Records from `number` on (at most up to `last`) seen in place under a shared lock of their bytes.
  struct ScanWindow {
    RecordLock lock;
    std::unique_ptr<FileView> view;
    int64_t count = 0;  // whole records in the view
    bool cut = false;   // the file was cut: it ends inside this window
  };
  // `bytes`: about how much of the file the window maps.
  ScanWindow OpenScanWindow(int64_t number, int64_t last, size_t bytes);
  // About how much of the file a window that starts at `offset` maps: small near the start, so that
  // a look-up that ends early and a small file map little; large further on, so that a scan of a
  // large file makes few lock and map calls.
  static size_t ScanWindowBytesAt(int64_t offset);
  int64_t Offset(int64_t number) const;
  void CheckHeld(const RecordLock& held, ByteRange range, const char* what) const;
  // Reads `into` at `offset`, the bytes past the end of the file as 0; returns the bytes read.
  size_t ReadAt(int64_t offset, std::span<uint8_t> into);
  // `lengthHeld`: the file's length when the caller read it under an exclusive lock of the file's end
  // that it still holds; -1 when it has none.
  void PutRecord(int64_t offset, std::span<const uint8_t> bytes, int64_t lengthHeld = -1);
  // Keeps `bytes`, the whole record at `offset` as just read or written under an exclusive lock.
  void KeepHeldRecord(int64_t offset, std::span<const uint8_t> bytes);
  // The kept record's bytes into `old` when they are of the record at `offset` and `size` bytes long,
  // and its exclusive lock has been held ever since they were kept.
  bool TakeHeldRecord(int64_t offset, size_t size, std::vector<uint8_t>& old);

  std::unique_ptr<RecordFileIo> io_;
  std::unique_ptr<LockTable> locks_;
  size_t recordSize_;
  std::string fileName_;
  // The last record read or written whole under an exclusive lock of this file. While that lock is
  // held no other process can change its bytes, nor cut the file below them (a cut needs the whole
  // file): a write of the record takes them as the copy to put back, and as proof that the record
  // lies inside the file, without reading the record or the file's length again.
  struct HeldRecord {
    int64_t offset = -1;  // -1: none kept
    std::vector<uint8_t> bytes;
    uint64_t letGoCount = 0;  // the lock table's, when they were kept
  };
  HeldRecord heldRecord_;
};

template <typename Visit, typename AfterWindow>
void RecordFile::ScanInPlace(int64_t first, Visit&& visit, AfterWindow&& afterWindow) {
  const int64_t last = RecordCount();
  for (int64_t number = std::max<int64_t>(first, 1); number <= last;) {
    int64_t seen = 0;
    bool cut = false;
    {
      const ScanWindow window = OpenScanWindow(number, last, ScanWindowBytesAt(Offset(number)));
      const uint8_t* record = window.view ? window.view->data() : nullptr;
      for (; seen < window.count; ++seen, record += recordSize_)
        if (!visit(number + seen, static_cast<const uint8_t*>(record))) return;
      cut = window.cut;
    }
    number += seen;
    afterWindow(number - 1);
    if (cut) return;
  }
}

}  // namespace minutary
