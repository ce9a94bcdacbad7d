// The chain of a stage run in the whole game: the kit's install folder with the sample stage, the game
// started as the program's entry starts it on the host test back ends (scripted pad 0, the real OpenGL back
// end offscreen, audio into the test sink, the test clock), the flow sent from its title to the debug
// start, the stage select's choices scripted, and the flow's own game chain loading the scene and creating
// the stage runner. Each frame is checked through the task table and the run's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/audio/audio_sink.h"
#include "HOST/base/report.h"
#include "HOST/clock/clock.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/input/scripted_input.h"
#include "HOST/input/xinput.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/install.h"
#include "SRCGAME/enemies/install.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/eventScriptData.h"
#include "SRCGAME/stageplay/gameOver.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stageplay/messageWindow.h"
#include "SRCGAME/stageplay/results.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "SRCGAME/stages/install.h"
#include "SRCGAME/stages/stageState.h"
#include "UI/Install.h"
#include "kit/audio_rig.h"
#include "kit/event_writer.h"
#include "kit/game_install.h"
#include "kit/png_writer.h"
#include "kit/sample_stage.h"
#include "kit/setup_file.h"
#include "kit/store_fixture.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"
#include "kit/whole_game.h"

namespace {

constexpr TaskId kTaskIdStageSelect = 2557;
constexpr s32 kFrameLimit = 4000;

class StageChain : public testing::Test {
 protected:
  void SetUp() override {
    kit::WriteGameInstall(install_);
    kit::WriteSampleStage(install_, 1, "DATA/ZUBWAVES/", introEvent_);
    if (introEvent_ >= 0) WriteOpeningEvent();
    report_ = std::getenv("ZUBTOK_REPORT") != nullptr;
    const host::ReportSink reports = {[this](const char* e, const char* f, const char*, int line) {
                                        if (report_) std::fprintf(stderr, "assert: %s (%s:%d)\n", e, f, line);
                                      },
                                      [this](const char* n) {
                                        if (report_) std::fprintf(stderr, "not built: %s\n", n);
                                      }};
    std::string why;
    if (!game_.Start(install_.path(), reports, &why)) GTEST_SKIP() << why;
  }
  void TearDown() override { game_.Stop(); }

  // One pass of the main loop with the pad set for it; the flow's title start becomes the debug start.
  void Step() {
    FlowTaskRecord* flow = flowRecord();
    if (flow && flow->state == flowTitleStart) flow->state = flowDebugStart;
    host::XInputGamepad pad{};
    if (taskGet(kTaskIdStageSelect)) {
      ++selectFrames_;
      // B jumps to "GOTO GAME" with chapter 0, mission 0 and character 0 as they stand; A confirms it.
      if (selectFrames_ == 4) pad.buttons = host::kXInputB;
      if (selectFrames_ == 8) pad.buttons = host::kXInputA;
    }
    const SessionTask* run = Run();
    if (run && run->state == 3) {
      if (stickForward_) pad.thumbLY = 32767;
      if (confirm_ && (frame_ & 1) == 0) pad.buttons = host::kXInputA;
    }
    pad.buttons |= extraButtons_;
    game_.input().SetPad(0, pad);
    gameFrame();
    ++frame_;
    Note();
  }
  SessionTask* Run() { return reinterpret_cast<SessionTask*>(taskGet(kTaskIdRun)); }
  CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }

  // What this frame shows.
  void Note() {
    if (flowGetMode() == kModeGame) sawGame_ = true;
    if (taskGet(kTaskIdRunner)) sawRunner_ = true;
    // The runner's own load: second character 1's row, the files of character 0 and bank entry 14.
    if (TaskRecord* loader = taskGet(kTaskIdLoader)) {
      const auto* l = reinterpret_cast<const LoaderTaskRecord*>(loader);
      if (loader->parent == taskGet(kTaskIdRunner) && !Run() && l->script[0].kind == 8 && l->script[0].index == 0 &&
          l->script[1].kind == 31 && l->script[1].index == 14)
        sawRunnerLoad_ = true;
    }
    if (Run()) {
      if (!runSeen_) ++runs_;
      runSeen_ = true;
      if (taskGet(98)) sawArea_ = true;
      // The message window lives under the world root for the whole run.
      if (TaskRecord* window = taskGet(kTaskIdMessageWindow))
        if (window->parent == taskGet(kTaskIdWorldRoot)) ++windowFrames_;
      ++runFrames_;
      if (CharaRecord* player = Player()) {
        if (!haveStart_) {
          start_ = player->position;
          haveStart_ = true;
        }
        const float dx = player->position.x - start_.x, dz = player->position.z - start_.z;
        moved_ = std::max(moved_, std::sqrt(dx * dx + dz * dz));
      }
      if (Run()->state == 3) {
        ++playFrames_;
        // The HUD of play: the time display follows the stage's time, the can counter the player's cans.
        if (const auto* time = reinterpret_cast<const TimeDisplayTask*>(taskGet(kTaskIdTimeHud)))
          if (time->state == 1 && time->timeLeft == std::max(0, stageGetTimeLeft())) ++timeShown_;
        if (const auto* cans = reinterpret_cast<const CanCounterTask*>(taskGet(kTaskIdCanCounter)))
          if (Player() && cans->state == 1 && cans->cans == Player()->sprayCans) ++cansShown_;
      }
      enemyRecords_ = std::max(enemyRecords_, EnemyRecords());
    } else {
      runSeen_ = false;
    }
  }
  // The enemy records the manager made for the placed groups (dynamic ids 669 to 1180).
  static s32 EnemyRecords() {
    s32 n = 0;
    for (TaskId id = 669; id <= 1180; ++id) n += taskGet(id) != nullptr;
    return n;
  }
  std::string Where() {
    std::string s = "frame " + std::to_string(frame_) + ", mode " + std::to_string(flowGetMode()) + ", run state " +
                    std::to_string(Run() ? Run()->state : -1) + ", tasks:";
    for (TaskId id = 0; id < kTaskIdCount; ++id)
      if (taskGet(id)) s += " " + std::to_string(id);
    return s;
  }

  // The opening event: the bars in, the event camera on a view of its own for a second, the bars out.
  void WriteOpeningEvent() {
    kit::EventFileWriter w;
    ViewRecord view;
    kpInitView(&view);
    view.position = {0.0f, 80.0f, 200.0f};
    const uint32_t word = w.AddView(view);
    w.SetList(0, {kit::Cmd(12), kit::Cmd(15), kit::Cmd(3), kit::Cmd(100)});
    w.SetList(1, {kit::Cmd(6, static_cast<s32>(word)), kit::Cmd(81), kit::Cmd(1, 30), kit::Cmd(100)});
    w.SetList(2, {kit::Cmd(16), kit::Cmd(100)});
    kit::WriteEventArchive(install_, {{eventScriptFileOf(introEvent_), w.Build(), {}}}, 1, "DATA/ZUBWAVES/");
  }

  s32 introEvent_ = -1;  // the sample scene's opening event
  kit::TempDir install_;
  kit::WholeGame game_;
  bool report_ = false;
  bool stickForward_ = true;
  u16 extraButtons_ = 0;  // pressed on top of the rest this frame

  s32 frame_ = 0;
  s32 selectFrames_ = 0;
  bool sawGame_ = false, sawRunner_ = false, sawRunnerLoad_ = false, sawArea_ = false;
  bool runSeen_ = false, haveStart_ = false, confirm_ = false;
  s32 runs_ = 0;
  s32 playFrames_ = 0;
  s32 timeShown_ = 0, cansShown_ = 0;
  s32 windowFrames_ = 0, runFrames_ = 0;
  s32 enemyRecords_ = 0;
  Point3 start_{};
  float moved_ = 0.0f;
};

TEST_F(StageChain, TheSampleScenePlaysFromTheDebugStartToItsEnd) {
  while (frame_ < kFrameLimit && playFrames_ < 90) Step();
  ASSERT_EQ(playFrames_, 90) << Where();
  EXPECT_TRUE(sawGame_) << Where();
  EXPECT_TRUE(sawRunner_) << Where();
  EXPECT_TRUE(sawRunnerLoad_) << Where();  // the second character's files, under the runner
  EXPECT_EQ(runs_, 1) << Where();
  EXPECT_TRUE(sawArea_) << Where();
  ASSERT_TRUE(haveStart_) << Where();
  EXPECT_GE(moved_, 20.0f) << Where();
  EXPECT_GT(enemyRecords_, 0) << Where();
  EXPECT_EQ(timeShown_, playFrames_) << Where();
  EXPECT_EQ(cansShown_, playFrames_) << Where();
  EXPECT_GT(runFrames_, 0);
  EXPECT_EQ(windowFrames_, runFrames_) << Where();
  // The scene allows skipping: confirm ends the run, and the runner replays the same scene.
  stickForward_ = false;
  confirm_ = true;
  while (frame_ < kFrameLimit && runs_ < 2) Step();
  EXPECT_EQ(runs_, 2) << Where();
  EXPECT_EQ(flowGetMode(), kModeGame) << Where();
}

// What the sample stage shows in play: the checkered floor fills the lower screen and the skater of
// coloured boxes stands in the middle of it (ZUBTOK_CHAIN_PICTURE names a PNG file to keep the frame in).
TEST_F(StageChain, TheSampleStageShowsItsFloorAndTheSkater) {
  stickForward_ = false;
  while (frame_ < kFrameLimit && playFrames_ < 60) Step();
  ASSERT_EQ(playFrames_, 60) << Where();
  auto* video = static_cast<CVideoWin32*>(GetVideo());
  ASSERT_NE(video, nullptr);
  std::vector<u32> pixels;
  u32 w = 0, h = 0;
  ASSERT_TRUE(host::d3d9::ReadRenderTarget(video->GetDevice(), nullptr, &pixels, &w, &h));
  ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
  if (const char* path = std::getenv("ZUBTOK_CHAIN_PICTURE")) {
    const std::vector<uint8_t> png = kit::BuildPng(w, h, pixels, false);
    if (FILE* f = std::fopen(path, "wb")) {
      std::fwrite(png.data(), 1, png.size(), f);
      std::fclose(f);
    }
  }
  auto at = [&](float fx, float fy) {
    return pixels[static_cast<size_t>(fy * static_cast<float>(h - 1)) * w +
                  static_cast<size_t>(fx * static_cast<float>(w - 1))] &
           0xFFFFFFu;
  };
  auto red = [](u32 c) { return (c >> 16) & 0xFF; };
  auto green = [](u32 c) { return (c >> 8) & 0xFF; };
  auto blue = [](u32 c) { return c & 0xFF; };
  // The floor: lit tiles of both colours along the bottom of the screen, none of it the black background.
  std::set<u32> floor;
  for (float fx = 0.05f; fx < 1.0f; fx += 0.1f) {
    const u32 c = at(fx, 0.95f);
    EXPECT_NE(c, 0u) << "floor at " << fx;
    floor.insert(c);
  }
  EXPECT_GE(floor.size(), 2u) << "both tile colours";
  // The skater: its orange body somewhere on the screen's middle column, above the floor line.
  bool body = false;
  for (float fy = 0.2f; fy < 0.9f; fy += 0.01f) {
    const u32 c = at(0.5f, fy);
    body = body || (red(c) > 2 * blue(c) + 40 && red(c) > green(c) + 40);
  }
  EXPECT_TRUE(body) << "the skater's body in the middle column";
}

TEST_F(StageChain, WithTheStickAtRestThePlayerStaysAtTheStart) {
  stickForward_ = false;
  while (frame_ < kFrameLimit && playFrames_ < 90) Step();
  ASSERT_EQ(playFrames_, 90) << Where();
  EXPECT_LT(moved_, 1.0f) << Where();
  EXPECT_EQ(Run()->state, 3) << Where();
}

TEST_F(StageChain, StartPausesBehindTheEditionsMenuAndResumeGoesBackToPlay) {
  stickForward_ = false;
  while (frame_ < kFrameLimit && playFrames_ < 30) Step();
  ASSERT_EQ(playFrames_, 30) << Where();
  // The pad's press reaches play a frame after it is made.
  extraButtons_ = host::kXInputStart;
  for (int f = 0; f < 3 && Run()->state == 3; ++f) Step();
  extraButtons_ = 0;
  ASSERT_NE(taskGet(kTaskIdPauseScreen), nullptr) << Where();
  EXPECT_EQ(Run()->state, 4) << Where();
  // The menu opens at the screen's 30th frame; confirm on its first option resumes.
  int frames = 0;
  while (taskGet(kTaskIdPauseScreen) && frames < 900) {
    extraButtons_ = frames > 40 && (frames & 1) != 0 ? host::kXInputA : 0;
    Step();
    ++frames;
  }
  extraButtons_ = 0;
  EXPECT_GT(frames, 40) << Where();  // it waited for the menu's answer
  EXPECT_EQ(taskGet(kTaskIdPauseScreen), nullptr) << Where();
  ASSERT_NE(Run(), nullptr) << Where();
  EXPECT_EQ(Run()->state, 3) << Where();
  Step();
  EXPECT_EQ(taskSystem.paused, 0) << Where();
}

}  // namespace

// Presses confirm every other frame while the screen of the id is in its menu state 3.
void ConfirmOnMenu(s32& frames, u16& buttons) {
  const auto* g = reinterpret_cast<const GameOverTask*>(taskGet(kTaskIdGameOver));
  buttons = g && g->state == 3 && (frames & 1) == 0 ? host::kXInputA : 0;
  ++frames;
}

TEST_F(StageChain, AClearShowsTheResultsAndTheirContinueMenuStopsTheStage) {
  stickForward_ = false;
  while (frame_ < kFrameLimit && playFrames_ < 30) Step();
  ASSERT_EQ(playFrames_, 30) << Where();
  charaHooks().sessionSetState(5);  // the clear, as the stage's script sets it
  while (frame_ < kFrameLimit && !taskGet(kTaskIdResults)) Step();
  ASSERT_NE(taskGet(kTaskIdResults), nullptr) << Where();
  EXPECT_EQ(taskGet(kTaskIdResults)->parent, &Run()->task);
  // Progress 1: after the count-up the results open task 89 as their continue menu.
  while (frame_ < kFrameLimit && !taskGet(kTaskIdGameOver)) Step();
  ASSERT_NE(taskGet(kTaskIdGameOver), nullptr) << Where();
  EXPECT_EQ(taskGet(kTaskIdGameOver)->parent, taskGet(kTaskIdResults));
  EXPECT_EQ(continueChoiceWord, 1);
  s32 frames = 0;
  while (frame_ < kFrameLimit && taskGet(kTaskIdGameOver) && frames < 300) {
    ConfirmOnMenu(frames, extraButtons_);
    Step();
  }
  extraButtons_ = 0;
  EXPECT_EQ(continueChoiceWord, 3) << Where();  // the first choice shown is stop
  while (frame_ < kFrameLimit && runs_ < 2) Step();
  EXPECT_EQ(runs_, 2) << Where();
  EXPECT_EQ(flowGetRequestedMode(), kModeEventDemo) << Where();
}

TEST_F(StageChain, AFailureShowsTheGameOverAndConfirmRetries) {
  stickForward_ = false;
  while (frame_ < kFrameLimit && playFrames_ < 30) Step();
  ASSERT_EQ(playFrames_, 30) << Where();
  charaHooks().sessionSetState(9);
  while (frame_ < kFrameLimit && !taskGet(kTaskIdGameOver)) Step();
  const auto* over = reinterpret_cast<const GameOverTask*>(taskGet(kTaskIdGameOver));
  ASSERT_NE(over, nullptr) << Where();
  EXPECT_EQ(over->task.parent, &Run()->task) << Where();
  EXPECT_EQ(continueChoiceWord, 0) << Where();
  EXPECT_EQ(Run()->state, 10) << Where();
  s32 frames = 0;
  while (frame_ < kFrameLimit && taskGet(kTaskIdGameOver) && frames < 300) {
    ConfirmOnMenu(frames, extraButtons_);
    Step();
  }
  extraButtons_ = 0;
  EXPECT_EQ(taskGet(kTaskIdGameOver), nullptr) << Where();
  while (frame_ < kFrameLimit && (runs_ < 2 || Run()->state != 3)) Step();
  EXPECT_EQ(runs_, 2) << Where();
  EXPECT_EQ(Run()->state, 3) << Where();  // the new run plays the scene
  // The retry cleared the flow's modes; its request for the game mode waits while the runner goes on.
  EXPECT_EQ(flowGetRequestedMode(), kModeGame) << Where();
}

// The scene opens with event 0 (opens on black): it loads, plays its view in event-camera mode, and hands
// back to play.
class StageChainOpening : public StageChain {
 protected:
  StageChainOpening() { introEvent_ = 0; }
};

TEST_F(StageChainOpening, TheOpeningEventPlaysThenTheRunGoesToPlay) {
  stickForward_ = false;
  bool sawEvent = false, sawEventMode = false, sawView = false;
  while (frame_ < kFrameLimit && playFrames_ < 30) {
    Step();
    sawEvent = sawEvent || eventRunningNumber() == 0;
    sawEventMode = sawEventMode || taskSystem.eventCameraMode;
    ViewRecord view;
    if (eventCameraGetMatrix(&view) && view.position.y == 80.0f && view.position.z == 200.0f) sawView = true;
  }
  EXPECT_TRUE(sawEvent) << Where();
  EXPECT_TRUE(sawEventMode) << Where();
  EXPECT_TRUE(sawView) << Where();
  ASSERT_EQ(playFrames_, 30) << Where();
  EXPECT_EQ(eventScriptRunning(), 0) << Where();
  EXPECT_EQ(taskSystem.eventCameraMode, 0) << Where();
  EXPECT_EQ(drawEnabled, 1) << Where();
}
