// bench-printline-output: a 2 MB listing of 80-column lines sent through PrintLine to a pseudo-terminal
// that a reader drains, against writing the same lines with plain write(2) on the same terminal, in the
// same run. Each side is timed until the reader has everything; the best of several rounds counts.
//   bench-printline-output [ROUNDS]     (default 5; target: ratio at most 1.5)
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/pty_bench.h"
#include "common/console/no_console.h"
#include "common/dates/clock.h"
#include "common/serial/stdio_line.h"
#include "door/terminal/output.h"
#include "door/terminal/terminal.h"

namespace {

using namespace minutary;

constexpr std::size_t kListingBytes = 2 * 1024 * 1024;
constexpr std::size_t kColumns = 80;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Drains the master side and counts what arrived, so that a writer can wait for all of its bytes.
class Reader {
 public:
  explicit Reader(int master) : master_(master), thread_([this] { Run(); }) {}
  ~Reader() { thread_.join(); }

  void WaitFor(std::size_t total) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return received_ >= total || ended_; });
  }
  std::size_t received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void Run() {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      const ssize_t n = read(master_, buffer.data(), buffer.size());
      std::lock_guard lock(mutex_);
      if (n <= 0) {
        ended_ = true;
        arrived_.notify_all();
        return;
      }
      received_ += static_cast<std::size_t>(n);
      arrived_.notify_all();
    }
  }

  int master_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::size_t received_ = 0;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::stoi(argv[1]) : 5;
  bench::PtyPair pty = bench::OpenPtyPair();
  const int slave = open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    std::perror("open slave");
    return 2;
  }

  // The listing: numbered 80-column lines, each sent with CR LF.
  std::vector<std::string> lines;
  for (std::size_t bytes = 0; bytes < kListingBytes; bytes += kColumns + 2) {
    std::string text = "Line " + std::to_string(lines.size() + 1) + " ";
    while (text.size() < kColumns) text += static_cast<char>('A' + (text.size() + lines.size()) % 26);
    lines.push_back(std::move(text));
  }
  const std::size_t total = lines.size() * (kColumns + 2);

  StdioLine line(slave, slave);
  line.OpenPort(1, 0, 0, 0, 0, 0);  // raw mode on the slave, for both sides of the comparison
  NoConsole console;
  SystemClock clock;
  Terminal t(line, console, clock);
  t.allowedKeys = "Q";

  double bestPrintLine = 1e9;
  double bestUnwatched = 1e9;  // for comparison only: the same without the key watch's look at the line
  double bestWrite = 1e9;
  {
    Reader reader(pty.master);
    std::size_t expected = 0;
    for (int round = 0; round < rounds; ++round) {
      double start = Now();
      for (const std::string& text : lines) {
        t.messageLine = text;
        PrintLine(t);
      }
      expected += total;
      reader.WaitFor(expected);
      bestPrintLine = std::min(bestPrintLine, Now() - start);

      start = Now();
      for (const std::string& text : lines) {
        t.messageLine = text;
        PrintLineUnwatched(t);
      }
      expected += total;
      reader.WaitFor(expected);
      bestUnwatched = std::min(bestUnwatched, Now() - start);

      start = Now();
      std::string out;
      for (const std::string& text : lines) {
        out.assign(text);
        out += "\r\n";
        for (std::size_t sent = 0; sent < out.size();) {
          const ssize_t n = write(slave, out.data() + sent, out.size() - sent);
          if (n > 0) sent += static_cast<std::size_t>(n);
        }
      }
      expected += total;
      reader.WaitFor(expected);
      bestWrite = std::min(bestWrite, Now() - start);
    }
    line.ClosePort();
    close(slave);  // the reader sees the end
    if (reader.received() != expected) {
      std::fprintf(stderr, "bench-printline-output: %zu bytes arrived, %zu expected\n", reader.received(),
                   expected);
      return 1;
    }
  }
  std::printf("listing: %zu lines, %zu bytes; best of %d rounds\n", lines.size(), total, rounds);
  std::printf("PrintLine:  %.1f ms\nwrite(2):   %.1f ms\nratio:      %.2f (target at most 1.5)\n",
              bestPrintLine * 1e3, bestWrite * 1e3, bestPrintLine / bestWrite);
  std::printf("(without the key watch's poll() of the line: %.1f ms, ratio %.2f)\n", bestUnwatched * 1e3,
              bestUnwatched / bestWrite);
  return 0;
}
