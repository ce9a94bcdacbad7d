// A kit event played whole through the install's entries: loaded, prepared behind a black screen, its
// scene in event-camera mode with the camera's view and a typed text, and the hand-back to play.
#include <gtest/gtest.h>

#include <cstring>

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/textWindow.h"
#include "SRCGAME/stages/stageHooks.h"
#include "event_fixture.h"

namespace eventtest {
namespace {

using kit::Cmd;

// Fills the hook tables through the same install entry the game code offers, so the tests call
// events through the tables and not directly.
class EventPlay : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    InstallStagePlay();
  }
  // The tables are shared by the whole program. They are emptied here so that a later test does
  // not call into stage play it never installed.
  void TearDown() override {
    enemyHooksReset();
    charaHooksReset();
    stageHooks() = StageHooks{};
    stagePlayServices() = StagePlayServices{};
    EventTest::TearDown();
  }
};

TEST_F(EventPlay, TheInstallFillsTheEventEntries) {
  EXPECT_TRUE(stageHooks().eventScriptStart.filled());
  EXPECT_TRUE(stageHooks().eventScriptStartFlagged.filled());
  EXPECT_TRUE(stageHooks().eventScriptRunning.filled());
  EXPECT_TRUE(stageHooks().eventRunningNumber.filled());
  EXPECT_TRUE(enemyHooks().eventCameraCreate.filled());
  EXPECT_TRUE(enemyHooks().eventCameraSetMatrix.filled());
  EXPECT_TRUE(stagePlayServices().eventCameraGetMatrix.filled());
  EXPECT_TRUE(stagePlayServices().eventScriptEnable.filled());
  // With no event started, the entries answer with their idle values: number -1, running 0, and 0
  // from the camera getter, which means no view was given.
  EXPECT_EQ(stageHooks().eventRunningNumber(), -1);
  EXPECT_EQ(stageHooks().eventScriptRunning(), 0);
  float view[16] = {};
  EXPECT_EQ(stagePlayServices().eventCameraGetMatrix(view), 0);
  // The enemies' appearance scene: its own event camera with a fixed view.
  TaskRecord* camera = enemyHooks().eventCameraCreate(run);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->id, kTaskIdEventCamera);
  ViewRecord fixed;
  kpInitView(&fixed);
  fixed.position = {1.0f, 2.0f, 3.0f};
  enemyHooks().eventCameraSetMatrix(&fixed);
  Frame();
  ASSERT_EQ(stagePlayServices().eventCameraGetMatrix(view), 1);
  // The getter fills plain floats that begin with the view's position, so index 0 is x and index 2
  // is z.
  EXPECT_FLOAT_EQ(view[0], 1.0f);
  EXPECT_FLOAT_EQ(view[2], 3.0f);
  // The switch is turned off through one table and the start refused through another, so both are
  // seen to reach the same manager.
  stagePlayServices().eventScriptEnable(0);
  EXPECT_EQ(stageHooks().eventScriptStart(1), nullptr);
}

TEST_F(EventPlay, AnOpeningEventPlaysAndHandsBackToPlay) {
  kit::EventFileWriter w;
  ViewRecord shot;
  kpInitView(&shot);
  shot.position = {50.0f, 60.0f, 70.0f};
  const uint32_t view = w.AddView(shot);
  const uint32_t text = w.AddText("GO");
  // Commands 12 and 20 make the letterbox and the text window while the screen is still black, so
  // both exist when the scene opens.
  w.SetList(0, {Cmd(12), Cmd(15), Cmd(3), Cmd(20), Cmd(100)});
  w.SetList(
      1, {Cmd(81), Cmd(6, static_cast<s32>(view)), Cmd(21, 320, 400, static_cast<s32>(text), 1), Cmd(1, 20), Cmd(100)});
  w.SetList(2, {Cmd(16), Cmd(82), Cmd(100)});
  WriteEvent(0, w);  // event 0 opens on black
  ASSERT_NE(stageHooks().eventScriptStart(0), nullptr);
  EXPECT_EQ(drawEnabled, 0);
  s32 frames = 0;
  // Loading takes a varying number of frames, so the loop waits for event mode itself; the
  // assertion after it catches a run into the limit.
  while (taskSystem.eventCameraMode == 0 && frames < 100) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(taskSystem.eventCameraMode, 1);
  EXPECT_EQ(drawEnabled, 1);
  EXPECT_EQ(stageHooks().eventRunningNumber(), 0);
  EXPECT_EQ(stageHooks().eventScriptRunning(), 1);
  // Full frames are needed because the text is read from recorded draw calls. The text is typed
  // out over frames, so the last call is the one checked for the whole "GO".
  for (s32 i = 0; i < 5; ++i) FullFrame();
  ViewRecord now;
  ASSERT_EQ(eventCameraGetMatrix(&now), 1);
  EXPECT_FLOAT_EQ(now.position.x, 50.0f);
  EXPECT_FLOAT_EQ(now.position.z, 70.0f);
  ASSERT_FALSE(DrawnTexts().empty());
  EXPECT_EQ(DrawnTexts().back().text, "GO");
  EXPECT_EQ(DrawnTexts().back().x, 320);
  const auto* bars = reinterpret_cast<const LetterboxTask*>(taskGet(kTaskIdLetterbox));
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->state, 3);
  // The scene's wait is only 20 frames, so 60 leave room for it and for the ending list.
  for (s32 i = 0; i < 60 && eventScriptRunning(); ++i) Frame();
  EXPECT_EQ(eventScriptRunning(), 0);
  EXPECT_EQ(taskSystem.eventCameraMode, 0);
  EXPECT_EQ(eventRunningNumber(), -1);
  EXPECT_EQ(taskGet(kTaskIdEventCamera), nullptr);
  EXPECT_EQ(taskGet(kTaskIdTextWindowFirst), nullptr);
  EXPECT_NE(bars->state, 3) << "the bars slide out";
}

}  // namespace
}  // namespace eventtest
