// bench-line-output: a 2 MB listing of 80-column lines (CR LF each) sent through the stdio line's
// SendString to a pseudo-terminal that a reader thread drains, against the same lines written with
// plain write(2) on the same terminal, in the same run. Each side is timed until the reader has every
// byte; the best of several rounds counts.
//   bench-line-output [ROUNDS]     (default 5)
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/serial/stdio_line.h"

namespace {

using namespace minutary;

constexpr std::size_t kListingBytes = 2 * 1024 * 1024;
constexpr std::size_t kColumns = 80;

std::vector<std::string> Listing() {
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (int n = 1; total < kListingBytes; ++n) {
    std::string text = "FILE" + std::to_string(n) + ".ZIP";
    text.resize(kColumns - 2, static_cast<char>('A' + n % 26));
    text += "\r\n";
    total += text.size();
    lines.push_back(std::move(text));
  }
  return lines;
}

// Drains `master` until `expected` bytes came (or the terminal closed).
void Drain(int master, std::size_t expected) {
  std::vector<char> buffer(64 * 1024);
  std::size_t got = 0;
  while (got < expected) {
    ssize_t n = read(master, buffer.data(), buffer.size());
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{master, POLLIN, 0};
      poll(&p, 1, 1000);
    } else {
      std::fprintf(stderr, "reader stopped after %zu of %zu bytes\n", got, expected);
      return;
    }
  }
}

// Seconds from the first byte sent until the reader has them all.
double Timed(int master, std::size_t bytes, const std::function<void()>& send) {
  const auto start = std::chrono::steady_clock::now();
  std::thread reader(Drain, master, bytes);
  send();
  reader.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WriteAllPlain(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      std::perror("write");
      std::exit(2);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("posix_openpt");
    return 2;
  }
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    std::perror("open slave");
    return 2;
  }
  StdioLine line(slave, slave);
  line.OpenPort(1, 0, 0, 0, 0, 0);  // raw: both sides below write to the same raw terminal

  const std::vector<std::string> listing = Listing();
  std::size_t bytes = 0;
  for (const std::string& text : listing) bytes += text.size();

  double bestLine = 1e9;
  double bestPlain = 1e9;
  for (int round = 0; round < rounds; ++round) {
    bestLine = std::min(bestLine, Timed(master, bytes, [&] {
                          for (const std::string& text : listing) line.SendString(text);
                        }));
    bestPlain = std::min(bestPlain, Timed(master, bytes, [&] {
                           for (const std::string& text : listing) WriteAllPlain(slave, text);
                         }));
  }
  line.ClosePort();
  std::printf("listing: %zu bytes in %zu lines, best of %d rounds\n", bytes, listing.size(), rounds);
  std::printf("Line::SendString  %8.2f ms  %8.1f MB/s\n", bestLine * 1e3,
              static_cast<double>(bytes) / bestLine / 1e6);
  std::printf("plain write(2)    %8.2f ms  %8.1f MB/s\n", bestPlain * 1e3,
              static_cast<double>(bytes) / bestPlain / 1e6);
  std::printf("ratio             %8.2f\n", bestLine / bestPlain);
  close(slave);
  close(master);
  return 0;
}
