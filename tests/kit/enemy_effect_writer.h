// The enemies' effect resources of the common data block for tests: the impact motion and the blast parts'
// motions with chosen frame counts (tracks without channels, so the nodes keep their own places), and the
// two billboard models, each one node whose chunk model holds a polygon list with a blend chunk and then a
// texture chunk. The block is written and relocated at its place; everything lies in the image.
#pragma once

#include <cstdint>

#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/zbMotion.h"

namespace kit {

struct EnemyEffectSpec {
  uint16_t impactFrames = 6;
  uint16_t blastAFrames = 12;
  uint16_t blastBFrames = 40;
  bool billboardModels = true;
};

struct EnemyEffects {
  ZbMotion* impact = nullptr;
  ZbMotion* blastA = nullptr;
  ZbMotion* blastB = nullptr;
  ObjectNode* billboard[2] = {nullptr, nullptr};
  // The texture word (the one after the texture chunk's head) of each billboard model's polygon list.
  uint16_t* textureWord[2] = {nullptr, nullptr};
};

EnemyEffects WriteEnemyEffects(const EnemyEffectSpec& spec = {});

}  // namespace kit
