// The stage's two light sets: the stage light that the stage models drawn in the Easy and Simple modes
// use, and the character light handed to the characters' drawing. Each follows a table of rows, one per
// section, set at once or faded over some frames on a section change.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

// A row of the stage light table (loaded data).
struct StageLightRow {
  float red, green, blue;  // colour factors
  float dx, dy, dz;        // world direction
  float intensity;
  float ambient;
};
static_assert(sizeof(StageLightRow) == 32 && offsetof(StageLightRow, dx) == 12 &&
              offsetof(StageLightRow, intensity) == 24 && offsetof(StageLightRow, ambient) == 28);

// A row of the character light table (loaded data); only the low byte of each colour value counts.
struct StageColorRow {
  s32 lightRed, lightGreen, lightBlue;
  s32 ambientRed, ambientGreen, ambientBlue;
  float direction[3];
};
static_assert(sizeof(StageColorRow) == 36 && offsetof(StageColorRow, ambientRed) == 12 &&
              offsetof(StageColorRow, direction) == 24);

void stageLightInit(float red, float green, float blue, float dx, float dy, float dz, float intensity, float ambient,
                    const StageLightRow* table);
void stageLightOff();
// Rows below 0 or at or beyond the stage's section count are ignored; a fade over 0 frames or fewer sets
// the row at once.
void stageLightSet(s32 row);
void stageLightFadeTo(s32 row, s32 frames);
void stageColorInit(u32* lightColor, u32* ambientColor, float* direction, s32 lightRed, s32 lightGreen, s32 lightBlue,
                    s32 ambientRed, s32 ambientGreen, s32 ambientBlue, float direction1, float direction2,
                    float direction3, const StageColorRow* table);
void stageColorOff();
void stageColorSet(s32 row);
void stageColorFadeTo(s32 row, s32 frames);
// One fade step of both sets; the stage light's direction is turned into the space of the current matrix.
void stageLightStep();
// Hands both sets on: the stage light to the graphics library, the character light to its destinations.
void stageLightsApply();
float* stageColorFloats();
void stageLightGetColor(float* red, float* green, float* blue);
// The stage light's direction as last handed to the graphics library.
const float* stageLightUnitDirection();
