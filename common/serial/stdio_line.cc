#include "common/serial/stdio_line.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors/failure.h"
#include "common/serial/line_settings.h"

namespace minutary {
namespace {

// True when both descriptors are the same terminal device.
bool SameTerminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  return S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

bool IsSocket(int fd) {
  struct stat s {};
  return fstat(fd, &s) == 0 && S_ISSOCK(s.st_mode);
}

}  // namespace

StdioLine::StdioLine(int inFd, int outFd)
    : DescriptorLine(inFd == 0 && outFd == 1 ? "stdio" : "fd " + std::to_string(inFd)),
      inFd_(inFd),
      outFd_(outFd) {}

StdioLine::~StdioLine() {
  CloseQuietly();
}

void StdioLine::MakeRaw(int fd) {
  termios host{};
  if (!isatty(fd) || tcgetattr(fd, &host) != 0) return;
  for (const SavedMode& mode : saved_) {
    if (SameTerminal(mode.fd, fd)) return;  // one terminal has one set of settings
  }
  termios raw = RawLineSettings(host);
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    const int err = errno;
    RestoreModes();
    ThrowFileFailure(err, name());
  }
  saved_.push_back(SavedMode{fd, host});
}

void StdioLine::RestoreModes() {
  for (const SavedMode& mode : saved_) tcsetattr(mode.fd, TCSANOW, &mode.settings);
  saved_.clear();
}

void StdioLine::Attach(int, int) {
  MakeRaw(inFd_);
  MakeRaw(outFd_);
  // Sends must never block in write(): a caller who stops reading would hold the door for good.
  // The waits for room are DescriptorLine's, bounded by its send limit.
  const int flags = fcntl(outFd_, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(outFd_, F_SETFL, flags | O_NONBLOCK) == 0) {
    savedOutFlags_ = flags;
  }
  Connect(inFd_, outFd_, false);
}

void StdioLine::Detach() {
  Disconnect();
  if (savedOutFlags_) fcntl(outFd_, F_SETFL, *savedOutFlags_);  // the host shares the descriptor
  savedOutFlags_.reset();
  RestoreModes();
}

void StdioLine::DropDtr() {
  Detach();
  std::vector<int> release{inFd_};
  if (outFd_ != inFd_) release.push_back(outFd_);
  if (inFd_ != STDERR_FILENO && outFd_ != STDERR_FILENO &&
      (SameTerminal(STDERR_FILENO, inFd_) || SameTerminal(STDERR_FILENO, outFd_))) {
    release.push_back(STDERR_FILENO);
  }
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd : release) {
    if (IsSocket(fd)) shutdown(fd, SHUT_RDWR);
    if (null >= 0) {
      dup3(null, fd, fd > STDERR_FILENO ? O_CLOEXEC : 0);
    }
  }
  if (null >= 0) close(null);
  MarkHungUp();
}

}  // namespace minutary
