// Enemy kind 17, the armed patroller: one walker on foot that appears out of sight, walks between the
// look points of its placement, routes through the box map, chases the player once its trigger fires,
// stops within reach to fire a volley of aimed shots, rests after long pursuits, stares at graffiti
// being painted, is knocked about by the player and can itself be painted. One task is its brain and its
// body at once; its motion controller is in enemyKind17Motion.cpp.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotion.h"

struct CollisionModel;
struct CollisionSegment;
struct ContactRecord;
struct SoundEffectTaskRecord;
struct SprayTarget;
struct TextureList;

void enemyCreateKind17(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind17(u32 oldBase, u32 newBase);
s32 enemySoundIdKind17(s32 event, s32 argument);

// The kind's block in its data slot: where each item lies from the block's start.
constexpr u32 kPatrollerTreeOffsets[4] = {0x4C08, 0x9828, 0xF7A0, 0xC7D0};
constexpr s32 kPatrollerMotionCount = 24;
constexpr u32 kPatrollerMotionOffsets[kPatrollerMotionCount] = {
    0x10BD4, 0x10D7C, 0x23194, 0x13440, 0x15B68, 0x169DC, 0x18444, 0x18EBC, 0x1966C, 0x19E1C, 0x1A368, 0x1A8A4,
    0x1AC8C, 0x1B638, 0x1BD10, 0x1C3E8, 0x1D060, 0x1E4D0, 0x1F1AC, 0x20284, 0x20D64, 0x21C40, 0x228B8, 0x23068,
};
// The end of the block's last item the kind reads (the highest motion's record).
constexpr u32 kPatrollerBlockMinimum = 0x23194 + 8;

// The kind's slot words: image addresses into the block, stored as if it lay in data slot 0 until the
// first relocation rebases them. The motion list ends with a zero word.
struct EnemyPatrollerSlots {
  u32 trees[4];
  u32 motions[kPatrollerMotionCount];
  u32 end;
};
EnemyPatrollerSlots* enemyKind17Slots();
// The slots as at program start (tests start over with them).
void enemyKind17SlotsReset();
// Tree n (0 the main one) and motion n once the block was relocated, else null.
ObjectNode* enemyKind17Tree(s32 n);
ZbMotion* enemyKind17Motion(s32 n);

// The parameter block, by entry.
struct EnemyPatrollerParams {
  u32 moveFrames;      // 0: movement frames before a rest
  u32 restFrames;      // 1
  u32 routeFrames;     // 2: route following before planning again
  float walkSpeed;     // 3
  float attackSpeed;   // 4
  float unread5;       // 5
  float acceleration;  // 6
  float deceleration;  // 7
  float fireReach;     // 8
  float arriveLook;    // 9: look-point arrival distance
  float nearWalking;   // 10
  float nearChasing;   // 11
  float stopDistance;  // 12: the chase step does not move closer
  float unread13;      // 13
  float fadeNear;      // 14
  float fadeFar;       // 15
  float fadeLimit;     // 16: also the view range for appearing and the chase range when retiring
  float gravity;       // 17
  float maxFall;       // 18
  float unread19;      // 19
  s32 unread20;        // 20
  s32 turnStep;        // 21
  s32 unread22;        // 22
  u32 quietFrames;     // 23: frames of quiet after being painted
};
static_assert(sizeof(EnemyPatrollerParams) == 96 && offsetof(EnemyPatrollerParams, fireReach) == 32 &&
              offsetof(EnemyPatrollerParams, fadeLimit) == 64 && offsetof(EnemyPatrollerParams, turnStep) == 84 &&
              offsetof(EnemyPatrollerParams, quietFrames) == 92);
extern const EnemyPatrollerParams kPatrollerParams;

// The volley block, by entry.
namespace patrollervolley {
enum : s32 { kShotGap = 7, kShots = 10, kThirdDelay = 12, kFirstDelay = 14, kAimWindow = 15, kEntries = 16 };
}
extern const s32 kPatrollerVolley[patrollervolley::kEntries];

// A look point of the placement.
struct EnemyLookPoint {
  Point3 position;
  s32 word;
};
static_assert(sizeof(EnemyLookPoint) == 16 && offsetof(EnemyLookPoint, word) == 12);

// Record flags of this kind (beside EnemyRecordFlags).
constexpr u32 kPatrollerChasing = 0x100000;
constexpr u32 kPatrollerPainted = 0x200000;
constexpr u32 kPatrollerCounted = 0x400000;
constexpr u32 kPatrollerAiming = 0x20000000;
constexpr u32 kPatrollerAimFired = 0x40000000;

// Sound cues of the kind's bank (kind 17 = bank part 17).
constexpr s32 kPatrollerCue = 0x110000;
// The shared bank's walking loop.
constexpr s32 kPatrollerWalkLoop = -6;

struct EnemyPatroller {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;        // 0..22
  s32 resumeState;  // the state a rest returns to
  u32 timer;        // frames in the route state
  const EnemyPatrollerParams* params;
  Point3 leadPoint;
  Point3 lastPosition;
  s32 savedYaw;
  Vector3 displacement;
  s32 shotsLeft;  // goes to -3
  s32 side;       // 0 or 1: which weapon-arm motions play
  s32 lookCount;
  const EnemyLookPoint* lookPoints;
  s32 lookIndex;
  s32 turnTargetYaw;
  s32 chaseYaw;
  s32 shot;  // the aiming shot's result word: 1 while its line was found blocked
  Vector3 push;
  s32 unstickTimer;
  Point3 unstickPoint;
  s32 unstickSide;
  Point3 lastInBox;
  ObjectNode* mainTree;
  TextureList* textureList;
  // The motion controller.
  s32 motionState;
  s32 lastMotionState;
  s32 subStep;
  ZbMotion* motionA;
  float frameA;
  ZbMotion* motionB;
  float frameB;
  float blendWeight;
  float blendTarget;
  ZbMotion* overlayMotion;
  float overlayFrame;
  ZbMotion* effect;  // the flash shown while firing
  float effectFrame;
  float runFrame;
  ZbMotion* works[2];
  // Collision.
  CollisionSegment* probe;
  ContactRecord* probeContacts;
  CollisionModel* bodyModel;
  CollisionModel* handModel;
  ContactRecord* modelContacts;
  ContactRecord* handContacts;
  // Sounds.
  SoundEffectTaskRecord* voice;
  SoundEffectTaskRecord* loop;
  SoundEffectTaskRecord* fire;
  SprayTarget* sprayQuery;
};

void enemyPatrollerInit(TaskRecord* task);
void enemyPatrollerExec(TaskRecord* task);
void enemyPatrollerDisplay(TaskRecord* task);
void enemyPatrollerDestroy(TaskRecord* task);

// The steps the states share, for the states and the tests.
// The remaining x-z distance, 0.0 when it does not move, -1.0 when the new point leaves the box map.
float enemyPatrollerChaseStep(EnemyPatroller* e);
// 0 when the route is finished, else 1.
s32 enemyPatrollerFollowRoute(EnemyPatroller* e);
void enemyPatrollerPlayerContact(EnemyPatroller* e);
void enemyPatrollerCollision(EnemyPatroller* e);

// The motion controller.
using EnemyPatrollerMotionState = void (*)(EnemyPatroller* e);
constexpr s32 kPatrollerMotionStates = 18;
extern const EnemyPatrollerMotionState enemyPatrollerMotionStates[kPatrollerMotionStates];
void enemyPatrollerMotionUpdate(EnemyPatroller* e);
void enemyPatrollerLean(EnemyPatroller* e);
// The frame of the lean motion for a pitch (16-bit units).
float enemyPatrollerLeanFrame(s32 pitch);
