// The graffiti export: its question, the record and its blocks, where a decline returns to, the save
// through task 543 into the slot, the in-game image of the custom design, and Start during the save; the
// flattening itself through the real OpenGL back end offscreen, which draws into the texture and reads it
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HOST/files/files.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/frontend/backupTask.h"
#include "SRCGAME/frontend/graffitiExport.h"
#include "graffiti_studio_fixture.h"
#include "kit/gl_screen_test.h"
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

// The flattening on the real back end: the texture is drawn into and read back.
class GraffitiExportPixels : public kit::OpenGLScreenTest {
 protected:
  GraffitiExportPixels() : OpenGLScreenTest(640, 480, 0xFF808080u) {}
  void SetUp() override {
    OpenGLScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (s32 i = 0; i < 4; ++i) {
      texels_[i] = reinterpret_cast<u16*>(ImagePtr<u8>(0x20A00000u + u32(i) * 0x40000u));
      std::memset(texels_[i], 0, 128 * 128 * 2);
      specs_[i] = {128, 128, 545 + i, texels_[i]};
    }
    kit::ToolsBlock b;
    b.Texts(toolsblock::kTexts, {"T", "C"});
    b.Install();
  }
  TextureList* MakeList() { return list_ = textureListCreateBlank(specs_, 4); }
  void TearDown() override {
    textureListFree(list_);
    OpenGLScreenTest::TearDown();
  }
  u16 Flattened(s32 x, s32 y) {
    const u8* record = ImagePtr<const u8>(kGraffitiExportRecordAddress);
    u16 v;
    std::memcpy(&v, record + 14 + 2 * (y * 128 + x), 2);
    return v;
  }
  u16* texels_[4] = {};
  BlankTextureSpec specs_[4] = {};
  TextureList* list_ = nullptr;
};

TEST_F(GraffitiExportPixels, LayerZeroThenTheLetteringThenLayerOneAndBlackBecomesClear) {
  // Layer 0 everywhere on the left half, the lettering over its top half, layer 1 over the left quarter;
  // a pure black dab of layer 1 in the right half and the palette's darkest colour beside it.
  const auto fill = [&](s32 slot, s32 x0, s32 y0, s32 x1, s32 y1, u16 v) {
    for (s32 y = y0; y < y1; ++y)
      for (s32 x = x0; x < x1; ++x) texels_[slot][y * 128 + x] = v;
  };
  fill(0, 0, 0, 64, 128, 0xFF00);
  fill(3, 0, 0, 64, 64, 0xF0F0);
  fill(1, 0, 0, 32, 128, 0xF00F);
  fill(1, 80, 10, 90, 20, 0xF000);
  fill(1, 100, 10, 110, 20, 0xF111);
  MakeList();
  const s32 length = graffitiExportRender(list_, 0);
  ASSERT_EQ(length, 12 + 1 + 1 + 32768);
  struct Probe {
    s32 x, y;
    u16 texel;
  };
  const Probe probes[] = {
      // Every coloured texel is made opaque with 0xF111 OR-ed in.
      {10, 10, 0xF11F},  {10, 100, 0xF11F},  // layer 1 in front
      {40, 10, 0xF1F1},                      // the lettering over layer 0
      {40, 100, 0xFF11},                     // layer 0 alone
      {84, 14, 0x0000},                      // painted pure black: clear
      {104, 14, 0xF111},                     // the darkest colour stays
      {120, 120, 0x0000},                    // untouched: clear
  };
  for (const Probe& p : probes) EXPECT_EQ(Flattened(p.x, p.y), p.texel) << p.x << "," << p.y;
  EXPECT_EQ(kpGetBackColor() & 0xFFFFFFu, 0x323232u);
}

TEST_F(GraffitiExportPixels, AnUntouchedCanvasExportsClearPixels) {
  MakeList();
  ASSERT_EQ(graffitiExportRender(list_, 0), 12 + 2 + 32768);
  for (s32 y = 0; y < 128; y += 7)
    for (s32 x = 0; x < 128; x += 5) ASSERT_EQ(Flattened(x, y), 0u) << x << "," << y;
  EXPECT_EQ(graffitiExportRender(nullptr, 0), 0) << "no list, no record";
}

}  // namespace
