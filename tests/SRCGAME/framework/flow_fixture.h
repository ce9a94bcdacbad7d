// The game-flow tests: a fresh task system over the recording screen of the drawing tests, with every load
// kind's lists empty so that each loader task ends at once, the scripts the flow hands the loader kept in
// order, the service tables emptied, and fake sub-scene tasks that end after some frames and then run an
// action (set an exit code, request a mode).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "FRAMEWORK/video.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/editionServices.h"
#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/task.h"
#include "draw_fixture.h"

namespace flowtest {

using Script = std::vector<std::pair<s32, s32>>;

// What a fake sub-scene does: live this many execs, then run the action and delete itself.
struct FakeScene {
  s32 frames = 1;
  std::function<void()> atEnd;
};
inline std::map<TaskId, FakeScene>& Scenes() {
  static std::map<TaskId, FakeScene> m;
  return m;
}
inline std::map<TaskId, int>& Created() {
  static std::map<TaskId, int> m;
  return m;
}
inline void FakeExec(TaskRecord* t) {
  s32& left = *taskData<s32>(t);
  if (--left > 0) return;
  if (const auto& action = Scenes()[t->id].atEnd) action();
  taskKill(t);
}
inline TaskRecord* StartFake(TaskRecord* parent, TaskId id) {
  ++Created()[id];
  TaskRecord* t = taskCreate(parent, FakeExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, id, 0);
  *taskData<s32>(t) = Scenes()[id].frames;
  return t;
}

class FlowTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    blockPoolInit();
    taskHooks() = TaskHooks{};
    taskInit();
    kpResetMatrixStack();
    ClearTables();
    // Every list of every kind is empty: a loader ends as soon as it runs.
    end_.archive = kArchiveListEnd;
    lists_.assign(256, &end_);
    for (s32 kind = 0; kind < kLoadKindCount; ++kind) loadKindTableSet(kind, lists_.data(), s32(lists_.size()));
    Scenes().clear();
    Created().clear();
    padState = PadState{};
    padState.stickAngle = 0x4000;
    eventDemoSetLast(-1);
    eventDemoSetCurrent(-1);
    std::memset(ImagePtr(kSceneListAddress), 0, sizeof(SceneRecord));
    sceneRecordSelect(0);
    loadingScreenWord = 0;
  }
  void TearDown() override {
    taskDestroyAll();
    // The graffiti sets hold slots of this test's texture table.
    graffitiTexturesRelease(7);
    graffitiTexturesInvalidate(7);
    blockPoolFree();
    loadListsReset();
    ClearTables();
    Scenes().clear();
    GetVideoHooks().loadingScreenShown = nullptr;
    padState = PadState{};
    DrawTest::TearDown();
  }
  static void ClearTables() {
    stagePlayServices() = StagePlayServices{};
    stageServices() = StageServices{};
    frontEndServices() = FrontEndServices{};
    editionServices() = EditionServices{};
    serviceForgetReports();
  }

  // The flow task; its exec notes the loader a state starts before the loader's first turn, in which a
  // loader running beside the loading screen already ends.
  TaskRecord* MakeFlow() {
    current_ = this;
    TaskRecord* t =
        taskCreate(nullptr, flowExec, nullptr, flowInit, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, kTaskRunPaused);
    t->exec = [](TaskRecord* task) {
      flowExec(task);
      current_->NoteLoader();
    };
    return t;
  }
  FlowTaskRecord* flow() { return flowRecord(); }

  // One exec pass; a loader that appeared during it has its script noted.
  void Frame() {
    taskExecFrame();
    NoteLoader();
  }
  void NoteLoader() {
    TaskRecord* loader = taskGet(kTaskIdLoader);
    const bool fresh = loader && (!loaderSeen_ || loader->exec != lastExec_);
    lastExec_ = loader ? loader->exec : nullptr;
    if (fresh && loader->exec == loaderExec) {
      Script s;
      for (const LoadScriptPair* p = reinterpret_cast<LoaderTaskRecord*>(loader)->script; p->kind != kLoadKindEnd; ++p)
        s.push_back({p->kind, p->index});
      scripts_.push_back(s);
    }
    loaderSeen_ = loader != nullptr;
  }
  // Frames until the flow's state function is the given one; false when it is not reached within max.
  bool RunUntil(FlowStateFn state, int max = 400) {
    for (int i = 0; i < max; ++i) {
      if (flow() && flow()->state == state) return true;
      Frame();
    }
    return flow() && flow()->state == state;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The flow put straight into a state.
  void Enter(FlowStateFn state) {
    if (!flow()) MakeFlow();
    flow()->state = state;
  }

  static inline FlowTest* current_ = nullptr;
  std::vector<Script> scripts_;
  bool loaderSeen_ = false;
  TaskCallback lastExec_ = nullptr;
  LoadFileEntry end_{};
  std::vector<LoadFileEntry*> lists_;
};

}  // namespace flowtest
