// The stage play's tests: a fresh task system over the recording screen of the drawing tests (640 x 480,
// the virtual screen maps one to one) with a queue that holds a whole wipe, the screen effects' module state back to
// its start, and a frame that runs the exec pass and then the display pass into an emptied queue.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/draw_fixture.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/captionPanel.h"
#include "SRCGAME/stageplay/screenWipe.h"

namespace sptest {

class StagePlayTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // The wipe queues 361 strips of 4 vertices in one frame: 1,620 vertices a buffer.
    kpExitPolygonQueue();
    kpInitPolygonQueue(2000, 2000, -2000, 100, 2000);
    kpSetStripRestart(1);
    blockPoolInit();
    taskHooks() = TaskHooks{};
    taskInit();
    kpResetMatrixStack();
    stagePlayServices() = StagePlayServices{};
    serviceForgetReports();
    screenWipeReset();
    captionPanel = CaptionPanel{0, kCaptionPanelIdle, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0};
  }
  void TearDown() override {
    taskDestroyAll();
    blockPoolFree();
    stagePlayServices() = StagePlayServices{};
    taskHooks() = TaskHooks{};
    captionPanel = CaptionPanel{0, kCaptionPanelIdle, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0};
    DrawTest::TearDown();
  }
  // A stand-in for the game-flow task 6, which the effects live under.
  TaskRecord* MakeFlowTask() {
    return taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), 6, 0);
  }
  // The display pass alone, into an emptied queue.
  void Display() {
    kpQueueReset();
    taskDisplayFrame();
  }
  void Frame() {
    taskExecFrame();
    Display();
  }
};

}  // namespace sptest
