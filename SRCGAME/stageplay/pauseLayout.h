// The program data of the intro card and pause screen (task 30): the district map views, the card layout
// tables and the card texts' places by language word. Models and motions are named by the console address
// of their word in the stage-play block (or the tutorial block), the words the kit's writers fill too.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/stageplay/stagePlayData.h"

constexpr s32 kPauseDistricts = 6;
constexpr s32 kPauseMapViewsMax = 6;
constexpr u32 kTutorialDataConsole = 0x8C9F0000u;

// The console address of a word of the stage-play block.
constexpr u32 StagePlayWord(u32 offset) { return kStagePlayDataConsole + offset; }

// A map view: the view is set up as a 640 x 480 screen with distance 500 around the centre.
struct PauseMapView {
  s32 centreX, centreY;
  float z;
  float scale;
  const u32* models;  // console addresses of model words, ended by 0
};
static_assert(sizeof(PauseMapView) == 20);

enum : s32 {
  kPauseRowHidden0 = 0,
  kPauseRowHidden1 = 1,
  kPauseRowVolume = 2,  // scaled by the master volume setting
  kPauseRowTitle = 3,
  kPauseRowPlain = 4,
  kPauseRowHidden5 = 5,
};

// A card layout row; a table ends at a row whose model is 0. Motions of 0 are none.
struct PauseLayoutRow {
  float x, y, z;
  float scale;
  s32 kind;
  u32 model;  // console address of the model's word
  u32 pauseMotion;
  u32 introMotion;
};
static_assert(sizeof(PauseLayoutRow) == 32);

struct PauseTextPlace {
  s32 firstX, firstY, secondX, secondY;
};

// The district's views (null for none) and their number.
const PauseMapView* pauseMapViews(s32 district, s32* count);
// The layouts; null where there is none (the intro of district 3, districts outside 0..5).
const PauseLayoutRow* pausePauseLayout(s32 district);
const PauseLayoutRow* pauseIntroLayout(s32 district);
const PauseLayoutRow* pauseTutorialLayout();
// The card texts' places by language word 0..4 (other words take 0's).
const PauseTextPlace& pauseTextPlace(s32 language);
