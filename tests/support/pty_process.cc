/*
 * Runs a program on pseudo-terminals and lets a test talk to it as a terminal would. The
 * constructor opens the terminals, forks, and returns only once the program has been started or
 * has failed to start. From then on each channel gathers output in received_, while a cursor marks
 * how far the test has looked. Output moves only when a method pumps it, so the calls that wait
 * for the program read while they wait; otherwise a full terminal buffer could block it. The exit
 * status is collected once and remembered in ended_ and status_.
 */
#include "tests/support/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace minutary {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The message in Send states this limit in seconds, so change both together.
constexpr int kSendTimeoutMs = 10000;
// Descriptors handed to the child are first moved at or above this, so that putting them at 0, 1, 2,
// 3, ... cannot overwrite one another.
constexpr int kHighFd = 64;

// errno is read at the call; a caller that cleans up first passes a saved value, because close may
// change it.
[[noreturn]] void ThrowErrno(const std::string& what, int err = errno) {
  throw std::runtime_error(what + ": " + std::strerror(err));
}

// Rounds up, so 0.3 ms left gives 1 and a result of 0 means the deadline has passed.
int RemainingMs(SteadyClock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

enum class ProcessState { kSleeping, kBusy, kGone };

// The state of `pid` and of every program it started: sleeping when each one sleeps in a wait of
// its own (or has ended and waits to be reaped), so that a program it runs, such as the door's
// sysop program, counts as well.
ProcessState TreeState(pid_t pid) {
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(statFile, stat);
  // The state follows the program's name, which is in brackets and may hold blanks.
  const size_t name = stat.rfind(')');
  // In "12 (a b) S 1" the last bracket is at 7 and the state at 9. A process that no longer exists
  // leaves the text empty and counts as gone.
  if (name == std::string::npos || name + 2 >= stat.size()) return ProcessState::kGone;
  const char state = stat[name + 2];
  if (state == 'Z') return ProcessState::kSleeping;
  if (state != 'S') return ProcessState::kBusy;
  std::ifstream children(task + "/children");
  // A child that vanishes between this listing and its own check gives kGone, which does not make
  // the tree busy.
  for (pid_t child; children >> child;)
    if (TreeState(child) == ProcessState::kBusy) return ProcessState::kBusy;
  return ProcessState::kSleeping;
}

// Closes the descriptor it was given: the caller must go on with the returned one, which is
// close-on-exec too.
int MoveHigh(int fd) {
  int high = fcntl(fd, F_DUPFD_CLOEXEC, kHighFd);
  if (high < 0) ThrowErrno("fcntl");
  close(fd);
  return high;
}

// A new pseudo-terminal: the master (non-blocking) and the slave's path; the slave is opened by
// the caller.
std::pair<int, std::string> OpenMaster(unsigned short rows, unsigned short columns) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) ThrowErrno("posix_openpt");
  std::array<char, 128> name{};
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name.data(), name.size()) != 0) {
    int err = errno;
    close(master);
    ThrowErrno("pseudo-terminal", err);
  }
  // Pump and Send rely on this: they read or write until EAGAIN and do their waiting in poll.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  // Set before the slave is opened, so the program finds the right size from its first look.
  ioctl(master, TIOCSWINSZ, &size);
  return {master, std::string(name.data())};
}

int OpenSlave(const std::string& path) {
  // O_NOCTTY keeps the test from taking this as its own controlling terminal; the child claims it
  // later.
  int slave = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) ThrowErrno("open " + path);
  return MoveHigh(slave);
}

// The child's environment: the test's, with `additions` added or replacing.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& additions) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = std::any_of(additions.begin(), additions.end(),
                                [&](const auto& addition) { return addition.first == name; });
    if (!replaced) entries.emplace_back(entry);
  }
  for (const auto& [name, value] : additions) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers lead into the strings of texts, which must outlive them unchanged. The closing null
// is what exec needs to find the end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: tells the parent why it could not start, and ends.
[[noreturn]] void FailInChild(int errorPipe) {
  // Saved first, since write may change errno.
  int err = errno;
  ssize_t ignored = write(errorPipe, &err, sizeof err);
  (void)ignored;
  // _exit leaves out the exit handlers and buffered output that the fork copied from the test.
  _exit(127);
}

// In the child, between fork and exec: only async-signal-safe calls. On failure the errno goes to
// `errorPipe` and the child ends.
[[noreturn]] void StartChild(const PtyProcessOptions& options, int slave, const std::vector<int>& extraSlaves,
                             int stderrFd, int errorPipe, char** argv, char** envp) {
  auto fail = [errorPipe]() { FailInChild(errorPipe); };
  // Ignored signals stay ignored across exec, and so does the signal mask, so both are reset here
  // to keep the test's settings from the program.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGWINCH})
    sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Only a session leader without a terminal can claim one, so setsid has to come before
  // TIOCSCTTY.
  if (setsid() < 0) fail();
  if (ioctl(slave, TIOCSCTTY, 0) != 0) fail();
  if (dup2(slave, STDIN_FILENO) < 0 || dup2(slave, STDOUT_FILENO) < 0) fail();
  if (options.stderrTo == PtyProcessOptions::Stderr::kPty && dup2(slave, STDERR_FILENO) < 0) fail();
  if (stderrFd >= 0 && dup2(stderrFd, STDERR_FILENO) < 0) fail();
  // The first extra terminal lands on 3, the next on 4. The copies made by dup2 are not
  // close-on-exec, so they stay open in the program.
  for (std::size_t i = 0; i < extraSlaves.size(); ++i) {
    if (dup2(extraSlaves[i], static_cast<int>(3 + i)) < 0) fail();
  }
  // Nothing else of the test's may reach the program (a stray copy of a master or slave would keep
  // the terminal from hanging up).
  close_range(static_cast<unsigned>(3 + extraSlaves.size()), ~0U, CLOSE_RANGE_CLOEXEC);
  if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) fail();
  execvpe(argv[0], argv, envp);
  // Reached only when exec fails; on success the close-on-exec pipe closes and the parent reads
  // end of file.
  FailInChild(errorPipe);
}

}  // namespace

PtyChannel::PtyChannel(int masterFd, std::string slavePath)
    : masterFd_(masterFd), slavePath_(std::move(slavePath)) {}

PtyChannel::~PtyChannel() {
  if (masterFd_ >= 0) close(masterFd_);
}

// The source is left with -1, so that only one object closes the descriptor.
PtyChannel::PtyChannel(PtyChannel&& other) noexcept
    : masterFd_(std::exchange(other.masterFd_, -1)),
      slavePath_(std::move(other.slavePath_)),
      received_(std::move(other.received_)),
      cursor_(other.cursor_),
      atEnd_(other.atEnd_) {}

// Reads all that is ready and waits up to timeoutMs only while nothing has come; 0 takes just what
// is there. Returns the number of bytes added.
std::size_t PtyChannel::Pump(int timeoutMs) {
  if (masterFd_ < 0 || atEnd_) return 0;
  const std::size_t before = received_.size();
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::array<char, 4096> buffer;
    ssize_t n = read(masterFd_, buffer.data(), buffer.size());
    if (n > 0) {
      received_.append(buffer.data(), static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0 || (n < 0 && errno == EIO)) {
      atEnd_ = true;  // every descriptor of the slave is closed
      break;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) ThrowErrno("read from pseudo-terminal");
    // Nothing more is ready but this call did get something, so it returns without using up the
    // timeout.
    if (received_.size() > before) break;
    int waitMs = RemainingMs(deadline);
    if (waitMs == 0) break;
    pollfd p{masterFd_, POLLIN, 0};
    if (poll(&p, 1, waitMs) < 0 && errno != EINTR) ThrowErrno("poll");
  }
  return received_.size() - before;
}

void PtyChannel::Send(std::string_view bytes) {
  if (masterFd_ < 0) throw std::runtime_error("send on a closed pseudo-terminal");
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kSendTimeoutMs);
  while (!bytes.empty()) {
    ssize_t n = write(masterFd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) ThrowErrno("write to pseudo-terminal");
    // The program is not reading: read what it writes meanwhile, so that neither side blocks the other.
    Pump(0);
    int waitMs = RemainingMs(deadline);
    if (waitMs == 0) throw std::runtime_error("the program took no input for 10 seconds");
    pollfd p{masterFd_, POLLOUT, 0};
    // The poll watches for room to write only, so it is cut to 50 ms to let the loop come back and
    // read output.
    if (poll(&p, 1, std::min(waitMs, 50)) < 0 && errno != EINTR) ThrowErrno("poll");
  }
}

const std::string& PtyChannel::Received() {
  Pump(0);
  return received_;
}

// Looks from the cursor on and, when found, moves it just past the text: in "ab ab" two waits for
// "ab" leave it at 2 and then 5. A failed wait leaves it in place. With a timeout of 0 only output
// already read is searched.
bool PtyChannel::WaitFor(std::string_view text, int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::size_t at = received_.find(text, cursor_);
    if (at != std::string::npos) {
      cursor_ = at + text.size();
      return true;
    }
    int waitMs = RemainingMs(deadline);
    // Tested after the search, so text that came with the program's last output is still found.
    if (atEnd_ || masterFd_ < 0 || waitMs == 0) {
      return false;
    }
    Pump(waitMs);
  }
}

std::string PtyChannel::SinceCursor() {
  Pump(0);
  return received_.substr(cursor_);
}

void PtyChannel::SkipReceived() {
  Pump(0);
  cursor_ = received_.size();
}

// Pump returns at the first output, so it is called again until the time is up or the terminal
// ends.
void PtyChannel::ReadFor(int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  while (!atEnd_ && masterFd_ >= 0) {
    int waitMs = RemainingMs(deadline);
    if (waitMs == 0) break;
    Pump(waitMs);
  }
}

void PtyChannel::SetWindowSize(unsigned short rows, unsigned short columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  if (masterFd_ < 0 || ioctl(masterFd_, TIOCSWINSZ, &size) != 0) ThrowErrno("TIOCSWINSZ");
}

// Closing the master hangs up the terminal. Output still waiting is read first, since it could not
// be read afterwards; received_ stays available.
void PtyChannel::Close() {
  if (masterFd_ < 0) return;
  Pump(0);
  close(masterFd_);
  masterFd_ = -1;
}

std::string ExitStatus::Describe() const {
  if (timedOut) return "timed out (killed)";
  if (exited) return "exit " + std::to_string(code);
  return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

PtyProcess::PtyProcess(PtyProcessOptions options) {
  if (options.argv.empty()) throw std::invalid_argument("PtyProcess: no program");
  std::vector<std::pair<std::string, std::string>> environment = options.environment;
  std::vector<int> slaves;
  auto closeSlaves = [&slaves]() {
    for (int fd : slaves) close(fd);
    slaves.clear();
  };
  int stderrFd = -1;
  int errorPipe[2] = {-1, -1};
  try {
    auto [master, path] = OpenMaster(options.rows, options.columns);
    // The channel owns the master from here on, so the catch block below closes only the slaves,
    // the stderr file and the pipe.
    channels_.emplace_back(master, path);
    slaves.push_back(OpenSlave(path));
    for (const std::string& variable : options.extraTerminals) {
      auto [extraMaster, extraPath] = OpenMaster(options.rows, options.columns);
      channels_.emplace_back(extraMaster, extraPath);
      slaves.push_back(OpenSlave(extraPath));
      environment.emplace_back(variable, extraPath);
    }
    if (options.stderrTo == PtyProcessOptions::Stderr::kFile) {
      stderrFd = open(options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (stderrFd < 0) ThrowErrno("open " + options.stderrPath);
      stderrFd = MoveHigh(stderrFd);
    }
    if (pipe2(errorPipe, O_CLOEXEC) != 0) ThrowErrno("pipe2");
    // The write end is moved out of the way of the low numbers that the child fills with dup2; it
    // must last until exec.
    errorPipe[1] = MoveHigh(errorPipe[1]);
  } catch (...) {
    closeSlaves();
    if (stderrFd >= 0) close(stderrFd);
    if (errorPipe[0] >= 0) close(errorPipe[0]);
    if (errorPipe[1] >= 0) close(errorPipe[1]);
    throw;
  }

  // All strings and pointer arrays are built before the fork, because the child may not allocate
  // memory.
  std::vector<std::string> argvTexts = options.argv;
  std::vector<std::string> envTexts = ChildEnvironment(environment);
  std::vector<char*> argv = Pointers(argvTexts);
  std::vector<char*> envp = Pointers(envTexts);
  std::vector<int> extraSlaves(slaves.begin() + 1, slaves.end());

  pid_ = fork();
  if (pid_ == 0)
    StartChild(options, slaves.front(), extraSlaves, stderrFd, errorPipe[1], argv.data(), envp.data());
  const int forkErr = errno;
  // While the parent held a slave open, the master would never report the end of the terminal.
  closeSlaves();
  if (stderrFd >= 0) close(stderrFd);
  // The parent's copy has to go, or the read below would not see end of file after a successful
  // exec.
  close(errorPipe[1]);
  if (pid_ < 0) {
    close(errorPipe[0]);
    ThrowErrno("fork", forkErr);
  }
  int childErr = 0;
  ssize_t n;
  do {
    n = read(errorPipe[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  close(errorPipe[0]);
  // A whole errno means that the program did not start. The child is reaped here because the
  // destructor does not run for a constructor that throws.
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    ThrowErrno("cannot start " + options.argv.front(), childErr);
  }
}

// A program that has ended but is not yet reaped also gives true; false means that it is gone or
// stayed busy until the timeout.
bool PtyProcess::WaitUntilSleeping(int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  while (SteadyClock::now() < deadline) {
    const ProcessState state = TreeState(pid_);
    if (state == ProcessState::kGone) return false;
    if (state == ProcessState::kSleeping) return true;
    usleep(200);
  }
  return false;
}

// May itself reap the program, keeping its status for WaitForExit.
bool PtyProcess::running() {
  if (pid_ <= 0 || ended_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    Reap(status);
    return false;
  }
  return true;
}

PtyProcess::~PtyProcess() {
  if (running()) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void PtyProcess::Signal(int signal) {
  // After reaping, the process number may belong to another process, hence the check first.
  if (running()) kill(pid_, signal);
}

void PtyProcess::Reap(int waitStatus) {
  ended_ = true;
  if (WIFEXITED(waitStatus)) {
    status_.exited = true;
    status_.code = WEXITSTATUS(waitStatus);
  } else if (WIFSIGNALED(waitStatus)) {
    status_.signal = WTERMSIG(waitStatus);
  }
}

ExitStatus PtyProcess::WaitForExit(int timeoutMs) {
  if (ended_) return status_;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  // A descriptor that becomes readable when the child ends; without one, look every 20 ms.
  int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      Reap(status);
      break;
    }
    int waitMs = RemainingMs(deadline);
    if (waitMs == 0) {
      // Out of time: the program is killed and reaped, and the status reports only the timeout,
      // not the SIGKILL.
      kill(pid_, SIGKILL);
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      ended_ = true;
      status_ = ExitStatus{};
      status_.timedOut = true;
      break;
    }
    std::vector<pollfd> fds;
    if (pidFd >= 0) fds.push_back(pollfd{pidFd, POLLIN, 0});
    for (PtyChannel& channel : channels_) {
      // A channel at its end would make poll return at once each time, so it is left out.
      if (channel.isOpen() && !channel.atEnd()) fds.push_back(pollfd{channel.masterFd(), POLLIN, 0});
    }
    poll(fds.data(), fds.size(), pidFd >= 0 ? waitMs : std::min(waitMs, 20));
    // Keeps the terminals drained, so a program with much to write can get to its exit.
    for (PtyChannel& channel : channels_) channel.Pump(0);
  }
  if (pidFd >= 0) close(pidFd);
  // Picks up what the program wrote between the last pump and its end.
  for (PtyChannel& channel : channels_) channel.Pump(0);
  return status_;
}

}  // namespace minutary
