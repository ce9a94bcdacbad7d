// The stage runner's and the run's tests: the stage layers reset, a scene list and mission set of the test's
// own written into the image, a manual clock, and the calls the run makes into the characters, the loader and
// the screens not yet built replaced at link time (run_fixture.cpp) by recording stand-ins: spawns make a
// plain controller 102 and character 106, a loader task 7 lives a set number of frames, the graffiti picture
// task 13 lives until the test ends it, and an opening event may switch event-camera mode on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HOST/base/report.h"
#include "HOST/clock/clock.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"

namespace runtest {

struct Call {
  std::string name;
  TaskRecord* parent;
  s32 value;
};

struct Fakes {
  std::vector<Call> calls;
  std::vector<std::vector<LoadScriptPair>> loads;  // every loader script started, up to its end pair
  s32 loaderFrames = 2;                            // exec turns a stand-in loader lives
  bool eventMode = false;                          // an opening event switches event-camera mode on
  bool spawn = true;                               // the spawns make the player's tasks
  // The calls of one name, in order.
  std::vector<Call> Of(const std::string& name) const;
  // Names of all calls, in order.
  std::vector<std::string> Names() const;
};
Fakes& fakes();

struct SceneSpec {
  s32 type = 0;
  s32 category = 0;
  s32 rival = 0;
  s32 special = 0;
  s32 stage = 6;
  s32 flags = 0;
  s32 areaIndex = 0;
  s32 introEvent = -1;
  s32 progress = 0;
};

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the scene list (one record per scene given) and a mission set of n stage records into the image.
  void WriteScenes(const std::vector<SceneSpec>& scenes, s32 stages = 1);
  // A stand-in flow task 6 holding the selection record; the runner under it.
  TaskRecord* MakeFlow();
  TaskRecord* MakeRunner(s32 areaModule = 6);
  StageRunner* Runner() { return reinterpret_cast<StageRunner*>(taskGet(kTaskIdRunner)); }
  SessionTask* Run() { return reinterpret_cast<SessionTask*>(taskGet(kTaskIdRun)); }
  // The exec pass (nothing here draws).
  void Frame(s32 n = 1);
  // Frames until the run exists (at most limit); answers the frames run.
  s32 FramesUntilRun(s32 limit = 60);
  // Frames until the run is in the state (at most limit); answers whether it got there.
  bool FramesUntilState(s32 state, s32 limit = 60);

  s32 selection[4] = {0, 6, 0, 0};
  host::ManualClock clock{123456789};
  std::vector<std::string> asserts;
  std::vector<std::string> unimplemented;

 private:
  host::Clock* previousClock_ = nullptr;
  host::ReportSink previousSink_;
};

}  // namespace runtest
