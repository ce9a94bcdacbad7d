// The event objects' tests: the stage play's drawing fixture with a stand-in event-script manager (task
// 2390 in event-camera mode) whose commands are carried out one by one, the event objects' module state
// emptied, the enemy kinds' states back to their start and the recording wrappers on.
#pragma once

#include <cstdint>
#include <cstring>

#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/stageplay/eventObjects.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "event_wraps.h"
#include "kit/collision_writer.h"
#include "stageplay_fixture.h"

namespace evtest {

class EventObjectsTest : public sptest::StagePlayTest {
 protected:
  void SetUp() override {
    StagePlayTest::SetUp();
    std::memset(ImagePtr<void>(kCommonBlockAddress), 0, sizeof(CommonBlockHeader));
    enemyKindSlotsReset();
    eventObjectsReset();
    std::memset(eventKindRequestA, 0, sizeof eventKindRequestA);
    std::memset(eventKindRequestB, 0, sizeof eventKindRequestB);
    language_ = gameLanguage;
    gameLanguage = 1;
    evwraps::Start();
    manager_ = reinterpret_cast<EventScriptTask*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(EventScriptTask), kTaskIdEventScripts,
        kTaskRunEventCamera));
  }
  void TearDown() override {
    taskDestroyAll();
    evwraps::Stop();
    eventObjectsReset();
    enemyKindSlotsReset();
    gameLanguage = language_;
    std::memset(ImagePtr<void>(kCommonBlockAddress), 0, sizeof(CommonBlockHeader));
    StagePlayTest::TearDown();
  }
  // A command word naming a record in the image.
  static s32 Word(const void* p) { return static_cast<s32>(reinterpret_cast<uintptr_t>(p)); }
  void Command(s32 type, s32 p1 = 0, s32 p2 = 0, s32 p3 = 0, s32 p4 = 0) {
    const EventCommand c{type, p1, p2, p3, p4};
    eventObjectsCommand(manager_, &c);
  }
  // The manager goes as at the end of an event, with everything it made.
  void EndEvent() {
    taskKill(&manager_->task);
    Frame();
    manager_ = nullptr;
  }
  EventScriptTask* manager_ = nullptr;
  kit::ImageArena arena_{0x20F00000u, 0x20F80000u};

 private:
  s32 language_ = 0;
};

}  // namespace evtest
