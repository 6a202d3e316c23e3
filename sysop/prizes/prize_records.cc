/*
 * Each change here runs through one helper that decodes a record under its lock, lets a callback
 * judge the fresh values, and encodes it back only on approval. The callers capture their results
 * inside that callback, so what they return matches the locked record.
 */
#include "sysop/prizes/prize_records.h"

#include <algorithm>
#include <array>
#include <functional>

#include "common/text/text_fields.h"

namespace minutary {
namespace {

// Lets `change` alter record `number` under its lock; written back when it returns true.
void ChangePrize(PrizeFile& prizes, int64_t number, const std::function<bool(PrizeRecord&)>& change) {
  prizes.file().UpdateRecord(number, [&](std::span<uint8_t> bytes) {
    PrizeRecord prize = DecodePrizeRecord(bytes);
    // A refusal leaves before the bytes are touched, so nothing is encoded for a record the
    // callback declined.
    if (!change(prize)) return false;
    const std::array<uint8_t, kPrizeRecordSize> encoded = EncodePrizeRecord(prize);
    std::copy(encoded.begin(), encoded.end(), bytes.begin());
    return true;
  });
}

}  // namespace

PrizeRecord ExpireDailyPrize(PrizeFile& prizes, int64_t number, int32_t today) {
  PrizeRecord now;
  ChangePrize(prizes, number, [&](PrizeRecord& prize) {
    // The last day itself still counts: with lastDay 100, a prize stays on day 100 and expires on
    // day 101.
    const bool expired = IsDailyPrize(prize.kind) && today > prize.lastDay;
    if (expired) prize.kind = kPrizeFreeSlot;
    now = prize;
    return expired;
  });
  return now;
}

bool DeletePrizeOf(PrizeFile& prizes, int64_t number, const std::string& prizeUser) {
  bool deleted = false;
  ChangePrize(prizes, number, [&](PrizeRecord& prize) {
    if (prize.prizeUser != FixedText(prizeUser, kUserNameWidth)) return false;
    prize.prizeUser = FixedText("", kUserNameWidth);
    prize.kind = kPrizeFreeSlot;
    prize.amount = 0;
    deleted = true;
    return true;
  });
  return deleted;
}

int64_t MovePrizesToNewNames(PrizeFile& prizes, const std::map<std::string, std::string>& renamed) {
  if (renamed.empty()) return 0;
  int64_t moved = 0;
  prizes.ScanPrizes([&](int64_t number, const PrizeRecord& seen) {
    // This look at the scanned copy spares a lock for records that do not match; the name is
    // looked up again under the lock because it may have changed since.
    if (!renamed.contains(seen.prizeUser)) return true;
    ChangePrize(prizes, number, [&](PrizeRecord& prize) {
      const auto found = renamed.find(prize.prizeUser);
      if (found == renamed.end()) return false;
      prize.prizeUser = found->second;
      ++moved;
      return true;
    });
    return true;
  });
  return moved;
}

}  // namespace minutary
