/*
 * Drives the entry of a caller's own trivia question through scripted visits, then tests the file
 * it goes to, USERTRIV.DAT. A visit asks for the question, five answers and the number of the
 * correct one, and then offers an edit screen from which the entry is saved or dropped. A saved
 * entry is a group of eight lines with nothing between groups, so a reader has to count lines and
 * each group must be written whole. The last test has several processes append at once to check
 * that.
 */
#include "door/features/gamble_house/trivia/trivia_question_adding.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "door/features/gamble_house/trivia/user_trivia.h"
#include "door/features/gamble_house/trivia/user_trivia_file.h"
#include "tests/features/gamble_visit.h"

namespace minutary {
namespace {

constexpr const char* kMainPrompt = "<COMMANDS: 1 2 3 4 M";
constexpr const char* kGamblePrompt = "<COMMANDS: 1 2 3 4 H R";
// The part of the prompt that is the same for all five answers. A step that must pin down which
// answer is asked puts "Please Enter Answer # 3" in front.
constexpr const char* kAnswerPrompt = ". Remember, you need 1 answer to be correct.";

// From the gamble menu to the first answer prompt, the question typed as `question`.
void StartEntry(GambleVisit& g, std::string_view question) {
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "4")
      .Then("Do you wish to add a question {y/n} >> ", "Y")
      .Then("Adding trivia questions help.", "")
      .Then("What is the capitol of Washington?", std::string(question) + "\r");
}

// The empty third answer brings up the abort question, and N returns to answer 3 with the first
// two kept. Item 7 then changes the correct answer from 2 to 3, item 1 replaces the question, and
// Enter saves. The typed answers are stored in capitals.
TEST(AddTriviaQuestionVisit, EntryEditedAndSavedAsEightLines) {
  GambleVisit g;
  g.h.door.SetConfigLine(4, "MINUTARY.LOG");
  // Longer than the 70 characters ParseTriviaText accepts for a question; here all 75 must reach
  // the file uncut.
  const std::string longQuestion(75, 'Q');
  StartEntry(g, "what is 2-2?");
  g.Then(kAnswerPrompt, "one\r")
      .Then(kAnswerPrompt, "two\r")
      .Then(kAnswerPrompt, "\r")  // empty: abandon?
      .Then("Do you wish to abort adding this question (Y/n)?", "N")
      .Then("Please Enter Answer # 3" + std::string(kAnswerPrompt), "zero\r")
      .Then(kAnswerPrompt, "four\r")
      .Then(kAnswerPrompt, "five\r")
      .Then("] to abort the question>", "2")
      .Then(" to save the question >>", "7")
      .Then("] to abort the question>", "3")
      .Then(" to save the question >>", "1")
      .Then("What is the capitol of Washington?", longQuestion + "\r")
      .Then(" to save the question >>", "\r")
      .Then(kGamblePrompt, "Q");
  g.Run();
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_TRUE(g.Shown("7" + std::string(kAnsiGreen) + ") The Correct answer is 3."));
  EXPECT_TRUE(g.Shown("Saving Question...Done\r\nThanks for adding your trivia question!\r\n"));
  EXPECT_EQ(
      g.h.door.ReadLines("USERTRIV.DAT"),
      (std::vector<std::string>{"MARY PORTER", longQuestion, "ONE", "TWO", "ZERO", "FOUR", "FIVE", "3"}));
  const std::string log = g.h.door.ReadFile("MINUTARY.LOG");
  EXPECT_NE(log.find("      * MARY PORTER added a trivia question to USERTRIV.DAT.\r\n"), std::string::npos);
}

// Enter gives up at the correct-answer prompt, though on the edit screen the same key saves. The
// typed 2-2 has become 22 before the edit screen, since the Enter case never gets that far.
TEST(AddTriviaQuestionVisit, TheHyphenIsDroppedAndAbandoningLeavesNoTrace) {
  struct Case {
    const char* what;
    const char* atText;
    const char* key;
  };
  const Case cases[] = {
      {"Enter at the correct answer", "] to abort the question>", "\r"},
      {"A on the edit screen", " to save the question >>", "A"},
  };
  for (const Case& c : cases) {
    GambleVisit g;
    StartEntry(g, "what is 2-2?");
    for (const char* answer : {"a\r", "b\r", "c\r", "d\r", "e\r"}) g.Then(kAnswerPrompt, answer);
    // The edit screen comes after the correct-answer prompt, so the A case has to answer that
    // first.
    if (std::string_view(c.key) == "A") g.Then("] to abort the question>", "1");
    g.Then(c.atText, c.key).Then(kGamblePrompt, "Q");
    g.Run();
    ASSERT_EQ(g.StepsLeft(), 0u) << c.what << "\n" << g.Output();
    EXPECT_TRUE(g.Shown("Question:" + std::string(kAnsiWhite) + "WHAT IS 22?")) << c.what;
    EXPECT_FALSE(g.h.door.FileExists("USERTRIV.DAT")) << c.what;
  }
}

// The return inside the question is dropped. Left in, it could split the line and shift the count
// of eight for every group after it.
TEST(UserTriviaEntry, EachTextIsOneLineOfTheGroup) {
  UserTriviaEntry entry{"MARY PORTER", "WHAT IS 12\r?", {"A", "B", "C", "D", "E"}, "6"};
  EXPECT_EQ(FormatUserTriviaEntry(entry), "MARY PORTER\r\nWHAT IS 12?\r\nA\r\nB\r\nC\r\nD\r\nE\r\n6\r\n");
}

// Eight processes saving questions at once: the file holds whole groups, each one writer's.
TEST(UserTriviaFile, NodesSavingAtOnceNeverMixTheirLines) {
  DoorFixture door;
  constexpr int kNodes = 8;
  constexpr int kQuestionsEach = 150;
  std::vector<pid_t> children;
  for (int node = 1; node <= kNodes; ++node) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < kQuestionsEach; ++i) {
        // The tag is unique to one question and goes on seven of its eight lines, so a line from
        // another writer stands out. The 200 extra letters make each group long, which gives mixed
        // writes more chance to show.
        const std::string tag = "NODE " + std::to_string(node) + " #" + std::to_string(i);
        UserTriviaEntry entry{tag, tag + std::string(200, 'Q'), {tag, tag, tag, tag, tag}, "1"};
        AppendUserTrivia(door.doorDir(), FormatUserTriviaEntry(entry));
      }
      // Ends the child without running destructors or the rest of the test program; returning
      // would destroy the child's copy of the fixture while the parent still needs the door
      // directory.
      _exit(0);
    }
    children.push_back(child);
  }
  // Every child must have ended, and ended well, before the file is read; otherwise a short file
  // could just mean an unfinished writer.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> lines = door.ReadLines("USERTRIV.DAT");
  ASSERT_EQ(lines.size(), size_t{kNodes * kQuestionsEach * kUserTriviaLines});
  // The expected tag comes from the group's own first line, because the groups of different nodes
  // may follow each other in any order.
  for (size_t first = 0; first < lines.size(); first += kUserTriviaLines) {
    const std::string& tag = lines[first];
    ASSERT_EQ(lines[first + 1], tag + std::string(200, 'Q')) << "group at line " << first + 1;
    for (size_t i = 2; i < 7; ++i) ASSERT_EQ(lines[first + i], tag) << "group at line " << first + 1;
    ASSERT_EQ(lines[first + 7], "1");
  }
}

}  // namespace
}  // namespace minutary
