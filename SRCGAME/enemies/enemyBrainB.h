// Brain B: the looping flight brain of the flying kinds. It steers its record round a closed loop of
// path points in three dimensions, toward the player along the shorter way, dives when the player comes
// near, turns back with a half loop, flies forced one-way stretches, lands on marked points where tagging
// stuns it, and climbs away when retired. Between flying and landing it switches the record between fly
// mode and land mode through a braking transition. Each frame it places the record's members at their
// formation points under the record's yaw, pitch and roll.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"

struct CollisionSegment;
struct ContactRecord;
struct EnemyRecord;
struct SprayTarget;

// One point of the loop (placement data of the stage).
struct BrainBPoint {
  Point3 position;
  float targetSpeed;  // the speed to reach at this point
  float length;       // distance to the next point along the loop
  u16 flags;          // kBrainBPoint...
  u16 reserved;
};
static_assert(sizeof(BrainBPoint) == 24 && offsetof(BrainBPoint, targetSpeed) == 12 &&
              offsetof(BrainBPoint, length) == 16 && offsetof(BrainBPoint, flags) == 20);

enum : u16 {
  kBrainBPointBackward = 0x01,  // flags 2 and 4 apply when the stretch from here is flown backward
  kBrainBPointForced = 0x02,
  kBrainBPointAlarm = 0x04,
  kBrainBPointLanding = 0x08,
  kBrainBPointDisabled = 0x10,
};

// The parameter block of a flying kind (kind 8's values; kind 24 takes the same).
struct BrainBParams {
  float acceleration;
  float deceleration;
  float bodyWord2;  // read by the bodies
  float fadeNear;   // read by the bodies
  float fadeFar;
  float arrival;
  s32 turnStep;         // angle units a frame
  s32 retireDelay;      // frames before the members retreat
  s32 transitionHold;   // frames the mode transition holds
  s32 flyPastFrames;    // the fly-past state runs one frame more
  float modeSpeed;      // a mode transition completes below this speed
  float verticalSpeed;  // also the landing speed
  float climb;          // per frame when leaving
  float nearDistance;   // of the player; also the wave controller's keep-alive distance
  float bodyWord14;     // read by the bodies
  float heightTolerance;
  s32 stunFrames;
};
static_assert(sizeof(BrainBParams) == 68 && offsetof(BrainBParams, turnStep) == 24 &&
              offsetof(BrainBParams, nearDistance) == 52 && offsetof(BrainBParams, stunFrames) == 64);
extern const BrainBParams kBrainBParams;

// Record flags of the flying kinds.
constexpr u32 kBrainBFlyMode = 0x10000;
constexpr u32 kBrainBLandMode = 0x20000;
constexpr u32 kBrainBToLanding = 0x100000;     // heading for a landing point
constexpr u32 kBrainBAlarmStretch = 0x400000;  // in an alarm stretch
constexpr u32 kBrainBForcedStretch = 0x800000;
constexpr u32 kBrainBPlayerNear = 0x2000000;
// Member flags the brain sets and reads.
constexpr u32 kBrainBMemberAttack = 0x02;  // cleared while the player is far
constexpr u32 kBrainBMemberRetreat = 0x10;
constexpr u32 kBrainBMemberFinished = 0x20;
constexpr u32 kBrainBMemberStunned = 0x2000;
constexpr u32 kBrainBMemberFly = 0x10000;
constexpr u32 kBrainBMemberLand = 0x20000;
constexpr u32 kBrainBMemberLooping = 0x40000;
constexpr u32 kBrainBMemberLanding = 0x80000;
constexpr u32 kBrainBMemberMayEnd = 0x200000;
constexpr u32 kBrainBMemberForced = 0x800000;

// The states of the brain.
enum : u16 {
  kBrainBStart = 0,
  kBrainBDormant = 1,
  kBrainBEnter = 2,
  kBrainBDecide = 3,
  kBrainBFly = 4,
  kBrainBFlyAt = 5,
  kBrainBFlyPast = 6,
  kBrainBLoopBack = 7,
  kBrainBDescend = 8,
  kBrainBForced = 9,
  kBrainBToLandingState = 10,
  kBrainBLand = 11,
  kBrainBLeave = 12,
  kBrainBTransition = 13,
};

struct BrainBTask {
  TaskRecord task;
  EnemyRecord* record;
  u16 state;    // asked for
  u16 current;  // running; a change resets the sub-step and the counter
  u16 saved;    // where the mode transition returns
  u16 subStep;
  s32 counter;
  const BrainBParams* params;
  s32 previous;
  s32 index;
  s32 cleared;  // cleared at init, read by nothing
  float brakeDistance;
  s32 brakeFrames;
  s32 direction;      // +1 or -1 round the loop
  s32 lastDirection;  // of the last decision
  s32 playerInFront;
  Point3 landing;
  s32 targetYaw;
  SprayTarget* sprayQuery;  // written by the spray query of the next exec pass
  s32 pointCount;
  const BrainBPoint* path;
  CollisionSegment* probe;
  ContactRecord* contacts;
  u32 reserved[6];
};
static_assert(sizeof(BrainBTask) == 220 && offsetof(BrainBTask, record) == 108 &&
              offsetof(BrainBTask, counter) == 120 && offsetof(BrainBTask, landing) == 160 &&
              offsetof(BrainBTask, pointCount) == 180 && offsetof(BrainBTask, contacts) == 192);

void enemyBrainBInit(TaskRecord* task);
void enemyBrainBExec(TaskRecord* task);
void enemyBrainBDestroy(TaskRecord* task);

// What the kind's create function fills: the record, the parameters and the loop. The loop is loaded data:
// it is used only while it lies inside the image, its count held to the points that fit there; a loop of
// no points finishes the record in the first exec.
void enemyBrainBAttach(BrainBTask* brain, EnemyRecord* record, const BrainBParams* params, s32 count, const void* path);
// The brain task as a child of the record, with the loop; null when no task can be made.
BrainBTask* enemyBrainBCreate(EnemyRecord* record, const BrainBParams* params, s32 count, const void* path);

// The steps the states are made of.
s32 enemyBrainBMoveToTarget(BrainBTask* brain);  // 1 on arrival
void enemyBrainBSpeedControl(BrainBTask* brain, float length);
void enemyBrainBBrakePlan(BrainBTask* brain);
void enemyBrainBChooseDirection(BrainBTask* brain);
void enemyBrainBNextPoint(BrainBTask* brain);
s32 enemyBrainBRequestMode(BrainBTask* brain, u32 mode);         // 1 when the transition was started
s32 enemyBrainBApproachHeight(BrainBTask* brain, float height);  // 1 within the tolerance
void enemyBrainBProbeRegister(BrainBTask* brain);
void enemyBrainBProbeRead(BrainBTask* brain);
s32 enemyBrainBFaceTarget(BrainBTask* brain);  // 1 once the yaw faces the current point
// The index one usable point on from i in the direction; i itself when there is no other usable point.
s32 enemyBrainBStep(const BrainBTask* brain, s32 i, s32 direction);
