#include "door/features/user_trivia_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "door/config/user_trivia.h"

namespace minutary {
namespace {

// An open file description lock of the whole file, let go when the descriptor closes.
void LockWholeFile(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  while (fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
    if (errno != EINTR) throw Failure(ErrorNumberFromErrno(errno), kUserTriviaFileName);
  }
}

}  // namespace

void AppendUserTrivia(std::string_view doorDir, std::string_view group) {
  const int fd = OpenDosFile(JoinPath(doorDir, kUserTriviaFileName), O_WRONLY | O_CREAT | O_APPEND,
                             kUserTriviaFileName, 0644);
  try {
    LockWholeFile(fd);
    WriteAll(fd, group, kUserTriviaFileName);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
}

}  // namespace minutary
