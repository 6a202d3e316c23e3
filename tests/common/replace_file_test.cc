// Replacing a whole file when its writers get killed and when the disk is full: copies left by dead
// writers are cleared, and a full disk gets the new content in place.
#include "common/files/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/errors/failure.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/small_tmpfs.h"

namespace minutary {
namespace {

bool IsTemporary(const std::string& name) {
  return name.ends_with(".tmp");
}

// Starts a child that leaves a temporary copy of `target` under its own name, as a writer killed
// before its rename does, and then either dies at once or stays alive until it is killed.
// Returns the child and the name it left.
struct LeftBy {
  pid_t pid = -1;
  std::string name;
};
LeftBy LeaveCopy(const std::string& target, bool stayAlive) {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    const std::string name = TemporaryNameFor(target, 0);
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (file) std::fputs("half a bulletin", file);
    if (file) std::fclose(file);
    const std::string base = std::filesystem::path(name).filename().string();
    if (write(report[1], base.data(), base.size()) < 0) _exit(2);
    close(report[1]);
    if (!stayAlive) raise(SIGKILL);
    for (;;) pause();
  }
  close(report[1]);
  std::string name;
  char buffer[256];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
    name.append(buffer, static_cast<size_t>(n));
  close(report[0]);
  if (!stayAlive) waitpid(child, nullptr, 0);
  return {child, name};
}

// `name` as another machine's writer (or an earlier boot's) would have made it: the same shape with
// another tag.
std::string ForeignName(std::string name) {
  const size_t tag = name.rfind('-', name.rfind('-') - 1) + 1;
  name[tag] = name[tag] == 'a' ? 'b' : 'a';
  return name;
}

void AgeBy(const std::string& path, std::chrono::hours hours) {
  const auto when = std::filesystem::last_write_time(path) - hours;
  std::filesystem::last_write_time(path, when);
}

TEST(ReplaceFileAtomically, ClearsCopiesLeftByDeadWritersOfThisMachineOnly) {
  ScratchDirectory dir;
  const std::string target = dir.File("MINUTARY.BLT");
  dir.Write("MINUTARY.BLT", "old");
  const LeftBy dead = LeaveCopy(target, false);
  const LeftBy alive = LeaveCopy(target, true);
  const LeftBy otherFile = LeaveCopy(dir.File("USERINFO.DAT"), false);
  ASSERT_FALSE(dead.name.empty());
  ASSERT_FALSE(alive.name.empty());

  struct Leftover {
    std::string name;
    bool removed;
    const char* why;
    bool directory = false;
  };
  const std::string foreign = ForeignName(dead.name);
  const std::string foreignOld = ForeignName(TemporaryNameFor("MINUTARY.BLT", 3));
  const std::vector<Leftover> leftovers = {
      {dead.name, true, "its writer is gone"},
      {alive.name, false, "its writer still runs"},
      {otherFile.name, false, "a copy of another file"},
      {foreign, false, "another machine's writer: its process id says nothing here"},
      {foreignOld, true, "another machine's, untouched for two days"},
      {"MINUTARY.BLT.old", false, "not a temporary name"},
      {"MINUTARY.BLT.12x-0123456789abcdef-0.tmp", false, "not a temporary name"},
      {dead.name.substr(0, dead.name.size() - 6) + "-1.tmp", false, "a directory, whatever its name", true},
  };
  for (const Leftover& leftover : leftovers) {
    if (leftover.directory) {
      std::filesystem::create_directory(dir.File(leftover.name));
    } else if (!std::filesystem::exists(dir.File(leftover.name))) {
      dir.Write(leftover.name, "left");
    }
  }
  AgeBy(dir.File(foreignOld), std::chrono::hours(48));

  ReplaceFileAtomically(target, "new", "MINUTARY.BLT");
  EXPECT_EQ(dir.Read("MINUTARY.BLT"), "new");
  for (const Leftover& leftover : leftovers)
    EXPECT_EQ(!std::filesystem::exists(dir.File(leftover.name)), leftover.removed) << leftover.why;

  kill(alive.pid, SIGKILL);
  waitpid(alive.pid, nullptr, 0);
  ReplaceFileAtomically(target, "newer", "MINUTARY.BLT");
  EXPECT_FALSE(std::filesystem::exists(dir.File(alive.name))) << "cleared once its writer has ended";
}

// A door directory of many files is read in several pieces; a dead writer's copy is found in any.
TEST(ReplaceFileAtomically, ClearsDeadWritersCopiesAmongManyFiles) {
  ScratchDirectory dir;
  const std::string target = dir.File("MINUTARY.BLT");
  dir.Write("MINUTARY.BLT", "old");
  for (int i = 0; i < 3000; ++i) dir.Write("PRIZE" + std::to_string(i) + ".MESSAGE-OF-A-LONG-NAME.TXT", "");
  std::vector<std::string> dead;
  for (int i = 0; i < 4; ++i) dead.push_back(LeaveCopy(target, false).name);
  ReplaceFileAtomically(target, "new", "MINUTARY.BLT");
  for (const std::string& name : dead) EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
  EXPECT_EQ(dir.List().size(), 3001u);
}

// Writers killed at random moments of their replacements leave nothing behind once the file is
// replaced again.
TEST(ReplaceFileAtomically, WritersKilledBeforeTheirRenameLeaveNoCopyForGood) {
  ScratchDirectory dir;
  const std::string target = dir.File("MINUTARY.BLT");
  dir.Write("MINUTARY.BLT", "old");
  int leftBehind = 0;
  for (int kill = 0; kill < 5; ++kill) {
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (;;) ReplaceFileAtomically(target, std::string(1 << 20, 'b'), "MINUTARY.BLT");
    }
    // Killed once its copy is being written.
    bool writing = false;
    while (!writing) {
      for (const std::string& name : dir.List())
        if (IsTemporary(name) && name.find("." + std::to_string(writer) + "-") != std::string::npos)
          writing = true;
      if (!writing) usleep(200);
    }
    ::kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    for (const std::string& name : dir.List()) leftBehind += IsTemporary(name) ? 1 : 0;
  }
  EXPECT_GT(leftBehind, 0) << "no writer was killed before its rename";
  ReplaceFileAtomically(target, "last", "MINUTARY.BLT");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"MINUTARY.BLT"});
  EXPECT_EQ(dir.Read("MINUTARY.BLT"), "last");
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The replaced file's permission bits are kept; a link planted at the name is replaced like a
// missing file and lends nothing of the file it points at, neither its bytes nor its bits.
TEST(ReplaceFileAtomically, KeepsTheBitsOfTheFileItReplacesOnly) {
  ScratchDirectory dir;
  const mode_t umaskBefore = umask(022);
  dir.Write("victim", "precious");
  ASSERT_EQ(chmod(dir.File("victim").c_str(), 0666), 0);
  ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("MINUTARY.BLT").c_str()), 0);
  dir.Write("USERINFO.DAT", "old");
  ASSERT_EQ(chmod(dir.File("USERINFO.DAT").c_str(), 0660), 0);

  ReplaceFileAtomically(dir.File("MINUTARY.BLT"), "bulletin", "MINUTARY.BLT");
  ReplaceFileUnsynced(dir.File("userinfo.dat"), "drop", "USERINFO.DAT");
  umask(umaskBefore);
  EXPECT_EQ(ModeOf(dir.File("MINUTARY.BLT")), S_IFREG | 0644);
  EXPECT_EQ(ModeOf(dir.File("USERINFO.DAT")), S_IFREG | 0660);
  EXPECT_EQ(ModeOf(dir.File("victim")), S_IFREG | 0666);
  EXPECT_EQ(dir.Read("victim"), "precious");
  EXPECT_EQ(dir.Read("USERINFO.DAT"), "drop");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"MINUTARY.BLT", "USERINFO.DAT", "victim"}));
}

// The old bits come back whole whatever the umask would take off a new file.
TEST(ReplaceFileAtomically, KeepsTheOldBitsUnderAnyUmask) {
  struct Case {
    mode_t umask;
    mode_t bits;
  };
  const Case cases[] = {{022, 0644}, {022, 0600}, {077, 0644}, {022, 0666}, {027, 0660}, {022, 02664}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", bits " << c.bits);
    ScratchDirectory dir;
    dir.Write("USERINFO.DAT", "old");
    ASSERT_EQ(chmod(dir.File("USERINFO.DAT").c_str(), c.bits), 0);
    const mode_t umaskBefore = umask(c.umask);
    ReplaceFileAtomically(dir.File("USERINFO.DAT"), "new", "USERINFO.DAT");
    EXPECT_EQ(umask(umaskBefore), c.umask) << "the umask is left as it was";
    EXPECT_EQ(ModeOf(dir.File("USERINFO.DAT")), S_IFREG | c.bits);
    EXPECT_EQ(dir.Read("USERINFO.DAT"), "new");
  }
}

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A disk with no room for a new copy: the content goes in place, longer content only where its
// room can be had, and the old file stays whole when it cannot.
TEST(ReplaceFileOrRewriteInPlace, FullDiskRewritesInPlace) {
  constexpr long kPage = 4096;
  struct Case {
    const char* what;
    size_t oldBytes;
    size_t newBytes;
    long room;              // bytes left on the disk once the old file is there
    size_t abandonedBytes;  // a dead writer's copy taking room
    bool written;
    bool inPlace;
  };
  const Case cases[] = {
      {"shorter", 4 * kPage, 100, 0, 0, true, true},
      {"as long", 4 * kPage, 4 * kPage, 0, 0, true, true},
      {"longer by what is left", 4 * kPage, 4 * kPage + 100, kPage, 0, true, true},
      {"longer than what is left", 4 * kPage, 5 * kPage + 100, kPage, 0, false, false},
      {"a dead writer's copy makes room for a new one", 4 * kPage, 4 * kPage, 0, 4 * kPage, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    std::filesystem::create_directory(dir.File("NODE1"));
    SmallTmpfs disk(dir.File("NODE1"), 16 * kPage);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string target = dir.File("NODE1/USERINFO.DAT");
    dir.Write("NODE1/USERINFO.DAT", std::string(c.oldBytes, 'o'));
    if (c.abandonedBytes > 0) {
      const LeftBy dead = LeaveCopy(target, false);
      dir.Write("NODE1/" + dead.name, std::string(c.abandonedBytes, 'h'));
    }
    ASSERT_TRUE(disk.FillLeaving(c.room)) << disk.why();
    const ino_t before = InodeOf(target);
    const std::string content(c.newBytes, 'n');
    bool failed = false;
    try {
      ReplaceFileOrRewriteInPlace(target, content, "USERINFO.DAT");
    } catch (const Failure& failure) {
      failed = true;
      EXPECT_EQ(failure.number(), kErrorDiskFull);
      EXPECT_EQ(failure.fileName(), "USERINFO.DAT");
    }
    EXPECT_EQ(failed, !c.written);
    EXPECT_EQ(dir.Read("NODE1/USERINFO.DAT"), c.written ? content : std::string(c.oldBytes, 'o'));
    if (c.written) {
      EXPECT_EQ(InodeOf(target) == before, c.inPlace);
    }
    EXPECT_EQ(dir.List("NODE1"), (std::vector<std::string>{"FILLER.BIN", "USERINFO.DAT"}));
  }
}

}  // namespace
}  // namespace minutary
