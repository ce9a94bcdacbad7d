// The intro card and pause screen: the menu type by progress and mission, the menu's answers (continue,
// quit with its wipe and the next game mode, the map page), the HUD hidden and shown again, the counts
// taken at frame 30, the map's markers and views, the volume card, the card texts and the stand-in for a
// missing pause menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/messageWindow.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "SRCGAME/stageplay/pauseLayout.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/graffitiSpot.h"
#include "hud_fixture.h"
#include "kit/pause_block_writer.h"
#include "kit/record_lists.h"
#include "pause_wraps.h"
#include "run_fixture.h"
#include "stageplay_fixture.h"

namespace {

// One opening of the pause menu as the recorder saw it. type is the recorder's own number, 1 to 3,
// and handler is a copy, so a test can send an answer later, even when the screen that passed it
// is gone.
struct MenuOpen {
  s32 type;
  OverlayHandler handler;
};
std::vector<MenuOpen>& opened() {
  static std::vector<MenuOpen> v;
  return v;
}
// Turns the two flags into one number. noMap is looked at first, so a call with both flags set
// still gives 2; variant alone gives 3 and neither gives 1.
void RecordingPauseMenu(const OverlayHandler& handler, bool noMap, bool variant) {
  opened().push_back({noMap ? 2 : (variant ? 3 : 1), handler});
}

// ---- The screen in the run: the menu's answers and what they lead to.

class PauseRunTest : public runtest::RunTest {
 protected:
  // The recorders and the two pause words are globals that outlive a test, so they are set afresh
  // here. recorded() is replaced before active is set, as the replacement would overwrite the
  // flag.
  void SetUp() override {
    RunTest::SetUp();
    opened().clear();
    OverlayOpeners openers;
    openers.pauseMenu = RecordingPauseMenu;
    SetOverlayOpeners(openers);
    pausetest::recorded() = pausetest::Recorded{};
    pausetest::recorded().active = true;
    frontEndServices().lcdShowImage = [](s32 n) { pausetest::recorded().calls.push_back("lcd " + std::to_string(n)); };
    pauseMapPageWord = pauseQuitWord = 0;
  }
  void TearDown() override {
    SetOverlayOpeners(OverlayOpeners{});
    pausetest::recorded() = pausetest::Recorded{};
    padState = PadState{};
    RunTest::TearDown();
  }
  // Builds the chain the run lives in: the flow, a holder task with an empty body under it, and
  // the run under the holder. An existing flow is used again. selection goes in by address as the
  // task argument, so a test sets the mission there before it calls this.
  SessionTask* Start() {
    TaskRecord* flow = taskGet(kTaskIdFlow) ? taskGet(kTaskIdFlow) : MakeFlow();
    flowClearModes();
    TaskRecord* holder = taskCreate(
        flow, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdRunner, kTaskRunPaused);
    taskCreateArg(holder, sessionExec, nullptr, sessionInit, sessionDestroy, kSessionTaskSize, kTaskIdRun,
                  static_cast<s32>(reinterpret_cast<uintptr_t>(selection)), kTaskRunPaused);
    return Run();
  }
  void Scene(s32 type, s32 progress, s32 stage = 6) {
    runtest::SceneSpec scene;
    scene.type = type;
    scene.progress = progress;
    scene.stage = stage;
    WriteScenes({scene});
  }
  // The bits are up for exactly one frame. Without the reset the following frames would see the
  // same press again.
  void Press(u32 bits) {
    padState.pressed = bits;
    Frame();
    padState.pressed = 0;
  }
  // Into play, then Start: the pause screen is up.
  void OpenPause() {
    Start();
    ASSERT_TRUE(FramesUntilState(3, 10));
    // Start is pressed only once the run is in state 3 and the fade is cleared, with 16 more
    // frames run in between.
    screenFadeClear();
    Frame(16);
    Press(0x8);
    ASSERT_NE(Screen(), nullptr);
    pausetest::recorded().calls.clear();  // the run's own sound of the Start press
  }
  // Frames until the menu opens (at most limit); answers the frames.
  int FramesUntilMenu(int limit = 60) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (!opened().empty()) return i;
    }
    return -1;
  }
  // Plays the player's part by calling the latest menu's callback directly. What the callback does
  // at once can be checked straight away; what the tasks do with it needs a Frame() after.
  void Answer(s32 code) {
    ASSERT_FALSE(opened().empty());
    const OverlayHandler& h = opened().back().handler;
    h.callback(h.userData, code, 0);
  }
  PauseTask* Screen() { return reinterpret_cast<PauseTask*>(taskGet(kTaskIdPauseScreen)); }
};

// Each row runs a whole pause and quit. The mode is read twice because the request can change on
// the way: progress 0 asks for attract when the quit starts and for title once the run is gone,
// while progress 2 asks for pass-through both times.
TEST_F(PauseRunTest, TheMenuTypeAndWhereAQuitEnds) {
  struct Case {
    const char* name;
    s32 progress;
    bool tutorial;
    const char* stream;
    s32 type;
    GameMode atQuit;  // requested when the quit starts
    GameMode atEnd;   // requested when the run is gone
  };
  const Case cases[] = {
      {"progress 0", 0, false, nullptr, 3, kModeAttract, kModeTitle},
      {"progress 2", 2, false, nullptr, 1, kModePassThrough, kModePassThrough},
      {"pending stream", 2, false, "NEXTEVT.ADX", 1, kModeEventDemo, kModeEventDemo},
      {"tutorial", 0, true, nullptr, 2, kModeAttract, kModeTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already called SetUp once and will call TearDown after the test. Tearing
    // down first keeps the pairs matched and gives each row a fresh run.
    TearDown();
    SetUp();
    // The tutorial row is stage 0 with mission 4; the others use stage 6 with mission 0. Progress
    // is 0 in both the first and the last row, so the tutorial is what turns menu type 3 into type
    // 2.
    Scene(0, c.progress, c.tutorial ? 0 : 6);
    selection[kSelectMission] = c.tutorial ? 4 : 0;
    OpenPause();
    if (c.stream) sessionSetPendingStream(c.stream);
    EXPECT_EQ(Run()->state, 4);
    ASSERT_GT(FramesUntilMenu(), 0);
    EXPECT_EQ(opened()[0].type, c.type);
    // The screen passes itself as user data, which is how an answer finds its way back to it.
    EXPECT_EQ(opened()[0].handler.userData, Screen());
    Answer(4);
    EXPECT_EQ(pauseQuitWord, 1);
    Frame();
    EXPECT_EQ(flowGetRequestedMode(), c.atQuit);
    // The numbers are type, number and value, in the order the sound wrap writes them. A quit
    // plays number 1, a continue number 3.
    EXPECT_EQ(pausetest::recorded().Calls("sound"), std::vector<std::string>{"sound 1 1 -1"});
    EXPECT_EQ(pausetest::recorded().Calls("stopForMenu").size(), 1u);
    EXPECT_EQ(pausetest::recorded().Calls("lcd"), std::vector<std::string>{"lcd 0"});
    EXPECT_EQ(pausetest::recorded().Calls("stream"),
              c.stream ? std::vector<std::string>{std::string("stream ") + c.stream} : std::vector<std::string>{});
    // The name is used up by the quit: the stream was started from it and the buffer now begins
    // with a zero.
    EXPECT_EQ(sessionPendingStream[0], 0);
    ASSERT_NE(taskGet(kTaskIdScreenWipe), nullptr);
    EXPECT_EQ(pauseWipeTask, taskGet(kTaskIdScreenWipe));
    // The quit goes on behind the wipe for a number of frames the test does not fix. The limit of
    // 300 only keeps a run that never ends from hanging the test.
    for (int f = 0; f < 300 && Run(); ++f) Frame();
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(taskGet(kTaskIdRunner), nullptr);
    EXPECT_EQ(flowGetRequestedMode(), c.atEnd);
    // The screen had paused the tasks; after the quit the pause count has to be back at zero, or
    // whatever runs next would start out paused.
    EXPECT_EQ(taskSystem.paused, 0);
  }
}

TEST_F(PauseRunTest, ContinueResumesPlayAndThePressIsNoNewPress) {
  Scene(0, 2);
  OpenPause();
  ASSERT_GT(FramesUntilMenu(), 0);
  auto* controller = reinterpret_cast<ControllerRecord*>(taskGet(kTaskIdPlayerController));
  ASSERT_NE(controller, nullptr);
  // Both words are cleared first, so a jump bit found after the answer can only have come from the
  // answer.
  controller->input.buttons = 0;
  controller->prevButtons = 0;
  Answer(3);
  EXPECT_EQ(Run()->state, 3);
  // The bit is set in the current and in the previous buttons. With both set, a comparison of the
  // two finds no new press, so the button that chose "continue" does not also make the player
  // jump.
  EXPECT_EQ(controller->input.buttons & kButtonJump, kButtonJump);
  EXPECT_EQ(controller->prevButtons & kButtonJump, kButtonJump);
  EXPECT_EQ(pausetest::recorded().Calls("sound"), std::vector<std::string>{"sound 1 3 -1"});
  // The run's state changes inside the callback, but the screen task is gone only after the next
  // frame.
  Frame();
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_EQ(taskSystem.paused, 0);
  EXPECT_EQ(flowGetRequestedMode(), -1);
}

TEST_F(PauseRunTest, ContinueOnTheIntroCardLeavesTheRunsStateAlone) {
  // Scene type 1 brings up the intro card, with the run waiting in state 2. Here a continue must
  // not write state 3 as it does from the pause screen; the run gets there by itself within five
  // frames.
  Scene(1, 2);
  Start();
  ASSERT_TRUE(FramesUntilState(2, 10));
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(Screen()->mode, kPauseModeIntro);
  ASSERT_GT(FramesUntilMenu(), 0);
  EXPECT_EQ(Run()->state, 2);
  Answer(3);
  EXPECT_EQ(Run()->state, 2);
  EXPECT_TRUE(FramesUntilState(3, 5));
}

TEST_F(PauseRunTest, TheMapPageWordFollowsTheMenu) {
  Scene(0, 2);
  OpenPause();
  ASSERT_GT(FramesUntilMenu(), 0);
  struct Step {
    s32 code;
    s32 mapPage;
  };
  // Code 5 sets the word, 7 clears it and 6 leaves it at 1. The second 5 is there so that the
  // quit, code 4, has a 1 to clear.
  for (const Step s : {Step{5, 1}, Step{6, 1}, Step{7, 0}, Step{5, 1}, Step{4, 0}}) {
    Answer(s.code);
    EXPECT_EQ(pauseMapPageWord, s.mapPage) << s.code;
  }
}

TEST_F(PauseRunTest, TheHudIsHiddenWhileTheScreenShowsAndTheOutcomeFlagsReadZero) {
  Scene(0, 2);
  // OpenPause() is not used here: the HUD tasks must exist before the press, and it would clear
  // the recorded calls, among them the vibrationStop this test looks for.
  Start();
  ASSERT_TRUE(FramesUntilState(3, 10));
  screenFadeClear();
  TaskRecord* root = taskGet(kTaskIdWorldRoot);
  // Tasks with empty bodies take the place of the real HUD tasks. They carry the real ids and
  // record sizes, and nothing but the pause screen's hiding and showing should change their flags.
  auto* window = reinterpret_cast<MessageWindowTask*>(taskCreate(
      root, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(MessageWindowTask), kTaskIdMessageWindow, 0));
  auto* panel = reinterpret_cast<NoticePanelTask*>(taskCreate(
      root, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(NoticePanelTask), kTaskIdNoticePanel, 0));
  auto* counter = reinterpret_cast<CanCounterTask*>(taskCreate(
      root, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CanCounterTask), kTaskIdCanCounter, 0));
  window->visible = panel->shown = counter->shown = 1;
  sessionSetFlagA(1);
  Frame(16);
  Press(0x8);
  EXPECT_EQ(window->visible, 0);
  EXPECT_EQ(panel->shown, 0);
  EXPECT_EQ(counter->shown, 0);
  EXPECT_EQ(pausetest::recorded().Calls("vibration"), std::vector<std::string>{"vibrationStop"});
  // The flag was set to 1 before the press and reads 1 again after the continue, so the pause only
  // masks the answer and does not erase what is stored.
  EXPECT_EQ(sessionFlagA(), 0);
  ASSERT_GT(FramesUntilMenu(), 0);
  Answer(3);
  Frame();
  EXPECT_EQ(window->visible, 1);
  EXPECT_EQ(panel->shown, 1);
  EXPECT_EQ(counter->shown, 1);
  EXPECT_EQ(pausetest::recorded().Calls("vibration"), (std::vector<std::string>{"vibrationStop", "vibrationRestart"}));
  EXPECT_EQ(sessionFlagA(), 1);
}

TEST_F(PauseRunTest, TheRankGapIsTakenAtFrameThirty) {
  kit::SceneListFile list(1, kit::kSceneListConsole);
  list[0].type = 0;
  list[0].progress = 2;
  list[0].stage = 6;
  list[0].time = 20;
  list[0].introEvent = -1;
  // The table holds one limit, 5000, followed by an all-ones word.
  list[0].rankTable = reinterpret_cast<s32*>(static_cast<uintptr_t>(list.PlaceWords({5000, 0xFFFFFFFFu})));
  kit::PlaceInImage(kSceneListAddress, list.Bytes());
  sceneRecordSelect(0);
  OpenPause();
  sessionScore = 1000;
  Frame(10);
  // Ten frames in, the gap is still untaken; taken now it would be 4000. The score then rises to
  // 1200, so the 3800 found later, 5000 - 1200, proves that the reading was made after the change
  // and not when the screen opened.
  EXPECT_EQ(Screen()->rankGap, 0);
  sessionScore = 1200;
  ASSERT_GT(FramesUntilMenu(), 0);
  EXPECT_EQ(Screen()->rankGap, 3800);
  EXPECT_EQ(Screen()->frames, 30);
}

TEST_F(PauseRunTest, TheSpotsStillToSprayAreCountedAtFrameThirtyAndKeptWithoutTheAreaTask) {
  struct Case {
    bool areaTask;
    s32 remaining;
  };
  // With the area task the count is 9 required less 4 done, 5. Without it the count is never taken
  // and keeps its first value, 0.
  for (const Case c : {Case{true, 5}, Case{false, 0}}) {
    SCOPED_TRACE(c.areaTask);
    TearDown();
    SetUp();
    Scene(0, 2);
    OpenPause();
    if (!c.areaTask) taskKill(taskGet(kTaskIdArea));
    // A count taken too early would be 9 - 1 = 8. The later change to 9 done would give 0 if the
    // screen counted again, so each wrong moment shows as a different number.
    pausetest::recorded().required = 9;
    pausetest::recorded().done = 1;
    Frame(10);
    EXPECT_EQ(Screen()->remainingSpots, 0);
    pausetest::recorded().done = 4;
    ASSERT_GT(FramesUntilMenu(), 0);
    EXPECT_EQ(Screen()->remainingSpots, c.remaining);
    pausetest::recorded().done = 9;
    Frame(5);
    EXPECT_EQ(Screen()->remainingSpots, c.remaining);  // taken once
  }
}

// Only one pause screen exists at a time. A start while it is up hands back the running task, and
// the mode asked for is dropped: intro is requested here and pause stays.
TEST_F(PauseRunTest, ASecondStartAnswersTheScreenWithItsModeUnchanged) {
  Scene(0, 2);
  OpenPause();
  TaskRecord* first = &Screen()->task;
  EXPECT_EQ(pauseScreenStart(&Run()->task, kPauseModeIntro), first);
  EXPECT_EQ(Screen()->mode, kPauseModePause);
}

TEST_F(PauseRunTest, WithoutAPauseMenuTheIntroCardEndsByItselfAndTheRunFadesIn) {
  // Takes away the recorder that SetUp installed, so no menu can open and no answer will ever
  // arrive.
  SetOverlayOpeners(OverlayOpeners{});
  EXPECT_FALSE(GameOverlayHasOpener(kOverlayPauseMenu));
  Scene(1, 2);
  Start();
  ASSERT_TRUE(FramesUntilState(2, 10));
  ASSERT_NE(Screen(), nullptr);
  int frames = 0;
  // The limit of 100 ends the loop if the card waits for an answer; the check below then fails
  // with 100 in place of 30.
  while (Screen() && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 30);  // counted from the frame that made it
  EXPECT_TRUE(FramesUntilState(3, 3));
  const auto* fade = reinterpret_cast<FadeTask*>(taskGet(kTaskIdScreenFade));
  ASSERT_NE(fade, nullptr);
  EXPECT_LT(fade->speed, 0.0f);
}

TEST_F(PauseRunTest, AHandlerCallAfterTheScreenIsGoneChangesNothing) {
  Scene(0, 2);
  OpenPause();
  ASSERT_GT(FramesUntilMenu(), 0);
  // The handler is copied because its user data will point to a screen that is gone. The callback
  // has to notice this itself: none of the codes may set a word, play a sound or ask for a resume.
  const OverlayHandler handler = opened().back().handler;
  // The run is torn down from elsewhere while the menu is still up.
  taskKill(taskGet(kTaskIdRunner));
  Frame();
  ASSERT_EQ(taskGet(kTaskIdPauseScreen), nullptr);
  for (s32 code : {3, 4, 5, 7}) handler.callback(handler.userData, code, 0);
  EXPECT_EQ(pauseQuitWord, 0);
  EXPECT_EQ(pauseMapPageWord, 0);
  EXPECT_TRUE(pausetest::recorded().Calls("sound").empty());
  EXPECT_EQ(taskSystem.resumeRequest, 0);
}

// ---- The screen's drawing.

class PauseDrawTest : public sptest::StagePlayTest {
 protected:
  // Here no run is played. The card data, texts and scene record are put in place, and the run and
  // area tasks are empty bodies with the right ids, so the tests can call the drawing functions
  // directly and choose the screen's state and frame themselves.
  void SetUp() override {
    StagePlayTest::SetUp();
    kit::StagePlayBlockFile block;
    kit::PauseCardWords(block);
    // Only the slots that the tests read have words. Slots 4 and 5 are the usual two lines, 9 and
    // 10 the two goals of scene type 2, and 11 takes the place of slot 5 in district 3.
    std::vector<std::string> texts(14, "");
    texts[4] = "SPRAY THE SPOTS";
    texts[5] = "%d LEFT";
    texts[9] = "GOAL A";
    texts[10] = "GOAL B";
    texts[11] = "NO SPOTS HERE";
    block.Texts(stageplayslot::kResultTexts, texts);
    block.Install();
    kit::StagePlayBlockFile tutorial(kTutorialDataConsole, 0x100);
    kit::TutorialCardWords(tutorial);
    tutorial.Install();
    hudtest::recorded() = hudtest::Recorded{};
    hudtest::recorded().active = true;
    pausetest::recorded() = pausetest::Recorded{};
    pausetest::recorded().active = true;
    area_ = 0;
    // The lambda has no capture, so the area comes from a static member that a test can change at
    // any time.
    stageServices().stageGetArea = [] { return area_; };
    gameLanguage = 1;
    pauseMapPageWord = 0;
    enemyManagerStateReset();
    Scene(0, 2);
    run = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, kSessionTaskSize, kTaskIdRun, kTaskRunPaused);
    areaTask = reinterpret_cast<AreaTask*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(AreaTask), kTaskIdArea, 0));
  }
  void TearDown() override {
    hudtest::recorded() = hudtest::Recorded{};
    pausetest::recorded() = pausetest::Recorded{};
    stageServices() = StageServices{};
    // The settings outlive the fixture, so the volume that one test changes is put back to 100 for
    // the next.
    GetGameSettings()->Set(4, 100);
    StagePlayTest::TearDown();
  }
  void Scene(s32 type, s32 progress) {
    kit::SceneListFile list(1, kit::kSceneListConsole);
    list[0].type = type;
    list[0].progress = progress;
    list[0].stage = 6;
    list[0].time = 20;
    kit::PlaceInImage(kSceneListAddress, list.Bytes());
    sceneRecordSelect(0);
  }
  // The district goes into the area task before the start, which reads it from there. State 2 is
  // then forced, because the pause card draws nothing in its first two states.
  PauseTask* Open(s32 district, s32 mode = kPauseModePause) {
    areaTask->module = district;
    PauseTask* p = reinterpret_cast<PauseTask*>(pauseScreenStart(run, mode));
    p->state = 2;
    return p;
  }
  CharaRecord* Skater(TaskId id, s32 kind, u32 flags) {
    auto* c = reinterpret_cast<CharaRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), id, 0));
    c->kind = kind;
    c->flags = flags;
    return c;
  }
  // The block's words are addresses counted from 0x8C000000. Moving one to the host's image base,
  // so that 0x8C000120 becomes the base plus 0x120, gives the pointer that the draw recorders
  // hold.
  static const void* Word(u32 offset) {
    return ImagePtr<const void>(kit::BlockWord(kStagePlayDataConsole, offset) - 0x8C000000u + host::kNominalImageBase);
  }
  // The models drawn since the last clear: still, with a motion and depth-scaled.
  static std::vector<const void*> Drawn() {
    std::vector<const void*> out = hudtest::recorded().models;
    for (const auto& m : hudtest::recorded().motions) out.push_back(m.root);
    for (const auto& d : pausetest::recorded().depthDraws) out.push_back(d.node);
    return out;
  }
  static void ClearDraws() {
    hudtest::recorded().models.clear();
    // The matrices are found by the index of their model, so the two lists have to be emptied
    // together.
    hudtest::recorded().modelMatrices.clear();
    hudtest::recorded().motions.clear();
    pausetest::recorded().depthDraws.clear();
    pausetest::recorded().texts.clear();
  }
  static bool Has(const std::vector<const void*>& v, const void* p) {
    return std::find(v.begin(), v.end(), p) != v.end();
  }

  static inline s32 area_ = 0;
  TaskRecord* run = nullptr;
  AreaTask* areaTask = nullptr;
};

TEST_F(PauseDrawTest, TheMapIndexByDistrictAreaProgressAndSceneType) {
  struct Case {
    s32 district, area, progress, type;
    s32 index;
  };
  // Progress 15, 18 and 20 and scene types 7 and 8 override the area: district 1, area 2 gives 4
  // in those rows. Districts 3 to 5 give 0 in their rows, even with progress 15 and type 7
  // together.
  const Case cases[] = {
      {0, 0, 2, 0, 4}, {0, 2, 2, 0, 2}, {0, 5, 2, 0, 4},  {1, 0, 2, 0, 0},  {1, 3, 2, 0, 3},
      {2, 5, 2, 0, 5}, {2, 6, 2, 0, 5}, {1, 2, 15, 0, 4}, {1, 2, 18, 0, 4}, {2, 1, 20, 0, 5},
      {1, 2, 2, 7, 4}, {1, 2, 2, 8, 4}, {3, 2, 2, 0, 0},  {4, 1, 2, 0, 0},  {5, 1, 15, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.district << " " << c.area << " " << c.progress << " " << c.type);
    Scene(c.type, c.progress);
    area_ = c.area;
    EXPECT_EQ(pauseMapIndex(c.district), c.index);
  }
}

TEST_F(PauseDrawTest, TheViewByProgressIsBoundedByTheDistrictsList) {
  struct Case {
    s32 district, progress;
    s32 view;  // -1 none
  };
  const Case cases[] = {{0, 1, 2},  {0, 2, 3},  {0, 9, 1}, {0, 10, 0}, {0, 18, 4},
                        {0, 20, 4}, {2, 20, 5}, {4, 6, 0}, {3, 1, -1}, {1, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.district << " " << c.progress);
    // A start answers a screen that is already up, so a second row would get the first row's view.
    // The whole task system is emptied instead, which also removes the run and area tasks, and
    // they are made again.
    taskDestroyAll();
    taskInit();
    run = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, kSessionTaskSize, kTaskIdRun, kTaskRunPaused);
    areaTask = reinterpret_cast<AreaTask*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(AreaTask), kTaskIdArea, 0));
    Scene(0, c.progress);
    area_ = 0;
    PauseTask* p = Open(c.district);
    s32 count = 0;
    const PauseMapView* views = pauseMapViews(c.district, &count);
    // With -1 the list is not indexed at all: the view has to be null, as for district 3.
    EXPECT_EQ(p->mapView, c.view < 0 ? nullptr : &views[c.view]);
  }
}

TEST_F(PauseDrawTest, PlayerAndSkaterMarkersBlinkEnemiesAndTheMapDoNot) {
  Scene(0, 4);  // a progress without a view of its own: the area's view
  area_ = 1;
  PauseTask* p = Open(1);
  auto* player = reinterpret_cast<CharaRecord*>(taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
  player->position = {100.0f, 0.0f, 50.0f};
  Skater(107, 11, kCharaComputer);
  Skater(108, 3, 0);  // not a computer skater: not shown
  Skater(109, 15, kCharaComputer);
  pauseMapPageWord = 1;
  for (s32 f = 0; f < 30; ++f) {
    SCOPED_TRACE(f);
    const Point3 at{1.0f, 0.0f, 2.0f};
    // The report is repeated before each draw, since taskExecFrame() at the end of the loop begins
    // a new frame of reports.
    enemyPositionReport(&at, 17);
    p->frames = f;
    ClearDraws();
    pauseDrawMap(p);
    const auto drawn = Drawn();
    // One blink takes 30 frames, half on and half off: frames 0 to 14 show the marker and 15 to 29
    // hide it.
    const bool blink = f < 15;
    EXPECT_EQ(Has(drawn, Word(0x000)), blink);                                   // the player
    EXPECT_EQ(Has(drawn, Word(0x19C)), blink);                                   // skater 11
    EXPECT_EQ(Has(drawn, Word(0x194)), blink);                                   // skater 15
    EXPECT_FALSE(Has(drawn, Word(0x004)));                                       // the skater without flag 0x10
    EXPECT_TRUE(Has(drawn, Word(0x180)));                                        // the enemy of kind 17
    // The models lie six to a district, four bytes each, so district 1's view 1 is word 7, 28
    // bytes into the table.
    EXPECT_TRUE(Has(drawn, Word(stageplayslot::kMapModels + 4 * (6 * 1 + 1))));  // district 1's view 1
    taskExecFrame();                                                             // the next frame's reports
  }
}

TEST_F(PauseDrawTest, TheSpotsStillToSprayOfTheViewsGroupOrOfAll) {
  // One spot a group, two more in group 2 of which one is sprayed.
  static GraffitiSpotObject spots[8];
  for (s32 g = 0; g < 6; ++g) {
    spots[g].position = {static_cast<float>(10 * g), 0.0f, 5.0f};
    pausetest::recorded().spots[g] = {&spots[g]};
  }
  pausetest::recorded().spots[2].push_back(&spots[6]);
  pausetest::recorded().spots[2].push_back(&spots[7]);
  pausetest::recorded().sprayed = {&spots[7]};
  struct Case {
    const char* name;
    s32 district, area, progress, type, mode;
    size_t drawn;
    float size;
  };
  // There are 8 spots and one is sprayed, so a view of everything shows 7. Area 2's own view shows
  // its group alone, 3 less the sprayed one, 2. The next three rows keep district 1, area 2 and
  // change one thing each, and each goes back to 7.
  const Case cases[] = {
      {"whole-district view", 0, 0, 4, 0, kPauseModePause, 7, 0.32f},
      {"an area's view", 1, 2, 4, 0, kPauseModePause, 2, 0.32f},
      {"progress 10", 1, 2, 10, 0, kPauseModePause, 7, 0.32f},
      {"the intro card", 1, 2, 4, 0, kPauseModeIntro, 7, 0.32f},
      {"scene type 7", 1, 2, 4, 7, kPauseModePause, 7, 0.48f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old screen must be gone before Open(), or the start would answer it with the last row's
    // mode and view. The kill takes effect with the frame that follows.
    if (TaskRecord* old = taskGet(kTaskIdPauseScreen)) {
      taskKill(old);
      taskExecFrame();
    }
    Scene(c.type, c.progress);
    area_ = c.area;
    PauseTask* p = Open(c.district, c.mode);
    for (s32 f : {0, 20}) {  // spots do not blink
      p->frames = f;
      ClearDraws();
      pauseDrawMap(p);
      std::vector<const pausetest::DepthDraw*> spotDraws;
      for (const auto& d : pausetest::recorded().depthDraws)
        if (d.node == Word(stageplayslot::kMarkerSpot)) spotDraws.push_back(&d);
      ASSERT_EQ(spotDraws.size(), c.drawn) << f;
      const Matrix44& m = spotDraws[0]->matrix;
      // The length of the matrix row starting at element a: 0 for x, 8 for z. Dividing one by the
      // other cancels any scale common to both and leaves the marker's own flattening.
      auto length = [&](int a) {
        return std::sqrt(m.m[a] * m.m[a] + m.m[a + 1] * m.m[a + 1] + m.m[a + 2] * m.m[a + 2]);
      };
      EXPECT_NEAR(length(0) / length(8), c.size, 1e-4f);
      EXPECT_EQ(spotDraws[0]->s, -0.5f);
    }
  }
}

TEST_F(PauseDrawTest, TheVolumeCardIsScaledByTheMasterVolume) {
  PauseTask* p = Open(0);
  struct Case {
    s32 setting;
    float x, y;  // the scale in x and y over the scale in z
  };
  // The scale grows in a straight line with the setting: x is 0.3 + 0.55 v and y is 0.5 + 0.5 v,
  // with v the setting over 100. At 50 this gives 0.575 and 0.75.
  for (const Case c : {Case{0, 0.3f, 0.5f}, Case{50, 0.575f, 0.75f}, Case{100, 0.85f, 1.0f}}) {
    SCOPED_TRACE(c.setting);
    GetGameSettings()->Set(4, c.setting);
    ClearDraws();
    pauseDrawLayout(p);
    const auto& models = hudtest::recorded().models;
    const auto it = std::find(models.begin(), models.end(), Word(0x164));
    ASSERT_NE(it, models.end());
    const Matrix44& m = hudtest::recorded().modelMatrices[static_cast<size_t>(it - models.begin())];
    auto length = [&](int a) { return std::sqrt(m.m[a] * m.m[a] + m.m[a + 1] * m.m[a + 1] + m.m[a + 2] * m.m[a + 2]); };
    EXPECT_NEAR(length(0) / length(8), c.x, 1e-4f);
    EXPECT_NEAR(length(4) / length(8), c.y, 1e-4f);
  }
  // The hidden kinds are not drawn; the title and plain rows are.
  const auto drawn = Drawn();
  EXPECT_TRUE(Has(drawn, Word(0x110)));
  EXPECT_TRUE(Has(drawn, Word(0x158)));
  EXPECT_FALSE(Has(drawn, Word(0x140)));
  EXPECT_FALSE(Has(drawn, Word(0x14C)));
  EXPECT_FALSE(Has(drawn, Word(0x16C)));
}

TEST_F(PauseDrawTest, DistrictThreeDrawsNoMapAndItsCardWithoutAView) {
  PauseTask* p = Open(3);
  EXPECT_EQ(p->mapView, nullptr);
  EXPECT_EQ(p->mapIndex, 0);
  pauseMapPageWord = 1;
  // A player exists so that the missing marker is due to the district and not to there being
  // nobody to mark.
  auto* player = reinterpret_cast<CharaRecord*>(taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
  (void)player;
  ClearDraws();
  pauseDrawMap(p);
  EXPECT_TRUE(Drawn().empty());
  pauseDisplay(&p->task);
  const auto drawn = Drawn();
  EXPECT_TRUE(Has(drawn, Word(0x128)));  // district 3's title
  EXPECT_FALSE(Has(drawn, Word(0x000)));
  // District 3 has no intro layout.
  taskKill(&p->task);
  taskExecFrame();
  PauseTask* intro = Open(3, kPauseModeIntro);
  // The card has to cope with a null layout: the display call below must return without drawing.
  EXPECT_EQ(intro->layout, nullptr);
  ClearDraws();
  introCardDisplay(&intro->task);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(PauseDrawTest, TheCardTextsByLanguageSceneTypeAndDistrict) {
  struct Case {
    s32 language;
    s32 x1, y1, x2, y2;
  };
  // Language 0 has its first line above the second, at 160 and 200. The other four turn this
  // round, with the first line at 205 below the second at 165, so the order of the draw calls is
  // not the order on screen.
  const Case cases[] = {{0, 136, 160, 184, 200},
                        {1, 136, 205, 184, 165},
                        {2, 136, 205, 136, 165},
                        {3, 86, 205, 86, 165},
                        {4, 116, 205, 116, 165}};
  PauseTask* p = Open(1);
  p->remainingSpots = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    gameLanguage = c.language;
    ClearDraws();
    pauseDisplay(&p->task);
    const auto& t = pausetest::recorded().texts;
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "SPRAY THE SPOTS");
    EXPECT_EQ(t[0].x, c.x1);
    EXPECT_EQ(t[0].y, c.y1);
    EXPECT_EQ(t[1].text, "7 LEFT");
    EXPECT_EQ(t[1].x, c.x2);
    EXPECT_EQ(t[1].y, c.y2);
    EXPECT_EQ(t[1].colour, 0xFFE6E600u);
  }
  gameLanguage = 1;
  // The district is changed on the open screen, which works because the text is chosen at each
  // draw. remainingSpots is still 7, yet the count line gives way to the fixed text.
  p->district = 3;
  ClearDraws();
  pauseDisplay(&p->task);
  ASSERT_EQ(pausetest::recorded().texts.size(), 2u);
  EXPECT_EQ(pausetest::recorded().texts[1].text, "NO SPOTS HERE");
  // The district is still 3 here, so this also shows that scene type 2 is looked at before the
  // district.
  p->sceneType = 2;
  ClearDraws();
  pauseDisplay(&p->task);
  const auto& t = pausetest::recorded().texts;
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "GOAL A");
  EXPECT_EQ(t[0].y, 165);
  EXPECT_EQ(t[1].text, "GOAL B");
  EXPECT_EQ(t[1].y, 205);
  // Nothing in the first two states.
  p->state = 1;
  ClearDraws();
  pauseDisplay(&p->task);
  EXPECT_TRUE(pausetest::recorded().texts.empty());
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(PauseDrawTest, TheIntroCardPlaysTheIntroMotionsAndDrawsTheBlackBackground) {
  PauseTask* p = Open(0, kPauseModeIntro);
  // At screen frame 33 each motion stands at its frame 3, 30 less than the screen's count.
  p->frames = 33;
  ClearDraws();
  Display();
  introCardDisplay(&p->task);
  std::vector<const void*> motions;
  for (const auto& m : hudtest::recorded().motions) {
    motions.push_back(m.motion);
    EXPECT_EQ(m.frame, 3.0f);
  }
  EXPECT_TRUE(Has(motions, Word(0x114)));  // district 0's title
  EXPECT_TRUE(Has(motions, Word(0x15C)));
  EXPECT_TRUE(Has(motions, Word(0x168)));
  bool black = false;
  // The background counts as found if some strip has four corners and opaque black at its first
  // one.
  for (const drawtest::Strip& s : Strips())
    if (s.v.size() == 4 && s.v[0].colour == 0xFF000000u) black = true;
  EXPECT_TRUE(black);
}

TEST_F(PauseDrawTest, TheTutorialCardDrawsItsThirdRowOnly) {
  kit::StagePlayBlockFile unused;  // the tutorial block is installed by the fixture
  (void)unused;
  auto* session = reinterpret_cast<SessionTask*>(run);
  // Mission 4 with stage 0 selects the tutorial card. The session holds a pointer to this array,
  // not a copy made by the test.
  s32 selection[4] = {0, 0, 4, 0};
  session->selection = selection;
  kit::SceneListFile list(1, kit::kSceneListConsole);
  list[0].stage = 0;
  list[0].progress = 0;
  list[0].time = 20;
  kit::PlaceInImage(kSceneListAddress, list.Bytes());
  sceneRecordSelect(0);
  // Started directly and not through Open(), which would force state 2 and skip the state in which
  // the row still moves.
  auto* p = reinterpret_cast<PauseTask*>(pauseScreenStart(run, kPauseModePause));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->layout, pauseTutorialLayout());
  auto tutorialWord = [](u32 offset) {
    return ImagePtr<const void>(kit::BlockWord(kTutorialDataConsole, offset) - 0x8C000000u + host::kNominalImageBase);
  };
  // State 1 plays the row's motion and state 2 draws the same node, word 0x008, as a still model.
  // Exactly one draw is expected in each, which is what rules out the other rows.
  p->state = 1;
  ClearDraws();
  tutorialPauseDisplay(&p->task);
  ASSERT_EQ(hudtest::recorded().motions.size(), 1u);
  EXPECT_EQ(hudtest::recorded().motions[0].root, tutorialWord(0x008));
  EXPECT_EQ(hudtest::recorded().motions[0].motion, tutorialWord(0x018));
  p->state = 2;
  ClearDraws();
  tutorialPauseDisplay(&p->task);
  EXPECT_TRUE(hudtest::recorded().motions.empty());
  EXPECT_EQ(hudtest::recorded().models, std::vector<const void*>{tutorialWord(0x008)});
}

}  // namespace
