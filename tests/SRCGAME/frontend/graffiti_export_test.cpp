// The graffiti export: its question, the record and its blocks, where a decline returns to, the save
// through task 543 into the slot, the in-game image of the custom design, and Start during the save (the
// flattening itself is tested on the real back end, in gl/).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HOST/files/files.h"
#include "SRCGAME/frontend/backupTask.h"
#include "SRCGAME/frontend/graffitiExport.h"
#include "graffiti_studio_fixture.h"
#include "kit/reports.h"

namespace {

using fetest::GraffitiStudioTest;

std::vector<u8> ReadAll(const std::string& path) {
  std::vector<u8> bytes;
  host::ReadWholeFile(path, &bytes);
  return bytes;
}

TEST(GraffitiExportRecord, TheLayoutAndItsLength) {
  std::vector<u8> out(40000, 0xEE);
  const std::vector<u16> texels(128 * 128, 0x1234);
  // Title 5 and comment 7 bytes at the small size: 12 + 5 + 7 + 32768.
  const u32 n = graffitiExportWriteRecord(out.data(), out.size(), "HELLO", "COMMENT", texels.data(), 32768);
  ASSERT_EQ(n, 32792u);
  EXPECT_EQ(out[0], 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&out[4]), 5), "HELLO");
  EXPECT_EQ(out[9], 7u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&out[13]), 7), "COMMENT");
  u32 pixels;
  std::memcpy(&pixels, &out[20], 4);
  EXPECT_EQ(pixels, 32768u);
  EXPECT_EQ(out[24], 0x34);
  EXPECT_EQ(out[25], 0x12);
  EXPECT_EQ(out[32791], 0x12);
  EXPECT_EQ(out[32792], 0xEE) << "nothing written past the record";
  EXPECT_EQ(graffitiExportWriteRecord(out.data(), 32791, "HELLO", "COMMENT", texels.data(), 32768), 0u)
      << "a record that does not fit is not written";
  EXPECT_EQ(graffitiExportWriteRecord(out.data(), out.size(), nullptr, nullptr, nullptr, 0), 12u);
}

class GraffitiExportTest : public GraffitiStudioTest {
 protected:
  GraffitiExportTaskRecord* Export() {
    return reinterpret_cast<GraffitiExportTaskRecord*>(taskGet(kTaskIdGraffitiExport));
  }
  // The host at the size with the export asked from the screen (4 lettering, 6 editor).
  GraffitiToolsRecord* Asking(s32 size, s32 screen) {
    GraffitiToolsRecord* h = Host(size);
    h->screen = screen;
    graffitiExportCreate(&h->task);
    Frame();
    EXPECT_NE(Export(), nullptr);
    return h;
  }
  std::string SlotPath(const std::string& name) { return kit::SlotFilePath(fx_.folder(), kSlot, name); }
};

TEST_F(GraffitiExportTest, ADeclineReturnsToTheScreenItCameFrom) {
  struct Case {
    s32 from, back;
    std::vector<u32> presses;
  };
  const Case cases[] = {
      {kToolsScreenExportLettering, kToolsScreenLettering, {0x80, 0x4}},  // right to "back", A
      {kToolsScreenExportEditor, kToolsScreenEditor, {0x2, 0x2}},         // B moves to "back", B again leaves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    GraffitiToolsRecord* h = Asking(1, c.from);
    EXPECT_EQ(Export()->choice, 0);
    EXPECT_EQ(Export()->state, 1);
    for (size_t i = 0; i + 1 < c.presses.size(); ++i) {
      Press(c.presses[i]);
      EXPECT_EQ(Export()->choice, 1);
    }
    Press(c.presses.back());
    EXPECT_EQ(Export(), nullptr);
    EXPECT_EQ(h->screen, c.back);
    EXPECT_EQ(taskGet(kTaskIdBackupTask), nullptr) << "nothing saved";
    taskKill(&h->task);
    Frame();
  }
}

TEST_F(GraffitiExportTest, SavingWritesTheGraffitiFileAndEndsOnTheTopMenu) {
  SelectSlot();
  GraffitiToolsRecord* h = Asking(0, kToolsScreenExportEditor);
  std::memset(Image(0), 0x77, kGraffitiImagePixels[0] * 2);
  Press(0x4);  // "save"
  ASSERT_NE(Export(), nullptr);
  EXPECT_EQ(Export()->state, 32768 + 12 + 5 + 7);  // "TITLE", "COMMENT"
  EXPECT_NE(Export()->saveTask, nullptr);
  EXPECT_EQ(backupCurrentFile(), 0);
  for (int i = 0; i < 60 && Export(); ++i) Frame();
  EXPECT_EQ(Export(), nullptr);
  EXPECT_EQ(h->screen, kToolsScreenTopMenu);
  const std::vector<u8> file = ReadAll(SlotPath("ZUBTOK___SMA"));
  // Header and icon, then the record in 65 blocks of 512 bytes (a zero tail).
  ASSERT_EQ(file.size(), kit::SaveFileImage(std::vector<unsigned char>(65 * 512)).size())
      << "the record goes in 65 whole blocks";
  const u8* data = file.data() + kFileImageDataOffset;
  EXPECT_EQ(data[0], 5u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 4), 5), "TITLE");
  for (size_t i = 32792; i < 65 * 512; ++i) ASSERT_EQ(data[i], 0u) << i;
  EXPECT_EQ(Image(0)[0], 0x77) << "the in-game image changes only with the custom design in use";
  EXPECT_EQ(backupCurrentFile(), kBackupFileSystem);
}

TEST_F(GraffitiExportTest, TheCustomDesignInUseTakesThePictureAtOnce) {
  SelectSlot();
  for (s32 size : {1, 2}) {
    SCOPED_TRACE(size);
    saveRecord().designs[size] = kSaveDesignOwn[size];
    GraffitiToolsRecord* h = Asking(size, kToolsScreenExportLettering);
    std::memset(Image(size), 0x77, kGraffitiImagePixels[size] * 2);
    Press(0x4);
    // The recording device reads nothing back: the flattened slot holds what it held, here all zero.
    EXPECT_EQ(Image(size)[0], 0u);
    EXPECT_EQ(Image(size)[kGraffitiImagePixels[size] * 2 - 1], 0u);
    for (int i = 0; i < 60 && Export(); ++i) Frame();
    taskKill(&h->task);
    Frame();
  }
}

TEST_F(GraffitiExportTest, StartDuringTheSaveLeavesTheHideoutAndNothingLeaks) {
  SelectSlot();
  GraffitiToolsRecord* h = Asking(2, kToolsScreenExportEditor);
  const int live = fetest::LiveBlocks();
  Press(0x4);
  ASSERT_NE(Export()->saveTask, nullptr);
  EXPECT_GT(fetest::LiveBlocks(), live);
  Press(0x8);
  EXPECT_EQ(hideoutMenu()->nextScreen, kHideoutScreenLeave);
  // The hideout ends while the save runs: the export and the save task go, the record's buffer with them.
  taskKill(&Export()->task);
  Frame();
  EXPECT_EQ(taskGet(kTaskIdBackupTask), nullptr);
  EXPECT_EQ(fetest::LiveBlocks(), live) << "the save files free the record's buffer";
  EXPECT_NE(h->canvas, nullptr);
}

TEST_F(GraffitiExportTest, NothingIsDrawnDuringTheSaveOrWhileTheHideoutLeaves) {
  SelectSlot();
  Asking(0, kToolsScreenExportEditor);
  EXPECT_FALSE(Strips().empty()) << "the question shows";
  hideoutMenu()->nextScreen = kHideoutScreenLeave;
  Frame();
  EXPECT_TRUE(Strips().empty());
  hideoutMenu()->nextScreen = -1;
  Press(0x4);
  EXPECT_TRUE(Strips().empty());
}

}  // namespace
