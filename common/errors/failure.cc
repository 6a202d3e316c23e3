/*
 * Builds the failures the error trap reports and translates system error codes into its numbers.
 * ThrowFileFailure maps an errno value with ErrorNumberFromErrno and throws the resulting Failure,
 * whose message joins number, file and detail. WithDetail lets a caller extend that detail on the
 * way up, and ErrorName gives the text for a number.
 */
#include "common/errors/failure.h"

#include <cerrno>
#include <cstring>

namespace minutary {

// The base class is initialized first, so the message is composed while fileName still holds its
// text, before the move into fileName_.
Failure::Failure(int number, std::string fileName, const std::string& detail)
    : std::runtime_error("error " + std::to_string(number) + (fileName.empty() ? "" : " on " + fileName) +
                         (detail.empty() ? "" : ": " + detail)),
      number_(number),
      fileName_(std::move(fileName)),
      detail_(detail) {}

Failure WithDetail(const Failure& failure, const std::string& more) {
  // A new object is built because the message is fixed at construction; details "a" and "b" join
  // as "a; b".
  return Failure(failure.number(), failure.fileName(),
                 failure.detail().empty() ? more : failure.detail() + "; " + more);
}

std::string ErrorName(int number) {
  switch (number) {
    case 3: return "RETURN without GOSUB";
    case 4: return "Out of DATA";
    case 5: return "Illegal Function Call";
    case 6: return "Overflow";
    case 7: return "Out of Memory";
    case 9: return "Subscript Out of Range";
    case 11: return "Division by Zero Error";
    case 53: return "File not found";
    case 61: return "Disk is Full";
    case 64: return "Bad file name specified";
    case 69: return "Communications Buffer Overflow";
    case 70: return "Permission denied (SHARE MUST BE LOADED)";
    case 73: return "Advanced Feature Not Available (Share Must Be Loaded)";
    case 76: return "Path Not Found";
    // An empty result means the number has no name here, as with kErrorInputPastEnd (62).
    default: return "";
  }
}

int ErrorNumberFromErrno(int err) {
  switch (err) {
    // A missing directory also gives ENOENT, so this mapping alone reports 53;
    // OpenDosFileWithStatus checks the parent directory itself to report 76.
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return kErrorPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR: return kErrorBadFileName;
    case ENOMEM: return kErrorOutOfMemory;
    // An errno value not listed above becomes error 5, so a caller always gets a number that
    // ErrorName knows.
    default: return kErrorIllegalFunctionCall;
  }
}

void ThrowFileFailure(int err, const std::string& fileName) {
  throw Failure(ErrorNumberFromErrno(err), fileName, std::strerror(err));
}

}  // namespace minutary
