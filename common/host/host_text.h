#pragma once
// The readable form of a host home that the host-files tool writes out as the host's files, one
// setting per line (blank lines and lines starting with "#" are ignored):
//   userdir USERS\               the directory makewild.dat names (omitted: the host home itself)
//   conferences 2                confdesc.dat's conferences
//   level NORMAL 5 1024          a security level: name, files and kilobytes per day
//   user 42 4 300 MARY PORTER    a user record: number (DOOR.SYS line 26 + 1), files and kilobytes
//                                downloaded today, the name (the rest of the line)
#include <stdexcept>
#include <string>
#include <vector>

#include "common/host/host_home.h"

namespace minutary {

class HostTextError : public std::runtime_error {
 public:
  HostTextError(int lineNumber, const std::string& message)
      : std::runtime_error("line " + std::to_string(lineNumber) + ": " + message) {}
};

// The host home the lines describe. Names longer than their fields, numbers out of their fields'
// range, a record number below 1 and a record given twice throw HostTextError.
HostHome ParseHostText(const std::vector<std::string>& lines);

// The text form of `home`, which ParseHostText reads back.
std::string FormatHostText(const HostHome& home);

}  // namespace minutary
