// The telnet decoder and encoder: what the client's bytes give the door, and what the door answers.
#include "common/serial/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace minutary {
namespace {

// The values are ints so that 255 can stand in a braced list, and each is appended as one char, so
// a zero inside a sequence does not end the string.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240, NOP = 241,
              AYT = 246, GA = 249, IP = 244;

struct Decoded {
  std::string keys;
  std::string replies;
};

// Each call returns what its own piece of the stream gave, while the decoder carries options and
// half-read commands over to the next call.
Decoded Decode(TelnetDecoder& decoder, std::string_view received) {
  Decoded out;
  decoder.Feed(received, out.keys, out.replies);
  return out;
}

TEST(TelnetDecoder, GreetingOffersEchoAndGoAheadAndAsksForBinaryAndTerminalType) {
  TelnetDecoder decoder;
  EXPECT_EQ(decoder.Greeting(),
            Bytes({IAC, WILL, 1, IAC, WILL, 3, IAC, WILL, 0, IAC, DO, 3, IAC, DO, 0, IAC, DO, 24}));
}

TEST(TelnetDecoder, CommandsAreStrippedAndAnswered) {
  const std::string ttypeSend = Bytes({IAC, SB, 24, 1, IAC, SE});
  struct Case {
    const char* what;
    // Whether Greeting() runs first. The decoder remembers what it offered: DO 1 after the
    // greeting is an agreement and gets no answer, and without it the same bytes get WILL 1.
    bool greeted;
    std::string received;
    std::string keys;
    std::string replies;
  };
  // Strings with a zero byte need an explicit length, and "a\xFF" is split from "b" because b is a
  // hex digit and would be read as part of the escape.
  const Case cases[] = {
      {"plain keys", true, std::string("Q\r\0", 3), std::string("Q\r\0", 3), ""},
      {"an escaped 0xFF is one key", true, Bytes({'a', IAC, IAC, 'b'}),
       "a\xFF"
       "b",
       ""},
      {"the client agrees to what the door offered: no answer", true,
       Bytes({IAC, DO, 1, IAC, DO, 3, IAC, DO, 0, IAC, WILL, 3, IAC, WILL, 0}), "", ""},
      {"agreeing to the terminal type asks for it", true, Bytes({IAC, WILL, 24}), "", ttypeSend},
      {"an offer the door did not make but performs", false, Bytes({IAC, DO, 1}), "", Bytes({IAC, WILL, 1})},
      {"an option the door does not perform is refused", true, Bytes({IAC, DO, 31, 'x'}), "x",
       Bytes({IAC, WONT, 31})},
      {"an option the client offers unasked is refused", true, Bytes({IAC, WILL, 34}), "",
       Bytes({IAC, DONT, 34})},
      {"the client turns echo off: the door agrees once", true,
       Bytes({IAC, DO, 1, IAC, DONT, 1, IAC, DONT, 1}), "", Bytes({IAC, WONT, 1})},
      {"refusals of the door's requests need no answer", true, Bytes({IAC, DONT, 1, IAC, WONT, 24}), "", ""},
      {"no-op, go-ahead, interrupt: stripped", true, Bytes({'1', IAC, NOP, IAC, GA, IAC, IP, '2'}), "12", ""},
      {"are you there", true, Bytes({IAC, AYT}), "", std::string(kTelnetAytAnswer)},
      {"a window size report", true, Bytes({IAC, SB, 31, 0, 80, 0, 25, IAC, SE, 'k'}), "k", ""},
      {"a subnegotiation that left out IAC SE ends at the next command", true,
       Bytes({IAC, SB, 31, 0, 80, IAC, DO, 31, 'k'}), "k", Bytes({IAC, WONT, 31})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new decoder for each case, since the option state left by one case would change the
    // answers in the next.
    TelnetDecoder decoder;
    if (c.greeted) decoder.Greeting();
    Decoded got = Decode(decoder, c.received);
    EXPECT_EQ(got.keys, c.keys);
    EXPECT_EQ(got.replies, c.replies);
    // The counters count received bytes, not delivered keys: 'a', IAC, IAC, 'b' gives three keys,
    // but the sum must be 4.
    EXPECT_EQ(decoder.keyBytes() + decoder.commandBytes(), c.received.size()) << "every byte accounted for";
  }
}

TEST(TelnetDecoder, TerminalTypeIsReadAndNeverReachesTheDoorAsKeys) {
  TelnetDecoder decoder;
  decoder.Greeting();
  // The reply that once toggled the graphic menus through the M of XTERM.
  const std::string reply = Bytes({IAC, WILL, 24}) + Bytes({IAC, SB, 24, 0}) + "XTERM" + Bytes({IAC, SE});
  Decoded got = Decode(decoder, reply);
  EXPECT_EQ(got.keys, "");
  EXPECT_EQ(decoder.terminalType(), "XTERM");
  EXPECT_EQ(decoder.terminalTypeReports(), 1);
  EXPECT_FALSE(TerminalTypeNamesUtf8(decoder.terminalType()));
  // A second report replaces the first name and is counted again. The name is matched in either
  // letter case and with or without the hyphen, as the next checks show.
  Decode(decoder, Bytes({IAC, SB, 24, 0}) + "xterm-utf-8" + Bytes({IAC, SE}));
  EXPECT_EQ(decoder.terminalTypeReports(), 2);
  EXPECT_TRUE(TerminalTypeNamesUtf8(decoder.terminalType()));
  EXPECT_TRUE(TerminalTypeNamesUtf8("UTF8"));
  EXPECT_FALSE(TerminalTypeNamesUtf8("ANSI-BBS"));
}

TEST(TelnetDecoder, AnySplitOfTheStreamGivesTheSameResult) {
  // The 25 bytes hold an escaped 0xFF among the keys, a plain command, a subnegotiation with an
  // escaped 0xFF inside it, a refused option and a query, so the cuts fall inside each kind of
  // sequence.
  const std::string stream = Bytes({'a', IAC, IAC, IAC, DO, 1, IAC, SB, 24, 0}) + "VT100" +
                             Bytes({IAC, IAC, IAC, SE, IAC, WILL, 34, IAC, AYT, 'z'});
  TelnetDecoder whole;
  whole.Greeting();
  Decoded all = Decode(whole, stream);
  // Cut 0 and cut 25 hand the decoder an empty piece, which must change nothing.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    TelnetDecoder split;
    split.Greeting();
    Decoded first = Decode(split, std::string_view(stream).substr(0, cut));
    Decoded second = Decode(split, std::string_view(stream).substr(cut));
    EXPECT_EQ(first.keys + second.keys, all.keys);
    EXPECT_EQ(first.replies + second.replies, all.replies);
    EXPECT_EQ(split.terminalType(), whole.terminalType());
  }
  // The loop only compares split results with the whole one, so the whole result is checked
  // against fixed values here; otherwise the same mistake in both would pass.
  EXPECT_EQ(all.keys, "a\xFFz");
  EXPECT_EQ(whole.terminalType(), "VT100");
}

TEST(TelnetDecoder, LongSubnegotiationIsReadWholeAndKeptShort) {
  TelnetDecoder decoder;
  const std::string stream = Bytes({IAC, SB, 24, 0}) + std::string(5000, 'A') + Bytes({IAC, SE}) + "ok";
  Decoded got = Decode(decoder, stream);
  EXPECT_EQ(got.keys, "ok");
  // The two bytes taken off are the option number 24 and the 0 before the name. What exceeds the
  // limit is dropped but still consumed up to IAC SE, which is why "ok" are the only keys.
  EXPECT_EQ(decoder.terminalType().size(), TelnetDecoder::kMostSubnegotiation - 2);
}

TEST(TelnetEncoder, DoublesEveryFF) {
  EXPECT_EQ(EncodeTelnetData("plain\r\n"), "plain\r\n");
  EXPECT_EQ(EncodeTelnetData("\xFF"), "\xFF\xFF");
  EXPECT_EQ(EncodeTelnetData("a\xFF\xFF"
                             "b"),
            "a\xFF\xFF\xFF\xFF"
            "b");
  // What is encoded decodes back to the same bytes, for every byte value.
  std::string all;
  // The counter is an int because a char could not reach 256. Only byte 255 is doubled, so 257
  // encoded bytes come back as 256.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  TelnetDecoder decoder;
  EXPECT_EQ(Decode(decoder, EncodeTelnetData(all)).keys, all);
}

}  // namespace
}  // namespace minutary
