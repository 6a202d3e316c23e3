#include "common/console/signal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

// Kept apart from the rest of the console: term.h defines macros with everyday names.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace minutary {
namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kWatchedCount = sizeof kWatchedSignals / sizeof kWatchedSignals[0];

// A signal handler can reach nothing but globals: this is the one place the console keeps state
// outside its object, set before the handlers are installed and cleared after they are removed.
struct RestoreState {
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t suspended = 0;
  int fd = -1;
  termios found{};
  char leave[256] = {};
  size_t leaveLength = 0;
  bool installed[kWatchedCount] = {};
};
RestoreState restore;

void RestoreAndRaise(int signal) {
  if (restore.armed != 0 && restore.suspended == 0) {
    ssize_t written = write(restore.fd, restore.leave, restore.leaveLength);
    (void)written;
    tcsetattr(restore.fd, TCSADRAIN, &restore.found);
  }
  // The default action follows once the handler returns (the signal is blocked until then).
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

void Append(std::string& text, const char* capability) {
  char* value = tigetstr(capability);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) text += value;
}

}  // namespace

void ArmSignalRestore(int fd, const termios& found, const std::string& leave) {
  restore.fd = fd;
  restore.found = found;
  SetSignalRestoreLeave(leave);
  restore.suspended = 0;
  restore.armed = 1;
  for (size_t i = 0; i < kWatchedCount; ++i) {
    struct sigaction current {};
    if (sigaction(kWatchedSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = RestoreAndRaise;
    sigemptyset(&handler.sa_mask);
    restore.installed[i] = sigaction(kWatchedSignals[i], &handler, nullptr) == 0;
  }
}

void SetSignalRestoreLeave(const std::string& leave) {
  restore.leaveLength = 0;
  const size_t length = std::min(leave.size(), sizeof restore.leave);
  std::memcpy(restore.leave, leave.data(), length);
  restore.leaveLength = length;
}

void SetSignalRestoreSuspended(bool suspended) {
  restore.suspended = suspended ? 1 : 0;
}

void DisarmSignalRestore() {
  restore.armed = 0;
  for (size_t i = 0; i < kWatchedCount; ++i) {
    if (!restore.installed[i]) continue;
    restore.installed[i] = false;
    // A handler that somebody installed since is theirs to keep.
    struct sigaction current {};
    if (sigaction(kWatchedSignals[i], nullptr, &current) != 0 || current.sa_handler != RestoreAndRaise)
      continue;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(kWatchedSignals[i], &fallback, nullptr);
  }
}

std::string CursesLeaveSequence() {
  std::string leave;
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) Append(leave, capability);
  return leave;
}

}  // namespace minutary
