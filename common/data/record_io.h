#pragma once
// The operating-system side of a fixed-record file: positioned reads and writes, the length, and
// byte-range locks that belong to the open file (not to the process), so that closing another
// descriptor of the same file never drops them and a killed process loses them at once.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace minutary {

enum class LockMode { kShared, kExclusive };

// The end offset of a lock that reaches past any length the file may grow to.
inline constexpr int64_t kEndOfAnyFile = INT64_MAX;

// Result of one read or write: the bytes moved, or the errno value when `error` is not 0.
struct IoResult {
  size_t bytes = 0;
  int error = 0;
};

// Bytes of a file seen in place, for a scan: they stay readable until the view is destroyed.
class FileView {
 public:
  FileView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  virtual ~FileView() = default;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// A view, or the errno value when `error` is not 0.
struct ViewResult {
  std::unique_ptr<FileView> view;
  int error = 0;
};

class RecordFileIo {
 public:
  virtual ~RecordFileIo() = default;
  // One positioned read; fewer bytes than asked means the end of the file was reached.
  virtual IoResult ReadAt(uint8_t* into, size_t size, int64_t offset) = 0;
  // One positioned write; it may come back short (a full disk, a file size limit).
  virtual IoResult WriteAt(const uint8_t* from, size_t size, int64_t offset) = 0;
  // The file's length in bytes, or -errno.
  virtual int64_t Length() = 0;
  // Cuts or extends the file to `length`; returns 0 or the errno value.
  virtual int Truncate(int64_t length) = 0;
  // Waits for a lock on bytes [start, end) (end kEndOfAnyFile for "to the end, however long");
  // returns 0 or the errno value.
  virtual int Lock(LockMode mode, int64_t start, int64_t end) = 0;
  virtual int Unlock(int64_t start, int64_t end) = 0;
  // Bytes [offset, offset + size), which the caller holds locked, seen for as long as the view lives;
  // fewer where the file ends before them (the caller's lock keeps the file from being cut below
  // them only once it is held). This default reads them into memory of its own, and the read itself
  // tells where the file ends.
  virtual ViewResult View(int64_t offset, size_t size);
};

// The real backend over an open descriptor, which it owns and closes.
class DescriptorIo : public RecordFileIo {
 public:
  explicit DescriptorIo(int fd);
  ~DescriptorIo() override;
  DescriptorIo(const DescriptorIo&) = delete;
  DescriptorIo& operator=(const DescriptorIo&) = delete;

  IoResult ReadAt(uint8_t* into, size_t size, int64_t offset) override;
  IoResult WriteAt(const uint8_t* from, size_t size, int64_t offset) override;
  int64_t Length() override;
  int Truncate(int64_t length) override;
  int Lock(LockMode mode, int64_t start, int64_t end) override;
  int Unlock(int64_t start, int64_t end) override;
  // The file's own pages mapped read-only (no copy), up to the file's length looked at first; a read
  // into memory where they cannot be mapped.
  ViewResult View(int64_t offset, size_t size) override;

 private:
  int SetLock(short type, int64_t start, int64_t end);
  int fd_;
  // On a network file system every read asks the server: pages kept from before a lock was taken
  // may hold another machine's old bytes.
  bool network_;
};

// Opens (creating when missing) the DOS file at `path` for reading and writing, close-on-exec.
// Failures throw the error trap's Failure naming `fileName`.
std::unique_ptr<RecordFileIo> OpenRecordFileIo(std::string_view path, const std::string& fileName);

}  // namespace minutary
