// Telnet and UTF-8 over the caller's line: the decorators over a scripted line and over a real
// socket pair, as the door reads and writes through them.
#include "common/serial/telnet_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "common/serial/carrier_lost_event.h"
#include "common/serial/charset_line.h"
#include "common/serial/make_line.h"
#include "common/serial/scripted_line.h"
#include "common/serial/telnet_codec.h"
#include "tests/serial/line_test_helpers.h"
#include "tests/support/forwarding_line.h"

namespace minutary {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

constexpr int IAC = 255, DO = 253, WILL = 251, SB = 250, SE = 240;

// Asks CharWaiting before each ReadChar, because ReadChar gives 0 on an empty line and that looks
// the same as a zero byte. CharWaiting throws CarrierLostEvent once the carrier is gone, so this
// is for a live line.
std::string ReadAll(Line& line) {
  std::string got;
  while (line.CharWaiting() != 0) got += static_cast<char>(line.ReadChar());
  return got;
}

// The script is declared before the telnet line that forwards to it, so it is built first and
// destroyed last. Taking the output after opening discards the greeting, and tests then see only
// what they cause themselves.
struct TelnetOverScript {
  ScriptedLine script{false};
  TelnetLine telnet{std::make_unique<ForwardingLine>(script)};
  TelnetOverScript() {
    telnet.OpenPort(1, 0, 0, 0, 0, 0);
    script.TakeOutput();
  }
};

TEST(TelnetLine, OpeningTheLineNegotiatesAndPortZeroDoesNot) {
  ScriptedLine script{false};
  TelnetLine telnet{std::make_unique<ForwardingLine>(script)};
  telnet.OpenPort(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(script.output(), "");
  telnet.OpenPort(1, 0, 0, 0, 0, 0);
  EXPECT_EQ(script.output(), TelnetDecoder{}.Greeting());
}

TEST(TelnetLine, OnlyTheCallersKeysArriveAndAnswersGoBack) {
  TelnetOverScript t;
  // DO 1 agrees to an offer in the greeting and gets no answer; WILL 24 gets the request for the
  // name; the doubled IAC is one key of value 255.
  t.script.Feed(Bytes({IAC, DO, 1, IAC, WILL, 24}) + "Y" + Bytes({IAC, IAC}));
  // Two keys have arrived and the answer is still 1, so the value must not be taken for a count.
  EXPECT_EQ(t.telnet.CharWaiting(), 1);
  EXPECT_EQ(ReadAll(t.telnet), "Y\xFF");
  EXPECT_EQ(t.telnet.ReadChar(), 0);
  EXPECT_EQ(t.script.TakeOutput(), Bytes({IAC, SB, 24, 1, IAC, SE})) << "asks for the terminal type";
  t.telnet.SendString("\xFF\r\n");
  EXPECT_EQ(t.script.TakeOutput(), "\xFF\xFF\r\n");
}

TEST(TelnetLine, AWaitWokenOnlyByCommandsGoesOnWaiting) {
  TelnetOverScript t;
  // The two pieces arrive separately. The first holds a command and no key, so a wait that
  // returned as soon as bytes came in would report input where there is nothing to read.
  t.script.FeedLater(Bytes({IAC, DO, 3}));
  t.script.FeedLater("k");
  EXPECT_EQ(t.telnet.WaitForInput(-1, 1000), WaitResult::kLineInput);
  EXPECT_EQ(ReadAll(t.telnet), "k");
  t.script.FeedLater(Bytes({IAC, DO, 3}));
  EXPECT_EQ(t.telnet.WaitForInput(-1, 0), WaitResult::kTimeOut);
  EXPECT_EQ(t.telnet.CharWaiting(), 0);
}

TEST(TelnetLine, FlushKeepsACommandCutInTwoWhole) {
  TelnetOverScript t;
  std::string type;
  t.telnet.onTerminalType = [&type](const std::string& reported) { type = reported; };
  t.script.Feed(Bytes({IAC, SB, 24, 0}) + "XT");
  // The flush comes in the middle of the terminal name. If it also reset the decoder, "ERM" would
  // arrive as three keys; the state has to survive so that "XT" and "ERM" join into "XTERM".
  t.telnet.FlushInput();
  t.script.Feed("ERM" + Bytes({IAC, SE}) + "z");
  EXPECT_EQ(ReadAll(t.telnet), "z");
  EXPECT_EQ(type, "XTERM");
}

TEST(TelnetLine, CarrierLossIsTheLineBelowsOwn) {
  TelnetOverScript t;
  t.script.Feed("a");
  t.script.SetCarrier(false);
  EXPECT_EQ(t.telnet.CarrierLost(), 1);
  // The hang-up is reported although the 'a' fed before it has not been read. After that ReadChar
  // still returns quietly, while CharWaiting throws, so a loop that polls CharWaiting is the one
  // that notices the loss.
  EXPECT_EQ(t.telnet.WaitForInput(-1, 1000), WaitResult::kHangUp);
  EXPECT_NO_THROW(t.telnet.ReadChar());
  EXPECT_THROW(t.telnet.CharWaiting(), CarrierLostEvent);
}

TEST(CharsetLine, BoxCharactersGoOutAsUtf8AndControlsStay) {
  ScriptedLine script{false};
  CharsetLine line{std::make_unique<ForwardingLine>(script), true};
  line.OpenPort(1, 0, 0, 0, 0, 0);
  // Bytes C9, CD, BB, B0 and DB are code page 437 box and block characters, and each becomes a
  // three-byte UTF-8 sequence. Escape, carriage return, line feed, form feed and backspace have
  // glyphs in that code page too, but must go out unchanged to keep working as controls.
  line.SendString("\xC9\xCD\xBB\xB0\xDB\x1b[1;37;40mA\r\n\x0c\x08 ");
  EXPECT_EQ(script.TakeOutput(), "╔═╗░█\x1b[1;37;40mA\r\n\x0c\x08 ");
  line.SetUtf8(false);
  line.SendString("\xC9");
  EXPECT_EQ(script.TakeOutput(), "\xC9");
}

TEST(CharsetLine, TypedUtf8ComesBackAsCodePage437) {
  struct Case {
    const char* what;
    std::string typed;
    std::string keys;
  };
  // The smiley is the code page's glyph for byte 1, so passing it on would give the door a control
  // key. C9 could begin a two-byte sequence, but 'x' cannot continue it, so both come through as
  // typed; FF does not occur in UTF-8 at all.
  const Case cases[] = {
      {"ASCII", "Ab1\r", "Ab1\r"},
      {"letters the code page has", "éÜ½", "\x82\x9A\xAB"},
      {"a character it lacks is dropped", "a€b", "ab"},
      {"a glyph of a control byte is dropped", "☺", ""},
      {"a byte that is not UTF-8 is taken as it is", "\xC9x\xFF", "\xC9x\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedLine script{false};
    CharsetLine line{std::make_unique<ForwardingLine>(script), true};
    line.OpenPort(1, 0, 0, 0, 0, 0);
    script.Feed(c.typed);
    EXPECT_EQ(ReadAll(line), c.keys);
  }
  // A character whose bytes arrive apart.
  ScriptedLine script{false};
  CharsetLine line{std::make_unique<ForwardingLine>(script), true};
  line.OpenPort(1, 0, 0, 0, 0, 0);
  // E2 95 94 is the UTF-8 form of the corner that is C9 in code page 437. The first two bytes must
  // be held back and give no key until the third completes them.
  script.Feed("\xE2\x95");
  EXPECT_EQ(ReadAll(line), "");
  script.Feed("\x94");
  EXPECT_EQ(ReadAll(line), "\xC9");
}

// The door's end and the client's end of a connected socket.
struct SocketPair {
  int door = -1;
  int client = -1;
  // A failed socketpair leaves both descriptors at -1, which the tests check before they use the
  // door's end and the destructor checks before closing.
  SocketPair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      door = fds[0];
      client = fds[1];
    }
  }
  ~SocketPair() {
    if (door >= 0) close(door);
    if (client >= 0) close(client);
  }
  // Blocks until `count` bytes have come, or the stream ends or fails, since one message may
  // arrive in several reads. A line that sends too little while it stays open therefore hangs the
  // test rather than failing it.
  std::string ClientReads(std::size_t count) {
    std::string got;
    char buffer[256];
    while (got.size() < count) {
      // Asking for no more than is still missing leaves the bytes of the next message in the
      // socket for the next call.
      ssize_t n = read(client, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  void ClientWrites(std::string_view bytes) {
    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // runs on.
    ASSERT_EQ(write(client, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
};

TEST(SocketLine, TelnetOnAnInheritedSocketInUtf8SeesTheHangUp) {
  // Declared before the line and so destroyed after it: the pair does not close the door's
  // descriptor while the line still exists.
  SocketPair pair;
  ASSERT_GE(pair.door, 0);
  LineChoice choice = LineChoiceFromOption("socket:" + std::to_string(pair.door));
  ASSERT_EQ(choice.kind, LineChoice::Kind::kSocket);
  choice.charset = LineCharset::kUtf8;
  std::unique_ptr<Line> line = MakeLine(choice, [](std::string_view) { return std::nullopt; });
  line->OpenPort(1, 0, 0, 0, 0, 0);
  const std::string greeting = TelnetDecoder{}.Greeting();
  EXPECT_EQ(pair.ClientReads(greeting.size()), greeting);
  pair.ClientWrites(Bytes({IAC, WILL, 24}));
  // Reading through the line is what makes it decode the client's offer and answer it, so this
  // must come before the client reads the request. The offer holds no key, hence the empty result.
  EXPECT_EQ(ReceiveThrough(*line, 1, 200), "");
  const std::string send = Bytes({IAC, SB, 24, 1, IAC, SE});
  EXPECT_EQ(pair.ClientReads(send.size()), send);
  pair.ClientWrites(Bytes({IAC, SB, 24, 0}) + "XTERM" + Bytes({IAC, SE}) + "M");
  EXPECT_EQ(ReceiveThrough(*line, 1, 5000), "M");
  // The text is turned into UTF-8 before the telnet layer sees it. Byte FF becomes C2 A0, which
  // holds no 255 to double; with the layers the other way round it would be doubled first and the
  // client would get two no-break spaces.
  line->SendString("\xCD\xFF");
  const std::string expected = std::string("═") + "\xC2\xA0";  // byte 255 is the no-break space
  EXPECT_EQ(pair.ClientReads(expected.size()), expected);

  close(pair.client);
  // Keeps the destructor from closing the same number again, which might by then belong to another
  // descriptor.
  pair.client = -1;
  EXPECT_EQ(line->WaitForInput(-1, 5000), WaitResult::kHangUp);
  EXPECT_EQ(line->CarrierLost(), 1);
}

// The stop descriptor, the send limit and the descriptor to watch reach the socket through both
// layers (telnet and UTF-8): a stop signal ends a telnet caller's visit as a hang-up too.
TEST(SocketLine, TheLayersPassTheStopAndTheHangUpWatchDown) {
  SocketPair pair;
  ASSERT_GE(pair.door, 0);
  LineChoice choice = LineChoiceFromOption("socket:" + std::to_string(pair.door));
  choice.charset = LineCharset::kUtf8;
  std::unique_ptr<Line> line = MakeLine(choice, [](std::string_view) { return std::nullopt; });
  int stop[2];
  ASSERT_EQ(pipe(stop), 0);
  line->WatchStopDescriptor(stop[0]);
  EXPECT_EQ(line->HangUpWatchDescriptor(), -1) << "not before the port is taken";
  line->OpenPort(1, 0, 0, 0, 0, 0);
  EXPECT_EQ(line->HangUpWatchDescriptor(), pair.door);
  EXPECT_TRUE(line->NamesItsOwnDevice());
  EXPECT_EQ(line->WaitForInput(-1, 0), WaitResult::kTimeOut);
  pair.ClientWrites("k");
  EXPECT_EQ(line->WaitForExtraInput(-1, 0), WaitResult::kTimeOut) << "a caller's key does not end it";
  ASSERT_EQ(write(stop[1], "x", 1), 1);
  // The 'k' is still unread and the client's end is still open, so the hang-up reported by both
  // waits and by CarrierLost comes from the stop pipe alone.
  EXPECT_EQ(line->WaitForExtraInput(-1, 5000), WaitResult::kHangUp);
  EXPECT_EQ(line->WaitForInput(-1, 5000), WaitResult::kHangUp);
  EXPECT_EQ(line->CarrierLost(), 1);
  close(stop[0]);
  close(stop[1]);
}

TEST(SocketLine, ChoicesAndCharsets) {
  EXPECT_TRUE(LineChoiceFromOption("telnet").telnet);
  // "telnet" is standard input and output with the telnet layer on top, not a kind of its own, and
  // letter case does not matter. A socket option without a usable number gives descriptor -1.
  EXPECT_EQ(LineChoiceFromOption("TELNET").kind, LineChoice::Kind::kStdio);
  EXPECT_FALSE(LineChoiceFromOption("stdio").telnet);
  EXPECT_EQ(LineChoiceFromOption("socket:7").socketFd, 7);
  EXPECT_EQ(LineChoiceFromOption("socket:x").socketFd, -1);
  EXPECT_EQ(LineChoiceFromOption("socket:").socketFd, -1);
  EXPECT_EQ(LineCharsetFromText("UTF-8"), LineCharset::kUtf8);
  EXPECT_EQ(LineCharsetFromText("cp437"), LineCharset::kCp437);
  EXPECT_EQ(LineCharsetFromText("latin1"), std::nullopt);

  // MINUTARY_CHARSET applies when nothing was chosen; a chosen charset wins.
  auto utf8Environment = [](std::string_view name) -> std::optional<std::string> {
    if (name == "MINUTARY_CHARSET") return "utf8";
    return std::nullopt;
  };
  LineChoice stdio = LineChoiceFromOption("stdio");
  // The line made here lives only to the end of the statement, so the cast pointer is compared
  // with null and not kept.
  EXPECT_NE(dynamic_cast<CharsetLine*>(MakeLine(stdio, utf8Environment).get()), nullptr);
  stdio.charset = LineCharset::kCp437;
  EXPECT_EQ(dynamic_cast<CharsetLine*>(MakeLine(stdio, utf8Environment).get()), nullptr);
}

}  // namespace
}  // namespace minutary
