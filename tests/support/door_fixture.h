#pragma once
// A door directory for whole-program tests: a fresh temporary directory holding MINUTARY.CFG (30
// lines), TIME.PRF (made from profile text), TIME.HLP and a node directory (WCWORK/NODE<n>) with the
// host's USERINFO.DAT and DOOR.SYS. Every setter rewrites its file at once; the directory is removed
// when the fixture goes.
//
//   DoorFixture door;                       // node 1, caller MARY PORTER, 73 minutes, level NORMAL
//   door.SetConfigLine(6, "DAY");
//   door.SetMinutesLeft(30);
//   door.SetGraphics("NG");
//   ScriptedCaller caller(door);            // tests/support/scripted_caller.h
//
// The configuration's host home directory (line 12) is the door directory itself, so the drop files
// live in doorDir()/WCWORK/NODE<n>.
#include <string>
#include <string_view>
#include <vector>

namespace minutary {

class DoorFixture {
 public:
  // USERINFO.DAT and DOOR.SYS have this many lines as the fixture writes them.
  static constexpr int kUserInfoLines = 20;
  static constexpr int kDoorSysLines = 52;

  DoorFixture();
  ~DoorFixture();
  DoorFixture(const DoorFixture&) = delete;
  DoorFixture& operator=(const DoorFixture&) = delete;

  // The temporary directory that holds everything (the door directory is inside it).
  const std::string& rootDir() const { return root_; }
  // The door directory: the working directory the door runs in, and the host home directory.
  const std::string& doorDir() const { return door_; }
  // The host home directory as configuration line 12 names it (the door directory with a "/").
  std::string homeDir() const { return door_ + "/"; }
  // The node directory the drop files are in: doorDir()/WCWORK/NODE<n>.
  std::string nodeDir() const;
  int node() const { return node_; }

  // Configuration lines 1 to 30; SetConfigLine rewrites MINUTARY.CFG.
  const std::string& ConfigLine(int n) const;
  void SetConfigLine(int n, std::string text);
  // Writes MINUTARY.CFG with only its first `lines` lines (a short file), or removes it.
  void TruncateConfig(int lines);
  void RemoveConfig();

  // USERINFO.DAT lines 1 to 20 and DOOR.SYS lines 1 to 52, each rewriting its file.
  const std::string& UserInfoLine(int n) const;
  void SetUserInfoLine(int n, std::string text);
  const std::string& DoorSysLine(int n) const;
  void SetDoorSysLine(int n, std::string text);

  // The drop-file values tests change most.
  void SetCallerName(std::string name);      // USERINFO.DAT 1 and DOOR.SYS 10
  void SetMinutesLeft(int minutes);          // USERINFO.DAT 8
  void SetSecurityLevel(std::string level);  // USERINFO.DAT 12
  void SetDayMinutes(int minutes);           // USERINFO.DAT 13 (added under "DAY")
  void SetLoggedOnLocally(bool local);       // USERINFO.DAT 2: "LOCAL" or the caller's speed
  void SetComPort(std::string field);        // DOOR.SYS 1, such as "COM2:"
  void SetHostDisplay(std::string flag);     // DOOR.SYS 6, "Y" or "N"
  void SetGraphics(std::string code);        // DOOR.SYS 20, "GR" or "NG"
  void SetUploads(int files);                // DOOR.SYS 28
  void SetDownloads(int files);              // DOOR.SYS 29
  void SetBirthDate(std::string date);       // DOOR.SYS 32, MM/DD/YY

  // Moves the drop files to node `n` (they are written to WCWORK/NODE<n>; the old node's stay).
  void UseNode(int n);
  // Removes one drop file ("USERINFO.DAT" or "DOOR.SYS") from the node directory.
  void RemoveDropFile(std::string_view name);

  // Replaces TIME.PRF with the records of profile text (the door-files tool's form, one per line).
  void SetProfiles(std::string_view profileText);
  static const char* DefaultProfiles();

  // A file relative to the door directory.
  std::string PathOf(std::string_view relative) const;
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  std::string ReadFile(std::string_view relative) const;
  bool FileExists(std::string_view relative) const;
  // A text file's lines (CR LF or LF ends removed).
  std::vector<std::string> ReadLines(std::string_view relative) const;

 private:
  void WriteConfig() const;
  void WriteDropFiles() const;

  std::string root_;
  std::string door_;
  int node_ = 1;
  std::vector<std::string> config_;
  std::vector<std::string> userInfo_;
  std::vector<std::string> doorSys_;
};

// `lines` each ended by CR LF, as DOS text files are.
std::string DosText(const std::vector<std::string>& lines);

}  // namespace minutary
