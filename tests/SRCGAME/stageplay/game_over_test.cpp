// The game-over screen and continue menu, task 89: its choices by progress, the quit through a recording
// exit confirmation, the pending stream, the voice, the darkening, the stick edges and the retry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FRAMEWORK/overlay_bridge.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/gameOver.h"
#include "SRCGAME/stageplay/results.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "hud_fixture.h"
#include "kit/record_lists.h"
#include "pause_wraps.h"

namespace {

// The list is shared state outside the fixture, so that the plain function below can reach it.
// SetUp empties it for each test.
std::vector<OverlayHandler>& confirmations() {
  static std::vector<OverlayHandler> list;
  return list;
}
// Keeps the handler instead of answering it, which lets a test call the callback when it likes.
// Its last argument is the answer: 0 confirms the quit, 1 declines it.
void RecordingConfirm(const OverlayHandler& h) { confirmations().push_back(h); }

class GameOverTest : public hudtest::HudTest {
 protected:
  // The openers, the recorder, the pad and the previous stick values live outside the tasks and
  // would carry over from one test to the next, so they are set afresh after the base fixture.
  void SetUp() override {
    HudTest::SetUp();
    confirmations().clear();
    OverlayOpeners openers;
    openers.confirmExit = RecordingConfirm;
    SetOverlayOpeners(openers);
    pausetest::recorded() = pausetest::Recorded{};
    pausetest::recorded().active = true;
    continueChoiceWord = 0;
    sessionSetPendingStream(nullptr);
    padState = PadState{};
    gameOverPreviousAngle = 0;
    gameOverPreviousMagnitude = 0.0f;
  }
  void TearDown() override {
    SetOverlayOpeners(OverlayOpeners{});
    pausetest::recorded() = pausetest::Recorded{};
    padState = PadState{};
    HudTest::TearDown();
  }
  // Builds what the screen reads, from the bottom up: the scene record has to be in the image
  // before it is selected, and the flow task, the runner and the run exist before the screen is
  // started under the run.
  void Start(s32 progress, s32 timeUp = 0, s32 mission = 0, s32 type = 0) {
    kit::SceneListFile list(1, kit::kSceneListConsole);
    list[0].type = type;
    list[0].progress = progress;
    kit::PlaceInImage(kSceneListAddress, list.Bytes());
    sceneRecordSelect(0);
    flow = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), 6, 0);
    // No real mode has the value -1 here, so a test can tell that nothing was requested.
    Flow()->requestedMode = static_cast<GameMode>(-1);
    Flow()->selection[kSelectMission] = mission;
    runner = MakeRunner();
    run = taskCreate(
        runner, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(SessionTask), kTaskIdRun, 0);
    over = reinterpret_cast<GameOverTask*>(gameOverStart(run, timeUp));
    ASSERT_NE(over, nullptr);
  }
  FlowTaskRecord* Flow() { return reinterpret_cast<FlowTaskRecord*>(flow); }
  // The bits stay set for a single frame and are cleared after it, so one call counts as one
  // press.
  void Press(u32 bits) {
    padState.pressed = bits;
    Frame();
    padState.pressed = 0;
  }
  // Frames until the menu takes input.
  void ToMenu() {
    // The limit of 200 frames turns a screen that never reaches state 3 into a failed check
    // instead of an endless loop.
    for (s32 i = 0; i < 200 && over->state != 3; ++i) Frame();
    ASSERT_EQ(over->state, 3);
  }
  // Picks the voice requests out of the recorded calls, which are kept as text such as "sound 9 10
  // -1".
  std::vector<std::string> Voices() { return pausetest::recorded().Calls("sound 9"); }
  TaskRecord* flow = nullptr;
  TaskRecord* runner = nullptr;
  TaskRecord* run = nullptr;
  GameOverTask* over = nullptr;
};

// The menu has two choices and starts on 1. The other is 2 at progress 0, where quitting leads to
// the title, and 0 at progress 4, where it leads to the pass-through mode.
TEST_F(GameOverTest, ChoicesAndQuitModesByProgress) {
  struct Case {
    s32 progress;
    s32 other;
    GameMode quit;
  } cases[] = {{0, 2, kModeTitle}, {4, 0, kModePassThrough}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    // The second pass needs an empty task list, because gameOverStart makes nothing while a screen
    // exists. The confirmations are emptied as well, so that the count of one holds for each pass.
    taskDestroyAll();
    confirmations().clear();
    Start(c.progress);
    ToMenu();
    EXPECT_EQ(over->choice, 1);
    Press(0x80);
    EXPECT_EQ(over->choice, c.other);
    Press(0x40);
    EXPECT_EQ(over->choice, 1);
    Press(0x80);
    Press(0x4);
    // State 4 waits for the answer. The requested mode changes when the callback runs, which also
    // moves the screen to state 6.
    EXPECT_EQ(over->state, 4);
    ASSERT_EQ(confirmations().size(), 1u);
    EXPECT_EQ(confirmations()[0].userData, &over->task);
    confirmations()[0].callback(confirmations()[0].userData, 0, 0);
    EXPECT_EQ(Flow()->requestedMode, c.quit);
    EXPECT_EQ(over->state, 6);
  }
}

TEST_F(GameOverTest, DeclinedConfirmationKeepsTheChoiceAndALateAnswerChangesNothing) {
  Start(4);
  ToMenu();
  Press(0x80);
  Press(0x4);
  ASSERT_EQ(confirmations().size(), 1u);
  // A declined quit passes through state 5 for one frame and then returns to the menu with the
  // choice still on 0.
  confirmations()[0].callback(confirmations()[0].userData, 0, 1);
  EXPECT_EQ(over->state, 5);
  Frame();
  EXPECT_EQ(over->state, 3);
  EXPECT_EQ(over->choice, 0);
  // Once the run (and the screen with it) is gone, an answer is ignored.
  const OverlayHandler late = confirmations()[0];
  taskKill(run);
  Frame();
  ASSERT_EQ(taskGet(kTaskIdGameOver), nullptr);
  // The handler still carries the pointer to the screen's task, which has been removed by now. The
  // requested mode staying at -1 shows that the answer had no effect.
  late.callback(late.userData, 0, 0);
  EXPECT_EQ(Flow()->requestedMode, static_cast<GameMode>(-1));
}

TEST_F(GameOverTest, PendingStreamTurnsAQuitIntoTheEventDemo) {
  Start(4);
  // At progress 4 a confirmed quit would ask for the pass-through mode. A stream name set
  // beforehand changes that to the event demo, starts the stream and is then cleared, so it serves
  // one quit.
  sessionSetPendingStream("CLR_TEST.ADX");
  ToMenu();
  Press(0x80);
  Press(0x4);
  confirmations()[0].callback(confirmations()[0].userData, 0, 0);
  EXPECT_EQ(Flow()->requestedMode, kModeEventDemo);
  EXPECT_EQ(pausetest::recorded().Calls("stream"), (std::vector<std::string>{"stream CLR_TEST.ADX"}));
  EXPECT_EQ(sessionPendingStream[0], 0);
}

TEST_F(GameOverTest, WithoutTheConfirmationAQuitCountsAsConfirmed) {
  // With empty openers there is nobody to ask, so the press itself has to request the mode and
  // reach state 6 without any callback.
  SetOverlayOpeners(OverlayOpeners{});
  Start(4);
  ToMenu();
  Press(0x80);
  Press(0x4);
  EXPECT_EQ(Flow()->requestedMode, kModePassThrough);
  EXPECT_EQ(over->state, 6);
}

TEST_F(GameOverTest, VoiceOnceAndTheDarkening) {
  struct Case {
    s32 timeUp, mission;
    const char* voice;
  } cases[] = {{0, 8, "sound 9 10 -1"}, {1, 8, "sound 9 11 -1"}, {1, 3, "sound 9 10 -1"}};
  // The voice is number 11 when time ran out in mission 8 and number 10 in the other two cases.
  // Comparing the whole list, not its first entry, also proves that the voice plays once in 120
  // frames.
  for (const Case& c : cases) {
    taskDestroyAll();
    pausetest::recorded().calls.clear();
    Start(4, c.timeUp, c.mission);
    s32 firstDark = -1, fullDark = -1;
    for (s32 frame = 1; frame <= 120; ++frame) {
      Frame();
      if (over->alpha > 0 && firstDark < 0) firstDark = frame;
      if (over->alpha == 128 && fullDark < 0) fullDark = frame;
    }
    EXPECT_EQ(Voices(), (std::vector<std::string>{c.voice}));
    // The first frame is state 0; the counter passes 90 on the 46th frame of state 1, which slides the bars
    // in, and the darkening follows.
    EXPECT_EQ(firstDark, 48);
    // One frame of state 0 and 46 of state 1 make 47, so frame 48 is the first dark one. Full
    // darkness, alpha 128, comes 30 frames later, at frame 78.
    EXPECT_EQ(fullDark - firstDark, 30);
  }
}

TEST_F(GameOverTest, StickEdges) {
  // 16-bit angles: 0x4000 right, 0xC000 left, 0 up.
  struct Case {
    s32 angle;
    float magnitude;
    s32 previousAngle;
    float previousMagnitude;
    bool toggles;
  } cases[] = {
      {0xC000, 1.0f, 0, 0.0f, true},       {0x4000, 1.0f, 0, 0.0f, true},      {0xC000, 1.0f, 0xC000, 1.0f, false},
      {0x4000, 1.0f, 0x4000, 1.0f, false}, {0xC000, 1.0f, 0x4000, 1.0f, true}, {0x4000, 1.0f, 0xC000, 1.0f, true},
      {0x0000, 1.0f, 0, 0.0f, false},      {0x8000, 1.0f, 0, 0.0f, false},     {0xC000, 0.0f, 0, 0.0f, false},
      {0x6000, 1.0f, 0, 0.0f, false},
  };
  // A toggle needs the stick to arrive at a side. Holding the same side gives none, while swinging
  // from right to left gives one. Up, 0x8000 (down), the diagonal 0x6000 and a stick at rest give
  // none.
  for (const Case& c : cases)
    EXPECT_EQ(gameOverStickToggles(c.angle, c.magnitude, c.previousAngle, c.previousMagnitude), c.toggles)
        << std::hex << c.angle << " after " << c.previousAngle << " at " << c.previousMagnitude;
  // Held to one side in the menu, the choice changes once.
  Start(4);
  ToMenu();
  padState.stickAngle = 0x4000;
  padState.stickMagnitude = 1.0f;
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(over->choice, 0);
}

TEST_F(GameOverTest, RetryHandsTheNextRunToTheRunner) {
  Start(4);
  ToMenu();
  // A request is planted in advance to show that the retry replaces it instead of giving way to
  // it.
  Flow()->requestedMode = kModeSave;
  Press(0x4);
  // The modes were cleared before mode 8 was asked for.
  EXPECT_EQ(Flow()->requestedMode, kModeGame);
  EXPECT_EQ(over->state, 6);
  // The retry starts a screen fade in the same frame as the press, before the run is removed.
  EXPECT_NE(taskGet(kTaskIdScreenFade), nullptr);
  EXPECT_EQ(gameOverStart(run, 0), nullptr);  // a second start makes nothing
  // The retry flagged the run, and the screen goes with it: the runner, back in its state 1, makes the next.
  Frame();
  EXPECT_EQ(taskGet(kTaskIdRun), nullptr);
  EXPECT_EQ(taskGet(kTaskIdGameOver), nullptr);
  ASSERT_NE(taskGet(kTaskIdRunner), nullptr);
  EXPECT_EQ(reinterpret_cast<StageRunner*>(taskGet(kTaskIdRunner))->state, 1);
}

TEST_F(GameOverTest, ContinueMenuStartsOnStop) {
  Start(4);
  // The screen made by Start has to go first, as a second one can't be made beside it, and the
  // frame after the kill is what removes it.
  taskKill(&over->task);
  Frame();
  continueChoiceWord = 1;
  TaskRecord* results = taskCreate(
      run, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(ResultTask), kTaskIdResults, 0);
  // With the results task as parent and the choice word at 1, the screen is in its menu after one
  // frame, without the voice and with the choice on 0 instead of 1. Confirming that choice leaves
  // 3 in the word.
  over = reinterpret_cast<GameOverTask*>(gameOverStart(results, 0));
  ASSERT_NE(over, nullptr);
  Frame();
  EXPECT_EQ(over->state, 3);
  EXPECT_EQ(over->choice, 0);
  EXPECT_TRUE(Voices().empty());
  Press(0x4);
  EXPECT_EQ(continueChoiceWord, 3);
}

}  // namespace
