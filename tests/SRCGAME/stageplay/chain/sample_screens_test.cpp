// The sample install's screens through the real loader: each screen's load reads the files the sample
// gives it without a report, and leaves what the screen draws: its textures in their lists, its models
// with their geometry, its motions and view, the event demo that plays to its end, the results' words.
#include "kit/sample_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "../../framework/loader_fixture.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/frontend/bootPictures.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/stageplay/bootTextures.h"
#include "SRCGAME/stageplay/demoEvent.h"
#include "SRCGAME/stageplay/demoEventData.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "SRCGAME/stageplay/title.h"
#include "kit/sample_stage.h"
#include "kit/stageplay_block_writer.h"

namespace {

// The stage-play block's place in the stage data's list (archive row and file).
constexpr s32 kBlockRow = 2;
constexpr s32 kBlockFile = 1;

class SampleScreens : public loadertest::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    demoEventReset();
    padState = PadState{};
    kit::SampleArchives archives;
    kit::AddSampleScreens(archives);
    // The stage-play block's file as the stage's writer makes it, with the results' words.
    kit::StagePlayBlockFile block;
    block.DigitFonts(24.0f, 32.0f, 12.0f);
    kit::AddSampleResultScreens(block);
    archives[kBlockRow][kBlockFile] = block.Bytes();
    // The loader reads the archives from the install's DATA folder.
    for (const auto& [row, files] : archives) kit::WriteArchiveFiles(install_, row, files, 1, "DATA/");
    ADXF_InitPartitions();
    archivesRegister();
    bootTexturesRegister();
    bootPicturesRegister();
    kit::RecordedReports().Clear();
  }
  void TearDown() override {
    demoEventReset();
    eventDemoSetCurrent(-1);
    LoaderTest::TearDown();
  }

  // The reports of the loads and the screens' data: every assertion and the loader's refusals (the frame
  // step's services this program leaves empty report their names too, whatever the data).
  static std::string Reports() {
    std::string all;
    for (const std::string& a : kit::RecordedReports().assertions) all += " assertion: " + a;
    for (const std::string& u : kit::RecordedReports().unimplemented)
      if (u.find("load kind") != std::string::npos) all += " not built: " + u;
    return all;
  }
  static void ExpectLoaded(const TextureList* list, u32 entry, u32 width) {
    ASSERT_NE(list, nullptr);
    ASSERT_LT(entry, list->count);
    const TextureSlot* slot = list->entries[entry].slot;
    ASSERT_NE(slot, nullptr) << "entry " << entry;
    EXPECT_EQ(slot->width, width) << "entry " << entry;
    EXPECT_NE(slot->texture, nullptr) << "entry " << entry;
  }
  // A model the screen draws has a chunk model with both its lists inside the image.
  static void ExpectDrawable(const ObjectNode* node) {
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(host::InImage(node->model, sizeof(ChunkModel)));
    EXPECT_TRUE(host::InImage(node->model->vertexList, 8));
    EXPECT_TRUE(host::InImage(node->model->polygonList, 8));
    EXPECT_GT(node->scale[0], 0.0f);
  }
};

TEST_F(SampleScreens, TheBootLogoAndTitleLoadsLeaveTheirTexturesModelsAndView) {
  // As the flow runs them: the boot script's pictures (the notices), then the title's start releases the
  // boot's groups and loads the logo's file and the title's.
  Start({{0, 1}, {kLoadKindEnd, 0}});
  ASSERT_LT(RunLoader(), 200);
  for (u32 n = 0; n < bootpictures::kNoticePictures; ++n) ExpectLoaded(noticeTextureList, n, 128);
  textureGroupRelease(7);
  Start({{0, 0}, {1, 0}, {kLoadKindEnd, 0}});
  ASSERT_LT(RunLoader(), 200);
  EXPECT_EQ(Reports(), "");
  // The intro draws its pictures after that release: they are the logo file's, each its own texture.
  for (u32 n = 0; n < bootpictures::kBootPictures; ++n) {
    ExpectLoaded(bootTextureList, n, 128);
    for (u32 k = 0; k < logoTextureList()->count; ++k)
      EXPECT_NE(bootTextureList->entries[n].slot, logoTextureList()->entries[k].slot) << n << " " << k;
  }
  ExpectLoaded(logoTextureList(), 1, 128);
  ExpectLoaded(titleTextureList(), 0, 256);
  ExpectLoaded(titleModelTextureList(), 0, 32);
  ExpectLoaded(titleModelTextureList(), 1, 32);
  const u16 frames[titleblock::kModels] = {260, 100, 37, 61};
  for (s32 n = 0; n < titleblock::kModels; ++n) {
    SCOPED_TRACE(n);
    ExpectDrawable(titleBlockModel(n));
    ASSERT_NE(titleBlockMotion(n), nullptr);
    EXPECT_EQ(titleBlockMotion(n)->frameCount, frames[n]);
  }
  ASSERT_NE(titleBlockView(), nullptr);
  EXPECT_FLOAT_EQ(titleBlockView()->near, -2.5f);
  EXPECT_FLOAT_EQ(titleBlockView()->far, -4200.0f);
}

TEST_F(SampleScreens, TheEventDemosIntoAGameLoadAndPlayToTheirEnd) {
  // A new game from the title plays the attract's demo; a game of progress 0 its own.
  for (const s32 demo : {kDemoAttract, eventDemoForProgress(0, nullptr, 0)}) {
    SCOPED_TRACE(demo);
    TaskRecord* flow = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), 6, 0);
    eventDemoLoad(demo);
    ASSERT_LT(RunLoader(), 200);
    const DemoEventTexturePair* row = demoEventTextureRow(demo);
    for (u32 k = 0; k < row[0].list->count; ++k) EXPECT_NE(row[0].list->entries[k].slot, nullptr) << k;
    eventDemoStart(flow);
    s32 frames = 0;
    for (; frames < 600 && taskGet(kTaskIdDemoRunner); ++frames) Frame();
    EXPECT_EQ(taskGet(kTaskIdDemoRunner), nullptr);
    EXPECT_EQ(eventDemoGetLast(), demo);
    // Short: a few seconds, so the path reaches the stage soon after the new game.
    EXPECT_LT(frames, 300);
    EXPECT_EQ(Reports(), "");
    taskDestroyAll();
  }
}

TEST_F(SampleScreens, TheResultWordsNameModelsMotionsAndTextsInsideTheBlock) {
  // Read as the stage data reads it: its console words become image addresses.
  LoadFileEntry list[2] = {
      {kBlockRow, kBlockFile, static_cast<s32>(kStagePlayDataAddress), nullptr, 0, kLoadData, 0, 0},
      {kArchiveListEnd, 0, 0, nullptr, 0, 0, 0, 0}};
  ASSERT_EQ(loadFileListSet(14, 6, list), 1);
  Start({{14, 6}, {kLoadKindEnd, 0}});
  ASSERT_LT(RunLoader(), 200);
  // The clear logo, the rank letters, the time-up titles and choices, the new-record mark.
  for (u32 slot = 0x070; slot <= 0x0A8; slot += 4) {
    SCOPED_TRACE(slot);
    ExpectDrawable(stagePlayData<ObjectNode>(slot));
  }
  ExpectDrawable(stagePlayData<ObjectNode>(0x1DC));
  for (u32 slot = 0x0AC; slot <= 0x10C; slot += 4) {
    SCOPED_TRACE(slot);
    const ZbMotion* motion = stagePlayData<ZbMotion>(slot);
    ASSERT_NE(motion, nullptr);
    EXPECT_GT(motion->frameCount, 0u);
  }
  ASSERT_NE(stagePlayResultText(0), nullptr);
  EXPECT_STREQ(stagePlayResultText(0), "SCORE %d");
  // Every text a screen reads, up to the can counter's notice (12 and 13).
  for (s32 n : {1, 2, 3, 4, 5, 9, 10, 11, 12, 13}) EXPECT_NE(stagePlayResultText(n), nullptr) << n;
  EXPECT_EQ(Reports(), "");
}

TEST_F(SampleScreens, TheHideoutBlockNamesItsRoomCameraLabelsAndMarkers) {
  // Only the block's row: the room's texture files wait for their owners' groups.
  const LoadFileEntry* rows = loadFileList(3, 0);
  ASSERT_NE(rows, nullptr);
  LoadFileEntry list[2] = {rows[4], {kArchiveListEnd, 0, 0, nullptr, 0, 0, 0, 0}};
  ASSERT_EQ(list[0].type, kLoadData);
  ASSERT_EQ(loadFileListSet(3, 0, list), 1);
  Start({{3, 0}, {kLoadKindEnd, 0}});
  ASSERT_LT(RunLoader(), 200);
  EXPECT_EQ(Reports(), "");
  ExpectDrawable(hideoutData<ObjectNode>(hideoutslot::kRoomModel));
  ExpectDrawable(hideoutData<ObjectNode>(hideoutslot::kExtraObject));
  EXPECT_NE(hideoutDataSlot(hideoutslot::kRoomCamera), nullptr);
  EXPECT_NE(hideoutDataSlot(hideoutslot::kRoomBarSet), nullptr);
  EXPECT_NE(hideoutDataSlot(hideoutslot::kArrows), nullptr);
  EXPECT_NE(hideoutDataSlot(hideoutslot::kMapMarkerModel), nullptr);
  // Every label of the room's positions, a grade and a district of the records screen.
  for (s32 n : {0, 1, 2, 3, 4, 5, 6, 52, 57, 58, 68}) {
    SCOPED_TRACE(n);
    ASSERT_NE(hideoutString(n), nullptr);
    EXPECT_GT(std::string(hideoutString(n)).size(), 0u);
  }
}

}  // namespace
