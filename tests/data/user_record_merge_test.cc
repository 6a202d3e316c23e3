// The three-way merge of a held user record with the record as stored now.
#include "common/data/user_record_merge.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "common/text/text_fields.h"

namespace minutary {
namespace {

// Checks how a user record is merged from three copies: the base, this program's changed copy and
// the record as others have stored it since. A table of cases makes all three from one base with
// small change functions and compares the merged bytes with an expected record. Counters take the
// stored value plus this program's difference, held within int16, while other fields take this
// program's value where it changed and the stored value otherwise. Two more tests go through the
// record byte by byte and try the counter arithmetic alone.
UserRecord Base() {
  UserRecord r = NewUserRecord("MARY PORTER", "NORMAL");
  // Encoding and decoding gives the new record the form it has when read back from stored bytes.
  // The padding case below relies on this: it sets the bare name and expects that to count as no
  // change.
  r = DecodeUserRecord(EncodeUserRecord(r));
  r.lastOnDate = FixedText("12-19-1991", kLastOnDateWidth);
  // The counters are all different and none is zero, so a merge that forgets to subtract the base
  // or mixes up two fields gives a wrong sum.
  r.bankBalance = 10;
  r.withdrawnToday = 3;
  r.bankedKilobytes = 500;
  r.bankedDownloads = 4;
  r.kilobytesWithdrawnToday = 100;
  r.downloadsWithdrawnToday = 1;
  r.triviaPointer = 7;
  r.triviaAttemptsToday = 2;
  return r;
}

using Change = std::function<void(UserRecord&)>;

// An empty function means that side left the base as it is; for expected it means the merge must
// give the base back.
struct MergeCase {
  const char* what;
  Change mine;      // this program's changes to its copy of the base
  Change theirs;    // what others wrote to the stored record meanwhile
  Change expected;  // the merged record, as a change of the base
};

class MergeTable : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTable, MergesFieldByField) {
  const MergeCase& c = GetParam();
  const UserRecord base = Base();
  UserRecord mine = base;
  UserRecord theirs = base;
  UserRecord expected = base;
  // Calling an empty std::function throws std::bad_function_call, so a side without changes is
  // skipped.
  if (c.mine) c.mine(mine);
  if (c.theirs) c.theirs(theirs);
  if (c.expected) c.expected(expected);
  // Comparing the encoded records also checks the fields a case does not mention: they must come
  // out as in the base.
  EXPECT_EQ(EncodeUserRecord(MergeUserRecord(base, mine, theirs)), EncodeUserRecord(expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTable,
    ::testing::Values(
        MergeCase{"nobody changed anything", {}, {}, {}},
        MergeCase{"only this program changed the record: its copy is written",
                  [](UserRecord& r) {
                    // With the stored record equal to the base, the counter sum gives back this
                    // program's own value: 10 + (15 - 10) = 15 and 3 + (-2 - 3) = -2.
                    r.bankBalance = 15;
                    r.withdrawnToday = -2;
                    r.lastOnDate = FixedText("12-20-1991", kLastOnDateWidth);
                    r.graphicMenus = 'N';
                  },
                  {},
                  [](UserRecord& r) {
                    r.bankBalance = 15;
                    r.withdrawnToday = -2;
                    r.lastOnDate = FixedText("12-20-1991", kLastOnDateWidth);
                    r.graphicMenus = 'N';
                  }},
        MergeCase{"only others changed the record: the stored record stays",
                  {},
                  [](UserRecord& r) {
                    r.bankBalance = 90;
                    r.overrides.maxBalance = 200;
                    r.prizeFlag = true;
                  },
                  [](UserRecord& r) {
                    // This program's difference is 0, so the balance is 90 + (10 - 10) = 90.
                    r.bankBalance = 90;
                    r.overrides.maxBalance = 200;
                    r.prizeFlag = true;
                  }},
        MergeCase{"a transfer received meanwhile and a deposit here both count",
                  [](UserRecord& r) {
                    r.bankBalance = 15;  // deposit of 5
                    r.withdrawnToday = -2;
                  },
                  [](UserRecord& r) { r.bankBalance = 30; },  // 20 given by another node
                  [](UserRecord& r) {
                    // 30 + (15 - 10) = 35. Writing either balance whole would lose minutes: 15
                    // drops the 20 received, 30 drops the 5 deposited.
                    r.bankBalance = 35;
                    r.withdrawnToday = -2;
                  }},
        MergeCase{"the sysop's new balance plus this visit's withdrawal",
                  [](UserRecord& r) {
                    r.bankBalance = 4;  // withdrew 6
                    r.withdrawnToday = 9;
                  },
                  [](UserRecord& r) {
                    r.bankBalance = 100;
                    r.withdrawnToday = 0;
                  },
                  [](UserRecord& r) {
                    // The withdrawal of 6 comes off the new balance, 100 + (4 - 10) = 94. The day
                    // counter, set to 0 meanwhile, gets just this visit's share: 0 + (9 - 3) = 6.
                    r.bankBalance = 94;
                    r.withdrawnToday = 6;
                  }},
        MergeCase{"byte bank balances and day counters are counters too",
                  [](UserRecord& r) {
                    r.bankedKilobytes = 400;
                    r.bankedDownloads = 6;
                    r.kilobytesWithdrawnToday = 200;
                    r.downloadsWithdrawnToday = -1;
                  },
                  [](UserRecord& r) {
                    r.bankedKilobytes = 1000;
                    r.bankedDownloads = 0;
                    r.kilobytesWithdrawnToday = 0;
                    r.downloadsWithdrawnToday = 0;
                  },
                  [](UserRecord& r) {
                    // The balances give 1000 + (400 - 500) = 900 and 0 + (6 - 4) = 2, the day
                    // counters 0 + (200 - 100) = 100 and 0 + (-1 - 1) = -2. A counter may go below
                    // zero.
                    r.bankedKilobytes = 900;
                    r.bankedDownloads = 2;
                    r.kilobytesWithdrawnToday = 100;
                    r.downloadsWithdrawnToday = -2;
                  }},
        MergeCase{"trivia: attempts are counted, the pointer is set by whoever changed it",
                  [](UserRecord& r) {
                    r.triviaAttemptsToday = 3;
                    r.triviaPointer = 8;
                  },
                  [](UserRecord& r) { r.triviaAttemptsToday = 0; },
                  [](UserRecord& r) {
                    // One attempt was made here, so the counter set to 0 meanwhile becomes 0 + (3
                    // - 2) = 1. The pointer is a position, not a sum, and is taken over as 8.
                    r.triviaAttemptsToday = 1;
                    r.triviaPointer = 8;
                  }},
        MergeCase{"a pointer only the sysop moved stays the sysop's",
                  [](UserRecord& r) { r.triviaAttemptsToday = 3; },
                  [](UserRecord& r) { r.triviaPointer = 9999; },
                  [](UserRecord& r) {
                    r.triviaAttemptsToday = 3;
                    // This program's copy still holds the base's 7, which counts as no change and
                    // must not overwrite the 9999.
                    r.triviaPointer = 9999;
                  }},
        MergeCase{"both set the same field: this program's value is written",
                  [](UserRecord& r) { r.handOverEndMoment = 40000; },
                  [](UserRecord& r) { r.handOverEndMoment = 41000; },
                  [](UserRecord& r) { r.handOverEndMoment = 40000; }},
        MergeCase{"different fields set on each side are all kept",
                  [](UserRecord& r) {
                    r.lastOnDate = FixedText("12-20-1991", kLastOnDateWidth);
                    r.graphicMenus = 'N';
                  },
                  [](UserRecord& r) {
                    r.overrides.bankMenu = 'N';
                    r.overrides.maxDailyWithdrawal = 30;
                    r.name = FixedText(kDeletedName, kUserNameWidth);
                  },
                  [](UserRecord& r) {
                    // Choosing one whole record over the other would lose either the date and the
                    // menu choice or the overrides and the name.
                    r.lastOnDate = FixedText("12-20-1991", kLastOnDateWidth);
                    r.graphicMenus = 'N';
                    r.overrides.bankMenu = 'N';
                    r.overrides.maxDailyWithdrawal = 30;
                    r.name = FixedText(kDeletedName, kUserNameWidth);
                  }},
        MergeCase{"each override on its own", [](UserRecord& r) { r.overrides.gambleMenu = 'Y'; },
                  [](UserRecord& r) {
                    r.overrides.gambleMenu = 'N';
                    r.overrides.byteBank = 'Y';
                  },
                  [](UserRecord& r) {
                    // Both sides set gambleMenu, so this program's 'Y' wins; byteBank was set by
                    // the others alone and keeps their value.
                    r.overrides.gambleMenu = 'Y';
                    r.overrides.byteBank = 'Y';
                  }},
        MergeCase{"a text that differs from the base only in its padding is unchanged",
                  [](UserRecord& r) { r.name = "MARY PORTER"; },
                  [](UserRecord& r) { r.name = FixedText("MARY PORTER-SMITH", kUserNameWidth); },
                  [](UserRecord& r) { r.name = FixedText("MARY PORTER-SMITH", kUserNameWidth); }},
        MergeCase{"a sum beyond the int16 range is held at its end",
                  [](UserRecord& r) {
                    r.bankBalance = 1010;
                    r.withdrawnToday = -997;
                  },
                  [](UserRecord& r) {
                    r.bankBalance = 32000;
                    r.withdrawnToday = -32000;
                  },
                  [](UserRecord& r) {
                    // 32000 + (1010 - 10) = 33000 lies above the range and -32000 + (-997 - 3) =
                    // -33000 below it. Stored unchecked in an int16, either would wrap round to
                    // the opposite sign.
                    r.bankBalance = 32767;
                    r.withdrawnToday = -32768;
                  }}));

// Every byte of the record belongs to a field that the merge carries: a change of this program's in
// any single byte survives a stored record that nobody else touched, and a change by others in any
// single byte survives a copy this program did not change.
TEST(MergeUserRecord, CarriesEveryByteOfTheRecord) {
  std::array<uint8_t, kUserRecordSize> baseBytes;
  // A two-byte counter filled with 0x41 is 16705, far enough from the int16 ends that changing one
  // byte to 0x42 cannot make a sum hit the limit.
  baseBytes.fill(0x41);
  const UserRecord base = DecodeUserRecord(baseBytes);
  for (size_t offset = 0; offset < kUserRecordSize; ++offset) {
    std::array<uint8_t, kUserRecordSize> changed = baseBytes;
    changed[offset] = 0x42;
    const UserRecord other = DecodeUserRecord(changed);
    // Both directions are needed: a field always taken from the stored record fails here, and one
    // always taken from this program's copy fails in the next check.
    EXPECT_EQ(EncodeUserRecord(MergeUserRecord(base, other, base)), changed) << "mine, byte " << offset;
    EXPECT_EQ(EncodeUserRecord(MergeUserRecord(base, base, other)), changed) << "theirs, byte " << offset;
  }
}

TEST(MergeCounter, AddsThisProgramsChangeToTheStoredValue) {
  struct Case {
    int16_t base, mine, theirs, merged;
  };
  // The last row needs arithmetic wider than int16, since -32768 - 32767 = -65535 does not fit. In
  // the fifth row the difference of two negative values is -2, so 17 becomes 15.
  const Case cases[] = {
      {10, 15, 30, 35},
      {10, 10, 30, 30},
      {10, 4, 10, 4},
      {0, -2, 0, -2},
      {-3, -5, 17, 15},
      {0, 100, 32700, 32767},
      {0, -100, -32700, -32768},
      {32767, -32768, 0, -32768},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergeCounter(c.base, c.mine, c.theirs), c.merged) << c.base << " " << c.mine << " " << c.theirs;
}

}  // namespace
}  // namespace minutary
