#pragma once
// Where each field of a TIME.DAT record lies, and a reader of single fields in place: the one layout
// that the codec (user_record.cc) and every scan over the whole file go through.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/data/user_record.h"

namespace minutary {

// Field offsets in the record.
namespace user_field {
enum : size_t {
  kName = 0,
  kBankedKilobytes = 25,
  kBankedDownloads = 27,
  kKilobytesWithdrawnToday = 29,
  kDownloadsWithdrawnToday = 31,
  kByteBankOverride = 33,
  kReserved34 = 34,
  kBankMenuOverride = 39,
  kGambleMenuOverride = 40,
  kReserved41 = 41,
  kFileRatioOverride = 42,
  kTransferMenuOverride = 43,
  kSysopMenuOverride = 44,
  kCrossLevelTransferOverride = 45,
  kMaxDailyWithdrawalOverride = 46,
  kMaxBalanceOverride = 48,
  kReserved50 = 50,
  kLastOnDate = 60,
  kBankBalance = 70,
  kSecurityLevel = 72,
  kWithdrawnToday = 84,
  kTriviaPointer = 86,
  kTriviaAttemptsToday = 88,
  kGraphicMenus = 90,
  kHandOverEndMoment = 91,
  kHandOverDay = 95,
  kPrizeFlag = 97,
  kReserved98 = 98,
};
static_assert(kName + kUserNameWidth == kBankedKilobytes);
static_assert(kReserved34 + 5 == kBankMenuOverride);
static_assert(kReserved50 + 10 == kLastOnDate);
static_assert(kLastOnDate + kLastOnDateWidth == kBankBalance);
static_assert(kSecurityLevel + kSecurityLevelWidth == kWithdrawnToday);
static_assert(kHandOverEndMoment + 4 == kHandOverDay);
static_assert(kHandOverDay + 2 == kPrizeFlag);
static_assert(kReserved98 + 9 == kUserRecordSize);
}  // namespace user_field

// The fields a whole-file scan needs, read straight from an encoded record of kUserRecordSize bytes
// (in the file's mapped pages or a read buffer) without building a UserRecord. Small enough to be
// inlined into the scan's loop.
class EncodedUserRecord {
 public:
  explicit EncodedUserRecord(const uint8_t* bytes) : bytes_(bytes) {}

  // The whole record, for DecodeUserRecord when a scan wants more than a field or two.
  std::span<const uint8_t> bytes() const { return {bytes_, kUserRecordSize}; }

  // The whole name field, blank padding included, as UserRecord::name holds it.
  std::string_view name() const {
    return {reinterpret_cast<const char*>(bytes_ + user_field::kName), kUserNameWidth};
  }
  int16_t bankBalance() const { return Int16At(user_field::kBankBalance); }
  int16_t bankedKilobytes() const { return Int16At(user_field::kBankedKilobytes); }
  int16_t bankedDownloads() const { return Int16At(user_field::kBankedDownloads); }

  // IsDeletedRecord of the decoded record, without decoding it.
  bool IsDeleted(DeletedRule rule = DeletedRule::kLookUp) const {
    std::string_view mark = rule == DeletedRule::kLookUp ? kDeletedName : kDeletedName.substr(0, 3);
    return name().starts_with(mark);
  }

  // True when LookUpName of the name field equals `wanted`, which is already a LookUpName (trailing
  // blanks removed, upper case) and at most kUserNameWidth long.
  bool HasLookUpName(std::string_view wanted) const {
    const uint8_t* stored = bytes_ + user_field::kName;
    // Names mostly differ in their first letters, so those are compared before the padding.
    for (size_t i = 0; i < wanted.size(); ++i) {
      uint8_t c = stored[i];
      if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
      if (c != static_cast<uint8_t>(wanted[i])) return false;
    }
    for (size_t i = wanted.size(); i < kUserNameWidth; ++i)
      if (stored[i] != ' ') return false;
    return true;
  }

 private:
  int16_t Int16At(size_t offset) const {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8)));
  }
  const uint8_t* bytes_;
};

}  // namespace minutary
