// bench-idle-getkey: what a door costs while it waits at a menu prompt and the caller types nothing.
// It starts a child on a new pseudo-terminal (standard input and output, as a host runs the door), the
// child waits in GetKey, and after the prompt has arrived the parent watches the child's CPU time and
// voluntary context switches (its wake-ups) over the idle window, then presses Q.
//   bench-idle-getkey [SECONDS]     (default 10; targets: under 5 ms and under 10 wake-ups)
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <string>

#include "bench/pty_bench.h"
#include "common/console/no_console.h"
#include "common/dates/clock.h"
#include "common/serial/stdio_line.h"
#include "door/terminal/input.h"
#include "door/terminal/line_event.h"
#include "door/terminal/terminal.h"

namespace {

using namespace minutary;

constexpr const char* kPrompt = "Choice? ";

// The door's side: a terminal over standard input and output, waiting for Q.
[[noreturn]] void RunDoor(int master, const std::string& slavePath) {
  close(master);
  setsid();
  const int slave = open(slavePath.c_str(), O_RDWR);  // becomes the controlling terminal
  if (slave < 0) _exit(10);
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  if (slave > 1) close(slave);
  try {
    StdioLine line(0, 1);
    line.OpenPort(1, 0, 0, 0, 0, 0);
    NoConsole console;
    SystemClock clock;
    Terminal t(line, console, clock);
    t.allowedKeys = "Q";
    t.outputState = OutputState::kPrompt;
    t.messageLine = kPrompt;
    GetKey(t);
    line.ClosePort();
    _exit(t.answer == "Q" ? 0 : 11);
  } catch (const LineEvent&) {
    _exit(12);
  } catch (...) {
    _exit(13);
  }
}

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Reads what the child writes until `text` has come or `seconds` pass; returns what came.
std::string ReadUntil(int master, const std::string& text, double seconds) {
  std::string got;
  const double end = Now() + seconds;
  while ((text.empty() || got.find(text) == std::string::npos) && Now() < end) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>((end - Now()) * 1000) + 1) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

}  // namespace

int main(int argc, char** argv) {
  const double window = argc > 1 ? std::stod(argv[1]) : 10.0;
  bench::PtyPair pty = bench::OpenPtyPair();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) RunDoor(pty.master, pty.slavePath);

  if (ReadUntil(pty.master, kPrompt, 10).find(kPrompt) == std::string::npos) {
    std::fprintf(stderr, "bench-idle-getkey: the prompt never came\n");
    kill(child, SIGKILL);
    return 1;
  }
  // Let the child settle into its wait before the window opens.
  ReadUntil(pty.master, "", 0.2);
  const bench::ProcessCost before = bench::ReadProcessCost(child);
  const std::string stray = ReadUntil(pty.master, "", window);
  const bench::ProcessCost after = bench::ReadProcessCost(child);

  if (write(pty.master, "Q", 1) != 1) std::perror("write");
  ReadUntil(pty.master, "\r\n", 5);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);

  const double cpuMs = (after.cpuSeconds - before.cpuSeconds) * 1000;
  const long wakeUps = after.voluntarySwitches - before.voluntarySwitches;
  std::printf("idle GetKey for %.1f s: CPU %.3f ms (target under 5), wake-ups %ld (target under 10)\n",
              window, cpuMs, wakeUps);
  std::printf("child's whole life: user %.3f ms, system %.3f ms, voluntary switches %ld, exit %s\n",
              usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3,
              usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3, usage.ru_nvcsw,
              WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "0 (took Q)" : "abnormal");
  if (!stray.empty()) std::printf("note: the child wrote %zu bytes while idle\n", stray.size());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
