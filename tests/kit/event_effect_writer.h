// The resources of the event effects in the common data block, for tests: kind 31's blast sets (a model, a
// texture list and a motion for each part, the second set with its own frame counts), the two billboard
// models with their texture list, and the ribbon's four segment models, two end models and texture list.
// Every model is one node whose polygon list is a blend chunk, three null chunks, a texture chunk whose
// texture-id word lies at byte offset 10, and the end. The block is written and relocated at its place.
#pragma once

#include <cstdint>

#include "KAPPO/kpTex.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/zbMotion.h"

namespace kit {

struct EventEffectSpec {
  // Frame counts of the parts of the first blast set (variants other than 0) and the second (variant 0).
  uint16_t firstSet[2] = {90, 20};
  uint16_t secondSet[2] = {40, 20};
  bool billboards = true;
  bool ribbon = true;
};

struct EventEffectModels {
  ObjectNode* blast[2][2] = {};  // set, part
  ZbMotion* blastMotion[2][2] = {};
  TextureList* blastTextures[2][2] = {};
  ObjectNode* billboard[2] = {};
  TextureList* billboardTextures = nullptr;
  ObjectNode* segment[4] = {};
  ObjectNode* end[2] = {};
  TextureList* ribbonTextures = nullptr;
};

// The texture-id word (byte offset 10 of the polygon list) of a model this writer made.
uint16_t* EventEffectTextureWord(ObjectNode* model);

EventEffectModels WriteEventEffects(const EventEffectSpec& spec = {});

}  // namespace kit
