#include "common/files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/errors/failure.h"
#include "common/files/network_files.h"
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

namespace {

// `path` with its components joined by single slashes, as ResolveDosPath gives a path that exists.
std::string JoinedComponents(const std::string& normal) {
  std::string joined = normal.starts_with('/') ? "/" : "";
  size_t pos = 0;
  while (pos <= normal.size()) {
    size_t slash = normal.find('/', pos);
    if (slash == std::string::npos) slash = normal.size();
    if (slash > pos) joined.append(normal, pos, slash - pos).push_back('/');
    pos = slash + 1;
  }
  if (!normal.ends_with('/') && joined.size() > 1) joined.pop_back();
  return joined;
}

// ResolveDosPath's look at each component, for a path that does not exist as written.
std::string ResolveEachComponent(const std::string& normal) {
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

}  // namespace

std::string ResolveDosPath(std::string_view path) {
  std::string normal = NormalizeSlashes(path);
  // A path that exists as written needs no look at each of its directories: one stat, where the
  // walk costs one per component (each a round trip on a network file system).
  if (std::string joined = JoinedComponents(normal); !joined.empty() && Exists(joined)) return joined;
  return ResolveEachComponent(normal);
}

namespace {

// open() of `path` with O_CLOEXEC and O_NONBLOCK (so that a FIFO planted at the name cannot hold
// the program in open()), tried again while the file was replaced meanwhile; 0 or the errno value.
int OpenOnce(const std::string& path, int flags, int mode, int& fd) {
  return RetryReplacedFile(
      [&] {
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
        return fd < 0 ? errno : 0;
      },
      false);
}

// OpenDosFile, leaving the open file's status (read to refuse what is not a regular file) in `st`,
// and the path it opened in `opened` when given.
int OpenDosFileWithStatus(std::string_view path, int flags, const std::string& fileName, int mode,
                          struct stat& st, std::string* opened = nullptr) {
  const std::string normal = NormalizeSlashes(path);
  // The name as written is opened first, without a look before (a stat is a round trip on a shared
  // volume). Without O_CREAT, so that a file there under another case (time.dat for TIME.DAT) is
  // found below rather than shadowed by a new one; an exclusive create must see that file too.
  std::string resolved = JoinedComponents(normal);
  int fd = -1;
  int err = ENOENT;
  const bool exclusive = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  if (!resolved.empty() && !exclusive) err = OpenOnce(resolved, flags & ~O_CREAT, mode, fd);
  if (err == ENOENT || err == ENOTDIR) {
    resolved = ResolveEachComponent(normal);
    err = OpenOnce(resolved, flags, mode, fd);
  }
  if (fd < 0) {
    if (err == ENOENT && !IsDirectory(Parent(resolved)))
      throw Failure(kErrorPathNotFound, fileName,
                    FullPath(resolved) + ": no directory " + FullPath(Parent(resolved)));
    throw Failure(ErrorNumberFromErrno(err), fileName, FullPath(resolved) + ": " + std::strerror(err));
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw Failure(kErrorBadFileName, fileName, resolved + " is not a regular file");
  }
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (opened) *opened = std::move(resolved);
  return fd;
}

}  // namespace

int OpenDosFile(std::string_view path, int flags, const std::string& fileName, int mode) {
  struct stat st;
  return OpenDosFileWithStatus(path, flags, fileName, mode, st);
}

// Each look below is a round trip on a shared volume: the name as written is looked at once, and
// a name that the walk of its components finds unchanged is not looked at again.
std::optional<std::string> FindDosName(std::string_view path) {
  const std::string normal = NormalizeSlashes(path);
  std::string joined = JoinedComponents(normal);
  if (!joined.empty() && Exists(joined)) return joined;
  std::string resolved = ResolveEachComponent(normal);
  if (resolved == joined || !Exists(resolved)) return std::nullopt;
  return resolved;
}

bool DosFileExists(std::string_view path) {
  return FindDosName(path).has_value();
}

std::optional<std::string> FindRegularDosFile(std::string_view path) {
  const std::string normal = NormalizeSlashes(path);
  std::string found = JoinedComponents(normal);
  struct stat st;
  // One stat where the name is there as written: it both finds the name and tells a regular file.
  if (found.empty() || stat(found.c_str(), &st) != 0) {
    std::string resolved = ResolveEachComponent(normal);
    if (resolved == found || stat(resolved.c_str(), &st) != 0) return std::nullopt;
    found = std::move(resolved);
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return found;
}

std::string DosPathAsWritten(std::string_view path) {
  return JoinedComponents(NormalizeSlashes(path));
}

namespace {

// All the bytes of the open regular file `fd`, `size` long at its open, into `bytes`; 0 or the errno
// value of a failed read.
int ReadAll(int fd, off_t size, std::string& bytes, const std::string& fileName) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    if (bytes.size() > kMostFileBytes)
      throw Failure(kErrorOutOfMemory, fileName, "longer than " + std::to_string(kMostFileBytes) + " bytes");
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<size_t>(n));
    // A read of a regular file short of what was asked ends at its end: once the bytes the open's
    // stat counted are in, no read of nothing is needed to see it (a round trip on a shared volume).
    // A size of 0 may be a file of the kernel's that tells no size: it is read to a read of nothing.
    if (size > 0 && static_cast<size_t>(n) < sizeof buffer && bytes.size() >= static_cast<size_t>(size))
      return 0;
  }
}

}  // namespace

std::string ReadWholeFile(std::string_view path, const std::string& fileName, std::string* foundPath) {
  std::string bytes;
  // A file replaced by rename on another machine while it was read is read again from its name.
  const int err = RetryReplacedFile(
      [&] {
        struct stat st;
        const int fd = OpenDosFileWithStatus(path, O_RDONLY, fileName, 0, st, foundPath);
        int result = 0;
        try {
          result = ReadAll(fd, st.st_size, bytes, fileName);
        } catch (...) {
          close(fd);
          throw;
        }
        close(fd);
        return result;
      },
      true);
  if (err != 0) ThrowFileFailure(err, fileName);
  return bytes;
}

std::vector<std::string> ReadTextLines(std::string_view path, const std::string& fileName,
                                       std::string* foundPath) {
  std::string text = ReadWholeFile(path, fileName, foundPath);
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
  struct stat st;
  int fd = OpenDosFileWithStatus(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, fileName, 0644, st);
  long long before = st.st_size;
  try {
    // Under the lock the length is read again: another writer may have appended meanwhile. Without
    // it the length at the open is as current as any (a stat is a round trip on a shared volume).
    if (locked) {
      LockWholeFile(fd, fileName);
      before = fstat(fd, &st) == 0 ? st.st_size : 0;
    }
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
