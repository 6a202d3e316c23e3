#pragma once
// Another program holding part of a shared file, to show that a step of the door waits for it: a
// child process takes its lock through the programs' own files, tells the test it holds it, waits
// until some other process waits for a lock of the same file (the kernel's lock table shows the
// blocked request for writing), makes its own change and lets go.
//
//   LockHolder other(door.PathOf("MUMASTER.DAT"), [&](LockHolder::Waiting& waiting) {
//     MasterFile master = MasterFile::Open(door.doorDir());
//     HeldMasterItems held = master.LockMasterItems(kMasterBankTotal);
//     if (!waiting.ForAnotherProcess()) return;        // nobody waited: the child says so
//     held.WriteMasterItem(kMasterBankTotal, " 200");  // another node's change, then let go
//   });
//   ASSERT_TRUE(other.WaitUntilHeld());
//   ...the door's step, which has to wait...
//   EXPECT_TRUE(other.Finished()) << "the step did not wait for the lock";
//
// Start it just before the step: a read of the same bytes that comes first would wait instead, and
// the holder, waiting for a write, would never let go.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace minutary {

class LockHolder {
 public:
  // The child's side: tells the test the lock is held, then waits for another process's request.
  class Waiting {
   public:
    // True once another process waits for an exclusive lock of the file (a write); false after
    // `timeoutMs` without one.
    bool ForAnotherProcess(int timeoutMs = 20000) {
      if (write(ready_, "x", 1) != 1) return false;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      while (std::chrono::steady_clock::now() < deadline) {
        if (SomeoneWaits()) return waited_ = true;
        usleep(500);
      }
      return false;
    }
    bool waited() const { return waited_; }

   private:
    friend class LockHolder;
    Waiting(int ready, ino_t inode) : ready_(ready), inode_(inode) {}
    // A blocked request ("->") for writing on the file in /proc/locks: its device and inode field ends
    // in ":<inode>".
    bool SomeoneWaits() const {
      std::ifstream locks("/proc/locks");
      const std::string inode = ":" + std::to_string(inode_);
      for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::vector<std::string> field;
        for (std::string f; fields >> f;) field.push_back(f);
        if (field.size() > 6 && field[1] == "->" && field[4] == "WRITE" && field[6].ends_with(inode))
          return true;
      }
      return false;
    }
    int ready_;
    ino_t inode_;
    bool waited_ = false;
  };

  LockHolder(const std::string& path, const std::function<void(Waiting&)>& hold) {
    struct stat st;
    const ino_t inode = stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    int ready[2];
    if (pipe(ready) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      Waiting waiting(ready[1], inode);
      int code = 2;
      try {
        hold(waiting);
        code = waiting.waited() ? 0 : 1;
      } catch (...) {
        code = 3;
      }
      _exit(code);
    }
    close(ready[1]);
    ready_ = ready[0];
  }
  ~LockHolder() {
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (ready_ >= 0) close(ready_);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Waits until the child holds its lock.
  bool WaitUntilHeld() {
    char byte;
    return ready_ >= 0 && read(ready_, &byte, 1) == 1;
  }

  // Waits for the child to end: true when another process waited for its lock and the child made
  // its change.
  bool Finished() {
    int status = 0;
    if (child_ <= 0 || waitpid(child_, &status, 0) != child_) return false;
    ended_ = true;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t child_ = -1;
  int ready_ = -1;
  bool ended_ = false;
};

}  // namespace minutary
