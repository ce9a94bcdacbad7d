// The HUD counters' tests: the stage-play block with digit fonts whose glyphs tell themselves apart by
// colour (24 x 32, symbols 12 wide), can icons, the result texts and the countdown models; the tutorial
// block with its 25 icon models and motions; a scene of a chosen type and flags; a save record; a player
// task 106 with cans. Sprites are read back from the queue; the countdown's model draws, the icons' motion
// draws, the DJ voice and the store achievement are recorded by link-time wrappers (hud_wraps.cpp).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "stageplay_fixture.h"

// The run's tests replace the counter's and the time display's creation at link time; these make the real
// ones.
extern "C" {
TaskRecord* __real__Z16canCounterCreateP10TaskRecordi(TaskRecord* parent, s32 mode);
TaskRecord* __real__Z13timeHudCreateP10TaskRecordi(TaskRecord* parent, s32 mode);
}

namespace hudtest {

inline TaskRecord* CanCounterCreate(TaskRecord* parent, s32 mode) {
  return __real__Z16canCounterCreateP10TaskRecordi(parent, mode);
}
inline TaskRecord* TimeHudCreate(TaskRecord* parent, s32 mode) {
  return __real__Z13timeHudCreateP10TaskRecordi(parent, mode);
}

struct MotionDraw {
  const void* root;
  const void* motion;
  float frame;
  s32 mode;
  Matrix44 matrix;  // the current matrix at the draw
};
struct Recorded {
  std::vector<s32> voices;
  std::vector<const void*> models;      // kpCnkEasyDrawObject
  std::vector<Matrix44> modelMatrices;  // the current matrix at each of those draws
  std::vector<MotionDraw> motions;      // zbDrawMotion
  std::vector<s32> achievements;
  bool active = false;  // while set the wrapped calls are recorded and not passed on
};
Recorded& recorded();

// One queued sprite quad.
struct Sprite {
  u32 colour;
  float x, y, depth, width, height;
};

class HudTest : public sptest::StagePlayTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The current scene's type and flags.
  void Scene(s32 type, s32 flags = 0);
  // Task 106 with the cans, their maximum and a position.
  CharaRecord* MakePlayer(s32 cans, s32 maximum);
  // The stage runner's id, a plain task (the tutorial icon lives under it).
  TaskRecord* MakeRunner();
  // Every sprite quad queued since the last display (the text glyphs too).
  static std::vector<Sprite> Sprites();
  // Only those of one colour range: digit glyphs of a row, or a colour exactly.
  static std::vector<Sprite> SpritesOf(u32 colour);
  // The quads whose colour is a digit glyph (any row), in the order queued.
  static std::vector<Sprite> Glyphs();
  // Model and motion n of the tutorial block, as the block holds them in the image.
  static const void* IconModel(s32 n);
  static const void* IconMotion(s32 n);
  static const void* CountdownModel(s32 m);

  std::array<u8, sizeof(SaveRecord)> save{};
  SaveRecord& Save() { return *reinterpret_cast<SaveRecord*>(save.data()); }
};

}  // namespace hudtest
