/*
 * Exercises the services that enemies share through globals: task ids, the map from id to task,
 * the kind and slot states, the player's track, the signals, position reports, sound banks and
 * common resources. Most tests make the manager first and then step whole frames, because that is
 * when killed tasks disappear and signals and reports are taken over. Ids come from one pool and
 * stay taken until their task is really gone. The last test reaches the same functions through the
 * hooks that the stages and the framework call.
 */
#include <cstring>

#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/install.h"
#include "SRCGAME/framework/enemyServices.h"
#include "SRCGAME/stages/stageHooks.h"
#include "enemies_fixture.h"

namespace {

using enemytest::EnemyTest;

// An exec that does nothing, so a task made with it stays until it is killed.
void Nothing(TaskRecord*) {}

// The pool runs from 669 to 1180. Freeing returns the id's place in it, 700 - 669 = 31, and does
// so even for ids outside: 1181 gives 512 and 668 gives -1, so the return value alone does not
// show that something was freed.
TEST_F(EnemyTest, IdsAreHandedOutFirstFreeFirstUpTo512) {
  std::vector<s32> ids;
  for (int i = 0; i < kEnemyIdCount; ++i) ids.push_back(enemyAllocTaskId());
  EXPECT_EQ(ids.front(), 669);
  EXPECT_EQ(ids.back(), 1180);
  EXPECT_EQ(enemyAllocTaskId(), -1);
  EXPECT_EQ(enemyFreeTaskId(700), 31);
  EXPECT_EQ(enemyAllocTaskId(), 700) << "the first free id";
  EXPECT_EQ(enemyFreeTaskId(1181), 512);
  EXPECT_EQ(enemyFreeTaskId(668), -1);
  EXPECT_EQ(enemyAllocTaskId(), -1) << "ids outside the pool change nothing";
  // Without an id no task is made.
  EXPECT_EQ(enemyTaskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, 120, 0), nullptr);
  for (s32 id : ids) enemyFreeTaskId(id);
}

// A kill only flags the task, which keeps its id until the next frame. Handing 669 out earlier
// would leave two tasks answering to one id, so the new task gets 670.
TEST_F(EnemyTest, AKilledTasksIdIsNotHandedOutBeforeItIsGone) {
  TaskRecord* held = enemyTaskCreate(stage_, Nothing, nullptr, nullptr, nullptr, 120, 0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->id, 669);
  enemyKillAllTasks();
  EXPECT_TRUE(held->flags & kTaskKill);
  // In the same frame a new task does not get the id the flagged one still holds.
  TaskRecord* fresh = enemyTaskCreate(stage_, Nothing, nullptr, nullptr, nullptr, 120, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->id, 670);
  EXPECT_EQ(taskGet(669), held);
  Frame();
  EXPECT_EQ(taskGet(669), nullptr);
  EXPECT_EQ(taskGet(670), fresh);
  EXPECT_EQ(enemyAllocTaskId(), 669);
}

TEST_F(EnemyTest, TheMapNotesEachIdsTaskAndSize) {
  TaskRecord* t = enemyTaskCreate(stage_, Nothing, nullptr, nullptr, nullptr, 150, 0);
  s32 size = 0;
  EXPECT_EQ(enemyIdTask(t->id, &size), t);
  EXPECT_EQ(size, 150);
  const u8* bytes = reinterpret_cast<const u8*>(t);
  // The task is 150 bytes long: 4 bytes from 146 end exactly at 150 and belong to it, 4 from 147
  // run one byte over. The whole range must fit.
  EXPECT_EQ(enemyTaskHolding(bytes + 146, 4), t);
  EXPECT_EQ(enemyTaskHolding(bytes + 147, 4), nullptr) << "past its end";
  // Freeing the id wipes the map's entry at once, though the task itself lives on until it is
  // killed below.
  enemyFreeTaskId(t->id);
  EXPECT_EQ(enemyIdTask(t->id, &size), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(enemyTaskHolding(bytes + 8, 4), nullptr);
  taskKill(t);
  Frame();
}

TEST_F(EnemyTest, TheManagerIsMadeOnceUnderTask26AndStartsTheRunOver) {
  ASSERT_TRUE(Load(0));
  TaskRecord* group = enemyGroupCreate(
      stage_,
      kit::WriteEnemyPlacements(enemytest::kPlacements, {{0, 0, 0, 0, kit::EnemyStandardData({}, 0, 0, 0, 1)}}));
  Frame();
  ASSERT_NE(group->child, nullptr);
  // The address serves only as a non-null value, to show that making the manager clears the
  // pointer.
  enemyJumpSpots = &group;
  enemyManagerCreate();
  TaskRecord* manager = taskGet(kTaskIdEnemyManager);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->parent, host_);
  EXPECT_TRUE(group->flags & kTaskKill);
  EXPECT_EQ(enemyJumpSpots, nullptr);
  EXPECT_EQ(enemyKindState(0)->state, kKindNone);
  EXPECT_EQ(enemyKindState(0)->slot, 0) << "the slot byte keeps naming the last slot";
  EXPECT_EQ(enemyDataSlot(0)->state, kSlotFree);
  EXPECT_EQ(enemyLiveLists()[0], nullptr);
  // The killed record leaves during this frame, after the manager has already freed its slot. Its
  // departure must bring the live count to 0 without touching the slot's state.
  Frame();
  EXPECT_EQ(enemyLiveCounts()[0], 0);
  EXPECT_EQ(enemyDataSlot(0)->state, kSlotFree) << "the killed record leaves the freed slot alone";
  // A second call keeps the manager that is already there.
  enemyManagerCreate();
  EXPECT_EQ(taskGet(kTaskIdEnemyManager), manager);
}

TEST_F(EnemyTest, TheHistoryWrapsAndTheSignalsReachThePlayer) {
  enemyManagerCreate();
  // The index moves on before the point is stored, so frame 0 writes entry 1, frame 29 entry 0 and
  // frame 30 entry 1 again. 31 frames are the fewest that show an entry being overwritten.
  for (int frame = 0; frame < 31; ++frame) {
    player_->posedPoints[18] = Point3{float(frame), 0.0f, 0.0f};
    Frame();
    EXPECT_EQ(enemyPlayerTrackIndex, (frame + 1) % 30) << frame;
    EXPECT_EQ(enemyPlayerTrack[enemyPlayerTrackIndex].x, float(frame));
  }
  EXPECT_EQ(enemyPlayerBox, -1) << "no box map";
  struct Case {
    s32 firing, target;
    s32 underAttack, aimedAt;
  };
  // When both signals are set, being aimed at wins and the attack word stays 0.
  for (const Case c : {Case{0, 0, 0, 0}, Case{1, 0, 1, 0}, Case{0, 1, 0, 1}, Case{1, 1, 0, 1}}) {
    // 7 is neither of the possible results, so a 0 afterwards proves that the word was written.
    player_->underAttackWord = player_->aimedAtWord = 7;
    enemyFiringSignal = c.firing;
    enemyTargetSignal = c.target;
    const s32 parity = enemyFrameParity;
    enemyFrameCounter = 5;
    Frame();
    EXPECT_EQ(player_->underAttackWord, c.underAttack) << c.firing << c.target;
    EXPECT_EQ(player_->aimedAtWord, c.aimedAt) << c.firing << c.target;
    EXPECT_EQ(enemyFiringSignal, 0);
    EXPECT_EQ(enemyTargetSignal, 0);
    EXPECT_EQ(enemyFrameParity, parity ^ 1);
    EXPECT_EQ(enemyFrameCounterLast, 5);
    EXPECT_EQ(enemyFrameCounter, 0);
  }
  // Without the player nothing moves.
  taskKill(&player_->task);
  // This frame removes the player. The index is read only afterwards, so the next frame is the
  // first that runs wholly without one, and its signal is left waiting.
  Frame();
  const s32 index = enemyPlayerTrackIndex;
  enemyFiringSignal = 1;
  Frame();
  EXPECT_EQ(enemyPlayerTrackIndex, index);
  EXPECT_EQ(enemyFiringSignal, 1);
}

TEST_F(EnemyTest, TheLensFactorFollowsTheZoomWord) {
  enemyManagerCreate();
  auto* camera = reinterpret_cast<CameraTask*>(
      taskCreate(nullptr, tasktest::Exec, nullptr, nullptr, nullptr, sizeof(CameraTask), 1, 0));
  camera->outputView.angle = 0x2000;
  player_->cameraTask = &camera->task;
  TaskRecord* manager = taskGet(kTaskIdEnemyManager);
  // Called directly, so the factor can be checked without stepping a frame.
  enemyManagerDisplay(manager);
  EXPECT_EQ(enemyLensFactor, 1.0f) << "outside a camera volume";
  // A pointer holding its own address: it stands for being inside a volume merely by not being
  // null, and no volume data is set up behind it.
  static const VolumeTrigger* volume = reinterpret_cast<const VolumeTrigger*>(&volume);
  player_->cameraVolume[1] = volume;
  enemyManagerDisplay(manager);
  // The camera's angle of 0x2000 is the 8192 of the divisor, which makes the factor about 1.67.
  EXPECT_FLOAT_EQ(enemyLensFactor, 13653.0f / 8192.0f);
  player_->cameraVolume[1] = nullptr;
  enemyManagerDisplay(manager);
  EXPECT_EQ(enemyLensFactor, 1.0f);
}

TEST_F(EnemyTest, ReportsRestartEachFrameAndHoldTen) {
  enemyManagerCreate();
  Frame();
  s32 count = -1;
  // Kinds 0 to 10 are reported; the list holds ten, so the last entry is kind 9.
  for (int i = 0; i < 11; ++i) {
    const Point3 at{float(i), 0.0f, 0.0f};
    enemyPositionReport(&at, i);
  }
  const EnemyPositionReport* reports = enemyPositionReports(&count);
  EXPECT_EQ(count, 10) << "the 11th is dropped";
  EXPECT_EQ(reports[9].kind, 9);
  EXPECT_EQ(reports[9].position.x, 9.0f);
  Frame();
  enemyPositionReports(&count);
  EXPECT_EQ(count, 10) << "the list is read through the next frame";
  const Point3 at{1.0f, 2.0f, 3.0f};
  enemyPositionReport(&at, 17);
  reports = enemyPositionReports(&count);
  EXPECT_EQ(count, 1) << "the first report of a frame starts it anew";
  EXPECT_EQ(reports[0].kind, 17);
  // The first frame still leaves the report readable, the second one empties the list.
  Frame();
  Frame();
  enemyPositionReports(&count);
  EXPECT_EQ(count, 0) << "a frame without reports empties it";
}

TEST_F(EnemyTest, TheStageBanksLoadOneAfterTheOtherOnce) {
  // The second call must add nothing while the first one's task is still at work.
  enemySoundBanksLoad(host_);
  enemySoundBanksLoad(host_);
  // Each bank's loader appears after the last one is gone.
  std::vector<s32> banks;
  bool seen = false;
  ASSERT_TRUE(FramesUntil([&] {
    TaskRecord* t = taskGet(kTaskIdLoader);
    // A bank is noted only in the frame its loader appears, as seen holds the previous frame's
    // answer. A loader that lasts several frames is thus counted once.
    if (t && !seen) banks.push_back(reinterpret_cast<LoaderTaskRecord*>(t)->bankSlot);
    seen = t != nullptr;
    return banks.size() == 2 && !t && !taskGet(kEnemyIdFirst);
  }));
  EXPECT_EQ(banks, (std::vector<s32>{2, 3})) << "bank types 11 and 12";
  Frame();
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
  // Once it is gone another may be made.
  enemySoundBanksLoad(host_);
  EXPECT_NE(taskGet(kEnemyIdFirst), nullptr);
}

TEST_F(EnemyTest, CommonEntriesAnswerTheirResourcesAndNullWhenAbsent) {
  EXPECT_EQ(enemyCommonEntry(kEnemyCommonShadowModel), nullptr) << "no common block";
  // Returns the address of each entry written, with the size given beside its id. Entries not
  // listed stay 0 and are answered as null.
  std::map<int32_t, void*> at = kit::WriteEnemyCommonEntries({{kEnemyCommonShadowModel, 16},
                                                              {kEnemyCommonBlastAModel, 8},
                                                              {kEnemyCommonBlastBMotion, 8},
                                                              {kEnemyCommonBillboardModel2, 8},
                                                              {kEnemyCommonBillboardTextures, 8},
                                                              {kEnemyCommonShadowDiscModel, 8}});
  EXPECT_EQ(enemyCommonEntry(kEnemyCommonShadowModel), at[kEnemyCommonShadowModel]);
  EXPECT_EQ(enemyCommonEntry(kEnemyCommonImpactModel), nullptr) << "an entry of 0";
  EXPECT_EQ(enemyCommonEntry(kEnemyCommonEnd), nullptr) << "outside the table";
  EXPECT_EQ(enemyShadowDisc().model, at[kEnemyCommonShadowDiscModel]);
  EXPECT_EQ(enemyShadowDisc().textures, nullptr);
  auto* effects = reinterpret_cast<EnemyEffectRecord*>(enemyKindData(31));
  EXPECT_EQ(effects->blast[0], at[kEnemyCommonBlastAModel]);
  EXPECT_EQ(effects->blast[5], at[kEnemyCommonBlastBMotion]);
  EXPECT_EQ(effects->blast[1], nullptr);
  EXPECT_EQ(effects->blastSecond[0], at[kEnemyCommonBlastAModel]) << "no second set: the first again";
  EXPECT_EQ(effects->billboardA, nullptr);
  EXPECT_EQ(effects->billboardB, at[kEnemyCommonBillboardModel2]);
  EXPECT_EQ(effects->billboardTextures, at[kEnemyCommonBillboardTextures]);
  EXPECT_EQ(effects->work34[0], nullptr);
  // One entry of the second set is enough to switch off the fallback for the whole set:
  // blastSecond[0] is now null although the first set has that model.
  at = kit::WriteEnemyCommonEntries({{kEnemyCommonBlastAModel, 8}, {kEnemyCommonBlast2BModel, 8}});
  // Fetched again after the write, so the record is built from the new block.
  effects = reinterpret_cast<EnemyEffectRecord*>(enemyKindData(31));
  EXPECT_EQ(effects->blastSecond[3], at[kEnemyCommonBlast2BModel]);
  EXPECT_EQ(effects->blastSecond[0], nullptr) << "the data give a second set";
}

TEST_F(EnemyTest, TheInstallFillsTheStagesAndTheFrameworksEntries) {
  // Emptied first, so that a filled hook can only be the work of InstallEnemies.
  stageHooksReset();
  InstallEnemies();
  StageHooks& hooks = stageHooks();
  EXPECT_TRUE(hooks.enemyGroupCreate.filled());
  EXPECT_TRUE(hooks.enemyBoxMapSet.filled());
  EXPECT_TRUE(hooks.enemyStageEventSet.filled());
  EXPECT_TRUE(enemyServices().enemyAllocTaskId.filled());
  EXPECT_TRUE(enemyServices().enemyKindLoaderExec.filled());
  // Only its address is compared; it is no real box map.
  static int map;
  hooks.enemyBoxMapSet(&map);
  EXPECT_EQ(enemyBoxMap, reinterpret_cast<const BoxMap*>(&map));
  hooks.enemyStageEventSet(&map);
  EXPECT_EQ(enemyJumpSpots, &map);
  ASSERT_TRUE(Load(0));
  TaskRecord* group = hooks.enemyGroupCreate(
      stage_,
      kit::WriteEnemyPlacements(enemytest::kPlacements, {{0, 0, 0, 0, kit::EnemyStandardData({}, 0, 0, 0, 1)}}));
  Frame();
  EXPECT_EQ(Records(group).size(), 1u);
  // The hook takes the group and sets the flag on the record below it.
  hooks.enemyGroupSkipStep(group);
  EXPECT_TRUE(Records(group)[0]->flags & kEnemySkipStep);
  EXPECT_EQ(hooks.enemyFreeTaskId(1181), 512);
  // Cleared so that nothing afterwards reads the int as a box map.
  enemyBoxMap = nullptr;
  stageHooksReset();
}

}  // namespace
