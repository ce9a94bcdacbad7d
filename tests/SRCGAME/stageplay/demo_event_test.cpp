// The demo events: kit demo files placed where the load leaves them (0x8C800000), played by the runner and
// player through the stage play's entries with the pad scripted through its state words, the DJ voice
// answers faked, and the cut, caption and text-window tasks, fades, voices and draws seen through the
// recording stand-ins of the stage-play tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/stageplay/demoEvent.h"
#include "SRCGAME/stageplay/demoEventData.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/textWindow.h"
#include "demo_event_wraps.h"
#include "hud_fixture.h"
#include "kit/demo_event_writer.h"
#include "pause_wraps.h"
#include "run_fixture.h"

namespace {

using runtest::fakes;

constexpr s32 kFadeIdle = 0;

class DemoEventTest : public runtest::RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    demoEventReset();
    eventDemoSetCurrent(-1);
    eventDemoSetLast(-1);
    padState = PadState{};
    savedLanguage_ = gameLanguage;
    gameLanguage = 1;
    demotest::recorded() = demotest::Recorded{};
    demotest::recorded().active = true;
    hudtest::recorded() = hudtest::Recorded{};
    hudtest::recorded().active = true;
    pausetest::recorded() = pausetest::Recorded{};
    pausetest::recorded().active = true;
    std::memset(save_, 0, sizeof save_);
    frontEndServices().saveRecord = [] { return save_; };
    MakeFlow();
  }
  void TearDown() override {
    demotest::recorded() = demotest::Recorded{};
    hudtest::recorded() = hudtest::Recorded{};
    pausetest::recorded() = pausetest::Recorded{};
    padState = PadState{};
    gameLanguage = savedLanguage_;
    RunTest::TearDown();
    demoEventReset();
    eventDemoSetCurrent(-1);
    eventDemoSetLast(-1);
  }

  SaveRecord* Save() { return reinterpret_cast<SaveRecord*>(save_); }
  EventDemoPlayer* Player() { return reinterpret_cast<EventDemoPlayer*>(taskGet(kTaskIdDemoPlayer)); }
  FadeTask* Fade() { return reinterpret_cast<FadeTask*>(taskGet(kTaskIdScreenFade)); }
  bool FadingOut() { return Fade() && Fade()->state != kFadeIdle && Fade()->speed > 0.0f; }

  // Places the file and starts demo n through the stage play's entries, as the flow does once loaded.
  void Start(s32 n, const kit::DemoEventFile& file) {
    file.Place();
    eventDemoSetCurrent(n);
    stagePlayServices().eventDemoStart(taskGet(kTaskIdFlow));
  }
  // Exec passes until the player is in the state (at most limit); answers whether it got there.
  bool Until(s32 state, s32 limit = 400) {
    for (s32 i = 0; i < limit; ++i) {
      if (Player() && Player()->state == state) return true;
      Frame();
    }
    return Player() && Player()->state == state;
  }
  // Plays until the runner is gone (at most limit frames); answers the frames run.
  s32 PlayOut(s32 limit = 1000) {
    s32 i = 0;
    for (; i < limit && taskGet(kTaskIdDemoRunner); ++i) Frame();
    return i;
  }
  void Press(u32 bits) { padState.pressed = bits; }
  void Release() { padState.pressed = 0; }

  // One cut whose camera runs `frames` frames: it ends at frame frames + 14.
  static kit::DemoCutSpec Cut(u32 frames, std::vector<kit::DemoObjectSpec> objects = {{}}) {
    kit::DemoCutSpec c;
    c.camera.frames = frames;
    c.objects = std::move(objects);
    return c;
  }

  static u8 save_[kSaveRecordBytes];
  s32 savedLanguage_ = 1;
};
u8 DemoEventTest::save_[kSaveRecordBytes];

// --- The choice ---------------------------------------------------------------------------------------

struct ChooseCase {
  GameMode previous;
  s32 progress;
  s32 chapter;
  std::vector<s32> cleared;
  s32 demo;  // -1 none
};

TEST_F(DemoEventTest, TheChoiceFollowsTheStoryProgressTable) {
  const ChooseCase cases[] = {
      {5, 0, 0, {}, 0},
      {5, 1, 0, {}, 1},
      {5, 2, 0, {}, 2},
      {5, 2, 0, {7}, 2},
      {5, 2, 0, {11}, 2},
      {5, 2, 0, {7, 11}, 3},
      {5, 3, 0, {}, 20},
      {5, 4, 0, {}, -1},
      {5, 4, 0, {4}, 21},
      {5, 4, 0, {4, 8}, 22},
      {5, 4, 0, {4, 8, 12}, 23},
      {5, 8, 0, {}, -1},
      {5, 8, 0, {12}, 21},
      {5, 8, 1, {8, 12}, 22},
      {5, 8, 2, {4, 8, 12}, 23},
      {5, 12, 0, {}, -1},
      {5, 12, 0, {8}, 21},
      {5, 12, 0, {4, 12}, 22},
      {5, 12, 0, {4, 8, 12, 11}, 23},
      {5, 5, 0, {}, 4},
      {5, 5, 1, {}, 4},
      {5, 5, 2, {}, 6},
      {5, 6, 1, {}, 5},
      {5, 6, 2, {}, 7},
      {5, 7, 0, {}, 8},
      {5, 7, 1, {11}, 9},
      {5, 7, 2, {}, 10},
      {5, 7, 2, {11}, 11},
      {5, 9, 1, {}, 12},
      {5, 9, 0, {}, 13},
      {5, 9, 2, {}, 13},
      {5, 10, 1, {}, 14},
      {5, 10, 2, {}, 15},
      {5, 11, 1, {}, 16},
      {5, 11, 1, {7}, 17},
      {5, 11, 0, {}, 18},
      {5, 11, 2, {7}, 19},
      {5, 13, 0, {}, 24},
      {5, 15, 0, {}, 31},
      {5, 21, 0, {}, 25},
      {5, 22, 0, {}, 32},
      {5, 27, 0, {}, 33},
      {5, 14, 0, {}, -1},
      {5, 16, 0, {4, 7, 8, 11, 12}, -1},
      {5, 31, 0, {}, -1},
      {8, 1, 0, {}, 1},  // any previous mode but the attract loop goes by the progress
      {kModeAttract, 14, 0, {}, 29},
      {kModeAttract, 0, 2, {7, 11}, 29},
  };
  for (const ChooseCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "previous " << c.previous << " progress " << c.progress << " chapter "
                                      << c.chapter << " cleared " << c.cleared.size());
    std::memset(save_, 0, sizeof save_);
    for (s32 d : c.cleared) Save()->cleared[d] = 1;
    Save()->chapter = static_cast<u8>(c.chapter);
    WriteScenes({runtest::SceneSpec{.progress = c.progress}});
    sceneRecordSelect(0);
    flowRecord()->previousMode = c.previous;
    flowRecord()->requestedMode = -1;
    fakes().loads.clear();
    hudtest::recorded().achievements.clear();
    eventDemoSetCurrent(-1);

    const s32 chosen = stagePlayServices().eventDemoChoose();

    EXPECT_EQ(chosen, c.demo >= 0 ? 1 : 0);
    EXPECT_EQ(flowRecord()->requestedMode, c.previous == kModeAttract ? kModeGame : kModeHideout);
    EXPECT_EQ(hudtest::recorded().achievements, c.previous == kModeAttract ? std::vector<s32>{16} : std::vector<s32>{});
    if (c.demo >= 0) {
      EXPECT_EQ(eventDemoGetCurrent(), c.demo);
      ASSERT_EQ(fakes().loads.size(), 1u);
      ASSERT_EQ(fakes().loads[0].size(), 1u);
      EXPECT_EQ(fakes().loads[0][0].kind, 15);
      EXPECT_EQ(fakes().loads[0][0].index, c.demo);
      ASSERT_NE(taskGet(kTaskIdLoader), nullptr);
      EXPECT_EQ(taskGet(kTaskIdLoader)->parent, taskGet(kTaskIdFlow));
    } else {
      EXPECT_EQ(eventDemoGetCurrent(), -1);
      EXPECT_TRUE(fakes().loads.empty());
    }
    taskDestroyAll();
    MakeFlow();
  }
}

// Without a save record nothing counts as cleared and the chapter byte reads 0.
TEST_F(DemoEventTest, WithoutASaveRecordNothingIsCleared) {
  frontEndServices().saveRecord = {};
  const std::pair<s32, s32> cases[] = {{2, 2}, {5, 4}, {7, 8}, {11, 18}, {4, -1}};
  for (const auto& [progress, demo] : cases) {
    WriteScenes({runtest::SceneSpec{.progress = progress}});
    sceneRecordSelect(0);
    EXPECT_EQ(eventDemoChoose(), demo >= 0 ? 1 : 0) << progress;
    if (demo >= 0) {
      EXPECT_EQ(eventDemoGetCurrent(), demo) << progress;
    }
    taskDestroyAll();
    MakeFlow();
    eventDemoSetCurrent(-1);
  }
  EXPECT_TRUE(unimplemented.empty());
}

// The load names the demo's list, whose texture file is filled from the program's row of the demo.
TEST_F(DemoEventTest, TheLoadFillsTheTextureGroupOfTheDemosList) {
  stagePlayServices().eventDemoLoad(12);
  EXPECT_EQ(eventDemoGetCurrent(), 12);
  const LoadFileEntry* list = loadFileList(15, 12);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0].type, kLoadTextures);
  EXPECT_EQ(list[0].textures, demoEventTextureRow(12));
  EXPECT_EQ(list[1].type, kLoadData);
  EXPECT_EQ(static_cast<u32>(list[1].destination), kDemoDataConsole);
}

// --- Playing ------------------------------------------------------------------------------------------

TEST_F(DemoEventTest, APlayedDemoCoversFadesInPlaysItsCutsAndHandsItsIdBack) {
  kit::DemoEventFile file;
  file.cuts = {Cut(20), Cut(10)};
  Start(0, file);  // voices -1, 4, ...: no first voice
  demotest::recorded().voiceDone = 1;
  Frame();  // the runner, and the player it makes in the same pass: state 0
  ASSERT_NE(Player(), nullptr);
  EXPECT_EQ(Player()->task.parent, taskGet(kTaskIdDemoRunner));
  EXPECT_EQ(Player()->state, 7);
  ASSERT_NE(Fade(), nullptr);
  EXPECT_EQ(Fade()->level, 1.0f);
  EXPECT_EQ(Fade()->holding, 1);
  ASSERT_TRUE(Until(14, 10));
  ASSERT_NE(demoCutPlayer(), nullptr);
  EXPECT_EQ(demoCutPlayer()->task.parent, &Player()->task);
  EXPECT_EQ(demoCutPlayer()->state, 2);
  EXPECT_LT(Fade()->speed, 0.0f);  // fading in
  auto* bars = reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox));
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->top.depth, -0.2f);
  EXPECT_EQ(bars->bottom.depth, -0.2f);
  EXPECT_EQ(demotest::recorded().Calls("musicResume").size(), 1u);
  EXPECT_TRUE(demotest::recorded().Calls("voiceStart").empty());  // cut 0 has none

  PlayOut();
  EXPECT_EQ(taskGet(kTaskIdDemoRunner), nullptr);
  EXPECT_EQ(eventDemoGetLast(), 0);
  EXPECT_EQ(eventDemoGetCurrent(), -1);
  EXPECT_EQ(*eventDemoSkipped(), 0);
  EXPECT_EQ(demotest::recorded().Calls("voiceStart"), (std::vector<std::string>{"voiceStart 4"}));
  EXPECT_EQ(demotest::recorded().Calls("musicResume").size(), 2u);
  EXPECT_NE(Fade(), nullptr);  // demo 0 is followed by 27: the fade stays
}

// The first voice is started and waited for before the cuts begin.
TEST_F(DemoEventTest, TheFirstCutsVoiceIsWaitedForBeforeTheCutsBegin) {
  kit::DemoEventFile file;
  file.cuts = {Cut(20)};
  Start(27, file);  // voices 12, 13, ...
  ASSERT_TRUE(Until(11, 10));
  EXPECT_EQ(demotest::recorded().Calls("voiceStart"), (std::vector<std::string>{"voiceStart 12"}));
  Frame(20);
  EXPECT_EQ(Player()->state, 11);
  EXPECT_EQ(demoCutPlayer(), nullptr);
  demotest::recorded().voiceDone = 1;
  Frame(2);
  EXPECT_EQ(demotest::recorded().Calls("voiceFinish").size(), 1u);
  EXPECT_EQ(Player()->state, 13);
}

// Frames of the last cut at which the fade-out starts and at which the player goes to state 15, as cut
// frames (the cut of 60 camera frames ends at 74).
struct EndCase {
  s32 demo;
  s32 fadeAt;
  s32 endAt;
};

TEST_F(DemoEventTest, Demo29HoldsItsLastCut100FramesOthersFadeWith30Left) {
  const EndCase cases[] = {{0, 44, 74}, {29, 144, 174}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.demo);
    demotest::recorded().voiceDone = 1;
    kit::DemoEventFile file;
    file.cuts = {Cut(60)};
    Start(c.demo, file);
    ASSERT_TRUE(Until(14, 10));
    s32 fadeAt = -1, endAt = -1;
    for (s32 i = 0; i < 400 && Player() && Player()->state == 14; ++i) {
      const s32 cutFrame = static_cast<s32>(demoCutPlayer()->frame);
      Frame();
      if (fadeAt < 0 && FadingOut()) fadeAt = cutFrame;
      if (Player() && Player()->state == 15) endAt = cutFrame;
    }
    EXPECT_EQ(fadeAt, c.fadeAt);
    EXPECT_EQ(endAt, c.endAt);
    PlayOut();
    EXPECT_EQ(eventDemoGetLast(), c.demo);
    taskDestroyAll();
    MakeFlow();
    demoEventReset();
  }
}

// The second cut begins 30 frames before the first ends when its voice is -1 (demo 25: 3, -1), and only
// once the voice has finished when it has one (demo 0: -1, 4).
TEST_F(DemoEventTest, TheNextCutWaitsForItsVoice) {
  {
    demotest::recorded().voiceDone = 1;
    kit::DemoEventFile file;
    file.cuts = {Cut(20), Cut(20)};
    Start(25, file);
    ASSERT_TRUE(Until(14, 10));
    s32 changedAt = -1;
    for (s32 i = 0; i < 40 && changedAt < 0; ++i) {
      const s32 cutFrame = static_cast<s32>(demoCutPlayer()->frame);
      Frame();
      if (Player()->cut == 1) changedAt = cutFrame;
    }
    EXPECT_EQ(changedAt, 4);  // 30 frames before the end at 34
    EXPECT_EQ(Player()->frame, 1.0f);
    EXPECT_EQ(demotest::recorded().Calls("voiceStart"), (std::vector<std::string>{"voiceStart 3"}));
  }
  taskDestroyAll();
  MakeFlow();
  demoEventReset();
  demotest::recorded() = demotest::Recorded{};
  demotest::recorded().active = true;
  {
    kit::DemoEventFile file;
    file.cuts = {Cut(20), Cut(20)};
    Start(0, file);
    ASSERT_TRUE(Until(14, 10));
    Frame(5);
    EXPECT_EQ(demotest::recorded().Calls("voiceStart"), (std::vector<std::string>{"voiceStart 4"}));
    EXPECT_EQ(Player()->voicePending, 1);
    Frame(60);  // past the cut's end: the voice has not finished
    EXPECT_EQ(Player()->cut, 0);
    EXPECT_EQ(demoCutPlayer()->state, 3);
    demotest::recorded().voiceDone = 1;
    Frame();
    EXPECT_EQ(Player()->cut, 1);
    EXPECT_EQ(Player()->voicePending, 0);
    EXPECT_EQ(demoCutPlayer()->state, 2);
    EXPECT_EQ(demotest::recorded().Calls("voiceFinish").size(), 1u);
    EXPECT_EQ(demotest::recorded().Calls("voiceStart").size(), 1u);
  }
}

// A cut with no objects ends with its camera, so the demo ends.
TEST_F(DemoEventTest, ACutWithoutObjectsEndsWithItsCamera) {
  kit::DemoEventFile file;
  file.cuts = {Cut(20, {}), Cut(6, {})};
  Start(25, file);
  demotest::recorded().voiceDone = 1;
  EXPECT_LT(PlayOut(200), 200);
  EXPECT_EQ(eventDemoGetLast(), 25);
}

// A header whose cut list lies outside the image (at the top of memory) plays no cut and ends.
TEST_F(DemoEventTest, ACutListOutsideTheImagePlaysNothingAndEnds) {
  kit::DemoEventFile file;
  file.cuts = {Cut(20)};
  Start(0, file);
  reinterpret_cast<DemoEventHeader*>(kit::DemoDataInImage())->cuts = reinterpret_cast<DemoEventCut**>(~uintptr_t{0});
  demotest::recorded().draws.clear();
  for (s32 i = 0; i < 200 && taskGet(kTaskIdDemoRunner); ++i) {
    Frame();
    taskDisplayFrame();
  }
  EXPECT_EQ(taskGet(kTaskIdDemoRunner), nullptr);
  EXPECT_EQ(eventDemoGetLast(), 0);
  EXPECT_TRUE(demotest::recorded().draws.empty());
  EXPECT_TRUE(demotest::recorded().cameraFrames.empty());
}

// The cut player's rule over the camera and object motions (+14 each; objects without motion do not count).
TEST_F(DemoEventTest, ACutIsFinishedWhenItsLongestMotionHasRun) {
  struct Case {
    u32 camera;
    std::vector<u32> objects;  // 0 no motion
    s32 end;
  };
  const Case cases[] = {
      {20, {}, 34}, {20, {0}, 34}, {20, {30}, 44}, {20, {5, 10}, 34}, {0, {12}, 26}, {0, {0}, 0}, {0, {}, 0},
  };
  for (const Case& c : cases) {
    kit::DemoEventFile file;
    kit::DemoCutSpec cut;
    cut.camera.frames = c.camera;
    for (u32 f : c.objects) cut.objects.push_back({f, 0x01, false});
    file.cuts = {cut};
    file.Place();
    const DemoEventCut* placed = reinterpret_cast<DemoEventHeader*>(kit::DemoDataInImage())->cuts[0];
    SCOPED_TRACE(c.end);
    EXPECT_EQ(demoCutFramesLeft(placed, 0.0f), c.end);
    EXPECT_EQ(demoCutFramesLeft(placed, static_cast<float>(c.end) + 5.0f), 0);
    EXPECT_FALSE(c.end > 0 && demoCutFinishedAt(placed, static_cast<float>(c.end) - 1.0f));
    EXPECT_TRUE(demoCutFinishedAt(placed, static_cast<float>(c.end)));
  }
}

// A frame count beyond what an int holds gives the most frames left an int holds.
TEST_F(DemoEventTest, FramesLeftOfAHugeMotionAreHeldInAnInt) {
  kit::DemoEventFile file;
  file.cuts = {Cut(20)};
  file.Place();
  DemoEventCut* cut = reinterpret_cast<DemoEventHeader*>(kit::DemoDataInImage())->cuts[0];
  cut->camera->motion->frameCount = 0xF0000000u;
  EXPECT_EQ(demoCutFramesLeft(cut, 0.0f), 1 << 30);
  EXPECT_FALSE(demoCutFinishedAt(cut, 1e9f));
}

// --- The skip -----------------------------------------------------------------------------------------

TEST_F(DemoEventTest, SkippingTakesOnlyKind1DemosAndNotWhileTheFadeFades) {
  // Kinds: 0 and 29 are 1, 25 is 0, 26 is 2, 3 is 3.
  const std::pair<s32, bool> cases[] = {{0, true}, {29, true}, {25, false}, {26, false}, {3, true}};
  for (const auto& [demo, skippable] : cases) {
    SCOPED_TRACE(demo);
    demotest::recorded().voiceDone = 1;
    kit::DemoEventFile file;
    file.cuts = {Cut(200)};
    Start(demo, file);
    ASSERT_TRUE(Until(14, 10));
    // Start while the fade-in fades: refused.
    Press(0x8);
    Frame();
    Release();
    EXPECT_EQ(Player()->state, 14);
    EXPECT_EQ(*eventDemoSkipped(), 0);
    Frame(40);  // the fade-in is over
    ASSERT_EQ(screenFadeState(), 0);
    hudtest::recorded().voices.clear();
    pausetest::recorded().calls.clear();
    Press(0x8);
    Frame();
    Release();
    if (skippable) {
      EXPECT_EQ(Player()->state, 15);
      EXPECT_EQ(*eventDemoSkipped(), 1);
      EXPECT_TRUE(FadingOut());
      EXPECT_EQ(pausetest::recorded().Calls("sound"), (std::vector<std::string>{"sound 1 3 -1"}));
      EXPECT_EQ(hudtest::recorded().voices, (std::vector<s32>{-1}));
      PlayOut(100);
      EXPECT_EQ(taskGet(kTaskIdDemoRunner), nullptr);
    } else {
      EXPECT_EQ(Player()->state, 14);
      EXPECT_EQ(*eventDemoSkipped(), 0);
      EXPECT_FALSE(FadingOut());
      EXPECT_TRUE(pausetest::recorded().Calls("sound").empty());
    }
    *eventDemoSkipped() = 0;
    taskDestroyAll();
    MakeFlow();
    demoEventReset();
  }
}

// Other buttons never skip.
TEST_F(DemoEventTest, OnlyStartSkips) {
  kit::DemoEventFile file;
  file.cuts = {Cut(200)};
  Start(0, file);
  ASSERT_TRUE(Until(14, 10));
  Frame(40);
  Press(~0x8u);
  Frame();
  EXPECT_EQ(Player()->state, 14);
  EXPECT_EQ(*eventDemoSkipped(), 0);
}

// --- Commands -----------------------------------------------------------------------------------------

TEST_F(DemoEventTest, ACommandFiresOnceOnItsFrameAndOnlyInItsCut) {
  demotest::recorded().voiceDone = 1;
  kit::DemoEventFile file;
  file.cuts = {Cut(60), Cut(20)};
  kit::DemoCommandSpec voice{13, 0, 5, {77, 0, 0, 0}, "", -1};
  kit::DemoCommandSpec other{13, 1, 3, {88, 0, 0, 0}, "", -1};
  kit::DemoCommandSpec never{13, 2, 3, {99, 0, 0, 0}, "", -1};   // no cut 2
  kit::DemoCommandSpec late{13, 0, 500, {66, 0, 0, 0}, "", -1};  // past the cut's playing time
  kit::DemoCommandSpec unknown{42, 0, 5, {55, 0, 0, 0}, "", -1};
  file.commands = {voice, other, never, late, unknown};
  Start(25, file);  // voices 3, -1
  ASSERT_TRUE(Until(14, 10));
  Frame(5);
  EXPECT_TRUE(hudtest::recorded().voices.empty());
  Frame();
  EXPECT_EQ(hudtest::recorded().voices, (std::vector<s32>{77}));
  PlayOut();
  EXPECT_EQ(hudtest::recorded().voices, (std::vector<s32>{77, 88}));
}

// An array without its end would run to the image's end: it is refused (reported) and nothing fires.
TEST_F(DemoEventTest, ACommandArrayWithoutItsEndIsRefused) {
  demotest::recorded().voiceDone = 1;
  kit::DemoEventFile file;
  file.cuts = {Cut(20)};
  Start(29, file);
  // Two commands flush with the image's end, without the end command.
  auto* last = reinterpret_cast<EventDemoCommand*>(ImagePtr(host::kNominalImageBase + host::kImageSize) - 56);
  last[0] = EventDemoCommand{13, 0, 1, 77, 0, 0, 0};
  last[1] = EventDemoCommand{13, 0, 2, 78, 0, 0, 0};
  reinterpret_cast<DemoEventHeader*>(kit::DemoDataInImage())->script->commands = last;
  PlayOut();
  EXPECT_TRUE(hudtest::recorded().voices.empty());
  EXPECT_NE(std::find(asserts.begin(), asserts.end(), "the demo's command array ends inside the console-memory image"),
            asserts.end());
}

// The script's window, both fades and the end of the array, called directly.
// Commands in the image (the walk follows loaded data only).
const EventDemoCommand* PlaceCommands(const std::vector<EventDemoCommand>& commands) {
  auto* at = ImagePtr<EventDemoCommand>(kDemoDataAddress);
  std::memcpy(at, commands.data(), commands.size() * sizeof(EventDemoCommand));
  return at;
}

TEST_F(DemoEventTest, TheScriptsFrameWindowIsHalfOpen) {
  const EventDemoCommand* commands =
      PlaceCommands({{13, 0, 3, 1, 0, 0, 0}, {13, 1, 3, 2, 0, 0, 0}, {16, 0, 3, 0, 0, 0, 0}, {13, 0, 3, 3, 0, 0, 0}});
  const std::pair<float, std::vector<s32>> cases[] = {
      {2.0f, {}}, {2.5f, {}}, {3.0f, {1}}, {3.5f, {1}}, {4.0f, {}},
  };
  for (const auto& [frame, voices] : cases) {
    hudtest::recorded().voices.clear();
    eventDemoScript(commands, 0, frame);
    EXPECT_EQ(hudtest::recorded().voices, voices) << frame;
  }
}

TEST_F(DemoEventTest, FadeCommandsStartOnlyWhenTheFadeIsIdle) {
  const EventDemoCommand* out =
      PlaceCommands({{15, 0, 0, 0, 0, 0, 0}, {16, 0, 0, 0, 0, 0, 0}, {14, 0, 0, 0, 0, 0, 0}, {16, 0, 0, 0, 0, 0, 0}});
  const EventDemoCommand* in = out + 2;
  eventDemoScript(out, 0, 0.0f);
  ASSERT_NE(Fade(), nullptr);
  EXPECT_FLOAT_EQ(Fade()->speed, 0.04f);
  eventDemoScript(in, 0, 0.0f);  // still fading out: ignored
  EXPECT_FLOAT_EQ(Fade()->speed, 0.04f);
  Frame(30);
  eventDemoScript(in, 0, 0.0f);
  EXPECT_FLOAT_EQ(Fade()->speed, -0.04f);
  EXPECT_EQ(Fade()->colour, 0xFF000000u);
}

TEST_F(DemoEventTest, TextWindowCommandsPlaceTypeAndDeleteTheDemosWindow) {
  kit::DemoEventFile file;
  file.cuts = {Cut(200)};
  kit::DemoCommandSpec at{1, 0, 2, {kit::DemoFloatWord(100.0f), kit::DemoFloatWord(50.0f), 0, 0}, "HELLO", 2};
  kit::DemoCommandSpec centred{2, 0, 4, {0, 0, 0, 0}, "WORLD", 0};
  kit::DemoCommandSpec gone{3, 0, 6, {0, 0, 0, 0}, "", -1};
  file.commands = {at, centred, gone};
  Start(0, file);
  ASSERT_TRUE(Until(14, 10));
  Frame(3);
  auto* window = reinterpret_cast<TextWindow*>(demoEventWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->task.parent, &Player()->task);
  EXPECT_GE(window->task.id, kTaskIdTextWindowFirst);
  EXPECT_EQ(window->x, 100.0f);
  EXPECT_EQ(window->y, 50.0f);
  EXPECT_EQ(window->depth, -0.2f);
  EXPECT_STREQ(window->text, "HELLO");
  Frame(2);
  ASSERT_EQ(reinterpret_cast<TextWindow*>(demoEventWindow()), window);  // the same window
  EXPECT_EQ(window->x, static_cast<float>(static_cast<s32>((640.0f - static_cast<float>(textWidth("WORLD"))) * 0.5f)));
  EXPECT_EQ(window->y, 400.0f);
  EXPECT_EQ(window->depth, -0.19f);
  EXPECT_STREQ(window->text, "WORLD");
  const TaskId id = window->task.id;
  Frame(2);
  EXPECT_EQ(demoEventWindow(), nullptr);
  EXPECT_EQ(taskGet(id), nullptr);
}

// A window place no int holds (or no number at all) is refused; the window keeps its place.
TEST_F(DemoEventTest, AWindowPlaceOutOfRangeIsRefused) {
  kit::DemoEventFile file;
  file.cuts = {Cut(200)};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  file.commands = {{1, 0, 2, {kit::DemoFloatWord(10.0f), kit::DemoFloatWord(20.0f), 0, 0}, "A", 2},
                   {1, 0, 3, {kit::DemoFloatWord(3e11f), kit::DemoFloatWord(20.0f), 0, 0}, "B", 2},
                   {1, 0, 4, {kit::DemoFloatWord(10.0f), kit::DemoFloatWord(nan), 0, 0}, "C", 2}};
  Start(0, file);
  ASSERT_TRUE(Until(14, 10));
  Frame(6);
  auto* window = reinterpret_cast<TextWindow*>(demoEventWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->x, 10.0f);
  EXPECT_EQ(window->y, 20.0f);
  EXPECT_STREQ(window->text, "A");
  taskDisplayFrame();
}

// --- Captions -----------------------------------------------------------------------------------------

TEST_F(DemoEventTest, ATenFrameCaptionPeaksBrieflyAndEndsAfterItsFrames) {
  kit::DemoEventFile file;
  file.cuts = {Cut(200)};
  file.commands = {{4, 0, 1, {0, 10, 1, 0}, "AB", 0}};
  Start(0, file);
  ASSERT_TRUE(Until(14, 10));
  TaskRecord* task = nullptr;
  for (s32 i = 0; i < 5 && !task; ++i) {
    Frame();
    for (TaskId id = kDemoObjectIdFirst; id <= kDemoObjectIdLast && !task; ++id)
      if (taskGet(id) && taskGet(id)->exec == demoCaptionExec) task = taskGet(id);
  }
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->parent, &Player()->task);
  auto* caption = reinterpret_cast<DemoCaption*>(task);
  std::vector<u32> alphas{caption->colour >> 24};  // its first exec ran in the pass that made it
  const TaskId id = task->id;
  for (s32 i = 0; i < 20 && taskGet(id) == task && caption->state == 2; ++i) {
    Frame();
    alphas.push_back(caption->colour >> 24);
    EXPECT_EQ(caption->colour & 0xFFFFFFu, 0xFFFFFFu);
  }
  // Ramps of 7.5 frames in and out overlap in 10 frames: it rises to 238 and drops at once.
  EXPECT_EQ(alphas, (std::vector<u32>{0, 34, 68, 102, 136, 170, 204, 238, 68, 34}));
  Frame(2);
  EXPECT_EQ(taskGet(id), nullptr);
}

TEST_F(DemoEventTest, ALongCaptionHoldsFullAlphaBetweenItsRamps) {
  kit::DemoEventFile file;
  file.cuts = {Cut(200)};
  file.commands = {{4, 0, 1, {0, 30, 1, 0}, "AB", 0}};
  Start(0, file);
  ASSERT_TRUE(Until(14, 10));
  Frame(2);
  DemoCaption* caption = nullptr;
  for (TaskId id = kDemoObjectIdFirst; id <= kDemoObjectIdLast && !caption; ++id)
    if (taskGet(id) && taskGet(id)->exec == demoCaptionExec) caption = reinterpret_cast<DemoCaption*>(taskGet(id));
  ASSERT_NE(caption, nullptr);
  const TaskId id = caption->task.id;
  s32 full = 0;
  for (s32 i = 0; i < 40 && taskGet(id) == &caption->task && caption->state == 2; ++i) {
    Frame();
    if ((caption->colour >> 24) == 255) ++full;
  }
  EXPECT_EQ(full, 15);  // 30 frames less the two ramps of 7.5
}

// Types 5 to 10 are languages 0 to 5; type 4 names its language. Only the current language shows.
TEST_F(DemoEventTest, CaptionsShowOnlyInTheCurrentLanguage) {
  for (s32 language = 1; language <= 4; ++language) {
    SCOPED_TRACE(language);
    gameLanguage = language;
    kit::DemoEventFile file;
    file.cuts = {Cut(200)};
    for (s32 type = 5; type <= 10; ++type)
      file.commands.push_back({type, 0, 1, {0, 0, 0, 20}, "T" + std::to_string(type), 2});
    for (s32 l = 0; l <= 5; ++l) file.commands.push_back({4, 0, 1, {0, 20, l, 0}, "L" + std::to_string(l), 0});
    Start(0, file);
    ASSERT_TRUE(Until(14, 10));
    Frame(2);
    std::vector<std::string> shown;
    for (TaskId id = kDemoObjectIdFirst; id <= kDemoObjectIdLast; ++id)
      if (taskGet(id) && taskGet(id)->exec == demoCaptionExec)
        shown.push_back(reinterpret_cast<DemoCaption*>(taskGet(id))->text);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"L" + std::to_string(language), "T" + std::to_string(language + 5)}));
    taskDestroyAll();
    MakeFlow();
    demoEventReset();
  }
}

TEST_F(DemoEventTest, CaptionLinesSplitAtDollarNAreCentredOnTheirRows) {
  kit::DemoEventFile file;
  file.cuts = {Cut(200)};
  file.commands = {{6, 0, 1, {0, 0, 0, 30}, "ONE$nTWO LINES", 2}};
  Start(0, file);
  ASSERT_TRUE(Until(14, 10));
  Frame(12);
  pausetest::recorded().texts.clear();
  taskDisplayFrame();
  const auto& texts = pausetest::recorded().texts;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "ONE");
  EXPECT_EQ(texts[0].y, 394);
  EXPECT_EQ(texts[0].x, static_cast<s32>((640.0f - static_cast<float>(textLineWidth("ONE"))) * 0.5f));
  EXPECT_EQ(texts[1].text, "TWO LINES");
  EXPECT_EQ(texts[1].y, 418);
  EXPECT_EQ(texts[1].x, static_cast<s32>((640.0f - static_cast<float>(textLineWidth("TWO LINES"))) * 0.5f));
  EXPECT_EQ(texts[0].colour, 0xFFFFFFFFu);
}

// --- Textures, fade task and drawing ------------------------------------------------------------------

TEST_F(DemoEventTest, TheGraffitiSetsBuiltAreThoseTheObjectsDrawWith) {
  struct Case {
    std::vector<s32> flags;  // objects over two cuts
    s32 load;
  };
  const Case cases[] = {
      {{0x01, 0x01}, 0},  {{0x41, 0x01}, 1},  {{0x81, 0x01}, 2},
      {{0x01, 0x101}, 4}, {{0x41, 0x101}, 5}, {{0x1C1, 0x02}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    fakes().calls.clear();
    demotest::recorded().voiceDone = 1;
    kit::DemoEventFile file;
    file.cuts = {Cut(4, {{0, c.flags[0], false}}), Cut(4, {{0, c.flags[1], false}})};
    Start(25, file);
    PlayOut();
    const auto loads = fakes().Of("graffitiTexturesLoad");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].value, c.load);
    const auto releases = fakes().Of("graffitiTexturesRelease");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].value, c.load);
    taskDestroyAll();
    MakeFlow();
    demoEventReset();
  }
}

TEST_F(DemoEventTest, TheDataTextureListsTakeTheProgramsEntries) {
  kit::DemoEventFile file;
  file.cuts = {Cut(20)};
  file.textureLists = 2;  // one more than the program's row: it stays as loaded
  Start(3, file);
  ASSERT_TRUE(Until(9, 10));
  const DemoEventTexturePair* own = reinterpret_cast<DemoEventHeader*>(kit::DemoDataInImage())->textures;
  const DemoEventTexturePair* program = demoEventTextureRow(3);
  EXPECT_EQ(own[0].list->entries, program[0].list->entries);
  EXPECT_EQ(own[0].list->count, program[0].list->count);
  EXPECT_EQ(own[1].list->entries, nullptr);
  EXPECT_EQ(own[1].list->count, 0u);
}

TEST_F(DemoEventTest, TheFadeTaskGoesAtTheEndOnlyWhenNoDemoFollows) {
  const std::pair<s32, bool> cases[] = {{0, true}, {27, true}, {29, false}, {1, false}};
  for (const auto& [demo, kept] : cases) {
    demotest::recorded().voiceDone = 1;
    kit::DemoEventFile file;
    file.cuts = {Cut(4)};
    Start(demo, file);
    PlayOut();
    EXPECT_EQ(Fade() != nullptr, kept) << demo;
    auto* bars = reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->state == 4 || bars->state == 1, true) << demo;  // sliding out
    taskDestroyAll();
    MakeFlow();
    demoEventReset();
  }
}

// Each object's drawer, 3D control word and frame by its flags.
TEST_F(DemoEventTest, ObjectsAreDrawnByTheirFlags) {
  struct Case {
    s32 flags;
    bool motion;
    std::vector<std::string> drawers;
    std::vector<u32> controls;
  };
  const Case cases[] = {
      {0x01, true, {"easyMotion"}, {0x400}},
      {0x02, true, {"tinyMotion"}, {0x400}},
      {0x08, true, {"shadowMotion"}, {0}},
      {0x20, true, {"simpleMotion"}, {0x400}},
      {0x09, true, {"easyMotion", "shadowMotion"}, {0x400, 0}},
      {0x08, false, {"shadowObject"}, {0}},
      {0x20, false, {"simpleObject"}, {0x400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    kit::DemoEventFile file;
    file.cuts = {Cut(200, {{c.motion ? 50u : 0u, c.flags, false}})};
    Start(0, file);
    ASSERT_TRUE(Until(14, 10));
    Frame(6);
    demotest::recorded().draws.clear();
    taskDisplayFrame();
    std::vector<std::string> drawers;
    std::vector<u32> controls;
    for (const auto& d : demotest::recorded().draws) {
      drawers.push_back(d.drawer);
      controls.push_back(d.control);
      if (c.motion) {
        EXPECT_EQ(d.frame, demoCutPlayer()->frame);
      }
    }
    EXPECT_EQ(drawers, c.drawers);
    EXPECT_EQ(controls, c.controls);
    taskDestroyAll();
    MakeFlow();
    demoEventReset();
  }
}

// An object whose tree lies outside the image is not drawn; the others are.
TEST_F(DemoEventTest, AnObjectWhoseTreeLiesOutsideTheImageIsPassedOver) {
  kit::DemoEventFile file;
  file.cuts = {Cut(200, {{50, 0x01, false}, {50, 0x20, false}})};
  Start(0, file);
  DemoEventObject* bad = reinterpret_cast<DemoEventHeader*>(kit::DemoDataInImage())->cuts[0]->objects[0];
  bad->tree = reinterpret_cast<ObjectNode*>(uintptr_t{0xE7E7E7E7u});
  ASSERT_TRUE(Until(14, 10));
  demotest::recorded().draws.clear();
  taskDisplayFrame();
  ASSERT_EQ(demotest::recorded().draws.size(), 1u);
  EXPECT_EQ(demotest::recorded().draws[0].drawer, "simpleMotion");
}

// Objects draw with the data's texture list, or with the graffiti set their flag names.
TEST_F(DemoEventTest, ObjectsDrawWithTheirOwnOrTheGraffitiTextureList) {
  kit::DemoEventFile file;
  file.cuts = {Cut(200, {{50, 0x01, true}})};
  Start(0, file);
  ASSERT_TRUE(Until(14, 10));
  Frame(2);
  demotest::recorded().draws.clear();
  taskDisplayFrame();
  ASSERT_EQ(demotest::recorded().draws.size(), 1u);
  EXPECT_EQ(demotest::recorded().draws[0].textures,
            reinterpret_cast<DemoEventHeader*>(kit::DemoDataInImage())->textures[0].list);
}

// The camera and object frames: as they stand, then looped or held at the last frame.
TEST_F(DemoEventTest, SampleFramesLoopOrHoldAtTheEnd) {
  struct Case {
    float frame;
    u32 count;
    bool loop;
    float sample;
  };
  const Case cases[] = {
      {3.0f, 10, false, 3.0f}, {8.5f, 10, false, 8.5f}, {9.0f, 10, false, 9.0f},   {12.0f, 10, false, 9.0f},
      {9.0f, 10, true, 9.0f},  {10.0f, 10, true, 0.0f}, {23.25f, 10, true, 3.25f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(demoEventSampleFrame(c.frame, c.count, c.loop), c.sample) << c.frame << " " << c.loop;
}

// A looping camera path wraps round; one with a jump between two keys snaps to the whole frame there.
TEST_F(DemoEventTest, TheCameraLoopsAndSnapsAcrossACutInItsPath) {
  kit::DemoEventFile file;
  kit::DemoCutSpec cut = Cut(10);
  cut.camera.flags = 0x1;
  file.cuts = {cut};
  Start(0, file);
  ASSERT_TRUE(Until(14, 10));
  std::vector<float> frames;
  for (s32 i = 0; i < 13; ++i) {
    Frame();
    demotest::recorded().cameraFrames.clear();
    taskDisplayFrame();
    ASSERT_EQ(demotest::recorded().cameraFrames.size(), 1u);
    frames.push_back(demotest::recorded().cameraFrames[0]);
  }
  EXPECT_EQ(frames, (std::vector<float>{2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4}));
}

// Between whole frames the camera is sampled as it stands, unless its path jumps there (more than 30 units
// between the keys either side): then at the nearest whole frame, halves up.
TEST_F(DemoEventTest, TheCameraSnapsToAWholeFrameAcrossACutInItsPath) {
  struct Case {
    float jump;  // x of the keys from frame 3 on
    float frame;
    float sampled;
  };
  const Case cases[] = {
      {0.0f, 2.5f, 2.5f}, {29.0f, 2.25f, 2.25f}, {31.0f, 2.5f, 3.0f}, {31.0f, 2.25f, 2.0f}, {31.0f, 4.5f, 4.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.jump << " " << c.frame);
    kit::DemoEventFile file;
    kit::DemoCutSpec cut = Cut(20);
    for (s32 k = 0; k < 20; ++k) cut.camera.positions.push_back({k >= 3 ? c.jump : 0.0f, 0.0f, 10.0f});
    file.cuts = {cut};
    Start(0, file);
    ASSERT_TRUE(Until(14, 10));
    demoCutPlayer()->frame = c.frame;
    demotest::recorded().cameraFrames.clear();
    taskDisplayFrame();
    ASSERT_EQ(demotest::recorded().cameraFrames.size(), 1u);
    EXPECT_EQ(demotest::recorded().cameraFrames[0], c.sampled);
    taskDestroyAll();
    MakeFlow();
    demoEventReset();
  }
}

// --- The flow -----------------------------------------------------------------------------------------

// The flow's demo mode through the stage play's entries: the demo after a stage is chosen, loaded (the
// stand-in loader), played to its end and the flow goes on to the hideout.
TEST_F(DemoEventTest, TheFlowsDemoModePlaysTheKitDemoAndGoesOn) {
  taskDestroyAll();
  InstallStagePlay();
  frontEndServices().saveRecord = [] { return save_; };
  WriteScenes({runtest::SceneSpec{.progress = 21}});  // demo 25: kind 0, no demo follows
  sceneRecordSelect(0);
  demotest::recorded().voiceDone = 1;
  kit::DemoEventFile file;
  file.cuts = {Cut(10), Cut(10)};
  file.Place();
  TaskRecord* task = taskCreate(nullptr, flowExec, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0);
  ASSERT_NE(task, nullptr);
  FlowTaskRecord* flow = flowRecord();
  flow->previousMode = kModeGame;
  flow->currentMode = kModeGame;
  flow->state = flowDemoStart;
  bool played = false;
  for (s32 i = 0; i < 600 && flow->state != flowHideoutStart; ++i) {
    Frame();
    played = played || Player() != nullptr;
  }
  EXPECT_TRUE(played);
  EXPECT_EQ(flow->state, flowHideoutStart);
  EXPECT_EQ(eventDemoGetLast(), 25);
  ASSERT_FALSE(fakes().loads.empty());
  EXPECT_EQ(fakes().loads[0][0].kind, 15);
  EXPECT_EQ(fakes().loads[0][0].index, 25);
  EXPECT_EQ(taskGet(kTaskIdDemoRunner), nullptr);
}

}  // namespace
