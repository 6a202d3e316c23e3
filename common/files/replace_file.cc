#include "common/files/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"

namespace minutary {
namespace {

// How many taken temporary names a replacement steps over before it gives up.
constexpr int kTemporaryNameAttempts = 100;
// A temporary copy of another machine's (or an earlier boot's) writer is left alone until nothing
// has written to it for this long: a replacement takes well under a second.
constexpr time_t kForeignLeftoverSeconds = 24 * 60 * 60;

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

uint32_t Fnv1a(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

std::string FileStart(const char* path) {
  char buffer[128] = {};
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// This boot of this machine and this process id namespace, in 32 bits: a process id means the same
// process only among writers of one tag.
uint32_t WriterTag() {
  char ns[128] = {};
  const ssize_t n = readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
  return Fnv1a(FileStart("/proc/sys/kernel/random/boot_id") + "/" + std::string(ns, n > 0 ? size_t(n) : 0));
}

struct TemporaryName {
  pid_t pid = 0;
  uint32_t tag = 0;
};

// The writer of `entry` when it is a temporary name of `base` ("<base>.<pid>-<16 hex>-<n>.tmp").
std::optional<TemporaryName> ParseTemporaryName(const std::string& base, std::string_view entry) {
  if (!entry.starts_with(base + ".") || !entry.ends_with(".tmp")) return std::nullopt;
  std::string_view rest = entry.substr(base.size() + 1, entry.size() - base.size() - 1 - 4);
  auto digits = [](std::string_view text, bool hex) {
    if (text.empty()) return false;
    for (char c : text)
      if (!(c >= '0' && c <= '9') && !(hex && c >= 'a' && c <= 'f')) return false;
    return true;
  };
  const size_t first = rest.find('-');
  const size_t second = first == std::string_view::npos ? first : rest.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view pid = rest.substr(0, first);
  const std::string_view bits = rest.substr(first + 1, second - first - 1);
  if (!digits(pid, false) || pid.size() > 9 || bits.size() != 16 || !digits(bits, true) ||
      !digits(rest.substr(second + 1), false))
    return std::nullopt;
  TemporaryName name;
  name.pid = static_cast<pid_t>(std::stol(std::string(pid)));
  name.tag = static_cast<uint32_t>(std::stoul(std::string(bits.substr(0, 8)), nullptr, 16));
  if (name.pid <= 0) return std::nullopt;
  return name;
}

// Removes the copies of `target` that dead writers left in the directory open at `dirFd`. The
// entries are read from the descriptor itself: the directory is opened once for the listing and
// its sync after the rename (opendir would open it again and stat it too, each a round trip on a
// shared volume).
void RemoveAbandonedTemporaries(int dirFd, const std::string& target) {
  const std::string dir = Parent(target);
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t n = getdents64(dirFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Best effort: whatever cannot be listed or removed now is tried again at the next replacement.
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      if (IsAbandonedTemporary(dir, target, entry->d_name)) unlink((dir + "/" + entry->d_name).c_str());
    }
  }
}

// The process's file mode creation mask: reading it means setting it, so it is put back at once.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Writes all of `bytes` at `offset`; 0 or the errno value.
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return 0;
}

// The outcome of one try at a replacement: 0, or the errno value of the step that failed.
struct Outcome {
  int error = 0;
  bool noDirectory = false;
};

// Whether a replacement waits until the new copy and its name are on the disk.
enum class Sync { kToDisk, kNone };

// The file a replacement takes the place of: its name as found, and its status (not following a
// link) when it exists.
struct Target {
  std::string path;
  std::optional<struct stat> old;
};

// One lstat when `path` names the file as written (the usual case); otherwise the name is looked
// up without regard to case, as every DOS name is.
Target FindTarget(std::string_view path) {
  Target target{NormalizeSlashes(path), std::nullopt};
  struct stat st;
  if (lstat(target.path.c_str(), &st) == 0) {
    target.old = st;
    return target;
  }
  std::string resolved = ResolveDosPath(path);
  if (resolved != target.path && lstat(resolved.c_str(), &st) == 0) target.old = st;
  target.path = std::move(resolved);
  return target;
}

Outcome TryReplace(const Target& found, std::string_view bytes, Sync sync) {
  const std::string& target = found.path;
  const std::string dir = Parent(target);
  // Opened once for the listing below and the sync after the rename; when it cannot be read, the
  // replacement goes on without either, as it may in a directory it can only write to.
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct DirCloser {
    int fd;
    ~DirCloser() {
      if (fd >= 0) close(fd);
    }
  } dirCloser{dirFd};
  // Copies left by killed writers go first: on a full disk they may be what takes the room.
  if (dirFd >= 0) RemoveAbandonedTemporaries(dirFd, target);
  // The replaced file's permission bits stay, so that a host running as another user can still
  // rewrite it; a new file gets the usual 0644 under the umask. A link planted at the name lends
  // nothing: it is replaced like a missing file.
  const bool keepMode = found.old && S_ISREG(found.old->st_mode);
  const mode_t oldBits = keepMode ? found.old->st_mode & 07777 : 0;
  // The copy is made with the old bits already; only what the umask takes off them (or a bit that
  // open never sets) needs a chmod, which on a shared volume is one more round trip.
  const bool chmodNeeded = keepMode && (oldBits & ~(0777 & ~CurrentUmask())) != 0;
  // A name of its own per writer: two nodes replacing the same file at once must not share one,
  // and O_EXCL never follows a link planted at the name. The name is used as it is: resolving it
  // again would change its case and the rename below would miss the file.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = TemporaryNameFor(target, attempt);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
              keepMode ? oldBits & 0777 : 0644);
    if (fd >= 0) break;
    const int err = errno;
    if (err == EEXIST && attempt < kTemporaryNameAttempts) continue;
    struct stat st;
    return {err, err == ENOENT && !(stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))};
  }
  int error = 0;
  if (chmodNeeded && fchmod(fd, oldBits) != 0) error = errno;
  if (!error) error = WriteAllAt(fd, bytes, 0);
  if (!error && sync == Sync::kToDisk && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    unlink(temporary.c_str());
    return {error};
  }
  if (sync == Sync::kToDisk && dirFd >= 0) fsync(dirFd);
  return {};
}

[[noreturn]] void ThrowOutcome(const Outcome& outcome, const std::string& target,
                               const std::string& fileName) {
  if (outcome.noDirectory) throw Failure(kErrorPathNotFound, fileName, Parent(target));
  ThrowFileFailure(outcome.error, fileName);
}

// Rewrites `target` in place with `bytes`; 0 or the errno value. The old bytes are overwritten
// before the file grows, and room past them is reserved first where the file system can, so that
// a disk without room for the longer content leaves the old file as it was.
int RewriteInPlace(const std::string& target, std::string_view bytes) {
  const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0) error = errno;
  if (!error && !S_ISREG(st.st_mode)) error = EINVAL;
  const off_t newLength = static_cast<off_t>(bytes.size());
  if (!error && newLength > st.st_size && fallocate(fd, 0, 0, newLength) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    error = errno;
  if (!error) {
    const size_t over = std::min(bytes.size(), static_cast<size_t>(st.st_size));
    error = WriteAllAt(fd, bytes.substr(0, over), 0);
    if (!error) error = WriteAllAt(fd, bytes.substr(over), static_cast<off_t>(over));
  }
  if (!error && newLength < st.st_size && ftruncate(fd, newLength) != 0) error = errno;
  if (!error && fsync(fd) != 0) error = errno;
  close(fd);
  return error;
}

}  // namespace

std::string TemporaryNameFor(const std::string& target, int attempt) {
  uint32_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
    bits = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld-%08x%08x-%d.tmp", static_cast<long>(getpid()), WriterTag(), bits,
                attempt);
  return target + suffix;
}

bool IsAbandonedTemporary(const std::string& dir, const std::string& target, const std::string& entry) {
  const std::optional<TemporaryName> name = ParseTemporaryName(BaseName(target), entry);
  if (!name) return false;
  struct stat st;
  if (lstat((dir + "/" + entry).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (name->tag == WriterTag()) {
    if (name->pid == getpid()) return false;
    return kill(name->pid, 0) != 0 && errno == ESRCH;
  }
  return std::time(nullptr) - st.st_mtime > kForeignLeftoverSeconds;
}

void ReplaceFileAtomically(std::string_view path, std::string_view bytes, const std::string& fileName) {
  const Target target = FindTarget(path);
  const Outcome outcome = TryReplace(target, bytes, Sync::kToDisk);
  if (outcome.error) ThrowOutcome(outcome, target.path, fileName);
}

void ReplaceFileUnsynced(std::string_view path, std::string_view bytes, const std::string& fileName) {
  const Target target = FindTarget(path);
  const Outcome outcome = TryReplace(target, bytes, Sync::kNone);
  if (outcome.error) ThrowOutcome(outcome, target.path, fileName);
}

void ReplaceFileOrRewriteInPlace(std::string_view path, std::string_view bytes, const std::string& fileName) {
  const Target found = FindTarget(path);
  const std::string& target = found.path;
  const Outcome outcome = TryReplace(found, bytes, Sync::kToDisk);
  if (!outcome.error) return;
  if (outcome.error != ENOSPC && outcome.error != EDQUOT) ThrowOutcome(outcome, target, fileName);
  if (const int error = RewriteInPlace(target, bytes))
    throw Failure(
        ErrorNumberFromErrno(outcome.error), fileName,
        target + ": no room for a new copy, and rewriting it in place failed: " + std::strerror(error));
}

}  // namespace minutary
