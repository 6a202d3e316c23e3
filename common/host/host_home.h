#pragma once
// A host home made from scratch (for tests and for trying the door without a Wildcat! host):
// makewild.dat, confdesc.dat, seclevel.dat and ALLUSERS.DAT with the fields the bank uses filled in
// and every other byte 0.
#include <cstdint>
#include <string>
#include <vector>

namespace minutary {

struct HostLevel {
  std::string name;  // up to 10 characters
  int16_t filesPerDay = 0;
  int16_t kilobytesPerDay = 0;
  bool operator==(const HostLevel&) const = default;
};

struct HostUser {
  int64_t record = 0;  // from 1; DOOR.SYS line 26 holds record - 1
  std::string name;    // up to 25 characters
  int32_t filesToday = 0;
  int32_t kilobytesToday = 0;
  bool operator==(const HostUser&) const = default;
};

struct HostHome {
  std::string userDirectory;  // as makewild.dat names it (empty: the host home itself)
  int conferences = 0;
  std::vector<HostLevel> levels;
  std::vector<HostUser> users;  // records not named are written empty
  bool operator==(const HostHome&) const = default;
};

std::vector<uint8_t> MakeWildRecord(const std::string& userDirectory);
std::vector<uint8_t> SecLevelRecord(const HostLevel& level);
std::vector<uint8_t> HostUserRecord(const HostUser& user, int conferences);

// Writes the four files into `homeDir` (ALLUSERS.DAT where userDirectory leads), replacing them.
void WriteHostHome(const std::string& homeDir, const HostHome& home);

// Reads the four files of `homeDir` back: the levels and every user record with a name.
HostHome ReadHostHome(const std::string& homeDir);

}  // namespace minutary
