/*
 * Converts a user record between its 107 stored bytes and a UserRecord, and holds the rules that
 * work on the decoded form. Encoding and decoding walk the same field offsets, so a record that is
 * read and rewritten unchanged keeps its bytes. The remaining functions build a new user's record,
 * recognise deleted ones, normalise names for comparison, reset the daily counters and pack a
 * hand-over day into 16 bits.
 */
#include "common/data/user_record.h"

#include <algorithm>

#include "common/data/user_record_fields.h"
#include "common/text/text_fields.h"

namespace minutary {

using namespace user_field;

namespace {

// The array's own size decides how many bytes move, so the width of a reserved field in UserRecord
// must match the gap its offset leaves in the layout.
template <size_t N>
void PutBytes(std::span<uint8_t> bytes, size_t offset, const std::array<uint8_t, N>& field) {
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<ptrdiff_t>(offset));
}

template <size_t N>
void GetBytes(std::span<const uint8_t> bytes, size_t offset, std::array<uint8_t, N>& field) {
  std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(offset), N, field.begin());
}

char GetFlag(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<char>(bytes[offset]);
}
void PutFlag(std::span<uint8_t> bytes, size_t offset, char flag) {
  bytes[offset] = static_cast<uint8_t>(flag);
}

}  // namespace

std::array<uint8_t, kUserRecordSize> EncodeUserRecord(const UserRecord& record) {
  // The buffer starts as zeros, so a field left out below would be wiped from the file at the next
  // rewrite. Any new field needs its line here and in DecodeUserRecord.
  std::array<uint8_t, kUserRecordSize> bytes{};
  std::span<uint8_t> out(bytes);
  const UserOverrides& o = record.overrides;
  PutText(out, kName, kUserNameWidth, record.name);
  PutInt16(out, kBankedKilobytes, record.bankedKilobytes);
  PutInt16(out, kBankedDownloads, record.bankedDownloads);
  PutInt16(out, kKilobytesWithdrawnToday, record.kilobytesWithdrawnToday);
  PutInt16(out, kDownloadsWithdrawnToday, record.downloadsWithdrawnToday);
  PutFlag(out, kByteBankOverride, o.byteBank);
  PutBytes(out, kReserved34, record.reserved34);
  PutFlag(out, kBankMenuOverride, o.bankMenu);
  PutFlag(out, kGambleMenuOverride, o.gambleMenu);
  out[kReserved41] = record.reserved41;
  PutFlag(out, kFileRatioOverride, o.fileRatio);
  PutFlag(out, kTransferMenuOverride, o.transferMenu);
  PutFlag(out, kSysopMenuOverride, o.sysopMenu);
  PutFlag(out, kCrossLevelTransferOverride, o.crossLevelTransfer);
  PutInt16(out, kMaxDailyWithdrawalOverride, o.maxDailyWithdrawal);
  PutInt16(out, kMaxBalanceOverride, o.maxBalance);
  PutBytes(out, kReserved50, record.reserved50);
  PutText(out, kLastOnDate, kLastOnDateWidth, record.lastOnDate);
  PutInt16(out, kBankBalance, record.bankBalance);
  PutText(out, kSecurityLevel, kSecurityLevelWidth, record.securityLevel);
  PutInt16(out, kWithdrawnToday, record.withdrawnToday);
  PutInt16(out, kTriviaPointer, record.triviaPointer);
  PutInt16(out, kTriviaAttemptsToday, record.triviaAttemptsToday);
  PutFlag(out, kGraphicMenus, record.graphicMenus);
  PutInt32(out, kHandOverEndMoment, record.handOverEndMoment);
  PutInt16(out, kHandOverDay, record.handOverDay);
  // A waiting prize hides noPrizeByte but does not lose it: once prizeFlag is cleared in memory,
  // that byte is what gets written.
  out[kPrizeFlag] = record.prizeFlag ? static_cast<uint8_t>('Y') : record.noPrizeByte;
  PutBytes(out, kReserved98, record.reserved98);
  return bytes;
}

// Needs at least 107 bytes; anything after them is ignored.
UserRecord DecodeUserRecord(std::span<const uint8_t> in) {
  in = in.first(kUserRecordSize);
  UserRecord record;
  UserOverrides& o = record.overrides;
  record.name = GetText(in, kName, kUserNameWidth);
  record.bankedKilobytes = GetInt16(in, kBankedKilobytes);
  record.bankedDownloads = GetInt16(in, kBankedDownloads);
  record.kilobytesWithdrawnToday = GetInt16(in, kKilobytesWithdrawnToday);
  record.downloadsWithdrawnToday = GetInt16(in, kDownloadsWithdrawnToday);
  o.byteBank = GetFlag(in, kByteBankOverride);
  GetBytes(in, kReserved34, record.reserved34);
  o.bankMenu = GetFlag(in, kBankMenuOverride);
  o.gambleMenu = GetFlag(in, kGambleMenuOverride);
  record.reserved41 = in[kReserved41];
  o.fileRatio = GetFlag(in, kFileRatioOverride);
  o.transferMenu = GetFlag(in, kTransferMenuOverride);
  o.sysopMenu = GetFlag(in, kSysopMenuOverride);
  o.crossLevelTransfer = GetFlag(in, kCrossLevelTransferOverride);
  o.maxDailyWithdrawal = GetInt16(in, kMaxDailyWithdrawalOverride);
  o.maxBalance = GetInt16(in, kMaxBalanceOverride);
  GetBytes(in, kReserved50, record.reserved50);
  record.lastOnDate = GetText(in, kLastOnDate, kLastOnDateWidth);
  record.bankBalance = GetInt16(in, kBankBalance);
  record.securityLevel = GetText(in, kSecurityLevel, kSecurityLevelWidth);
  record.withdrawnToday = GetInt16(in, kWithdrawnToday);
  record.triviaPointer = GetInt16(in, kTriviaPointer);
  record.triviaAttemptsToday = GetInt16(in, kTriviaAttemptsToday);
  record.graphicMenus = GetFlag(in, kGraphicMenus);
  record.handOverEndMoment = GetInt32(in, kHandOverEndMoment);
  record.handOverDay = GetInt16(in, kHandOverDay);
  record.prizeFlag = GetFlag(in, kPrizeFlag) == 'Y';
  // Kept only when it is not 'Y', so writing it back can never turn into a waiting prize. A record
  // read with 'Y' keeps the default 'N' for when the prize is gone.
  if (!record.prizeFlag) record.noPrizeByte = in[kPrizeFlag];
  GetBytes(in, kReserved98, record.reserved98);
  return record;
}

namespace {

constexpr int32_t kHandOverDayBase = 2451545;  // 1 January 2000
constexpr int32_t kHandOverDayRound = 65535;

// 1 to 65,535: the field's value for `day`, read as unsigned.
int32_t HandOverDayCode(int32_t day) {
  // The remainder takes the sign of the dividend, so days before the base come out negative and
  // are lifted by one round. The base day itself gives code 1, and the day before it gives -1,
  // then 65534, then code 65535.
  const int32_t since = (day - kHandOverDayBase) % kHandOverDayRound;
  return 1 + (since < 0 ? since + kHandOverDayRound : since);
}

}  // namespace

int16_t HandOverDayField(int32_t day) {
  // Codes above 32767 are stored as negative numbers: 40000 becomes -25536, and HandOverDayOf gets
  // 40000 back through its unsigned cast.
  return static_cast<int16_t>(static_cast<uint16_t>(HandOverDayCode(day)));
}

int32_t HandOverDayOf(int16_t field, int32_t today) {
  // Zero is not a day code, so it must be caught before the arithmetic, which would turn it into
  // some unrelated day.
  if (field == 0) return today;
  // Counts how many days before today the field lies, across the wrap if needed. With today's code
  // 3 and a stored 65534, the difference -65531 becomes 4, so the result is four days ago.
  int32_t back = (HandOverDayCode(today) - static_cast<uint16_t>(field)) % kHandOverDayRound;
  if (back < 0) back += kHandOverDayRound;
  // More than half a round back is read as a day ahead instead. With today's code 10 and a stored
  // 12, back is 65533, then -2, which gives the day after tomorrow.
  if (back > kHandOverDayRound / 2) back -= kHandOverDayRound;
  return today - back;
}

UserRecord NewUserRecord(std::string_view name, std::string_view securityLevel) {
  UserRecord record;
  record.name = FixedText(name, kUserNameWidth);
  record.lastOnDate = FixedText(kNeverDate, kLastOnDateWidth);
  record.securityLevel = FixedText(securityLevel, kSecurityLevelWidth);
  record.triviaPointer = 9999;
  record.graphicMenus = 'Y';
  record.prizeFlag = true;
  // The bytes at 34 to 38 and 41 are never set by either program; blanks match the text around them.
  record.reserved34.fill(' ');
  record.reserved41 = ' ';
  // Padded to exactly the array's nine bytes, three letters and six blanks, so the copy fills the
  // field and cannot run past it.
  std::string xxx = FixedText("XXX", record.reserved98.size());
  std::copy(xxx.begin(), xxx.end(), record.reserved98.begin());
  return record;
}

bool IsDeletedRecord(const UserRecord& record, DeletedRule rule) {
  // The comparison is case-sensitive and looks only at the start: a name such as "(*) Bob" counts
  // as deleted for the statistics but not for the look-ups.
  std::string_view mark = rule == DeletedRule::kLookUp ? kDeletedName : kDeletedName.substr(0, 3);
  return std::string_view(record.name).starts_with(mark);
}

std::string LookUpName(std::string_view name) {
  // EncodedUserRecord::HasLookUpName applies the same folding directly to stored bytes, so a
  // change here must be made there too or searches stop matching.
  return UpperAscii(TrimTrailingBlanks(name));
}

void ApplyNewDay(UserRecord& record, std::string_view hostSecurityLevel, std::string_view today) {
  if (TrimTrailingBlanks(record.securityLevel) != TrimTrailingBlanks(hostSecurityLevel))
    record.securityLevel = FixedText(hostSecurityLevel, kSecurityLevelWidth);
  // Both dates are brought to the field width first, so padding alone does not start a new day.
  // The last-on date is left as it was; until today's date is put there, another call clears the
  // counters again.
  if (FixedText(record.lastOnDate, kLastOnDateWidth) != FixedText(today, kLastOnDateWidth)) {
    record.withdrawnToday = 0;
    record.triviaAttemptsToday = 0;
    record.kilobytesWithdrawnToday = 0;
    record.downloadsWithdrawnToday = 0;
  }
}

}  // namespace minutary
