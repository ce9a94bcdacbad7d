/*
 * Checks how the disk calls build paths, reset the partitions and answer fixed queries. Each test
 * runs with a temporary folder as the current one, since the data path is the current folder plus
 * DATA. Changing the directory is remembered between calls and goes into every path translated
 * afterwards, and a new init clears that kind of shared state, partitions included.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dkFileSystem.h"
#include "FRAMEWORK/system.h"
#include "HOST/files/files.h"
#include "kit/afs_writer.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"

namespace {

class DkTest : public testing::Test {
 protected:
  DkTest() : cwd_(dir_.path()) {}
  // This body runs before the members are destroyed, so the partitions let go of their files
  // before the temporary folder goes away.
  ~DkTest() override { ADXF_InitPartitions(); }
  // Must stay declared ahead of cwd_, which is built from its path and is destroyed first.
  kit::TempDir dir_;
  kit::ScopedCurrentFolder cwd_;
};

TEST_F(DkTest, ChangeDirThenTranslatePath) {
  ASSERT_EQ(dkFsInit(8, nullptr, 0), 0);
  const std::string base = GetApplication()->DataPath(nullptr);
  EXPECT_EQ(base, host::CurrentFolder() + "\\DATA\\");
  EXPECT_EQ(dkFsChangeDir("\\STAGE1"), 0);
  char buffer[256];
  char* end = dkFsTranslatePath("F", buffer);
  EXPECT_EQ(std::string(buffer), base + "STAGE1\\F");
  // The returned pointer is one past the terminating zero, where a next string could start.
  EXPECT_EQ(end, buffer + std::strlen(buffer) + 1);
  dkFsChangeDir("SUB");
  dkFsTranslatePath("G", buffer);
  EXPECT_EQ(std::string(buffer), base + "STAGE1\\SUB\\G");
}

TEST_F(DkTest, TranslatePathKeepsToTheBuffer) {
  dkFsInit(8, nullptr, 0);
  char small[8];
  std::memset(small, 'x', sizeof small);
  char* end = dkFsTranslatePath("FILE.AFS", small, sizeof small);
  // A path that does not fit is not cut short: the result is an empty string, and the pointer is
  // again one past its zero.
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(end, small + 1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("strlen(path) < bufferSize"));
}

TEST_F(DkTest, InitResetsThePartitions) {
  dkFsInit(8, nullptr, 0);
  dir_.Write("DATA/ETC.AFS", kit::BuildAfs({std::vector<uint8_t>(10, 1)}).bytes);
  ADXF_SetPartitionFile(0, "ETC.AFS");
  ADXF h = ADXF_OpenFile(0, 0);
  ASSERT_TRUE(h);
  dkFsInit(8, nullptr, 0);
  EXPECT_EQ(ADXF_GetStatus(h), 0);
  EXPECT_EQ(ADXF_OpenFile(0, 0), nullptr);  // the partition has no file any more
}

TEST_F(DkTest, FixedAnswers) {
  EXPECT_EQ(dkFsGetDriveStatus(), 2);
  EXPECT_EQ(dkFsReadDirRec("X", nullptr), 0);
  unsigned char rec[16];
  std::memset(rec, 0xAB, sizeof rec);
  EXPECT_EQ(dkFsClearDirRec(rec, 12), rec);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(rec[i], 0);
  EXPECT_EQ(rec[12], 0xAB);
  dkFsExecServer();
  dkFsStartUpStep();
  dkSystemInit(0x8C000000u, 8u << 20);
  dkSystemExit();
  dkFsFinish();
}

}  // namespace
