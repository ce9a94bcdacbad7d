// The flow's rating-logo, select and attract states reach the boot screens and the title through the
// stage play's install call.
#include <gtest/gtest.h>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/bootTextures.h"
#include "SRCGAME/stageplay/demoPlay.h"
#include "SRCGAME/stageplay/install.h"
#include "boot_fixture.h"
#include "run_fixture.h"

namespace {

class BootFlow : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    InstallStagePlay();
    runtest::fakes() = runtest::Fakes{};
    // The real flow's exec over the stand-in's record: the states run as the game runs them.
    flow_->task.exec = flowExec;
    flow_->requestedMode = flow_->currentMode = flow_->previousMode = -1;
  }
  void TearDown() override {
    taskDestroyAll();
    runtest::fakes() = runtest::Fakes{};
    loadListsReset();
    BootTest::TearDown();
  }
  // Frames until the flow's state is the one given (-1 within the limit).
  int FramesTo(FlowStateFn state, int limit = 600) {
    for (int n = 0; n < limit; ++n) {
      if (flow_->state == state) return n;
      Step();
    }
    return -1;
  }
};

TEST_F(BootFlow, TheInstallFillsTheFlowsEntriesAndNamesTheTextureFiles) {
  const StagePlayServices& sp = stagePlayServices();
  EXPECT_TRUE(sp.LogoScreenTask.filled());
  EXPECT_TRUE(sp.PictureSequenceTask.filled());
  EXPECT_TRUE(sp.TitleScreenTask.filled());
  struct Row {
    s32 kind, list, row;
    u32 destination;
    const TextureList* list0;
  } rows[] = {{0, 0, 0, 0x8C800000u, logoTextureList()},
              {1, 0, 0, 0x8C800000u, titleTextureList()},
              {1, 0, 1, 0x8C880000u, titleModelTextureList()},
              {2, 0, 0, 0x8C800000u, pictureTextureList()}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "load kind " << r.kind << " row " << r.row);
    const LoadFileEntry& e = loadFileList(r.kind, r.list)[r.row];
    EXPECT_EQ(e.type, kLoadTextures);
    EXPECT_EQ(static_cast<u32>(e.destination), r.destination);
    const auto* group = static_cast<const TextureGroupItem*>(e.textures);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group[0].list, r.list0);
    EXPECT_EQ(group[1].list, nullptr);
    // The texels' places as image addresses: the loader reads a program-owned group's words so.
    for (u32 n = 0; n < r.list0->count; ++n)
      EXPECT_EQ(group[0].data[n], ImageAddress(r.destination - 0x8C000000u + host::kNominalImageBase + n * 0x80000u));
  }
  EXPECT_EQ(logoTextureList()->count, 2u);
  EXPECT_EQ(pictureTextureList()->count, 4u);
  EXPECT_EQ(titleTextureList()->count, 1u);
}

TEST_F(BootFlow, TheRatingLogoStateShowsTheLogoAndGoesOnWhenItEnds) {
  flow_->state = flowRatingLogo;
  Step();
  TaskRecord* logo = taskGet(kTaskIdLogoScreen);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->parent, &flow_->task);
  EXPECT_EQ(logo->exec, logoScreenExec);
  EXPECT_EQ(flow_->state, flowRatingLogoWait);
  const int frames = FramesTo(flowIntroLoadWait);
  EXPECT_GE(frames, 120) << "the first logo screen runs its fades and hold";
  EXPECT_EQ(taskGet(kTaskIdLogoScreen), nullptr);
}

TEST_F(BootFlow, TheSelectStateShowsThePicturesAndWaitsForThem) {
  flow_->state = flowSelectRun;
  Step();
  TaskRecord* pictures = taskGet(kTaskIdPictureSequence);
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->parent, &flow_->task);
  EXPECT_EQ(flow_->state, flowSelectWait);
  for (int press = 0; press < 4; ++press) {
    Step();
    EXPECT_EQ(flow_->state, flowSelectWait);
    Step(0x4);
  }
  EXPECT_EQ(FramesTo(flowSelectDone, 5), 1) << "the frame after the sequence went";
}

TEST_F(BootFlow, TheAttractStateShowsTheTitleAndANewGameEndsItThroughTheExitCode) {
  // The state's own call (outside a frame), so that the demo's stand-in is in place before its first exec.
  flowAttractPlay(&flow_->task);
  TaskRecord* host = taskGet(kTaskIdTitleHost);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->parent, &flow_->task);
  ASSERT_NE(taskGet(kTaskIdDemoPlay), nullptr);
  EXPECT_EQ(taskGet(kTaskIdDemoPlay)->parent, host);
  // The demo plays on: the stand-in keeps it alive.
  taskGet(kTaskIdDemoPlay)->exec = [](TaskRecord*) {};
  ASSERT_NE(taskGet(kTaskIdTitleMenu), nullptr);
  EXPECT_EQ(flow_->state, flowAttractPlayWait);
  for (int i = 0; i < 40; ++i) Step();
  Step(0, true);
  ASSERT_EQ(reinterpret_cast<TitleMenuTask*>(taskGet(kTaskIdTitleMenu))->state, 4);
  Step(0, true);
  // No main menu: a new game in the first free slot; the logo fades, then the flow ends the title.
  EXPECT_EQ(flow_->exitCode, 2237);
  EXPECT_GT(FramesTo(flowAttractEnd, 80), 30);
  EXPECT_EQ(taskGet(kTaskIdTitleMenu), nullptr);
  EXPECT_EQ(flow_->exitCode, 2237);
  EXPECT_EQ(buSelectedSlot(), 0);
  EXPECT_EQ(resets(), 1);
}

}  // namespace
