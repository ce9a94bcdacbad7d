// Brain A: the one brain task of a humanoid squad (kinds 0 to 5, 7 and 9). It moves the squad's centre
// (the record's position) through the box map toward the player, keeps the members' formation points
// around it, joins squads of its kind into columns, pauses now and then, raises the alarm that the squad
// controller turns into attacks, and runs away or ends when the squad is retired. Its layout (record,
// state, saved state, counter, parameters first; an exec that reacts to the finished and retire flags
// before it runs its state table) is the pattern every brain follows.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyHumanoidParams.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"

struct CollisionSegment;
struct ContactRecord;
struct SoundEffectTaskRecord;

struct EnemyBrain {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;
  s32 savedState;  // the state a pause returns to
  s32 counter;
  const EnemyHumanoidParams* params;
  Point3 centre;  // the squad's moving point
  s32 yaw;        // the heading the centre steers by
  Vector3 wallNormal;
  Vector3 direction;  // the last unit movement direction
  float arrivalDistance;
  Point3 lastInside;  // the record's last position inside the box map
  CollisionSegment* groundProbe;
  ContactRecord* groundContacts;
  SoundEffectTaskRecord* spottedSound;
  SoundEffectTaskRecord* attackSound;
};
static_assert(sizeof(EnemyBrain) == 200 && offsetof(EnemyBrain, record) == 108 && offsetof(EnemyBrain, params) == 124 &&
              offsetof(EnemyBrain, centre) == 128 && offsetof(EnemyBrain, lastInside) == 172 &&
              offsetof(EnemyBrain, attackSound) == 196);

// The members' flag the brain reads beside the body flags: kind 7's members still arriving.
constexpr u32 kMemberArriving = 0x100000;
// The frames the brain waits at most for kind 7's members.
constexpr s32 kBrainHoldFrames = 300;
// The largest angle (16-bit) between the player's reversed travel and the squad's for a head-on attack.
constexpr s32 kBrainHeadOnAngle = 5460;

using EnemyBrainState = void (*)(EnemyBrain* brain);
constexpr s32 kEnemyBrainStates = 13;
extern const EnemyBrainState enemyBrainStates[kEnemyBrainStates];

void enemyBrainStateStart(EnemyBrain* brain);
void enemyBrainStateWait(EnemyBrain* brain);
void enemyBrainStateHold(EnemyBrain* brain);
void enemyBrainStateDecide(EnemyBrain* brain);
void enemyBrainStateRoute(EnemyBrain* brain);
void enemyBrainStateDirect(EnemyBrain* brain);
void enemyBrainStateReturn(EnemyBrain* brain);
void enemyBrainStateAttack(EnemyBrain* brain);
void enemyBrainStateAfterAttack(EnemyBrain* brain);
void enemyBrainStatePause(EnemyBrain* brain);
void enemyBrainStateRetire(EnemyBrain* brain);
void enemyBrainStateRunAway(EnemyBrain* brain);
void enemyBrainStateStun(EnemyBrain* brain);

void enemyBrainInit(TaskRecord* task);
void enemyBrainExec(TaskRecord* task);
void enemyBrainDestroy(TaskRecord* task);

// The steps the states share.
void enemyBrainGroundStep(EnemyBrain* brain);
void enemyBrainProbe(EnemyBrain* brain);
// 0 when no route node is left (or a centre node is followed by the end), else 1.
s32 enemyBrainRouteStep(EnemyBrain* brain);
// The distance left to the target point after this step; -1 when the step would leave the map.
float enemyBrainApproach(EnemyBrain* brain);
void enemyBrainSpeedTo(EnemyBrain* brain, float speed);
// 1 when the player comes head on (and the record's head-on flag is set).
s32 enemyBrainHeadOn(EnemyBrain* brain);
// 1 when a column was formed this call.
s32 enemyBrainJoinColumn(EnemyBrain* brain);
void enemyBrainCheckPause(EnemyBrain* brain);
void enemyBrainStepToward(EnemyBrain* brain);
// Raises the alarm from the chase states (state 7).
void enemyBrainRaiseAlarm(EnemyBrain* brain);

// Takes the record out of its column: its followers lose their leader and chase the player again, and the
// record ahead of it no longer names it. Records of a column point at each other; each one that ends or
// leaves goes through here.
void enemyRecordLeaveColumn(EnemyRecord* record);
// The members of the record's list holding the flag.
s32 enemyRecordMembersWith(const EnemyRecord* record, u32 flag);
