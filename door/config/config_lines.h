#pragma once
// The numbers of the MINUTARY.CFG lines the programs read, and of the drop lines (USERINFO.DAT lines
// 1 to 20; DOOR.SYS line n is drop line n + 20). docs/configuration.md says what each line holds.
namespace minutary {

namespace config_line {
inline constexpr int kBbsName = 1;
inline constexpr int kSysopName = 2;
inline constexpr int kVisitLog = 4;
inline constexpr int kFlowControl = 5;
inline constexpr int kDailyMinutes = 6;
inline constexpr int kRatio = 7;
inline constexpr int kDeleteAfterDays = 8;
inline constexpr int kClosingStart = 9;
inline constexpr int kClosingEnd = 10;
inline constexpr int kHostHome = 12;
inline constexpr int kBulletin = 13;
inline constexpr int kRafflePercentage = 14;
inline constexpr int kRaffleStartingPot = 15;
inline constexpr int kRaffleOdds = 16;
inline constexpr int kTriviaPerDay = 17;
inline constexpr int kTriviaMaximumBet = 18;
inline constexpr int kLocalProfile = 20;
inline constexpr int kLogOffAllowed = 21;
inline constexpr int kBirthdayGift = 22;
inline constexpr int kScratchDifficulty = 25;
inline constexpr int kLocalScreen = 26;
}  // namespace config_line

// USERINFO.DAT lines as drop lines (DropLines::Line), and DOOR.SYS lines (DropLines::DoorSysLine).
namespace drop_line {
inline constexpr int kCallerName = 1;
inline constexpr int kLocalCaller = 2;       // "LOCAL": at the host's own keyboard
inline constexpr int kLocalMinutesCopy = 5;  // set to the local visit's minutes, as the host would
inline constexpr int kVisitTimeAndDate = 7;
inline constexpr int kMinutesLeft = 8;
inline constexpr int kSecurityLevel = 12;
inline constexpr int kDayMinutes = 13;
inline constexpr int kDoorNumber = 14;
inline constexpr int kLogOff = 16;
}  // namespace drop_line

namespace door_sys_line {
inline constexpr int kComPort = 1;
inline constexpr int kNodeNumber = 4;
inline constexpr int kHostLocalScreen = 6;
inline constexpr int kCity = 11;
inline constexpr int kPhone = 12;
inline constexpr int kTotalCalls = 16;
inline constexpr int kEmulation = 20;
inline constexpr int kHostUserRecord = 26;
inline constexpr int kUploads = 28;
inline constexpr int kDownloads = 29;
inline constexpr int kBirthDate = 32;
}  // namespace door_sys_line

}  // namespace minutary
