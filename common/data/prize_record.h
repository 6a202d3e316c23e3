#pragma once
// One prize of the prize file TIME.PRZ: 47 bytes, encoded field by field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/data/user_record.h"

namespace minutary {

inline constexpr size_t kPrizeRecordSize = 47;
inline constexpr size_t kPrizeMessageNameWidth = 8;

enum PrizeKind : int16_t {
  kPrizeFreeSlot = 0,
  kPrizeOneTime = 1,
  kPrizeDaily = 2,
  kPrizeContestOneTime = 3,
  kPrizeContestDaily = 4,
};

struct PrizeRecord {
  // The user's name field exactly as in TIME.DAT, 25 characters with padding; blank when used up.
  std::string prizeUser;
  int16_t amount = 0;
  int32_t firstDay = 0;  // day numbers of the first and last day a daily prize is given
  int32_t lastDay = 0;
  int16_t kind = kPrizeFreeSlot;
  std::string messageName;  // 8 characters, blank padded; the message file is this + ".BBS"
  int16_t contestPlace = 0;
  bool operator==(const PrizeRecord&) const = default;
};

std::array<uint8_t, kPrizeRecordSize> EncodePrizeRecord(const PrizeRecord& prize);
PrizeRecord DecodePrizeRecord(std::span<const uint8_t> bytes);

// True when the prize is the user's: the whole 25-character fields are equal, case and padding
// included (unlike the user look-up by name).
bool PrizeIsFor(const PrizeRecord& prize, const UserRecord& user);

// The message name the sysop program gives a prize of its own: "PRIZE" (one-time) or "DAILY" (daily)
// followed by the amount's digits, cut to 8 characters.
std::string PrizeMessageName(int16_t kind, int amount);

}  // namespace minutary
