// A log held open for appending: one open for its whole life, whole entries from writers at once,
// never through a link.
#include "common/files/append_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/errors/failure.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_directory.h"

namespace minutary {
namespace {

// An entry's text after its numbers: 1 to 97 letters of its writer.
std::string Filler(int writer, int entry) {
  return std::string(static_cast<size_t>(entry % 97 + 1), static_cast<char>('a' + writer));
}

TEST(AppendLog, OneOpenServesEveryEntry) {
  ScratchDirectory dir;
  dir.Write("MINUTARY.LOG", "earlier\r\n");
  AppendLog log = AppendLog::Open(dir.File("minutary.log"), "LOG:MINUTARY.LOG");
  log.Append("one\r\n");
  // Once open, the log is never looked up by its name again: moved away, it still gets the entries,
  // and nothing makes a new file under the old name.
  ASSERT_EQ(std::rename(dir.File("MINUTARY.LOG").c_str(), dir.File("MINUTARY.OLD").c_str()), 0);
  log.Append("two\r\n");
  EXPECT_EQ(dir.Read("MINUTARY.OLD"), "earlier\r\none\r\ntwo\r\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"MINUTARY.OLD"});
}

TEST(AppendLog, MadeWhenMissingAndNeverThroughALink) {
  ScratchDirectory dir;
  AppendLog made = AppendLog::Open(dir.File("ACTIVITY.001"), "LOG:ACTIVITY.001");
  made.Append("first\r\n");
  EXPECT_EQ(dir.Read("ACTIVITY.001"), "first\r\n");

  dir.Write("victim", "precious");
  ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("MINUTARY.LOG").c_str()), 0);
  try {
    AppendLog::Open(dir.File("MINUTARY.LOG"), "LOG:MINUTARY.LOG");
    ADD_FAILURE() << "opened through a link";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.fileName(), "LOG:MINUTARY.LOG");
  }
  EXPECT_EQ(dir.Read("victim"), "precious");
}

TEST(AppendLog, AFailedWriteNamesTheLog) {
  ScratchDirectory dir;
  dir.Write("MINUTARY.LOG", "");
  AppendLog readOnly(open(dir.File("MINUTARY.LOG").c_str(), O_RDONLY | O_CLOEXEC), "LOG:MINUTARY.LOG");
  try {
    readOnly.Append("line\r\n");
    ADD_FAILURE() << "a read-only descriptor took the write";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.fileName(), "LOG:MINUTARY.LOG");
  }
}

TEST(AppendLog, WritersAtOnceKeepWholeEntries) {
  ScratchDirectory dir;
  constexpr int kWriters = 4;
  constexpr int kEntries = 300;
  // Each writer opens the log itself, as the door on each node does, and appends entries of
  // differing lengths.
  std::vector<int> codes = RunProcesses(kWriters, [&](int writer) {
    AppendLog log = AppendLog::Open(dir.File("MINUTARY.LOG"), "LOG:MINUTARY.LOG");
    for (int entry = 0; entry < kEntries; ++entry)
      log.Append("      * NODE " + std::to_string(writer) + " entry " + std::to_string(entry) + " " +
                 Filler(writer, entry) + "\r\n");
    return 0;
  });
  ASSERT_EQ(codes, std::vector<int>(kWriters, 0));

  std::map<int, int> next;  // each writer's entries arrive whole and in its own order
  std::istringstream text(dir.Read("MINUTARY.LOG"));
  std::string line;
  while (std::getline(text, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r') << line;
    int writer = -1, entry = -1, end = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "      * NODE %d entry %d %n", &writer, &entry, &end), 2) << line;
    ASSERT_EQ(line.substr(static_cast<size_t>(end)), Filler(writer, entry) + "\r") << line;
    EXPECT_EQ(entry, next[writer]++) << line;
  }
  for (int writer = 0; writer < kWriters; ++writer) EXPECT_EQ(next[writer], kEntries) << writer;
}

}  // namespace
}  // namespace minutary
