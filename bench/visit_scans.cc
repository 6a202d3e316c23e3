// bench-visit-scans: what the two whole-file scans of a visit cost over a large TIME.DAT, against
// the copy `cat` makes of the same file, all whole processes in one run, taking turns:
//   - the visit with a TIME.DAT holding only the caller (the door without a large file);
//   - the visit with the caller last of a large file whose door-wide bank total reads over 5, so that
//     only the look-up at admission reads the whole file;
//   - the same with every balance 0, so that the visit's end also recounts the total over the file;
//   - `cat TIME.DAT > /dev/null` of the large file, and `cat /dev/null` (cat without a file to copy).
//   bench-visit-scans DOOR-BINARY ONE-DIR LOOKUP-DIR BOTH-DIR [ROUNDS]
// Best of the rounds each, after one warm-up of each. Targets: the look-up and the recount each cost
// less than the copy cat makes (cat of the file less cat of nothing); both together at most 1.2 x one
// whole cat. The program exits 1 when a target is missed.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/door_runs.h"

namespace {

constexpr const char* kName = "bench-visit-scans";

using minutary::bench::BestRun;
using minutary::bench::Cat;
using minutary::bench::ProcessRun;
using minutary::bench::Visit;

const char* Verdict(bool met) {
  return met ? "met" : "NOT met";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr, "usage: bench-visit-scans DOOR-BINARY ONE-DIR LOOKUP-DIR BOTH-DIR [ROUNDS]\n");
    return 2;
  }
  const std::string door = minutary::bench::AbsoluteDoorPath(argv[1]);
  if (door.empty()) return 2;
  const std::string one = argv[2], lookUp = argv[3], both = argv[4];
  const int rounds = argc == 6 ? std::max(1, std::atoi(argv[5])) : 9;
  const std::string largeFile = both + "/TIME.DAT";
  struct stat info {};
  if (stat(largeFile.c_str(), &info) != 0) {
    std::perror(largeFile.c_str());
    return 2;
  }

  BestRun oneBest, lookUpBest, bothBest, catBest, nothingBest;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the page cache and the totals
    BestRun warmUp;                                // not counted
    auto into = [&](BestRun& counted) -> BestRun& { return round == 0 ? warmUp : counted; };
    into(oneBest).Take(Visit(door, one), kName, "the visit with only the caller in TIME.DAT");
    into(lookUpBest).Take(Visit(door, lookUp), kName, "the visit with the look-up only");
    into(bothBest).Take(Visit(door, both), kName, "the visit with the look-up and the recount");
    into(catBest).Take(Cat(largeFile), kName, "cat");
    into(nothingBest).Take(Cat("/dev/null"), kName, "cat /dev/null");
  }

  const double copy = catBest.seconds - nothingBest.seconds;
  const double lookUpPass = lookUpBest.seconds - oneBest.seconds;
  const double recountPass = bothBest.seconds - lookUpBest.seconds;
  const double bothPasses = bothBest.seconds - oneBest.seconds;
  std::printf("TIME.DAT: %lld records, %lld bytes; best of %d rounds, whole processes\n",
              static_cast<long long>(info.st_size / 107), static_cast<long long>(info.st_size), rounds);
  std::printf("cat TIME.DAT > /dev/null:            %8.2f ms\n", catBest.ms());
  std::printf("cat /dev/null:                       %8.2f ms  (the copy: %.2f ms)\n", nothingBest.ms(),
              copy * 1e3);
  std::printf("visit, only the caller in TIME.DAT:  %8.2f ms\n", oneBest.ms());
  std::printf("visit, look-up:                      %8.2f ms\n", lookUpBest.ms());
  std::printf("visit, look-up and recount:          %8.2f ms\n", bothBest.ms());
  const bool lookUpMet = lookUpPass < copy;
  const bool recountMet = recountPass < copy;
  const bool bothMet = bothPasses <= 1.2 * catBest.seconds;
  std::printf("look-up pass:   %7.2f ms = %.2f x the copy    (target under 1): %s\n", lookUpPass * 1e3,
              lookUpPass / copy, Verdict(lookUpMet));
  std::printf("recount pass:   %7.2f ms = %.2f x the copy    (target under 1): %s\n", recountPass * 1e3,
              recountPass / copy, Verdict(recountMet));
  std::printf("both passes:    %7.2f ms = %.2f x one cat     (target at most 1.2): %s\n", bothPasses * 1e3,
              bothPasses / catBest.seconds, Verdict(bothMet));
  std::printf("peak memory of a door run (max RSS): %ld kB only the caller, %ld kB large\n", oneBest.maxRssKb,
              std::max(lookUpBest.maxRssKb, bothBest.maxRssKb));
  return lookUpMet && recountMet && bothMet ? 0 : 1;
}
