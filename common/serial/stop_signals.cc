#include "common/serial/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace minutary {
namespace {

// As many as StopSignals keeps earlier handlers for.
constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGQUIT};

// The one thing the handler may touch: the pipe's write end (a handler gets no context).
volatile sig_atomic_t stopPipeWrite = -1;

// Async-signal-safe: one write() to a non-blocking pipe, errno kept. A full pipe already says it.
extern "C" void NoteStopSignal(int) {
  const int saved = errno;
  const int fd = stopPipeWrite;
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

StopSignals::StopSignals() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = ends[0];
  writeFd_ = ends[1];
  stopPipeWrite = writeFd_;
  struct sigaction note {};
  note.sa_handler = NoteStopSignal;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;  // the waits see the pipe; nothing else need handle EINTR for this
  for (size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &note, &earlier_[i]);
}

StopSignals::~StopSignals() {
  if (readFd_ < 0) return;
  for (size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &earlier_[i], nullptr);
  stopPipeWrite = -1;
  close(readFd_);
  close(writeFd_);
}

bool StopSignals::Requested() const {
  return StopRequested(readFd_);
}

bool StopRequested(int fd) {
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

}  // namespace minutary
