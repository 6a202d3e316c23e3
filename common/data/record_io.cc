#include "common/data/record_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/files/dos_files.h"
#include "common/files/network_files.h"

namespace minutary {
namespace {

class BufferView : public FileView {
 public:
  explicit BufferView(std::vector<uint8_t> bytes)
      : FileView(bytes.data(), bytes.size()), bytes_(std::move(bytes)) {}

 private:
  std::vector<uint8_t> bytes_;
};

class MappedView : public FileView {
 public:
  MappedView(void* map, size_t mapSize, size_t lead, size_t size)
      : FileView(static_cast<const uint8_t*>(map) + lead, size), map_(map), mapSize_(mapSize) {}
  ~MappedView() override { munmap(map_, mapSize_); }

 private:
  void* map_;
  size_t mapSize_;
};

}  // namespace

ViewResult RecordFileIo::View(int64_t offset, size_t size) {
  std::vector<uint8_t> bytes(size);
  IoResult read = ReadAt(bytes.data(), size, offset);
  if (read.error) return {nullptr, read.error};
  bytes.resize(read.bytes);
  return {std::make_unique<BufferView>(std::move(bytes)), 0};
}

ViewResult DescriptorIo::View(int64_t offset, size_t size) {
  // A network file system's client may keep pages another machine has changed since: there the
  // bytes are read afresh from the server instead.
  if (size == 0 || network_) return RecordFileIo::View(offset, size);
  // A mapping tells nothing of the file's end (a page past it faults): the length is looked at
  // under the caller's lock, which keeps it from shrinking below [offset, offset + size).
  const int64_t fileLength = Length();
  if (fileLength < 0) return {nullptr, static_cast<int>(-fileLength)};
  size = static_cast<size_t>(std::clamp<int64_t>(fileLength - offset, 0, static_cast<int64_t>(size)));
  if (size == 0) return {std::make_unique<BufferView>(std::vector<uint8_t>()), 0};
  // A view of several huge-page spans reaches out to whole spans of the file: the page cache holds
  // a file read in whole in large folios, and a folio mapped whole takes one fault and one TLB entry,
  // while one cut by the mapping's edge is mapped a page at a time (a scan's windows then cost twice
  // the faults). A smaller view maps only its pages: a whole span would add up to two spans to the
  // door's resident memory. The bytes outside [offset, offset + size) are never touched, so none
  // beyond the file's end (which only the caller's lock keeps in place) can fault. Not populated up
  // front: MAP_POPULATE and MADV_POPULATE_READ cost more than the faults they save.
  constexpr int64_t kSpan = 2 << 20;
  static const int64_t page = sysconf(_SC_PAGESIZE);
  const int64_t align = size >= 2 * kSpan ? kSpan : page;
  const int64_t start = offset - offset % align;
  const int64_t end = (offset + static_cast<int64_t>(size) + align - 1) / align * align;
  const size_t length = static_cast<size_t>(end - start);
  const size_t lead = static_cast<size_t>(offset - start);
  void* map = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, static_cast<off_t>(start));
  if (map == MAP_FAILED) return RecordFileIo::View(offset, size);
  return {std::make_unique<MappedView>(map, length, lead, size), 0};
}

DescriptorIo::DescriptorIo(int fd) : fd_(fd), network_(OnNetworkFileSystem(fd)) {}

DescriptorIo::~DescriptorIo() {
  close(fd_);
}

IoResult DescriptorIo::ReadAt(uint8_t* into, size_t size, int64_t offset) {
  if (network_) ForgetCachedBytes(fd_, static_cast<off_t>(offset), static_cast<off_t>(size));
  size_t done = 0;
  // A read of a regular file comes back short only at its end; keep going after a signal.
  while (done < size) {
    ssize_t n = pread(fd_, into + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {done, errno};
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return {done, 0};
}

IoResult DescriptorIo::WriteAt(const uint8_t* from, size_t size, int64_t offset) {
  for (;;) {
    ssize_t n = pwrite(fd_, from, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {0, errno};
    return {static_cast<size_t>(n), 0};
  }
}

int64_t DescriptorIo::Length() {
  struct stat st;
  if (fstat(fd_, &st) != 0) return -errno;
  return st.st_size;
}

int DescriptorIo::Truncate(int64_t length) {
  for (;;) {
    if (ftruncate(fd_, static_cast<off_t>(length)) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

int DescriptorIo::SetLock(short type, int64_t start, int64_t end) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = end == kEndOfAnyFile ? 0 : static_cast<off_t>(end - start);
  lock.l_pid = 0;
  for (;;) {
    if (fcntl(fd_, F_OFD_SETLKW, &lock) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

int DescriptorIo::Lock(LockMode mode, int64_t start, int64_t end) {
  return SetLock(mode == LockMode::kShared ? F_RDLCK : F_WRLCK, start, end);
}

int DescriptorIo::Unlock(int64_t start, int64_t end) {
  return SetLock(F_UNLCK, start, end);
}

std::unique_ptr<RecordFileIo> OpenRecordFileIo(std::string_view path, const std::string& fileName) {
  int fd = OpenDosFile(path, O_RDWR | O_CREAT, fileName, 0666);
  return std::make_unique<DescriptorIo>(fd);
}

}  // namespace minutary
