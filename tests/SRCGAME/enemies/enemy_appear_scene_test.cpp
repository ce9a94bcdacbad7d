// The enemy appearance scene on the humanoid squads' stage: which starts make a scene, the frames it shows,
// its sound, what each kind draws, the event camera's mode around it and the kind count it keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SRCGAME/enemies/enemyAppearScene.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/task.h"
#include "humanoid_fixture.h"
#include "kit/crew_writer.h"

namespace {

using enemytest::HumanoidTest;

constexpr u32 kSceneAt = 0x20430000;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
// Returned by reference so that the hook can store the view and SetUp can clear it through the
// same call.
const ViewRecord*& GivenView() {
  static const ViewRecord* view;
  return view;
}

// Swaps the letterbox and event-camera hooks for loggers, so a test can compare a scene's steps as
// a list of words in order.
class AppearSceneTest : public HumanoidTest {
 protected:
  void SetUp() override {
    HumanoidTest::SetUp();
    Calls().clear();
    GivenView() = nullptr;
    EnemyHooks& h = enemyHooks();
    h.letterboxIn = [] { Calls().push_back("in"); };
    h.letterboxOut = [] { Calls().push_back("out"); };
    // Answers null, so a scene here runs without a camera task and has to cope with that.
    h.eventCameraCreate = [](TaskRecord*) -> TaskRecord* {
      Calls().push_back("camera");
      return nullptr;
    };
    h.eventCameraSetMatrix = [](const ViewRecord* v) {
      Calls().push_back("matrix");
      GivenView() = v;
    };
    data_ = kit::WriteAppearScene(kSceneAt);
  }
  void TearDown() override {
    // Lists the kinds that tests pass to PlainKind. Those rows hold pointers to this fixture's
    // members, so a further kind used there has to be added here or its row would outlive them.
    for (s32 k : {2, 8, 12, 13, 15, 20}) *enemyKindDataRow(k) = row_[k];
    HumanoidTest::TearDown();
  }
  // The id the next enemy task would take.
  static s32 NextId() {
    // Takes an id and gives it straight back. Equal answers before and after a call show that the
    // call kept none.
    const s32 id = enemyAllocTaskId();
    enemyFreeTaskId(id);
    return id;
  }
  // Sets the state word and loads nothing; tests use it to get past the start's loaded check.
  static void MarkLoaded(s32 kind) { enemyKindState(kind)->state = kKindLoaded; }
  // A kind with a plain model and a shadow of its own in its row.
  void PlainKind(s32 kind) {
    row_[kind] = *enemyKindDataRow(kind);
    model_ = kind_->Model();
    shadow_ = kind_->Model();
    textures_ = nullptr;
    *enemyKindDataRow(kind) = EnemyKindData{&model_, &textures_, &shadow_, 0, nullptr};
    MarkLoaded(kind);
  }
  EnemyAppearScene* Start(s32 kind, s32 count, const EnemyAppearSceneData* data = nullptr) {
    return reinterpret_cast<EnemyAppearScene*>(enemyAppearSceneStart(host_, kind, count, data ? data : data_));
  }
  // Whether the scene made under the id still runs (a deleted one is not read).
  static bool Live(const EnemyAppearScene* s, TaskId id) {
    // Looks the task up by id and compares addresses before reading flags, so a scene that is
    // already freed is never dereferenced.
    const TaskRecord* t = taskGet(id);
    return s && t == &s->task && !(t->flags & kTaskKill);
  }

  const EnemyAppearSceneData* data_ = nullptr;
  EnemyKindData row_[kEnemyKindCount]{};
  ObjectNode* model_ = nullptr;
  ObjectNode* shadow_ = nullptr;
  TextureList* textures_ = nullptr;
};

TEST_F(AppearSceneTest, OnlyALoadedKindUpTo25OutsideEventCameraModeGetsAScene) {
  EXPECT_EQ(Start(0, 3), nullptr) << "kind 0's data are not loaded";
  MarkLoaded(0);
  MarkLoaded(1);
  EXPECT_EQ(Start(26, 3), nullptr) << "the crews have no scene tables";
  // Noted before the refused start and compared after it, to show that a count of 0 is turned away
  // before an id is taken.
  const s32 free = NextId();
  EXPECT_EQ(Start(0, 0), nullptr) << "no places";
  EXPECT_EQ(NextId(), free) << "n 0 takes no id";
  // Set by hand to look like a running scene, and put back at once because the next start would be
  // refused too.
  taskSystem.eventCameraMode = 1;
  EXPECT_EQ(Start(0, 3), nullptr) << "a scene is running";
  taskSystem.eventCameraMode = 0;
  EnemyAppearScene* s = Start(0, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->task.flags & kTaskRunEventCamera, kTaskRunEventCamera);
  EXPECT_EQ(s->count, 3);
  EXPECT_EQ(s->countdown, 30);
  EXPECT_EQ(s->kind, 0);
  EXPECT_EQ(enemyLiveCounts()[0], 1) << "the kind is counted while the scene runs";
  // Scene data outside the image are not read.
  EXPECT_EQ(enemyAppearSceneCreate(host_, 0, 3, reinterpret_cast<const EnemyAppearSceneData*>(&free)), nullptr);
}

TEST_F(AppearSceneTest, ARunFramesItselfWithTheEventCameraAndShowsDurationPlusOneFrames) {
  MarkLoaded(0);
  EnemyAppearScene* s = Start(0, 2);
  ASSERT_NE(s, nullptr);
  const TaskId id = s->task.id;
  EXPECT_EQ(taskSystem.eventCameraMode, 0) << "the mode begins on the next frame";
  EXPECT_TRUE(Calls().empty());
  Frame();
  EXPECT_EQ(taskSystem.eventCameraMode, 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"in", "camera", "matrix"}));
  // The hook gets the address of the camera inside the scene data, not a copy.
  EXPECT_EQ(GivenView(), &data_->camera) << "the scene's 64 bytes as they stand";
  // Starts at 1 because one frame has already run: that one and 30 more make the 31 expected. The
  // limit of 100 ends the loop if the scene never does.
  int frames = 1;
  while (Live(s, id) && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 31) << "duration 30";
  EXPECT_EQ(Calls().back(), "out");
  EXPECT_EQ(taskSystem.eventCameraMode, 1) << "the mode ends on the frame after the destroy";
  Frame();
  EXPECT_EQ(taskSystem.eventCameraMode, 0);
  EXPECT_EQ(enemyLiveCounts()[0], 0);
}

TEST_F(AppearSceneTest, TheSoundStartsAtFrame15AndNeverInAOneFrameScene) {
  // Kind 2's cue lies in the stage's common bank.
  PlainKind(2);
  EnemyAppearScene* s = Start(2, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->soundId, enemySoundCommon(9));
  // The delay counts one per frame and stands at 14 here with no sound yet; the next frame starts
  // it.
  Frames(14);
  EXPECT_EQ(s->sound, nullptr);
  EXPECT_EQ(s->soundDelay, 14);
  Frame();
  EXPECT_NE(s->sound, nullptr) << "the common bank's cue 9";
  taskKill(&s->task);
  // Two frames after the kill: the first destroys the scene and the second ends the event-camera
  // mode. Without both, the next start would be refused.
  Frame();
  Frame();
  Calls().clear();

  kit::AppearSceneSpec spec;
  spec.duration = 0;
  // Written 0x200 further on, so the default scene's data stay as they were.
  const EnemyAppearSceneData* once = kit::WriteAppearScene(kSceneAt + 0x200, spec);
  s = Start(2, 1, once);
  ASSERT_NE(s, nullptr);
  const TaskId onceId = s->task.id;
  Frame();
  EXPECT_FALSE(Live(s, onceId)) << "duration 0 shows one frame";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"in", "camera", "matrix", "out"}));
}

TEST_F(AppearSceneTest, KindsShowTheirOwnOrTheirStandInsMotionAndCue) {
  struct Case {
    s32 kind;
    s32 dataKind;  // loaded for the start
    ZbMotion* motion;
    s32 sound;
  };
  // Kind 4 is never marked: it starts on kind 1's data and takes its motion from the copy made for
  // it, which the second case checks.
  MarkLoaded(1);
  MarkLoaded(3);
  const Case cases[] = {
      {1, 1, enemyHumanoidTables(1)->motions[kMotionIdle], enemySoundId(1, 15)},
      {4, 1, enemyHumanoidMotionCopyKind1()->word[kMotionIdle], enemySoundId(1, 15)},
      {3, 3, enemyHumanoidTables(3)->motions[kMotionIdle], enemySoundId(3, 10)},
  };
  for (const Case& c : cases) {
    EnemyAppearScene* s = Start(c.kind, 1);
    ASSERT_NE(s, nullptr) << c.kind;
    EXPECT_EQ(s->motion, c.motion) << c.kind;
    EXPECT_NE(s->motion, nullptr) << c.kind;
    EXPECT_EQ(s->soundId, c.sound) << c.kind;
    taskKill(&s->task);
    Frame();
    Frame();
  }
  // The stand-ins read the tables of 5, 8 and 9; 23's cue is its own.
  EXPECT_EQ(enemyAppearSceneMotionWord(23), enemyAppearSceneMotionWord(5));
  EXPECT_EQ(enemyAppearSceneMotionWord(24), enemyAppearSceneMotionWord(8));
  EXPECT_EQ(enemyAppearSceneMotionWord(25), enemyAppearSceneMotionWord(9));
  EXPECT_EQ(kEnemyAppearSoundIds[23], enemySoundId(5, 5));
  EXPECT_EQ(kEnemyAppearSoundIds[24], kEnemyAppearSoundIds[8]);
  EXPECT_EQ(kEnemyAppearSoundIds[25], kEnemyAppearSoundIds[9]);
  EXPECT_EQ(kEnemyAppearSoundIds[13], enemySoundCommon(12)) << "the stage's common bank";
  for (s32 k : {11, 12, 14, 16, 18, 19, 20, 21, 22}) EXPECT_EQ(enemyAppearSceneMotionWord(k), nullptr) << k;
  // A word the kind's relocation names, and a word of -1.
  ZbMotion* word = reinterpret_cast<ZbMotion*>(uintptr_t{0xFFFFFFFFu});
  // Naming a word for kind 9 changes what kind 25 reads, since 25 looks it up under 9. A stored -1
  // counts as no motion, so the lookup answers null instead of that address.
  enemyAppearSceneSetMotionWord(9, &word);
  EXPECT_EQ(enemyAppearSceneMotionWord(25), &word);
  EXPECT_EQ(enemyAppearSceneMotion(25), nullptr);
  // The word is a local of this test, so its address must not stay registered after the test
  // returns.
  enemyAppearSceneSetMotionWord(9, nullptr);
}

TEST_F(AppearSceneTest, ACountAboveFiveShowsFiveEachStartingAtItsOwnSeededFrame) {
  MarkLoaded(0);
  std::srand(7);
  EnemyAppearScene* s = Start(0, 7);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->count, 5);
  ASSERT_NE(s->motion, nullptr);
  // Seeding with 7 again replays the draws the scene made at its start, in the same order.
  std::srand(7);
  std::vector<u32> expected;
  for (int i = 0; i < 5; ++i) {
    // The largest masked draw, 32767, gives 32767 * 32769 = 1073741823, one less than the divisor,
    // so the ratio stays below 1.
    const double r = static_cast<double>(std::rand() & 0x7FFF) * 32769.0 / 1073741824.0;
    ASSERT_LT(r, 1.0);
    expected.push_back(static_cast<u32>(static_cast<float>(r) * s->motion->frameCount));
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->frames[i], expected[size_t(i)]) << i;
  Frame();
  // Places advance by one frame per tick and wrap at the motion's length, keeping their own
  // offsets.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->frames[i], (expected[size_t(i)] + 1) % s->motion->frameCount) << i;
}

TEST_F(AppearSceneTest, KindsWithoutAMotionDrawPlainWithAShadowAnd13And15WithNone) {
  // A marker put in the shadow angle before drawing. If it is still there afterwards, no shadow
  // was turned for that kind.
  constexpr s32 kUntouched = 0x7777;
  enemyShadowYaw = 0x100;
  struct Case {
    s32 kind;
    bool shadow;
  };
  for (const Case c : {Case{12, true}, Case{20, true}, Case{13, false}, Case{15, false}}) {
    PlainKind(c.kind);
    EnemyAppearScene* s = Start(c.kind, 2);
    ASSERT_NE(s, nullptr) << c.kind;
    EXPECT_EQ(s->motion, nullptr) << c.kind;
    EXPECT_EQ(s->model, kind_->Model()) << c.kind;
    shadowState.angle = kUntouched;
    // Called directly, so the angle read next comes from this one draw. With two places the last
    // has index 1, hence yaws[1].
    enemyAppearSceneDisplay(&s->task);
    // The last place's shadow turn: the manager's yaw minus the place's yaw.
    EXPECT_EQ(shadowState.angle, c.shadow ? 0x100 - data_->yaws[1] : kUntouched) << c.kind;
    taskKill(&s->task);
    Frame();
    Frame();
  }
}

TEST_F(AppearSceneTest, Kinds8And24CarryTheSecondSubModelOfTheirList) {
  ObjectNode* subModel = kind_->Model();
  TextureList* subTextures = nullptr;
  ZbMotion* subMotion = kind_->Motion(kMotionIdle);
  ObjectNode* firstModel = nullptr;
  // The first entry holds just a null model and the second is complete, so picking the wrong one
  // would show. Kind 12 gets the same list and must ignore it.
  const EnemyKindSubModel subs[2] = {{reinterpret_cast<void**>(&firstModel), nullptr, nullptr},
                                     {reinterpret_cast<void**>(&subModel), reinterpret_cast<void**>(&subTextures),
                                      reinterpret_cast<void**>(&subMotion)}};
  for (s32 k : {8, 12}) {
    PlainKind(k);
    enemyKindDataRow(k)->subModelCount = 2;
    // The list is a local array, so the row is restored at the end of the pass, before the array
    // goes away.
    enemyKindDataRow(k)->subModels = subs;
    EnemyAppearScene* s = Start(k, 1);
    ASSERT_NE(s, nullptr) << k;
    EXPECT_EQ(s->subModel, k == 8 ? subModel : nullptr) << k;
    EXPECT_EQ(s->subMotion, k == 8 ? subMotion : nullptr) << k;
    taskKill(&s->task);
    Frame();
    Frame();
    *enemyKindDataRow(k) = row_[k];
  }
}

TEST_F(AppearSceneTest, AKindWhoseDataWentMissingDeletesItselfAndCountsNothing) {
  const s32 free = NextId();
  // Created directly: the start would refuse the unloaded kind.
  auto* s = reinterpret_cast<EnemyAppearScene*>(enemyAppearSceneCreate(host_, 0, 3, data_));
  ASSERT_NE(s, nullptr);
  // Creation still returns a task, but one already marked dead with no places and no live count.
  // The next frame removes it, and the count must stay at 0 rather than drop to -1.
  EXPECT_EQ(s->state, kAppearDead);
  EXPECT_EQ(s->count, 0);
  EXPECT_EQ(enemyLiveCounts()[0], 0);
  Frame();
  EXPECT_EQ(enemyLiveCounts()[0], 0) << "the destroy takes nothing back";
  EXPECT_EQ(NextId(), free) << "its id is free again";
  // The dead scene never reached the letterbox or camera hooks.
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
