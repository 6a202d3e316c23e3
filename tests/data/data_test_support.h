#pragma once
// Helpers for the data file tests: a scratch directory, raw file bytes, and a record file backend
// that can fail chosen writes the way a full disk does.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/data/record_io.h"
#include "tests/support/scratch_directory.h"

namespace minutary::testing {

using minutary::ScratchDirectory;

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What the next write does: write only `bytes` of it (then come back short), or fail with `error`
// before writing anything.
struct PlannedWrite {
  size_t bytes = 0;
  int error = 0;
};

// The real backend with a queue of planned write outcomes; writes with no plan go through whole. It
// counts the reads, the looks at the length and the locks taken, each a round trip to the server on
// a shared volume.
class FaultyIo : public RecordFileIo {
 public:
  explicit FaultyIo(const std::string& path)
      : real_(std::make_unique<DescriptorIo>(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))) {}

  void Plan(PlannedWrite write) { plans_.push_back(write); }
  int writes() const { return writes_; }
  int reads() const { return reads_; }
  int lengths() const { return lengths_; }
  int locks() const { return locks_; }

  IoResult ReadAt(uint8_t* into, size_t size, int64_t offset) override {
    ++reads_;
    return real_->ReadAt(into, size, offset);
  }
  IoResult WriteAt(const uint8_t* from, size_t size, int64_t offset) override {
    ++writes_;
    if (plans_.empty()) return real_->WriteAt(from, size, offset);
    PlannedWrite plan = plans_.front();
    plans_.pop_front();
    if (plan.error) return {0, plan.error};
    return real_->WriteAt(from, std::min(size, plan.bytes), offset);
  }
  int64_t Length() override {
    ++lengths_;
    return real_->Length();
  }
  int Truncate(int64_t length) override { return real_->Truncate(length); }
  int Lock(LockMode mode, int64_t start, int64_t end) override {
    ++locks_;
    return real_->Lock(mode, start, end);
  }
  int Unlock(int64_t start, int64_t end) override { return real_->Unlock(start, end); }

 private:
  std::unique_ptr<DescriptorIo> real_;
  std::deque<PlannedWrite> plans_;
  int writes_ = 0;
  int reads_ = 0;
  int lengths_ = 0;
  int locks_ = 0;
};

// True when another open file description of `path` could lock bytes [start, end) exclusively
// right now (the probe does not wait and lets the lock go at once).
inline bool RangeIsFree(const std::string& path, int64_t start, int64_t end) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = end == kEndOfAnyFile ? 0 : end - start;
  bool free = fcntl(fd, F_OFD_SETLK, &lock) == 0;
  close(fd);
  return free;
}

}  // namespace minutary::testing
