#include "door/visit/sysop_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

namespace minutary {
namespace {

// A descriptor that becomes readable when the child ends; -1 where the system has none (before
// Linux 5.3), and the waits then look at the child every kFallbackLookMs.
int ChildEndDescriptor(pid_t child) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, child, 0));
#else
  (void)child;
  return -1;
#endif
}

constexpr int kFallbackLookMs = 100;

bool Reaped(pid_t child, int flags, int& status) {
  for (;;) {
    const pid_t got = waitpid(child, &status, flags);
    if (got == child) return true;
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

// Waits up to `timeoutMs` (-1: for ever) for the child to end; what else woke the wait is noted.
struct Wake {
  bool ended = false;
  bool stop = false;
  bool hangUp = false;
};
Wake WaitForChild(pid_t child, int endFd, int stopFd, int& hangUpFd, int timeoutMs, int& status) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    Wake wake;
    if (Reaped(child, WNOHANG, status)) {
      wake.ended = true;
      return wake;
    }
    std::array<pollfd, 3> fds{};
    nfds_t used = 0;
    const int endSlot = endFd >= 0 ? static_cast<int>(used) : -1;
    if (endFd >= 0) fds[used++] = pollfd{endFd, POLLIN, 0};
    const int stopSlot = stopFd >= 0 ? static_cast<int>(used) : -1;
    if (stopFd >= 0) fds[used++] = pollfd{stopFd, POLLIN, 0};
    // Only the hang-up is asked for: the caller's bytes are the sysop program's to read.
    const int lineSlot = hangUpFd >= 0 ? static_cast<int>(used) : -1;
    if (hangUpFd >= 0) fds[used++] = pollfd{hangUpFd, POLLRDHUP, 0};
    int waitMs = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      waitMs = static_cast<int>(left < 0 ? 0 : left);
    }
    if (endFd < 0) waitMs = waitMs < 0 ? kFallbackLookMs : std::min(waitMs, kFallbackLookMs);
    const int ready = poll(fds.data(), used, waitMs);
    if (ready < 0 && errno != EINTR) return wake;  // nothing to wait on: the caller kills and reaps
    if (ready > 0) {
      if (stopSlot >= 0 && (fds[stopSlot].revents & POLLIN) != 0) wake.stop = true;
      if (lineSlot >= 0) {
        const short seen = fds[lineSlot].revents;
        if ((seen & POLLNVAL) != 0) hangUpFd = -1;  // not a descriptor to watch after all
        if ((seen & (POLLHUP | POLLRDHUP | POLLERR)) != 0) wake.hangUp = true;
      }
      if (endSlot >= 0 && fds[endSlot].revents != 0 && Reaped(child, WNOHANG, status)) wake.ended = true;
      if (wake.ended || wake.stop || wake.hangUp) return wake;
    }
    if (timeoutMs >= 0 && Clock::now() >= deadline) return wake;
  }
}

}  // namespace

SysopProcessResult RunSysopProcess(const SysopProcessRequest& request) {
  SysopProcessResult result;
  // The child reports a failed start through this pipe; a successful exec closes it unwritten.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    result.outcome = SysopProcessResult::Outcome::kNotStarted;
    result.startError = errno;
    return result;
  }
  // Everything the child needs is built before the fork: after it only exec-safe calls are made.
  std::string program = request.program;
  std::vector<std::string> texts = request.arguments;
  const size_t slash = program.rfind('/');
  std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
  std::vector<char*> argv = {name.data()};
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const char* place = request.directory.empty() ? "." : request.directory.c_str();

  const pid_t child = fork();
  if (child < 0) {
    result.outcome = SysopProcessResult::Outcome::kNotStarted;
    result.startError = errno;
    close(report[0]);
    close(report[1]);
    return result;
  }
  if (child == 0) {
    close(report[0]);
    int err = 0;
    if (chdir(place) != 0) {
      err = errno;
    } else {
      execv(program.c_str(), argv.data());
      err = errno;
    }
    [[maybe_unused]] ssize_t written = write(report[1], &err, sizeof err);
    _exit(127);
  }

  close(report[1]);
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);

  const int endFd = ChildEndDescriptor(child);
  int hangUpFd = request.hangUpFd;
  int status = 0;
  Wake wake = WaitForChild(child, endFd, request.stopFd, hangUpFd, -1, status);
  if (!wake.ended) {
    // Told to end as on a hang-up, the sysop program writes the caller's time back first.
    kill(child, SIGTERM);
    int nothing = -1;  // the stop and the hang-up stay readable: only the end counts now
    wake = WaitForChild(child, endFd, -1, nothing, kSysopStopGraceMs, status);
    if (!wake.ended) {
      kill(child, SIGKILL);
      Reaped(child, 0, status);
    }
    result.outcome = SysopProcessResult::Outcome::kStopped;
  }
  if (endFd >= 0) close(endFd);

  if (n != 0) {
    result.outcome = SysopProcessResult::Outcome::kNotStarted;
    result.startError = err;
    return result;
  }
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : 0;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace minutary
