#include "common/files/append_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "common/files/dos_files.h"

namespace minutary {

AppendLog::AppendLog(int fd, std::string fileName) : fd_(fd), fileName_(std::move(fileName)) {}

AppendLog::AppendLog(AppendLog&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), fileName_(std::move(other.fileName_)) {}

AppendLog& AppendLog::operator=(AppendLog&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    fileName_ = std::move(other.fileName_);
  }
  return *this;
}

AppendLog::~AppendLog() {
  if (fd_ >= 0) close(fd_);
}

AppendLog AppendLog::Open(std::string_view path, std::string fileName) {
  // A link planted at the log's name must not make the program append to the file it points at.
  const int fd = OpenDosFile(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, fileName, 0644);
  return AppendLog(fd, std::move(fileName));
}

void AppendLog::Append(std::string_view entry) const {
  WriteAll(fd_, entry, fileName_);
}

}  // namespace minutary
