// bench-set-balance: gives one record of a TIME.DAT a bank balance, for the benchmarks' fixtures.
//   bench-set-balance DIR RECORD BALANCE
#include <cstdio>
#include <cstdlib>

#include "common/data/user_database.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench-set-balance DIR RECORD BALANCE\n");
    return 2;
  }
  const auto balance = static_cast<int16_t>(std::atoi(argv[3]));
  minutary::UserDatabase::Open(argv[1]).UpdateUserRecord(
      std::atoll(argv[2]), [balance](minutary::UserRecord& r) { r.bankBalance = balance; });
  return 0;
}
