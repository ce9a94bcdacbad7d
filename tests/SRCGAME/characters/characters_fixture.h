// A fresh image, task system and character layer per test; the flow's tutorial and vibration answers are
// scripted through the link-time wrappers of flow_script.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"

namespace charatest {

struct FlowScript {
  s32 step = -1;      // what tutorialCurrentStep answers
  s32 stepsDone = 0;  // tutorialStepDone calls
  std::vector<std::pair<s32, float>> vibrations;
};
FlowScript& Flow();

constexpr u32 kStreamArea = 0x20300000;  // a place of the image no fixed address uses
constexpr u32 kStreamArea2 = 0x20310000;
constexpr u32 kSegmentArea = 0x20320000;

// The reference points into the mapped image, so it may be used only between SetUp's dvMapMemory
// and TearDown's dvUnmapMemory.
inline SceneRecord& Scene() { return *ImagePtr<SceneRecord>(kSceneListAddress); }
// Looks the id up afresh on each call and gives null once the task is gone, which is how the tests
// notice a deletion. The cast does not check what kind of task it got.
inline ControllerRecord* Ctrl(TaskId id) { return reinterpret_cast<ControllerRecord*>(taskGet(id)); }
inline CharaRecord* Chara(TaskId id) { return reinterpret_cast<CharaRecord*>(taskGet(id)); }

inline SkaterStartRecord Start(s32 kind = 0, Point3 position = {}, s32 heading = 0, float speed = 0.0f) {
  SkaterStartRecord s{};
  s.kind = kind;
  s.speed = speed;
  s.position = position;
  s.heading = heading;
  return s;
}

// Slot 0 gives controller 102 and character 106, slot 1 gives 103 and 107. The record keeps the
// start pointer itself, so the start must stay alive as long as the record is used.
inline SkaterSpawnRecord SpawnRecord(void* start, s32 type, s32 slot, u32 flags = 0) {
  SkaterSpawnRecord r{};
  r.start = start;
  r.charaFlags = flags;
  r.controllerType = type;
  r.controllerId = skaterSlots[slot].controllerId;
  r.charaId = skaterSlots[slot].charaId;
  r.childIdFirst = skaterSlots[slot].childIdFirst;
  r.childIdLast = skaterSlots[slot].childIdLast;
  r.slot = slot;
  return r;
}

// What the controller's exec left in the input, frame by frame, for controllers made with RecordingExec.
inline std::vector<InputFrame>& Inputs() {
  static std::vector<InputFrame> inputs;
  return inputs;
}
// The input is copied after ctrlExec has run, so the list also gets the frame loaded by the exec
// that ends the controller.
inline void RecordingExec(TaskRecord* task) {
  ctrlExec(task);
  Inputs().push_back(reinterpret_cast<ControllerRecord*>(task)->input);
}
// Hands ctrlInit the spawn record's address as the integer task argument. Pass ctrlExec as exec to
// keep a controller's frames out of Inputs().
inline ControllerRecord* MakeController(const SkaterSpawnRecord& spawn, TaskCallback exec = RecordingExec) {
  return reinterpret_cast<ControllerRecord*>(taskCreateArg(nullptr, exec, nullptr, ctrlInit, nullptr,
                                                           kControllerRecordSize, spawn.controllerId,
                                                           static_cast<s32>(reinterpret_cast<uintptr_t>(&spawn)), 0));
}

inline bool SameFrame(InputFrame a, InputFrame b) { return std::memcmp(&a, &b, 4) == 0; }

class CharaTest : public testing::Test {
 protected:
  // The image is mapped first; if that fails, the assertion leaves SetUp at once and gtest skips
  // the test body. The script, the input list and the hooks are globals that outlive a test, so
  // they are reset here.
  void SetUp() override {
    ASSERT_TRUE(dvMapMemory());
    Flow() = FlowScript{};
    Inputs().clear();
    blockPoolInit();
    taskHooks() = TaskHooks{};
    taskInit();
    kpResetMatrixStack();
    charaHooksReset();
    charaParamsRestore();
    skaterTableClear();
    skaterCounter = 0;
    stagePlayServices().hudIconShow = nullptr;
    std::memset(&padState, 0, sizeof padState);
    drawEnabled = 1;
    serviceForgetReports();
  }
  // Tasks go first, while the block pool and the image they may refer to still exist; the mapping
  // goes last.
  void TearDown() override {
    taskDestroyAll();
    blockPoolFree();
    charaHooksReset();
    charaParamsRestore();
    stagePlayServices().hudIconShow = nullptr;
    dvUnmapMemory();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) taskExecFrame();
  }
};

}  // namespace charatest
