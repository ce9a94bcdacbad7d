// Kind 4's thrown object: a short-lived task under the throwing body that flies unseen in an arc toward
// where the player will be, bursts where it lands into a lingering hazard the player is touched by, and
// fades away.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"

struct CollisionModel;
struct CollisionSegment;
struct ContactRecord;
struct ObjectNode;
struct SoundEffectTaskRecord;
struct ZbMotion;

constexpr u32 kThrownHidden = 0x100;
constexpr s32 kThrownFlightFrames = 60;
constexpr s32 kThrownAimFrames = 15;

struct EnemyThrown {
  TaskRecord task;
  s32 state;  // 0 aim, 1 fly, 2 burst, 3 linger, 4 end
  float alpha;
  s32 variant;  // the burst's model pair and hazard (0 or 1)
  Point3 position;
  s32 angles[3];  // pitch, yaw, roll
  float horizontalSpeed;
  float verticalSpeed;
  u32 flags;
  s32 aimVariant;  // 0..2
  s32 frameCounter;
  ObjectNode* burstModels[2];
  ZbMotion* burstMotions[2];  // null until the burst and once done
  float burstFrames[2];
  CollisionSegment* segment;
  ContactRecord* segmentContacts;
  CollisionModel* hazard;  // group 8, mask 1
  ContactRecord* hazardContacts;
  SoundEffectTaskRecord* sound;
  s32 reserved[2];
};
static_assert(sizeof(EnemyThrown) == 216 && offsetof(EnemyThrown, position) == 120 &&
              offsetof(EnemyThrown, burstModels) == 164 && offsetof(EnemyThrown, sound) == 204);

// Creates the object under the body at the position with the aim variant; null when no task could be made.
EnemyThrown* enemyThrownCreate(TaskRecord* body, const Point3* position, s32 aimVariant);
void enemyThrownInit(TaskRecord* task);
void enemyThrownExec(TaskRecord* task);
void enemyThrownDisplay(TaskRecord* task);
void enemyThrownDestroy(TaskRecord* task);
// The point the object aims at for the player's position, heading, speed and the aim variant (variant 1
// turns to the side the draw picks).
Point3 enemyThrownAimPoint(const Point3& player, s32 heading, float speed, s32 aimVariant, bool right);
