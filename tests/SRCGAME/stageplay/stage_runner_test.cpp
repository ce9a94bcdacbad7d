// The stage runner by frames: what it loads between runs, when the run appears, and how it ends.
#include <gtest/gtest.h>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stages/areaStream.h"
#include "kit/load_tables.h"
#include "run_fixture.h"

namespace runtest {
namespace {

using Pairs = std::vector<std::pair<s32, s32>>;

// Pairs compare with == and print in gtest messages, so a failed load check shows the kinds and
// indices.
Pairs AsPairs(const std::vector<LoadScriptPair>& script) {
  Pairs out;
  for (const LoadScriptPair& p : script) out.emplace_back(p.kind, p.index);
  return out;
}

// Drives the real stage runner against recorded loads. A run ends either through EndRun, which
// replays the same scene, or through stageRunnerNext, which moves on; FramesUntilNextRun then
// follows the way to the next run.
class StageRunnerTest : public RunTest {
 protected:
  // The run ends by itself (as after results that did not call stageRunnerNext): the same scene again.
  void EndRun() {
    ASSERT_NE(Run(), nullptr);
    // The run is only marked here and goes away in the next frame, so a frame must pass before
    // Run() answers for the new one.
    taskKill(&Run()->task);
  }
  // Frames until the run exists again, noting whether a loading screen or a loader showed on the way.
  s32 FramesUntilNextRun(bool* loadingShown, s32 limit = 40) {
    // Counts from 1, so the result is the number of the frame in which the run appeared, or -1
    // past the limit. The flag is set but not cleared here, so callers have to start it at false.
    for (s32 i = 1; i <= limit; ++i) {
      Frame();
      if (taskGet(kTaskIdLoadingScreen)) *loadingShown = true;
      if (taskGet(kTaskIdLoader)) *loadingShown = true;
      if (Run()) return i;
    }
    return -1;
  }
};

TEST_F(StageRunnerTest, TheRunAppearsInTheTenthFrameWithNothingToLoad) {
  MakeRunner();
  EXPECT_EQ(FramesUntilRun(), 10);
  EXPECT_TRUE(fakes().loads.empty());
  EXPECT_EQ(Runner()->state, 21);
  EXPECT_EQ(Run()->task.parent, &Runner()->task);
  EXPECT_EQ(Run()->selection, selection);
  EXPECT_NE(Run()->task.flags & kTaskRunPaused, 0);
  // Selection word 1 is the area module the run hands to the area task.
  ASSERT_EQ(fakes().Of("areaTaskCreate").size(), 1u);
  EXPECT_EQ(fakes().Of("areaTaskCreate")[0].value, 6);
}

TEST_F(StageRunnerTest, AnUnchangedSecondCharacterAndGraffitiLoadNothingForTheNextScene) {
  SceneSpec scene;
  scene.rival = 1;
  scene.special = 3;
  WriteScenes({scene, scene});
  MakeRunner();
  ASSERT_GT(FramesUntilRun(), 0);
  ASSERT_EQ(fakes().loads.size(), 1u);
  // Second character 1 loads its file set and its sound entry in one script. This is the baseline:
  // the identical second scene must leave the count of scripts at 1.
  EXPECT_EQ(AsPairs(fakes().loads[0]), (Pairs{{8, 0}, {31, 14}}));
  // Special graffiti 3 is design 1 of the special class 3.
  ASSERT_EQ(fakes().Of("graffitiImageLoadStart").size(), 1u);
  // The image number joins class and design: 3 x 100 + 1 = 301.
  EXPECT_EQ(fakes().Of("graffitiImageLoadStart")[0].value, 301);
  EXPECT_EQ(fakes().Of("graffitiTexturesLoad").size(), 1u);
  EXPECT_EQ(fakes().Of("graffitiTexturesLoad")[0].value, 7);

  stageRunnerSetNextScene(1);
  stageRunnerNext();
  bool loading = false;
  EXPECT_EQ(FramesUntilNextRun(&loading), 10);
  EXPECT_FALSE(loading);
  EXPECT_EQ(fakes().loads.size(), 1u);
  EXPECT_EQ(fakes().Of("graffitiImageLoadStart").size(), 1u);
  EXPECT_EQ(sceneRecordIndex(), 1);
}

TEST_F(StageRunnerTest, CategoryTwentySevenThenTwentyEightSwitchesThePlayerToCharacterThree) {
  SceneSpec first;
  first.category = 28;
  SceneSpec current;
  current.category = 27;
  WriteScenes({first, current});
  // The category 27 record is made current while the runner begins at scene 0, whose category is
  // 28. The step from 27 to 28 triggers the switch; the order in the array does not.
  sceneRecordSelect(1);
  MakeRunner();
  ASSERT_GT(FramesUntilRun(), 0);
  EXPECT_EQ(selection[0], 3);
  ASSERT_EQ(fakes().loads.size(), 1u);
  EXPECT_EQ(AsPairs(fakes().loads[0]), (Pairs{{5, 3}, {31, 9}}));
  ASSERT_EQ(fakes().Of("charaSpawnPlayer").size(), 1u);
  EXPECT_EQ(fakes().Of("charaSpawnPlayer")[0].value, 3);
  // The switch happens once: the replay loads nothing.
  EndRun();
  bool loading = false;
  ASSERT_GT(FramesUntilNextRun(&loading), 0);
  EXPECT_FALSE(loading);
}

TEST_F(StageRunnerTest, SecondCharacterZeroKeepsTheOldFilesAndLoadsNothing) {
  SceneSpec withRival;
  withRival.rival = 2;
  SceneSpec without;
  WriteScenes({withRival, without});
  MakeRunner();
  ASSERT_GT(FramesUntilRun(), 0);
  ASSERT_EQ(fakes().loads.size(), 1u);
  EXPECT_EQ(AsPairs(fakes().loads[0]), (Pairs{{8, 1}, {31, 15}}));
  EXPECT_EQ(Runner()->rivalSet, 2);
  stageRunnerSetNextScene(1);
  stageRunnerNext();
  bool loading = false;
  ASSERT_GT(FramesUntilNextRun(&loading), 0);
  EXPECT_FALSE(loading);
  // A scene without a second character sets rivalSet to 0 though nothing is loaded or replaced.
  // The runner then no longer knows that row 2's files are there, which is why going back costs a
  // second load.
  EXPECT_EQ(Runner()->rivalSet, 0);
  // Back to the first scene: row 2 is loaded again, since rivalSet no longer names it.
  stageRunnerSetNextScene(0);
  stageRunnerNext();
  ASSERT_GT(FramesUntilNextRun(&loading), 0);
  EXPECT_EQ(fakes().loads.size(), 2u);
}

TEST_F(StageRunnerTest, RowsOutsideTheirTablesLoadNothing) {
  struct Case {
    s32 rival;
    s32 special;
  };
  // One value past the end and one below zero for each table. A bad row is reported through an
  // assert and otherwise treated as nothing to load, so the run still appears in the tenth frame.
  for (const Case c : {Case{17, 0}, Case{-1, 0}, Case{0, 6}, Case{0, -2}}) {
    SCOPED_TRACE(testing::Message() << "rival " << c.rival << " special " << c.special);
    TearDown();
    SetUp();
    SceneSpec scene;
    scene.rival = c.rival;
    scene.special = c.special;
    WriteScenes({scene});
    MakeRunner();
    EXPECT_EQ(FramesUntilRun(), 10);
    EXPECT_TRUE(fakes().loads.empty());
    EXPECT_TRUE(fakes().Of("graffitiImageLoadStart").empty());
    EXPECT_FALSE(asserts.empty());
  }
}

TEST_F(StageRunnerTest, TheSetsAndTheSpecialDesignsAsTabled) {
  RunnerScriptRow row;
  ASSERT_TRUE(runnerPlayerRow(13, &row));
  EXPECT_EQ(row.pairs[0].kind, 5);
  EXPECT_EQ(row.pairs[0].index, 13);
  EXPECT_EQ(row.pairs[1].kind, 31);
  EXPECT_EQ(row.pairs[1].index, 70);
  EXPECT_EQ(row.pairs[2].kind, kLoadKindEnd);
  ASSERT_TRUE(runnerRivalRow(12, &row));
  const Pairs expected{{7, 1}, {31, 34}, {31, 35}, {31, 36}, {kLoadKindEnd, 0}};
  // The loop compares the whole row including its end marker, so the expected list needs at least
  // kRunnerScriptPairs entries.
  for (s32 i = 0; i < kRunnerScriptPairs; ++i) {
    EXPECT_EQ(row.pairs[i].kind, expected[static_cast<size_t>(i)].first);
    EXPECT_EQ(row.pairs[i].index, expected[static_cast<size_t>(i)].second);
  }
  EXPECT_FALSE(runnerPlayerRow(17, &row));
  EXPECT_FALSE(runnerRivalRow(-1, &row));
  // -1 means no special design, for 0 as well as for 6. Values 2 and 3 are crossed: 2 gives design
  // 2 and 3 gives design 1.
  const s32 designs[7] = {-1, 0, 2, 1, 3, 4, -1};
  for (s32 g = 0; g <= 6; ++g) EXPECT_EQ(runnerSpecialDesign(g), designs[g]) << g;
  // Only modules 0 to 2 have a readiness function; the others, on both sides, give null.
  for (s32 m = -1; m <= 7; ++m) EXPECT_EQ(runnerAreaReadiness(m) != nullptr, m >= 0 && m <= 2) << m;
}

TEST_F(StageRunnerTest, SceneMinusOneSetDuringARunEndsTheRunnerAfterThatRun) {
  MakeRunner();
  ASSERT_GT(FramesUntilRun(), 0);
  stageRunnerSetScene(-1);
  // The request does not cut the run short: both run and runner are still there three frames
  // later. It takes effect when the run ends, and the single area task at the end shows that no
  // second run began.
  Frame(3);
  ASSERT_NE(Run(), nullptr);
  EXPECT_NE(Runner(), nullptr);
  EndRun();
  Frame(4);
  EXPECT_EQ(Runner(), nullptr);
  EXPECT_EQ(Run(), nullptr);
  EXPECT_EQ(fakes().Of("areaTaskCreate").size(), 1u);
}

TEST_F(StageRunnerTest, NextDoesNothingWithoutARunAndStepsAtOnceWithOne) {
  EXPECT_EQ(stageRunnerSetScene(1), nullptr);
  stageRunnerNext();  // no runner: nothing
  MakeRunner();
  // Three frames are well short of the tenth, so the runner exists but its run does not. In that
  // phase the call must leave both state and scene alone.
  Frame(3);
  const s32 state = Runner()->state;
  Runner()->nextScene = 5;
  stageRunnerNext();
  EXPECT_EQ(Runner()->state, state);
  EXPECT_EQ(Runner()->scene, 0);
  ASSERT_GT(FramesUntilRun(), 0);
  stageRunnerSetNextStage(0);
  stageRunnerNext();
  // No frame has passed since the call: the runner has already stepped back to state 1 with the
  // new scene, while the old run is only marked and still readable.
  EXPECT_EQ(Runner()->state, 1);
  EXPECT_EQ(Runner()->scene, 5);
  EXPECT_NE(Run()->task.flags & kTaskKill, 0);
}

TEST_F(StageRunnerTest, ModuleZeroStreamsItsFirstSlotWithoutALoadingScreenAndAReadySlotLoadsNothing) {
  // Every slot of module 0 names one memory-texture file (the stand-in loader reads nothing).
  TextureMemSubItem subs[2] = {{reinterpret_cast<TextureList*>(1), 0}, {nullptr, 0}};
  TextureMemGroupItem group[2] = {{subs, ImageAddress(0x20F00000u)}, {nullptr, 0}};
  std::vector<kit::KitLoadKind::ListRows> lists(kAreaSlotCount);
  for (auto& list : lists) list.entries.push_back(kit::FileEntry(5, 0, 0, kLoadMemTextures, 4, group));
  kit::KitLoadKind streamed(20, lists);
  MakeRunner(0);
  bool loading = false;
  s32 frames = 0;
  bool areaLoaderSeen = false;
  for (; frames < 40 && !Run(); ++frames) {
    Frame();
    if (taskGet(kTaskIdLoadingScreen)) loading = true;
    if (taskGet(kTaskIdAreaLoaderA) || taskGet(kTaskIdAreaLoaderB)) areaLoaderSeen = true;
  }
  ASSERT_NE(Run(), nullptr);
  EXPECT_TRUE(areaLoaderSeen);
  EXPECT_FALSE(loading);
  // One slot is enough to start the run. The area loader works without a loading screen, so its
  // task is watched for separately.
  EXPECT_EQ(Runner()->slotsRequested, 1);
  const size_t loads = fakes().loads.size();
  EXPECT_EQ(loads, 1u);
  // Module 0's slots all answer ready: the replay asks for nothing.
  EndRun();
  // The flag is reset because the first pass set it; the replay has to leave it false.
  areaLoaderSeen = false;
  for (s32 i = 0; i < 40 && !Run(); ++i) {
    Frame();
    if (taskGet(kTaskIdAreaLoaderA) || taskGet(kTaskIdAreaLoaderB)) areaLoaderSeen = true;
  }
  ASSERT_NE(Run(), nullptr);
  EXPECT_FALSE(areaLoaderSeen);
  EXPECT_EQ(fakes().loads.size(), loads);
}

TEST_F(StageRunnerTest, TheDestroySelectsRecordsZeroAndReleasesTheSlots) {
  WriteScenes({SceneSpec{}, SceneSpec{}}, 2);
  MakeRunner(0);
  // The runner is put into chosen states by hand so that single frames do the work: state 0 for
  // its first step, state 1 to select the records.
  Runner()->state = 0;
  Frame();
  stageRunnerSetScene(1);
  stageRunnerSetStage(1);
  Runner()->state = 1;
  Frame();
  // Both records are moved off 0 first, otherwise the zeros after the destroy would prove nothing.
  EXPECT_EQ(sceneRecordIndex(), 1);
  EXPECT_EQ(stageRecordIndex(), 1);
  EXPECT_EQ(areaSlotsInitialised(), 1);
  stageRunnerKill();
  Frame();
  EXPECT_EQ(Runner(), nullptr);
  EXPECT_EQ(sceneRecordIndex(), 0);
  EXPECT_EQ(stageRecordIndex(), 0);
  EXPECT_EQ(areaSlotsInitialised(), 0);
}

TEST_F(StageRunnerTest, SceneTypesNineAndTenLoadAndEndTheRunnerWithoutARun) {
  for (const s32 type : {9, 10}) {
    SCOPED_TRACE(type);
    TearDown();
    SetUp();
    SceneSpec scene;
    scene.type = type;
    // A second character gives the scene something to load, so that the single recorded script
    // shows loading came before the runner ended.
    scene.rival = 4;
    WriteScenes({scene});
    MakeRunner();
    Frame(20);
    EXPECT_EQ(Runner(), nullptr);
    EXPECT_TRUE(fakes().Of("areaTaskCreate").empty());
    EXPECT_EQ(fakes().loads.size(), 1u);  // the scene's resources were loaded first
    // Both types end the same way, but type 9 also reports an assert, while type 10 has to pass
    // without one.
    EXPECT_EQ(asserts.empty(), type == 10) << (asserts.empty() ? "" : asserts[0]);
  }
}

}  // namespace
}  // namespace runtest
