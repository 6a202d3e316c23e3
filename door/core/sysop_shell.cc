#include "door/core/sysop_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "door/core/keyboard_signals.h"

namespace minutary {
namespace {

// Closes every descriptor from `first` up, so that neither the caller's line nor the door's files
// reach the shell, whether or not they were opened close-on-exec. Safe between fork and exec.
void CloseFrom(int first) {
  if (close_range(static_cast<unsigned>(first), UINT_MAX, 0) == 0) return;
  const long most = sysconf(_SC_OPEN_MAX);
  for (long fd = first; fd < (most > 0 ? most : 1024); ++fd) close(static_cast<int>(fd));
}

// A job-control shell may leave its own process group in the terminal's foreground; the door takes
// the foreground back, or its next read of the keyboard would stop it.
void TakeForeground(int fd) {
  if (tcgetpgrp(fd) == getpgrp()) return;
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &old);
  tcsetpgrp(fd, getpgrp());
  sigaction(SIGTTOU, &old, nullptr);
}

}  // namespace

std::string SysopShellPath(const std::optional<std::string>& shellVariable) {
  if (shellVariable && !shellVariable->empty()) return *shellVariable;
  return "/bin/sh";
}

bool RunSysopShell(LocalConsole& console, const std::string& shell, const std::string& banner) {
  const ConsoleTerminal terminal = console.TerminalFds();
  if (terminal.input < 0 || terminal.output < 0) return false;
  // The child reports a failed start through this pipe; a successful exec closes it unwritten.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  // Everything the child needs is built before the fork: after it only exec-safe calls are made.
  std::string path = shell;
  std::string name = path;
  char* const argv[] = {name.data(), nullptr};

  console.Suspend();
  const KeyboardSignalsIgnored signals;
  const pid_t child = fork();
  if (child == 0) {
    signals.Restore();
    // The report pipe's write end moves to descriptor 3 first: the only one kept past 2, and closed
    // by the exec itself.
    if (dup2(terminal.input, 0) < 0 || dup2(terminal.output, 1) < 0 || dup2(terminal.output, 2) < 0 ||
        (report[1] != 3 && dup3(report[1], 3, O_CLOEXEC) < 0)) {
      _exit(127);
    }
    CloseFrom(4);
    ssize_t shown = write(1, banner.data(), banner.size());
    (void)shown;
    execv(path.c_str(), argv);
    int err = errno;
    ssize_t written = write(3, &err, sizeof err);
    (void)written;
    _exit(127);
  }
  close(report[1]);
  bool started = false;
  if (child > 0) {
    int err = 0;
    ssize_t n;
    do {
      n = read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    started = n == 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    TakeForeground(terminal.output);
  }
  close(report[0]);
  console.Resume();
  return started;
}

}  // namespace minutary
