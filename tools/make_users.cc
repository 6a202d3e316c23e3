// make-users: writes a TIME.DAT of N new-user records for trying the door and the sysop program on a
// big user database. The last record gets the name given (default "LAST CALLER"), the others
// "USER 1", "USER 2", ...
//   make-users DIR COUNT [LAST-NAME]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/data/user_database.h"
#include "common/errors/failure.h"
#include "common/files/dos_files.h"

int main(int argc, char** argv) {
  using namespace minutary;
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: make-users DIR COUNT [LAST-NAME]\n");
    return 2;
  }
  long long count = std::atoll(argv[2]);
  std::string last = argc == 4 ? argv[3] : "LAST CALLER";
  if (count < 1) {
    std::fprintf(stderr, "make-users: COUNT must be at least 1\n");
    return 2;
  }
  try {
    int fd = OpenDosFile(JoinPath(argv[1], kUserDatabaseFileName), O_WRONLY | O_CREAT | O_TRUNC,
                         kUserDatabaseFileName, 0666);
    std::string block;
    for (long long n = 1; n <= count; ++n) {
      std::string name = n == count ? last : "USER " + std::to_string(n);
      auto bytes = EncodeUserRecord(NewUserRecord(name, "NORMAL"));
      block.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (block.size() >= (1u << 20) || n == count) {
        WriteAll(fd, block, kUserDatabaseFileName);
        block.clear();
      }
    }
    if (close(fd) != 0) ThrowFileFailure(errno, kUserDatabaseFileName);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "make-users: %s\n", failure.what());
    return 1;
  }
  return 0;
}
