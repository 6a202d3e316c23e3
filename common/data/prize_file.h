#pragma once
// The prize file TIME.PRZ: 47-byte prize records written by the sysop program and used up by the
// door. Choosing a slot and writing the prize into it is one step under a lock of the whole file.
#include <cstdint>
#include <functional>
#include <string_view>

#include "common/data/prize_record.h"
#include "common/data/record_file.h"

namespace minutary {

inline constexpr const char* kPrizeFileName = "TIME.PRZ";

class PrizeFile {
 public:
  explicit PrizeFile(RecordFile file) : file_(std::move(file)) {}
  // Opens TIME.PRZ in `doorDir` (found whatever its case), creating it empty when missing.
  static PrizeFile Open(std::string_view doorDir);

  int64_t PrizeRecordCount();
  PrizeRecord ReadPrize(int64_t number);
  // Writes `prize` as record `number`; `held`, from LockPrizes, proves the record is held.
  void WritePrize(const RecordLock& held, int64_t number, const PrizeRecord& prize);
  // Waits for records `first` to `first + count - 1` and holds them exclusively.
  RecordLock LockPrizes(int64_t first, int64_t count = 1);

  // The first record whose kind is 0, or the record after the last whole one when none is free (the
  // last one at the start of the look, which under a lock of the whole file is the last one now).
  int64_t FindFreePrizeSlot();
  // Writes `prize` into the slot FindFreePrizeSlot chooses, holding the whole file from the choice
  // to the write so that two programs adding prizes at once never share a slot; returns the slot.
  int64_t AddPrize(const PrizeRecord& prize);

  // The door's clear of a prize it has used up: writes `asRead` (the record as the door read it)
  // back with a blank prize user and kind 0, whatever kind `asRead` carries. When the file's record no
  // longer holds the prize the door read (another program deleted or replaced it meanwhile), it is
  // left alone. Returns true when this call cleared it, so a one-time prize can be claimed before
  // it is paid and two visits never pay it twice.
  bool ClearPrize(int64_t number, const PrizeRecord& asRead);
  // The sysop program's delete: the record in the file gets a blank prize user, kind 0 and amount 0.
  void ClearPrize(int64_t number);

  // Visits every whole record in order, read in large blocks, until `visit` returns false.
  void ScanPrizes(const std::function<bool(int64_t number, const PrizeRecord& prize)>& visit);

  RecordFile& file() { return file_; }

 private:
  RecordFile file_;
};

}  // namespace minutary
