#pragma once
// One item of the master record file MUMASTER.DAT: a text of at most 38 characters behind a 16-bit
// length, in a 40-byte record. Items 1 to 20 are the door-wide pots, totals and last winners.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace minutary {

inline constexpr size_t kMasterRecordSize = 40;
inline constexpr size_t kMasterTextLimit = kMasterRecordSize - 2;
inline constexpr int kMasterItemCount = 20;
// The items by number, as both programs and the bulletin name them.
inline constexpr int kMasterRafflePot = 1;
inline constexpr int kMasterRaffleWinner = 2;
inline constexpr int kMasterRaffleWinnings = 3;
inline constexpr int kMasterRaffleDate = 4;
inline constexpr int kMasterScratchWinner = 5;
inline constexpr int kMasterScratchDate = 6;
inline constexpr int kMasterTriviaWinner = 7;
inline constexpr int kMasterTriviaAmount = 8;
inline constexpr int kMasterTriviaDate = 9;
inline constexpr int kMasterDoorUses = 10;
inline constexpr int kMasterBankTotal = 11;
inline constexpr int kMasterRaffleSpent = 12;
inline constexpr int kMasterRaffleWon = 13;
inline constexpr int kMasterScratchTickets = 14;
inline constexpr int kMasterScratchWon = 15;
inline constexpr int kMasterTriviaGambled = 16;
inline constexpr int kMasterTriviaWon = 17;
inline constexpr int kMasterBankedDownloads = 18;
inline constexpr int kMasterBankedKilobytes = 19;

// The error trap's number for an item text that does not fit its record.
inline constexpr int kErrorBadRecordLength = 59;

// The record for `text`, which fits (at most 38 characters); the bytes after the text are 0.
std::array<uint8_t, kMasterRecordSize> EncodeMasterItem(std::string_view text);
// The item text of a record; a record never written (all 0) is the empty text. A length beyond 38,
// which no program writes, is read as 38.
std::string DecodeMasterItem(std::span<const uint8_t> bytes);

// A number item after `amount` is added to its text: the text read leniently (no number counts as 0),
// the sum in double precision written as number text (" 130", "-75").
std::string AddToNumberText(std::string_view text, double amount);

// The door's copy of the twenty items, by item number from 1.
class MasterItems {
 public:
  const std::string& Item(int number) const { return items_.at(static_cast<size_t>(number - 1)); }
  void Set(int number, std::string text) { items_.at(static_cast<size_t>(number - 1)) = std::move(text); }

 private:
  std::array<std::string, kMasterItemCount> items_;
};

}  // namespace minutary
