// The skaters' tuning: one movement block shared by every character and one parameter block per kind,
// selected through a table of 17 pointers (kind 16, the selected character, uses kind 0's block). Both
// blocks are words addressed by their byte offsets, as the mode code reads them; the program data is in
// charaParams.cpp, which the kit's writers share through this header.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

// A word of a tuning block: frames, angles and counts are integers, the rest floats.
union ParamWord {
  s32 i;
  float f;
};
static_assert(sizeof(ParamWord) == 4);

constexpr s32 kCharaKindCount = 17;
constexpr s32 kCharaKindSelected = 16;

// SkaterMoveParams: 256 bytes, one block for all characters.
struct SkaterMoveParams {
  ParamWord words[64];
  s32 i(s32 offset) const { return words[offset / 4].i; }
  float f(s32 offset) const { return words[offset / 4].f; }
};
static_assert(sizeof(SkaterMoveParams) == 256);

// Byte offsets of SkaterMoveParams that this layer reads.
enum SkaterMoveOffset : s32 {
  kMoveInvulnerableFrames = 0,  // after a hit
  kMoveHoldTimerFrames = 4,     // hold timer started when the invulnerability ends with hold slots taken
  kMoveObject27Block = 8,
  kMoveDashFrames = 232,
};

// A probe geometry set: five points in the character's frame (front and back ground probe, three head
// points) and two collider kind words.
struct CharaProbeTemplate {
  Point3 points[5];
  s32 kinds[2];
};
static_assert(sizeof(CharaProbeTemplate) == 68);

// CharaParams: 640 bytes per kind.
struct CharaParams {
  s32 healthMax;                 // 0
  s32 word4;                     // 4
  s32 gestureSet;                // 8: 0..2
  s32 sprayCansMax;              // 12
  float holdTime;                // 16
  float holdDrain;               // 20
  float holdPressDrain;          // 24
  s32 lowHealth;                 // 28: below it the low-health motions and the hurt face
  s32 damage[10];                // 32..68
  ParamWord tuning[56];          // 72..292, read through f() and i()
  CharaProbeTemplate probes[5];  // 296, 364, 432, 500, 568
  s32 word636;
  s32 i(s32 offset) const { return reinterpret_cast<const ParamWord*>(this)[offset / 4].i; }
  float f(s32 offset) const { return reinterpret_cast<const ParamWord*>(this)[offset / 4].f; }
};
static_assert(sizeof(CharaParams) == 640);
static_assert(offsetof(CharaParams, sprayCansMax) == 12 && offsetof(CharaParams, lowHealth) == 28 &&
              offsetof(CharaParams, damage) == 32 && offsetof(CharaParams, tuning) == 72 &&
              offsetof(CharaParams, probes) == 296 && offsetof(CharaParams, word636) == 636);

// Byte offsets of CharaParams, named where a reader needs them.
enum CharaParamOffset : s32 {
  kParamHealthMax = 0,
  kParamGestureSet = 8,
  kParamSprayCansMax = 12,
  kParamHoldTime = 16,
  kParamLowHealth = 28,
  kParamHoldDamage = 36,  // the second damage amount, also taken each time the hold timer ends
  kParamTopSpeed = 72,
  kParamTopSpeedDash = 76,
  kParamSpeedLimit = 104,
  kParamTurnLimit = 156,  // 25486: the turn normaliser and the limit of the stick tests' "away"
  // Parameters the ground mode names without an offset, given fixed free words here.
  kParamRampSlope = 96,          // 182: the slope above which a jump on ground 10 is a ramp jump
  kParamRampSpeed = 100,         // 1.851852: ... and the speed above which it is
  kParamAxisStepSlow = 108,      // 1820: heading step toward ground 10's axis below kParamAxisSpeed
  kParamAxisStepFast = 112,      // 910: ... at or above it
  kParamAxisSpeed = 116,         // 1.851852
  kParamSteepLimit = 120,        // 546: steepness outside plus or minus this turns the heading downhill
  kParamSteepStepDash = 124,     // 91: the step with the dash held at full steepness
  kParamSteepStep = 128,         // 910: the step at full steepness
  kParamSteepFull = 132,         // 6371: the steepness counted as full
  kParamSteepDivisorDash = 136,  // 9
  kParamSteepDivisor = 140,      // 5
  kParamHeadingStep = 144,       // 1820: the stick's heading step per unit of turn rate
  kParamHoldLimit = 240,         // 3..15
};

// The shared movement block and the 17 kind pointers the characters read; tests may point an entry at
// their own block. charaParamsRestore puts the program's data back.
extern SkaterMoveParams skaterMoveParams;
extern const CharaParams* charaParamsTable[kCharaKindCount];
void charaParamsRestore();
// The program's block of kind 0..15 (16 answers kind 0's).
const CharaParams* charaParamsProgram(s32 kind);
