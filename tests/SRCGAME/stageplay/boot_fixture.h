// The boot screens' and the title's tests: the stage play's task system over the recording screen, a
// stand-in flow task 6 (its record real, its exec empty), the Start button, music and menu sounds
// scripted and recorded (title_wraps.h), a recording screen rectangle behind drawQuad2D, a counter behind
// the front end's save reset, kit save slots in the local store and overlay openers of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/stageplay/logoScreen.h"
#include "SRCGAME/stageplay/stagePlayHooks.h"
#include "SRCGAME/stageplay/title.h"
#include "kit/save_slot.h"
#include "kit/store_fixture.h"
#include "stageplay_fixture.h"
#include "title_wraps.h"

namespace boottest {

// One sprite quad of the queue: its top-left corner, size and top-left colour.
struct QueuedSprite {
  float x, y, width, height;
  u32 colour;
};

struct Quad {
  float x0, y0, x1, y1, depth;
  u32 colour;
  s32 attribute;
};

class BootTest : public sptest::StagePlayTest {
 protected:
  void SetUp() override {
    StagePlayTest::SetUp();
    fx_.Start();
    buSystemInit(15, 255, nullptr, nullptr);
    titletest::calls() = {};
    titletest::calls().on = true;
    padState = PadState{};
    logoFirstRun = 1;
    quads().clear();
    resets() = 0;
    stagePlayHooks().drawQuad2D = [](float x0, float y0, float x1, float y1, float depth, u32 colour, s32 attribute) {
      quads().push_back({x0, y0, x1, y1, depth, colour, attribute});
    };
    frontEndServices() = FrontEndServices{};
    frontEndServices().saveDataReset = [] { ++resets(); };
    SetOverlayOpeners({});
    flow_ = reinterpret_cast<FlowTaskRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0));
    flow_->exitCode = -1;
  }
  void TearDown() override {
    taskDestroyAll();
    SetOverlayOpeners({});
    frontEndServices() = FrontEndServices{};
    stagePlayHooks() = StagePlayHooks{};
    titletest::calls() = {};
    padState = PadState{};
    logoFirstRun = 1;
    buSystemInit(15, 255, nullptr, nullptr);
    StagePlayTest::TearDown();
  }

  static std::vector<Quad>& quads() {
    static std::vector<Quad> q;
    return q;
  }
  static s32& resets() {
    static s32 n = 0;
    return n;
  }

  // A frame with the pad's newly pressed bits and the Start button as given.
  void Step(u32 pressed = 0, bool start = false, bool held = true) {
    padState.pressed = pressed;
    titletest::calls().startPressed = start;
    titletest::calls().startHeld = start && held;
    quads().clear();
    Frame();
    padState.pressed = 0;
    titletest::calls().startPressed = false;
    titletest::calls().startHeld = false;
  }

  // Every four-vertex strip queued since the last display, as a sprite.
  static std::vector<QueuedSprite> QueuedSprites() {
    std::vector<QueuedSprite> out;
    for (const drawtest::Strip& s : Strips())
      if (s.v.size() == 4) out.push_back({s.v[0].x, s.v[0].y, s.v[2].x - s.v[0].x, s.v[1].y - s.v[0].y, s.v[0].colour});
    return out;
  }

  // The task's record while it runs (null once gone or asked to go).
  template <class T>
  static T* Live(TaskId id) {
    TaskRecord* t = taskGet(id);
    return t && !(t->flags & kTaskKill) ? reinterpret_cast<T*>(t) : nullptr;
  }

  // A system file in the slot's cloud folder: the slot holds a game.
  void UseSlot(int slot) {
    kit::WriteSlotFile(fx_.folder(), slot, "ZUBTOK___SYS", kit::SaveFileImage(std::vector<unsigned char>(600, 7)));
  }

  kit::StoreFixture fx_;
  FlowTaskRecord* flow_ = nullptr;
};

}  // namespace boottest
