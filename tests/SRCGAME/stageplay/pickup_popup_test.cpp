// The health pick-up's pop-ups over a kit common block (resources 10, 18 and 40 as its models) and the
// finished piece over the stage-play block's model and a 10-frame motion; frames through the task system.
#include <gtest/gtest.h>

#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stageplay/objectResource.h"
#include "SRCGAME/stageplay/pickupPopup.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "hud_fixture.h"
#include "kit/chara_common_writer.h"
#include "kit/stageplay_block_writer.h"
#include "stageplay_wraps.h"

namespace {

// Each test starts with a fresh id pool, a world root task that the pop-ups take as parent, and an
// active recording of the draws. TearDown undoes the recording, the common block and the pool
// before the base fixture's own clean-up.
class PopupTest : public hudtest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    kit::CharaCommonSpec spec;
    // Every entry gets its own address, 16 bytes apart, so a recorded model pointer tells which
    // resource was drawn: entry 18 is 0x203B0120 and entry 40 is 0x203B0280.
    for (s32 n = 0; n < 42; ++n) spec.entries[n] = ImagePtr<void>(0x203B0000u + 16 * static_cast<u32>(n));
    kit::WriteCharaCommonBlock(spec);
    kit::StagePlayBlockFile block;
    block.Node(stageplayslot::kFinishedModel);
    block.Motion(stageplayslot::kFinishedMotion, 10);
    block.Install();
    taskIdPoolReset();
    playwraps::recorded() = playwraps::Recorded{};
    playwraps::recorded().active = true;
    root_ = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdWorldRoot, 0);
    MakePlayer(0, 10);
  }
  void TearDown() override {
    playwraps::recorded() = playwraps::Recorded{};
    // The header sits at a fixed image address that outlives the test, so it is zeroed to keep
    // these entries from later tests.
    std::memset(ImagePtr<void>(kCommonBlockAddress), 0, sizeof(CommonBlockHeader));
    taskIdPoolReset();
    HudTest::TearDown();
  }
  // A task marked with kTaskKill still has its record until it is deleted. It counts as gone here,
  // so the tests see the frame of the kill and not that of the deletion.
  static PickupPopupTask* Popup(s32 id) {
    TaskRecord* t = taskGet(id);
    return t && (t->flags & kTaskKill) == 0 ? reinterpret_cast<PickupPopupTask*>(t) : nullptr;
  }
  static ObjectNode* Resource(s32 n) {
    ObjectNode* model = nullptr;
    objectResourceGet(n, &model, nullptr, nullptr);
    return model;
  }
  TaskRecord* root_ = nullptr;
};

TEST_F(PopupTest, TwoPopupsTakeTwoIdsFlyApartAndGiveTheirIdsBack) {
  pickupPopupCreate();
  ASSERT_NE(Popup(kPickupPopupIdFirst), nullptr);
  EXPECT_EQ(Popup(kPickupPopupIdFirst)->task.parent, root_);
  EXPECT_EQ(Popup(kPickupPopupIdFirst)->mass.position.z, -100.0f);
  // Five frames' head start make the first pop-up older, which is why it has the larger spin below
  // and ends first.
  for (s32 i = 0; i < 5; ++i) Frame();
  pickupPopupCreate2();
  ASSERT_NE(Popup(kPickupPopupIdFirst + 1), nullptr);
  Frame();
  const PickupPopupTask* a = Popup(kPickupPopupIdFirst);
  const PickupPopupTask* b = Popup(kPickupPopupIdFirst + 1);
  EXPECT_NE(a->mass.position.x, b->mass.position.x);
  EXPECT_GT(a->spin, b->spin);

  s32 endA = -1, endB = -1;
  float lastZ = -100.0f;
  for (s32 frame = 1; frame <= 300 && (endA < 0 || endB < 0); ++frame) {
    // The depth is read before the frame runs, because the record can't be read through Popup once
    // it is killed. lastZ therefore ends as the depth the first pop-up had going into its last
    // frame.
    if (const PickupPopupTask* p = Popup(kPickupPopupIdFirst)) lastZ = p->mass.position.z;
    Frame();
    if (endA < 0 && Popup(kPickupPopupIdFirst) == nullptr) endA = frame;
    if (endB < 0 && Popup(kPickupPopupIdFirst + 1) == nullptr) endB = frame;
  }
  ASSERT_GT(endA, 0);
  ASSERT_GT(endB, 0);
  EXPECT_GE(lastZ, -5.0f) << "it ends once the depth reaches -5";
  EXPECT_LT(endA, endB);
  // The loop stops as soon as the later pop-up is marked killed, so one more frame runs before the
  // ids are asked for.
  Frame();
  // Each call takes the id it answers, so the second call must answer the next one.
  EXPECT_EQ(taskIdAlloc(kPickupPopupIdFirst, kPickupPopupIdLast), kPickupPopupIdFirst) << "both ids given back";
  EXPECT_EQ(taskIdAlloc(kPickupPopupIdFirst, kPickupPopupIdLast), kPickupPopupIdFirst + 1);
}

TEST_F(PopupTest, EachKindDrawsItsModelCentredOnItselfWithTheTinyDrawer) {
  const struct {
    void (*create)();
    s32 resource;
  } cases[] = {{pickupPopupCreate, 40}, {pickupPopupCreate2, 18}};
  for (const auto& c : cases) {
    // The pop-up of the first case is still alive in the second, so the list is cleared and only
    // its last draw is compared.
    playwraps::recorded().tiny.clear();
    c.create();
    Frame();
    ASSERT_FALSE(playwraps::recorded().tiny.empty()) << c.resource;
    EXPECT_EQ(playwraps::recorded().tiny.back().model, Resource(c.resource)) << "the newest draws last";
    EXPECT_FLOAT_EQ(kpScreenState().screen.centreX, 320.0f) << "the centre comes back";
    EXPECT_FLOAT_EQ(kpScreenState().screen.centreY, 240.0f);
  }
  // Made without a kind, a pop-up shows resource 10.
  taskCreate(root_, pickupPopupExec, pickupPopupDraw, pickupPopupInit, pickupPopupDestroy, sizeof(PickupPopupTask),
             kPickupPopupIdLast, 0);
  // Three pop-ups are alive by now, the two from the cases and this one, so a single frame records
  // three draws and index 2 is the newest.
  playwraps::recorded().tiny.clear();
  Frame();
  ASSERT_EQ(playwraps::recorded().tiny.size(), 3u);
  EXPECT_EQ(playwraps::recorded().tiny[2].model, Resource(10));
}

TEST_F(PopupTest, AnEmptyPoolMakesNoPopup) {
  // Taking every id reserves it without making a task. That is why taskGet must still answer null
  // for the whole range after both create calls.
  for (s32 id = kPickupPopupIdFirst; id <= kPickupPopupIdLast; ++id)
    ASSERT_EQ(taskIdAlloc(kPickupPopupIdFirst, kPickupPopupIdLast), id);
  pickupPopupCreate();
  pickupPopupCreate2();
  for (s32 id = kPickupPopupIdFirst; id <= kPickupPopupIdLast; ++id) EXPECT_EQ(taskGet(id), nullptr);
}

TEST_F(PopupTest, TheInstallFillsTheCharactersEntries) {
  // The hooks are emptied first, so what is called below can only come from InstallStagePlay, and
  // again at the end so that they don't leak into other tests.
  charaHooksReset();
  InstallStagePlay();
  charaHooks().pickupPopupCreate();
  charaHooks().pickupPopupCreate2();
  EXPECT_NE(Popup(kPickupPopupIdFirst), nullptr);
  EXPECT_NE(Popup(kPickupPopupIdFirst + 1), nullptr);
  charaHooks().sprayFinishShow(nullptr, 60);
  ASSERT_NE(taskGet(kTaskIdFinishedPiece), nullptr);
  EXPECT_EQ(taskGet(kTaskIdFinishedPiece)->parent, root_);
  charaHooksReset();
}

using FinishedPieceTest = PopupTest;

TEST_F(FinishedPieceTest, ShowsSixtyFramesOnceAndTheMotionThenStill) {
  // A length of 0 stands for the default of 60 frames; the 5 passed at the end of the test is kept
  // as given.
  TaskRecord* piece = sprayFinishShow(nullptr, 0);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->parent, root_);
  auto* f = reinterpret_cast<FinishedPieceTask*>(piece);
  EXPECT_EQ(f->framesLeft, 60);
  Frame();
  Frame();
  EXPECT_EQ(sprayFinishShow(nullptr, 60), nullptr) << "a second piece while it shows changes nothing";
  EXPECT_EQ(f->framesLeft, 58);
  s32 frames = 2;
  // The limit of 100 makes a piece that never ends fail the count below instead of hanging the
  // test.
  while (taskGet(kTaskIdFinishedPiece) && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 61) << "60 frames shown, deleted at the next";
  const auto& motions = hudtest::recorded().motions;
  ASSERT_EQ(motions.size(), 9u) << "frames 1 to 9 of the 10-frame motion";
  EXPECT_FLOAT_EQ(motions[0].frame, 1.0f);
  EXPECT_FLOAT_EQ(motions[8].frame, 9.0f);
  EXPECT_EQ(hudtest::recorded().models.size(), 60u - 9u) << "afterwards the model still";
  EXPECT_NE(sprayFinishShow(nullptr, 5), nullptr);
  EXPECT_EQ(reinterpret_cast<FinishedPieceTask*>(taskGet(kTaskIdFinishedPiece))->framesLeft, 5);
}

TEST_F(FinishedPieceTest, HiddenUnderThePauseScreenAndTheMainCamerasViewComesBack) {
  auto* camera = reinterpret_cast<CameraTask*>(taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CameraTask), kTaskIdMainCamera, 0));
  kpInitView(&camera->outputView);
  camera->outputView.position = {10.0f, 20.0f, 30.0f};
  // The camera's matrix is noted and gameView is then set again, so the comparison at the end only
  // holds if the camera's view was put back in the meantime.
  kpSetView(&camera->outputView);
  const Matrix44 cameraView = *kpViewMatrix();
  kpSetView(&gameView);
  sprayFinishShow(nullptr, 60);
  TaskRecord* pause = taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdPauseScreen, 0);
  Frame();
  EXPECT_TRUE(hudtest::recorded().motions.empty());
  taskKill(pause);
  // The killed pause task no longer hides the piece in this very frame, so exactly one motion draw
  // is recorded.
  Frame();
  ASSERT_EQ(hudtest::recorded().motions.size(), 1u);
  EXPECT_EQ(std::memcmp(kpViewMatrix(), &cameraView, sizeof cameraView), 0);
}

}  // namespace
