// The take-off every ground mode leaves the ground by, and the air mode that follows it: jumps, drops and
// targeted launches set up by a feature word per surface class, the arc, the steering in the air and the
// landing back into a ground mode.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/characters/charaMode.h"

struct CharaRecord;

// Bits of a take-off class's feature word.
enum CharaTakeOffBit : u32 {
  kTakeOffJump = 0x1,
  kTakeOffDrop = 0x2,
  kTakeOffStagger = 0x4,
  kTakeOffTargeted = 0x8,
  kTakeOffSpeedJump = 0x10,
  kTakeOffBoost = 0x20,
  kTakeOffNudgeA = 0x40,
  kTakeOffEdge = 0x80,
  kTakeOffRailPush = 0x100,
  kTakeOffStop = 0x200,
  kTakeOffTilt = 0x400,
  kTakeOffRoute = 0x800,
  kTakeOffBrake = 0x1000,  // also the second nudge
  kTakeOffNudgeC = 0x2000,
  kTakeOffLateral = 0x4000,
};
constexpr s32 kTakeOffClasses = 9;
extern const u16 charaTakeOffFeatures[kTakeOffClasses];
// The fall variant a jump action takes at the top of its arc.
s32 charaFallAction(s32 jumpAction);

// The jump phases.
enum CharaJumpPhase : s32 {
  kJumpRising = 0,
  kJumpDropping = 1,
  kJumpFalling = 2,
  kJumpTumbling = 3,
  kJumpDeep = 4,
};

extern const CharaReactionTable charaAirReactions;
extern const CharaClassTable charaAirClasses;

// Leaves the ground by the surface class 0..8.
void charaTakeOff(CharaRecord* chara, s32 klass);
void charaTakeOffApply(CharaRecord* chara, u32 features);
// The arc: rising for n frames to the height, falling by the gravity of m frames.
void charaSetJumpArc(CharaRecord* chara, float height, s32 n, s32 m);
void charaSetFallArc(CharaRecord* chara, s32 m);
void charaTiltReset(CharaRecord* chara);
void charaTakeOffBoost(CharaRecord* chara);
void charaTakeOffNudgeA(CharaRecord* chara);
void charaTakeOffNudgeB(CharaRecord* chara);
void charaTakeOffNudgeC(CharaRecord* chara);

void charaModeAir(CharaRecord* chara);
// One frame of the arc and the steering, before the air probes.
void charaAirStep(CharaRecord* chara);
// The landing of the class into a ground mode.
void charaLand(CharaRecord* chara, s32 klass);

void airClassFree(CharaRecord* chara);
void airClassFreeUnlock(CharaRecord* chara);
void airClassBump93(CharaRecord* chara);
void airClassBump94(CharaRecord* chara);
void airClassRebound(CharaRecord* chara);
void airClassDeflect(CharaRecord* chara);
void airClassBounceBack(CharaRecord* chara);
void airClassBounceAny(CharaRecord* chara);
void airClassLand(CharaRecord* chara);
void airClassKnock(CharaRecord* chara);
void airClassKnockHard(CharaRecord* chara);
void airClassKnockAny(CharaRecord* chara);
void airClassKnockAnyHard(CharaRecord* chara);
void airClassWallRide(CharaRecord* chara);
void airClassGrind(CharaRecord* chara);
