// bench-first-byte: whole-process start-up cost of the door. A host starts the door on a new
// pseudo-terminal (`--line=stdio --console=none REMOTE`, the caller's line on standard input and
// output) and the time from fork to the first byte the caller receives is taken; in the same run,
// taking turns, the same is timed for a plain C program that writes one byte. Best of the rounds each.
//   bench-first-byte DOOR-BINARY DOOR-DIR BASELINE-BINARY [ROUNDS]
// After its first byte the door is hung up on (the pty closed) and reaped outside the timing; its
// USERINFO.DAT is put back before every run, so that every visit starts from the same drop files.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/door_runs.h"

namespace {

using minutary::bench::AbsoluteDoorPath;
using minutary::bench::ExecOnPty;
using minutary::bench::Now;
using minutary::bench::OpenPtyPair;
using minutary::bench::PtyPair;
using minutary::bench::ReadFile;
using minutary::bench::StartDoor;
using minutary::bench::WriteFile;

constexpr int kPatienceMs = 10000;

// Seconds from fork to the first byte on the pty's master; exits the benchmark when none comes.
double FirstByte(const std::string& program, const std::string& dir, bool door) {
  PtyPair pty = OpenPtyPair();
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    if (door) StartDoor(program, dir, pty);
    ExecOnPty(pty, dir, {program}, {{"WCNODEID", "1"}});
  }
  pollfd p{pty.master, POLLIN, 0};
  const int ready = poll(&p, 1, kPatienceMs);
  const double seconds = Now() - start;
  char byte = 0;
  if (ready != 1 || read(pty.master, &byte, 1) != 1) {
    std::fprintf(stderr, "bench-first-byte: %s sent nothing\n", program.c_str());
    kill(pid, SIGKILL);
    std::exit(1);
  }
  close(pty.master);  // the caller hangs up: the door leaves through its exit path
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: bench-first-byte DOOR-BINARY DOOR-DIR BASELINE-BINARY [ROUNDS]\n");
    return 2;
  }
  // Both programs are started from inside the door directory: relative paths would not lead to them.
  const std::string door = AbsoluteDoorPath(argv[1]);
  const std::string dir = AbsoluteDoorPath(argv[2]);
  const std::string baseline = AbsoluteDoorPath(argv[3]);
  if (door.empty() || dir.empty() || baseline.empty()) return 2;
  const int rounds = argc == 5 ? std::max(1, std::atoi(argv[4])) : 200;
  const std::string userInfo = dir + "/WCWORK/NODE1/USERINFO.DAT";
  const std::string dropFile = ReadFile(userInfo);

  // One run of each first, so that both binaries, their libraries and the door's files are cached
  // and the caller's account exists.
  FirstByte(door, dir, true);
  WriteFile(userInfo, dropFile);
  FirstByte(baseline, dir, false);

  double doorBest = 1e9;
  double baselineBest = 1e9;
  for (int round = 0; round < rounds; ++round) {
    WriteFile(userInfo, dropFile);
    doorBest = std::min(doorBest, FirstByte(door, dir, true));
    baselineBest = std::min(baselineBest, FirstByte(baseline, dir, false));
  }
  WriteFile(userInfo, dropFile);

  const double ratio = doorBest / baselineBest;
  constexpr double kTarget = 1.3;
  std::printf("fork to first byte, best of %d rounds, whole processes\n", rounds);
  std::printf("plain C program, one byte:       %8.3f ms\n", baselineBest * 1e3);
  std::printf("door, --console=none REMOTE:     %8.3f ms\n", doorBest * 1e3);
  std::printf("ratio door / plain C:            %8.2f  (target at most %.1f)%s\n", ratio, kTarget,
              ratio <= kTarget ? "" : "  (OVER)");
  return ratio <= kTarget ? 0 : 1;
}
