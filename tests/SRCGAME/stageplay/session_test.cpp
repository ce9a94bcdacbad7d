// The run of a stage: its inits, the intro and play states, the outcome flags, the leave and skip endings,
// the pause test and the replay cut-in.
#include <gtest/gtest.h>

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/random.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "HOST/base/memory.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/record_lists.h"
#include "run_fixture.h"

namespace runtest {
namespace {

// Runs a session without the real stage runner and drives it by frames. Tests with several cases
// call TearDown and SetUp themselves between cases, so that flags, tasks and recorded calls of one
// case do not reach the next.
class SessionTest : public RunTest {
 protected:
  void TearDown() override {
    // Pad state and the overlay flag are globals outside the task tree. Left set, they could open
    // the pause in the next case.
    padState = PadState{};
    GetSteamWrapper()->OnGameOverlayActivated(false);
    RunTest::TearDown();
  }
  // A run of the first scene under a stand-in runner task 28 (so that leaving can end it).
  SessionTask* Start(TaskInitArgCallback init = sessionInit, s32 argument = 0) {
    // A flow task made earlier by the test is reused, so the tree keeps a single one.
    TaskRecord* flow = taskGet(kTaskIdFlow) ? taskGet(kTaskIdFlow) : MakeFlow();
    TaskRecord* holder = taskCreate(
        flow, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdRunner, kTaskRunPaused);
    // Zero stands for the fixture's selection words. The init takes its argument as an s32, so the
    // pointer travels as a 32-bit value.
    if (argument == 0) argument = static_cast<s32>(reinterpret_cast<uintptr_t>(selection));
    taskCreateArg(holder, sessionExec, nullptr, init, sessionDestroy, kSessionTaskSize, kTaskIdRun, argument,
                  kTaskRunPaused);
    return Run();
  }
  // Into play, with the fade-in already over (types 1, 2, 5 and 8 pass the intro card, which without a
  // pause menu goes on by itself at its 30th frame).
  SessionTask* StartPlaying() {
    Start();
    // EXPECT is used because a gtest ASSERT cannot sit in a function that returns a value. The
    // limit of 45 leaves room for the 30 frames of the intro card.
    EXPECT_TRUE(FramesUntilState(3, 45));
    // A fade that still draws makes play ignore Start, so it is cleared here instead of waiting
    // for it to run out.
    screenFadeClear();
    return Run();
  }
  void Press(u32 bits) {
    // The bits are seen by exactly one frame and then dropped, so a press does not repeat in later
    // frames.
    padState.pressed = bits;
    Frame();
    padState.pressed = 0;
  }
};

TEST_F(SessionTest, TheInitBuildsTheWorldInItsOrderUnderTheRun) {
  // The clock is fixed so that the seed, the low 16 bits of the timer count, can be worked out
  // here before the init reads the same value.
  clock.Set(987654321);
  const unsigned seed = static_cast<unsigned>(dvTimerGetCount() & 0xFFFF);
  // These globals are dirtied first; otherwise the zero checks further down would pass even if the
  // init cleared nothing.
  sessionFlags.word[kSessionFlagA] = 1;
  sessionFlags.word[kSessionFlagE] = 1;
  sessionHeldWord = 1;
  demoRunWord = 1;
  graffitiSpotChangeCount = 4;
  SessionTask* run = Start();
  ASSERT_NE(run, nullptr);
  // The next random number after the init must be the first one of the expected seed. This shows
  // both that the init seeded the generator and that nothing drew from it afterwards.
  const int drawn = rand();
  srand(seed);
  EXPECT_EQ(drawn, rand());

  const std::vector<std::string> order{"areaStreamUseHeap", "charaSpawnPlayer",        "areaTaskCreate",
                                       "canCounterCreate",  "messageWindowTaskCreate", "enemyManagerCreate",
                                       "eventScriptStart"};
  // The recorded names pin the order of creation across modules, so moving one call in the init
  // fails here even if the resulting tree looks the same.
  EXPECT_EQ(fakes().Names(), order);
  EXPECT_EQ(fakes().Of("areaStreamUseHeap")[0].value, 0);
  EXPECT_EQ(fakes().Of("charaSpawnPlayer")[0].parent, &run->task);
  EXPECT_EQ(fakes().Of("eventScriptStart")[0].value, -1);
  TaskRecord* root = taskGet(kTaskIdWorldRoot);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->parent, &run->task);
  EXPECT_EQ(taskGet(98)->parent, &run->task);
  EXPECT_EQ(fakes().Of("canCounterCreate")[0].parent, root);
  ASSERT_NE(taskGet(279), nullptr) << "the spray score tally";
  EXPECT_EQ(taskGet(279)->parent, root);
  EXPECT_EQ(fakes().Of("messageWindowTaskCreate")[0].parent, root);
  EXPECT_EQ(fakes().Of("enemyManagerCreate")[0].parent, root);
  // The controller first, then the world root, then the area task.
  std::vector<TaskId> children;
  for (TaskRecord* c = run->task.child; c; c = c->next) children.push_back(c->id);
  EXPECT_EQ(children, (std::vector<TaskId>{102, 26, 98}));

  for (s32 w = kSessionFlagA; w <= kSessionFlagE; ++w) EXPECT_EQ(sessionFlags.word[w], 0) << w;
  EXPECT_EQ(sessionHeldWord, 0);
  EXPECT_EQ(demoRunWord, 0);
  EXPECT_EQ(graffitiSpotChangeCount, 0);
  EXPECT_EQ(run->state, 0);
  EXPECT_EQ(run->openingEvent, 0);
  // The init leaves the screen fully covered, which hides the world until play starts the fade-in.
  EXPECT_EQ(reinterpret_cast<FadeTask*>(taskGet(kTaskIdScreenFade))->level, 1.0f);

  // The HUD of play appears under the world root when play begins; the world root counts frames.
  ASSERT_TRUE(FramesUntilState(3, 10));
  EXPECT_EQ(fakes().Of("healthGaugeCreate").size(), 1u);
  EXPECT_EQ(fakes().Of("healthGaugeCreate")[0].parent, root);
  EXPECT_EQ(fakes().Of("timeHudCreate")[0].parent, root);
  // The world root's first data word is its frame counter, and it reads 3 at the frame in which
  // play begins.
  EXPECT_EQ(*taskData<s32>(root), 3);
}

TEST_F(SessionTest, TheDemoAndTableInitsStartInPlayWithSeedZero) {
  struct Case {
    TaskInitArgCallback init;
    const char* spawn;
    s32 heap;
    s32 demoWord;
    s32 moduleWord;
  };
  // The two inits read the area module from different words of their record: word 5 for the demo,
  // word 1 for the table. Only that word is 3, so the value handed to the area task shows which
  // one was used.
  for (const Case c : {Case{sessionInitDemo, "charaSpawnDemoSkaters", 1, 1, 5},
                       Case{sessionInitTable, "charaSpawnFromTable", 0, 0, 1}}) {
    SCOPED_TRACE(c.spawn);
    TearDown();
    SetUp();
    s32 record[6] = {0, 0, 0, 0, 0, 0};
    record[c.moduleWord] = 3;
    // Another seed is set first, so the sequence of seed 0 can only come from the init.
    srand(77);
    SessionTask* run = Start(c.init, static_cast<s32>(reinterpret_cast<uintptr_t>(record)));
    ASSERT_NE(run, nullptr);
    const int drawn = rand();
    srand(0);
    EXPECT_EQ(drawn, rand());
    EXPECT_EQ(demoRunWord, c.demoWord);
    EXPECT_EQ(charaHooks().demoPlayWord(), c.demoWord);
    // Play is reached inside the init itself: no frame has run yet, so the intro states are
    // skipped entirely.
    EXPECT_EQ(run->state, 3);
    EXPECT_EQ(run->selection, record);
    ASSERT_EQ(fakes().Of("areaStreamUseHeap").size(), 1u);
    EXPECT_EQ(fakes().Of("areaStreamUseHeap")[0].value, c.heap);
    EXPECT_EQ(fakes().Of(c.spawn).size(), 1u);
    ASSERT_EQ(fakes().Of("areaTaskInit").size(), 1u);
    EXPECT_EQ(fakes().Of("areaTaskInit")[0].value, 3);
    EXPECT_EQ(taskGet(98)->flags & kTaskRunEventCamera, 0);
    EXPECT_EQ(fakes().Of("enemyManagerCreate").size(), 1u);
    EXPECT_TRUE(fakes().Of("canCounterCreate").empty());
  }
}

TEST_F(SessionTest, TheRecordedInitSpawnsFromTheStageRecordsFirstObjectEntry) {
  // With an object entry inside the image its first word is the spawn word; without a table it is 0.
  kit::MissionSetFile set(1, kit::kMissionSetConsole);
  // Two levels of pointers are built: the object table's first word points to an entry, and the
  // entry's first word is the spawn word.
  const uint32_t entry = set.PlaceWords({0x8C123450u, 7});
  set[0].objectTable = kit::MissionSetFile::Pointer<void*>(set.PlaceWords({entry, 0}));
  kit::PlaceInImage(kMissionSetAddress, set.Bytes());
  stageRecordSelect(0);
  SceneSpec scene;
  scene.type = 6;
  WriteScenes({scene});
  // The set is placed again after the scenes are written, so that its object table is what the
  // image holds when the run starts.
  kit::PlaceInImage(kMissionSetAddress, set.Bytes());
  Start(sessionInitRecorded);
  ASSERT_EQ(fakes().Of("charaSpawnRecordedPlayer").size(), 1u);
  // The spawn word is translated on its way: 0x8C123450 arrives as the image address of
  // 0x20123450, with the low 24 bits kept.
  EXPECT_EQ(static_cast<u32>(fakes().Of("charaSpawnRecordedPlayer")[0].value), ImageAddress(0x20123450u));
  // No tally, HUD, enemies or seed in a recorded run.
  EXPECT_TRUE(fakes().Of("canCounterCreate").empty());
  EXPECT_TRUE(fakes().Of("enemyManagerCreate").empty());

  TearDown();
  SetUp();
  WriteScenes({scene});
  Start(sessionInitRecorded);
  ASSERT_EQ(fakes().Of("charaSpawnRecordedPlayer").size(), 1u);
  EXPECT_EQ(fakes().Of("charaSpawnRecordedPlayer")[0].value, 0);
}

// What the stage timer and the stage scripts set, in order, decides the ending the player then takes.
TEST_F(SessionTest, TheFirstOutcomeWins) {
  struct Case {
    s32 type;
    std::vector<const char*> steps;  // "A", "E": the placement commands' flags; "time": the time runs out
    s32 flagC, flagD;                // the time-up flags afterwards
  };
  // Running out of time sets flag C in a type 2 scene and flag D in types 0 and 5. With E or A
  // already set, the time-up sets neither, so the earlier outcome stands.
  const std::vector<Case> cases{
      {2, {"time"}, 1, 0}, {0, {"time"}, 0, 1}, {5, {"time"}, 0, 1}, {2, {"E", "time"}, 0, 0}, {0, {"A", "time"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " first " << c.steps[0]);
    TearDown();
    SetUp();
    SceneSpec scene;
    scene.type = c.type;
    WriteScenes({scene});
    StartPlaying();
    for (const char* step : c.steps) {
      if (std::strcmp(step, "A") == 0) stageHooks().sessionSetFlagA(1);
      if (std::strcmp(step, "E") == 0) charaHooks().sessionSetFlagE(1);
      if (std::strcmp(step, "time") == 0) {
        // Two units of time and two tracked frames are enough to run the timer out without playing
        // whole frames, which could let the run act on the flags.
        stageSetTimeLeft(2);
        stageTimerStart();
        stageTrackFrame();
        stageTrackFrame();
      }
    }
    EXPECT_EQ(charaHooks().sessionFlagC(), c.flagC);
    EXPECT_EQ(charaHooks().sessionFlagD(), c.flagD);
  }
}

TEST_F(SessionTest, TheFlagsReadZeroWhileTheIntroOrPauseScreenExists) {
  StartPlaying();
  stageHooks().sessionSetFlagA(1);
  stageHooks().sessionSetFlagC(2);
  stageHooks().sessionSetFlagD(3);
  charaHooks().sessionSetFlagE(4);
  // The five values differ and are not in flag order, so a reader that returns a neighbour's word
  // is caught.
  sessionFlags.word[kSessionFlagB] = 5;
  const s32 expected[5] = {1, 5, 2, 3, 4};
  CharaHooks& h = charaHooks();
  s32 (*readers[5])() = {h.sessionFlagA, h.sessionFlagB, h.sessionFlagC, h.sessionFlagD, h.sessionFlagE};
  for (s32 i = 0; i < 5; ++i) EXPECT_EQ(readers[i](), expected[i]) << i;
  // An empty task with the pause screen's id is enough, since the readers go by the task's
  // existence and not by the run's state.
  taskCreate(
      &Run()->task, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdPauseScreen, 0);
  for (s32 i = 0; i < 5; ++i) EXPECT_EQ(readers[i](), 0) << i;
}

TEST_F(SessionTest, TheEndingsTheCharacterSets) {
  // Clear (5, 7): the run waits in 6 under its results; failure (8, 9) rests in 10 under the game-over screen.
  struct Case {
    s32 state;
    s32 restsIn;
    TaskId screen;
  };
  for (const Case c : {Case{5, 6, kTaskIdResults}, Case{7, 6, kTaskIdResults}, Case{8, 10, kTaskIdGameOver},
                       Case{9, 10, kTaskIdGameOver}}) {
    SCOPED_TRACE(c.state);
    TearDown();
    SetUp();
    StartPlaying();
    // The setter answers with the run's task, or null when no run exists, as the last two checks
    // show. Three frames then carry the requested state to the one it rests in: 5 and 7 to 6, 8
    // and 9 to 10.
    EXPECT_EQ(charaHooks().sessionSetState(c.state), &Run()->task);
    Frame(3);
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(Run()->state, c.restsIn);
    ASSERT_NE(taskGet(c.screen), nullptr);
    EXPECT_EQ(taskGet(c.screen)->parent, &Run()->task);
  }
  TearDown();
  SetUp();
  EXPECT_EQ(sessionSetState(5), nullptr);
  EXPECT_EQ(sessionRequestState(11), nullptr);
}

TEST_F(SessionTest, ALeaveRequestIsIgnoredWhileAnEndingRuns) {
  StartPlaying();
  for (const s32 ending : {6, 10, 12, 14}) {
    for (const s32 request : {5, 7, 9, 11, 13}) {
      // The state is written directly and no frame runs, so only the guard inside the request is
      // tested. The run's task comes back even for an ignored request, so a caller cannot learn
      // from the result whether it was taken.
      Run()->state = ending;
      EXPECT_EQ(stageHooks().sessionRequestState(request), &Run()->task);
      EXPECT_EQ(Run()->state, ending) << ending << " " << request;
    }
    Run()->state = ending;
    sessionRequestState(3);  // other states are taken
    EXPECT_EQ(Run()->state, 3);
  }
}

TEST_F(SessionTest, LeavingFadesOutOverTwentyFiveFramesThenAsksForTheNextMode) {
  struct Case {
    s32 stageSet;
    s32 mission;
    const char* stream;
    GameMode mode;
  };
  // Stage set 6 leads to the hideout and mission 4 of set 0 to the title, but mission 3 of set 0
  // to the hideout. A pending stream overrides this: the same set 6 then goes to the event demo.
  for (const Case c : {Case{6, 0, "", kModeHideout}, Case{0, 4, "", kModeTitle}, Case{0, 3, "", kModeHideout},
                       Case{6, 0, "JINGLE.ADX", kModeEventDemo}}) {
    SCOPED_TRACE(testing::Message() << c.stageSet << " " << c.mission << " " << c.stream);
    TearDown();
    SetUp();
    SceneSpec scene;
    scene.stage = c.stageSet;
    WriteScenes({scene});
    selection[2] = c.mission;
    StartPlaying();
    sessionSetPendingStream(c.stream);
    // -1 marks that no mode is requested, so the loop below can tell the frame in which the
    // session asks for one.
    flowRecord()->requestedMode = -1;
    EXPECT_NE(sessionRequestState(11), nullptr);
    s32 frames = 0;
    while (flowGetRequestedMode() == -1 && frames < 40) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, 26);  // the fade's 25 steps, then the frame that sees it idle
    EXPECT_EQ(flowGetRequestedMode(), c.mode);
    // The name is used up by the request; if it stayed, the next ending would also go to the event
    // demo.
    EXPECT_EQ(sessionPendingStream[0], 0);
    Frame();
    // The runner disappears one frame after the mode request, taking the run below it along.
    EXPECT_EQ(taskGet(kTaskIdRunner), nullptr);
  }
}

TEST_F(SessionTest, ThePendingStreamNameIsCutToItsBuffer) {
  const std::string longName(100, 'A');
  sessionSetPendingStream(longName.c_str());
  // The last byte is kept for the terminator, so a 100-character name is shortened instead of
  // running past the buffer.
  EXPECT_EQ(std::strlen(sessionPendingStream), static_cast<size_t>(kPendingStreamBytes - 1));
  sessionSetPendingStream(nullptr);
  EXPECT_EQ(sessionPendingStream[0], 0);
}

TEST_F(SessionTest, StartPausesFromTheSixteenthFrameOfPlay) {
  StartPlaying();
  Frame(14);
  EXPECT_EQ(Run()->playFrames, 14);
  // The counter still advances on an ignored press, so this frame brings it to 15 and the next
  // press falls in the sixteenth frame. Taking the press resets the counter to 0, which starts the
  // wait afresh after a pause.
  Press(0x8);  // frame 15: ignored
  EXPECT_EQ(Run()->playFrames, 15);
  Press(0x8);  // frame 16: taken
  EXPECT_EQ(Run()->playFrames, 0);
  EXPECT_EQ(Run()->state, 4);
  ASSERT_NE(taskGet(kTaskIdPauseScreen), nullptr);
  // The pause only takes hold in the frame after the screen is created, hence the extra frame
  // before the check.
  Frame();
  EXPECT_EQ(taskSystem.paused, 1);
  // Without a pause menu the screen answers continue by itself: play resumes.
  EXPECT_TRUE(FramesUntilState(3, 40));
  // State 3 returns one frame before the pause screen is gone and the tasks are released.
  Frame();
  EXPECT_EQ(taskGet(kTaskIdPauseScreen), nullptr);
  EXPECT_EQ(taskSystem.paused, 0);
}

TEST_F(SessionTest, StartIsIgnoredInDemoRunsRecordedRunsUnderTheTitleAndWhileTheFadeDraws) {
  enum Condition { kDemo, kType6, kTitle, kFade, kOverlayOnly };
  for (const Condition c : {kDemo, kType6, kTitle, kFade, kOverlayOnly}) {
    SCOPED_TRACE(c);
    TearDown();
    SetUp();
    if (c == kType6) {
      SceneSpec scene;
      scene.type = 6;
      WriteScenes({scene});
    }
    StartPlaying();
    if (c == kDemo) demoRunWord = 1;
    if (c == kTitle)
      taskCreate(
          nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdTitleHost, 0);
    if (c == kFade) screenFadeFull();
    // Twenty frames pass the sixteen-frame wait, so only the condition under test can refuse the
    // press. A refusal shows as a counter of 21, an accepted pause as 0. The overlay case proves
    // that the pause could open at this point.
    Frame(20);
    if (c == kOverlayOnly) {
      GetSteamWrapper()->OnGameOverlayActivated(true);
      Frame();
      EXPECT_EQ(Run()->playFrames, 0);  // the store overlay opens the pause like Start
    } else {
      Press(0x8);
      EXPECT_EQ(Run()->playFrames, 21);
    }
  }
}

TEST_F(SessionTest, ConfirmSkipsWithTheSkipFlagOrInARecordedRun) {
  struct Case {
    s32 type;
    s32 flags;
    bool skips;
  };
  // Either the scene's 0x8000 flag or type 6 allows the skip. With neither, the same press leaves
  // the run in play.
  for (const Case c : {Case{0, 0x8000, true}, Case{6, 0, true}, Case{0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.flags);
    TearDown();
    SetUp();
    SceneSpec scene;
    scene.type = c.type;
    scene.flags = c.flags;
    WriteScenes({scene});
    StartPlaying();
    Press(0x4);
    EXPECT_EQ(Run()->state, c.skips ? 13 : 3);
    if (c.skips) {
      // Thirty frames outlast the 25-step fade and leave a few for the run's removal.
      Frame(30);
      EXPECT_EQ(Run(), nullptr);  // the fade-out ends, the run deletes itself
    }
  }
}

TEST_F(SessionTest, AnOpeningEventHoldsTheIntroAndTheTimerUntilItEnds) {
  fakes().eventMode = true;
  SceneSpec scene;
  scene.introEvent = 5;
  WriteScenes({scene});
  // The timer is already running here, so the zero after the start shows that the run stopped it
  // and not that it was idle.
  stageTimerStart();
  Start();
  EXPECT_EQ(Run()->openingEvent, 1);
  EXPECT_EQ(stageTimerRunning(), 0);
  Frame(10);
  // In event-camera mode only the event's tasks run: the run waits before its intro.
  EXPECT_EQ(taskSystem.eventCameraMode, 1);
  EXPECT_LT(Run()->state, 2);
  EXPECT_EQ(stageTimerRunning(), 0);
  taskSystem.eventCameraEndRequest = 1;
  EXPECT_TRUE(FramesUntilState(3, 5));
  // No fade-in of its own after an opening event: the event left the screen as it is.
  EXPECT_EQ(reinterpret_cast<FadeTask*>(taskGet(kTaskIdScreenFade))->state, 0);
  // The timer is released by the first frame of play, not by the change into state 3, so one more
  // frame is needed.
  Frame();
  EXPECT_EQ(stageTimerRunning(), 1);
}

TEST_F(SessionTest, WithoutAnOpeningEventTheFadeInStartsWhenPlayBegins) {
  Start();
  ASSERT_TRUE(FramesUntilState(3, 10));
  const auto* fade = reinterpret_cast<FadeTask*>(taskGet(kTaskIdScreenFade));
  EXPECT_EQ(fade->state, 1);
  // The level starts at 1, fully covered, so a fade-in needs a negative speed.
  EXPECT_LT(fade->speed, 0.0f);
}

TEST_F(SessionTest, TheDestroySlidesTheBarsOutAndShowsTheFirstMemoryUnitPicture) {
  // The service hook is a plain function pointer, so the lambda cannot capture. A static list
  // takes the values, and it is cleared because it survives a repeated run of the test.
  static std::vector<s32> shown;
  shown.clear();
  frontEndServices().lcdShowImage = [](s32 n) { shown.push_back(n); };
  SceneSpec scene;
  scene.flags = 0x20;  // letterbox intro: the bars stay in during play
  WriteScenes({scene});
  StartPlaying();
  Frame(2);
  const auto* box = reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->state, 3);
  EXPECT_EQ(box->top.depth, -0.2f);
  // Killing only marks the task. The destroy callback, which moves the bars and sets the picture,
  // runs in the frame that follows.
  taskKill(&Run()->task);
  Frame();
  EXPECT_EQ(Run(), nullptr);
  EXPECT_EQ(box->state, 1);  // out: a slide over 1/30 s takes one exec
  EXPECT_EQ(shown, std::vector<s32>{0});
}

TEST_F(SessionTest, PlayEndsWhenThePlayersControllerIsGone) {
  StartPlaying();
  // Task 102 is the controller created as the run's first child. Without it the run has nobody to
  // play and removes itself within three frames.
  taskKill(taskGet(102));
  Frame(3);
  EXPECT_EQ(Run(), nullptr);
}

TEST_F(SessionTest, TheCutInReplaysNinetyFramesOfHistoryOldestFirst) {
  StartPlaying();
  taskExecFrame();
  CameraShotRecord shot{};
  stageHooks().sessionCutInStart(taskGet(98), &shot);
  EXPECT_EQ(taskSystem.freezeRequest, 1);
  TaskRecord* cut = taskGet(kTaskIdCutIn);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->parent, taskGet(98));
  std::vector<s32> slots;
  s32 thaws = 0, freezes = 0;
  for (s32 i = 0; i < 100 && taskGet(kTaskIdCutIn); ++i) {
    // The freeze request is read before the exec because the start call raises it and the exec
    // consumes it; the thaw request is raised inside an exec, so it is read after. Each must occur
    // once over the whole cut-in.
    freezes += taskSystem.freezeRequest;
    taskExecFrame();
    thaws += taskSystem.thawRequest;
    slots.push_back(taskSystem.replayIndex);
  }
  ASSERT_EQ(slots.size(), 90u);
  // The index counts back through the history: 89 is the oldest of the 90 frames and 0 the newest.
  // The shot time runs the other way and ends at 89.
  EXPECT_EQ(slots.front(), 89);
  EXPECT_EQ(slots.back(), 0);
  EXPECT_EQ(freezes, 1);
  EXPECT_EQ(thaws, 1);
  // The thaw request from the last replay frame is carried out by the next exec, so the frozen
  // flag is checked only after it.
  taskExecFrame();
  EXPECT_EQ(taskSystem.frozen, 0);
  EXPECT_FLOAT_EQ(cutInShotTime, 89.0f);
  // The bars came in for the cut-in and go out with it.
  const auto* box = reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->top.colour, 0xFF000000u);
  EXPECT_EQ(box->state, 4);
}

}  // namespace
}  // namespace runtest
