#pragma once
// What the terminal benchmarks share: a new pseudo-terminal pair, and a look at a process's CPU time
// and voluntary context switches through /proc.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace minutary::bench {

struct PtyPair {
  int master = -1;
  std::string slavePath;
};

// A new pseudo-terminal; exits the benchmark when there is none.
inline PtyPair OpenPtyPair() {
  PtyPair pair;
  pair.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pair.master < 0 || grantpt(pair.master) != 0 || unlockpt(pair.master) != 0) {
    std::perror("posix_openpt");
    std::exit(2);
  }
  pair.slavePath = ptsname(pair.master);
  return pair;
}

struct ProcessCost {
  double cpuSeconds = 0;       // time on a CPU (schedstat: nanosecond resolution)
  long voluntarySwitches = 0;  // times the process gave up the CPU to wait: its wake-ups
};

// The cost so far of process `pid` (0: this process).
inline ProcessCost ReadProcessCost(pid_t pid) {
  const std::string dir = pid == 0 ? "/proc/self" : "/proc/" + std::to_string(pid);
  ProcessCost cost;
  std::ifstream schedstat(dir + "/schedstat");
  long long runNs = 0;
  if (schedstat >> runNs) cost.cpuSeconds = static_cast<double>(runNs) / 1e9;
  std::ifstream status(dir + "/status");
  std::string lineText;
  while (std::getline(status, lineText)) {
    if (lineText.rfind("voluntary_ctxt_switches:", 0) == 0) {
      std::istringstream(lineText.substr(24)) >> cost.voluntarySwitches;
    }
  }
  return cost;
}

}  // namespace minutary::bench
