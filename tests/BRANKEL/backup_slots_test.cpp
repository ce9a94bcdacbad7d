/*
 * Drives the backup slot calls against a real save folder and checks both the answers and the
 * files left on disk. A test selects a slot, which loads its files into an image; saves and clears
 * change that image, and a commit carries the changes to the folder. The fixture starts the store
 * and the backup system before each test, and its restart drops the selected image, so whatever is
 * read afterwards must have come from disk. The slot table is a separate view that has to be read
 * before its used, corrupt and date entries are queried. The last tests need no fixture, as they
 * cover fixed answers and file image layout.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/game_settings.h"
#include "HOST/files/files.h"
#include "kit/reports.h"
#include "kit/save_slot.h"
#include "kit/store_fixture.h"
#include "kit/temp_dir.h"

namespace {

// Byte i is seed + i * 7, cut to eight bits: seed 9 gives 9, 16, 23, and at i = 36 the sum 261
// becomes 5. Two different seeds below 256 differ at every position, so a comparison can tell one
// file's contents from another's.
std::vector<unsigned char> Pattern(size_t n, unsigned char seed) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(seed + i * 7);
  return v;
}

// Lists the selected image in the order the first/next pair yields it, ending at the first
// non-zero answer. The one buffer can be reused because push_back copies the name into its own
// string.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  char buffer[kSlotFileNameSize];
  for (s32 r = buSlotImageFirstName(0, buffer); r == 0; r = buSlotImageNextName(0, buffer)) names.push_back(buffer);
  return names;
}

// Blocks are 512 bytes, so 4 blocks make a 2048-byte result. The 0xEE fill makes bytes the load
// did not write show up in a comparison. The check is an EXPECT because the fatal ASSERT macros
// cannot be used in a function that returns a value.
std::vector<unsigned char> LoadFile(const char* name, u32 blocks) {
  std::vector<unsigned char> out(blocks * 512, 0xEE);
  EXPECT_EQ(buSlotImageLoad(0, name, out.data(), blocks), 0) << name;
  return out;
}

class BackupSlots : public testing::Test {
 protected:
  void SetUp() override {
    fx.Start();
    // The store has to be started first, because this start reads the settings file from slot 10.
    buSystemInit(15, 255, nullptr, nullptr);
  }
  void TearDown() override {
    // Starting once more drops the selected image and the status callback, which would otherwise
    // stay set for the next test.
    buSystemInit(15, 255, nullptr, nullptr);
    DestroyGameSettings();
  }
  // The selected image does not survive this, so a test must select its slot again before it uses
  // the image calls.
  void Restart() {
    fx.Restart();
    buSystemInit(15, 255, nullptr, nullptr);
  }
  kit::StoreFixture fx;
};

TEST_F(BackupSlots, ASaveIsWrittenCommittedReadBackAndClearedAcrossRestarts) {
  const auto sys = Pattern(4 * 512, 1);
  const auto small = Pattern(2 * 512, 9);
  ASSERT_NE(buSlotSelect(3), nullptr);
  ASSERT_EQ(buSlotImageSave(0, "ZUBTOK___SYS", sys.data(), 4), 0);
  // Both the save and the write call only put the file in the image; the single commit below
  // stores the two together.
  ASSERT_EQ(buSlotImageWrite(0, "ZUBTOK___SMA", small.data(), 2), 0);
  EXPECT_EQ(buSlotImageCommit(), 0);
  EXPECT_EQ(kit::ReadFile(kit::SlotFilePath(fx.folder(), 3, "ZUBTOK___SYS")), sys);

  Restart();
  // The used flags are answered from the table, so it is read again after the restart and before
  // the queries.
  buReadSlotTable();
  EXPECT_EQ(buExGetSlotUsed(3), 1);
  EXPECT_EQ(buExGetSlotUsed(2), 0);
  EXPECT_EQ(buAnySlotUsed(), 1);
  buSlotSelect(3);
  BuFileBlocksInfo info{0, 0};
  ASSERT_EQ(buGetFileBlocks(0, "ZUBTOK___SYS", &info), 0);
  EXPECT_EQ(info.blocks, 4u);
  EXPECT_EQ(LoadFile("ZUBTOK___SYS", 4), sys);
  EXPECT_EQ(LoadFile("ZUBTOK___SMA", 2), small);
  // The system file was saved first but is listed second: after a reload the order is not the
  // order of saving.
  EXPECT_EQ(Names(), (std::vector<std::string>{"ZUBTOK___SMA", "ZUBTOK___SYS"}));

  // The answer is the number of files cleared. From here on they can no longer be loaded, although
  // the store keeps them until the commit.
  EXPECT_EQ(buSlotImageClear(), 2);
  // A null destination is possible here because the missing file is noticed before anything is
  // copied.
  EXPECT_EQ(buSlotImageLoad(0, "ZUBTOK___SYS", nullptr, 4), -249);
  EXPECT_EQ(buSlotImageCommit(), 0);
  EXPECT_EQ(buSelectedImage()->count, 0);

  Restart();
  buReadSlotTable();
  EXPECT_EQ(buExGetSlotUsed(3), 0);
  EXPECT_EQ(buAnySlotUsed(), 0);
  buSlotSelect(3);
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(host::FileExists(kit::SlotFilePath(fx.folder(), 3, "ZUBTOK___SYS")));
}

// Clear, save and commit together replace a slot's contents: a file that is saved again gets its
// new bytes, and a file that is not is deleted from the store by the commit.
TEST_F(BackupSlots, AFullRewriteKeepsOnlyTheFilesSavedAgain) {
  for (const char* name : {"ZUBTOK___SYS", "ZUBTOK___SMA", "ZUBTOK___LAR"}) {
    kit::WriteSlotFile(fx.folder(), 1, name, Pattern(512, 3));
  }
  buSlotSelect(1);
  EXPECT_EQ(buSlotImageClear(), 3);
  const auto sys = Pattern(1024, 77);
  ASSERT_EQ(buSlotImageSave(0, "ZUBTOK___SYS", sys.data(), 2), 0);
  // Cleared files are left out of the listing at once, before the commit has deleted them.
  EXPECT_EQ(Names(), std::vector<std::string>{"ZUBTOK___SYS"});
  ASSERT_EQ(buSlotImageCommit(), 0);
  EXPECT_EQ(kit::ReadFile(kit::SlotFilePath(fx.folder(), 1, "ZUBTOK___SYS")), sys);
  EXPECT_FALSE(host::FileExists(kit::SlotFilePath(fx.folder(), 1, "ZUBTOK___SMA")));
  EXPECT_FALSE(host::FileExists(kit::SlotFilePath(fx.folder(), 1, "ZUBTOK___LAR")));
}

// An image holds 16 files. FILE0 to FILE15 fill it, so FILE16 gets -248 and a lookup of it gives
// -251, while a save under a name already present reuses that entry and leaves the count at 16.
TEST_F(BackupSlots, ASeventeenthFileIsRefusedAndTheImageStaysAsItWas) {
  buSlotSelect(0);
  const auto data = Pattern(512, 5);
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(buSlotImageSave(0, ("FILE" + std::to_string(i)).c_str(), data.data(), 1), 0);
  }
  EXPECT_EQ(buSlotImageSave(0, "FILE16", data.data(), 1), -248);
  EXPECT_EQ(buSelectedImage()->count, 16);
  EXPECT_EQ(buGetFileBlocks(0, "FILE16", nullptr), -251);
  // Replacing a file of the same name still works.
  EXPECT_EQ(buSlotImageSave(0, "FILE3", data.data(), 1), 0);
  EXPECT_EQ(buSelectedImage()->count, 16);
}

// The file is one block and three are asked for. The load still answers 0, writes bytes 0 to 511
// and leaves 512 to 1535 at their fill value, so a caller cannot learn the real size from the
// answer.
TEST_F(BackupSlots, LoadingMoreBlocksThanTheFileHoldsCopiesOnlyTheFile) {
  buSlotSelect(2);
  const auto data = Pattern(512, 11);
  ASSERT_EQ(buSlotImageSave(0, "ZUBTOK___SYS", data.data(), 1), 0);
  std::vector<unsigned char> out(3 * 512, 0xEE);
  ASSERT_EQ(buSlotImageLoad(0, "ZUBTOK___SYS", out.data(), 3), 0);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  EXPECT_EQ(out[512], 0xEE);
  EXPECT_EQ(out.back(), 0xEE);
}

// The start in SetUp leaves no image selected. Each call then answers with its own failure code,
// except the clear, which reports 0 files; a commit must not look like a success.
TEST_F(BackupSlots, CallsWithoutASelectedImage) {
  char name[kSlotFileNameSize];
  EXPECT_EQ(buSelectedImage(), nullptr);
  EXPECT_EQ(buSlotImageSave(0, "A", "x", 0), -248);
  EXPECT_EQ(buSlotImageLoad(0, "A", name, 0), -249);
  EXPECT_EQ(buGetFileBlocks(0, "A", nullptr), -251);
  EXPECT_EQ(buSlotImageFirstName(0, name), -251);
  EXPECT_EQ(buSlotImageNextName(0, name), -251);
  EXPECT_EQ(buSlotImageClear(), 0);
  EXPECT_NE(buSlotImageCommit(), 0);
}

TEST_F(BackupSlots, TruncatedBadlyNamedAndUnreadableFilesAreRefused) {
  const auto good = kit::SaveFileImage(Pattern(1016, 1));
  // 700 bytes is one block of 512 and 188 bytes more, so the file is not whole blocks.
  kit::WriteSlotFile(fx.folder(), 4, "ZUBTOK___SYS", std::vector<unsigned char>(good.begin(), good.begin() + 700));
  kit::WriteSlotFile(fx.folder(), 4, "ZUBTOK___SMA", good);
  kit::WriteSlotFile(fx.folder(), 4, "zubtok___sma2", std::vector<unsigned char>());  // empty
  // This name has 21 characters, too many for an entry of the image.
  kit::WriteSlotFile(fx.folder(), 4, "A_NAME_LONGER_THAN_17", good);
  // A file in a folder below the slot's own is not one of the slot's files.
  kit::WriteSlotFile(fx.folder(), 4, "DEEPER/ZUBTOK___LAR", good);
  buReadSlotTable();
  EXPECT_EQ(buExGetSlotUsed(4), 0) << "damaged: no game to load";
  EXPECT_EQ(buExGetSlotCorrupt(4), 1);
  buSlotSelect(4);
  EXPECT_EQ(Names(), std::vector<std::string>{"ZUBTOK___SMA"});
  EXPECT_EQ(buGetFileBlocks(0, "ZUBTOK___SYS", nullptr), -251);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("saved file is whole blocks"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("saved file name fits the slot image"));

  // Selecting the slot that is already selected loads it afresh, so the failing reads now empty
  // the listing, including the file that loaded before.
  fx.store().failingCloud = {"read"};
  buSlotSelect(4);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("saved file read whole"));
}

TEST_F(BackupSlots, LowerCaseCloudNamesAreTakenUpperCasedOnce) {
  // Two files that differ only in case (copied in from elsewhere; the store itself never makes them).
  kit::WriteSlotFile(fx.folder(), 5, "zubtok___sys", Pattern(512, 2));
  const auto other = Pattern(512, 4);
  FILE* f = std::fopen(kit::SlotFilePath(fx.folder(), 5, "ZUBTOK___SYS").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(other.data(), 1, other.size(), f);
  std::fclose(f);
  buSlotSelect(5);
  // Both names become the same upper-case name, so only one entry is made and the clash is
  // reported as an assertion.
  EXPECT_EQ(Names(), std::vector<std::string>{"ZUBTOK___SYS"});
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("one saved file of each name"));
}

// A commit that fails keeps its unfinished work in the image, so calling it again once the store
// answers is enough; nothing has to be saved or cleared a second time.
TEST_F(BackupSlots, AFailedCloudWriteOrDeleteIsAFailureAndIsTriedAgain) {
  kit::WriteSlotFile(fx.folder(), 6, "ZUBTOK___LAR", Pattern(512, 1));
  buSlotSelect(6);
  buSlotImageClear();
  const auto sys = Pattern(512, 8);
  buSlotImageSave(0, "ZUBTOK___SYS", sys.data(), 1);
  fx.store().failingCloud = {"write", "delete"};
  EXPECT_NE(buSlotImageCommit(), 0);
  EXPECT_FALSE(host::FileExists(kit::SlotFilePath(fx.folder(), 6, "ZUBTOK___SYS")));
  EXPECT_TRUE(host::FileExists(kit::SlotFilePath(fx.folder(), 6, "ZUBTOK___LAR")));
  // The two entries are the new file still to be written and the cleared file still to be deleted.
  // An entry for a cleared file goes only when its delete has succeeded.
  EXPECT_EQ(buSelectedImage()->count, 2);
  fx.store().failingCloud.clear();
  EXPECT_EQ(buSlotImageCommit(), 0);
  EXPECT_EQ(kit::ReadFile(kit::SlotFilePath(fx.folder(), 6, "ZUBTOK___SYS")), sys);
  EXPECT_FALSE(host::FileExists(kit::SlotFilePath(fx.folder(), 6, "ZUBTOK___LAR")));
  EXPECT_EQ(buSelectedImage()->count, 1);
}

// A refused save leaves no entry behind. The names fail for being too long, for leading out of the
// slot's folder and for being empty. The block count 0xFFFFFF would mean 8,589,934,080 bytes, more
// than 32 bits can hold, while the buffer has only 512, so it must be refused before any data is
// read.
TEST_F(BackupSlots, UnsafeSavesAreRefused) {
  buSlotSelect(0);
  const auto data = Pattern(512, 1);
  EXPECT_EQ(buSlotImageSave(0, "A_NAME_LONGER_THAN_17", data.data(), 1), -248);
  EXPECT_EQ(buSlotImageSave(0, "../ESCAPE", data.data(), 1), -248);
  EXPECT_EQ(buSlotImageSave(0, "", data.data(), 1), -248);
  EXPECT_EQ(buSlotImageSave(0, "HUGE", data.data(), 0xFFFFFF), -248);
  EXPECT_EQ(buSelectedImage()->count, 0);
}

TEST_F(BackupSlots, TheSlotTableDescribesTheSystemFilesDate) {
  // The time below is built, and the description printed, in local time. Fixing the zone keeps the
  // expected text the same on every machine, and tzset makes the C library take up the new value.
  kit::ScopedEnv tz("TZ", "UTC");
  tzset();
  kit::WriteSlotFile(fx.folder(), 7, "ZUBTOK___SYS", Pattern(512, 1));
  struct tm when = {};
  // struct tm counts years from 1900 and months from 0, so 111 is 2011 and 11 is December.
  when.tm_year = 2011 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 25;
  when.tm_hour = 18;
  when.tm_min = 5;
  when.tm_isdst = -1;
  const time_t stamp = mktime(&when);
  ASSERT_TRUE(fx.store().SetFileTimestamp("SAVE/7/ZUBTOK___SYS", stamp));
  BackupSlotInfo table[BACKUP_SAVE_SLOTS];
  // The second argument picks the order of the date: 0 puts the day first, 2 the year.
  Backup_ReadSlotTable(table, 0);
  EXPECT_STREQ(table[7].desc, "25/12/2011 18:05");
  EXPECT_EQ(table[7].used, 1);
  EXPECT_EQ(table[7].corrupt, 0);
  Backup_ReadSlotTable(table, 2);
  EXPECT_STREQ(table[7].desc, "2011/12/25 18:05");
  buReadSlotTable();
  EXPECT_STREQ(buExGetSlotDesc(7), "25/12/2011 18:05");
}

// A system file that is not whole 512-byte blocks, or is larger than 1 MB, is damaged: its slot is listed
// as corrupt and not used (no game in it can be loaded), so the menus show it as damaged and continue does
// not count it.
TEST_F(BackupSlots, ADamagedSystemFileMarksItsSlotCorrupt) {
  struct Case {
    size_t size;
    u8 corrupt;
  } cases[] = {
      {512, 0}, {3 * 512, 0}, {1024 * 1024, 0},  // whole blocks, up to 1 MB
      {0, 1},   {700, 1},     {511, 1},         {1024 * 1024 + 512, 1},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.size);
    // Seven cases land in slots 0 to 6, so no case sees a file left by an earlier one; the modulo
    // keeps the index inside the table if cases are added.
    const int slot = static_cast<int>(i % BACKUP_SAVE_SLOTS);
    kit::WriteSlotFile(fx.folder(), slot, "ZUBTOK___SYS", Pattern(c.size, 3));
    BackupSlotInfo table[BACKUP_SAVE_SLOTS];
    Backup_ReadSlotTable(table, 0);
    EXPECT_EQ(table[slot].used, c.corrupt ? 0 : 1);
    EXPECT_EQ(table[slot].corrupt, c.corrupt);
    // A date such as 25/12/2011 18:05 has 16 characters.
    EXPECT_EQ(std::strlen(table[slot].desc), 16u) << "the date is still kept";
    buReadSlotTable();
    EXPECT_EQ(buExGetSlotUsed(slot), c.corrupt ? 0 : 1);
    EXPECT_EQ(buExGetSlotCorrupt(slot), c.corrupt);
  }
}

// Slot 10 can be selected and holds the settings, but it is outside the save slots. Asking whether
// it is used answers 0, while asking for its description asserts and gives an empty string. Slot
// 11 is beyond both limits.
TEST_F(BackupSlots, TheSettingsSlotHasNoTableEntry) {
  kit::WriteSlotFile(fx.folder(), 10, "ZUBTOK___SYS", Pattern(512, 1));
  buReadSlotTable();
  EXPECT_EQ(buExGetSlotUsed(10), 0);
  EXPECT_EQ(buAnySlotUsed(), 0);
  EXPECT_EQ(buExGetSlotUsed(11), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("slot < BACKUP_MAXSLOTS"));
  EXPECT_STREQ(buExGetSlotDesc(10), "");
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("slot < BACKUP_SAVE_SLOTS"));
  EXPECT_EQ(buSlotSelect(11), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("slotNum < BACKUP_MAXSLOTS"));
  EXPECT_EQ(buSlotImageSave(0, "A", "x", 0), -248);
}

// The callback is a plain function with no user pointer, so what it receives is collected in a
// global that the test empties first.
std::vector<std::string> g_status;
void StatusCallback(s32 drive, s32 status, s32 a, s32 b) {
  g_status.push_back(std::to_string(drive) + ":" + std::to_string(status) + ":" + std::to_string(a) + ":" +
                     std::to_string(b));
}

// The start drops any callback, runs the start function it was given, and only then reports the
// drives. A callback set beforehand therefore hears nothing, and one set from inside the start
// function hears about drives 0 and 1.
TEST_F(BackupSlots, StartUpReportsBothDrivesThroughTheCallbackTheStartInstalled) {
  g_status.clear();
  buSlotSelect(1);
  buSetStatusCallback(StatusCallback);
  EXPECT_EQ(buSystemInit(15, 255, nullptr, nullptr), 0);
  EXPECT_TRUE(g_status.empty());  // cleared before the (absent) start callback
  EXPECT_EQ(buSelectedImage(), nullptr);
  EXPECT_EQ(buSystemInit(15, 255, nullptr, [] { buSetStatusCallback(StatusCallback); }), 0);
  EXPECT_EQ(g_status, (std::vector<std::string>{"0:1:0:0", "1:1:0:0"}));
}

TEST_F(BackupSlots, StartUpLoadsTheSettingsFromSlotTen) {
  kit::WriteSlotFile(fx.folder(), 10, "ZUBTOK___SET", kit::SettingsFile({0, 1, 0, 1, 20}));
  // SetUp has already started the system once without this file, so the settings made then are
  // dropped before the second start.
  DestroyGameSettings();
  buSystemInit(15, 255, nullptr, nullptr);
  EXPECT_EQ(GetGameSetting(1), 1);
  EXPECT_EQ(GetGameSetting(4), 20);
}

TEST(BackupCalls, FixedAnswersOfTheDrives) {
  EXPECT_EQ(buGetSaveSlotCount(), 10);
  EXPECT_EQ(buIsSlotReady(100), 1);
  EXPECT_EQ(buIsBusy(), 0);
  EXPECT_EQ(buGetDriveStatus(1), 0);
  EXPECT_EQ(buIsDriveReady(0), 1);
  EXPECT_EQ(buIsDriveReady(1), 0);
  EXPECT_EQ(buGetDriveInfo(0, nullptr), 0);
  EXPECT_EQ(buGetDriveInfo(1, nullptr), -255);
  EXPECT_EQ(buGetFreeBlocks(0, 0), 512);
  EXPECT_EQ(buDeleteFile(0, "ZUBTOK___SYS"), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("false"));
}

TEST(BackupCalls, FileImagesAndTheirBlockCounts) {
  // A file takes 128 bytes of header, 512 for each unit of the first number and the extra bytes,
  // rounded up to whole blocks. 128 + 512 + 1016 = 1656 needs 4 blocks; 128 + 384 = 512 fills
  // exactly 1, and one byte more needs 2. The product is taken in 32 bits, so 0x01000001 * 512
  // comes out as 512, the same as for 1.
  const struct {
    u32 dataBlocks, extra;
    s32 blocks;
  } calc[] = {{1, 1016, 4}, {1, 0, 2}, {0, 384, 1}, {0, 385, 2}, {0x01000001, 0, 2}};
  for (const auto& c : calc) EXPECT_EQ(buCalcFileBlocks(c.dataBlocks, 0, c.extra), c.blocks) << c.extra;

  const auto data = Pattern(1016, 3);
  BuFileDescriptor info{};
  info.iconCount = 1;
  info.data = data.data();
  info.dataSize = 1016;
  std::vector<unsigned char> image(4 * 512, 0xAB);
  EXPECT_EQ(buMakeFileImage(image.data(), &info), 4);
  // With one icon the data starts at 128 + 512 = 640.
  EXPECT_TRUE(std::equal(data.begin(), data.end(), image.begin() + 640));
  EXPECT_EQ(image[639], 0xAB);  // header and icon area left as they were
  EXPECT_EQ(image[0], 0xAB);
}

}  // namespace
