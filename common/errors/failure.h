#pragma once
// A failure of the environment (a file, the disk, the line, an arithmetic fault) that the error trap
// at the top of the program reports. It carries the error trap's number and the file in use.
#include <stdexcept>
#include <string>

namespace minutary {

// The error numbers the error trap knows by name.
enum ErrorNumber : int {
  kErrorIllegalFunctionCall = 5,
  kErrorOverflow = 6,
  kErrorOutOfMemory = 7,
  kErrorSubscriptOutOfRange = 9,
  kErrorDivisionByZero = 11,
  kErrorFileNotFound = 53,
  kErrorDiskFull = 61,
  kErrorInputPastEnd = 62,  // reading past the end of a file; the trap's table has no name for it
  kErrorBadFileName = 64,
  kErrorCommunicationsBufferOverflow = 69,
  kErrorPermissionDenied = 70,
  kErrorPathNotFound = 76,
};

class Failure : public std::runtime_error {
 public:
  Failure(int number, std::string fileName, const std::string& detail = {});
  int number() const { return number_; }
  // The file the program was using when it failed; empty when the failure has none.
  const std::string& fileName() const { return fileName_; }
  // What was looked for and why it failed, for whoever can fix it; may be empty.
  const std::string& detail() const { return detail_; }

 private:
  int number_;
  std::string fileName_;
  std::string detail_;
};

// `failure` with `more` added to its detail: the same number and file, for a caller that knows
// what was being looked for.
Failure WithDetail(const Failure& failure, const std::string& more);

// The error trap's name for an error number; empty for numbers it does not know.
std::string ErrorName(int number);

// Maps an errno value from a file operation onto the error trap's numbers.
int ErrorNumberFromErrno(int err);

// Throws the Failure for errno `err` while using `fileName`.
[[noreturn]] void ThrowFileFailure(int err, const std::string& fileName);

// The end of the program that no error trap handles: the door stops with a message for the local
// screen only (a date before 1583, for instance).
class ProgramStop : public std::runtime_error {
 public:
  explicit ProgramStop(const std::string& localMessage) : std::runtime_error(localMessage) {}
};

}  // namespace minutary
