/*
 * Turns the line-based text of a host home into a HostHome and back. ParseHostText eats each line
 * from the front with NextWord, and WholeNumber and Name check the range or length before a value
 * goes into its field. The first bad line ends the parse with a HostTextError, so a partly filled
 * home is never returned. FormatHostText writes the fields in the order the parser takes them.
 */
#include "common/host/host_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>

#include "common/host/host_records.h"

namespace minutary {
namespace {

// Splits off the first blank-separated word of `rest`.
std::string NextWord(std::string& rest) {
  // Only blanks separate words; a tab stays part of the word.
  size_t start = rest.find_first_not_of(' ');
  if (start == std::string::npos) {
    rest.clear();
    return {};
  }
  size_t end = rest.find(' ', start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Just the one blank that ended the word is dropped. Further blanks stay in `rest`, where the
  // next call skips them or Name trims them.
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return word;
}

int64_t WholeNumber(int lineNumber, const std::string& word, int64_t least, int64_t most, const char* what) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character it cannot use, so the check on `end` is what refuses
  // "12x". A missing field arrives as an empty word and fails through `error`.
  if (error != std::errc() || end != word.data() + word.size() || value < least || value > most)
    throw HostTextError(lineNumber, std::string(what) + " must be a whole number from " +
                                        std::to_string(least) + " to " + std::to_string(most) + ": \"" +
                                        word + "\"");
  return value;
}

std::string Name(int lineNumber, std::string text, size_t width, const char* what) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  // The width is checked after trimming, so blanks around a name do not count against it.
  if (text.empty() || text.size() > width)
    throw HostTextError(lineNumber,
                        std::string(what) + " must be 1 to " + std::to_string(width) + " characters");
  return text;
}

}  // namespace

HostHome ParseHostText(const std::vector<std::string>& lines) {
  constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();
  constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
  HostHome home;
  std::set<int64_t> records;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    std::string rest = lines[i];
    // Lines split at the line feed alone may still end in a carriage return, which would otherwise
    // become part of the last word or name.
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    std::string key = NextWord(rest);
    if (key.empty() || key.front() == '#') continue;
    if (key == "userdir") {
      home.userDirectory = Name(n, rest, kMakeWildDirectoryWidth, "userdir");
    } else if (key == "conferences") {
      home.conferences = static_cast<int>(WholeNumber(n, NextWord(rest), 0, 10000, "conferences"));
    } else if (key == "level") {
      HostLevel level;
      level.name = Name(n, NextWord(rest), kSecLevelNameWidth, "a level's name");
      // The lower bound works out to -32768, the least an int16_t holds, so the cast cannot change
      // an accepted value.
      level.filesPerDay =
          static_cast<int16_t>(WholeNumber(n, NextWord(rest), -kInt16Max - 1, kInt16Max, "files per day"));
      level.kilobytesPerDay = static_cast<int16_t>(
          WholeNumber(n, NextWord(rest), -kInt16Max - 1, kInt16Max, "kilobytes per day"));
      home.levels.push_back(level);
    } else if (key == "user") {
      HostUser user;
      user.record = WholeNumber(n, NextWord(rest), 1, 1000000, "a user's record number");
      user.filesToday =
          static_cast<int32_t>(WholeNumber(n, NextWord(rest), -kInt32Max - 1, kInt32Max, "files today"));
      user.kilobytesToday =
          static_cast<int32_t>(WholeNumber(n, NextWord(rest), -kInt32Max - 1, kInt32Max, "kilobytes today"));
      // The name must be taken last, from all that is left: after the three numbers of "42 4 300
      // MARY PORTER" that is "MARY PORTER", where NextWord would give only "MARY".
      user.name = Name(n, rest, kHostUserNameWidth, "a user's name");
      // insert reports false for a number already in the set. Only user records are checked this
      // way; levels may repeat.
      if (!records.insert(user.record).second)
        throw HostTextError(n, "user record " + std::to_string(user.record) + " is given twice");
      home.users.push_back(user);
    } else {
      throw HostTextError(n, "unknown setting \"" + key + "\" (userdir, conferences, level or user)");
    }
  }
  return home;
}

std::string FormatHostText(const HostHome& home) {
  std::ostringstream text;
  // An empty directory gets no line, since Name would refuse a bare "userdir" on reading back.
  if (!home.userDirectory.empty()) text << "userdir " << home.userDirectory << "\n";
  text << "conferences " << home.conferences << "\n";
  for (const HostLevel& level : home.levels)
    text << "level " << level.name << " " << level.filesPerDay << " " << level.kilobytesPerDay << "\n";
  for (const HostUser& user : home.users)
    text << "user " << user.record << " " << user.filesToday << " " << user.kilobytesToday << " " << user.name
         << "\n";
  return text.str();
}

}  // namespace minutary
