/*
 * Converts security profiles between their one-line text form and SecurityProfile values. Both
 * directions run off the same two key tables, which tie each key to a field, so a key added there
 * is parsed, required and written without further code. Parsing stops at the first mistake by
 * throwing, so a caller gets either the full list or none of it.
 */
#include "door/config/profile_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "common/text/text_fields.h"
#include "door/config/text_format_error.h"

namespace minutary {
namespace {

// Ties a key to the flag it sets through a pointer to member, which lets one loop serve all the
// flags.
struct FlagKey {
  const char* key;
  char SecurityProfile::*field;
};
struct LimitKey {
  const char* key;
  int16_t SecurityProfile::*field;
};

// In the order they are written.
constexpr FlagKey kFlagKeys[] = {
    {"bank", &SecurityProfile::bank},         {"gamble", &SecurityProfile::gamble},
    {"transfer", &SecurityProfile::transfer}, {"crosslevel", &SecurityProfile::crossLevelTransfer},
    {"ratio", &SecurityProfile::ratioCheck},  {"sysop", &SecurityProfile::sysopMenu},
    {"bytebank", &SecurityProfile::byteBank},
};
// A new limit belongs here and a new flag in the table above, since the table decides how the
// value is checked.
constexpr LimitKey kLimitKeys[] = {
    {"maxwithdraw", &SecurityProfile::maxDailyWithdrawal}, {"maxbalance", &SecurityProfile::maxBalance},
    {"maxfiles", &SecurityProfile::maxBankedDownloads},    {"maxkb", &SecurityProfile::maxBankedKilobytes},
    {"dayfiles", &SecurityProfile::maxDailyDownloads},     {"daykb", &SecurityProfile::maxDailyKilobytes},
};
// Sizes the seen array in ParseProfileLine: 7 flags and 6 limits make 13.
constexpr size_t kKeyCount = std::size(kFlagKeys) + std::size(kLimitKeys);

// Keys are numbered from 0: the flags first, then the limits.
bool IsFlagKey(size_t i) {
  return i < std::size(kFlagKeys);
}
// i must be below kKeyCount. Key 7 is the first limit, at index 7 - 7 = 0 of its table.
const char* KeyName(size_t i) {
  return IsFlagKey(i) ? kFlagKeys[i].key : kLimitKeys[i - std::size(kFlagKeys)].key;
}

// Blank and "|" are escaped too, although printable, because they separate words in the text form:
// a blank flag shows as \x20. The four characters and their terminator fit the buffer.
std::string ShownByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte > ' ' && byte < 0x7f && c != '|') return std::string(1, c);
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}

// Splits the key=value part of a line into its words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < text.size()) {
    // "|" separates words just as a blank does, so the bar between flags and limits is optional
    // and may stand anywhere after the name.
    size_t start = text.find_first_not_of(" \t|\r", pos);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t|\r", start);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    pos = end;
  }
  return words;
}

// Parsing into an int lets 40000 be read and then refused by the range test instead of wrapping in
// 16 bits. An empty value, "+5" and "12a" are refused as well.
std::optional<int16_t> ParseLimit(std::string_view value) {
  int number = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < 0 || number > 32767)
    return std::nullopt;
  return static_cast<int16_t>(number);
}

// Expects a trimmed line that is neither empty nor a comment, as ParseProfileText passes it. The
// first "|" ends the name, so a name cannot contain one.
SecurityProfile ParseProfileLine(std::string_view line, int lineNumber) {
  size_t bar = line.find('|');
  if (bar == std::string_view::npos)
    throw TextFormatError(lineNumber, "expected NAME | key=value ..., found no \"|\" after the name");
  std::string_view name = TrimText(line.substr(0, bar));
  if (name.empty()) throw TextFormatError(lineNumber, "the profile has no name");
  if (name.size() > kProfileNameWidth)
    throw TextFormatError(lineNumber, "the name \"" + std::string(name) + "\" is longer than 11 characters");
  SecurityProfile profile;
  profile.name = std::string(name);
  // Marks the keys met so far, by key number; it serves both the duplicate test and the final
  // check for missing keys.
  bool seen[kKeyCount] = {};
  for (std::string_view word : Words(line.substr(bar + 1))) {
    size_t equals = word.find('=');
    if (equals == std::string_view::npos)
      throw TextFormatError(lineNumber, "expected key=value, found \"" + std::string(word) + "\"");
    std::string key(word.substr(0, equals));
    // Keys match in either case, and later messages show them in lower case.
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string_view value = word.substr(equals + 1);
    bool known = false;
    for (size_t i = 0; i < kKeyCount; ++i) {
      if (key != KeyName(i)) continue;
      known = true;
      if (seen[i]) throw TextFormatError(lineNumber, "\"" + key + "\" is given twice");
      seen[i] = true;
      if (IsFlagKey(i)) {
        // The stored flag is upper case even when the text has "y", because the permission rules
        // accept only 'Y'.
        std::string flag = UpperAscii(value);
        if (flag != "Y" && flag != "N")
          throw TextFormatError(lineNumber,
                                "\"" + key + "\" must be Y or N, not \"" + std::string(value) + "\"");
        profile.*kFlagKeys[i].field = flag[0];
      } else {
        std::optional<int16_t> limit = ParseLimit(value);
        if (!limit)
          throw TextFormatError(lineNumber, "\"" + key + "\" must be a whole number from 0 to 32767, not \"" +
                                                std::string(value) + "\"");
        profile.*kLimitKeys[i - std::size(kFlagKeys)].field = *limit;
      }
    }
    if (!known) throw TextFormatError(lineNumber, "unknown key \"" + key + "\"");
  }
  // Nothing is defaulted: a line that leaves out several keys is refused for the first of them in
  // table order.
  for (size_t i = 0; i < kKeyCount; ++i)
    if (!seen[i]) throw TextFormatError(lineNumber, std::string("\"") + KeyName(i) + "\" is missing");
  return profile;
}

}  // namespace

std::vector<SecurityProfile> ParseProfileText(const std::vector<std::string>& lines) {
  std::vector<SecurityProfile> profiles;
  // Runs parallel to profiles: entry j is the line that defined profile j, for the duplicate
  // message.
  std::vector<int> definedOn;
  for (size_t i = 0; i < lines.size(); ++i) {
    int lineNumber = static_cast<int>(i + 1);
    std::string_view line = TrimText(lines[i]);
    // Skipped lines still count, so line numbers in messages match the text as the sysop sees it.
    if (line.empty() || line.front() == '#') continue;
    SecurityProfile profile = ParseProfileLine(line, lineNumber);
    for (size_t j = 0; j < profiles.size(); ++j)
      if (UpperAscii(profiles[j].name) == UpperAscii(profile.name))
        throw TextFormatError(lineNumber, "the profile " + profile.name + " is already defined on line " +
                                              std::to_string(definedOn[j]));
    profiles.push_back(std::move(profile));
    definedOn.push_back(lineNumber);
  }
  if (profiles.empty()) throw TextFormatError(0, "the text defines no profile");
  return profiles;
}

std::string FormatProfileText(const std::vector<SecurityProfile>& profiles) {
  std::string text;
  for (const SecurityProfile& profile : profiles) {
    std::string name;
    std::string_view stored = profile.name;
    while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
    // Blanks inside a name are written plainly, which the parser accepts because only the first
    // "|" ends the name.
    for (char c : stored) name += c == ' ' ? std::string(" ") : ShownByte(c);
    // Pads short names so the bars line up; max keeps a name that escapes have made longer than 11
    // from being cut.
    name.resize(std::max<size_t>(name.size(), kProfileNameWidth), ' ');
    text += name + " |";
    for (const FlagKey& flag : kFlagKeys)
      text += std::string(" ") + flag.key + "=" + ShownByte(profile.*flag.field);
    text += " |";
    for (const LimitKey& limit : kLimitKeys)
      text += std::string(" ") + limit.key + "=" + std::to_string(profile.*limit.field);
    text += "\n";
  }
  return text;
}

}  // namespace minutary
