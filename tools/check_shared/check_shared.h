#pragma once
// The sysop's check of a door directory shared between machines: one run on each machine at once,
// against the same directory. The runs find one another through files in it, then prove what the
// door relies on across them, through the door's own file code: an exclusive record lock excludes;
// a write made under a lock is read whole by another machine once that one holds the lock; a file's
// size read under a lock is current; a file replaced by rename is read whole and current; an
// exclusive create has one winner. Every run prints the same verdict.
#include <cstdio>
#include <string>

namespace minutary {

struct SharedCheckOptions {
  std::string dir;
  int machines = 2;
  // How long a run waits for the others to come, and for each step of theirs.
  int waitSeconds = 60;
  // How often each probe repeats: enough that a stale cache is caught every time.
  int increments = 300;
  int appends = 200;
  int rounds = 40;
};

// Runs the check, printing the verdict to `out`. Returns 0 when every property held on every
// machine, 1 when one failed (the verdict names the first and its figures), 2 when the check could
// not be made (the others never came, the directory cannot be written).
int CheckSharedDirectory(const SharedCheckOptions& options, std::FILE* out);

}  // namespace minutary
