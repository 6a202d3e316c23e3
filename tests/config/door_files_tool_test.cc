// The door-files tool as a sysop runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/data/trivia_record.h"
#include "common/files/dos_files.h"
#include "door/config/profile_text.h"
#include "door/config/security_profile.h"
#include "tests/config/config_fixture.h"

namespace minutary {
namespace {

// The status stays -1 when the tool could not be started, waited for or did not exit normally,
// which matches none of the statuses the tests expect.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs door-files with `args`, its output and errors caught in files of `scratch`.
ToolRun RunTool(const ScratchDirectory& scratch, std::vector<std::string> args) {
  // The full path is both the file to execute and argv[0]; execv does no search of PATH.
  std::string tool = std::string(MINUTARY_BIN_DIR) + "/door-files";
  args.insert(args.begin(), tool);
  std::string outFile = scratch / "tool.out", errFile = scratch / "tool.err";
  pid_t child = fork();
  if (child == 0) {
    // O_TRUNC matters because several tests run the tool twice in one scratch directory; without
    // it the tail of a longer earlier output could remain.
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    // The pointers refer to the strings in `args`, which must stay unchanged until execv replaces
    // the process. The closing null pointer is how execv finds the end of the list.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(tool.c_str(), argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and buffered output that the
    // child inherited from the test process.
    _exit(127);
  }
  ToolRun run;
  int status = 0;
  // The fork result is tested first, because waitpid with -1 would wait for any child at all.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return run;
  run.status = WEXITSTATUS(status);
  // The files are read only after the wait, when the tool has finished writing them.
  run.out = ScratchDirectory::ReadFile(outFile);
  run.err = ScratchDirectory::ReadFile(errFile);
  return run;
}

TEST(DoorFilesTool, MakesTimePrfRecordsFromProfileText) {
  ScratchDirectory scratch;
  scratch.Write(
      "profiles.txt",
      "# two levels\n"
      "NEW    | bank=Y gamble=N transfer=N crosslevel=N ratio=Y sysop=N bytebank=N | maxwithdraw=15 "
      "maxbalance=60 maxfiles=0 maxkb=0 dayfiles=0 daykb=0\r\n"
      "Normal | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y | maxwithdraw=60 "
      "maxbalance=300 maxfiles=10 maxkb=2048 dayfiles=5 daykb=1024\n");
  ToolRun run = RunTool(scratch, {"profiles", scratch / "profiles.txt", scratch / "TIME.PRF"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string bytes = scratch.Read("TIME.PRF");
  // Two records of 30 bytes each; the comment line of the text makes no record, and the mixed line
  // ends make no difference.
  ASSERT_EQ(bytes.size(), 60u);
  // The name is padded with blanks to 11 bytes, then come seven flag letters and six limits of two
  // bytes, low byte first. 300 is 0x012c and becomes 0x2c, 1; 2048 is 0x0800 and becomes 0, 8.
  const uint8_t normal[30] = {'N', 'o', 'r', 'm', 'a', 'l',  ' ', ' ', ' ', ' ', ' ', 'Y', 'Y', 'Y', 'N',
                              'Y', 'N', 'Y', 60,  0,   0x2c, 1,   10,  0,   0,   8,   5,   0,   0,   4};
  EXPECT_EQ(bytes.substr(30), std::string(normal, normal + 30));

  ToolRun dump = RunTool(scratch, {"dump-profiles", scratch / "TIME.PRF"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  std::vector<std::string> lines;
  // Cuts the dump at each newline; text after the last newline would be dropped.
  for (size_t start = 0, end; (end = dump.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(dump.out.substr(start, end - start));
  std::string again;
  // The dump is parsed and encoded again in this process. Equal bytes show that the dump is valid
  // profile text and loses nothing the records hold.
  for (const SecurityProfile& profile : ParseProfileText(lines)) {
    SecurityProfileBytes record = EncodeSecurityProfile(profile);
    again.append(record.begin(), record.end());
  }
  EXPECT_EQ(again, bytes) << dump.out;
}

TEST(DoorFilesTool, MakesTriviaRecordsWithCountersZero) {
  ScratchDirectory scratch;
  scratch.Write(
      "trivia.txt",
      "Q: How many legs does a spider have?\n1: Six\n2: Eight\n3: Ten\n4: Twelve\n5: Four\nCorrect: 2\n\n"
      "Q: Which of these animals is a mammal?\n1: Shark\n2: Salmon\n3: Penguin\n4: Crocodile\n"
      "5: Octopus\nCorrect: 6\n");
  ToolRun run = RunTool(scratch, {"trivia", scratch / "trivia.txt", scratch / "TRIVIA.DAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string bytes = scratch.Read("TRIVIA.DAT");
  // Two records of 201 bytes each.
  ASSERT_EQ(bytes.size(), 402u);
  std::vector<TriviaQuestion> questions = DecodeTriviaQuestions(bytes);
  EXPECT_EQ(questions[0].answers[1].substr(0, 6), "Eight ");
  // The last six bytes of a record start with the number of the correct answer, low byte first,
  // and the rest are zero. The length 6 is needed because a string built from the literal alone
  // would end at its first zero byte.
  EXPECT_EQ(bytes.substr(195, 6), std::string("\x02\x00\x00\x00\x00\x00", 6));
  EXPECT_EQ(bytes.substr(201 + 195, 6), std::string("\x06\x00\x00\x00\x00\x00", 6));

  ToolRun dump = RunTool(scratch, {"dump-trivia", scratch / "TRIVIA.DAT"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("Q: Which of these animals is a mammal?\n1: Shark\n"), std::string::npos)
      << dump.out;
}

TEST(DoorFilesTool, BadTextNamesTheLineAndLeavesTheOldFile) {
  ScratchDirectory scratch;
  scratch.Write("TIME.PRF", "old profiles");
  scratch.Write("profiles.txt", "# levels\nNORMAL | bank=maybe\n");
  ToolRun run = RunTool(scratch, {"profiles", scratch / "profiles.txt", scratch / "TIME.PRF"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("profiles.txt: line 2: \"bank\" must be Y or N"), std::string::npos) << run.err;
  // The old content need not be valid profiles: a failed conversion has to leave the target
  // exactly as it was.
  EXPECT_EQ(scratch.Read("TIME.PRF"), "old profiles");

  ToolRun missing = RunTool(scratch, {"trivia", scratch / "none.txt", scratch / "TRIVIA.DAT"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("File not found"), std::string::npos) << missing.err;
  EXPECT_FALSE(DosFileExists(scratch / "TRIVIA.DAT"));
}

TEST(DoorFilesTool, UnknownCommandShowsUsage) {
  ScratchDirectory scratch;
  // The command lacks the final "s" of "profiles". A wrong command gives status 2 with the usage
  // on the error output, while --help gives 0 and writes to the standard output.
  ToolRun run = RunTool(scratch, {"profile", "a", "b"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("usage: door-files"), std::string::npos) << run.err;
  ToolRun help = RunTool(scratch, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("dump-profiles"), std::string::npos) << help.out;
}

TEST(DoorFilesTool, ImportsTheCallersQuestionsThatFitAndListsTheCounters) {
  ScratchDirectory scratch;
  TriviaQuestion existing;
  existing.question = "Which planet is known as the Red Planet?";
  existing.answers = {"Venus", "Mars", "Jupiter", "Saturn", "Mercury"};
  existing.correctAnswer = 2;
  // Counters other than zero, so that an import which reset or rewrote the old record would be
  // noticed.
  existing.timesRight = 3;
  existing.timesWrong = 1;
  TriviaRecordBytes record = EncodeTriviaQuestion(existing);
  scratch.Write("TRIVIA.DAT", std::string(record.begin(), record.end()));
  const std::string tooLong(26, 'X');
  scratch.Write("USERTRIV.DAT",
                "MARY PORTER\r\nWHAT IS 22?\r\nONE\r\nZERO\r\nFOUR\r\nTWO\r\nTEN\r\n2\r\n"
                "JOHN SMITH\r\nWHO?\r\nA\r\n" +
                    tooLong +
                    "\r\nC\r\nD\r\nE\r\n1\r\n"
                    "ANN LEE\r\nWHY?\r\nA\r\nB\r\nC\r\nD\r\nE\r\n7\r\n"
                    "BOB RAY\r\nWHEN?\r\nA\r\n");
  ToolRun run = RunTool(scratch, {"import-usertriv", scratch / "USERTRIV.DAT", scratch / "TRIVIA.DAT"});
  // Questions that are passed over do not make the run fail; they are only reported.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("1 questions added"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("line 9 (JOHN SMITH): answer 2 is 26 characters long; at most 25 fit"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("line 17 (ANN LEE): the correct answer must be 1 to 6, not \"7\""),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("line 25 (BOB RAY): the last question has 3 of its 8 lines"), std::string::npos)
      << run.out;
  std::vector<TriviaQuestion> questions = DecodeTriviaQuestions(scratch.Read("TRIVIA.DAT"));
  ASSERT_EQ(questions.size(), 2u);
  // Compared with the decoded record rather than with `existing`, because decoded text keeps the
  // blanks that pad it to its field.
  EXPECT_EQ(questions[0], DecodeTriviaQuestions(std::string(record.begin(), record.end()))[0]);
  EXPECT_EQ(questions[1].question.substr(0, 12), "WHAT IS 22? ");
  EXPECT_EQ(questions[1].answers[4].substr(0, 4), "TEN ");
  EXPECT_EQ(questions[1].correctAnswer, 2);
  EXPECT_EQ(questions[1].timesRight + questions[1].timesWrong, 0);

  ToolRun list = RunTool(scratch, {"list-trivia", scratch / "TRIVIA.DAT"});
  ASSERT_EQ(list.status, 0) << list.err;
  // The percentage is the share of wrong answers: 1 of 3 + 1 gives 25%. A question nobody has
  // answered shows "-", as there is nothing to divide by.
  EXPECT_NE(list.out.find("    1      3      1    25%  Which planet is known as the Red Planet?\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("    2      0      0     -   WHAT IS 22?\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("# 2 questions, answered right 3 times and wrong 1 times"), std::string::npos)
      << list.out;
}

}  // namespace
}  // namespace minutary
