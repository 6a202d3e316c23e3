// The sample door directory's host home, as the build writes it: the sample caller can use the bank.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/host/disk_host_files.h"

namespace minutary {
namespace {

TEST(SampleHostHome, SampleCallerHasAllowanceAndARecord) {
  const std::string sample = MINUTARY_SAMPLE_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(sample)) << sample << " is missing: build the sample_door target";
  // The sample's USERINFO.DAT names MARY PORTER at level NORMAL, its DOOR.SYS alone gives the level
  // as 20; its DOOR.SYS line 26 is 41.
  for (const char* level : {"NORMAL", "20"}) {
    SCOPED_TRACE(level);
    HostValues values = DiskHostFiles(sample + "/").LoadHostValues({"MARY PORTER", level, 42});
    EXPECT_GT(values.filesPerDay * values.kilobytesPerDay, 0);
    EXPECT_EQ(values.conferenceCount, 2);
  }
}

}  // namespace
}  // namespace minutary
