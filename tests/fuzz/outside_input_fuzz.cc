// A fuzz target for what the door reads from outside: the telnet decoder (the caller's bytes) and the
// DOOR.SYS and DOOR32.SYS readers with the time hand-back (the host's file). Built as a libFuzzer
// target with clang (-DMINUTARY_LIBFUZZER=ON), or with the standalone driver in
// outside_input_driver.cc, which the test command runs for a few seconds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/dos_files.h"
#include "common/serial/telnet_codec.h"
#include "common/text/numbers.h"
#include "door/config/host_drop_file.h"

namespace minutary {
namespace {

// An always-on check: a fuzz finding must stop the run loudly.
void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

// Every byte is a key or part of a command, whatever the split; an encoded text decodes to itself.
void FuzzTelnet(std::string_view input, uint8_t cut) {
  TelnetDecoder whole;
  std::string keys;
  std::string replies;
  whole.Greeting();
  whole.Feed(input, keys, replies);
  Check(whole.keyBytes() + whole.commandBytes() == input.size(), "every byte accounted for");
  Check(keys.size() <= whole.keyBytes(), "no key out of nothing");

  TelnetDecoder split;
  std::string splitKeys;
  std::string splitReplies;
  split.Greeting();
  const std::size_t at = input.empty() ? 0 : cut % (input.size() + 1);
  split.Feed(input.substr(0, at), splitKeys, splitReplies);
  split.Feed(input.substr(at), splitKeys, splitReplies);
  Check(splitKeys == keys && splitReplies == replies, "a split reads the same");
  Check(split.terminalType() == whole.terminalType(), "a split reads the same terminal type");

  TelnetDecoder plain;
  std::string back;
  std::string none;
  plain.Feed(EncodeTelnetData(input), back, none);
  Check(back == input, "encoded data decodes to itself");
}

// The readers take any text; the hand-back changes only the time fields.
void FuzzDropFile(std::string_view input, uint8_t minutes) {
  const std::vector<std::string> lines = Lines(input);
  DropLines doorSys = DropLinesFromDoorSys(lines);
  DropLines door32 = DropLinesFromDoor32Sys(lines);
  (void)Door32ConnectionFrom(lines);
  (void)doorSys.Number(8);
  (void)door32.Number(8);

  const auto kind = minutes % 2 == 0 ? DropFileKind::kDoorSys : DropFileKind::kDoor32Sys;
  const std::string rewritten = WithTimeLeft(kind, input, minutes);
  const std::vector<std::string> after = Lines(rewritten);
  const std::size_t field = kind == DropFileKind::kDoorSys ? 19 : 9;
  Check(after.size() >= field, "the time field is there");
  Check(after[field - 1] == std::to_string(minutes), "the time field holds the minutes");
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (n + 1 == field || (kind == DropFileKind::kDoorSys && n + 1 == 18)) continue;
    Check(after[n] == lines[n], "every other line kept");
  }
}

}  // namespace
}  // namespace minutary

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (data[0] % 2 == 0) {
    minutary::FuzzTelnet(input, data[1]);
  } else {
    minutary::FuzzDropFile(input, data[1]);
  }
  return 0;
}
