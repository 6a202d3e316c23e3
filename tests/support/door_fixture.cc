/*
 * Keeps the lines of the configuration and of both drop files in memory and writes them out as
 * whole DOS text files in a temporary directory. A setter changes one line through LineAt and then
 * rewrites the file, so memory is the master copy. TruncateConfig, RemoveConfig, RemoveDropFile
 * and WriteFile touch the disk alone, and the next setter for such a file brings the full text
 * back. The profiles are not kept in memory: SetProfiles turns text into records and writes them
 * at once.
 */
#include "tests/support/door_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "door/config/profile_text.h"
#include "door/config/security_profile.h"

namespace minutary {
namespace {

namespace fs = std::filesystem;

// clang-format off
const std::vector<std::string> kDefaultConfig = {
    "The Minute Mill BBS",  // 1 BBS name
    "Walter Brennan",       // 2 sysop's name
    "0",                    // 3
    "NONE",                 // 4 visit log
    "0",                    // 5 flow control
    "NO",                   // 6 "DAY" adds USERINFO.DAT line 13
    "10",                   // 7 upload to download ratio
    "60",                   // 8 days before deletion
    "00:00",                // 9 closing window start
    "00:00",                // 10 closing window end
    "0",                    // 11
    "",                     // 12 host home directory: set to the door directory
    "NONE",                 // 13 bulletin
    "10",                   // 14 raffle percentage
    "50",                   // 15 starting raffle pot
    "20",                   // 16 raffle odds
    "3",                    // 17 trivia questions per day
    "30",                   // 18 trivia maximum bet
    "0",                    // 19
    "SYSOP",                // 20 profile for local visits
    "YES",                  // 21 log-off permission
    "15",                   // 22 birthday gift
    "0",                    // 23
    "0",                    // 24
    "MEDIUM",               // 25 Scratch-N-Win difficulty
    "READ WILDCAT!",        // 26 local display
    "0", "0", "0", "0",     // 27-30
};

const std::vector<std::string> kDefaultUserInfo = {
    "MARY PORTER", "14400", "COM2", "Y", "90", "12-19-1993", "19:42", "73", "N", "0",
    "2", "NORMAL", "0", "3", "0", "N", "Y", "0", "0", "0",
};

const std::vector<std::string> kDefaultDoorSys = {
    "COM2:", "14400", "8", "1", "38400", "Y", "Y", "Y", "Y", "MARY PORTER",
    "PORTLAND, OR", "503 555-0147", "503 555-0193", "", "20", "214", "12/19/93", "4380", "73", "GR",
    "24", "N", "1,2,3", "1", "12-31-99", "41", "Z", "12", "57", "0",
    "2048", "02/29/72", "C:\\WC\\", "C:\\WC\\", "Walter Brennan", "MARY", "04:30", "Y", "N", "Y",
    "7", "0", "12/18/93", "19:42", "18:05", "10", "0", "815", "6430", "Likes the trivia",
    "0", "96",
};
// clang-format on

const char* const kHelpText =
    "Minutary help file for tests.\r\n"
    "The first three lines are never shown.\r\n"
    "One Moment Please....\r\n"
    "Main menu help.\r\n"
    "*BANK*\r\n"
    "Time Bank help.\r\n"
    "*GAMBLE*\r\n"
    "Gamble help.\r\n"
    "*TRANSFER*\r\n"
    "Transfer help.\r\n"
    "*END*\r\n"
    "Adding trivia questions help.\r\n"
    "*END*\r\n"
    "*BYTE*\r\n"
    "Byte bank help.\r\n"
    "*BYTEEND*\r\n";

std::string& LineAt(std::vector<std::string>& lines, int n, const char* file) {
  if (n < 1 || static_cast<size_t>(n) > lines.size())
    throw std::out_of_range(std::string(file) + " has no line " + std::to_string(n));
  return lines[static_cast<size_t>(n - 1)];
}

}  // namespace

// The last line gets its CR LF too, and an empty list gives an empty text.
std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

DoorFixture::DoorFixture() : config_(kDefaultConfig), userInfo_(kDefaultUserInfo), doorSys_(kDefaultDoorSys) {
  // An empty TMPDIR counts as unset; otherwise the pattern would begin at the root of the file
  // system.
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/minutary-door-XXXXXX";
  // mkdtemp replaces the six X's in place, which is why it gets the string's own buffer and why
  // root_ is copied from the pattern afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  root_ = pattern;
  door_ = root_ + "/door";
  fs::create_directories(door_);
  config_[11] = homeDir();
  WriteConfig();
  SetProfiles(DefaultProfiles());
  WriteFile("TIME.HLP", kHelpText);
  WriteDropFiles();
}

DoorFixture::~DoorFixture() {
  // The error code form of remove_all reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

const char* DoorFixture::DefaultProfiles() {
  // AdmittedVisit sets the NORMAL limits by hand (60, 300, 10, 2048, 5, 1024), so a change to that
  // line must be made there as well.
  return "NEW       | bank=Y gamble=N transfer=N crosslevel=N ratio=Y sysop=N bytebank=N | maxwithdraw=15 "
         "maxbalance=60 maxfiles=0 maxkb=0 dayfiles=0 daykb=0\n"
         "NORMAL    | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y | maxwithdraw=60 "
         "maxbalance=300 maxfiles=10 maxkb=2048 dayfiles=5 daykb=1024\n"
         "VALIDATED | bank=Y gamble=Y transfer=Y crosslevel=Y ratio=N sysop=N bytebank=Y | maxwithdraw=90 "
         "maxbalance=600 maxfiles=25 maxkb=5120 dayfiles=10 daykb=2560\n"
         "SYSOP     | bank=Y gamble=Y transfer=Y crosslevel=Y ratio=N sysop=Y bytebank=Y | maxwithdraw=999 "
         "maxbalance=9999 maxfiles=999 maxkb=32000 dayfiles=99 daykb=16000\n";
}

std::string DoorFixture::nodeDir() const {
  return door_ + "/WCWORK/NODE" + std::to_string(node_);
}

const std::string& DoorFixture::ConfigLine(int n) const {
  // The cast only lets LineAt serve const callers too; the line is not changed and goes out as a
  // const reference.
  return LineAt(const_cast<std::vector<std::string>&>(config_), n, "MINUTARY.CFG");
}

void DoorFixture::SetConfigLine(int n, std::string text) {
  LineAt(config_, n, "MINUTARY.CFG") = std::move(text);
  WriteConfig();
}

void DoorFixture::TruncateConfig(int lines) {
  // `lines` must be from 0 to 30, as it is used unchecked as an offset into the list. config_
  // itself keeps all its lines.
  std::vector<std::string> head(config_.begin(), config_.begin() + lines);
  WriteFile("MINUTARY.CFG", DosText(head));
}

void DoorFixture::RemoveConfig() {
  // Removing a file that is already gone is not an error.
  fs::remove(PathOf("MINUTARY.CFG"));
}

const std::string& DoorFixture::UserInfoLine(int n) const {
  return LineAt(const_cast<std::vector<std::string>&>(userInfo_), n, "USERINFO.DAT");
}

void DoorFixture::SetUserInfoLine(int n, std::string text) {
  LineAt(userInfo_, n, "USERINFO.DAT") = std::move(text);
  WriteDropFiles();
}

const std::string& DoorFixture::DoorSysLine(int n) const {
  return LineAt(const_cast<std::vector<std::string>&>(doorSys_), n, "DOOR.SYS");
}

void DoorFixture::SetDoorSysLine(int n, std::string text) {
  LineAt(doorSys_, n, "DOOR.SYS") = std::move(text);
  WriteDropFiles();
}

void DoorFixture::SetCallerName(std::string name) {
  // The name is copied into the DOOR.SYS lines first and moved into the USERINFO.DAT lines last.
  // SetUserInfoLine writes both drop files, so that one call also puts the DOOR.SYS change on
  // disk.
  LineAt(doorSys_, 10, "DOOR.SYS") = name;
  SetUserInfoLine(1, std::move(name));
}
void DoorFixture::SetMinutesLeft(int minutes) {
  SetUserInfoLine(8, std::to_string(minutes));
}
void DoorFixture::SetSecurityLevel(std::string level) {
  SetUserInfoLine(12, std::move(level));
}
void DoorFixture::SetDayMinutes(int minutes) {
  SetUserInfoLine(13, std::to_string(minutes));
}
void DoorFixture::SetLoggedOnLocally(bool local) {
  SetUserInfoLine(2, local ? "LOCAL" : "14400");
}
void DoorFixture::SetComPort(std::string field) {
  SetDoorSysLine(1, std::move(field));
}
void DoorFixture::SetHostDisplay(std::string flag) {
  SetDoorSysLine(6, std::move(flag));
}
void DoorFixture::SetGraphics(std::string code) {
  SetDoorSysLine(20, std::move(code));
}
void DoorFixture::SetUploads(int files) {
  SetDoorSysLine(28, std::to_string(files));
}
void DoorFixture::SetDownloads(int files) {
  SetDoorSysLine(29, std::to_string(files));
}
void DoorFixture::SetBirthDate(std::string date) {
  SetDoorSysLine(32, std::move(date));
}

void DoorFixture::UseNode(int n) {
  // The node number must change before the write, because WriteDropFiles builds its path from it.
  node_ = n;
  WriteDropFiles();
}

void DoorFixture::RemoveDropFile(std::string_view name) {
  fs::remove(nodeDir() + "/" + std::string(name));
}

void DoorFixture::SetProfiles(std::string_view profileText) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(profileText)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string bytes;
  // The records are laid end to end in the order of the text, with nothing between them, so a
  // profile's place in TIME.PRF follows from its line.
  for (const SecurityProfile& profile : ParseProfileText(lines)) {
    SecurityProfileBytes record = EncodeSecurityProfile(profile);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  WriteFile("TIME.PRF", bytes);
}

std::string DoorFixture::PathOf(std::string_view relative) const {
  return door_ + "/" + std::string(relative);
}

void DoorFixture::WriteFile(std::string_view relative, std::string_view bytes) const {
  fs::path path = PathOf(relative);
  // Creates the missing directories on the way, which is how WCWORK/NODE<n> comes to exist for a
  // new node.
  fs::create_directories(path.parent_path());
  // Binary mode keeps CR LF and record bytes as given, and truncation leaves no tail of a longer
  // earlier file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string DoorFixture::ReadFile(std::string_view relative) const {
  std::ifstream in(PathOf(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + PathOf(relative));
  std::ostringstream bytes;
  // An empty file inserts nothing and sets the string stream's fail state, which does not matter
  // here: the result is an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

bool DoorFixture::FileExists(std::string_view relative) const {
  return fs::exists(PathOf(relative));
}

std::vector<std::string> DoorFixture::ReadLines(std::string_view relative) const {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(relative));
  for (std::string line; std::getline(in, line);) {
    // getline removes the LF and this removes one CR, so "a\r\nb" gives "a" and "b"; a last line
    // without an end is returned as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void DoorFixture::WriteConfig() const {
  WriteFile("MINUTARY.CFG", DosText(config_));
}

// Both files are written each time, so a drop file removed by RemoveDropFile is back after a
// change to either one.
void DoorFixture::WriteDropFiles() const {
  std::string node = "WCWORK/NODE" + std::to_string(node_);
  WriteFile(node + "/USERINFO.DAT", DosText(userInfo_));
  WriteFile(node + "/DOOR.SYS", DosText(doorSys_));
}

}  // namespace minutary
