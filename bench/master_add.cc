// bench-master-add: locked AddToMasterItem throughput with several processes adding to one item,
// each process with its own open file, as nodes are.
//   bench-master-add DIR PROCESSES ADDS-PER-PROCESS
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/data/master_file.h"
#include "common/errors/failure.h"
#include "common/text/numbers.h"

// Zeroes one master item, forks the adders and holds them at a pipe until all are started, then
// times them from release to the last reaping. The item's final value must equal processes times
// adds, so a lost update shows as WRONG and exit status 1.
int main(int argc, char** argv) {
  using namespace minutary;
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench-master-add DIR PROCESSES ADDS-PER-PROCESS\n");
    return 2;
  }
  const char* dir = argv[1];
  int processes = std::atoi(argv[2]);
  int adds = std::atoi(argv[3]);
  try {
    MasterFile master = MasterFile::Open(dir);
    master.SetUpMasterFile("0");
    // The closing check compares absolute totals, so counts from an earlier run must not remain.
    master.LockMasterItems(kMasterDoorUses).WriteMasterItem(kMasterDoorUses, " 0");
    int gate[2];
    if (pipe(gate) != 0) return 1;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
      pid_t child = fork();
      if (child == 0) {
        // A child keeping its own copy of the write end would never see end of file below.
        close(gate[1]);
        char byte;
        // Nothing is ever written: read blocks, then returns 0 once the last write end closes,
        // which ends the loop.
        while (read(gate[0], &byte, 1) < 0) {
        }
        MasterFile own = MasterFile::Open(dir);
        for (int i = 0; i < adds; ++i)
          own.LockMasterItems(kMasterDoorUses).AddToMasterItem(kMasterDoorUses, 1);
        _exit(0);
      }
      children.push_back(child);
    }
    close(gate[0]);
    auto start = std::chrono::steady_clock::now();
    close(gate[1]);
    for (pid_t child : children) waitpid(child, nullptr, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double total = ParseNumber(master.ReadMasterItem(kMasterDoorUses));
    // With 4 processes and 500 adds, 2000 is expected.
    double expected = static_cast<double>(processes) * adds;
    std::printf("%d process(es) x %d adds: %.0f adds/s (%.3f s), total %s\n", processes, adds,
                expected / seconds, seconds, total == expected ? "exact" : "WRONG");
    return total == expected ? 0 : 1;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "bench-master-add: %s\n", failure.what());
    return 1;
  }
}
