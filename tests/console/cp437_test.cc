/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8 text. A few
 * known glyphs are tried first, then all 256 bytes against a second table written out here, then
 * the whole range as one string there and back. The remaining tests cover input that must be
 * refused and the UTF-8 encoder and decoder on their own.
 */
#include "common/text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace minutary {
namespace {

using std::literals::operator""sv;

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
    // The cast to int makes a failure print the byte's number rather than a character.
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.codePoint) << int(c.byte);
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
  }
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xCD\xBB Menu \xAE\xAF"), "╔══╗ Menu «»");
}

// Code page 437 as the PC's character generator draws it, written out here glyph by glyph, sixteen
// bytes to a row, apart from the door's table: a wrong entry there shows as a difference here. Byte 0
// (drawn blank) is U+0000, bytes 1-31 and 127 are their screen glyphs, 255 is the no-break space.
constexpr std::u32string_view kCodePage437[16] = {
    U"\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼"sv, U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"sv,  U" !\"#$%&'()*+,-./"sv, U"0123456789:;<=>?"sv,
    U"@ABCDEFGHIJKLMNO"sv,  U"PQRSTUVWXYZ[\\]^_"sv, U"`abcdefghijklmno"sv,  U"pqrstuvwxyz{|}~⌂"sv,
    U"ÇüéâäàåçêëèïîìÄÅ"sv,  U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"sv,  U"áíóúñÑªº¿⌐¬½¼¡«»"sv,  U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"sv,
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"sv,  U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"sv,  U"αßΓπΣσµτΦΘΩδ∞φε∩"sv,  U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"sv,
};

TEST(Cp437, EveryByteIsThePcsOwnGlyph) {
  for (int row = 0; row < 16; ++row) {
    // Guards the indexing below. Row 0 begins with U+0000, so it needs its sv suffix: built from a
    // plain pointer, that view would end at once with length 0.
    ASSERT_EQ(kCodePage437[row].size(), 16u) << "row " << row;
    for (int column = 0; column < 16; ++column) {
      // Row 12, column 9 is byte 0xC9, the corner "╔".
      const int byte = row * 16 + column;
      const char32_t glyph = kCodePage437[row][static_cast<size_t>(column)];
      EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(byte)), glyph) << "byte 0x" << std::hex << byte;
      EXPECT_EQ(UnicodeToCp437(glyph), std::optional<uint8_t>(static_cast<uint8_t>(byte)))
          << "glyph U+" << std::hex << static_cast<uint32_t>(glyph);
    }
  }
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndReadsBack) {
  std::set<char32_t> seen;
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t codePoint = Cp437ToUnicode(static_cast<uint8_t>(byte));
    // A glyph used twice would leave one of its bytes with no way back, since the reverse look-up
    // can return only one.
    EXPECT_TRUE(seen.insert(codePoint).second) << "byte " << byte << " shares its glyph";
    EXPECT_EQ(UnicodeToCp437(codePoint), std::optional<uint8_t>(static_cast<uint8_t>(byte))) << byte;
    all.push_back(static_cast<char>(byte));
  }
  // The string includes the zero byte and the control bytes, so line ends also survive the trip,
  // as the glyphs "♪" and "◙".
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437, ReverseLookUpTakesControlsAndRefusesWhatIsNotInTheTable) {
  // Raw carriage returns and line feeds pass through as themselves, so byte 0x0D can be reached
  // both from the control character and from "♪".
  EXPECT_EQ(Utf8ToCp437("╔═╗\r\n║é║"), "\xC9\xCD\xBB\r\n\xBA\x82\xBA");
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign came after the PC
  // The euro sign is valid UTF-8 without a code page byte. The others are malformed: a sequence
  // cut short, an overlong "/", the surrogate U+D800, a value above U+10FFFF and a lone
  // continuation byte.
  for (const char* bad : {"€", "abc\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
    EXPECT_THROW(Utf8ToCp437(bad), std::invalid_argument) << bad;
  }
}

TEST(Utf8, EncodesAndDecodesEachLength) {
  // These take one, two, three and four bytes. TakeUtf8 removes what it reads from the view, so an
  // empty rest shows that the whole sequence was used.
  for (char32_t codePoint : {U'\x41', U'\xE9', U'\x2554', U'\x1F600'}) {
    std::string encoded;
    AppendUtf8(encoded, codePoint);
    std::string_view rest = encoded;
    EXPECT_EQ(TakeUtf8(rest), std::optional<char32_t>(codePoint));
    EXPECT_TRUE(rest.empty());
  }
  std::string replaced;
  // A surrogate has no UTF-8 form, so the replacement character is written instead.
  AppendUtf8(replaced, 0xD800);
  EXPECT_EQ(replaced, "\uFFFD");
}

}  // namespace
}  // namespace minutary
