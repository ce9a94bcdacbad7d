// The preload tasks, the graffiti image task and texture sets, and the ending task, with the scripts they
// hand the loader read from task 7's record.
#include "SRCGAME/framework/preload.h"

#include <algorithm>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/ending.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "flow_fixture.h"
#include "kit/reports.h"

namespace {

using flowtest::FlowTest;
using flowtest::Scenes;
using flowtest::Script;
using flowtest::StartFake;

// Copies a loader script up to its end marker, which is left out, so the result compares directly
// with the noted scripts. A null script gives an empty one.
Script ToScript(const LoadScriptPair* p) {
  Script s;
  for (; p && p->kind != kLoadKindEnd; ++p) s.push_back({p->kind, p->index});
  return s;
}

// Tests start a task, run frames until it has gone and compare scripts_ with the loads they want.
// Tests with several rounds clear scripts_ before each, since it keeps growing.
class PreloadTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    MakeFlow();
    flow()->state = nullptr;  // the flow stands still; the tasks under test run under it
  }
  // Static, so that a lambda without captures, used as a task's exec, can reach the running test
  // through current_.
  static void NoteFromTask() { static_cast<PreloadTest*>(current_)->NoteLoader(); }
  // Frames until the task is gone; false when it is still there after max.
  bool RunWhile(TaskId id, int max = 200) {
    // The task is looked up before each frame, so one already gone costs no frame, and max keeps a
    // stuck task from hanging the test.
    for (int i = 0; i < max && taskGet(id); ++i) Frame();
    return taskGet(id) == nullptr;
  }
};

TEST_F(PreloadTest, TheGraffitiImageTaskLoadsTheDesignsFileWithinItsClass) {
  struct Case {
    s32 sizeClass, design, file;
  };
  // The file is the class's first file plus the design. Class 1 starts at 37, after the 37 designs
  // of class 0, so its design 5 is file 42; class 2 starts at 74, so its design 36 is file 110.
  const Case cases[] = {
      {3, 7, 111},   // beyond class 3's five designs: its first file
      {3, 4, 115},   // the last of class 3
      {0, 40, 0},    // beyond class 0's 37 designs
      {4, -1, 116},  // negative designs count as beyond the class
      {1, 5, 42},   {6, 19, 175}, {2, 36, 110},
  };
  for (const Case& c : cases) {
    scripts_.clear();
    EXPECT_EQ(graffitiImageLoadStart(c.sizeClass, c.design), 13);
    ASSERT_NE(taskGet(13), nullptr);
    EXPECT_EQ(taskGet(13)->parent, &flow()->task);
    ASSERT_TRUE(RunWhile(13));
    EXPECT_EQ(scripts_, (std::vector<Script>{{{27, c.file}}})) << c.sizeClass << " " << c.design;
  }
}

TEST_F(PreloadTest, AGraffitiClassOutsideTheTableCreatesNothingButStillAnswersThirteen) {
  // 65536 has zero in its low sixteen bits, so a check made on a shortened value would take it for
  // class 0.
  for (s32 sizeClass : {9, 7, -1, 65536}) {
    // The answer is 13 with or without a task, so a caller can learn whether one exists only by
    // looking it up.
    EXPECT_EQ(graffitiImageLoadStart(sizeClass, 0), 13);
    EXPECT_EQ(taskGet(13), nullptr) << sizeClass;
  }
  Frames(3);
  EXPECT_TRUE(scripts_.empty());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("graffiti class 0..6"));
}

TEST_F(PreloadTest, AGraffitiImageOfTheFirstThreeClassesInvalidatesItsSet) {
  // The argument is a mask with one bit per set, so 7 marks all three. Class 1 then clears flag 1
  // alone, and class 5, which has no set, clears none.
  graffitiTexturesMarkReady(7);
  graffitiImageLoadStart(1, 3);
  EXPECT_EQ(graffitiTextureFlag(0), 1);
  EXPECT_EQ(graffitiTextureFlag(1), 0);
  EXPECT_EQ(graffitiTextureFlag(2), 1);
  graffitiImageLoadStart(5, 3);
  EXPECT_EQ(graffitiTextureFlag(0), 1);
  EXPECT_EQ(graffitiTextureFlag(2), 1);
}

TEST_F(PreloadTest, WithoutTheFlowNoGraffitiImageTaskIsCreated) {
  taskKill(&flow()->task);
  Frame();
  // The image task is created as a child of the flow's task, so with that gone it has no parent to
  // run under.
  EXPECT_EQ(graffitiImageLoadStart(0, 0), 13);
  EXPECT_EQ(taskGet(13), nullptr);
}

TEST_F(PreloadTest, TheStageDataPreloadLoadsItsPartsByChapterAndWaitsForTheHideoutMenuBetween) {
  struct Case {
    s32 chapter;
    Script one, two;
    s32 chapterAfter;
  };
  // The kind 14 entries follow the chapter: part one loads 7 + 2 * chapter and part two the next,
  // so chapter 3 gives 13 and 14. Chapters 9 and -2 count as 0, and that 0 is written back to the
  // selection.
  const Case cases[] = {
      {9, {{14, 7}, {31, 61}, {31, 67}}, {{14, 8}}, 0},   {-2, {{14, 7}, {31, 61}, {31, 67}}, {{14, 8}}, 0},
      {0, {{14, 7}, {31, 61}, {31, 67}}, {{14, 8}}, 0},   {3, {{14, 13}, {31, 66}}, {{14, 14}}, 3},
      {5, {{14, 17}, {31, 74}, {31, 76}}, {{14, 18}}, 5},
  };
  for (const Case& c : cases) {
    scripts_.clear();
    flow()->selection[kSelectChapter] = c.chapter;
    Scenes()[546] = {1000, nullptr};
    // The menu task outlasts the twenty frames below, so part two has to be held back until the
    // kill further down.
    TaskRecord* menu = StartFake(&flow()->task, 546);
    stageDataPreloadStart();
    stageDataPreloadStart();  // a second start while it runs does nothing
    ASSERT_NE(taskGet(kTaskIdStageDataPreload), nullptr);
    Frames(20);
    EXPECT_EQ(scripts_, (std::vector<Script>{c.one})) << c.chapter << ": part two waits for the hideout menu";
    EXPECT_EQ(flow()->selection[kSelectChapter], c.chapterAfter);
    taskKill(menu);
    ASSERT_TRUE(RunWhile(kTaskIdStageDataPreload));
    EXPECT_EQ(scripts_, (std::vector<Script>{c.one, c.two})) << c.chapter;
  }
}

TEST_F(PreloadTest, TheMissionPreloadLoadsTheSceneListThenTheScenesMissionSet) {
  flow()->selection[kSelectChapter] = 2;
  flow()->selection[kSelectMission] = 3;
  // The second script depends on the set number in the scene record, so 7 is planted there before
  // the start and the script for set 7 is expected after the scene list's.
  reinterpret_cast<SceneRecord*>(ImagePtr(kSceneListAddress))->missionSet = 7;
  missionPreloadStart();
  ASSERT_NE(taskGet(kTaskIdMissionPreload), nullptr);
  ASSERT_TRUE(RunWhile(kTaskIdMissionPreload));
  EXPECT_EQ(scripts_, (std::vector<Script>{ToScript(flowSceneListScript(2, 3)), ToScript(flowMissionSetScript(7))}));
}

TEST_F(PreloadTest, CancellingAPreloadEndsItAndItsLoader) {
  missionPreloadStart();
  stageDataPreloadStart();
  // Both preloads get two frames to be under way, so the cancels meet running tasks.
  Frames(2);
  missionPreloadCancel();
  stageDataPreloadCancel();
  Frame();
  EXPECT_EQ(taskGet(kTaskIdMissionPreload), nullptr);
  EXPECT_EQ(taskGet(kTaskIdStageDataPreload), nullptr);
}

TEST_F(PreloadTest, ThePlayerPreloadPicksTheCharacterKindByCharacter) {
  for (s32 c = 0; c <= 12; ++c) {
    scripts_.clear();
    flow()->selection[kSelectCharacter] = c;
    playerPreloadStart();
    ASSERT_NE(taskGet(kTaskIdPlayerPreload), nullptr);
    // Its parent is the root and not the flow, unlike the graffiti image task.
    EXPECT_EQ(taskGet(kTaskIdPlayerPreload)->parent, &taskSystem.root) << "top level";
    ASSERT_TRUE(RunWhile(kTaskIdPlayerPreload));
    // The loader is waited for as well, so the next character does not start while the last load
    // is still running.
    ASSERT_TRUE(RunWhile(kTaskIdLoader));
    // Characters 0 to 9 load kind 8 under their own number; 10 to 12 load kind 7 counted from 0,
    // so 12 gives {7, 2}.
    const Script want = c < 10 ? Script{{8, c}} : Script{{7, c - 10}};
    EXPECT_EQ(scripts_, (std::vector<Script>{want})) << c;
  }
}

// ---- Graffiti texture sets.

s32 CreatedTextures(host::d3d9::RecordingDevice* dev) { return static_cast<s32>(dev->CountCalls("CreateTexture")); }

// An entry's name field holds a pointer to its TextureInfo here, not text. The set must be loaded,
// as its list is null after a release.
const TextureInfo* EntryInfo(s32 set, s32 entry) {
  return static_cast<const TextureInfo*>(graffitiTextureList(set)->entries[entry].name);
}

TEST_F(PreloadTest, LoadingTheSetsTwiceOnlyRefreshesTheirPixelsTheSecondTime) {
  dev()->ClearRecords();
  graffitiTexturesLoad(7);
  // Six list entries need only four textures, because the second entry of each set is the same
  // 703.
  EXPECT_EQ(CreatedTextures(dev()), 4) << "three sets and the shared texture 703";
  EXPECT_EQ(kpCountUsedTextures(), 4);
  const u32 sides[3][2] = {{512, 128}, {256, 128}, {128, 128}};
  IDirect3DTexture9* textures[3][2];
  for (s32 n = 0; n < 3; ++n) {
    TextureList* list = graffitiTextureList(n);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2u);
    for (s32 e = 0; e < 2; ++e) {
      EXPECT_EQ(list->entries[e].attributes, 0x40800000u);
      TextureSlot* slot = kpListEntrySlot(list, e);
      ASSERT_NE(slot, nullptr) << n << " " << e;
      textures[n][e] = slot->texture;
    }
    EXPECT_EQ(kpListEntrySlot(list, 0)->globalIndex, 700 + n);
    EXPECT_EQ(kpListEntrySlot(list, 1)->globalIndex, 703);
    EXPECT_EQ(EntryInfo(n, 0)->type, 0x902u << 16);
    EXPECT_EQ(EntryInfo(n, 0)->width, sides[n][0]);
    EXPECT_EQ(EntryInfo(n, 0)->height, sides[n][1]);
    EXPECT_EQ(EntryInfo(n, 1)->type, 0x402u << 16);
  }
  // The pictures follow one another at two bytes a pixel: 512 * 128 * 2 is 0x20000, 256 * 128 * 2
  // is 0x10000 and 128 * 128 * 2 is 0x8000, which leads to the shared picture at 0x20FB8000.
  EXPECT_EQ(EntryInfo(0, 0)->address, ImageAddress(0x20F80000));
  EXPECT_EQ(EntryInfo(1, 0)->address, ImageAddress(0x20FA0000));
  EXPECT_EQ(EntryInfo(2, 0)->address, ImageAddress(0x20FB0000));
  EXPECT_EQ(EntryInfo(2, 1)->address, ImageAddress(0x20FB8000));

  // Cleared so that the counts below cover the second load alone.
  dev()->ClearRecords();
  graffitiTexturesLoad(7);
  EXPECT_EQ(CreatedTextures(dev()), 0);
  EXPECT_GT(dev()->CountCalls("UnlockTexture"), 0u) << "the pixels are uploaded again";
  EXPECT_EQ(kpCountUsedTextures(), 4);
  for (s32 n = 0; n < 3; ++n)
    for (s32 e = 0; e < 2; ++e) EXPECT_EQ(kpListEntrySlot(graffitiTextureList(n), e)->texture, textures[n][e]);
}

TEST_F(PreloadTest, AfterReleasingSet700TheNextLoadRebuildsThatSetOnly) {
  graffitiTexturesLoad(7);
  TextureList* kept1 = graffitiTextureList(1);
  // Mask 1 is set 0, whose own texture is 700.
  graffitiTexturesRelease(1);
  EXPECT_EQ(graffitiTextureList(0), nullptr);
  EXPECT_EQ(kpCountUsedTextures(), 3) << "703 stays with the two other sets";
  dev()->ClearRecords();
  graffitiTexturesLoad(7);
  EXPECT_EQ(CreatedTextures(dev()), 1);
  EXPECT_NE(graffitiTextureList(0), nullptr);
  EXPECT_EQ(graffitiTextureList(1), kept1);
  EXPECT_EQ(kpCountUsedTextures(), 4);
}

TEST_F(PreloadTest, TheFormatFlagSelectsTheSetsOwnFormatAtItsNextBuild) {
  // Mask 2 marks set 1 alone. Load mask 3 then builds sets 0 and 1, and only the marked one gets
  // type 0x900.
  graffitiTexturesMarkReady(2);
  graffitiTexturesLoad(3);
  EXPECT_EQ(EntryInfo(0, 0)->type, 0x902u << 16);
  EXPECT_EQ(EntryInfo(1, 0)->type, 0x900u << 16);
  graffitiTexturesRelease(3);
  graffitiTexturesInvalidate(2);
  // With the set released and its flag cleared, the next load builds it anew with type 0x902. Set
  // 0 stays released, which leaves two textures: 701 and 703.
  graffitiTexturesLoad(2);
  EXPECT_EQ(EntryInfo(1, 0)->type, 0x902u << 16);
  EXPECT_EQ(kpCountUsedTextures(), 2);
}

TEST_F(PreloadTest, TheLoadedImageFormRebuildsEachNamedSetFromItsLoadedPicture) {
  graffitiTexturesLoad(7);
  dev()->ClearRecords();
  // Bit 0x8 asks for the loaded image form and the low bits name the sets, so 0x4 is set 2.
  graffitiTexturesLoad(0x8 | 0x4);
  EXPECT_EQ(CreatedTextures(dev()), 1);
  TextureList* list = graffitiTextureList(2);
  ASSERT_NE(list, nullptr);
  for (s32 e = 0; e < 2; ++e) {
    EXPECT_EQ(EntryInfo(2, e)->address, ImageAddress(0x20F40000));
    EXPECT_EQ(EntryInfo(2, e)->type, 0x302u << 16);
    EXPECT_EQ(EntryInfo(2, e)->width, 512u);
    EXPECT_EQ(EntryInfo(2, e)->height, 512u);
    ASSERT_NE(kpListEntrySlot(list, e), nullptr);
    EXPECT_EQ(kpListEntrySlot(list, e)->globalIndex, 702);
  }
  // Both entries share one slot, so a set in this form no longer uses 703.
  EXPECT_EQ(kpListEntrySlot(list, 0), kpListEntrySlot(list, 1));
  EXPECT_EQ(kpListEntrySlot(list, 0)->width, 512u);
  // Sets 700 and 701 kept theirs, with 703.
  EXPECT_EQ(kpCountUsedTextures(), 4);
  graffitiTexturesLoad(0x8 | 0x1);
  EXPECT_EQ(EntryInfo(0, 0)->address, ImageAddress(0x20F00000));
  // Still four: set 701 keeps 703 in use, beside 700, 701 and 702.
  EXPECT_EQ(kpCountUsedTextures(), 4);
}

// ---- Ending.

std::vector<s32> g_events;
// Kept at file scope, as is the event list, because the service lambdas below capture nothing.
s32 g_playSelection = 0;

TEST_F(PreloadTest, TheEndingPlaysBothEventsAndTheRunThenRequestsTheSave) {
  g_events.clear();
  g_playSelection = 0;
  Scenes()[2237] = {3, nullptr};
  StagePlayServices& sp = stagePlayServices();
  sp.eventDemoLoad = [](s32 n) { g_events.push_back(n); };
  sp.eventDemoStart = [](TaskRecord* p) { StartFake(p, 2237); };
  sp.endingPlayInit = [](TaskRecord* t, s32 selection) {
    g_playSelection = selection;
    *taskData<s32>(t) = 5;
  };
  // Init stores 5 and each run takes one off, so the play task kills itself on its fifth run.
  sp.endingPlayExec = [](TaskRecord* t) {
    if (--*taskData<s32>(t) <= 0) taskKill(t);
  };
  flow()->selection[kSelectCharacter] = 3;
  // Chapter 4 and attract index 2 are not zero, so that the resets checked at the end can be seen.
  flow()->selection[kSelectChapter] = 4;
  flow()->attractIndex = 2;
  TaskRecord* ending = endingStart(&flow()->task);
  ASSERT_NE(ending, nullptr);
  EXPECT_EQ(ending->id, kTaskIdEnding);
  // Behind the loading screen a loader ends in its first turn: its script is noted as the ending starts it.
  ending->exec = [](TaskRecord* t) {
    endingExec(t);
    NoteFromTask();
  };
  bool playSeen = false;
  for (int i = 0; i < 300 && taskGet(kTaskIdEnding); ++i) {
    Frame();
    // Collected during the run, because the play task has ended long before the loop does.
    playSeen = playSeen || taskGet(kTaskIdEndingPlay);
  }
  ASSERT_EQ(taskGet(kTaskIdEnding), nullptr);
  EXPECT_EQ(g_events, (std::vector<s32>{25, 26}));
  EXPECT_EQ(flowtest::Created()[2237], 2);
  EXPECT_TRUE(playSeen);
  // The play task receives the address of the selection array as a number, not a copy of its
  // values.
  EXPECT_EQ(g_playSelection, static_cast<s32>(reinterpret_cast<uintptr_t>(flow()->selection)));
  EXPECT_EQ(flow()->selection[kSelectChapter], 0);
  EXPECT_EQ(flow()->selection[kSelectMission], 1);
  EXPECT_EQ(flow()->attractIndex, 0);
  // The order matters as well as the content. The fourth script is for character 3, the one
  // selected above.
  const std::vector<Script> want = {{{14, 0}},
                                    {{17, 37}},
                                    ToScript(flowMissionSetScript(sceneRecordMissionSet())),
                                    ToScript(flowCharacterScript(3)),
                                    {{19, 5}}};
  EXPECT_EQ(scripts_, want);
  EXPECT_EQ(flowGetRequestedMode(), kModeSave);
  EXPECT_EQ(loadingScreenWord, 0);
}

// No services are set here, so the calls are reported as unimplemented. The ending must still pass
// through its states instead of waiting for tasks that do nothing.
TEST_F(PreloadTest, WithEmptyEntriesTheEndingStillEndsByRequestingTheSave) {
  endingStart(&flow()->task);
  ASSERT_TRUE(RunWhile(kTaskIdEnding));
  EXPECT_EQ(flowGetRequestedMode(), kModeSave);
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("endingPlayExec"));
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("eventDemoStart"));
}

TEST_F(PreloadTest, EndingSetStateClearsTheSubState) {
  TaskRecord* ending = endingStart(&flow()->task);
  auto* record = reinterpret_cast<EndingTaskRecord*>(ending);
  // Any value but 0 would do; it shows that a state change restarts the steps within the state.
  record->subState = 4;
  endingSetState(ending, 3);
  EXPECT_EQ(record->state, 3);
  EXPECT_EQ(record->subState, 0);
}

}  // namespace
