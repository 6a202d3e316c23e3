#pragma once
// A small tmpfs mounted over a directory for a test that needs a full disk, unmounted when the
// object goes (the test's own process is moved into a mount namespace of its own first where it
// can be, so that even a test that crashes leaves no mount behind). Mounting needs root; a test
// skips with the reason when it cannot.
//
//   SmallTmpfs disk(door.nodeDir(), 64 * 1024);
//   if (!disk.mounted()) GTEST_SKIP() << disk.why();
//   ...write the files the test needs...
//   ASSERT_TRUE(disk.FillLeaving(0)) << disk.why();
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace minutary {

class SmallTmpfs {
 public:
  SmallTmpfs(std::string directory, long bytes) : directory_(std::move(directory)) {
    // A namespace of its own, private below the root, so that the mount is seen only by this
    // process and the programs it starts. Where that is refused the mount is made where we are.
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("minutary-test", directory_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      why_ = "cannot mount a tmpfs on " + directory_ + ": " + std::strerror(errno) + " (needs root)";
    }
  }
  ~SmallTmpfs() {
    if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Bytes that a file could still take.
  long FreeBytes() const {
    struct statvfs st;
    if (statvfs(directory_.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.f_bavail * st.f_bsize);
  }

  // Fills the disk with a file of its own until `room` bytes are left (0: full, every write fails
  // with ENOSPC). False, with the reason, when the disk will not fill so.
  bool FillLeaving(long room) {
    const std::string filler = directory_ + "/FILLER.BIN";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("cannot make " + filler);
    const std::string block(4096, 'F');
    bool full = false;
    while (!full && FreeBytes() > room) {
      const long want = std::min<long>(static_cast<long>(block.size()), FreeBytes() - room);
      full = write(fd, block.data(), static_cast<size_t>(want)) <= 0;
    }
    close(fd);
    if (FreeBytes() != room) return Fail("the disk has " + std::to_string(FreeBytes()) + " bytes left");
    return true;
  }

 private:
  bool Fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  std::string directory_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace minutary
