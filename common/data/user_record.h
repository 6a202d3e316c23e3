#pragma once
// One caller's record of the user database TIME.DAT: 107 bytes, encoded field by field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace minutary {

inline constexpr size_t kUserRecordSize = 107;
inline constexpr size_t kUserNameWidth = 25;
inline constexpr size_t kLastOnDateWidth = 10;
inline constexpr size_t kSecurityLevelWidth = 12;

// The text a deleted record holds in its name field, and the last-on date of a user who has not left
// the door yet.
inline constexpr std::string_view kDeletedName = "(*) DELETED";
inline constexpr std::string_view kNeverDate = "Never";

// The sysop's per-user overrides of the security profile: flags "Y" (grant), "N" (deny) or any other
// character (blank: the profile decides); the two limits in minutes, -1 meaning the profile's limit.
struct UserOverrides {
  char byteBank = ' ';
  char bankMenu = ' ';
  char gambleMenu = ' ';
  char fileRatio = ' ';
  char transferMenu = ' ';
  char sysopMenu = ' ';
  char crossLevelTransfer = ' ';
  int16_t maxDailyWithdrawal = -1;
  int16_t maxBalance = -1;
  bool operator==(const UserOverrides&) const = default;
};

struct UserRecord {
  // Text fields hold the whole field as stored, blank padding included (25, 10 and 12 characters);
  // a shorter value is padded and a longer one cut when the record is written.
  std::string name;
  int16_t bankedKilobytes = 0;
  int16_t bankedDownloads = 0;
  int16_t kilobytesWithdrawnToday = 0;
  int16_t downloadsWithdrawnToday = 0;
  UserOverrides overrides;
  std::string lastOnDate;
  int16_t bankBalance = 0;
  std::string securityLevel;
  int16_t withdrawnToday = 0;
  int16_t triviaPointer = 0;
  int16_t triviaAttemptsToday = 0;
  char graphicMenus = 'Y';
  int32_t handOverEndMoment = 0;  // seconds after midnight of the day handOverDay names
  int16_t handOverDay = 0;        // HandOverDayField of the day the door handed over on; 0: none written
  bool prizeFlag = false;         // a prize waits in TIME.PRZ: 'Y' in the record
  // The byte that said "no prize" as stored ('N', or what an older record holds), written back while
  // no prize waits so that a rewrite changes no byte it has no reason to.
  uint8_t noPrizeByte = 'N';
  // Bytes no program reads field by field, carried unchanged through every rewrite.
  std::array<uint8_t, 5> reserved34{};
  uint8_t reserved41 = 0;
  std::array<uint8_t, 10> reserved50{};
  std::array<uint8_t, 9> reserved98{};

  bool operator==(const UserRecord&) const = default;
};

std::array<uint8_t, kUserRecordSize> EncodeUserRecord(const UserRecord& record);
UserRecord DecodeUserRecord(std::span<const uint8_t> bytes);

// The hand-over day as the record keeps it, beside the end moment that counts from its midnight: the
// days since 1 January 2000, plus one, counted round every 65,535 days (so 16 bits hold any day and
// 0 is left for a record no hand-over wrote).
int16_t HandOverDayField(int32_t day);

// The day number a hand-over day field names, taken as the one nearest `today`; `today` itself for 0.
int32_t HandOverDayOf(int16_t field, int32_t today);

// The record a new user gets: no overrides, "Never" visited, trivia pointer 9999, graphic menus and
// the prize flag on, "XXX" in the last reserved text.
UserRecord NewUserRecord(std::string_view name, std::string_view securityLevel);

// The two tests for a deleted record: the look-ups (listing, searching, transfers) see the whole
// mark "(*) DELETED" at the start of the name; the statistics only its first three characters.
enum class DeletedRule { kLookUp, kStatistics };
bool IsDeletedRecord(const UserRecord& record, DeletedRule rule = DeletedRule::kLookUp);

// The name as the user look-up compares it: trailing blanks removed, a-z in upper case.
std::string LookUpName(std::string_view name);

// Starts the caller's day in memory: takes the host's security level when it differs (trailing
// blanks aside) and clears the four day counters when the last-on date is not `today`.
void ApplyNewDay(UserRecord& record, std::string_view hostSecurityLevel, std::string_view today);

}  // namespace minutary
