#include "common/text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace minutary {
namespace {

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t codePoint;
    const char* utf8;
  } cases[] = {
      {0xC9, 0x2554, "╔"}, {0xCD, 0x2550, "═"},      {0xBB, 0x2557, "╗"}, {0xC8, 0x255A, "╚"},
      {0xBC, 0x255D, "╝"}, {0xBA, 0x2551, "║"},      {0xAE, 0x00AB, "«"}, {0xAF, 0x00BB, "»"},
      {0xDB, 0x2588, "█"}, {0xB0, 0x2591, "░"},      {0xB2, 0x2593, "▓"}, {0x01, 0x263A, "☺"},
      {0x0D, 0x266A, "♪"}, {0x1B, 0x2190, "←"},      {0x7F, 0x2302, "⌂"}, {0x82, 0x00E9, "é"},
      {0xE1, 0x00DF, "ß"}, {0xFF, 0x00A0, "\u00A0"}, {'A', U'A', "A"},    {' ', U' ', " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.codePoint) << int(c.byte);
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
  }
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xCD\xBB Menu \xAE\xAF"), "╔══╗ Menu «»");
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndReadsBack) {
  std::set<char32_t> seen;
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t codePoint = Cp437ToUnicode(static_cast<uint8_t>(byte));
    EXPECT_TRUE(seen.insert(codePoint).second) << "byte " << byte << " shares its glyph";
    EXPECT_EQ(UnicodeToCp437(codePoint), std::optional<uint8_t>(static_cast<uint8_t>(byte))) << byte;
    all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437, ReverseLookUpTakesControlsAndRefusesWhatIsNotInTheTable) {
  EXPECT_EQ(Utf8ToCp437("╔═╗\r\n║é║"), "\xC9\xCD\xBB\r\n\xBA\x82\xBA");
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign came after the PC
  for (const char* bad : {"€", "abc\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
    EXPECT_THROW(Utf8ToCp437(bad), std::invalid_argument) << bad;
  }
}

TEST(Utf8, EncodesAndDecodesEachLength) {
  for (char32_t codePoint : {U'\x41', U'\xE9', U'\x2554', U'\x1F600'}) {
    std::string encoded;
    AppendUtf8(encoded, codePoint);
    std::string_view rest = encoded;
    EXPECT_EQ(TakeUtf8(rest), std::optional<char32_t>(codePoint));
    EXPECT_TRUE(rest.empty());
  }
  std::string replaced;
  AppendUtf8(replaced, 0xD800);
  EXPECT_EQ(replaced, "\uFFFD");
}

}  // namespace
}  // namespace minutary
