// The path walkers' program data: the walk classes and the per-model reactions, the walker tables of the
// stage sets (where each set's stage data keeps the trees and motions, and the texture lists the program
// holds for them), shared with the kit's walker writer so that kit-made stage data and the program agree.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

struct ObjectNode;
struct TextureList;
struct ZbMotion;

constexpr s32 kPathWalkerModels = 76;  // models 0..75; a list ends at a first byte of 255 or 76 and above
constexpr s32 kPathWalkerClasses = 25;
constexpr s32 kPathWalkerReactionMotions = 9;
constexpr s32 kPathWalkerSetModelFirst = 59;  // the set shared by stage sets 4 and 5 has models 59..75 only

// Reaction motions, entries of a set's reaction list.
enum : s32 {
  kWalkerReactDodgeLeft = 0,
  kWalkerReactDodgeRight = 1,
  kWalkerReactStumble = 2,
  kWalkerReactAfter = 3,
  kWalkerReactTakeOff = 4,
  kWalkerReact45Right = 5,
  kWalkerReact45Left = 6,
  kWalkerReact46Right = 7,
  kWalkerReact46Left = 8,
};
// Walk motions that are also the after motions of models 45 and 46.
constexpr s32 kWalkerAfterMotion45 = 23;
constexpr s32 kWalkerAfterMotion46 = 24;

// A walk class: its speed and its ambient sound (id 0: none) with the interval in frames.
struct PathWalkerSpeedClass {
  float speed;
  s16 ambientSound;
  u16 ambientInterval;
};
static_assert(sizeof(PathWalkerSpeedClass) == 8);

// A model's own ambient sound (id 0: none) and its reaction sound.
struct PathWalkerReaction {
  s16 ambientSound;
  s16 reactionSound;
  s32 ambientInterval;
};
static_assert(sizeof(PathWalkerReaction) == 8);

extern const PathWalkerSpeedClass pathWalkerSpeedClasses[kPathWalkerClasses];
extern const PathWalkerReaction pathWalkerReactions[kPathWalkerModels];

// The walker tables of one stage set as its stage data holds them (pointers as relocated; null: none).
struct PathWalkerSetBlock {
  ObjectNode* trees[kPathWalkerModels];
  ZbMotion* walkMotions[kPathWalkerClasses];
  ZbMotion* reactionMotions[kPathWalkerReactionMotions];
};
static_assert(sizeof(PathWalkerSetBlock) == 440 && offsetof(PathWalkerSetBlock, walkMotions) == 304 &&
              offsetof(PathWalkerSetBlock, reactionMotions) == 404);

// The four walker sets: stage sets 0, 1 and 2, and the one shared by sets 4 and 5.
constexpr s32 kPathWalkerSets = 4;
// Ours: where each set's stage data keeps its block (below the scene list, past the districts' sample
// blocks).
constexpr u32 kPathWalkerSetBlockAddress[kPathWalkerSets] = {0x20DD0000u, 0x20DD0200u, 0x20DD0400u, 0x20DD0600u};
// The walker set of a stage set: 0, 1, 2 for sets 0..2, 3 for sets 4 and 5, -1 for the sets without walkers.
constexpr s32 pathWalkerSetOf(s32 stageSet) {
  return stageSet >= 0 && stageSet <= 2 ? stageSet : stageSet == 4 || stageSet == 5 ? 3 : -1;
}

// The set's texture list for a model (the program's data; null outside the set's models).
TextureList* pathWalkerSetTextures(s32 set, s32 model);
