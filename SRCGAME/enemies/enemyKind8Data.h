// Kind 8's program data, shared with the kit's writers: where each item of the kind's data block lies,
// the slot words that name them, the formations, the parameter blocks of its flying machines (kind 24
// is the same machine with the second pair of models and volley parameters of its own), the bounding
// sphere and the point requests of the machine's part mount and muzzle.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemySquad.h"

// The block's items, offsets from its start (every value given).
constexpr s32 kFlyerTextures = 2;
constexpr s32 kFlyerTrees = 7;
constexpr s32 kFlyerMotions = 21;  // M0 to M20, posed on tree 0
constexpr s32 kFlyerParts = 3;     // P0 to P2, posed on tree 6 (kind 24's part; kind 8's has the same nodes)
constexpr u32 kFlyerTextureOffsets[kFlyerTextures] = {0x0000, 0x5D80};
constexpr u32 kFlyerTreeOffsets[kFlyerTrees] = {0xB170, 0xD3EC, 0x4AD0, 0x799C, 0x4BF4, 0xDE84, 0xDB78};
constexpr u32 kFlyerMotionOffsets[kFlyerMotions] = {
    0xE544,  0xE744,  0xF574,  0xFC08,  0xFD6C,  0x10314, 0x1069C, 0x10D30, 0x11154, 0x1133C, 0x11808,
    0x11A5C, 0x11F1C, 0x12E00, 0x13494, 0x13E34, 0x14820, 0x14B28, 0x15120, 0x154AC, 0x15F84,
};
constexpr u32 kFlyerPartOffsets[kFlyerParts] = {0x16CC4, 0x1789C, 0x18690};
// The end of the last record the kind reads (P2's head).
constexpr u32 kFlyerBlockMinimum = 0x18690 + 8;

// The kind's slot words: image addresses into the block as if it lay in data slot 0 until the first
// relocation rebases them to the slot it was read into. Each motion list ends with a zero word.
struct EnemyFlyerSlots {
  u32 textures[kFlyerTextures];
  u32 trees[kFlyerTrees];
  u32 motions[kFlyerMotions];
  u32 motionsEnd;
  u32 parts[kFlyerParts];
  u32 partsEnd;
};

// The formations of 1 to 5 members: the members' offsets in the record's frame, then the extra point.
constexpr s32 kFlyerMaxMembers = 5;
extern const Point3* const kFlyerFormations[kFlyerMaxMembers];

// The volley parameters: the wave controller's block (words 0, 1, 2 and 6 are the controller's; word 3
// is the shots per volley, word 4 a word kept as data, word 5 the frames between shots), then the frames
// before the first shot and the aim lead.
struct EnemyVolleyParams {
  EnemyWaveParams wave;
  s32 firstShotFrames;
  s32 aimLead;
};
static_assert(sizeof(EnemyVolleyParams) == 36 && offsetof(EnemyVolleyParams, firstShotFrames) == 28);
inline s32 flyerShotsPerVolley(const EnemyVolleyParams& p) { return p.wave.work[0]; }
inline s32 flyerShotInterval(const EnemyVolleyParams& p) { return p.wave.work[2]; }
// Writable: the create function sets the range from the brain block's.
extern EnemyVolleyParams enemyVolleyParamsKind8;
extern EnemyVolleyParams enemyVolleyParamsKind24;

// The machine's bounding sphere for the depth fade (given).
extern const SphereRecord kFlyerBoundSphere;
// The point requests of the machine's draw: node 6 gives the part's mount (base, axis), node 9 the
// muzzle (base, direction).
constexpr s16 kFlyerMountNode = 6;
constexpr s16 kFlyerMuzzleNode = 9;
extern const Point3 kFlyerMountPoints[2];
extern const Point3 kFlyerMuzzlePoints[2];
