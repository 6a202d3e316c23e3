#pragma once
// What the whole-visit benchmarks share: one scripted remote visit of the real door on a new
// pseudo-terminal, as a host runs it, and `cat FILE > /dev/null`, each timed as a whole process from
// fork to reaping, with the child's peak memory from wait4.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/pty_bench.h"

namespace minutary::bench {

inline constexpr int kVisitPatienceMs = 30000;
inline constexpr const char* kKeyPrompt = " to continue...";
inline constexpr const char* kMenuPrompt = "<COMMANDS:";

struct ProcessRun {
  double seconds = 0;
  double startUpSeconds = 0;  // a visit's: fork to the main menu's prompt
  double leavingSeconds = 0;  // a visit's: Q sent to reaping
  long maxRssKb = 0;
  bool ok = false;
  std::string why;
};

// The door binary's absolute path, or empty (reported on stderr) when it cannot be found: the door
// is started from inside its door directory, where a relative path would no longer lead to it.
inline std::string AbsoluteDoorPath(const char* path) {
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) {
    std::perror(path);
    return {};
  }
  std::string absolute = resolved;
  std::free(resolved);
  return absolute;
}

// A file's bytes; exits the benchmark when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::perror(path.c_str());
    std::exit(2);
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

inline double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Reaps `pid` and fills the run's time (from `start`) and peak memory.
inline void Reap(pid_t pid, double start, ProcessRun& run) {
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.seconds = Now() - start;
  run.maxRssKb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.ok = false;
    run.why = "wait status " + std::to_string(status) + (run.why.empty() ? "" : "; " + run.why);
  }
}

// In a forked child: `dir` becomes the working directory and the pty's slave the controlling terminal,
// standard input and output (standard error goes to /dev/null), `environment` is added, and `argv`
// (its first word the program's path) is run.
[[noreturn]] inline void ExecOnPty(const PtyPair& pty, const std::string& dir,
                                   const std::vector<std::string>& argv,
                                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  setsid();
  const int slave = open(pty.slavePath.c_str(), O_RDWR);  // becomes the controlling terminal
  if (slave < 0) _exit(120);
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 2);
  if (chdir(dir.c_str()) != 0) _exit(121);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(122);
}

// The door as a host starts it for a remote caller on node 1.
[[noreturn]] inline void StartDoor(const std::string& door, const std::string& dir, const PtyPair& pty) {
  ExecOnPty(pty, dir, {door, "--line=stdio", "--console=none", "REMOTE"}, {{"WCNODEID", "1"}});
}

// One visit: answers every key prompt with a blank until the main menu's prompt, then presses Q, and
// reads whatever the door sends until it has closed the line. The node's USERINFO.DAT is put back
// afterwards: the door hands back what is left of the caller's time, and a caller whose minutes ran
// down over many visits would be warned and kept waiting, so every visit starts from the same drop
// file. `nodeDir`: where the node's drop files are, when not in the door directory's WCWORK/NODE1.
inline ProcessRun Visit(const std::string& door, const std::string& dir, std::string nodeDir = {}) {
  if (nodeDir.empty()) nodeDir = dir + "/WCWORK/NODE1";
  const std::string userInfo = nodeDir + "/USERINFO.DAT";
  const std::string dropFile = ReadFile(userInfo);
  ProcessRun run;
  PtyPair pty = OpenPtyPair();
  fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) StartDoor(door, dir, pty);
  std::string received;
  size_t cursor = 0;
  bool quit = false;
  double quitAt = 0;
  run.ok = true;
  for (;;) {
    char buffer[4096];
    const ssize_t n = read(pty.master, buffer, sizeof buffer);
    if (n > 0) {
      received.append(buffer, static_cast<size_t>(n));
      if (quit) continue;
      const size_t menu = received.find(kMenuPrompt, cursor);
      const size_t key = received.find(kKeyPrompt, cursor);
      if (menu != std::string::npos) {
        cursor = menu;
        quitAt = Now();
        run.startUpSeconds = quitAt - start;
        quit = write(pty.master, "Q", 1) == 1;
      } else if (key != std::string::npos) {
        cursor = key + std::string(kKeyPrompt).size();
        if (write(pty.master, " ", 1) != 1) break;
      }
      continue;
    }
    if (n == 0 || (n < 0 && errno == EIO)) break;  // the door has let go of the line
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    const int left = static_cast<int>((start + kVisitPatienceMs / 1000.0 - Now()) * 1000);
    pollfd p{pty.master, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) == 0) {
      run.ok = false;
      run.why = "no end within 30 s";
      kill(pid, SIGKILL);
      break;
    }
  }
  if (!quit && run.ok) {
    run.ok = false;
    run.why = "the main menu never came; the door sent: " + received;
  }
  Reap(pid, start, run);
  if (quit) run.leavingSeconds = start + run.seconds - quitAt;
  close(pty.master);
  WriteFile(userInfo, dropFile);
  return run;
}

inline ProcessRun Cat(const std::string& file) {
  ProcessRun run;
  run.ok = true;
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0) _exit(120);
    execl("/bin/cat", "cat", file.c_str(), static_cast<char*>(nullptr));
    _exit(122);
  }
  Reap(pid, start, run);
  return run;
}

// The best (shortest) of a benchmark's runs of one kind, and the largest peak memory among them. A
// failed run ends the benchmark, naming `benchName` and `what` ran.
struct BestRun {
  double seconds = 1e9;
  long maxRssKb = 0;
  void Take(const ProcessRun& run, const char* benchName, const char* what) {
    if (!run.ok) {
      std::fprintf(stderr, "%s: %s failed: %s\n", benchName, what, run.why.c_str());
      std::exit(1);
    }
    seconds = std::min(seconds, run.seconds);
    maxRssKb = std::max(maxRssKb, run.maxRssKb);
  }
  double ms() const { return seconds * 1e3; }
};

}  // namespace minutary::bench
