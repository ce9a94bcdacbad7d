// The flow's states: the chains from boot through the attract loop with fake sub-scenes, the end states by
// exit code and requested mode, the scripts each chain hands the loader, and the stand-ins that keep the
// flow going while the subsystems above the framework are missing.
#include <algorithm>
#include <cstdlib>

#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "flow_fixture.h"

namespace {

using flowtest::FakeScene;
using flowtest::FlowTest;
using flowtest::Scenes;
using flowtest::Script;
using flowtest::StartFake;

// The sub-scenes of start-up and the attract loop as fakes: logo, intro and notices end after a few
// frames; the attract play ends with exit code 14, as the demo run does.
void InstallStartFakes() {
  // The key is the task id that StartFake is given below. Each entry holds a life in frames and an
  // optional callback, so task 22 is the one of these three that leaves an exit code behind.
  Scenes()[14] = {3, nullptr};
  Scenes()[15] = {4, nullptr};
  Scenes()[22] = {5, [] { flowSetExitCode(14); }};
  stagePlayServices().LogoScreenTask = [](TaskRecord* p) { return StartFake(p, 14); };
  frontEndServices().IntroRecord = [](TaskRecord* p) { return StartFake(p, 15); };
  stagePlayServices().TitleScreenTask = [](TaskRecord* p, s32*) { return StartFake(p, 22); };
  frontEndServices().bootNoticeExec = [](TaskRecord* t) { taskKill(t); };
}

// Runs the whole chain from boot up to the attract play's wait state, then checks what it left
// behind: mode, attract index, selection, created scenes and the loader scripts in the order they
// were handed over.
TEST_F(FlowTest, BootRunsToTheFirstAttractPassWithTheScriptsInOrder) {
  InstallStartFakes();
  MakeFlow();
  ASSERT_TRUE(RunUntil(flowAttractPlayWait));
  EXPECT_EQ(flowGetMode(), kModeAttract);
  EXPECT_EQ(flow()->hideoutFlag, 0);
  EXPECT_EQ(flow()->attractIndex, 0) << "index 4 at start becomes 0 at the first rating logo";
  // The character comes from the shuffled attract order, so the test checks its range and then
  // reads it back as the argument of the last expected script, {5, c}.
  const s32 c = flow()->selection[kSelectCharacter];
  EXPECT_GE(c, 0);
  EXPECT_LT(c, 10);
  // Each inner list is one script as the loader received it. The comparison covers the order of
  // the scripts and of the entries inside each, so a swapped or merged load fails here.
  const std::vector<Script> want = {
      {{27, 0}, {27, 37}, {27, 74}, {27, 111}, {28, 0}, {0, 1}, {31, 68}, {31, 63}, {31, 62}},
      {{0, 0}, {1, 0}},
      {{19, 0}},
      {{14, 0}},
      {{17, 11}},
      {{18, 0}},
      {{5, c}, {6, 0}},
  };
  EXPECT_EQ(scripts_, want);
  EXPECT_EQ(flowtest::Created()[14], 1);
  EXPECT_EQ(flowtest::Created()[15], 1);
  EXPECT_EQ(drawEnabled, 1);
}

// Runs five attract passes. Each one is stopped twice: at the pick, where the index is already set
// for that pass, and at the title start, where the pass has ended.
TEST_F(FlowTest, AttractPassesCycleTheDistrictsAndReturnToTheTitle) {
  InstallStartFakes();
  MakeFlow();
  std::vector<s32> indices;
  std::vector<std::vector<GameMode>> modes;
  for (int pass = 0; pass < 5; ++pass) {
    ASSERT_TRUE(RunUntil(flowAttractPick)) << pass;
    indices.push_back(flow()->attractIndex);
    ASSERT_TRUE(RunUntil(flowTitleStart)) << pass;
    // RunUntil returns as soon as the state is reached, before it has run. This frame runs the
    // title start, which sets the title mode checked next.
    Frame();
    EXPECT_EQ(flowGetMode(), kModeTitle);
  }
  // The index steps 0, 1, 2, 4 and wraps to 0, so index 3 has no pass of its own.
  EXPECT_EQ(indices, (std::vector<s32>{0, 1, 2, 4, 0}));
  // District 4's pass loads its stage at the attract start and its scene list is chapter 4 mission 5.
  EXPECT_NE(std::find(scripts_.begin(), scripts_.end(), Script{{17, 45}}), scripts_.end());
  EXPECT_NE(std::find(scripts_.begin(), scripts_.end(), Script{{17, 35}}), scripts_.end());
  // These values are left in the shared correction record by the passes above and are still there
  // once the loop has ended.
  EXPECT_FLOAT_EQ(attractHeadingCorrection.angle, -1.0f);
  EXPECT_EQ(attractHeadingCorrection.frames, 42);
}

// Calls the pick state directly, so no frame runs the states behind it. One pick reads one entry
// of the ten and moves the position on. A rebuild happens on the pick that finds the position at
// 0.
TEST_F(FlowTest, TheAttractOrderIsReshuffledExactlyWhenItsPositionReturnsToZero) {
  Enter(flowAttractPick);
  // A fixed seed makes the C library's random sequence repeat from run to run. The expectations
  // below don't depend on which order comes out.
  std::srand(7);
  attractOrder.position = 0;
  std::vector<s32> seen;
  for (int i = 0; i < 10; ++i) {
    flowAttractPick(&flow()->task);
    seen.push_back(flow()->selection[kSelectCharacter]);
    EXPECT_EQ(flow()->state, flowAttractSceneLoad);
    if (i == 0) {
      // From here on the order is read as it stands: scribbled entries show through.
      for (int k = 5; k < 10; ++k) attractOrder.order[k] = 100 + k;
    }
  }
  // Entry 5 was overwritten with 105, entry 9 with 109. Picks 5 to 9 returning those numbers
  // proves that the order was not rebuilt in the middle of a cycle.
  for (int k = 5; k < 10; ++k) EXPECT_EQ(seen[k], 100 + k);
  EXPECT_EQ(attractOrder.position, 0);
  // The eleventh pick starts a new cycle. The rebuild has to replace the scribbled entries, so the
  // sorted order must be 0 to 9 again.
  flowAttractPick(&flow()->task);
  std::vector<s32> order(attractOrder.order, attractOrder.order + 10);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<s32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "rebuilt and shuffled at position 0";
  // Nine more picks finish the cycle begun above. The count of ten below must start at position 0,
  // or it would span two shuffles and could meet a character twice.
  for (int i = 1; i < 10; ++i) flowAttractPick(&flow()->task);
  EXPECT_EQ(attractOrder.position, 0);
  // Ten passes of one order use each entry once.
  seen.clear();
  for (int i = 0; i < 10; ++i) {
    flowAttractPick(&flow()->task);
    seen.push_back(flow()->selection[kSelectCharacter]);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<s32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Calls the end state once for each exit code. Codes 25 and 2563 both start the game but with
// missions 10 and 4, and 2563 is rewritten to 25 on the way. Codes 14, 22 and -1 fall through to
// the title.
TEST_F(FlowTest, AttractEndGoesByTheExitCode) {
  struct Case {
    s32 exit;
    FlowStateFn next;
    s32 mission;  // -1: the selection is kept
    s32 exitAfter;
  } const cases[] = {
      {25, flowGameStart, 10, 25},     {543, flowLoadStart, -1, 543}, {546, flowHideoutStart, -1, 546},
      {2237, flowDemoStart, -1, 2237}, {2563, flowGameStart, 4, 25},  {-1, flowTitleStart, -1, -1},
      {14, flowTitleStart, -1, 14},    {22, flowTitleStart, -1, 22},
  };
  MakeFlow();
  for (const Case& c : cases) {
    // Character 5, chapter 3 and mission 2 differ from the values a game start writes, so both a
    // reset and a kept selection show up in the checks below.
    flowdetail::SetSelection(&flow()->task, 5, 3, 2);
    flow()->exitCode = c.exit;
    flowAttractEnd(&flow()->task);
    EXPECT_EQ(flow()->state, c.next) << c.exit;
    EXPECT_EQ(flow()->exitCode, c.exitAfter) << c.exit;
    if (c.mission >= 0) {
      EXPECT_EQ(flow()->selection[kSelectCharacter], 0) << c.exit;
      EXPECT_EQ(flow()->selection[kSelectChapter], 0) << c.exit;
      EXPECT_EQ(flow()->selection[kSelectMission], c.mission) << c.exit;
    } else {
      EXPECT_EQ(flow()->selection[kSelectMission], 2) << c.exit;
    }
  }
}

// The wait state has two conditions for cutting the play short: an exit code that it acts on, and
// no title menu (task 20) alive. The test first fails the one, then the other, then meets both.
TEST_F(FlowTest, AttractPlayWaitKillsThePlayOnAListedExitCodeAndWaitsForTheMenu) {
  // A life of 1000 frames is far longer than the test runs, so task 22 can vanish only by being
  // killed. The menu ends by itself after a few frames.
  Scenes()[22] = {1000, nullptr};
  Scenes()[20] = {3, nullptr};
  Enter(flowAttractPlayWait);
  StartFake(&flow()->task, 22);
  // Code 14 is the attract play's own ending code and does not cut a running play short.
  flow()->exitCode = 14;
  Frames(10);
  EXPECT_EQ(flow()->state, flowAttractPlayWait) << "the play goes on";
  StartFake(&flow()->task, 20);
  flow()->exitCode = 546;
  Frames(2);
  EXPECT_NE(taskGet(22), nullptr) << "nothing while the title menu is up";
  // Once the menu has ended, the play is killed and the flow passes on by the exit code, 546,
  // which leads to the hideout as in the table of the attract end test.
  ASSERT_TRUE(RunUntil(flowHideoutStart, 20));
  EXPECT_EQ(taskGet(22), nullptr);
}

// Each row sets one end state and one requested mode. The game end has a default, the hideout,
// seen with 6 and -1. The demo, load and debug ends have modes they do not answer, and there they
// stay in place.
TEST_F(FlowTest, EndStatesByTheRequestedMode) {
  struct Case {
    FlowStateFn state;
    GameMode requested;
    FlowStateFn next;  // null: keeps waiting
  } const cases[] = {
      {flowGameEnd, 8, flowGameStart},
      {flowGameEnd, 2, flowBootStart},
      {flowGameEnd, 0, flowTitleStart},
      {flowGameEnd, 3, flowAttractStart},
      {flowGameEnd, 7, flowDemoStart},
      {flowGameEnd, 14, flowEndingStart},
      {flowGameEnd, 15, flowPassThroughStart},
      {flowGameEnd, 6, flowHideoutStart},
      {flowGameEnd, -1, flowHideoutStart},
      {flowDemoEnd, 0, flowTitleStart},
      {flowDemoEnd, 5, flowHideoutStart},
      {flowDemoEnd, 7, flowDemoStart},
      {flowDemoEnd, 8, flowGameStart},
      {flowDemoEnd, 12, flowSaveStart},
      {flowDemoEnd, 3, nullptr},
      {flowDemoEnd, -1, nullptr},
      {flowLoadEnd, 0, flowTitleStart},
      {flowLoadEnd, 2, flowBootStart},
      {flowLoadEnd, 3, flowAttractStart},
      {flowLoadEnd, 5, flowHideoutStart},
      {flowLoadEnd, 7, flowDemoStart},
      {flowLoadEnd, 8, nullptr},
      {flowDebugEnd, 0, flowTitleStart},
      {flowDebugEnd, 5, flowHideoutStart},
      {flowDebugEnd, 8, flowGameStart},
      {flowDebugEnd, 3, nullptr},
      {flowEndingEnd, 12, flowSaveStart},
      {flowEndingEnd, 0, flowBootStart},
      {flowPassThroughEnd, 12, flowSaveStart},
      {flowPassThroughEnd, 5, flowHideoutStart},
  };
  MakeFlow();
  for (const Case& c : cases) {
    flow()->state = c.state;
    flow()->requestedMode = c.requested;
    // Mission 6 is neither 10 nor 1, the missions that the two checks at the end of the loop
    // expect to be written.
    flowdetail::SetSelection(&flow()->task, 3, 2, 6);
    // A waiting end state stays over several frames.
    for (int i = 0; i < 3 && flow()->state == c.state; ++i) c.state(&flow()->task);
    // The loop above stops at the first change of state, so what is compared is the state chosen
    // by the end state itself and not one reached later.
    EXPECT_EQ(flow()->state, c.next ? c.next : c.state) << "requested " << c.requested;
    // A game started from a demo gets mission 10, and a demo started from a load gets mission 1,
    // whatever was selected before.
    if (c.state == flowDemoEnd && c.requested == 8) {
      EXPECT_EQ(flow()->selection[kSelectMission], 10);
    }
    if (c.state == flowLoadEnd && c.requested == 7) {
      EXPECT_EQ(flow()->selection[kSelectMission], 1);
    }
  }
}

// The load end has no answer to the game mode and does not fall back to another one. The flow is
// not stuck for good: it looks at the requested mode again on later frames, so a new request frees
// it.
TEST_F(FlowTest, ALoadEndMeetingModeEightKeepsWaitingUntilAKnownModeComes) {
  Enter(flowLoadEnd);
  flow()->requestedMode = kModeGame;
  Frames(20);
  EXPECT_EQ(flow()->state, flowLoadEnd);
  flowRequestMode(kModeHideout);
  Frame();
  EXPECT_EQ(flow()->state, flowHideoutStart);
}

// The save has no destination of its own. Its start moves the current mode to the previous one,
// and its end picks the next state from that.
TEST_F(FlowTest, SaveEndGoesByThePreviousMode) {
  struct Case {
    GameMode before;
    FlowStateFn next;
  } const cases[] = {{15, flowHideoutStart}, {14, flowBootStart},   {3, flowAttractStart},
                     {5, flowHideoutStart},  {7, flowHideoutStart}, {8, flowBootStart}};
  for (const Case& c : cases) {
    taskDestroyAll();
    Enter(flowSaveStart);
    // This has to come after Enter and before the first frame, because the save start overwrites
    // the current mode with the save mode.
    flow()->currentMode = c.before;
    ASSERT_TRUE(RunUntil(flowSaveEnd, 20)) << c.before;
    EXPECT_EQ(flowGetMode(), kModeSave);
    EXPECT_EQ(flowGetPrevMode(), c.before);
    EXPECT_EQ(flow()->hideoutFlag, 1);
    Frame();
    EXPECT_EQ(flow()->state, c.next) << "after " << c.before;
  }
}

// Follows the game chain from its start to its end state for four scenes. The scripts depend on
// the selection and on the scene record: with stage set 0 they go by the scene, otherwise by the
// set.
TEST_F(FlowTest, TheGameChainLoadsByTheSceneAndRunsTheStage) {
  struct Case {
    s32 chapter, mission, stageSet;
    Script stage;
    s32 chapterAfter;
  } const cases[] = {
      {0, 4, 0, {{14, 0}, {33, 0}, {31, 61}, {31, 67}}, 0},
      {2, 6, 0, {{14, 0}, {31, 61}, {31, 67}}, 0},
      {1, 2, 3, {{14, 3}, {31, 66}}, 3},
      {0, 1, 5, {{14, 5}, {31, 74}, {31, 76}}, 5},
  };
  for (const Case& c : cases) {
    taskDestroyAll();
    scripts_.clear();
    // The scene record is shared by the tests, so both fields are put back to 0 after the loop.
    sceneRecordCurrent()->stage = c.stageSet;
    sceneRecordCurrent()->missionSet = 9;
    Enter(flowGameStart);
    flowdetail::SetSelection(&flow()->task, 2, c.chapter, c.mission);
    // The run word starts with a leftover value so that the check below can see the chain clear
    // it.
    flow()->selection[kSelectRunWord] = 77;
    ASSERT_TRUE(RunUntil(flowGameEnd, 100));
    EXPECT_EQ(flowGetMode(), kModeGame);
    // A stage set other than 0 replaces the selected chapter: chapter 1 with set 3 ends as chapter
    // 3. With set 0 the chapter is kept.
    EXPECT_EQ(flow()->selection[kSelectChapter], c.chapterAfter) << c.chapter << "/" << c.mission;
    EXPECT_EQ(flow()->selection[kSelectRunWord], 0);
    // Scenes are numbered through the chapters, which begin at 0, 12 and 24: chapter 1 mission 2
    // is 12 + 2 = 14. The number uses the chapter as selected, not the one the stage set puts in
    // its place.
    const s32 scene = (c.chapter == 0 ? 0 : c.chapter == 1 ? 12 : 24) + c.mission;
    const std::vector<Script> want = {{{17, scene}}, {{18, 9}}, c.stage, {{5, 2}, {6, 0}, {31, 0}, {31, 4}}, {{26, 1}}};
    EXPECT_EQ(scripts_, want) << c.chapter << "/" << c.mission;
  }
  sceneRecordCurrent()->stage = 0;
  sceneRecordCurrent()->missionSet = 0;
}

// Replaces the stage runner by one that ends itself, to check what the flow passes in and that it
// moves on once the runner is gone.
TEST_F(FlowTest, TheStageRunnerGetsTheSelectionAndTheFlowWaitsForIt) {
  static s32* given = nullptr;
  StagePlayServices& sp = stagePlayServices();
  sp.stageRunnerInit = [](TaskRecord*, s32 selection) {
    // The argument is the address of the flow's selection array carried as an integer, so it is
    // turned back into a pointer to compare it with the array itself.
    given = reinterpret_cast<s32*>(static_cast<uintptr_t>(selection));
  };
  sp.stageRunnerExec = [](TaskRecord* t) {
    // The counter lives in the task's own data. When it reaches 5, the mode is requested first and
    // the task killed after, so the request is in place when the flow sees the runner gone.
    if (++*taskData<s32>(t) == 5) {
      flowRequestMode(kModeEnding);
      taskKill(t);
    }
  };
  Enter(flowGameRun);
  ASSERT_TRUE(RunUntil(flowGameWait, 5));
  TaskRecord* runner = taskGet(28);
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(given, flow()->selection);
  EXPECT_EQ(runner->flags & kTaskRunPaused, kTaskRunPaused);
  EXPECT_TRUE(RunUntil(flowEndingStart, 20));
}

TEST_F(FlowTest, ThePassThroughChainLeavesSaveAsPreviousModeAndGoesOnToTheSave) {
  Enter(flowPassThroughStart);
  flow()->currentMode = kModeGame;
  ASSERT_TRUE(RunUntil(flowPassThroughWait, 20));
  // The game mode set above is not what remains as previous mode: this chain writes the save mode
  // there.
  EXPECT_EQ(flowGetPrevMode(), kModeSave);
  EXPECT_EQ(flowGetMode(), kModePassThrough);
  EXPECT_EQ(flow()->hideoutFlag, 1);
  EXPECT_EQ(scripts_, (std::vector<Script>{{{32, 0}}}));
  // The pass-through scene asks for the save, and the save returns to the hideout.
  ASSERT_TRUE(RunUntil(flowSaveStart, 20));
  // The save start moves the pass-through mode, 15, to the previous mode, and the save end answers
  // that with the hideout.
  ASSERT_TRUE(RunUntil(flowHideoutStart, 20));
}

// Codes without an answer, 14 and -1, leave the select end waiting. The second half then runs the
// chain from its start with a fake picture sequence.
TEST_F(FlowTest, SelectEndGoesByTheExitCode) {
  struct Case {
    s32 exit;
    FlowStateFn next;  // null: waits
  } const cases[] = {{22, flowAttractPick},   {23, flowSelectStart}, {543, flowLoadStart},
                     {546, flowHideoutStart}, {14, nullptr},         {-1, nullptr}};
  MakeFlow();
  for (const Case& c : cases) {
    flow()->state = flowSelectEnd;
    flow()->exitCode = c.exit;
    flowSelectEnd(&flow()->task);
    EXPECT_EQ(flow()->state, c.next ? c.next : flowSelectEnd) << c.exit;
  }
  // The selection chain: mode 4 with the hideout flag, then the game.
  Scenes()[23] = {3, nullptr};
  stagePlayServices().PictureSequenceTask = [](TaskRecord* p) { return StartFake(p, 23); };
  flow()->state = flowSelectStart;
  ASSERT_TRUE(RunUntil(flowSelectWait, 5));
  EXPECT_EQ(flowGetMode(), kModeSelect);
  EXPECT_EQ(flow()->hideoutFlag, 1);
  EXPECT_TRUE(RunUntil(flowGameStart, 10));
}

// Three runs of the menu controller: the first ends with 547 and leads to the studio, the second
// is the studio itself and returns to the hideout, the third ends with 546 and goes on to the game
// characters.
TEST_F(FlowTest, TheHideoutEndsInTheStudioOrGoesOnToTheGameCharacters) {
  Scenes()[546] = {3, [] { flowSetExitCode(547); }};
  Scenes()[547] = {3, nullptr};
  static int menus = 0;
  // The counter is static because the lambda below captures nothing, so it must be reset here if
  // the test is repeated in one process.
  menus = 0;
  // The menu controller runs the hideout first and the studio the second time.
  frontEndServices().hideoutMenuCreate = [](TaskRecord* p) { return StartFake(p, ++menus == 2 ? 547 : 546); };
  Enter(flowHideoutStart);
  ASSERT_TRUE(RunUntil(flowStudioStart, 50));
  EXPECT_EQ(flowGetMode(), kModeHideout);
  ASSERT_TRUE(RunUntil(flowHideoutStart, 50));
  EXPECT_EQ(flowGetMode(), kModeStudio);
  EXPECT_EQ(flow()->exitCode, 539);
  // Replaced while the flow stands at the hideout start, before the third scene is created, so
  // that this run ends with the other code.
  Scenes()[546] = {3, [] { flowSetExitCode(546); }};
  flowdetail::SetSelection(&flow()->task, 1, 0, 2);
  ASSERT_TRUE(RunUntil(flowGameCharacterLoad, 50));
  // Mission 2 of chapter 0 gives 1 << 2 = 0x4.
  EXPECT_EQ(flowCurrentMissionBit(), 0x4u);
  EXPECT_NE(taskGet(kTaskIdLoadingScreen), nullptr);
  // The hideout's scripts are loaded again after the studio's {4, 0}; the way back does not rely
  // on the first load.
  const std::vector<Script> want = {
      {{31, 56}, {31, 57}, {31, 58}, {3, 0}, {29, 0}}, {{4, 0}}, {{31, 56}, {31, 57}, {31, 58}, {3, 0}, {29, 0}}};
  EXPECT_EQ(scripts_, want);
}

TEST_F(FlowTest, TheTitleScreenChainWaitsForThePressAndGoesToTheAttractLoop) {
  Enter(flowTitleScreenLoad);
  ASSERT_TRUE(RunUntil(flowTitleScreenWait, 20));
  EXPECT_EQ(scripts_, (std::vector<Script>{{{26, 0}}}));
  EXPECT_EQ(taskGet(kTaskIdLoadingScreen), nullptr);
  ASSERT_NE(taskGet(kTaskIdTitleScreen), nullptr);
  Frames(20);
  EXPECT_EQ(flow()->state, flowTitleScreenWait) << "waits for the press";
  // The press is held for a single frame and then cleared, so no later state can take it for a
  // press of its own.
  padState.pressed = 0x4;
  Frame();
  padState.pressed = 0;
  EXPECT_TRUE(RunUntil(flowAttractStart, 10));
}

// A child of the flow, task 30, is still alive at first, and the restart must not go on beside it.
// The old exit code 546 is set so that its reset to -1 can be seen.
TEST_F(FlowTest, TheAttractRestartWaitsForTheFlowToStandAlone) {
  Scenes()[30] = {3, nullptr};
  Enter(flowAttractRestart);
  StartFake(&flow()->task, 30);
  flow()->exitCode = 546;
  flowSetMode(5);
  Frame();
  EXPECT_EQ(flow()->state, flowAttractRestart);
  ASSERT_TRUE(RunUntil(flowAttractStart, 10));
  EXPECT_EQ(flow()->exitCode, -1);
  EXPECT_EQ(flow()->selection[kSelectMission], 1);
  EXPECT_EQ(flowGetPrevMode(), -1);
}

// ---- The stand-ins.

TEST_F(FlowTest, WithEveryEntryEmptyTheFlowLoopsThroughTheTitleAndTheAttractPasses) {
  MakeFlow();
  std::vector<FlowStateFn> visited;
  int titles = 0;
  int frames = 0;
  FlowStateFn last = nullptr;
  for (; frames < 600 && titles < 3; ++frames) {
    if (flow()->state != last) {
      last = flow()->state;
      visited.push_back(last);
      // Counts entries into the title, not frames spent there, because it is reached only on a
      // change of state. The frame below still runs the third title start before the loop ends,
      // which sets the mode checked afterwards.
      titles += last == flowTitleStart;
    }
    Frame();
  }
  EXPECT_EQ(titles, 3) << "the first title and two returns within " << frames << " frames";
  for (FlowStateFn s : {flowBootNotices, flowRatingLogo, flowIntroMovie, flowAttractPlay, flowAttractEnd})
    EXPECT_NE(std::find(visited.begin(), visited.end(), s), visited.end());
  EXPECT_EQ(flowGetMode(), kModeTitle);
  EXPECT_EQ(flowGetExitCode(), -1);
}

TEST_F(FlowTest, TheLoadStandInRequestsTheHideout) {
  Enter(flowLoadStart);
  ASSERT_TRUE(RunUntil(flowHideoutStart, 10));
  EXPECT_EQ(flowGetPrevMode(), -1);
}

// With no demo to play, one frame takes the flow from the demo start straight to its end. The mode
// before the demo decides the request: attract leads to the game, hideout and title to the
// hideout.
TEST_F(FlowTest, TheDemoChooserStandInRequestsTheModeThatFollows) {
  struct Case {
    GameMode before;
    FlowStateFn next;
  } const cases[] = {{kModeAttract, flowGameStart}, {kModeHideout, flowHideoutStart}, {kModeTitle, flowHideoutStart}};
  for (const Case& c : cases) {
    taskDestroyAll();
    Enter(flowDemoStart);
    flow()->currentMode = c.before;
    Frame();
    EXPECT_EQ(flow()->state, flowDemoEnd);
    EXPECT_EQ(flowGetMode(), kModeEventDemo);
    ASSERT_TRUE(RunUntil(c.next, 5)) << c.before;
  }
}

// Drives the demo wait with chosen events. The skip word, the record's save bit and its successor
// decide between saving, chaining and ending.
TEST_F(FlowTest, TheDemoPathsByTheEventThatEnded) {
  static s32 skip = 0;
  static std::vector<s32> loaded;
  loaded.clear();
  StagePlayServices& sp = stagePlayServices();
  // The flow gets the address of the word and not its value, which lets it clear the skip after
  // acting on it.
  sp.eventDemoSkipped = [] { return &skip; };
  sp.eventDemoLoad = [](s32 n) { loaded.push_back(n); };
  sp.eventDemoChoose = [] { return s32{1}; };
  // Find a saving event, one with a successor that does not save, and a last one.
  s32 saving = -1, chained = -1, last = -1;
  // The events are searched by their properties, so the test holds when ids move in the table. Bit
  // 2 of kind marks a saving event, and a negative next marks the end of a chain.
  for (s32 id = 0; id < kEventDemoCount; ++id) {
    EventDemoRecord r;
    if (!eventDemoGetRecord(id, &r)) continue;
    if ((r.kind & 2) && saving < 0) saving = id;
    if (!(r.kind & 2) && r.next >= 0 && chained < 0) chained = id;
    if (!(r.kind & 2) && r.next < 0 && last < 0) last = id;
  }
  ASSERT_GE(chained, 0);
  ASSERT_GE(last, 0);
  EventDemoRecord record;
  eventDemoGetRecord(chained, &record);

  // A watched event with a successor loads it and plays on.
  Enter(flowDemoWait);
  eventDemoSetLast(chained);
  skip = 0;
  Frame();
  EXPECT_EQ(flow()->state, flowDemoEnd);
  Frame();
  EXPECT_EQ(flow()->state, flowDemoPlay);
  EXPECT_EQ(loaded, (std::vector<s32>{record.next}));
  // Skipped, it saves, and the skip word is cleared.
  flow()->state = flowDemoWait;
  // The same event still has a successor, but a skip takes precedence over it and nothing more is
  // played.
  skip = 1;
  Frame();
  EXPECT_EQ(flow()->state, flowDemoSave);
  Frames(2);
  EXPECT_EQ(flow()->state, flowSaveStart);
  EXPECT_EQ(skip, 0);
  // The last event goes by the requested mode; a saving one saves.
  flow()->state = flowDemoWait;
  flow()->requestedMode = kModeHideout;
  eventDemoSetLast(last);
  // One frame leaves the wait for the demo end, the second lets the demo end answer the requested
  // mode.
  Frames(2);
  EXPECT_EQ(flow()->state, flowHideoutStart);
  if (saving >= 0) {
    EventDemoRecord s;
    eventDemoGetRecord(saving, &s);
    flow()->state = flowDemoWait;
    eventDemoSetLast(saving);
    Frame();
    EXPECT_EQ(flow()->state, flowDemoSave);
  }
  // No record yet: the wait goes on.
  flow()->state = flowDemoWait;
  eventDemoSetLast(-1);
  Frames(3);
  EXPECT_EQ(flow()->state, flowDemoWait);
}

}  // namespace
