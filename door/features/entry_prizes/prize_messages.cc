#include "door/features/entry_prizes/prize_messages.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/data/prize_record.h"
#include "common/files/dos_files.h"
#include "common/text/text_fields.h"
#include "door/core/visit_log.h"

namespace minutary {
namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

bool IsPlainMessageName(std::string_view messageName) {
  const std::string_view base = TrimTrailingBlanks(messageName);
  if (base.empty() || base.size() > kPrizeMessageNameWidth) return false;
  for (char c : base)
    if (!IsNameCharacter(c)) return false;
  return true;
}

std::optional<std::vector<std::string>> LoadPrizeMessage(Visit& visit, std::string_view messageName) {
  const std::string base(TrimTrailingBlanks(messageName));
  // A prize without a message name (contest prizes may come so) simply has the built-in texts.
  if (base.empty()) return std::nullopt;
  if (!IsPlainMessageName(base)) {
    AppendVisitLog(visit, VisitLogLead(visit) + " prize message name refused: " + base);
    return std::nullopt;
  }
  const std::string fileName = base + kPrizeMessageExtension;
  const std::string path = ResolveDosPath(JoinPath(visit.doorDirectory, fileName));
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  const std::string previousFileName = visit.currentFileName;
  visit.currentFileName = fileName;
  const uintmax_t length = std::filesystem::file_size(path, error);
  std::optional<std::vector<std::string>> message;
  // An empty message file is one the sysop has not written yet: it goes, and the defaults show.
  if (!error && length == 0) {
    unlink(path.c_str());
  } else {
    message = ReadTextLines(path, fileName);
  }
  visit.currentFileName = previousFileName;
  return message;
}

}  // namespace minutary
