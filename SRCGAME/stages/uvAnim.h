// Texture-coordinate animation: objects that animate their surfaces (running water, screens, signs) shift
// the texture coordinates of the strips drawn with one texture, in steps at given frames, directly in the
// model's loaded chunk data. The chunk data is shared, so every object drawing the model sees the shift.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

struct ObjectNode;

struct UvAnimStep {
  float du;
  float dv;
  s32 frames;  // after the previous step
  s32 reserved;
};
struct UvAnimEntry {
  s32 texture;  // compared with the low 14 bits of a texture chunk's id
  UvAnimStep* steps;
  s32 count;
  s32 counter;  // run time
};
struct UvAnimTable {
  UvAnimEntry* entries;
  s32 count;
};
static_assert(sizeof(UvAnimStep) == 16 && offsetof(UvAnimStep, frames) == 8);
static_assert(sizeof(UvAnimEntry) == 16 && offsetof(UvAnimEntry, steps) == 4 && offsetof(UvAnimEntry, counter) == 12);
static_assert(sizeof(UvAnimTable) == 8);

// One frame of every entry: the steps whose running sum equals the entry's counter fire; the counter runs
// through total + 1 frames.
void uvAnimStep(ObjectNode* tree, UvAnimTable* table);
// Shifts u and v (16-bit wrap-around) of every strip drawn with the texture in every model of the tree.
void uvAnimShiftTree(ObjectNode* tree, s32 du, s32 dv, s32 texture);
