// DOS names on disk: opening whatever the case, and replacing a whole file (permission bits kept,
// links never followed, writers at once, no leftovers).
#include "common/files/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/failure.h"
#include "common/files/replace_file.h"

namespace minutary {
namespace {

// Owns one fresh directory for the length of one test, so the lists that Names returns hold only
// what that test made.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    // mkdtemp writes the chosen name over the six X's in place, so it needs a buffer it may
    // change; the finished name is copied into path_ afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "minutary-files-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDirectory() {
    // With an error_code, remove_all reports a failed removal there instead of throwing, and an
    // exception leaving a destructor would end the test program. Symbolic links are removed as
    // links, so a link's target outside the directory is not touched.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Only joins text and looks at nothing on disk. The name may hold subdirectories or backslashes,
  // and an empty one gives the directory itself with a trailing slash.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // The iterator does not go into subdirectories, so wcwork/node1/userinfo.dat shows up only as
    // wcwork. Its order is unspecified, hence the sort before lists are compared.
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// A missing file reads as an empty string, so a match with non-empty text also proves that the
// file exists. Links are followed.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncates a file already there, which keeps its permission bits. The unnamed stream is closed at
// the end of the statement, so the bytes are written out before the next call looks at the file.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat
// fails the test and returns 0, as st starts zeroed.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A name is found whatever its case, an exact name as written, a missing one gets its DOS name.
TEST(ResolveDosPath, FindsEachComponentWhateverItsCase) {
  ScratchDirectory dir;
  std::filesystem::create_directories(dir.File("WcWork/Node1"));
  Put(dir.File("WcWork/Node1/DOOR.SYS"), "x");
  Put(dir.File("time.dat"), "x");
  struct Case {
    std::string asked, resolved;
  };
  // Separators may be doubled or backslashes, and each directory is matched on its own. In the
  // last two rows the file is missing: door32.sys becomes DOOR32.SYS under the directories found,
  // while a missing directory keeps the case asked for and only the last part goes to upper case.
  const Case cases[] = {
      {dir.File("WcWork/Node1/DOOR.SYS"), dir.File("WcWork/Node1/DOOR.SYS")},
      {dir.File("WCWORK/NODE1/door.sys"), dir.File("WcWork/Node1/DOOR.SYS")},
      {dir.File("wcwork//node1/") + "DOOR.SYS", dir.File("WcWork/Node1/DOOR.SYS")},
      {dir.File("WcWork\\Node1\\DOOR.SYS"), dir.File("WcWork/Node1/DOOR.SYS")},
      {dir.File("TIME.DAT"), dir.File("time.dat")},
      {dir.File("wcwork/node1/door32.sys"), dir.File("WcWork/Node1/DOOR32.SYS")},
      {dir.File("nowhere/node1/door.sys"), dir.File("nowhere/node1/DOOR.SYS")},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosPath(c.asked), c.resolved) << c.asked;
  // A relative path needs a known working directory. The leading ./ must come back unchanged, not
  // turned into an absolute path.
  ASSERT_EQ(chdir(dir.File("WcWork").c_str()), 0);
  EXPECT_EQ(ResolveDosPath("./node1/door.sys"), "./Node1/DOOR.SYS");
  EXPECT_EQ(ResolveDosPath("./Node1/DOOR.SYS"), "./Node1/DOOR.SYS");
  // Leaves the scratch directory before it is removed, so later tests do not run in a working
  // directory that is gone.
  ASSERT_EQ(chdir("/"), 0);
}

// The name as written is opened without a look first; only a miss looks for another case, and a
// creating open never makes TIME.DAT beside an existing time.dat.
TEST(OpenDosFile, OpensTheNameAsWrittenElseItsOtherCaseElseMakesTheDosName) {
  constexpr int kCreate = O_RDWR | O_CREAT;
  struct Case {
    const char* what;
    std::function<void(const ScratchDirectory&)> setUp;
    const char* asked;
    int flags;
    int number;          // 0: opened
    const char* opened;  // the file the descriptor is on, when opened
    // The whole listing afterwards, which shows that no second file was made beside the one opened
    // or refused.
    std::vector<std::string> names;
  };
  auto file = [](const char* name) {
    return [name](const ScratchDirectory& d) { Put(d.File(name), "old"); };
  };
  // Nothing ever opens the other end, so an ordinary blocking open for reading would wait for
  // ever. The FIFO rows therefore also show that the refusal comes without waiting.
  auto fifo = [](const char* name) {
    return [name](const ScratchDirectory& d) { ASSERT_EQ(mkfifo(d.File(name).c_str(), 0600), 0); };
  };
  auto nothing = [](const ScratchDirectory&) {};
  // In "another case, creating", time.dat is there and TIME.DAT is asked for with O_CREAT: the
  // descriptor must be on time.dat and the listing must still hold that one name. When nothing
  // matches, new.dat is made as NEW.DAT.
  const Case cases[] = {
      {"as written, reading", file("TIME.DAT"), "TIME.DAT", O_RDONLY, 0, "TIME.DAT", {"TIME.DAT"}},
      {"as written, creating", file("TIME.DAT"), "TIME.DAT", kCreate, 0, "TIME.DAT", {"TIME.DAT"}},
      {"another case, creating", file("time.dat"), "TIME.DAT", kCreate, 0, "time.dat", {"time.dat"}},
      {"another case of the directory",
       [](const ScratchDirectory& d) {
         std::filesystem::create_directories(d.File("wcwork/node1"));
         Put(d.File("wcwork/node1/userinfo.dat"), "old");
       },
       "WCWORK/NODE1/USERINFO.DAT",
       O_RDONLY,
       0,
       "wcwork/node1/userinfo.dat",
       {"wcwork"}},
      {"missing, creating", nothing, "new.dat", kCreate, 0, "NEW.DAT", {"NEW.DAT"}},
      {"missing, reading", nothing, "TIME.DAT", O_RDONLY, kErrorFileNotFound, nullptr, {}},
      {"missing directory, creating", nothing, "NODE9/TIME.DAT", kCreate, kErrorPathNotFound, nullptr, {}},
      {"a file where a directory is",
       file("NODE9"),
       "NODE9/TIME.DAT",
       kCreate,
       kErrorPathNotFound,
       nullptr,
       {"NODE9"}},
      {"FIFO as written, reading",
       fifo("TIME.DAT"),
       "TIME.DAT",
       O_RDONLY,
       kErrorBadFileName,
       nullptr,
       {"TIME.DAT"}},
      {"FIFO as written, creating",
       fifo("TIME.DAT"),
       "TIME.DAT",
       kCreate,
       kErrorBadFileName,
       nullptr,
       {"TIME.DAT"}},
      {"FIFO under another case",
       fifo("time.dat"),
       "TIME.DAT",
       kCreate,
       kErrorBadFileName,
       nullptr,
       {"time.dat"}},
      // An exclusive create is refused by the file there, of any case, not made beside it.
      {"exclusive, as written there",
       file("TIME.DAT"),
       "TIME.DAT",
       kCreate | O_EXCL,
       kErrorIllegalFunctionCall,
       nullptr,
       {"TIME.DAT"}},
      {"exclusive, another case there",
       file("time.dat"),
       "TIME.DAT",
       kCreate | O_EXCL,
       kErrorIllegalFunctionCall,
       nullptr,
       {"time.dat"}},
      {"exclusive, missing", nothing, "time.dat", kCreate | O_EXCL, 0, "TIME.DAT", {"TIME.DAT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    c.setUp(dir);
    try {
      // The last argument is the name a Failure carries, apart from the path that is opened; the
      // handler below checks it.
      const int fd = OpenDosFile(dir.File(c.asked), c.flags, "TIME.DAT");
      // The opposite mistake is caught below: an unexpected Failure in a row with number 0 has its
      // own number compared with 0.
      if (c.number != 0) ADD_FAILURE() << "opened";
      // O_CREAT and O_EXCL share the flags word, so the access mode has to be masked out before it
      // is compared.
      const bool writing = (c.flags & O_ACCMODE) == O_RDWR;
      if (writing) {
        // "new" is as long as "old" and goes in at offset 0, so the file the descriptor is on then
        // reads exactly "new". This shows both which file was opened and that it can be written.
        EXPECT_EQ(pwrite(fd, "new", 3, 0), 3);
      }
      close(fd);
      if (c.opened) {
        EXPECT_EQ(Contents(dir.File(c.opened)), writing ? "new" : "old");
      }
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), c.number) << failure.what();
      EXPECT_EQ(failure.fileName(), "TIME.DAT");
    }
    EXPECT_EQ(dir.Names(), c.names);
  }
}

// A refusal of the name as written is error 70 at once, reading or creating.
TEST(OpenDosFile, RefusalIsError70) {
  ScratchDirectory dir;
  // mkdtemp makes the directory with mode 0700. Without search permission for others, the child
  // would be refused by the directory and never reach the file's own bits.
  ASSERT_EQ(chmod(dir.File("").c_str(), 0755), 0);
  Put(dir.File("TIME.DAT"), "old");
  // Mode 0 refuses the owner too, so the test also works when it is not run by the superuser.
  ASSERT_EQ(chmod(dir.File("TIME.DAT").c_str(), 0), 0);
  // The superuser is refused nothing: the child asks as nobody.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
    int code = 0;
    for (int flags : {O_RDONLY, O_RDWR | O_CREAT}) {
      try {
        close(OpenDosFile(dir.File("TIME.DAT"), flags, "TIME.DAT"));
        code = 1;
      } catch (const Failure& failure) {
        if (failure.number() != kErrorPermissionDenied) code = 2;
      }
    }
    // _exit skips destructors, so the child does not delete the directory the parent still checks,
    // nor run the rest of the tests.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: another error number, 9: could not become nobody";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"TIME.DAT"});
}

// Finding a name whatever its case: what is there as written, in another case, or not at all.
TEST(DosFileLookUp, FindsTheNameAsWrittenOrInAnotherCase) {
  ScratchDirectory dir;
  std::filesystem::create_directories(dir.File("wcwork/node1"));
  Put(dir.File("wcwork/node1/door32.sys"), "2");
  Put(dir.File("DOOR.SYS"), "COM1:");
  ASSERT_EQ(mkdir(dir.File("USERINFO.DAT").c_str(), 0700), 0);
  ASSERT_EQ(symlink(dir.File("DOOR.SYS").c_str(), dir.File("linked.sys").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("gone").c_str(), dir.File("DANGLING.SYS").c_str()), 0);
  struct Case {
    const char* asked;
    const char* regular;  // what FindRegularDosFile finds; nullptr: nothing
    const char* name;     // what FindDosName finds, and DosFileExists says is there
  };
  // FindRegularDosFile follows a link and wants a regular file at its end, while FindDosName and
  // DosFileExists are content with the name. The last row uses a file as a directory, which finds
  // nothing rather than failing.
  const Case cases[] = {
      {"DOOR.SYS", "DOOR.SYS", "DOOR.SYS"},
      {"door.sys", "DOOR.SYS", "DOOR.SYS"},
      {"WCWORK/NODE1/DOOR32.SYS", "wcwork/node1/door32.sys", "wcwork/node1/door32.sys"},
      {"wcwork//node1/door32.sys", "wcwork/node1/door32.sys", "wcwork/node1/door32.sys"},
      {"LINKED.SYS", "linked.sys", "linked.sys"},
      {"USERINFO.DAT", nullptr, "USERINFO.DAT"},  // a directory
      {"DANGLING.SYS", nullptr, "DANGLING.SYS"},  // a link to nothing is a name, not a file
      {"DOOR32.SYS", nullptr, nullptr},
      {"NOWHERE/DOOR.SYS", nullptr, nullptr},
      {"DOOR.SYS/DOOR.SYS", nullptr, nullptr},
  };
  // Turns a null entry into an empty optional, so found and not found are checked by the same
  // comparison.
  auto inDir = [&dir](const char* name) { return name ? std::optional(dir.File(name)) : std::nullopt; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(FindRegularDosFile(dir.File(c.asked)), inDir(c.regular));
    EXPECT_EQ(FindDosName(dir.File(c.asked)), inDir(c.name));
    EXPECT_EQ(DosFileExists(dir.File(c.asked)), c.name != nullptr);
  }
  // Only separators change here: runs become one slash and backslashes become slashes, while case
  // and a trailing slash stay. These paths do not depend on what is on disk.
  EXPECT_EQ(DosPathAsWritten("/bbs//wcwork\\node1/"), "/bbs/wcwork/node1/");
  EXPECT_EQ(DosPathAsWritten("./WCWORK/NODE1"), "./WCWORK/NODE1");
}

TEST(ReplaceFileAtomically, KeepsTheReplacedFilesPermissionBits) {
  ScratchDirectory dir;
  // A new file would lose bits to the umask: under 022, 0660 would come out as 0640. Such modes
  // show that the old bits are put back, not just asked for at creation.
  for (mode_t mode : {0660, 0600, 0664, 0640}) {
    Put(dir.File("USERINFO.DAT"), "old");
    ASSERT_EQ(chmod(dir.File("USERINFO.DAT").c_str(), mode), 0);
    // Asked for in lower case, so the bits must come from the file found under its other case, and
    // the listing at the end must show no userinfo.dat.
    ReplaceFileAtomically(dir.File("userinfo.dat"), "new", "USERINFO.DAT");
    EXPECT_EQ(Contents(dir.File("USERINFO.DAT")), "new");
    EXPECT_EQ(ModeOf(dir.File("USERINFO.DAT")), mode) << std::oct << mode;
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"USERINFO.DAT"});
}

TEST(ReplaceFileAtomically, NeverWritesThroughALinkPlantedAtAName) {
  ScratchDirectory dir;
  // Both links point here, so a write through either would change these bytes.
  const std::string victim = dir.File("victim");
  Put(victim, "precious");
  Put(dir.File("MINUTARY.BLT"), "old");
  // The temporary names writers used to take, and the target itself.
  ASSERT_EQ(symlink(victim.c_str(), dir.File("MINUTARY.BLT.new").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), dir.File("USERINFO.DAT").c_str()), 0);
  ReplaceFileAtomically(dir.File("MINUTARY.BLT"), "bulletin", "MINUTARY.BLT");
  ReplaceFileAtomically(dir.File("USERINFO.DAT"), "drop", "USERINFO.DAT");
  EXPECT_EQ(Contents(victim), "precious");
  EXPECT_EQ(Contents(dir.File("MINUTARY.BLT")), "bulletin");
  struct stat st {};
  // lstat looks at the name itself; stat would follow a link that was still there and report a
  // regular file all the same.
  ASSERT_EQ(lstat(dir.File("USERINFO.DAT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself is replaced";
  EXPECT_EQ(Contents(dir.File("USERINFO.DAT")), "drop");
}

TEST(AppendToFile, NeverAppendsThroughALink) {
  ScratchDirectory dir;
  const std::string victim = dir.File("victim");
  Put(victim, "precious");
  ASSERT_EQ(symlink(victim.c_str(), dir.File("MINUTARY.LOG").c_str()), 0);
  EXPECT_THROW(AppendToFile(dir.File("MINUTARY.LOG"), "line\r\n", "MINUTARY.LOG"), Failure);
  EXPECT_EQ(Contents(victim), "precious");
  // The result is the file's length before the append: 0 for a file just made, then 5, the length
  // of "one\r\n". The second call asks in lower case and must reach the same file.
  EXPECT_EQ(AppendToFile(dir.File("ACTIVITY.001"), "one\r\n", "ACTIVITY.001"), 0);
  EXPECT_EQ(AppendToFile(dir.File("activity.001"), "two\r\n", "ACTIVITY.001"), 5);
  EXPECT_EQ(Contents(dir.File("ACTIVITY.001")), "one\r\ntwo\r\n");
}

// The read stops at the size the open saw, whatever that size is against the read buffer.
TEST(ReadWholeFile, ReadsEveryByteOfFilesOfAnySize) {
  ScratchDirectory dir;
  // Covers an empty file, both sides of 65536, and a size that takes more than three such blocks.
  for (size_t size : {0, 1, 183, 65535, 65536, 65537, 200000}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    // The letters step by 7 and repeat every 26 bytes: A, H, O, V, C. As 65536 leaves 16 when
    // divided by 26, a block of that size read twice or left out would shift the pattern and show.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + i * 7 % 26);
    Put(dir.File("TIME.PRF"), bytes);
    EXPECT_EQ(ReadWholeFile(dir.File("time.prf"), "TIME.PRF"), bytes);
  }
}

TEST(ReadWholeFile, RefusesWhatIsNotARegularFileAtOnce) {
  ScratchDirectory dir;
  // Each name would trap a plain open and read: the FIFO waits for a writer, the link leads to a
  // device that never ends, and the directory can be opened but not read as a file.
  ASSERT_EQ(mkfifo(dir.File("MINUTARY.CFG").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.File("TIME.PRF").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("TIME.HLP").c_str(), 0700), 0);
  for (const char* name : {"MINUTARY.CFG", "TIME.PRF", "TIME.HLP"}) {
    SCOPED_TRACE(name);
    try {
      ReadWholeFile(dir.File(name), name);
      ADD_FAILURE() << "read";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), kErrorBadFileName);
      EXPECT_EQ(failure.fileName(), name);
    }
  }
  // The line ending is taken off, and the one after the last line does not add an empty line.
  Put(dir.File("USERINFO.DAT"), "MARY PORTER\r\n");
  EXPECT_EQ(ReadTextLines(dir.File("USERINFO.DAT"), "USERINFO.DAT"), std::vector<std::string>{"MARY PORTER"});
}

TEST(ReplaceFileAtomically, WritersAtOnceAllSucceed) {
  ScratchDirectory dir;
  const std::string path = dir.File("MINUTARY.BLT");
  Put(path, "old");
  constexpr int kWriters = 8;
  constexpr int kRounds = 200;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 0;
      for (int round = 0; round < kRounds && code == 0; ++round) {
        try {
          // Each writer fills the file with its own letter, so a mix of two writers' bytes can be
          // told from one whole copy.
          ReplaceFileAtomically(path, std::string(4000, static_cast<char>('a' + w)), "MINUTARY.BLT");
        } catch (...) {
          code = 1;
        }
      }
      _exit(code);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's replacement failed";
  }
  const std::string last = Contents(path);
  // Stops here on a wrong size, since last[0] below needs at least one byte. The size also tells a
  // written copy from the first "old".
  ASSERT_EQ(last.size(), 4000u);
  EXPECT_EQ(last, std::string(4000, last[0])) << "one writer's whole file";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"MINUTARY.BLT"});
}

TEST(ReplaceFileAtomically, FailureLeavesTheOldFileAndNoTemporaryFile) {
  ScratchDirectory dir;
  const std::string path = dir.File("USERINFO.DAT");
  Put(path, "old");
  // A write cut short by the file size limit, as by a full disk.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills a process that writes past its limit; ignored, the write fails
    // with an error the code can report.
    signal(SIGXFSZ, SIG_IGN);
    // With 10 bytes allowed, the 100 byte content cannot be written whole. The limit holds for the
    // whole process and a lowered hard limit may not be raised again without privilege, so it is
    // set in a child.
    struct rlimit limit = {10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Stays 1 if the replacement returns without throwing.
    int code = 1;
    try {
      ReplaceFileAtomically(path, std::string(100, 'x'), "USERINFO.DAT");
    } catch (const Failure& failure) {
      code = failure.fileName() == "USERINFO.DAT" ? 0 : 2;
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no failure, 2: wrong file named, 3: other error";
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"USERINFO.DAT"});

  // A missing directory is error 76, and nothing is made.
  try {
    ReplaceFileAtomically(dir.File("NODE9/USERINFO.DAT"), "x", "USERINFO.DAT");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), kErrorPathNotFound);
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"USERINFO.DAT"});
}

}  // namespace
}  // namespace minutary
