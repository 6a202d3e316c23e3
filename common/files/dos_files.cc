#include "common/files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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
  int fd = open(resolved.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0) return fd;
  int err = errno;
  if (err == ENOENT && !IsDirectory(Parent(resolved))) throw Failure(kErrorPathNotFound, fileName, resolved);
  ThrowFileFailure(err, fileName);
}

bool DosFileExists(std::string_view path) { return Exists(ResolveDosPath(path)); }

std::string ReadWholeFile(std::string_view path, const std::string& fileName) {
  int fd = OpenDosFile(path, O_RDONLY, fileName);
  std::string bytes;
  char buffer[65536];
  for (;;) {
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
  std::string target = ResolveDosPath(path);
  std::string dir = Parent(target);
  std::string temporary = target + ".new";
  // The temporary name is used as it is: resolving it again would change its case and the rename
  // below would miss the file.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT && !IsDirectory(dir)) throw Failure(kErrorPathNotFound, fileName, dir);
    ThrowFileFailure(err, fileName);
  }
  try {
    WriteAll(fd, bytes, fileName);
    if (fsync(fd) != 0) ThrowFileFailure(errno, fileName);
  } catch (...) {
    close(fd);
    unlink(temporary.c_str());
    throw;
  }
  if (close(fd) != 0) {
    int err = errno;
    unlink(temporary.c_str());
    ThrowFileFailure(err, fileName);
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    int err = errno;
    unlink(temporary.c_str());
    ThrowFileFailure(err, fileName);
  }
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

long long AppendToFile(std::string_view path, std::string_view bytes, const std::string& fileName) {
  int fd = OpenDosFile(path, O_WRONLY | O_CREAT | O_APPEND, fileName, 0644);
  struct stat st;
  long long before = fstat(fd, &st) == 0 ? st.st_size : 0;
  try {
    WriteAll(fd, bytes, fileName);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return before;
}

}  // namespace minutary
