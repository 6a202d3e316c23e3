#include "common/files/network_files.h"

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace minutary {
namespace {

// The f_type values of statfs for file systems shared between machines.
constexpr long kNetworkFileSystems[] = {
    0x65735546,  // FUSE (GlusterFS, and any other FUSE client)
    0x6969,      // NFS
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x517B,      // SMB
    0x00C36400,  // Ceph
    0x01021997,  // 9P
    0x01161970,  // GFS2
    0x7461636F,  // OCFS2
};

}  // namespace

bool OnNetworkFileSystem(int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  for (long type : kNetworkFileSystems)
    if (static_cast<long>(fs.f_type) == type) return true;
  return false;
}

void ForgetCachedBytes(int fd, off_t offset, off_t length) {
  // The kernel drops whole pages only: the range is widened to the pages it touches.
  const off_t page = static_cast<off_t>(sysconf(_SC_PAGESIZE));
  const off_t start = offset / page * page;
  const off_t end = length == 0 ? 0 : (offset + length + page - 1) / page * page;
  posix_fadvise(fd, start, end == 0 ? 0 : end - start, POSIX_FADV_DONTNEED);
}

bool FileWasReplaced(int err, bool afterOpen) {
  return err == ESTALE || (afterOpen && err == ENOENT);
}

int RetryReplacedFile(const std::function<int()>& attempt, bool afterOpen) {
  int result = 0;
  for (int tries = 0; tries < kReplacedFileAttempts; ++tries) {
    result = attempt();
    if (!FileWasReplaced(result, afterOpen)) return result;
  }
  return result;
}

}  // namespace minutary
