// The target arrow and its notices: the refused notice numbers, the heading towards the target relative to
// the camera and its approach, growing and shrinking, the notices' motions, the deleting notices and the
// camera redraw.
#include <gtest/gtest.h>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "hud_fixture.h"
#include "kit/pause_block_writer.h"
#include "stageplay_fixture.h"

namespace {

// The lengths differ so that the looping arrow motion and the notice motion that plays once cannot
// be mistaken for each other.
constexpr u16 kArrowFrames = 20;
constexpr u16 kNoticeFrames = 12;

class NoticePanelTest : public sptest::StagePlayTest {
 protected:
  // The panel finds its runner (id 28), the player and the camera by task id, so tasks with empty
  // execs are enough. The arrow's scale is a global outside the panel's task and must be zeroed by
  // hand, or the last test's scale would carry over. The camera looks along -z and the player
  // stands at (10, 0, 10).
  void SetUp() override {
    StagePlayTest::SetUp();
    kit::StagePlayBlockFile block;
    kit::NoticeWords(block, kArrowFrames, kNoticeFrames);
    block.Install();
    hudtest::recorded() = hudtest::Recorded{};
    hudtest::recorded().active = true;
    noticePanelArrowScale = 0.0f;
    runner = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), 28, 0);
    player = reinterpret_cast<CharaRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
    camera = reinterpret_cast<CameraTask*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CameraTask), kTaskIdMainCamera, 0));
    Look(0.0f, -1.0f);
    player->position = {10.0f, 0.0f, 10.0f};
  }
  void TearDown() override {
    hudtest::recorded() = hudtest::Recorded{};
    StagePlayTest::TearDown();
  }
  void Look(float x, float z) {
    camera->outputView.direction.x = x;
    camera->outputView.direction.y = 0.0f;
    camera->outputView.direction.z = z;
  }
  NoticePanelTask* P() { return reinterpret_cast<NoticePanelTask*>(taskGet(kTaskIdNoticePanel)); }
  // The block holds console addresses. Taking off 0x8C000000 and adding the host's image base
  // gives the pointer that the panel passes to the drawing, so the two can be compared directly.
  static const void* Word(u32 offset) {
    return ImagePtr<const void>(kit::BlockWord(kStagePlayDataConsole, offset) - 0x8C000000u + host::kNominalImageBase);
  }

  TaskRecord* runner = nullptr;
  CharaRecord* player = nullptr;
  CameraTask* camera = nullptr;
};

TEST_F(NoticePanelTest, NoticesOutsideZeroToFiveDoNothing) {
  // A refused notice must not even make the task.
  for (s32 notice : {6, -1, 100}) {
    SCOPED_TRACE(notice);
    EXPECT_EQ(noticePanelShowValues(notice, 1.0f, 2.0f, 3.0f), nullptr);
    EXPECT_EQ(taskGet(kTaskIdNoticePanel), nullptr);
  }
  ASSERT_NE(noticePanelShowValues(1, 1.0f, 2.0f, 3.0f), nullptr);
  // With a task in place, a refusal also leaves its notice and target as they were.
  for (s32 notice : {6, -1}) {
    EXPECT_EQ(noticePanelShow(notice), nullptr);
    EXPECT_EQ(P()->notice, 1);
    EXPECT_EQ(P()->target[0], 1.0f);
  }
}

TEST_F(NoticePanelTest, TheTaskIsMadeUnderTheRunnerWithTheTableOfNotices) {
  EXPECT_EQ(noticePanelGetNotice(), -1);
  EXPECT_EQ(noticePanelShow(0), nullptr);  // no task: nothing
  EXPECT_EQ(noticePanelSetTarget(1, 2, 3), nullptr);
  EXPECT_EQ(noticePanelSetArrowMode(1), nullptr);
  TaskRecord* task = noticePanelShowValues(2, 5.0f, 6.0f, 7.0f);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->parent, runner);
  EXPECT_EQ(P()->state, 1);
  EXPECT_EQ(P()->notice, 2);
  EXPECT_EQ(P()->shown, 1);
  // The expected words for the models are 0x054 for notice 0, 0x060 for notice 1 and 0x068 for
  // notice 2; for notice 2 the motion is the word after the model.
  EXPECT_EQ(P()->noticeModel, Word(0x068));
  EXPECT_EQ(P()->noticeMotion, Word(0x06C));
  EXPECT_EQ(P()->arrowModel, Word(0x048));
  EXPECT_EQ(P()->target[2], 7.0f);
  // Notice 3 through Show keeps the model; through ShowValues it has none.
  noticePanelShow(3);
  EXPECT_EQ(P()->noticeModel, Word(0x068));
  noticePanelShowValues(3, 0, 0, 0);
  EXPECT_EQ(P()->noticeModel, nullptr);
  EXPECT_EQ(noticePanelGetNotice(), 3);
  // The existing task is looked for before the parent is checked, so a null parent still gets an
  // answer here.
  EXPECT_EQ(noticePanelCreate(nullptr), task);  // the existing one
}

TEST_F(NoticePanelTest, ANullParentAnswersNullAndWithoutTheRunnerNoTaskIsMade) {
  EXPECT_EQ(noticePanelCreate(nullptr), nullptr);
  taskKill(runner);
  // The kill takes effect over a frame, so the runner is still found until then.
  Frame();
  EXPECT_EQ(noticePanelShowValues(0, 1, 2, 3), nullptr);
  TaskRecord* parent = MakeFlowTask();
  TaskRecord* task = noticePanelCreate(parent);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->parent, parent);
  // A panel made directly starts with notice 4, one of the deleting notices, so it goes at its
  // first display unless another notice is set.
  EXPECT_EQ(P()->notice, 4);
  EXPECT_EQ(P()->target[1], 0.5f);
  EXPECT_EQ(P()->arrowMode, 0);
}

TEST_F(NoticePanelTest, TheHeadingsSignFollowsTheSideOfTheCamera) {
  struct Case {
    float lookX, lookZ;
    float dx, dz;  // target minus player
    s32 heading;
  };
  // A full turn is 0x10000, so a quarter to the right is 0x4000 and a quarter to the left wraps to
  // 0xC000.
  const Case cases[] = {
      {0.0f, -1.0f, 0.0f, -5.0f, 0},       // straight ahead
      {0.0f, -1.0f, 5.0f, 0.0f, 0x4000},   // right
      {0.0f, -1.0f, -5.0f, 0.0f, 0xC000},  // left
      {0.0f, -1.0f, 0.0f, 5.0f, 0x8000},   // behind
      {1.0f, 0.0f, 0.0f, 3.0f, 0x4000},    // looking along x: +z is to the right
      {1.0f, 0.0f, 0.0f, -3.0f, 0xC000},   // and -z to the left
      {0.0f, -1.0f, 4.0f, -4.0f, 0x2000},  // half right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lookX << "," << c.lookZ << " " << c.dx << "," << c.dz);
    Look(c.lookX, c.lookZ);
    // The tolerance of 2 allows for rounding in the angle. The arguments are differences, target
    // minus player, so the player's own place does not matter.
    EXPECT_NEAR(noticePanelDirection(c.dx, c.dz), c.heading, 2);
  }
  // A zero difference has no direction and must give 0.
  EXPECT_EQ(noticePanelDirection(0.0f, 0.0f), 0);
}

TEST_F(NoticePanelTest, ATargetAtThePlayerGivesHeadingZero) {
  // The heights differ by 3 while x and z agree, which shows that height takes no part in the
  // heading.
  noticePanelShowValues(0, player->position.x, 3.0f, player->position.z);
  // A heading other than 0 proves that the exec writes the 0 and does not merely leave it.
  P()->heading = 1234;
  noticePanelSetArrowMode(1);
  Frame();
  EXPECT_EQ(P()->heading, 0);
  EXPECT_EQ(P()->shownHeading, 0);
}

TEST_F(NoticePanelTest, TheArrowTurnsAtMost1024AFrame) {
  noticePanelShowValues(0, player->position.x + 5.0f, 0.0f, player->position.z);  // to the right: 0x4000
  noticePanelSetArrowMode(1);
  s32 previous = 0;
  int frames = 0;
  // The turn is 0x4000 = 16384 and a step at most 1024, so 16 frames are the fewest possible. The
  // checks inside also refuse a frame without progress, and the limit of 100 ends the loop if the
  // arrow never arrives.
  while (P()->shownHeading != 0x4000 && frames < 100) {
    Frame();
    ++frames;
    EXPECT_LE(P()->shownHeading - previous, 1024);
    EXPECT_GT(P()->shownHeading, previous);
    previous = P()->shownHeading;
  }
  EXPECT_EQ(frames, 16);
  EXPECT_EQ(P()->tilt, 0x4000);
  EXPECT_EQ(P()->shownTilt, 0x4000);
}

TEST_F(NoticePanelTest, GrowingAndShrinkingTakeFortyFramesEach) {
  noticePanelShowValues(1, player->position.x, 0.0f, player->position.z - 10.0f);
  Frame();
  EXPECT_EQ(noticePanelArrowScale, 0.0f);  // hidden
  // 3640 of 65536 is about 20 degrees. Arrow mode 1 uses a full quarter turn instead, as the test
  // above shows.
  EXPECT_EQ(P()->tilt, 3640);
  EXPECT_EQ(P()->arrowOffset[2], -2.0f);
  // Mode 3 grows the arrow and leaves the mode by itself at scale 1; mode 2 shrinks it and ends in
  // mode 0 at scale 0. The loops therefore wait for the mode to change.
  noticePanelSetArrowMode(3);
  int frames = 0;
  while (P()->arrowMode == 3 && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 40);
  EXPECT_EQ(noticePanelArrowScale, 1.0f);
  // The offset is checked a frame after the growing ended, when the scale is 1 throughout: -10 *
  // 0.04 - 2 = -2.4.
  Frame();
  // Shown at full scale ten units ahead: the arrow swings out by d s 0.04 along -z.
  EXPECT_NEAR(P()->arrowOffset[2], -10.0f * 0.04f - 2.0f, 1e-5f);
  EXPECT_NEAR(P()->arrowOffset[0], 0.0f, 1e-5f);
  noticePanelSetArrowMode(2);
  frames = 0;
  while (P()->arrowMode == 2 && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 40);
  EXPECT_EQ(noticePanelArrowScale, 0.0f);
  EXPECT_EQ(P()->arrowMode, 0);
}

TEST_F(NoticePanelTest, TheNoticeMotionPlaysOnceThenTheNoticeStandsStill) {
  noticePanelShowValues(0, 0, 0, 0);
  for (int f = 0; f < kNoticeFrames; ++f) {
    Frame();
    // Frames 1 to 11 keep state 1, and the 12th reaches the motion's length and gives state 2. The
    // motion pointer is then dropped, so the notice is drawn as a plain model.
    EXPECT_EQ(P()->state, f + 1 < kNoticeFrames ? 1 : 2);
  }
  EXPECT_EQ(P()->noticeMotion, nullptr);
  hudtest::recorded().motions.clear();
  hudtest::recorded().models.clear();
  Frame();
  // The arrow with its motion, the notice still.
  ASSERT_EQ(hudtest::recorded().motions.size(), 1u);
  EXPECT_EQ(hudtest::recorded().motions[0].root, Word(0x048));
  EXPECT_EQ(hudtest::recorded().models, std::vector<const void*>{Word(0x054)});
  // The arrow's frame loops over its motion.
  for (int f = 0; f < kArrowFrames * 2; ++f) {
    Frame();
    EXPECT_LT(P()->arrowFrame, static_cast<float>(kArrowFrames));
  }
}

TEST_F(NoticePanelTest, WhatEachNoticeDrawsAndTheCameraRedraw) {
  struct Case {
    s32 notice;
    bool arrow;
    bool model;
  };
  for (const Case c : {Case{0, true, true}, Case{1, true, true}, Case{2, false, true}, Case{3, true, false}}) {
    SCOPED_TRACE(c.notice);
    noticePanelShowValues(c.notice, 0, 0, 0);
    taskExecFrame();
    Display();
    // Display() has already recorded its own draws, so they are removed before the direct call.
    hudtest::recorded().motions.clear();
    // The display pass takes the request up itself: the panel's own display asks once more.
    taskSystem.cameraRedrawRequest = 0;
    noticePanelDisplay(taskGet(kTaskIdNoticePanel));
    std::vector<const void*> roots;
    for (const auto& m : hudtest::recorded().motions) roots.push_back(m.root);
    std::vector<const void*> expected;
    // The arrow comes before the notice in the expected order. Both are in the motion list because
    // a notice just set still has its motion running.
    if (c.arrow) expected.push_back(Word(0x048));
    if (c.model) expected.push_back(Word(c.notice == 0 ? 0x054 : c.notice == 1 ? 0x060 : 0x068));
    EXPECT_EQ(roots, expected);
    EXPECT_EQ(taskSystem.cameraRedrawRequest, 1);
  }
  // Clearing the shown flag stops the arrow too, not only the notice.
  P()->shown = 0;
  hudtest::recorded().motions.clear();
  Frame();
  EXPECT_TRUE(hudtest::recorded().motions.empty());
}

TEST_F(NoticePanelTest, NoticesFourAndFiveDeleteTheTaskAtItsNextDisplay) {
  // The first notice removes the task, so the second round also shows that a new one can be made
  // afterwards.
  for (s32 notice : {4, 5}) {
    SCOPED_TRACE(notice);
    ASSERT_NE(noticePanelShowValues(notice, 0, 0, 0), nullptr);
    taskExecFrame();
    ASSERT_NE(taskGet(kTaskIdNoticePanel), nullptr);
    // The exec leaves the task alone; the display marks it for deletion without drawing, and the
    // next exec pass removes it.
    Display();
    EXPECT_TRUE(hudtest::recorded().motions.empty());
    taskExecFrame();
    EXPECT_EQ(taskGet(kTaskIdNoticePanel), nullptr);
  }
}

}  // namespace
