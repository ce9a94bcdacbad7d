/*
 * Drives the save catalogue's task one frame at a time against files written into a slot folder.
 * saveCatalogueRescan and saveCatalogueRead post a request in the shared record; the work is done
 * in the frames that follow, after which request.done, the lists and the found flags are read. The
 * fixture therefore brings up the store, block pool and task system before the catalogue, and a
 * test writes its files, selects the slot and rescans, in that order. Some tests write into the
 * record directly to force a state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/game_settings.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/backup.h"
#include "SRCGAME/frontend/saveCatalogue.h"
#include "kit/reports.h"
#include "kit/save_slot.h"
#include "kit/store_fixture.h"

namespace {

constexpr s32 kSlot = 2;

// The cast wraps the bytes at 256: Data(3, 250) gives 250, 253, 0. A different seed per file lets
// a test tell whose data it got.
std::vector<unsigned char> Data(size_t n, unsigned char seed) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(seed + i * 3);
  return v;
}

class SaveCatalogue : public testing::Test {
 protected:
  // The closing Frame() gives the task its first run, so test bodies start with drive 0 ready but
  // not yet scanned.
  void SetUp() override {
    fx_.Start();
    blockPoolInit();
    taskHooks() = TaskHooks{};
    taskInit();
    task_ = saveCatalogueStart(nullptr);
    ASSERT_NE(task_, nullptr);
    Frame();
  }
  // The tasks are destroyed while the block pool still exists; the pool is freed after them.
  void TearDown() override {
    taskDestroyAll();
    blockPoolFree();
    buSystemInit(15, 255, nullptr, nullptr);
    DestroyGameSettings();
  }
  void Frame() { taskExecFrame(); }
  SaveCatalogueRecord* cat() { return saveCatalogue(); }
  // The slot holds these files (each a file image of the data), selected and scanned.
  void Slot(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& files) {
    for (const auto& [name, data] : files) kit::WriteSlotFile(fx_.folder(), kSlot, name, kit::SaveFileImage(data));
    // A failed ASSERT in a helper returns from the helper alone, so the calling test would carry
    // on.
    ASSERT_NE(buSlotSelect(kSlot), nullptr);
    Rescan();
  }
  // Checks the life of a request: accepted with 1, not done until a frame has run, then done with
  // device back at -1 and state back at 1, the value later tests take as idle.
  void Rescan() {
    ASSERT_EQ(saveCatalogueRescan(0), 1);
    EXPECT_EQ(cat()->request.done, 0);
    Frame();
    EXPECT_EQ(cat()->request.done, 1);
    EXPECT_EQ(cat()->request.device, -1);
    EXPECT_EQ(cat()->state, 1);
  }
  kit::StoreFixture fx_;
  TaskRecord* task_ = nullptr;
};

// Unknown has two values: the kinds that count a list give -1, the kinds that tell whether one
// fixed file is present give 0xFF. A test against 0 alone would miss both.
TEST_F(SaveCatalogue, BeforeTheFirstScanTheDevicesAreUnknown) {
  for (s32 kind : {1, 2, 3, 13}) EXPECT_EQ(saveCatalogueCount(0, kind), -1) << kind;
  for (s32 kind : {4, 5, 6, 14}) EXPECT_EQ(saveCatalogueCount(0, kind), 0xFF) << kind;
  EXPECT_EQ(cat()->devices[0].found[0], 0xFF);
  EXPECT_EQ(cat()->devices[0].ready, 1);
  EXPECT_EQ(cat()->devices[1].ready, 0);
  EXPECT_EQ(saveCatalogueCount(0, 10), -1);
  EXPECT_EQ(saveCatalogueCount(8, 1), -1) << "no device 8";
  EXPECT_NE(backupWorkBuffer(), nullptr);
}

TEST_F(SaveCatalogue, NamesAreClassifiedExactNamesFirst) {
  Slot({{"ZUBTOK___SYS", Data(1016, 1)},
        {"ZUBTOK___SMA", Data(2000, 2)},
        {"ZUBTOK___S01", Data(100, 3)},
        {"ZUBTOK___L07", Data(100, 4)},
        {"ZUBTOK___X02", Data(3000, 5)},
        {"VORNAKEL.P12", Data(10, 6)},
        {"ZUBTOK___NET", Data(10, 7)},
        {"ZUBWAVES_SYS", Data(10, 8)},
        {"ZUBTOK___S0123", Data(10, 9)},
        {"OTHER_FILE00", Data(10, 10)}});
  const SaveCatalogueDevice& d = cat()->devices[0];
  EXPECT_EQ(d.found[0], 1) << "system";
  EXPECT_EQ(d.found[1], 0) << "VM";
  // Kind 14 answers from found[2]; the device 1 part of the test of a drive that goes away sets
  // that flag and reads it back through this kind.
  EXPECT_EQ(saveCatalogueCount(0, 14), 1) << "NET";
  EXPECT_EQ(saveCatalogueCount(0, 4), 1) << "small present";
  EXPECT_EQ(saveCatalogueCount(0, 5), 0);
  // ZUBTOK___SMA also has an S in tenth place, but its exact name is matched first and it counts
  // under kind 4. ZUBTOK___S0123 has 14 characters, two over the limit, and raises the assertion
  // checked below.
  EXPECT_EQ(saveCatalogueCount(0, 1), 1) << "only the numbered small file; the longer name is none of ours";
  EXPECT_EQ(saveCatalogueCount(0, 2), 1);
  EXPECT_EQ(saveCatalogueCount(0, 3), 1);
  EXPECT_EQ(saveCatalogueCount(0, 13), 1);
  EXPECT_EQ(saveCatalogueCount(0, 7), 3);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("save file name of at most 12 characters"));
  const SaveCatalogueEntry* s = saveCatalogueFind(0, 1, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, "ZUBTOK___S01");
  EXPECT_EQ(s->fileClass, 1u);
  // 128 + 512 + 100 = 740 bytes, which takes 2 blocks of 512.
  EXPECT_EQ(s->info.blocks, 2u);
  EXPECT_EQ(saveCatalogueFind(0, 1, 1), nullptr);
  EXPECT_EQ(saveCatalogueFind(0, 1, -1), nullptr);
  const SaveCatalogueEntry* b = saveCatalogueFind(0, 13, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->fileClass, 13u);
  EXPECT_EQ(saveCatalogueFileBlocks(0, 4, 0), 6) << "(128 + 512 + 2000) / 512 rounded up";
  // The 3000 bytes of X02 give 3640 with the headers, just over 7 blocks, so 8.
  EXPECT_EQ(saveCatalogueFileBlocks(0, 3, 0), 8);
  EXPECT_EQ(saveCatalogueFileBlocks(0, 5, 0), -1) << "no large file";
  EXPECT_EQ(saveCatalogueFileBlocks(0, 2, 3), -1);
}

TEST_F(SaveCatalogue, TheFileBlocksOfTheSystemAndVmClassesAreFixed) {
  Slot({});
  EXPECT_EQ(cat()->devices[0].found[0], 0);
  EXPECT_EQ(saveCatalogueFileBlocks(0, 8, 0), 4);
  // The size query itself marks the class as found: the scan of the empty slot had left this flag
  // at 0.
  EXPECT_EQ(cat()->devices[0].found[0], 1);
  EXPECT_EQ(cat()->request.fileClass, 8);
  EXPECT_EQ(saveCatalogueFileBlocks(0, 9, 0), 30);
  EXPECT_EQ(cat()->devices[0].found[1], 1);
  EXPECT_EQ(saveCatalogueFileBlocks(0, 7, 0), 7);
}

TEST_F(SaveCatalogue, AListTakesAtMost32Entries) {
  for (int i = 0; i < 16; ++i) {
    char name[16];
    // Gives S00 to S15. Each name is 12 characters, the longest the catalogue takes, and with its
    // terminator fills 13 of the 16 bytes.
    std::snprintf(name, sizeof name, "ZUBTOK___S%02d", i);
    kit::WriteSlotFile(fx_.folder(), kSlot, name, kit::SaveFileImage(Data(10, 1)));
  }
  ASSERT_NE(buSlotSelect(kSlot), nullptr);
  Rescan();
  EXPECT_LE(saveCatalogueCount(0, 1), 32);
  EXPECT_GT(saveCatalogueCount(0, 1), 0);
}

TEST_F(SaveCatalogue, AReadDeliversTheDataPartAndTheTwoHeaderBytes) {
  const auto data = Data(1500, 11);
  auto image = kit::SaveFileImage(data);
  // Offsets 64 and 68 lie in the first header, ahead of the data at 640, so these bytes can reach
  // the caller through the request fields but not through the output buffer.
  image[64] = 0x5A;
  image[68] = 0x3C;
  kit::WriteSlotFile(fx_.folder(), kSlot, "ZUBTOK___L01", image);
  kit::WriteSlotFile(fx_.folder(), kSlot, "ZUBTOK___XLA", kit::SaveFileImage(Data(700, 12)));
  ASSERT_NE(buSlotSelect(kSlot), nullptr);
  Rescan();
  std::vector<unsigned char> out(4096, 0xEE);
  ASSERT_EQ(saveCatalogueRead(0, 2, 0, out.data()), 1);
  EXPECT_EQ(cat()->request.done, 0);
  Frame();
  Frame();
  ASSERT_EQ(cat()->request.done, 1);
  const s32 size = cat()->request.readSize;
  // 640 + 1500 = 2140 bytes, rounded up to 5 blocks. readSize counts the whole file with its
  // headers, not the bytes delivered.
  EXPECT_EQ(size, 5 * 512);
  EXPECT_EQ(cat()->request.byte64, 0x5A);
  EXPECT_EQ(cat()->request.byte68, 0x3C);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  // 2560 - 640 = 1920 bytes are delivered: 1500 of data, then zeros up to index 1919. Index 1920
  // keeps its 0xEE.
  EXPECT_EQ(out[size - 640 - 1], 0) << "the padding of the last block";
  EXPECT_EQ(out[size - 640], 0xEE) << "nothing past read size - 640";
  // A finished read lets go of the caller's buffer, so no later frame can write through an old
  // pointer.
  EXPECT_EQ(cat()->request.device, -1);
  EXPECT_EQ(cat()->request.destination, nullptr);

  // A fixed graffiti file by its own name.
  std::vector<unsigned char> fixed(4096, 0xEE);
  ASSERT_EQ(saveCatalogueRead(0, 6, 0, fixed.data()), 1);
  Frame();
  Frame();
  ASSERT_EQ(cat()->request.done, 1);
  EXPECT_EQ(cat()->request.readSize, 3 * 512);
  const auto want = Data(700, 12);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), fixed.begin()));
}

TEST_F(SaveCatalogue, ReadsWithoutAFileOrWithAnUnusableSizeAreRefused) {
  Slot({{"ZUBTOK___S01", Data(100, 3)}});
  // A stale read size from an earlier read must not be used.
  cat()->request.readSize = 4096;
  struct Case {
    const char* name;
    s32 fileClass, index;
    // 803 is one block more than the 802 an image may have. A single block is 512 bytes, less than
    // the 640 of headers, so it leaves no data part.
    u32 blocks;  // written into the entry first when nonzero
  } cases[] = {
      {"no such entry", 1, 5, 0},          {"no large file", 5, 0, 0},
      {"a class without files", 10, 0, 0}, {"more blocks than the image buffer", 1, 0, 803},
      {"a single block", 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.blocks) cat()->devices[0].small.entries[0].info.blocks = c.blocks;
    std::vector<unsigned char> out(64, 0xEE);
    // The request is still accepted with 1; the refusal shows later as done with a readSize of 0.
    // Callers have to check the size, not just done.
    ASSERT_EQ(saveCatalogueRead(0, c.fileClass, c.index, out.data()), 1);
    Frame();
    Frame();
    EXPECT_EQ(cat()->request.done, 1);
    EXPECT_EQ(cat()->request.readSize, 0);
    EXPECT_EQ(cat()->request.byte64, 0);
    EXPECT_EQ(cat()->request.byte68, 0);
    EXPECT_EQ(out, std::vector<unsigned char>(64, 0xEE));
    EXPECT_EQ(cat()->state, 1);
  }
  // An entry whose file has gone from the slot.
  buSlotImageClear();
  // The last case left 1 here, which would be refused by itself. With the true size back, the
  // missing file is the one reason left.
  cat()->devices[0].small.entries[0].info.blocks = 2;
  std::vector<unsigned char> out(64, 0xEE);
  ASSERT_EQ(saveCatalogueRead(0, 1, 0, out.data()), 1);
  Frame();
  Frame();
  EXPECT_EQ(cat()->request.readSize, 0);
  EXPECT_EQ(out, std::vector<unsigned char>(64, 0xEE));
}

// Unlike a read of a missing file, these calls fail at once with 0 and leave the state alone.
// Device 1 exists but is not ready; -1 and 9 are out of range.
TEST_F(SaveCatalogue, RequestsForADriveThatIsNotReadyAreRefused) {
  char buffer[8];
  EXPECT_EQ(saveCatalogueRead(1, 1, 0, buffer), 0);
  EXPECT_EQ(saveCatalogueRescan(1), 0);
  EXPECT_EQ(saveCatalogueRead(-1, 1, 0, buffer), 0);
  EXPECT_EQ(saveCatalogueRescan(9), 0);
  EXPECT_EQ(cat()->state, 1);
}

TEST_F(SaveCatalogue, ADriveThatGoesAwayIsUnknownAgainKeepingBrowserKeysAndNet) {
  Slot({{"VORNAKEL.P01", Data(10, 1)}, {"ZUBTOK___NET", Data(10, 2)}, {"ZUBTOK___S01", Data(10, 3)}});
  ASSERT_EQ(saveCatalogueCount(0, 1), 1);
  // The device was seen not ready, then ready: a change to not ready marks it unknown.
  SaveCatalogueDevice& d = cat()->devices[0];
  // The frame refreshes ready from the drive, so this record goes from 0 to 1, the direction that
  // must not clear the lists.
  d.previousReady = 0;
  d.ready = 0;
  Frame();
  EXPECT_EQ(d.ready, 1);
  EXPECT_EQ(saveCatalogueCount(0, 1), 1) << "becoming ready keeps the lists";
  // Device 1 is never ready: mark its record as if it had been, and check it.
  SaveCatalogueDevice& d1 = cat()->devices[1];
  d1.previousReady = 1;
  // Zero counts are known values, so the -1 and 0xFF read after the frame can come only from the
  // change to not ready.
  d1.small.count = d1.large.count = d1.extraLarge.count = 0;
  d1.browserKeys.count = 2;
  d1.found[2] = 1;
  d1.found[0] = d1.found[1] = 0;
  d1.present[0] = 1;
  Frame();
  EXPECT_EQ(saveCatalogueCount(1, 1), -1);
  EXPECT_EQ(saveCatalogueCount(1, 4), 0xFF);
  EXPECT_EQ(d1.found[0], 0xFF);
  EXPECT_EQ(d1.found[1], 0xFF);
  EXPECT_EQ(saveCatalogueCount(1, 13), 2);
  EXPECT_EQ(saveCatalogueCount(1, 14), 1);
}

TEST_F(SaveCatalogue, ItsEndFreesTheWorkBufferAndForgetsTheCatalogue) {
  taskKill(task_);
  // The kill is given one frame to take effect; from then on the queries answer as for an unknown
  // device instead of reaching for the record.
  Frame();
  EXPECT_EQ(saveCatalogue(), nullptr);
  EXPECT_EQ(backupWorkBuffer(), nullptr);
  EXPECT_EQ(saveCatalogueCount(0, 1), -1);
  EXPECT_EQ(saveCatalogueRescan(0), 0);
}

TEST_F(SaveCatalogue, TheBackupGlueKeepsTheDriveStatusAndSavesThroughTheSlot) {
  EXPECT_EQ(backupDriveStatus[0].connected, 1) << "the layer reports drive 0 at start-up";
  EXPECT_EQ(backupDriveStatus[0].infoValid, 1);
  ASSERT_NE(buSlotSelect(kSlot), nullptr);
  const auto image = kit::SaveFileImage(Data(100, 4));
  // The name is the system file's, so the rescan below must find it. The image of 740 bytes fills
  // the 2 blocks passed here.
  EXPECT_EQ(backupSaveFile(0, "ZUBTOK___SYS", image.data(), 2), 0);
  EXPECT_GE(backupTime.year, 2000);
  Rescan();
  EXPECT_EQ(cat()->devices[0].found[0], 1);
}

}  // namespace
