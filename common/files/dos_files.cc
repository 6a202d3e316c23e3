#include "common/files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/errors/failure.h"
#include "common/text/text_fields.h"

namespace minutary {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case, or empty.
std::string FindEntry(const std::string& dir, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.empty() ? "." : dir.c_str()), closedir);
  if (!handle) return {};
  while (dirent* entry = readdir(handle.get()))
    if (strcasecmp(entry->d_name, name.c_str()) == 0) return entry->d_name;
  return {};
}

// How many taken temporary names ReplaceFileAtomically steps over before it gives up.
constexpr int kTemporaryNameAttempts = 100;

// A temporary name beside `target` that no other writer is likely to pick: the process and 64
// random bits (the moment, where the system gives no random bits).
std::string TemporaryNameFor(const std::string& target, int attempt) {
  unsigned long long bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    bits = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld-%016llx-%d.tmp", static_cast<long>(getpid()), bits, attempt);
  return target + suffix;
}

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// `path` as a report names it: from the root, so that whoever reads it knows where it was.
std::string FullPath(const std::string& path) {
  if (path.starts_with('/')) return path;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  std::string relative = path.starts_with("./") ? path.substr(2) : path;
  return std::string(cwd) + (std::string_view(cwd) == "/" ? "" : "/") + relative;
}

}  // namespace

std::string NormalizeSlashes(std::string_view path) {
  std::string normal(path);
  for (char& c : normal)
    if (c == '\\') c = '/';
  return normal;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string joined = NormalizeSlashes(dir);
  if (!joined.empty() && joined.back() == ':') joined.pop_back();
  if (!joined.empty() && joined.back() != '/') joined += '/';
  return joined + NormalizeSlashes(name);
}

std::string ResolveDosPath(std::string_view path) {
  std::string normal = NormalizeSlashes(path);
  std::string resolved = normal.starts_with('/') ? "/" : "";
  size_t pos = 0;
  bool missing = false;
  while (pos <= normal.size()) {
    size_t slash = normal.find('/', pos);
    if (slash == std::string::npos) slash = normal.size();
    std::string component = normal.substr(pos, slash - pos);
    pos = slash + 1;
    if (component.empty()) continue;
    bool last = pos > normal.size();
    std::string candidate = resolved + component;
    if (!missing && component != "." && component != ".." && !Exists(candidate)) {
      std::string found = FindEntry(resolved.empty() ? "." : resolved, component);
      if (!found.empty()) {
        candidate = resolved + found;
      } else {
        missing = true;
      }
    }
    if (missing && last) candidate = resolved + UpperAscii(component);
    resolved = candidate;
    if (!last) resolved += '/';
  }
  return resolved;
}

int OpenDosFile(std::string_view path, int flags, const std::string& fileName, int mode) {
  std::string resolved = ResolveDosPath(path);
  // O_NONBLOCK, so that a FIFO planted at the name cannot hold the program in open().
  int fd = open(resolved.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT && !IsDirectory(Parent(resolved)))
      throw Failure(kErrorPathNotFound, fileName,
                    FullPath(resolved) + ": no directory " + FullPath(Parent(resolved)));
    throw Failure(ErrorNumberFromErrno(err), fileName, FullPath(resolved) + ": " + std::strerror(err));
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw Failure(kErrorBadFileName, fileName, resolved + " is not a regular file");
  }
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool DosFileExists(std::string_view path) {
  return Exists(ResolveDosPath(path));
}

std::string ReadWholeFile(std::string_view path, const std::string& fileName) {
  int fd = OpenDosFile(path, O_RDONLY, fileName);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    if (bytes.size() > kMostFileBytes) {
      close(fd);
      throw Failure(kErrorOutOfMemory, fileName, "longer than " + std::to_string(kMostFileBytes) + " bytes");
    }
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      ThrowFileFailure(err, fileName);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

std::vector<std::string> ReadTextLines(std::string_view path, const std::string& fileName) {
  std::string text = ReadWholeFile(path, fileName);
  if (size_t eof = text.find('\x1a'); eof != std::string::npos) text.resize(eof);
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

void WriteAll(int fd, std::string_view bytes, const std::string& fileName) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowFileFailure(errno, fileName);
    if (n == 0) ThrowFileFailure(ENOSPC, fileName);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void ReplaceFileAtomically(std::string_view path, std::string_view bytes, const std::string& fileName) {
  const std::string target = ResolveDosPath(path);
  const std::string dir = Parent(target);
  // The replaced file's permission bits stay, so that a host running as another user can still
  // rewrite it; a new file gets the usual 0644 under the umask.
  struct stat old;
  const bool keepMode = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // A name of its own per writer: two nodes replacing the same file at once must not share one,
  // and O_EXCL never follows a link planted at the name. The name is used as it is: resolving it
  // again would change its case and the rename below would miss the file.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = TemporaryNameFor(target, attempt);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) break;
    const int err = errno;
    if (err == EEXIST && attempt < kTemporaryNameAttempts) continue;
    if (err == ENOENT && !IsDirectory(dir)) throw Failure(kErrorPathNotFound, fileName, dir);
    ThrowFileFailure(err, fileName);
  }
  try {
    if (keepMode && fchmod(fd, old.st_mode & 07777) != 0) ThrowFileFailure(errno, fileName);
    WriteAll(fd, bytes, fileName);
    if (fsync(fd) != 0) ThrowFileFailure(errno, fileName);
  } catch (...) {
    close(fd);
    unlink(temporary.c_str());
    throw;
  }
  if (close(fd) != 0) {
    const int err = errno;
    unlink(temporary.c_str());
    ThrowFileFailure(err, fileName);
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int err = errno;
    unlink(temporary.c_str());
    ThrowFileFailure(err, fileName);
  }
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

namespace {

// An open file description lock of the whole file, let go when the descriptor closes.
void LockWholeFile(int fd, const std::string& fileName) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  while (fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
    if (errno != EINTR) ThrowFileFailure(errno, fileName);
  }
}

long long Append(std::string_view path, std::string_view bytes, const std::string& fileName, bool locked) {
  // A link planted at the file's name must not make the program append to the file it points at.
  int fd = OpenDosFile(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, fileName, 0644);
  long long before = 0;
  try {
    if (locked) LockWholeFile(fd, fileName);
    struct stat st;
    before = fstat(fd, &st) == 0 ? st.st_size : 0;
    WriteAll(fd, bytes, fileName);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return before;
}

}  // namespace

long long AppendToFile(std::string_view path, std::string_view bytes, const std::string& fileName) {
  return Append(path, bytes, fileName, false);
}

long long AppendToFileLocked(std::string_view path, std::string_view bytes, const std::string& fileName) {
  return Append(path, bytes, fileName, true);
}

}  // namespace minutary
