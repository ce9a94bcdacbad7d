// The event-script manager over frames: loading through the real loader, the waits, the starts, the
// wait before the scene, the skip and the ends.
#include <gtest/gtest.h>

#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/textWindow.h"
#include "event_fixture.h"
#include "kit/reports.h"

namespace eventtest {
namespace {

using kit::Cmd;

constexpr s32 kMarker = 20;    // command 20 makes text window 557 at once: the frame a command runs is seen
constexpr s32 kPlain = 1;      // event 1: flags 0x04 only
constexpr s32 kBlack = 0;      // event 0: flags 0x05 (opens on black)
constexpr s32 kOverFade = 11;  // event 11: flags 0x0A (may begin over the fade, keeps the letterbox)
constexpr s32 kSkippable = 3;  // event 3: flags 41

// Builds an event from its three lists: list 0 runs in the preparation (state 11), list 1 is the
// scene (state 18) and list 2 the ending (state 19). Each list should close with command 100.
kit::EventFileWriter Lists(std::vector<EventCommand> l0, std::vector<EventCommand> l1, std::vector<EventCommand> l2) {
  kit::EventFileWriter w;
  w.SetList(0, std::move(l0));
  w.SetList(1, std::move(l1));
  w.SetList(2, std::move(l2));
  return w;
}

// The window dies with the manager, so this has to be asked while the event still lives.
bool MarkerShown() { return taskGet(kTaskIdTextWindowFirst) != nullptr; }

// The state numbers in these tests follow an event's path: 8 starts the load, 11 runs list 0, 12
// waits for requested kinds, 15 and 16 hold the scene back, 18 runs list 1, 19 runs list 2, and 20
// is the last before the manager goes. State 17 is a wait in any of the lists; savedState then
// holds the state to return to.
class EventScriptTest : public EventTest {
 protected:
  // Starts the event and runs it into the given state.
  void StartInto(s32 event, s32 state) {
    // A failed ASSERT returns from this helper only, which is why it is void; the test that called
    // it goes on.
    ASSERT_NE(eventScriptStart(event), nullptr);
    ASSERT_TRUE(StepUntilState(state)) << "state " << State();
  }
  // Frames from now until the marker's window exists.
  s32 FramesUntilMarker(s32 limit = 200) {
    // A frame is run before each look, so the count starts at 1, and -1 means the marker never
    // came.
    for (s32 n = 1; n <= limit; ++n) {
      Frame();
      if (MarkerShown()) return n;
    }
    return -1;
  }
};

TEST_F(EventScriptTest, ALoadedEventPlaysItsListsInEventModeAndEnds) {
  WriteEvent(kPlain, Lists({Cmd(12), Cmd(100)}, {Cmd(15), Cmd(1, 10), Cmd(kMarker), Cmd(100)}, {Cmd(16), Cmd(100)}));
  TaskRecord* m = eventScriptStart(kPlain);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->parent, run);
  EXPECT_EQ(m->flags & kTaskRunEventCamera, kTaskRunEventCamera);
  EXPECT_EQ(eventScriptRunning(), 1);
  // The start itself loads nothing; the loader task appears only once the manager has had its
  // first frame.
  Frame();
  ASSERT_NE(taskGet(kTaskIdLoader), nullptr) << "state 8 starts the script load";
  EXPECT_EQ(taskGet(kTaskIdLoader)->parent, m);
  ASSERT_TRUE(StepUntilState(18));
  EXPECT_EQ(eventRunningNumber(), kPlain);
  Frame();
  EXPECT_EQ(taskSystem.eventCameraMode, 1) << "the request of state 16 is applied by the next pass";
  ASSERT_NE(taskGet(kTaskIdLetterbox), nullptr) << "list 0's command 12";
  // The frame above already met the wait. From there a wait of n frames takes n - 2 more until the
  // next command runs, so 10 gives 8.
  EXPECT_EQ(FramesUntilMarker(), 8) << "the marker after the 10-frame wait";
  ASSERT_TRUE(StepUntilState(20));
  // The running number is given up in state 20, one frame before the manager itself is gone.
  EXPECT_EQ(eventRunningNumber(), -1);
  Frame();
  EXPECT_EQ(M(), nullptr);
  EXPECT_EQ(taskSystem.eventCameraMode, 0);
  EXPECT_EQ(eventScriptRunning(), 0);
  EXPECT_EQ(taskGet(kTaskIdTextWindowFirst), nullptr) << "event objects die with the manager";
}

// A wait of (type, p1), after a first wait of `before` frames in the same list when not 0, and the frames
// from the exec that met the wait to the exec that runs the command after it.
struct WaitCase {
  const char* name;
  s32 list;
  s32 type;
  s32 p1;
  s32 before;
  s32 frames;
};

class EventWaits : public EventScriptTest, public testing::WithParamInterface<WaitCase> {};

// Counts from the frame that meets the wait. The shortest result is 2, because one frame leaves
// state 17 and the next runs the following command; that is why waits of 4, 0 and -20 frames all
// give 2, while 5 gives 3.
TEST_P(EventWaits, TheNextCommandRunsAfterTheWait) {
  const WaitCase& c = GetParam();
  std::vector<EventCommand> list;
  if (c.before) list.push_back(Cmd(1, c.before));
  list.push_back(Cmd(c.type, c.p1));
  list.push_back(Cmd(kMarker));
  list.push_back(Cmd(100));
  WriteEvent(kPlain, c.list == 0 ? Lists(list, {Cmd(100)}, {Cmd(100)}) : Lists({Cmd(100)}, list, {Cmd(100)}));
  StartInto(kPlain, c.list == 0 ? 11 : 18);
  // With a first wait, the list is followed into state 17 and back out, so that the next frame is
  // the one that meets the wait under test.
  if (c.before) {
    ASSERT_TRUE(StepUntilState(17));
    ASSERT_TRUE(StepUntilState(c.list == 0 ? 11 : 18));
  }
  Frame();
  ASSERT_EQ(State(), 17) << "the list met the wait";
  ASSERT_FALSE(MarkerShown());
  EXPECT_EQ(FramesUntilMarker(), c.frames);
}

// The scene's first command runs at event clock 1 (state 16's exec counts); a first wait of 30 frames
// passes 28 more.
INSTANTIATE_TEST_SUITE_P(
    Table, EventWaits,
    testing::Values(WaitCase{"FourFramesIsOneWaitFrame", 1, 1, 4, 0, 2}, WaitCase{"NoFrames", 1, 1, 0, 0, 2},
                    WaitCase{"NegativeFrames", 1, 1, -20, 0, 2}, WaitCase{"FiveFrames", 1, 1, 5, 0, 3},
                    WaitCase{"ThirtyFrames", 1, 1, 30, 0, 28}, WaitCase{"UntilFrame30AtClock1", 1, 2, 30, 0, 27},
                    WaitCase{"UntilFrame60AfterAWait", 1, 2, 60, 30, 60 - 29 - 3 + 1},
                    WaitCase{"UntilAFramePassed", 1, 2, 10, 30, 2},
                    WaitCase{"TypeOneInThePreparation", 0, 1, 30, 0, 28},
                    WaitCase{"TypeTwoInThePreparationWaitsLikeTypeOne", 0, 2, 30, 0, 28}),
    [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

TEST_F(EventScriptTest, StartsOutsideTheTableMakeNoManager) {
  for (s32 n : {-1, -2, -100, 112, 500}) {
    EXPECT_EQ(eventScriptStart(n), nullptr) << n;
    EXPECT_EQ(eventScriptStartForResults(n), nullptr) << n;
    EXPECT_EQ(eventScriptStartFlagged(n), nullptr) << n;
    EXPECT_EQ(M(), nullptr) << n;
  }
  // The kill is followed by a pass, so that the run task is really gone when the start looks for
  // its parent.
  taskKill(run);
  Frame();
  EXPECT_EQ(eventScriptStart(kPlain), nullptr) << "no run to make the manager under";
}

TEST_F(EventScriptTest, AHeldEventWaitsAndAnyStartReleasesIt) {
  const kit::EventFileWriter first = Lists({Cmd(100)}, {Cmd(kMarker), Cmd(100)}, {Cmd(100)});
  const kit::EventFileWriter second = Lists({Cmd(100)}, {Cmd(100)}, {Cmd(100)});
  WriteEvents({{kPlain, &first}, {kOverFade, &second}});
  ASSERT_NE(eventScriptStartFlagged(kPlain), nullptr);
  ASSERT_TRUE(StepUntilState(15));
  // Ten frames with nothing else in the way show that the hold alone keeps the event in state 15.
  Step(10);
  EXPECT_EQ(State(), 15) << "held";
  // A held start of another number restarts the held event.
  eventScriptStartFlagged(kOverFade);
  EXPECT_EQ(M()->event, kOverFade);
  EXPECT_EQ(State(), 8);
  EXPECT_NE(M()->managerFlags & kEventManagerHeld, 0);
  ASSERT_TRUE(StepUntilState(15));
  // Released with the same number: it plays on without loading again.
  eventScriptStart(kOverFade);
  // One frame is enough to go from 15 through 16 to 18 when nothing holds the scene, and no loader
  // task shows that the prepared event was kept.
  Frame();
  EXPECT_EQ(State(), 18);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
}

TEST_F(EventScriptTest, ReleasingAHeldEventWithAnotherNumberReloads) {
  const kit::EventFileWriter first = Lists({Cmd(100)}, {Cmd(100)}, {Cmd(100)});
  const kit::EventFileWriter second = Lists({Cmd(100)}, {Cmd(kMarker), Cmd(100)}, {Cmd(100)});
  WriteEvents({{kPlain, &first}, {kOverFade, &second}});
  ASSERT_NE(eventScriptStartFlagged(kPlain), nullptr);
  ASSERT_TRUE(StepUntilState(15));
  static TextureGroupItem emptyGroup[1] = {{nullptr, nullptr}};
  // A group of the event's kind is put into the table by hand, so the loop below has an entry that
  // must be gone as soon as the restart returns.
  textureGroupRecord(emptyGroup, kEventTextureGroupKind);
  eventScriptStart(kOverFade);
  EXPECT_EQ(State(), 8);
  EXPECT_EQ(M()->managerFlags & kEventManagerHeld, 0);
  for (s32 i = 0; i < kTextureGroupSlots; ++i)
    EXPECT_FALSE(textureGroupTableA()[i].used && textureGroupTableA()[i].groupKind == kEventTextureGroupKind)
        << "group kind 13 released first";
  // Only the second event has a marker in its scene, so seeing one proves the new file was loaded
  // and played.
  EXPECT_GT(FramesUntilMarker(), 0) << "the new event's scene plays";
}

TEST_F(EventScriptTest, AHeldStartOfAnotherNumberDoesNothingToAPlayingEvent) {
  WriteEvent(kPlain, Lists({Cmd(100)}, {Cmd(1, 100), Cmd(100)}, {Cmd(100)}));
  StartInto(kPlain, 17);
  // The running manager is handed back as if the start had worked, so a caller cannot tell from
  // the pointer that its event was not taken; the number and the flags show it.
  EXPECT_EQ(eventScriptStartFlagged(kOverFade), &M()->task);
  EXPECT_EQ(M()->event, kPlain);
  EXPECT_EQ(State(), 17);
  EXPECT_EQ(M()->managerFlags & kEventManagerHeld, 0);
}

TEST_F(EventScriptTest, AnotherStartWhilePlayingRestartsAtLoading) {
  // Restarted while preparing: a restart in the scene keeps event mode, which only a row with 0x01 begins
  // under.
  const kit::EventFileWriter first = Lists({Cmd(1, 100), Cmd(100)}, {Cmd(100)}, {Cmd(100)});
  const kit::EventFileWriter second = Lists({Cmd(100)}, {Cmd(kMarker), Cmd(100)}, {Cmd(100)});
  WriteEvents({{kPlain, &first}, {kOverFade, &second}});
  // State 17 here is the 100-frame wait in list 0. Both starts return the same manager: an equal
  // number changes nothing, another one sends it back to state 8 within the call.
  StartInto(kPlain, 17);
  EXPECT_EQ(eventScriptStart(kPlain), &M()->task);
  EXPECT_EQ(State(), 17) << "the same number plays on";
  EXPECT_EQ(eventScriptStart(kOverFade), &M()->task);
  EXPECT_EQ(State(), 8);
  EXPECT_GT(FramesUntilMarker(), 0);
}

// State 15 by the row's flags: event mode held by another scene, the fade holding the screen.
struct BeginCase {
  const char* name;
  s32 event;
  bool eventMode;
  bool fadeHolds;
  bool waits;
};

class EventBegin : public EventScriptTest, public testing::WithParamInterface<BeginCase> {};

TEST_P(EventBegin, TheSceneWaitsByTheRow) {
  const BeginCase& c = GetParam();
  WriteEvent(c.event, Lists({Cmd(100)}, {Cmd(1, 100), Cmd(100)}, {Cmd(100)}));
  StartInto(c.event, 15);
  if (c.eventMode) {
    // A request takes effect in the next pass, so a frame is run before event mode counts as held.
    taskSystem.eventCameraRequest = 1;
    Frame();
  }
  if (c.fadeHolds) {
    screenFadeFull();
  }
  // Five frames are more than a free scene needs to leave state 15, and the 100-frame wait in list
  // 1 keeps it from ending before the number is read.
  Step(5);
  EXPECT_EQ(State() == 15, c.waits) << "state " << State();
  EXPECT_EQ(eventRunningNumber(), c.waits ? -1 : c.event);
}

// Flag 0x01 lets event 0 begin under both obstacles. Flag 0x02 in event 11 (0x0A = 0x02 + 0x08)
// lets it begin over the fade only, and event 1 with 0x04 alone waits for both.
INSTANTIATE_TEST_SUITE_P(Table, EventBegin,
                         testing::Values(BeginCase{"PlainFree", kPlain, false, false, false},
                                         BeginCase{"PlainUnderEventMode", kPlain, true, false, true},
                                         BeginCase{"PlainUnderTheFade", kPlain, false, true, true},
                                         BeginCase{"BlackUnderEventMode", kBlack, true, false, false},
                                         BeginCase{"BlackUnderTheFade", kBlack, false, true, false},
                                         BeginCase{"OverFadeUnderEventMode", kOverFade, true, false, true},
                                         BeginCase{"OverFadeUnderTheFade", kOverFade, false, true, false}),
                         [](const testing::TestParamInfo<BeginCase>& info) { return info.param.name; });

TEST_F(EventScriptTest, OpeningOnBlackSwitchesDrawingOffUntilPrepared) {
  const kit::EventFileWriter first = Lists({Cmd(100)}, {Cmd(100)}, {Cmd(100)});
  const kit::EventFileWriter second = Lists({Cmd(100)}, {Cmd(100)}, {Cmd(100)});
  WriteEvents({{kBlack, &first}, {kPlain, &second}});
  ASSERT_NE(eventScriptStart(kBlack), nullptr);
  // Drawing goes off inside the start call, before any frame, and comes back with the frame that
  // follows state 10.
  EXPECT_EQ(drawEnabled, 0);
  ASSERT_TRUE(StepUntilState(10));
  EXPECT_EQ(drawEnabled, 0);
  Frame();
  EXPECT_EQ(drawEnabled, 1);
  ASSERT_TRUE(StepUntilState(20));
  Frame();
  ASSERT_EQ(M(), nullptr);
  ASSERT_NE(eventScriptStartForResults(kBlack), nullptr);
  EXPECT_EQ(drawEnabled, 1) << "the results' start does not switch drawing";
  EXPECT_NE(M()->managerFlags & kEventManagerForResults, 0);
}

TEST_F(EventScriptTest, RequestedKindsHoldTheTextureStepAndTheScene) {
  WriteEvent(kPlain, Lists({Cmd(1, 10), Cmd(100)}, {Cmd(kMarker), Cmd(100)}, {Cmd(100)}));
  // The 10-frame wait in list 0 gives the test time to set the requests before the manager reaches
  // state 12.
  StartInto(kPlain, 17);
  eventKindRequestB[3] = 1;
  eventKindRequestA[5] = 1;
  ASSERT_TRUE(StepUntilState(12));
  Step(5);
  EXPECT_EQ(State(), 12) << "kind 3 of array B is not there";
  // Setting the state by hand stands in for loading the kind. Array B is asked for in state 12 and
  // array A only in state 16, so the two kinds release the event one after the other.
  enemyKindState(3)->state = kKindLoaded;
  ASSERT_TRUE(StepUntilState(16));
  Step(5);
  EXPECT_EQ(State(), 16) << "kind 5 of array A is not there";
  // A pending pause holds state 16 too, so it is cleared to leave kind 5 as the only thing waited
  // for.
  taskSystem.pauseRequest = 0;
  enemyKindState(5)->state = kKindLoaded;
  Frame();
  EXPECT_EQ(State(), 18);
  // The kind slots are shared with other tests and are put back to unloaded.
  enemyKindState(3)->state = kKindNone;
  enemyKindState(5)->state = kKindNone;
}

TEST_F(EventScriptTest, APendingPauseHoldsTheScene) {
  WriteEvent(kPlain, Lists({Cmd(100)}, {Cmd(1, 100), Cmd(100)}, {Cmd(100)}));
  StartInto(kPlain, 15);
  // The exec alone: the pass would take the request up first.
  taskSystem.pauseRequest = 1;
  // The first exec moves from 15 to 16 and stops there. Event mode is requested only when the
  // scene really starts, so the request stays 0 until the pause is gone.
  eventScriptExec(&M()->task);
  EXPECT_EQ(State(), 16);
  EXPECT_EQ(taskSystem.eventCameraRequest, 0);
  taskSystem.pauseRequest = 0;
  eventScriptExec(&M()->task);
  EXPECT_EQ(State(), 18);
  EXPECT_EQ(taskSystem.eventCameraRequest, 1);
}

TEST_F(EventScriptTest, TheSwitchOffRefusesStartsAndLiftsABlackScreen) {
  // The plain event is tried first: the refused black one leaves a fade task behind, which would
  // hide that a row without 0x01 makes none. The negative speed means the fade is being lifted, so
  // a refused opening does not leave the screen dark.
  eventScriptEnable(0);
  EXPECT_EQ(eventScriptStart(kPlain), nullptr);
  EXPECT_EQ(taskGet(kTaskIdScreenFade), nullptr) << "a row without 0x01 fades nothing";
  EXPECT_EQ(eventScriptStart(kBlack), nullptr);
  EXPECT_EQ(M(), nullptr);
  const auto* fade = reinterpret_cast<const FadeTask*>(taskGet(kTaskIdScreenFade));
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->speed, -0.04f);
  EXPECT_EQ(eventScriptStartFlagged(kBlack), nullptr);
  EXPECT_EQ(M(), nullptr);
  eventScriptEnable(1);
  EXPECT_NE(eventScriptStart(kPlain), nullptr);
}

// The skip: A from the second frame of states 17 and 18, not while fading.
class EventSkip : public EventScriptTest {
 protected:
  // The 300-frame wait keeps the scene from ending by itself, so reaching state 19 in these tests
  // comes from the button. The marker sits in list 2 and shows that a skipped event still runs its
  // ending.
  void PlayUntilScene(s32 event) {
    WriteEvent(event, Lists({Cmd(12), Cmd(15), Cmd(100)}, {Cmd(1, 300), Cmd(100)}, {Cmd(kMarker), Cmd(100)}));
    StartInto(event, 18);
  }
  void Press() { padState.pressed = 0x4; }
};

TEST_F(EventSkip, RefusedOnTheFirstFrameTakenOnTheSecond) {
  // Frame by frame: the press in the first frame of state 18 is ignored and the list runs into its
  // wait. After a frame without the button, the second press leads to 19, the next frame runs list
  // 2 into 20, and the one after removes the manager.
  PlayUntilScene(kSkippable);
  Press();
  Frame();
  EXPECT_EQ(State(), 17) << "the first frame of state 18 runs the list";
  padState.pressed = 0;
  Frame();
  Press();
  Frame();
  EXPECT_EQ(State(), 19);
  padState.pressed = 0;
  Frame();
  EXPECT_TRUE(MarkerShown()) << "list 2 runs";
  EXPECT_EQ(State(), 20);
  Frame();
  EXPECT_EQ(taskSystem.eventCameraMode, 0) << "event mode left";
  EXPECT_EQ(M(), nullptr);
}

TEST_F(EventSkip, RefusedWhileTheFadeFades) {
  PlayUntilScene(kSkippable);
  // Two frames take the event past the first one, where a press is refused anyway, so only the
  // fade can be the reason here.
  Step(2);
  screenFadeStart(0xFF000000u, 0.01f);
  Press();
  Frame();
  EXPECT_EQ(State(), 17);
}

TEST_F(EventSkip, RefusedAtAProgressedSceneUnlessTheRowAllowsIt) {
  // Without a scene list every scene reads progress 0: event 1 may be skipped then.
  PlayUntilScene(kPlain);
  Step(2);
  Press();
  Frame();
  EXPECT_EQ(State(), 19);
}

TEST_F(EventSkip, NotTakenDuringAWaitOfTheEndingList) {
  WriteEvent(kSkippable, Lists({Cmd(100)}, {Cmd(100)}, {Cmd(1, 30), Cmd(kMarker), Cmd(100)}));
  StartInto(kSkippable, 19);
  Step(3);
  ASSERT_EQ(State(), 17);
  Press();
  Frame();
  EXPECT_EQ(State(), 17);
  // The ending's wait shares state 17 with the scene's; only savedState 19 tells them apart and
  // keeps the skip from being taken. The first of the three steps met the wait, so two steps and
  // the frame with the press make the three frames gone, leaving 25.
  EXPECT_EQ(M()->savedState, 19);
  padState.pressed = 0;
  EXPECT_EQ(FramesUntilMarker(), 28 - 3) << "the wait's 28 frames, three of them gone";
}

// The letterbox at the end: slid out unless the row keeps it (0x08).
struct LetterboxCase {
  const char* name;
  s32 event;
  s32 state;
};
class EventEndLetterbox : public EventSkip, public testing::WithParamInterface<LetterboxCase> {};

TEST_P(EventEndLetterbox, TheBarsByTheRow) {
  PlayUntilScene(GetParam().event);
  // Twenty frames let the bars slide fully in, which is state 3, before the skip ends the event.
  Step(20);
  auto* bars = reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox));
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->state, 3) << "in";
  EXPECT_FLOAT_EQ(bars->top.fullHeight, 70.0f);
  EXPECT_FLOAT_EQ(bars->bottom.fullHeight, 90.0f);
  EXPECT_FLOAT_EQ(bars->top.depth, -0.3f);
  Press();
  Frame();
  padState.pressed = 0;
  ASSERT_TRUE(StepUntilState(20));
  Frame();
  ASSERT_EQ(M(), nullptr);
  // Any state but 3 counts as 4, so the case asks only whether the bars stayed in or began to
  // leave.
  EXPECT_EQ(bars->state == 3 ? 3 : 4, GetParam().state);
}

// Event 3's flags 41 are 0x29 = 0x20 + 0x08 + 0x01, so 0x08 is set and the bars stay; event 1 has
// only 0x04.
INSTANTIATE_TEST_SUITE_P(Table, EventEndLetterbox,
                         testing::Values(LetterboxCase{"SlidesOut", kPlain, 4}, LetterboxCase{"Stays", kSkippable, 3}),
                         [](const testing::TestParamInfo<LetterboxCase>& info) { return info.param.name; });

// The run ends while the event plays: the manager goes without list 2, drawing and event mode restored.
struct RunEndCase {
  const char* name;
  s32 event;
  s32 state;
  bool results;
};
class EventRunEnds : public EventScriptTest, public testing::WithParamInterface<RunEndCase> {};

TEST_P(EventRunEnds, NoEndingListDrawingOnModeLeft) {
  const RunEndCase& c = GetParam();
  WriteEvent(c.event, Lists({Cmd(1, 40), Cmd(100)}, {Cmd(1, 300), Cmd(100)}, {Cmd(kMarker), Cmd(100)}));
  ASSERT_NE(eventScriptStart(c.event), nullptr);
  // State 17 alone does not say which list is waiting, so savedState is compared as well: 11 for
  // the 40 frames in list 0, 18 for the 300 in list 1. The state is tested first because State()
  // gives -1 without a manager, which keeps M() from being read when null.
  for (s32 i = 0; i < 200 && !(State() == 17 && M()->savedState == c.state); ++i) Frame();
  ASSERT_EQ(M()->savedState, c.state);
  // There are two ways for a run to end: a task with id 88 appears, or the run task goes. Either
  // must remove the manager within two passes.
  if (c.results)
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), 88, 0x20);
  else
    taskKill(run);
  Step(2);
  EXPECT_EQ(M(), nullptr);
  EXPECT_FALSE(MarkerShown());
  EXPECT_EQ(drawEnabled, 1);
  EXPECT_EQ(taskSystem.eventCameraMode, 0);
  EXPECT_EQ(eventRunningNumber(), -1);
}

INSTANTIATE_TEST_SUITE_P(Table, EventRunEnds,
                         testing::Values(RunEndCase{"RunGoneInTheScene", kPlain, 18, false},
                                         RunEndCase{"ResultsInTheScene", kBlack, 18, true},
                                         RunEndCase{"RunGoneWhilePreparing", kBlack, 11, false}),
                         [](const testing::TestParamInfo<RunEndCase>& info) { return info.param.name; });

TEST_F(EventScriptTest, AResultsEventOutlivesTheRun) {
  WriteEvent(kPlain, Lists({Cmd(100)}, {Cmd(1, 30), Cmd(100)}, {Cmd(100)}));
  ASSERT_NE(eventScriptStartForResults(kPlain), nullptr);
  taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), 88, 0x20);
  // List 0 has no wait, so state 17 can only be the scene's wait; the event went on although task
  // 88, which ends an ordinary event, was there all along.
  ASSERT_TRUE(StepUntilState(17));
}

TEST_F(EventScriptTest, AListWithoutItsEndStopsAtTheEndOfTheFile) {
  // Cleared first, so that the assertion found below was raised by this event.
  kit::RecordedReports().Clear();
  // List 2 is the file's last: it runs off the end of the loaded file.
  WriteEvent(kPlain, Lists({Cmd(100)}, {Cmd(100)}, {Cmd(kMarker), Cmd(87), Cmd(87)}));
  // Reaching state 20 shows that running out of the file is taken as the end of the list: the
  // marker before it still ran, the assertion was reported, and the manager leaves as usual.
  StartInto(kPlain, 20);
  EXPECT_TRUE(MarkerShown());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("event script command inside the loaded file"));
  Frame();
  EXPECT_EQ(M(), nullptr);
}

}  // namespace
}  // namespace eventtest
