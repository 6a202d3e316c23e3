#pragma once
// A pseudo-terminal for the line tests: the test holds the master (the caller's side) and hands the
// slave to a line, as a descriptor or by its path.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace minutary {

class PtyPair {
 public:
  // `openSlave`: false leaves the slave closed, for a line that opens it by path.
  explicit PtyPair(bool openSlave = true) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    std::array<char, 128> name{};
    if (ptsname_r(master_, name.data(), name.size()) != 0) throw std::runtime_error("no pty name");
    slavePath_ = name.data();
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (openSlave) {
      slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (slave_ < 0) throw std::runtime_error("cannot open " + slavePath_);
    }
  }
  ~PtyPair() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }
  const std::string& slavePath() const { return slavePath_; }

  // The caller hangs up.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // The slave's settings, as the line left them (read through the master).
  termios Settings() const {
    termios t{};
    if (tcgetattr(master_, &t) != 0) throw std::runtime_error("tcgetattr");
    return t;
  }

  // Types bytes on the caller's side.
  void Type(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EAGAIN) {
        pollfd p{master_, POLLOUT, 0};
        if (poll(&p, 1, 5000) <= 0) throw std::runtime_error("the pty takes no more input");
      } else if (!(n < 0 && errno == EINTR)) {
        throw std::runtime_error("write to pty master failed");
      }
    }
  }

  // What reaches the caller's side: reads until `count` bytes came, the slave side closed, or
  // `timeoutMs` passed.
  std::string Read(std::size_t count, int timeoutMs) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < count) {
      std::array<char, 4096> buffer;
      ssize_t n = read(master_, buffer.data(), std::min(buffer.size(), count - got.size()));
      if (n > 0) {
        got.append(buffer.data(), static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0 || (n < 0 && errno == EIO)) break;
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
    return got;
  }

  // True when the caller's side sees the other end gone (every slave descriptor closed), within
  // `timeoutMs`. What still arrives meanwhile is read and dropped.
  bool SeesHangUp(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      std::array<char, 4096> buffer;
      ssize_t n = read(master_, buffer.data(), buffer.size());
      if (n == 0 || (n < 0 && errno == EIO)) return true;
      if (n > 0) continue;
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// Every byte value, then CR LF and the bytes a cooked terminal would act on, so that any translation
// or swallowing on the way shows.
inline std::string EveryByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  bytes += "\r\n\n\r\x03\x04\x11\x13\x1a\x1b[A\x7f\xff";
  return bytes;
}

}  // namespace minutary
