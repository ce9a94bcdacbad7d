// Enemy kind 22: a standing enemy that shows itself only once it has been out of view, charges two orbs
// at its arms' ends and, when the placement's trigger fires, opens and drops a volley of barriers across
// its heading. A barrier lies on the ground aligned with the surface under it; a skater who runs into it
// is stopped dead and turned to the other side. The body task holds the whole behaviour (no brain, no
// humanoid body); barriers live under task 26 and outlive their record.
#pragma once

#include "SRCGAME/enemies/enemyKind22Data.h"
#include "SRCGAME/enemies/enemyTypes.h"

struct CollisionModel;
struct CollisionSegment;
struct ContactRecord;
struct SoundEffectTaskRecord;

// Record flags as kind 22 reads them: 0x100 not shown yet (kEnemyHidden), 0x10 retire, 0x20 finished,
// and its own use of 0x10000: out of view, written by its display every frame.
constexpr u32 kKind22OutOfView = 0x10000;

// Motion states 0 to 4: appear (once), idle (loop), open (once), open idle (loop), close (once).
constexpr s32 kKind22MotionStates = 5;

struct Kind22Body {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;  // 0 to 5
  s32 barrierCount;
  TextureList* textures;
  ObjectNode* tree;
  ObjectNode* shadow;
  ZbMotion* motion;
  float frame;
  s32 motionStarted;
  s32 requestedMotionState;
  s32 motionState;
  CollisionModel* capsule;  // attribute 23
  CollisionModel* sphere;   // attribute 24
  s32 flickerGap;
  s32 flickerTimers[kKind22Flickers];
  s32 flickerYaws[kKind22Flickers];
  Point3 flickerPoint;
  TextureList animated;  // a private copy of the kind's animated list
  TextureNameEntry animatedEntries[kKind22AnimatedEntries];
  Point3 orbPoints[2];
  float orbScale;
  float orbFrame;
  SoundEffectTaskRecord* sound;
};

// Barrier flags.
constexpr u32 kKind22BarrierTouched = 0x1;
constexpr u32 kKind22BarrierNoGround = 0x2;

struct Kind22Barrier {
  TaskRecord task;
  s32 state;  // 0 to 3
  Point3 position;
  s32 angles[3];  // pitch, yaw, roll (0)
  u32 flags;
  Point3 touchPoint;
  TextureList animated;
  TextureNameEntry animatedEntries[kKind22AnimatedEntries];
  ZbMotion* motion;  // idle, then burst after a touch
  float frame;
  CollisionSegment* probe;
  ContactRecord* probeContacts;
  CollisionModel* capsule;  // attribute 25
  ContactRecord* capsuleContacts;
  SoundEffectTaskRecord* sound;
};

// The kind's create, relocation and sound-id entries.
void enemyCreateKind22(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind22(u32 oldBase, u32 newBase);
s32 enemySoundIdKind22(s32 event, s32 argument);

void kind22BodyInit(TaskRecord* task);
void kind22BodyExec(TaskRecord* task);
void kind22BodyDisplay(TaskRecord* task);
void kind22BodyDestroy(TaskRecord* task);

// A barrier under task 26 at the position, turned to the yaw (pitch and roll 0); null without task 26.
Kind22Barrier* kind22BarrierCreate(const Point3* position, s32 yaw);
void kind22BarrierInit(TaskRecord* task);
void kind22BarrierExec(TaskRecord* task);
void kind22BarrierDisplay(TaskRecord* task);
void kind22BarrierDestroy(TaskRecord* task);
