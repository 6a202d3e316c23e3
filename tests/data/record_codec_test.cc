// The three record formats against bytes built by hand from the file layouts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/data/master_item.h"
#include "common/data/prize_record.h"
#include "common/data/user_record.h"
#include "common/data/user_record_fields.h"

namespace minutary {
namespace {

// A record image of fixed size, filled one field at a time by offset. It starts from a single fill
// byte, so whatever a test does not set has a known value too. Each setter returns the object so
// that calls can be chained.
class Bytes {
 public:
  explicit Bytes(size_t size, uint8_t fill = 0) : bytes_(size, fill) {}
  Bytes& At(size_t offset, std::initializer_list<uint8_t> values) {
    // The checked at() throws when a value would run past the record, so a wrong offset in a
    // fixture fails the test instead of writing outside the buffer.
    for (uint8_t value : values) bytes_.at(offset++) = value;
    return *this;
  }
  Bytes& Text(size_t offset, const std::string& text) {
    for (char c : text) bytes_.at(offset++) = static_cast<uint8_t>(c);
    return *this;
  }
  const std::vector<uint8_t>& get() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The encoders return arrays of fixed size while the fixtures are vectors. Copying into a vector
// lets the two be compared directly.
template <size_t N>
std::vector<uint8_t> Vector(const std::array<uint8_t, N>& bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(UserRecordCodec, EveryFieldAtItsOffset) {
  // Numbers are stored low byte first and negative ones in two's complement: 2c 01 is 0x012c, or
  // 300, and fe ff is 0xfffe, or -2. Neighbouring fields mostly get different values, so reading
  // one in place of another shows up.
  Bytes fixture(kUserRecordSize, 0);
  fixture.Text(0, "John Smith               ")
      .At(25, {0x2c, 0x01})  // banked kilobytes 300
      .At(27, {0xfe, 0xff})  // banked downloads -2
      .At(29, {0x9c, 0xff})  // kilobytes withdrawn today -100
      .At(31, {0x05, 0x00})  // downloads withdrawn today 5
      .Text(33, "Y")         // byte bank override
      .At(34, {1, 2, 3, 4, 5})
      .Text(39, "N ")  // bank menu, gamble menu overrides
      .At(41, {0xaa})
      .Text(42, "YN Y")      // file ratio, transfer, sysop menu, cross-level
      .At(46, {0x3c, 0x00})  // maximum daily withdrawal 60
      .At(48, {0xff, 0xff})  // maximum balance -1
      .At(50, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19})
      .Text(60, "12-20-1991")
      .At(70, {0x00, 0x80})  // bank balance -32768
      .Text(72, "NORMAL      ")
      .At(84, {0xff, 0x7f})  // withdrawn today 32767
      .At(86, {0x0f, 0x27})  // trivia pointer 9999
      .At(88, {0x03, 0x00})
      .Text(90, "N")
      .At(91, {0x40, 0xe2, 0x01, 0x00})  // hand-over end moment 123456
      .At(95, {0xde, 0xad})
      .Text(97, "Y")
      .Text(98, "XXX")
      .At(101, {0x00, 0x7f, 0x80, 0xfe, 0xff, 0x20});

  UserRecord record = DecodeUserRecord(fixture.get());
  EXPECT_EQ(record.name, "John Smith               ");
  EXPECT_EQ(record.bankedKilobytes, 300);
  EXPECT_EQ(record.bankedDownloads, -2);
  EXPECT_EQ(record.kilobytesWithdrawnToday, -100);
  EXPECT_EQ(record.downloadsWithdrawnToday, 5);
  // The seven letters come from offsets 33, 39, 40, 42, 43, 44 and 45, which are not one run: the
  // bytes at 34 to 38 and at 41 are reserved and sit between them.
  EXPECT_EQ(record.overrides, (UserOverrides{'Y', 'N', ' ', 'Y', 'N', ' ', 'Y', 60, -1}));
  EXPECT_EQ(record.lastOnDate, "12-20-1991");
  EXPECT_EQ(record.bankBalance, -32768);
  EXPECT_EQ(record.securityLevel, "NORMAL      ");
  EXPECT_EQ(record.withdrawnToday, 32767);
  EXPECT_EQ(record.triviaPointer, 9999);
  EXPECT_EQ(record.triviaAttemptsToday, 3);
  EXPECT_EQ(record.graphicMenus, 'N');
  EXPECT_EQ(record.handOverEndMoment, 123456);
  // The bytes de ad make 0xadde, which is above 32767. The cast gives the same negative number
  // that the signed 16-bit field holds.
  EXPECT_EQ(record.handOverDay, static_cast<int16_t>(0xadde));
  EXPECT_EQ(record.prizeFlag, true);
  // Every reserved byte, odd values included, comes back out exactly as it went in.
  EXPECT_EQ(Vector(EncodeUserRecord(record)), fixture.get());

  // The whole-file scans read the same fields in place, through the same layout.
  const EncodedUserRecord fields(fixture.get().data());
  EXPECT_EQ(fields.name(), record.name);
  EXPECT_EQ(fields.bankBalance(), -32768);
  EXPECT_EQ(fields.bankedKilobytes(), 300);
  EXPECT_EQ(fields.bankedDownloads(), -2);
}

TEST(UserRecordCodec, PrizeFlagIsYesOnlyForY) {
  struct Case {
    uint8_t stored;
    bool waiting;
  };
  for (const Case& c :
       {Case{'Y', true}, Case{'N', false}, Case{'y', false}, Case{' ', false}, Case{0, false}}) {
    SCOPED_TRACE(static_cast<int>(c.stored));
    std::vector<uint8_t> bytes = Vector(EncodeUserRecord(NewUserRecord("Jane Doe", "NORMAL")));
    // The flag byte is put in after encoding, because a record's flag is a bool and has no way to
    // ask for odd values such as 'y' or 0.
    bytes[97] = c.stored;
    UserRecord record = DecodeUserRecord(bytes);
    EXPECT_EQ(record.prizeFlag, c.waiting);
    EXPECT_EQ(Vector(EncodeUserRecord(record))[97], c.stored) << "an unchanged flag keeps its byte";
    record.prizeFlag = true;
    EXPECT_EQ(Vector(EncodeUserRecord(record))[97], 'Y');
    record.prizeFlag = false;
    // The record remembers the byte it was read with. A stored 'y' becomes 'Y' while the flag is
    // true and goes back to 'y' when it is false again, since 'y' already means no. Only a stored
    // 'Y' has to be replaced by 'N'.
    EXPECT_EQ(Vector(EncodeUserRecord(record))[97], c.waiting ? 'N' : c.stored);
  }
}

// The hand-over day's field names the day again from any day within 89 years of it, across the
// 16 bits' wrap and before 2000, and is never 0, which is left for a record no hand-over wrote.
TEST(UserRecordCodec, HandOverDayNamesTheDayNearestToday) {
  constexpr int32_t k2000 = 2451545;  // 01-01-2000
  struct Case {
    int32_t day;
    int32_t today;
  };
  // Leaving out 0 gives the field 65535 values, so the count comes round after that many days. A
  // day can then be told from others up to 32767 days either way, as 2 * 32767 + 1 = 65535. The
  // last two cases sit exactly on those limits.
  const Case cases[] = {
      {2461395, 2461395},              // the same day
      {2461395, 2461396},              // a sysop program started after midnight
      {2461396, 2461395},              // a clock set back meanwhile
      {k2000, k2000 + 1},              // the first day counted
      {k2000 + 65534, k2000 + 65535},  // the last day before the count comes round
      {k2000 + 65534, k2000 + 65536},  // and across it
      {2448258, 2448258 + 32767},      // 01-01-1991, nearly 90 years on
      {2448258 + 32767, 2448258},      // and as far back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + " read on " + std::to_string(c.today));
    EXPECT_EQ(HandOverDayOf(HandOverDayField(c.day), c.today), c.day);
  }
  // The loop starts two days before the first day counted and runs through two whole rounds and a
  // little more, so it crosses each place where the value starts again and could come out as 0.
  // ASSERT stops at the first bad day instead of reporting thousands.
  for (int32_t day = k2000 - 2; day < k2000 + 2 * 65535 + 2; ++day)
    ASSERT_NE(HandOverDayField(day), 0) << day;
  // A field of 0 gives back whatever day is passed as today, so callers need no separate test for
  // a record without a hand-over.
  EXPECT_EQ(HandOverDayOf(0, 2461396), 2461396) << "no hand-over day written: today";
}

TEST(UserRecordCodec, TextFieldsAreCutOrPadded) {
  // The name has 30 characters and its field 25, so it ends at Y. The level is cut to 12
  // characters in the same way, while "Never" is filled with blanks to 10.
  UserRecord record = NewUserRecord("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "VERY LONG LEVEL NAME");
  record.lastOnDate = "Never";
  std::vector<uint8_t> bytes = Vector(EncodeUserRecord(record));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 25), "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(std::string(bytes.begin() + 60, bytes.begin() + 70), "Never     ");
  EXPECT_EQ(std::string(bytes.begin() + 72, bytes.begin() + 84), "VERY LONG LE");
}

TEST(UserRecordCodec, NewRecordBytes) {
  // The whole record is compared, so the offsets not set here must be zero in a new record: the
  // balances, the day's counters and the hand-over fields.
  Bytes fixture(kUserRecordSize, 0);
  fixture.Text(0, "Jane Doe                 ")
      .Text(33, "      ")   // byte bank override, then the five reserved bytes
      .Text(39, "       ")  // bank, gamble, reserved 41, ratio, transfer, sysop, cross-level
      .At(46, {0xff, 0xff, 0xff, 0xff})
      .Text(60, "Never     ")
      .Text(72, "NEW USER    ")
      .At(86, {0x0f, 0x27})
      .Text(90, "Y")
      .Text(97, "YXXX      ");
  // Both limits at 46 and 48 start as -1, the trivia pointer as 9999 (0f 27 is 0x270f), and the
  // prize flag as 'Y'.
  EXPECT_EQ(Vector(EncodeUserRecord(NewUserRecord("Jane Doe", "NEW USER"))), fixture.get());
}

TEST(UserRecordRules, DeletionMarksAndLookUpNames) {
  // The look-up rule wants the name to begin with "(*) DELETED" in capitals, while the statistics
  // rule is content with "(*)". Both look at the first column, so a single blank in front makes
  // the record an ordinary one.
  struct Case {
    const char* name;
    bool lookUp;
    bool statistics;
  } cases[] = {
      {"(*) DELETED              ", true, true},   {"(*) DELETED BY SYSOP     ", true, true},
      {"(*) GONE                 ", false, true},  {"(*)                      ", false, true},
      {"(*) deleted              ", false, true},  {" (*) DELETED             ", false, false},
      {"JOHN SMITH               ", false, false},
  };
  for (const Case& c : cases) {
    UserRecord record = NewUserRecord(c.name, "NORMAL");
    EXPECT_EQ(IsDeletedRecord(record, DeletedRule::kLookUp), c.lookUp) << c.name;
    EXPECT_EQ(IsDeletedRecord(record, DeletedRule::kStatistics), c.statistics) << c.name;
    // The encoded bytes need a name of their own, because the in-place reader keeps a pointer to
    // them. The same two rules must give the same answers there as on a decoded record.
    const auto bytes = EncodeUserRecord(record);
    EXPECT_EQ(EncodedUserRecord(bytes.data()).IsDeleted(DeletedRule::kLookUp), c.lookUp) << c.name;
    EXPECT_EQ(EncodedUserRecord(bytes.data()).IsDeleted(DeletedRule::kStatistics), c.statistics) << c.name;
  }
  EXPECT_EQ(LookUpName("John Smith   "), "JOHN SMITH");
  // The tab at the end is not a blank and stays, and so do the two leading blanks. The rest
  // becomes capitals.
  EXPECT_EQ(LookUpName("  mixed Case\t"), "  MIXED CASE\t");  // only trailing blanks go
}

TEST(UserRecordRules, NewDayClearsCountersOnlyOnAnotherDate) {
  // The date is compared as text and never read as a date. "Never", an empty field and the same
  // day written with slashes all differ from "12-20-1991" and count as another day.
  struct Case {
    const char* lastOn;
    bool cleared;
  } cases[] = {
      {"12-20-1991", false},
      {"12-19-1991", true},
      {"Never", true},
      {"12/20/1991", true},  // typed by the sysop with slashes: never today's text
      {"", true},
  };
  for (const Case& c : cases) {
    UserRecord record = NewUserRecord("JOHN", "NORMAL");
    record.lastOnDate = c.lastOn;
    record.withdrawnToday = 10;
    record.triviaAttemptsToday = 2;
    record.kilobytesWithdrawnToday = -50;
    record.downloadsWithdrawnToday = 3;
    record.bankBalance = 40;
    // The level passed is the one the record already has, so the date alone decides what changes.
    // The day's counters go to 0 from either side, -50 included, and the bank balance is kept.
    ApplyNewDay(record, "NORMAL", "12-20-1991");
    EXPECT_EQ(record.withdrawnToday, c.cleared ? 0 : 10) << c.lastOn;
    EXPECT_EQ(record.triviaAttemptsToday, c.cleared ? 0 : 2) << c.lastOn;
    EXPECT_EQ(record.kilobytesWithdrawnToday, c.cleared ? 0 : -50) << c.lastOn;
    EXPECT_EQ(record.downloadsWithdrawnToday, c.cleared ? 0 : 3) << c.lastOn;
    EXPECT_EQ(record.bankBalance, 40) << c.lastOn;
  }
}

TEST(UserRecordRules, NewDayTakesTheHostLevelWhenItDiffers) {
  UserRecord record = NewUserRecord("JOHN", "NORMAL");
  // Blanks after the host's level do not make it a different level, and the field stays padded to
  // its 12 characters.
  ApplyNewDay(record, "NORMAL   ", "12-20-1991");
  EXPECT_EQ(record.securityLevel, "NORMAL      ");
  ApplyNewDay(record, "VALIDATED", "12-20-1991");
  // A new level is taken over although the date passed is the same as in the call before.
  EXPECT_EQ(record.securityLevel, "VALIDATED   ");
}

TEST(MasterItemCodec, LengthPrefixedText) {
  EXPECT_EQ(Vector(EncodeMasterItem(" 125")), Bytes(40).At(0, {4, 0}).Text(2, " 125").get());
  // An empty item is 40 zero bytes: a length of 0 and no text.
  EXPECT_EQ(Vector(EncodeMasterItem("")), Bytes(40).get());
  std::string longest(38, 'x');
  EXPECT_EQ(Vector(EncodeMasterItem(longest)), Bytes(40).At(0, {38, 0}).Text(2, longest).get());

  EXPECT_EQ(DecodeMasterItem(Bytes(40).get()), "");
  // The bytes after the text are not part of it, whatever they hold.
  EXPECT_EQ(DecodeMasterItem(Bytes(40, 'Z').At(0, {5, 0}).Text(2, "12-20").get()), "12-20");
  // A length of ff ff is outside what a record can hold, whether it is taken as -1 or as 65535.
  // The decoder then gives the 38 characters there is room for and does not read past the record.
  EXPECT_EQ(DecodeMasterItem(Bytes(40, 'Q').At(0, {0xff, 0xff}).get()), std::string(38, 'Q'));
}

TEST(MasterItemCodec, AddingToNumberText) {
  // The sum starts with a blank when it is zero or more and with a minus sign otherwise, and a
  // fraction has no 0 before its point, as in "-.25". Text that is no number counts as 0, and
  // reading stops where the number ends, so "12-20-1991" is 12 and gives " 13". The sum of
  // 2147483648 is past the signed 32-bit range and must not wrap.
  struct Case {
    const char* text;
    double amount;
    const char* sum;
  } cases[] = {
      {" 125", 5, " 130"},
      {" 125", -200, "-75"},
      {"", 1, " 1"},
      {"JOHN", 7, " 7"},
      {"-3", 3, " 0"},
      {" 12.5", 1, " 13.5"},
      {" 0", -0.25, "-.25"},
      {" 2147483647", 1, " 2147483648"},
      {"12-20-1991", 1, " 13"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddToNumberText(c.text, c.amount), c.sum) << c.text << " + " << c.amount;
}

TEST(PrizeRecordCodec, EveryFieldAtItsOffset) {
  // The two days take 4 bytes each, low byte first: 63 5e 25 00 is 0x00255e63, or 2448995. The
  // amount, the kind and the place take 2 each.
  Bytes fixture(kPrizeRecordSize);
  fixture.Text(0, "John Smith               ")
      .At(25, {0x1e, 0x00})              // 30 minutes
      .At(27, {0x63, 0x5e, 0x25, 0x00})  // first day 2448995
      .At(31, {0x65, 0x5e, 0x25, 0x00})  // last day 2448997
      .At(35, {0x04, 0x00})              // daily posting-contest prize
      .Text(37, "DAILY30 ")
      .At(45, {0x0a, 0x00});  // 10th place
  PrizeRecord prize = DecodePrizeRecord(fixture.get());
  EXPECT_EQ(prize, (PrizeRecord{"John Smith               ", 30, 2448995, 2448997, kPrizeContestDaily,
                                "DAILY30 ", 10}));
  EXPECT_EQ(Vector(EncodePrizeRecord(prize)), fixture.get());
  // Negative numbers show that the sign fills the full width of a field: -1 is two bytes of ff,
  // while -2 is fe followed by three of ff. The short texts must be padded with blanks and not
  // with zero bytes.
  PrizeRecord shortFields{"Bob", -1, -2, -3, kPrizeOneTime, "P", 0};
  EXPECT_EQ(Vector(EncodePrizeRecord(shortFields)),
            Bytes(kPrizeRecordSize)
                .Text(0, "Bob" + std::string(22, ' '))
                .At(25, {0xff, 0xff, 0xfe, 0xff, 0xff, 0xff, 0xfd, 0xff, 0xff, 0xff, 0x01, 0x00})
                .Text(37, "P       ")
                .get());
}

TEST(PrizeRecordRules, ExactNameMatchAndMessageNames) {
  UserRecord user = NewUserRecord("John Smith", "NORMAL");
  struct Case {
    const char* prizeUser;
    bool matches;
  } cases[] = {
      {"John Smith", true},    {"John Smith               ", true},
      {"JOHN SMITH", false},   {" John Smith", false},
      {"John Smith\t", false}, {"", false},
  };
  for (const Case& c : cases) {
    PrizeRecord prize{c.prizeUser, 5, 0, 0, kPrizeOneTime, "PRIZE5", 0};
    // The prize goes through its encoded form first, so "John Smith" with and without trailing
    // blanks becomes the same 25 characters. Letter case, a leading blank or a tab still makes a
    // different name, and an empty one becomes all blanks and matches no named user.
    EXPECT_EQ(PrizeIsFor(DecodePrizeRecord(EncodePrizeRecord(prize)), user), c.matches) << c.prizeUser;
  }
  EXPECT_EQ(PrizeMessageName(kPrizeOneTime, 30), "PRIZE30");
  EXPECT_EQ(PrizeMessageName(kPrizeDaily, 5), "DAILY5");
  // The name is cut to 8 characters, the width of its field. "PRIZE1000" loses its last digit and
  // becomes the same name as for 100, and "DAILY12345" becomes "DAILY123".
  EXPECT_EQ(PrizeMessageName(kPrizeOneTime, 1000), "PRIZE100");
  EXPECT_EQ(PrizeMessageName(kPrizeDaily, 12345), "DAILY123");
}

}  // namespace
}  // namespace minutary
