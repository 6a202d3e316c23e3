#pragma once
// Several real processes at once on the same files, as the door on every node and the sysop program
// are. Each child runs its function from a fork of the test and opens the files itself, so that it
// has its own open file descriptions and its own locks, as a separate program would.
//
//   std::vector<int> codes = RunProcesses(8, [&](int index) { ...; return 0; });
//   EXPECT_EQ(codes, std::vector<int>(8, 0));
#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace minutary {

// Forks one child per entry of `work`; the children wait for one another and then all start at once.
// Each child's function returns its exit code (98 when it throws). Returns the children's ids.
inline std::vector<pid_t> StartProcesses(const std::vector<std::function<int()>>& work) {
  int gate[2];
  if (pipe(gate) != 0) return {};
  std::vector<pid_t> children;
  for (const auto& job : work) {
    pid_t child = fork();
    if (child == 0) {
      close(gate[1]);
      char byte;
      while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      int code = 99;
      try {
        code = job();
      } catch (...) {
        code = 98;
      }
      _exit(code);
    }
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);  // opens the gate
  return children;
}

// Waits for every child; returns the exit codes (or 128 + signal).
inline std::vector<int> WaitForAll(const std::vector<pid_t>& children) {
  std::vector<int> codes;
  for (pid_t child : children) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  return codes;
}

// `count` processes running `work(index)` at once; their exit codes.
inline std::vector<int> RunProcesses(int count, const std::function<int(int index)>& work) {
  std::vector<std::function<int()>> jobs;
  for (int i = 0; i < count; ++i) jobs.push_back([&work, i] { return work(i); });
  return WaitForAll(StartProcesses(jobs));
}

}  // namespace minutary
