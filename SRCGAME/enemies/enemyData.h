// The enemies' program data that the kit's writers share with the program: the 33-row kind table (base
// kinds, placement family and sound bank of every kind), the stage's two enemy sound banks, the textures
// each base kind's texture file holds, and the indexes of the common data block's entries that the
// enemies draw with.
#pragma once

#include "HOST/base/types.h"

constexpr s32 kEnemyKindCount = 33;      // kinds 0..32
constexpr s32 kEnemyBaseKindCount = 23;  // kinds 0..22 own data of their own (kind 4 shares kind 1's)
constexpr s32 kEnemyDataSlotCount = 4;
constexpr u32 kEnemyDataBase = 0x20A00000;  // image address of data slot 0
constexpr u32 kEnemyDataSlotSize = 0x31000;
constexpr s32 kEnemyArchive = 25;          // the enemy archive: base kind k's texture file is 2k, its data 2k + 1
constexpr s32 kEnemyTextureGroupKind = 7;  // slot n's textures are kept as texture-group kind 7 + n

// How a placement's data record is read (the placement's kind decides).
enum EnemyFamily : s8 {
  kEnemyFamilyStandard = 0,  // position, angles, member count
  kEnemyFamilyCounted = 1,   // position, 16-bit member count at byte 22
  kEnemyFamilyPlain = 2,     // position only
  kEnemyFamilySingle = 3,    // position, yaw; one member
  kEnemyFamilyReversed = 4,  // position, angles turned half round
  kEnemyFamilyAngled = 5,    // position, angles, member count
  kEnemyFamilyKind31 = 6,    // the placement's own count only
};

struct EnemyKindRow {
  s8 bases[2];  // the base kinds whose data the kind uses (-1: none); a base kind names itself
  EnemyFamily family;
  s8 pad;
  s32 soundBank;  // the bank file of a base kind's sounds in the sound archive, -1 for none
};
static_assert(sizeof(EnemyKindRow) == 8);

// Every value given.
extern const EnemyKindRow kEnemyKindRows[kEnemyKindCount];

// The stage's two enemy sound banks, loaded as bank types 11 and 12 (given).
constexpr s32 kEnemyStageBankFiles[2] = {49, 33};

// Ours: every base kind's texture file holds kEnemyKindTextures PVR textures in one texture list, texture j
// at byte kEnemyTextureStride x j of the file (read to the start of the kind's data slot).
constexpr s32 kEnemyKindTextures = 2;
constexpr u32 kEnemyTextureStride = 0x400;

// Ours: the indexes of the common data block's pointer table (load kind 6) that hold the enemies' shared
// resources. An entry of 0 is an absent resource: its user draws nothing of it.
enum EnemyCommonEntry : s32 {
  kEnemyCommonShadowModel = 64,
  kEnemyCommonImpactModel,
  kEnemyCommonImpactMotion,
  kEnemyCommonBillboardModel1,
  kEnemyCommonBillboardModel2,
  kEnemyCommonBillboardTextures,  // the 8-frame texture list of both billboards
  kEnemyCommonBlastAModel,        // blast part A: model, texture list, motion
  kEnemyCommonBlastATextures,
  kEnemyCommonBlastAMotion,
  kEnemyCommonBlastBModel,  // blast part B
  kEnemyCommonBlastBTextures,
  kEnemyCommonBlastBMotion,
  kEnemyCommonBlast2AModel,  // the second blast set, where the data give one
  kEnemyCommonBlast2ATextures,
  kEnemyCommonBlast2AMotion,
  kEnemyCommonBlast2BModel,
  kEnemyCommonBlast2BTextures,
  kEnemyCommonBlast2BMotion,
  kEnemyCommonFlashModel1,
  kEnemyCommonFlashModel2,
  kEnemyCommonFlashMotion1,
  kEnemyCommonFlashMotion2,
  kEnemyCommonFlashMotion3,
  kEnemyCommonEffectTextures,
  kEnemyCommonPuffModel,
  kEnemyCommonPuffMotion,
  kEnemyCommonRibbonEnd1,  // the event ribbon's four segment models, by look (0, 2) plus side (0, 1)
  kEnemyCommonRibbonEnd2,
  kEnemyCommonRibbonEnd3,
  kEnemyCommonRibbonEnd4,
  kEnemyCommonRibbonSegments,  // not read (the segment models are the four entries above)
  kEnemyCommonRibbonTextures,
  kEnemyCommonBodyCapsule1,  // the shared body's two capsule collision definitions
  kEnemyCommonBodyCapsule2,
  kEnemyCommonShadowDiscTextures,
  kEnemyCommonShadowDiscModel,
  kEnemyCommonRibbonTip1,  // the event ribbon's end models, by side 0 and 1
  kEnemyCommonRibbonTip2,
  kEnemyCommonEnd,
};
