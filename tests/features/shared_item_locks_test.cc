// The door's changes of door-wide items wait for another program that holds them: the leaving
// recount of the bank total, the raffle pot, the Scratch-N-Win winner and the trivia counters. The
// other program is a real process that holds the lock until the door waits for it, then makes its
// own change; the door's change must come after it and build on it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "common/data/master_file.h"
#include "common/data/master_item.h"
#include "common/data/record_file.h"
#include "common/data/trivia_record.h"
#include "tests/features/gamble_visit.h"
#include "tests/support/lock_holder.h"

namespace minutary {
namespace {

constexpr const char* kMainPrompt = "<COMMANDS: 1 2 3 4 M";
constexpr const char* kGamblePrompt = "<COMMANDS: 1 2 3 4 H R";

// Another node holding master items `first` to `first + count - 1` until the door waits to write
// them, then changing them with `change`.
void HoldMasterItems(std::optional<LockHolder>& other, const DoorFixture& door, int first, int count,
                     std::function<void(HeldMasterItems&)> change) {
  other.emplace(door.PathOf("MUMASTER.DAT"), [&door, first, count, change](LockHolder::Waiting& waiting) {
    MasterFile master = MasterFile::Open(door.doorDir());
    HeldMasterItems held = master.LockMasterItems(first, count);
    if (waiting.ForAnotherProcess()) change(held);
  });
  EXPECT_TRUE(other->WaitUntilHeld());
}

// A bank total of 5 or less is recounted when a caller leaves, from the item read under its lock:
// another node that raises the total meanwhile is not overwritten by the recount.
TEST(SharedItemLocks, LeavingRecountWaitsForTheBankTotal) {
  GambleVisit g;
  g.h.door.SetConfigLine(13, "MINUTARY.BLT");
  g.SetItem(kMasterBankTotal, " 3");
  g.recordChange = [](UserRecord& r) { r.bankBalance = 40; };
  std::optional<LockHolder> other;
  g.ToMainMenu().ThenAfter(
      kMainPrompt,
      [&] {
        HoldMasterItems(other, g.h.door, kMasterBankTotal, 1,
                        [](HeldMasterItems& held) { held.WriteMasterItem(kMasterBankTotal, " 200"); });
      },
      "Q");
  g.Run();
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->Finished()) << "the recount did not wait for the bank total";
  EXPECT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_EQ(g.Item(kMasterBankTotal), " 200");
}

TEST(SharedItemLocks, RaffleTicketWaitsForThePot) {
  GambleVisit g;
  g.h.door.SetConfigLine(16, "0");  // no ticket wins
  g.h.random.SetValues({0.5});
  std::optional<LockHolder> other;
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "3")
      .ThenAfter(
          "How many tickets do you want? > ",
          [&] {
            HoldMasterItems(other, g.h.door, kMasterRafflePot, 1, [](HeldMasterItems& held) {
              held.WriteMasterItem(kMasterRafflePot, " 500");  // another node's tickets
            });
          },
          "1\r")
      .Then("Would you like to play again? ", "N")
      .Then(kGamblePrompt, "Q");
  g.Run();
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->Finished()) << "the ticket did not wait for the pot";
  EXPECT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_EQ(g.Item(kMasterRafflePot), " 501");
}

TEST(SharedItemLocks, ScratchNWinGrandPrizeWaitsForTheWinnersName) {
  GambleVisit g;
  g.h.random.SetValues({0.32});  // the 60-minute prize
  std::optional<LockHolder> other;
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "1")
      .Then("< Y or N > ", "Y")
      .ThenAfter(
          "Press [Any Key] to Scratch Ticket",
          [&] {
            HoldMasterItems(other, g.h.door, kMasterScratchWinner, 2, [](HeldMasterItems& held) {
              held.WriteMasterItem(kMasterScratchWinner, "ANNE OTHER");
              held.WriteMasterItem(kMasterScratchDate, "12-19-2026");
            });
          },
          " ")
      .Then("Do you wish to purchase another ticket?", "N")
      .Then(kGamblePrompt, "Q");
  g.Run();
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->Finished()) << "the winner was written without waiting";
  EXPECT_EQ(g.StepsLeft(), 0u) << g.Output();
  // The later win is the one that stands, name and date together.
  EXPECT_EQ(g.Item(kMasterScratchWinner), "MARY PORTER");
  EXPECT_EQ(g.Item(kMasterScratchDate), kVisitDay);
}

TriviaQuestion StoredQuestion(const DoorFixture& door) {
  const std::string file = door.ReadFile("TRIVIA.DAT");
  TriviaRecordBytes bytes{};
  std::copy(file.begin(), file.begin() + kTriviaRecordSize, bytes.begin());
  return DecodeTriviaQuestion(bytes);
}

TEST(SharedItemLocks, TriviaAnswerWaitsForTheQuestionsCounters) {
  GambleVisit g;
  TriviaQuestion question;
  question.question = "Which colour is grass?";
  question.answers = {"Red", "Green", "Blue", "Yellow", "Black"};
  question.correctAnswer = 2;
  const TriviaRecordBytes bytes = EncodeTriviaQuestion(question);
  g.h.door.WriteFile("TRIVIA.DAT", std::string(bytes.begin(), bytes.end()));
  g.recordChange = [](UserRecord& r) { r.triviaPointer = 1; };
  const std::string path = g.h.door.PathOf("TRIVIA.DAT");
  std::optional<LockHolder> other;
  // Another node's right answer while this caller guesses.
  auto otherAnswer = [&path](LockHolder::Waiting& waiting) {
    RecordFile trivia = RecordFile::Open(path, kTriviaRecordSize, kTriviaFileName);
    RecordLock held = trivia.LockRecords(1, 1, LockMode::kExclusive);
    if (!waiting.ForAnotherProcess()) return;
    trivia.UpdateRecord(1, [](std::span<uint8_t> record) {
      TriviaQuestion counted =
          DecodeTriviaQuestion(std::span<const uint8_t, kTriviaRecordSize>(record.data(), kTriviaRecordSize));
      counted.timesRight = 41;
      const TriviaRecordBytes encoded = EncodeTriviaQuestion(counted);
      std::copy(encoded.begin(), encoded.end(), record.begin());
      return true;
    });
  };
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "2")
      .Then("Do you agree to accept the challege?", "Y")
      .Then("How much time would you like to risk? >", "5\r")
      .Then("to reveal your question ....", " ")
      .ThenAfter(
          "Please Enter Your Guess >",
          [&] {
            other.emplace(path, otherAnswer);
            EXPECT_TRUE(other->WaitUntilHeld());
          },
          "2\r")
      .Then(kGamblePrompt, "Q");
  g.Run();
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->Finished()) << "the answer was counted without waiting";
  EXPECT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_EQ(StoredQuestion(g.h.door).timesRight, 42);
}

}  // namespace
}  // namespace minutary
