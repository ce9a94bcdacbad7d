// The flow's service tasks: the loading screen, pad vibration, the tutorial hints, the screen dimmer, the
// pass-through scene, the "LOAD" archive task and the pad's at-rest question.
#include <string>

#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "flow_fixture.h"
#include "kit/chunk_writer.h"
#include "kit/motion_writer.h"
#include "kit/store_fixture.h"
#include "kit/zb_motion_writer.h"

namespace {

using flowtest::FlowTest;

// ---- Loading screen.

TEST_F(FlowTest, ASecondLoadingScreenStartCreatesNothing) {
  // The start looks for a running screen first, so the second call leaves the same task as the
  // flow's one child. A kill takes effect in the next exec pass, hence the frame before the task
  // is looked up again.
  MakeFlow();
  loadingScreenStart();
  TaskRecord* first = taskGet(kTaskIdLoadingScreen);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent, &flow()->task);
  loadingScreenStart();
  EXPECT_EQ(taskGet(kTaskIdLoadingScreen), first);
  EXPECT_EQ(flow()->task.child, first);
  EXPECT_EQ(first->next, nullptr) << "one loading screen under the flow";
  loadingScreenKill();
  Frame();
  EXPECT_EQ(taskGet(kTaskIdLoadingScreen), nullptr);
  loadingScreenKill();  // none left: nothing to do
}

TEST_F(FlowTest, LoadingScreenInitAndDestroySetThePacingTheColoursAndTheWord) {
  // Cleared so that the non-null check below shows that starting the screen installed the hook.
  GetVideoHooks().loadingScreenShown = nullptr;
  // Switched on beforehand because the screen turns it off while it is up and restores it at its
  // end; from the off state neither change would show.
  rv_->video()->SetThirtyFpsMode(true);
  kpSetBackColor(0xFF000000);
  loadingScreenStart();
  ASSERT_NE(taskGet(kTaskIdLoadingScreen), nullptr);
  EXPECT_FALSE(rv_->video()->ThirtyFpsMode());
  EXPECT_EQ(kpGetBackColor(), 0xFF37640Au);
  EXPECT_EQ(loadingScreenWord, 1);
  ASSERT_NE(GetVideoHooks().loadingScreenShown, nullptr);
  EXPECT_TRUE(GetVideoHooks().loadingScreenShown());
  loadingScreenKill();
  Frame();
  EXPECT_TRUE(rv_->video()->ThirtyFpsMode());
  EXPECT_EQ(loadingScreenWord, 0);
  // The hook stays installed after the screen has gone and now answers false, so the video side
  // may keep asking.
  EXPECT_FALSE(GetVideoHooks().loadingScreenShown());
  EXPECT_EQ(kpGetBackColor(), 0xFF000000u);

  // While the area task exists the back colour is left as it is.
  flowtest::Scenes()[98].frames = 1000;
  flowtest::StartFake(nullptr, 98);
  loadingScreenStart();
  loadingScreenKill();
  Frame();
  // The start still set the screen's own colour; what the area task prevents is the return to
  // black when the screen ends.
  EXPECT_EQ(kpGetBackColor(), 0xFF37640Au);
}

// One cube, posed by two motions of three and two keys, is placed where the loading screen looks
// for its models. The differing lengths let the stepping test tell the two motions' ends apart.
class LoadingModels : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    polygons_.Strips(kCnkStrip, 0, kit::CubeStrips()).End();
    cube_ = std::make_unique<kit::ChunkModelData>(&vertices_, &polygons_);
    kit::NodeSpec cubeNode;
    cubeNode.lists = cube_->model();
    tree_ = std::make_unique<kit::NodeTree>(std::vector<kit::NodeSpec>{cubeNode});
    motionA_ = writerA_.Track({.flags = 1, .position = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}).Motion();
    writerB_ = std::make_unique<kit::ZbMotionWriter>(1, 2);
    motionB_ = writerB_->Track({.flags = 1, .position = {{0, 0, 0}, {0, 0, 0}}}).Motion();
    // The block and what it points at lie inside the image, as loaded data does.
    node_ = ImagePtr<ObjectNode>(0x20F70100);
    *node_ = *tree_->Root();
    inA_ = ImagePtr<ZbMotion>(0x20F70200);
    inB_ = ImagePtr<ZbMotion>(0x20F70210);
    *inA_ = *motionA_;
    *inB_ = *motionB_;
    // Both pairs share one node, so each contributes the same number of strips; the halving in the
    // drawing test depends on it.
    block_ = ImagePtr<LoadingModelBlock>(kLoadingModelBlock);
    *block_ = {node_, inA_, node_, inB_};
  }
  // The block lies in image memory and not in the fixture, so it is emptied before the cube and
  // motions it leads to are destroyed.
  void TearDown() override {
    *block_ = {};
    FlowTest::TearDown();
  }
  // Calls the display function directly on an emptied queue, so the count belongs to this one
  // call.
  size_t Drawn() {
    kpQueueReset();
    loadingScreenDisplay(taskGet(kTaskIdLoadingScreen));
    return Strips().size();
  }

  // cube_ keeps the addresses of vertices_ and polygons_, so these are declared first and
  // destroyed after it.
  kit::VertexListWriter vertices_ = kit::CubeVertices(1.0f, kCnkVertex);
  kit::PolygonListWriter polygons_;
  std::unique_ptr<kit::ChunkModelData> cube_;
  std::unique_ptr<kit::NodeTree> tree_;
  kit::ZbMotionWriter writerA_{1, 3};
  std::unique_ptr<kit::ZbMotionWriter> writerB_;
  ZbMotion* motionA_ = nullptr;
  ZbMotion* motionB_ = nullptr;
  ObjectNode* node_ = nullptr;
  ZbMotion* inA_ = nullptr;
  ZbMotion* inB_ = nullptr;
  LoadingModelBlock* block_ = nullptr;
};

TEST_F(LoadingModels, BothMotionsAreDrawnAndAPairOutsideTheImageIsNot) {
  loadingScreenStart();
  const s32 depth = kpMatrixStack().depth;
  const size_t both = Drawn();
  EXPECT_EQ(kpMatrixStack().depth, depth) << "the display walk's levels are kept";
  ASSERT_GT(both, 0u);
  // The same motion, but through its heap address. Only the address differs, so the missing half
  // of the strips comes from the image check and not from the motion's content.
  block_->motionB = motionB_;  // on the heap: not loaded data
  const size_t one = Drawn();
  EXPECT_EQ(both, 2 * one);
  // Pair B is still rejected from the step before, so dropping model A leaves nothing to draw.
  block_->modelA = nullptr;
  EXPECT_EQ(Drawn(), 0u);
}

// The frames move on every second exec. Motion A runs 0, 1, 2 and wraps to 0; motion B goes back
// to 0 where it would reach 2, giving 0, 1, 0, 1, 0.
TEST_F(LoadingModels, EverySecondFrameMotionAWrapsAndMotionBRestartsAtItsEnd) {
  loadingScreenStart();
  TaskRecord* screen = taskGet(kTaskIdLoadingScreen);
  struct Step {
    float a, b;
  } const want[] = {{0, 0}, {1, 1}, {1, 1}, {2, 0}, {2, 0}, {0, 1}, {0, 1}, {1, 0}};
  for (const Step& w : want) {
    loadingScreenExec(screen);
    EXPECT_FLOAT_EQ(loadingScreenFrameA, w.a);
    EXPECT_FLOAT_EQ(loadingScreenFrameB, w.b);
  }
  EXPECT_TRUE(screen->flags & kTaskMatrixValid);
  // A pair outside the image does not step.
  block_->motionA = motionA_;
  const float a = loadingScreenFrameA;
  // Two execs, because a single one might be the one in two that does not step anyway.
  loadingScreenExec(screen);
  loadingScreenExec(screen);
  EXPECT_FLOAT_EQ(loadingScreenFrameA, a);
}

// ---- Vibration.

VibrationRecord* Vibration() { return reinterpret_cast<VibrationRecord*>(taskGet(kTaskIdVibration)); }

// A start needs either the vibration task or the flow to create it under, and a pattern number
// from 0 to 23. After a stop the task stays alive in state 4 and refuses new patterns until a
// restart is asked for.
TEST_F(FlowTest, VibrationRefusesUnknownPatternsAndWaitsForARestartAfterAStop) {
  EXPECT_EQ(vibrationStart(1, 1.0f), 0) << "neither the vibration task nor the flow";
  EXPECT_EQ(vibrationStop(), 0);
  EXPECT_EQ(vibrationRestart(), 0);
  MakeFlow();
  EXPECT_EQ(vibrationStart(24, 1.0f), 0);
  EXPECT_EQ(vibrationStart(-1, 1.0f), 0);
  EXPECT_EQ(taskGet(kTaskIdVibration), nullptr);
  EXPECT_EQ(vibrationStart(7, 0.5f), 1);
  ASSERT_NE(Vibration(), nullptr);
  EXPECT_EQ(Vibration()->task.parent, &flow()->task);
  EXPECT_EQ(Vibration()->step, vibrationPattern(7));
  EXPECT_FLOAT_EQ(Vibration()->value, 0.5f);
  // Pattern 7 is a single step of 30 frames, so three frames leave it in the middle of that step
  // when the stop arrives.
  Frames(3);
  EXPECT_EQ(vibrationStop(), 1);
  EXPECT_EQ(Vibration()->state, 4);
  Frames(3);
  EXPECT_EQ(vibrationStart(2, 1.0f), 0) << "stopped";
  EXPECT_EQ(vibrationRestart(), 1);
  Frame();
  // The restart is carried out by the task's own exec, so the state is read after a frame.
  EXPECT_EQ(Vibration()->state, 3);
  EXPECT_EQ(Vibration()->step, vibrationPattern(7)) << "the current step again";
  EXPECT_EQ(vibrationStart(2, 1.0f), 1);
}

TEST_F(FlowTest, PatternTenRunsItsSixStepsAndThenStopsAndEnds) {
  MakeFlow();
  const VibrationStep* first = vibrationPattern(10);
  ASSERT_EQ(vibrationStart(10, 1.0f), 1);
  std::vector<long> order;
  int frames = 0;
  // The limit keeps a pattern that never ends from hanging the test; the exact frame count below
  // then fails.
  while (Vibration() && frames < 200) {
    // The distance from the pattern's first step gives the step's index. It is noted only when it
    // changes, so the many frames spent in one step leave one entry.
    const long index = Vibration()->step - first;
    if (order.empty() || order.back() != index) order.push_back(index);
    Frame();
    ++frames;
  }
  EXPECT_EQ(order, (std::vector<long>{0, 1, 2, 3, 4, 5}));
  // One frame to start and eleven for each step of ten frames; the end of the last deletes the task.
  EXPECT_EQ(frames, 1 + 6 * 11);
  // Even steps send the strong request and odd ones the weak; the two differ only in their third
  // byte, 7 against 1.
  const u8 strong[] = {1, 1, 7, 10}, weak[] = {1, 1, 1, 10};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(first[i].frames, 10);
    EXPECT_EQ(std::memcmp(first[i].request, i % 2 ? weak : strong, 4), 0) << i;
  }
  // A step with a null request closes a pattern; the counting loop of the next test relies on the
  // same mark.
  EXPECT_EQ(first[6].request, nullptr);
}

TEST_F(FlowTest, EveryPatternEndsAndItsRequestsAreTheFourKnownOnes) {
  const int steps[kVibrationPatterns] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // The third request byte read as signed: pattern 0 stores 0xF9, which is 249 as a u8 and -7
  // here. It is also the one pattern whose fourth byte is 15 and not 10.
  const s8 power[kVibrationPatterns] = {-7, 7, 4, 1, 7, 4, 1, 7, 4, 1, 7, 1, 4, 7, 4, 4, 7, 7, 1, 1, 1, 4, 7, 7};
  const s32 length[kVibrationPatterns] = {10, 15, 15, 15, 5,  5,  5,  30, 30, 30, 10, 5,
                                          5,  5,  5,  15, 15, 30, 30, 30, 30, 30, 5,  15};
  for (s32 n = 0; n < kVibrationPatterns; ++n) {
    const VibrationStep* p = vibrationPattern(n);
    ASSERT_NE(p, nullptr) << n;
    int count = 0;
    while (p[count].request) ++count;
    EXPECT_EQ(count, steps[n]) << n;
    EXPECT_EQ(static_cast<s8>(p[0].request[2]), power[n]) << n;
    EXPECT_EQ(p[0].frames, length[n]) << n;
    EXPECT_EQ(p[0].request[3], power[n] == -7 ? 15 : 10) << n;
  }
  EXPECT_EQ(vibrationPattern(24), nullptr);
}

// The setting is asked on every call, not just at creation: with the vibration task already made
// by hand, start, stop and restart still answer 0.
TEST_F(FlowTest, VibrationSwitchedOffStartsNothing) {
  MakeFlow();
  frontEndServices().vibrationOff = [] { return s32{1}; };
  EXPECT_EQ(vibrationStart(1, 1.0f), 0);
  EXPECT_EQ(taskGet(kTaskIdVibration), nullptr);
  vibrationTaskCreate(&flow()->task);
  EXPECT_EQ(vibrationStart(1, 1.0f), 0);
  EXPECT_EQ(vibrationStop(), 0);
  EXPECT_EQ(vibrationRestart(), 0);
  frontEndServices().vibrationOff = nullptr;
  EXPECT_EQ(vibrationStart(1, 1.0f), 1) << "an empty entry answers that vibration is on";
}

// ---- Tutorial.

std::vector<std::string>& Shown() {
  // Texts in the order the tutorial sends them to the message window. It is static because the
  // service entries that fill it capture nothing.
  static std::vector<std::string> v;
  return v;
}

// Gives the current scene a hint table in image memory, with a list for language 1 alone, and
// records the texts shown. Task 26, the tutorial's parent, is faked with a life long enough to
// outlast any test.
class TutorialTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Shown().clear();
    AchievementNoticeHooks hooks;
    hooks.showPopup = [](const WideChar*) {};
    hooks.playNotice = [] {};
    SetAchievementNoticeHooks(hooks);
    wrapper_ = store_.Start();
    gameLanguage = 1;
    // Sized once before the loop: the steps keep c_str() pointers, which a growing vector would
    // invalidate by moving its strings.
    texts_.resize(kTutorialSteps);
    steps_ = ImagePtr<TutorialStep>(0x20DE1100);
    for (s32 i = 0; i < kTutorialSteps; ++i) {
      texts_[i] = "step " + std::to_string(i);
      // 7 is none of the values the tests look for in pending (0, 1 and -1), so each of those
      // proves that the tutorial wrote it.
      steps_[i] = {7, texts_[i].c_str()};
    }
    table_ = ImagePtr<TutorialStep*>(0x20DE1000);
    for (s32 l = 0; l < 5; ++l) table_[l] = l == 1 ? steps_ : nullptr;
    sceneRecordCurrent()->tutorialSteps = table_;
    StagePlayServices& sp = stagePlayServices();
    sp.messageWindowShowLang = [](TaskRecord*, s32, const char* text, s32) { Shown().push_back(text); };
    // The prefix tells texts set through this entry from those shown through the other; the
    // closing step is expected here.
    sp.messageWindowSetTextLang = [](TaskRecord*, s32, const char* text, s32) {
      Shown().push_back(std::string("end ") + text);
    };
    // The life span must be set before StartFake, which copies it into the new task.
    flowtest::Scenes()[26].frames = 1 << 30;
    flowtest::StartFake(nullptr, 26);
  }
  void TearDown() override {
    // The table holds pointers to this fixture's strings, so the scene must not keep it after the
    // test.
    sceneRecordCurrent()->tutorialSteps = nullptr;
    SetAchievementNoticeHooks(AchievementNoticeHooks());
    FlowTest::TearDown();
  }
  TutorialRecord* Tutorial() { return reinterpret_cast<TutorialRecord*>(taskGet(kTaskIdTutorial)); }
  // Reporting a step only tells the tutorial; the frame lets its task act on it.
  void Done() {
    tutorialStepDone();
    Frame();
  }
  // Frames until the tutorial awaits a step; that step, -1 when none within max.
  s32 Awaited(int max = 400) {
    // Stops early when the task is gone, so -1 can mean either a finished tutorial or a wait that
    // was too long.
    for (int i = 0; i < max && Tutorial(); ++i) {
      if (tutorialCurrentStep() >= 0) return tutorialCurrentStep();
      Frame();
    }
    return -1;
  }

  kit::StoreFixture store_;
  SteamWrapper* wrapper_ = nullptr;
  std::vector<std::string> texts_;
  TutorialStep* steps_ = nullptr;
  TutorialStep** table_ = nullptr;
};

TEST_F(TutorialTest, StartNeedsTheParentTaskAndMakesOneTutorial) {
  TaskRecord* t = tutorialStart();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->parent, taskGet(26));
  EXPECT_EQ(tutorialStart(), t);
  // The tutorial and its parent are both killed, so the next start fails for want of task 26 and
  // not because an old tutorial was found.
  tutorialTaskKill();
  taskKill(taskGet(26));
  Frame();
  EXPECT_EQ(taskGet(kTaskIdTutorial), nullptr);
  EXPECT_EQ(tutorialStart(), nullptr) << "without task 26";
  EXPECT_EQ(tutorialCurrentStep(), -1);
  tutorialStepDone();  // no tutorial: nothing to tell
}

// At its start the tutorial marks each step in pending: 0 for one already satisfied, 1 for one
// still to do, -1 for the end. Moving on passes the zeros and finishes at the -1.
TEST_F(TutorialTest, StepsAreShownInTurnAndSatisfiedOnesAreSkippedUpToTheEnd) {
  stageServices().pickupTouched = [] { return s32{1}; };
  stageServices().graffitiClassSprayed = [](s32 n) { return s32{n == 0}; };
  tutorialStart();
  EXPECT_EQ(Awaited(), 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"step 0"}));
  EXPECT_EQ(steps_[16].pending, 0) << "the pickup and the class-1 graffiti satisfy steps 16 and 17";
  EXPECT_EQ(steps_[17].pending, 0);
  EXPECT_EQ(steps_[18].pending, 1);
  EXPECT_EQ(steps_[23].pending, -1);
  Done();
  EXPECT_EQ(Awaited(), 1);
  // Further on: from step 15 the index passes the satisfied 16 and 17.
  Tutorial()->step = 15;
  // From 15 the index goes to 16 and 17, both 0, and halts at 18, whose pending is 1.
  Done();
  EXPECT_EQ(Awaited(), 18);
  EXPECT_EQ(Shown().back(), "step 18");
  Tutorial()->step = 22;
  // From 22 the next index is 23, the end mark, so its text goes out and the task deletes itself
  // without awaiting another step.
  Done();
  for (int i = 0; i < 400 && Tutorial(); ++i) Frame();
  EXPECT_EQ(Tutorial(), nullptr) << "the end step deletes the task";
  EXPECT_EQ(Shown().back(), "end step 23");
  EXPECT_TRUE(wrapper_->GetAchievement(1));
}

TEST_F(TutorialTest, WithoutAListForTheLanguageTheTutorialEnds) {
  gameLanguage = 2;
  tutorialStart();
  Frames(3);
  EXPECT_EQ(Tutorial(), nullptr);
  EXPECT_TRUE(Shown().empty());
  // Leaving for want of a list must not count as finishing, so the achievement stays locked.
  EXPECT_FALSE(wrapper_->GetAchievement(1));
  // A table that does not lie in the image is not followed.
  gameLanguage = 1;
  static TutorialStep* outside[5] = {};
  sceneRecordCurrent()->tutorialSteps = outside;
  tutorialStart();
  Frames(3);
  EXPECT_EQ(Tutorial(), nullptr);
}

// ---- Dimmer and input.

TEST_F(FlowTest, AtRestNoInputIsActiveAndAnyMovedWordIs) {
  // Rest is not an all-zero pad: the fixture sets stickAngle to 0x4000, and an angle of 0 counts
  // as movement, as the last case shows.
  EXPECT_EQ(anyInputActive(), 0);
  const std::function<void(PadState&)> moves[] = {
      [](PadState& p) { p.held = 1; },       [](PadState& p) { p.pressed = 8; },
      [](PadState& p) { p.released = 2; },   [](PadState& p) { p.stickX = -1; },
      [](PadState& p) { p.stickY = 3; },     [](PadState& p) { p.trigger1 = 1; },
      [](PadState& p) { p.trigger2 = 255; }, [](PadState& p) { p.stickMagnitude = 0.01f; },
      [](PadState& p) { p.stickAngle = 0; },
  };
  for (size_t i = 0; i < std::size(moves); ++i) {
    // Back to rest before each case, so exactly one field differs and a missed field cannot hide
    // behind another.
    padState = PadState{};
    padState.stickAngle = 0x4000;
    moves[i](padState);
    EXPECT_EQ(anyInputActive(), 1) << i;
  }
}

DimmerRecord* Dimmer() { return reinterpret_cast<DimmerRecord*>(taskGet(kTaskIdDimmer)); }

TEST_F(FlowTest, TheDimmerDarkensToHalfAndEndsOnInput) {
  // Enter is used here to have the flow task made; the state itself is replaced at once.
  Enter(flowHideoutEnd);
  flow()->state = nullptr;  // a state outside the list
  ASSERT_NE(dimmerStart(nullptr), nullptr);
  EXPECT_EQ(dimmerStart(nullptr), &Dimmer()->task);
  Frames(50);
  ASSERT_NE(Dimmer(), nullptr);
  // Each frame adds 1/150, so 50 frames give a third. At that rate 0.5 is reached after 75 frames,
  // and the value still being 0.5 after 150 shows the limit.
  EXPECT_NEAR(Dimmer()->alpha, 50.0f / 150.0f, 1e-4);
  Frames(100);
  EXPECT_FLOAT_EQ(Dimmer()->alpha, 0.5f);
  padState.pressed = 0x4;
  Frame();
  // The press is noticed in one exec and acted on in a later one, so the task outlives the frame
  // of the press even though the button is then let go.
  ASSERT_NE(Dimmer(), nullptr) << "deleted at its next exec";
  padState.pressed = 0;
  Frame();
  Frame();
  EXPECT_EQ(Dimmer(), nullptr);
}

// Three things forbid the dimmer here: a flow state on the list, task 89 being present, and task
// 25 being present while the scene type is 6. Each is tried apart from the others.
TEST_F(FlowTest, TheDimmerEndsWhileTheFlowIsInAListedStateAndInOtherBlockedCases) {
  const FlowStateFn listed[] = {flowBootStart, flowAttractPlayWait, flowSelectEnd, flowLoadRun, flowEndingEnd};
  MakeFlow();
  for (FlowStateFn state : listed) {
    flow()->state = state;
    EXPECT_EQ(dimmerAllowed(), 0);
  }
  for (FlowStateFn state : {flowStudioStart, flowSaveWait, flowIntroStart, flowPassThroughRun}) {
    flow()->state = state;
    EXPECT_EQ(dimmerAllowed(), 1);
  }
  flow()->state = flowStudioStart;
  flowtest::Scenes()[89].frames = 3;
  flowtest::StartFake(nullptr, 89);
  EXPECT_EQ(dimmerAllowed(), 0);
  flow()->state = nullptr;
  // Four frames outlast the three execs of the fake task 89. The flow's state is set aside
  // meanwhile and put back before the question is asked again.
  Frames(4);
  flow()->state = flowStudioStart;
  EXPECT_EQ(dimmerAllowed(), 1);
  flowtest::Scenes()[25].frames = 100;
  flowtest::StartFake(nullptr, 25);
  EXPECT_EQ(dimmerAllowed(), 1) << "a session outside scene type 6";
  sceneRecordCurrent()->type = 6;
  EXPECT_EQ(dimmerAllowed(), 0);
  // Task 25 is still alive, so the type must leave 6, or it would forbid the dimmer in the next
  // part too and hide the effect of the flow's state.
  sceneRecordCurrent()->type = 0;

  // With no event demo run the flow stays in this listed state.
  flow()->state = flowDemoWait;
  // Starting is not refused in a listed state; the dimmer is created and ends itself within the
  // next two frames.
  dimmerStart(nullptr);
  Frame();
  Frame();
  EXPECT_EQ(Dimmer(), nullptr);
}

TEST_F(FlowTest, TheDimmerDrawsAScreenQuadInItsColour) {
  dimmerStart(nullptr);
  Dimmer()->alpha = 0.5f;
  Dimmer()->red = 1.0f;
  kpQueueReset();
  Dimmer()->task.display(&Dimmer()->task);
  const auto strips = Strips();
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0].v.size(), 4u);
  EXPECT_EQ(strips[0].list, 2) << "translucent";
  // Alpha 0.5 * 255 = 127.5 is cut to 127, or 0x7F, and not rounded up to 0x80; red 1.0 gives
  // 0xFF.
  for (const QueueVertex& v : strips[0].v) EXPECT_EQ(v.colour, 0x7FFF0000u);
}

// ---- Pass-through and the "LOAD" archive.

TEST_F(FlowTest, ThePassThroughSceneEndsAtOnceAndRequestsTheSave) {
  MakeFlow();
  // With no state of its own to run, the flow leaves the request alone, so the mode read below is
  // the one the scene asked for.
  flow()->state = nullptr;
  ASSERT_NE(passThroughStart(&flow()->task), nullptr);
  Frames(2);
  EXPECT_EQ(taskGet(kTaskIdPassThrough), nullptr);
  EXPECT_EQ(flowGetRequestedMode(), kModeSave);
}

TEST_F(FlowTest, TheLoadArchiveTaskWaitsForTheLoaderRunsItsScriptAndEnds) {
  // A fake under the loader's id holds the archive task back. Its exec is not loaderExec, so
  // NoteLoader records no script for it and scripts_ shows the real loader only.
  flowtest::Scenes()[kTaskIdLoader].frames = 3;
  flowtest::StartFake(nullptr, kTaskIdLoader);
  EXPECT_EQ(loadArchiveTaskCreate(), 12);
  ASSERT_NE(taskGet(12), nullptr);
  // One exec short of the fake loader's three, so it is still present at the check.
  Frames(2);
  EXPECT_TRUE(scripts_.empty()) << "waits while another loader runs";
  for (int i = 0; i < 10 && taskGet(12); ++i) Frame();
  EXPECT_EQ(taskGet(12), nullptr);
  // Exactly one script with the single pair of kind 28 and index 0: the archive is requested once,
  // not on each frame of waiting.
  EXPECT_EQ(scripts_, (std::vector<flowtest::Script>{{{28, 0}}}));
}

}  // namespace
