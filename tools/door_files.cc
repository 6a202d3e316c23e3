// door-files: makes the door's binary TIME.PRF and TRIVIA.DAT from readable text, and shows them
// again as text. See docs/configuration.md for the text forms.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/record_file.h"
#include "common/data/trivia_record.h"
#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/files/replace_file.h"
#include "door/config/profile_text.h"
#include "door/config/security_profile.h"
#include "door/config/text_format_error.h"
#include "door/features/gamble_house/trivia/trivia_text.h"
#include "door/features/gamble_house/trivia/user_trivia.h"
#include "tools/check_shared/check_shared.h"
#include "tools/support/tool_main.h"

namespace minutary {
namespace {

constexpr const char* kUsage =
    "usage: door-files profiles PROFILES.TXT TIME.PRF     make TIME.PRF from profile text\n"
    "       door-files dump-profiles TIME.PRF             show TIME.PRF as profile text\n"
    "       door-files trivia TRIVIA.TXT TRIVIA.DAT       make TRIVIA.DAT from question text\n"
    "       door-files dump-trivia TRIVIA.DAT             show TRIVIA.DAT as question text\n"
    "       door-files list-trivia TRIVIA.DAT             list TRIVIA.DAT with its counters\n"
    "       door-files import-usertriv USERTRIV.DAT TRIVIA.DAT\n"
    "                                                     add the callers' questions that fit\n"
    "       door-files check-shared DIR --machines=N      run on each of N machines at once: is the\n"
    "                                                     shared door directory DIR safe for the door?\n";

// The whole source is parsed and encoded before the output is touched, so an error in the text
// leaves the existing TIME.PRF as it was.
int MakeProfiles(const std::string& source, const std::string& output) {
  std::vector<SecurityProfile> profiles = ParseProfileText(ReadTextLines(source, source));
  std::string bytes;
  for (const SecurityProfile& profile : profiles) {
    SecurityProfileBytes record = EncodeSecurityProfile(profile);
    // Records follow one another without separators. The explicit size matters because a binary
    // record may contain zero bytes, where a plain C string would end.
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  ReplaceFileAtomically(output, bytes, output);
  // Reported on standard error, as in MakeTrivia, while the dump commands put their text on
  // standard output.
  std::fprintf(stderr, "door-files: %zu profiles written to %s\n", profiles.size(), output.c_str());
  return 0;
}

// Adds a heading of "#" lines above the profiles. Two full records and 5 stray bytes would add
// "and 5 bytes of a partial record" to it, so a damaged file shows.
int DumpProfiles(const std::string& file) {
  std::string bytes = ReadWholeFile(file, file);
  std::vector<SecurityProfile> profiles = DecodeSecurityProfiles(bytes);
  std::string text = "# " + file + ": " + std::to_string(profiles.size()) + " profiles";
  if (bytes.size() % kSecurityProfileSize != 0)
    text += ", and " + std::to_string(bytes.size() % kSecurityProfileSize) + " bytes of a partial record";
  text += "\n# NAME | bank gamble transfer crosslevel ratio sysop bytebank | limits\n";
  WriteOut(text + FormatProfileText(profiles));
  return 0;
}

// Builds the file anew from the text: questions already in the output are neither read nor kept,
// unlike in ImportUserTrivia, which adds to them.
int MakeTrivia(const std::string& source, const std::string& output) {
  std::vector<TriviaQuestion> questions = ParseTriviaText(ReadTextLines(source, source));
  std::string bytes;
  for (const TriviaQuestion& question : questions) {
    TriviaRecordBytes record = EncodeTriviaQuestion(question);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  ReplaceFileAtomically(output, bytes, output);
  std::fprintf(stderr, "door-files: %zu questions written to %s\n", questions.size(), output.c_str());
  return 0;
}

// Works as DumpProfiles does, with the remainder after the last full record named in the heading.
int DumpTrivia(const std::string& file) {
  std::string bytes = ReadWholeFile(file, file);
  std::vector<TriviaQuestion> questions = DecodeTriviaQuestions(bytes);
  std::string text = "# " + file + ": " + std::to_string(questions.size()) + " questions";
  if (bytes.size() % kTriviaRecordSize != 0)
    text += ", and " + std::to_string(bytes.size() % kTriviaRecordSize) + " bytes of a partial record";
  text += "\n\n";
  WriteOut(text + FormatTriviaText(questions));
  return 0;
}

// Takes off trailing spaces only, so a field of nothing but spaces becomes empty. The test for
// empty comes first because back() may not be called on an empty view.
std::string TrimmedField(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// One line per question: its number, the counters, the per cent missed and the question.
int ListTrivia(const std::string& file) {
  std::vector<TriviaQuestion> questions = DecodeTriviaQuestions(ReadWholeFile(file, file));
  std::string text = "    #  right  wrong missed  question\n";
  long long right = 0, wrong = 0;
  // Holds just the number columns; the question is added to the string afterwards, so its length
  // does not matter here.
  char row[64];
  for (size_t i = 0; i < questions.size(); ++i) {
    const TriviaQuestion& q = questions[i];
    // Widened before the addition, so two large counters cannot overflow an int.
    const long long asked = static_cast<long long>(q.timesRight) + q.timesWrong;
    right += q.timesRight;
    wrong += q.timesWrong;
    // A question never asked shows a dash, which also avoids dividing by zero. Otherwise the per
    // cent is rounded down: 2 right and 1 wrong give 100 / 3 = 33.
    if (asked > 0)
      std::snprintf(row, sizeof row, "%5zu %6d %6d %5lld%%  ", i + 1, q.timesRight, q.timesWrong,
                    100LL * q.timesWrong / asked);
    else
      std::snprintf(row, sizeof row, "%5zu %6d %6d     -   ", i + 1, q.timesRight, q.timesWrong);
    text += row + TrimmedField(q.question) + "\n";
  }
  text += "# " + std::to_string(questions.size()) + " questions, answered right " + std::to_string(right) +
          " times and wrong " + std::to_string(wrong) + " times\n";
  WriteOut(text);
  return 0;
}

// Appends the proposed questions that fit TRIVIA.DAT and lists the ones refused. The questions go in
// as new records after the last whole one, so doors playing meanwhile keep their counters.
int ImportUserTrivia(const std::string& source, const std::string& output) {
  // All of the source is checked before TRIVIA.DAT is opened, so a source that cannot be read
  // leaves it alone.
  UserTriviaImport checked = CheckUserTrivia(ReadTextLines(source, source));
  RecordFile trivia = RecordFile::Open(output, kTriviaRecordSize, output);
  // Each question is an append of its own: if one fails, those before it stay in the file.
  for (const TriviaQuestion& question : checked.accepted) trivia.AppendRecord(EncodeTriviaQuestion(question));
  std::string text = std::to_string(checked.accepted.size()) + " questions added to " + output + ", " +
                     std::to_string(checked.refused.size()) + " refused\n";
  for (const RefusedUserTrivia& refused : checked.refused)
    text += "refused: " + source + " line " + std::to_string(refused.firstLine) + " (" + refused.name +
            "): " + refused.reason + "\n";
  WriteOut(text);
  return 0;
}

// check-shared DIR --machines=N: the verdict on standard output; 0 only when safe.
int CheckShared(const std::string& dir, const std::string& machinesArgument) {
  constexpr std::string_view kMachines = "--machines=";
  // Stays null when the argument lacks the prefix, which the check below tells from a number that
  // was read.
  char* end = nullptr;
  const long machines = machinesArgument.starts_with(kMachines)
                            ? std::strtol(machinesArgument.c_str() + kMachines.size(), &end, 10)
                            : 0;
  // The null test must come first, as *end is read next. "--machines=4x" stops at the x,
  // "--machines=" gives 0, and a number too big for long comes back as its limit, so all are
  // refused. The range also makes the later cast to int exact.
  if (end == nullptr || *end != '\0' || machines < 1 || machines > 1000) {
    std::fputs(kUsage, stderr);
    // The same code as for a check that could not be made, so 1 keeps meaning that a property
    // failed.
    return 2;
  }
  SharedCheckOptions options;
  options.dir = dir;
  options.machines = static_cast<int>(machines);
  // Only the directory and the number of machines come from the command line; waits and repeat
  // counts keep their defaults.
  return CheckSharedDirectory(options, stdout);
}

}  // namespace
}  // namespace minutary

int main(int argc, char** argv) {
  using namespace minutary;
  // Each entry gives a command's name, how many arguments follow it and what to call. The first of
  // those is a[2], so a command that reads a[3] must ask for 2.
  return RunTool<TextFormatError>(
      "door-files", argc, argv, kUsage,
      {
          {"profiles", 2, [](const ToolArguments& a) { return MakeProfiles(a[2], a[3]); }},
          {"dump-profiles", 1, [](const ToolArguments& a) { return DumpProfiles(a[2]); }},
          {"trivia", 2, [](const ToolArguments& a) { return MakeTrivia(a[2], a[3]); }},
          {"dump-trivia", 1, [](const ToolArguments& a) { return DumpTrivia(a[2]); }},
          {"list-trivia", 1, [](const ToolArguments& a) { return ListTrivia(a[2]); }},
          {"import-usertriv", 2, [](const ToolArguments& a) { return ImportUserTrivia(a[2], a[3]); }},
          {"check-shared", 2, [](const ToolArguments& a) { return CheckShared(a[2], a[3]); }},
      });
}
