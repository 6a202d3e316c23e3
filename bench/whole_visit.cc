// bench-whole-visit: whole-process timing of one scripted remote visit of the door (start, welcome,
// main menu, Q, the write-back and the bulletin), run on a new pseudo-terminal as a host runs it, with
// the caller's record at the end of a large TIME.DAT against the same visit with an empty TIME.DAT;
// in the same run, `cat TIME.DAT > /dev/null` of the large file. Each is timed from fork to reaping,
// best of the rounds, the runs taking turns; the door's peak memory is its max RSS from wait4.
//   bench-whole-visit DOOR-BINARY SMALL-DOOR-DIR LARGE-DOOR-DIR [ROUNDS]
// The small door directory's TIME.DAT is emptied before each of its visits, so that every one is a
// first visit; the large one's caller is found at its last record every time.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/door_runs.h"

namespace {

using minutary::bench::BestRun;
using minutary::bench::Cat;
using minutary::bench::Visit;

constexpr const char* kName = "bench-whole-visit";

void EmptyUserFile(const std::string& dir) {
  const std::string path = dir + "/TIME.DAT";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: bench-whole-visit DOOR-BINARY SMALL-DOOR-DIR LARGE-DOOR-DIR [ROUNDS]\n");
    return 2;
  }
  const std::string door = minutary::bench::AbsoluteDoorPath(argv[1]);
  if (door.empty()) return 2;
  const std::string small = argv[2];
  const std::string large = argv[3];
  const int rounds = argc == 5 ? std::max(1, std::atoi(argv[4])) : 7;
  const std::string largeFile = large + "/TIME.DAT";
  struct stat info {};
  if (stat(largeFile.c_str(), &info) != 0) {
    std::perror(largeFile.c_str());
    return 2;
  }

  // One visit of each first, so that the binary, its libraries and both files are in the page cache.
  EmptyUserFile(small);
  BestRun warmUp;
  warmUp.Take(Visit(door, small), kName, "the warm-up visit with an empty TIME.DAT");
  warmUp.Take(Visit(door, large), kName, "the warm-up visit with the large TIME.DAT");
  warmUp.Take(Cat(largeFile), kName, "cat");

  BestRun smallBest, largeBest, catBest;
  for (int round = 0; round < rounds; ++round) {
    EmptyUserFile(small);
    smallBest.Take(Visit(door, small), kName, "the visit with an empty TIME.DAT");
    largeBest.Take(Visit(door, large), kName, "the visit with the large TIME.DAT");
    catBest.Take(Cat(largeFile), kName, "cat");
  }

  const double limit = 1.5 * smallBest.seconds + catBest.seconds;
  const long users = static_cast<long>(info.st_size / 107);
  std::printf("TIME.DAT: %ld records, %lld bytes; best of %d rounds, whole processes\n", users,
              static_cast<long long>(info.st_size), rounds);
  std::printf("cat TIME.DAT > /dev/null:        %8.2f ms\n", catBest.seconds * 1e3);
  std::printf("visit, empty TIME.DAT:           %8.2f ms\n", smallBest.seconds * 1e3);
  std::printf("visit, %ld users:            %8.2f ms\n", users, largeBest.seconds * 1e3);
  std::printf("limit 1.5 x small + cat:         %8.2f ms  %s\n", limit * 1e3,
              largeBest.seconds <= limit ? "(within)" : "(OVER)");
  std::printf("peak memory of a door run (max RSS): %ld kB empty, %ld kB large  (target under 4096 kB)%s\n",
              smallBest.maxRssKb, largeBest.maxRssKb,
              std::max(smallBest.maxRssKb, largeBest.maxRssKb) < 4096 ? "" : "  (OVER)");
  return largeBest.seconds <= limit ? 0 : 1;
}
