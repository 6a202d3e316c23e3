// bench-shared-volume: a visit of the real door with its directory on a shared volume against the
// same visit with the same directory on local disk, whole processes in one run, taking turns:
//   bench-shared-volume DOOR-BINARY VOLUME-DIR LOCAL-DIR [ROUNDS [VOLUME-NODE-DIR]]
// VOLUME-NODE-DIR: where the volume door's node drop files are when its configuration puts the host's
// home directory elsewhere (on the node machine's own disk); by default its WCWORK/NODE1.
// Each visit is split at the main menu's prompt: the start-up (fork to the prompt: configuration,
// drop files, admission) and the leaving (Q to reaping: the write-back, the log, the bulletin).
// Prints the medians of each and the ratios volume / local, after one warm-up visit of each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/door_runs.h"

namespace {

using minutary::bench::ProcessRun;
using minutary::bench::Visit;

struct Runs {
  std::vector<double> startUp, leaving, whole;
  void Take(const ProcessRun& run, const char* what) {
    if (!run.ok) {
      std::fprintf(stderr, "bench-shared-volume: the visit %s failed: %s\n", what, run.why.c_str());
      std::exit(1);
    }
    startUp.push_back(run.startUpSeconds);
    leaving.push_back(run.leavingSeconds);
    whole.push_back(run.seconds);
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Line(const char* what, const std::vector<double>& volume, const std::vector<double>& local) {
  const double v = Median(volume), l = Median(local);
  std::printf("  %-10s volume %9.2f ms   local %8.2f ms   volume/local %6.1f\n", what, v * 1e3, l * 1e3,
              l > 0 ? v / l : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr,
                 "usage: bench-shared-volume DOOR-BINARY VOLUME-DIR LOCAL-DIR [ROUNDS [VOLUME-NODE-DIR]]\n");
    return 2;
  }
  const std::string door = minutary::bench::AbsoluteDoorPath(argv[1]);
  if (door.empty()) return 2;
  const std::string volume = argv[2], local = argv[3];
  const int rounds = argc >= 5 ? std::max(1, std::atoi(argv[4])) : 9;
  const std::string volumeNode = argc == 6 ? argv[5] : "";

  Runs onVolume, onLocal;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the caches, not counted
    Runs warmUp;
    (round == 0 ? warmUp : onVolume).Take(Visit(door, volume, volumeNode), "on the volume");
    (round == 0 ? warmUp : onLocal).Take(Visit(door, local), "on local disk");
  }
  std::printf("A visit, median of %d each (door directory on the shared volume / on local disk):\n", rounds);
  Line("start-up", onVolume.startUp, onLocal.startUp);
  Line("leaving", onVolume.leaving, onLocal.leaving);
  Line("whole", onVolume.whole, onLocal.whole);
  return 0;
}
