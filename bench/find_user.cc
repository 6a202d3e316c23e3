// bench-find-user: one whole-process look-up of a name in TIME.DAT, to be timed from outside
// against reading the same file with cat (bench/data_bench.sh).
//   bench-find-user DIR NAME
#include <cstdio>

#include "common/data/user_database.h"
#include "common/errors/failure.h"

int main(int argc, char** argv) {
  using namespace minutary;
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-find-user DIR NAME\n");
    return 2;
  }
  try {
    UserDatabase users = UserDatabase::Open(argv[1]);
    std::optional<int64_t> found = users.FindUserByName(argv[2]);
    if (!found) {
      std::printf("not found\n");
      return 1;
    }
    std::printf("%lld\n", static_cast<long long>(*found));
  } catch (const Failure& failure) {
    std::fprintf(stderr, "bench-find-user: %s\n", failure.what());
    return 1;
  }
  return 0;
}
