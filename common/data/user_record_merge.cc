#include "common/data/user_record_merge.h"

#include <algorithm>
#include <limits>

namespace minutary {
namespace {

// The record as it is stored: text fields padded or cut to their widths.
UserRecord AsStored(const UserRecord& record) {
  return DecodeUserRecord(EncodeUserRecord(record));
}

// A field that one side sets: this program's value when it changed it, the stored one otherwise.
template <typename T>
void MergeField(T UserRecord::*field, const UserRecord& base, const UserRecord& mine, UserRecord& merged) {
  if (mine.*field != base.*field) merged.*field = mine.*field;
}

template <typename T>
void MergeOverride(T UserOverrides::*field, const UserRecord& base, const UserRecord& mine,
                   UserRecord& merged) {
  if (mine.overrides.*field != base.overrides.*field) merged.overrides.*field = mine.overrides.*field;
}

void MergeCounterField(int16_t UserRecord::*field, const UserRecord& base, const UserRecord& mine,
                       UserRecord& merged) {
  merged.*field = MergeCounter(base.*field, mine.*field, merged.*field);
}

}  // namespace

int16_t MergeCounter(int16_t base, int16_t mine, int16_t theirs) {
  const int32_t sum = int32_t{theirs} + (int32_t{mine} - int32_t{base});
  return static_cast<int16_t>(
      std::clamp<int32_t>(sum, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

UserRecord MergeUserRecord(const UserRecord& baseCopy, const UserRecord& mineCopy, const UserRecord& theirs) {
  const UserRecord base = AsStored(baseCopy);
  const UserRecord mine = AsStored(mineCopy);
  UserRecord merged = AsStored(theirs);

  // Counters that the door, other nodes and the sysop program all move.
  MergeCounterField(&UserRecord::bankedKilobytes, base, mine, merged);
  MergeCounterField(&UserRecord::bankedDownloads, base, mine, merged);
  MergeCounterField(&UserRecord::kilobytesWithdrawnToday, base, mine, merged);
  MergeCounterField(&UserRecord::downloadsWithdrawnToday, base, mine, merged);
  MergeCounterField(&UserRecord::bankBalance, base, mine, merged);
  MergeCounterField(&UserRecord::withdrawnToday, base, mine, merged);
  MergeCounterField(&UserRecord::triviaAttemptsToday, base, mine, merged);

  // Fields that are set, not moved.
  MergeField(&UserRecord::name, base, mine, merged);
  MergeField(&UserRecord::lastOnDate, base, mine, merged);
  MergeField(&UserRecord::securityLevel, base, mine, merged);
  MergeField(&UserRecord::triviaPointer, base, mine, merged);
  MergeField(&UserRecord::graphicMenus, base, mine, merged);
  MergeField(&UserRecord::handOverEndMoment, base, mine, merged);
  MergeField(&UserRecord::handOverDay, base, mine, merged);
  MergeField(&UserRecord::prizeFlag, base, mine, merged);
  MergeField(&UserRecord::noPrizeByte, base, mine, merged);
  MergeField(&UserRecord::reserved34, base, mine, merged);
  MergeField(&UserRecord::reserved41, base, mine, merged);
  MergeField(&UserRecord::reserved50, base, mine, merged);
  MergeField(&UserRecord::reserved98, base, mine, merged);

  // Each override on its own: the sysop may change one while the door holds the record.
  MergeOverride(&UserOverrides::byteBank, base, mine, merged);
  MergeOverride(&UserOverrides::bankMenu, base, mine, merged);
  MergeOverride(&UserOverrides::gambleMenu, base, mine, merged);
  MergeOverride(&UserOverrides::fileRatio, base, mine, merged);
  MergeOverride(&UserOverrides::transferMenu, base, mine, merged);
  MergeOverride(&UserOverrides::sysopMenu, base, mine, merged);
  MergeOverride(&UserOverrides::crossLevelTransfer, base, mine, merged);
  MergeOverride(&UserOverrides::maxDailyWithdrawal, base, mine, merged);
  MergeOverride(&UserOverrides::maxBalance, base, mine, merged);
  return merged;
}

}  // namespace minutary
