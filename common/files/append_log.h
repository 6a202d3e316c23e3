#pragma once
// A log file held open for appending for as long as its owner needs it: one open, then one write per
// entry. On a shared volume every open, stat and close is a round trip to the server, so a log that
// gets several lines in one run is opened once rather than once per line.
#include <string>
#include <string_view>

namespace minutary {

class AppendLog {
 public:
  // No file: Append must not be called.
  AppendLog() = default;
  // Takes over `fd`, open for writing with O_APPEND; failures name `fileName`.
  AppendLog(int fd, std::string fileName);
  AppendLog(AppendLog&& other) noexcept;
  AppendLog& operator=(AppendLog&& other) noexcept;
  AppendLog(const AppendLog&) = delete;
  AppendLog& operator=(const AppendLog&) = delete;
  ~AppendLog();

  // Opens `path` (found whatever its case, made when missing, never through a link) for appending.
  // A failure throws naming `fileName`.
  static AppendLog Open(std::string_view path, std::string fileName);

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& FileName() const { return fileName_; }

  // Appends `entry` with a single write on the O_APPEND descriptor, so that the entries of several
  // programs appending to the same file at once never mix. A failure throws naming the file.
  void Append(std::string_view entry) const;

 private:
  int fd_ = -1;
  std::string fileName_;
};

}  // namespace minutary
