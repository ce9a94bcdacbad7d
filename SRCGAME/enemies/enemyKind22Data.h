// Kind 22's program data, shared with the kit's writers: the kind's parameters, the layout of its data
// block (the enemy archive's file 45) and the static tables whose words the kind's relocation rebases into
// the data slot the block was read to.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/zbMotion.h"

struct Kind22Params {
  SphereRecord bound;  // the depth fade's bounding point, in body space
  float fadeNear;
  float fadeFar;
  s32 barriers;         // a volley
  s32 barrierInterval;  // frames between barriers (the counter runs one frame more)
  s32 restFrames;       // before the trigger is consulted again
};
// Every value given.
extern const Kind22Params kKind22Params;

// The resources of the kind's data block, in the order of its static tables.
enum Kind22Resource : s32 {
  kKind22BodyTree = 0,
  kKind22SecondTree,
  kKind22BodyMotion0,  // five body motions, 0 to 4
  kKind22BarrierTree = kKind22BodyMotion0 + 5,
  kKind22BarrierIdle,
  kKind22BarrierBurst,
  kKind22Flicker0,  // three flicker model trees
  kKind22OrbTree = kKind22Flicker0 + 3,
  kKind22OrbMotion,
  kKind22ShadowTree,
  kKind22ResourceCount,
};
constexpr s32 kKind22BodyMotions = 5;
constexpr s32 kKind22Flickers = 3;

// Ours: the block opens with a 16-byte header (its first word 0xE0000016), then one 64-byte cell per
// resource in the order above holding the resource's first record (a tree's root node, a motion's 8-byte
// head); every other record lies from kKind22DataFree on, named by its offset from the block's start.
constexpr u32 kKind22DataMark = 0xE0000016u;
constexpr u32 kKind22CellSize = 0x40;
constexpr u32 kind22Cell(s32 resource) { return 0x10 + kKind22CellSize * static_cast<u32>(resource); }
constexpr u32 kKind22DataFree = kind22Cell(kKind22ResourceCount);

// The body nodes the three points are posed at: the flicker point at node 1's origin, the orbs on nodes
// 9 and 11 (given).
constexpr s16 kKind22FlickerNode = 1;
constexpr s16 kKind22OrbNodes[2] = {9, 11};
extern const Point3 kKind22OrbOffsets[2];

// The animated texture list of the flicker models and the barrier.
constexpr s32 kKind22AnimatedEntries = 10;

// The kind's static tables. The resource words hold addresses inside the data slot the kind last
// occupied (at program start: slot 0's, the addresses the block's offsets have there), each moved from
// the old slot to the new one by the relocation; the texture lists are the kind's texture group's.
struct Kind22Tables {
  ObjectNode* bodyTree;
  ObjectNode* secondTree;
  ZbMotion* bodyMotions[kKind22BodyMotions + 1];  // ended by a zero word
  ObjectNode* barrierTree;
  ZbMotion* barrierMotions[2];  // idle, burst
  ObjectNode* flickers[kKind22Flickers];
  ObjectNode* orbTree;
  ZbMotion* orbMotion;
  ObjectNode* shadowTree;
  TextureList* bodyTextures;
  TextureList* orbTextures;
  TextureList* animatedTextures;  // the kind's 10-entry list below
  TextureList animated;
  TextureNameEntry animatedEntries[kKind22AnimatedEntries];
};

Kind22Tables& kind22Tables();
// The resource word of a resource (the slot its relocation rebases).
void** kind22ResourceWord(s32 resource);
// Puts every resource word back to slot 0's address and empties the texture words (program start;
// tests start over with it together with the kinds' slots).
void kind22TablesReset();
