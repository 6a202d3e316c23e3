/*
 * Maps a prize to and from its fixed 47-byte record, with one table of offsets shared by both
 * directions. It also matches a prize to a user and builds the name of the message that goes with
 * a prize.
 */
#include "common/data/prize_record.h"

#include "common/text/text_fields.h"

namespace minutary {
namespace {

enum : size_t {
  kPrizeUser = 0,
  kAmount = 25,
  kFirstDay = 27,
  kLastDay = 31,
  kKind = 35,
  kMessageName = 37,
  kContestPlace = 45,
};
// These checks stop the build if a text width changes without the offsets after it, which would
// make neighbouring fields overlap or leave a gap.
static_assert(kPrizeUser + kUserNameWidth == kAmount);
static_assert(kKind + 2 == kMessageName);
static_assert(kMessageName + kPrizeMessageNameWidth == kContestPlace);
static_assert(kContestPlace + 2 == kPrizeRecordSize);

}  // namespace

std::array<uint8_t, kPrizeRecordSize> EncodePrizeRecord(const PrizeRecord& prize) {
  std::array<uint8_t, kPrizeRecordSize> bytes{};
  std::span<uint8_t> out(bytes);
  PutText(out, kPrizeUser, kUserNameWidth, prize.prizeUser);
  PutInt16(out, kAmount, prize.amount);
  PutInt32(out, kFirstDay, prize.firstDay);
  PutInt32(out, kLastDay, prize.lastDay);
  PutInt16(out, kKind, prize.kind);
  PutText(out, kMessageName, kPrizeMessageNameWidth, prize.messageName);
  PutInt16(out, kContestPlace, prize.contestPlace);
  return bytes;
}

// `in` must hold a whole record: the last field read covers bytes 45 and 46.
PrizeRecord DecodePrizeRecord(std::span<const uint8_t> in) {
  PrizeRecord prize;
  prize.prizeUser = GetText(in, kPrizeUser, kUserNameWidth);
  prize.amount = GetInt16(in, kAmount);
  prize.firstDay = GetInt32(in, kFirstDay);
  prize.lastDay = GetInt32(in, kLastDay);
  prize.kind = GetInt16(in, kKind);
  prize.messageName = GetText(in, kMessageName, kPrizeMessageNameWidth);
  prize.contestPlace = GetInt16(in, kContestPlace);
  return prize;
}

bool PrizeIsFor(const PrizeRecord& prize, const UserRecord& user) {
  // Both names take the same fixed width first, so a name held at full field width can equal a
  // shorter one.
  return FixedText(prize.prizeUser, kUserNameWidth) == FixedText(user.name, kUserNameWidth);
}

std::string PrizeMessageName(int16_t kind, int amount) {
  std::string base = kind == kPrizeDaily ? "DAILY" : "PRIZE";
  // The name field holds 8 characters: a daily prize of 30 gives DAILY30, while 1440 is cut to
  // DAILY144.
  return (base + std::to_string(amount)).substr(0, kPrizeMessageNameWidth);
}

}  // namespace minutary
