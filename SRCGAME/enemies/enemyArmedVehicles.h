// Enemy kinds 13, 15 and 32, the armed path vehicles: one task under the record drives a closed loop of
// path points from the placement, follows the ground, jumps at marked points, fires bursts of aimed shots
// at a player close in front and volleys of homing missiles at one in range. Painted, a vehicle stops
// attacking, drives to the nearer exit of its loop, leaves the ground there, crashes, explodes and stays
// as a burning wreck, even after its placement group is gone. Kind 15 has its own data, parameters and
// sounds; kind 32 is kind 15 whose missiles wait for the placement's trigger and a player above y 120.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;

void enemyCreateKind13(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind13(u32 oldBase, u32 newBase);
void enemyRelocateKind15(u32 oldBase, u32 newBase);

// ---- Loaded and static data

enum EnemyKind13PointFlags : u16 {
  kPointBackwards = 0x1,  // the other flags apply when travelling backwards instead
  kPointJump = 0x2,
  kPointShoot = 0x4,
  kPointExit = 0x8,
  kPointSkipped = 0x10,
  kPointMissiles = 0x20,
};

// A point of the placement's closed loop (loaded data); point 0 is the start.
struct EnemyKind13PathPoint {
  Point3 position;
  float targetSpeed;  // per frame
  float length;       // to the next point
  u16 flags;
  u16 pad;
};
static_assert(sizeof(EnemyKind13PathPoint) == 24 && offsetof(EnemyKind13PathPoint, targetSpeed) == 12 &&
              offsetof(EnemyKind13PathPoint, length) == 16 && offsetof(EnemyKind13PathPoint, flags) == 20);

struct EnemyKind13Params {
  float acceleration;
  float braking;
  float gravity;
  float fadeNear;  // times the lens factor
  float fadeFar;
  float arrival;
  float missileRange;
  float shootRange;
  float jumpRange;
  s32 greatestTurn;
  s32 turnGrowth;
  s32 standTurn;  // also the roll's and the level-out's step
  s32 turnThreshold;
  s16 missilePairs;
  s16 missileCooldown;
  s16 missileInterval;
  s16 pad;
};
static_assert(sizeof(EnemyKind13Params) == 60);
extern const EnemyKind13Params kKind13Params;
extern const EnemyKind13Params kKind15Params;  // kind 32's too

struct EnemyKind13Gun {
  u16 reload;  // wind-up and reload frames
  u16 shots;   // a burst
  u16 between;
  u16 pad;
  s32 probeWindow;
  float unread0;
  s32 unread1, unread2, unread3;
};
extern const EnemyKind13Gun kKind13Gun;

// Ours: where each item lies in the kind's data file (kinds 13 and 15 alike), shared with the kit's writer.
constexpr s32 kKind13Trees = 5;  // body near, body far, wreck near, wreck far, shadow
constexpr s32 kKind13BodyMotions = 7;
constexpr s32 kKind13WreckMotions = 2;
constexpr s32 kKind13Parts = 8;
namespace kind13layout {
constexpr u32 TreeAt(s32 i) { return 0x1000u + 0x400u * static_cast<u32>(i); }
constexpr u32 BodyMotionAt(s32 i) { return 0x2400u + 0x10u * static_cast<u32>(i); }
constexpr u32 WreckMotionAt(s32 i) { return 0x2480u + 0x10u * static_cast<u32>(i); }
constexpr u32 PartAt(s32 i) { return 0x3000u + 0x100u * static_cast<u32>(i); }
constexpr u32 PartMotionAt(s32 i) { return 0x2800u + 0x10u * static_cast<u32>(i); }
constexpr u32 kCollisionAt = 0x2900u;
constexpr u32 kMeshAt = 0x2A00u;
constexpr u32 kBlockMinimum = 0x3800u;
}  // namespace kind13layout

// The slot words of one kind (13 or 15), as if its block lay in data slot 0 until relocated.
struct EnemyKind13Slots {
  u32 trees[kKind13Trees];
  u32 bodyMotions[kKind13BodyMotions];
  u32 wreckMotions[kKind13WreckMotions];
  u32 parts[kKind13Parts];
  u32 partMotions[kKind13Parts];
  u32 collision;
  u32 mesh;
};
// Variant 0 kind 13's, 1 kind 15's (kind 32 reads 15's).
EnemyKind13Slots* enemyKind13Slots(s32 variant);
void enemyKind13SlotsReset();
// Once relocated, else null.
ObjectNode* enemyKind13Tree(s32 variant, s32 n);
ZbMotion* enemyKind13BodyMotion(s32 variant, s32 n);
ZbMotion* enemyKind13WreckMotion(s32 variant, s32 n);

// Ours: the launch points (four sets of two, in the vehicle's frame), the muzzle and the fire table.
constexpr s32 kKind13LaunchSets = 4;
extern const Point3 kKind13LaunchPoints[kKind13LaunchSets][2];
extern const Point3 kKind13Muzzle;
constexpr s32 kKind13Fires = 14;
extern const Point3 kKind13FireTable[kKind13Fires];

// ---- The vehicle

// Record flags of these kinds (beside the common ones).
constexpr u32 kArmedHidden = 0x100;
constexpr u32 kArmedDormant = 0x1;
constexpr u32 kArmedAirborne = 0x80;
constexpr u32 kArmedGrounded = 0x200;
constexpr u32 kArmedTagged = 0x2000;
constexpr u32 kArmedOutOfView = 0x20000;
constexpr u32 kArmedMayShoot = 0x40000;
constexpr u32 kArmedMayFire = 0x80000;  // missiles
constexpr u32 kArmedMayJump = 0x100000;
constexpr u32 kArmedGunBusy = 0x400000;
constexpr u32 kArmedExitReached = 0x800000;
constexpr u32 kArmedWreck = 0x1000000;
constexpr u32 kArmedStopAndFace = 0x2000000;
constexpr u32 kArmedShotsHit = 0x20000000;
constexpr u32 kArmedProbeMade = 0x40000000;

constexpr s32 kArmedVariant13 = 0, kArmedVariant15 = 1, kArmedVariant32 = 2;
constexpr float kArmedDriveFull = 2.3148148f;
constexpr float kArmedDriveWeight = 0.432f;
constexpr float kArmedHighAbove = 120.0f;  // kind 32 fires at a player above it
constexpr s32 kArmedFireEvery = 10;
constexpr s32 kArmedWreckCounter = 0;  // the save record's counter of wrecks
constexpr s32 kArmedWreckAchievement = 10;
constexpr s32 kArmedWrecksForAchievement = 5;

struct EnemyKind13Body {
  TaskRecord task;
  EnemyRecord* record;
  u8 state;  // 0 to 18
  u8 gunState;
  u8 motion;
  u8 previousMotion;
  u8 motionStarted;
  u8 pad0[1];
  s16 exitIndex;
  s16 direction;  // +1 or -1 along the loop
  s16 variant;
  s16 delay;
  s16 pad1;
  s32 target;  // path point index
  float brakingDistance;
  s32 brakingFrames;
  Point3 groundPoint;
  s32 aim[2];  // pitch, yaw
  s16 shotsLeft;
  s16 pairsLeft;
  s16 shotTimer;
  s16 launchSet;
  s16 cooldown;
  s16 facing;
  Vector3 lastVelocity;
  s32 targetYaw;
  s32 previousYaw;
  s32 roll;
  Point3 muzzle;
  s32 turnRate;
  s32 pointCount;
  const EnemyKind13PathPoint* points;
  SphereRecord viewBounds;
  ZbMotion* work;
  float flashFrame;
  s32 flashing;
  float wheelFrame;
  float frame;        // the current motion's
  float secondFrame;  // the drive blend's idle motion
  float blendWeight;
  s32 stateCounter;
  s32 motionCounter;
  s32 fireCount;  // fire billboards made
  s32 partCounters[3];
  float partFades[6];
  float wreckFade;
  CollisionSegment* probe;
  ContactRecord* probeContacts;
  CollisionModel* bodySphere;
  CollisionModel* bodyModel;
  CollisionMeshModel* bodyMesh;
  ContactRecord* contacts[3];
  CollisionModel* wreckSpheres;
  SoundEffectTaskRecord* engineSound;
  SoundEffectTaskRecord* gunSound;
  s32 probeResult;  // the gun's line probe answer (1 blocked)
  s32 wreck;        // the display routine: 0 normal, 1 wreck
  s32 probed;       // the probe was registered last frame: its contacts are this frame's to read
  s32 reserved[18];
};
static_assert(sizeof(EnemyKind13Body) == 444);

void enemyKind13Init(TaskRecord* task);
void enemyKind13Exec(TaskRecord* task);
void enemyKind13Display(TaskRecord* task);
void enemyKind13Destroy(TaskRecord* task);

// The tests and steps of the vehicle.
s32 enemyKind13MissileTest(EnemyKind13Body* body);
s32 enemyKind13ShootTest(EnemyKind13Body* body);
// Chooses the next path point on arrival (direction, stop-and-face, the point's flags).
void enemyKind13NextPoint(EnemyKind13Body* body);
// The drive motion's weight against the idle motion at a speed (0 idle, 1 drive).
float enemyKind13DriveBlend(float speed);
// The nearer exit point by summed lengths either way and the direction toward it; -1 when the loop has none.
s32 enemyKind13NearerExit(const EnemyKind13Body* body, s32* direction);
void enemyKind13Gun(EnemyKind13Body* body);
// The wreck's end of the explosion: the group keeps its children, the wreck counter rises.
void enemyKind13BecomeWreck(EnemyKind13Body* body);

// ---- The missile

constexpr s32 kMissileTrail = 30;
constexpr s32 kMissileLife = 300;
enum EnemyKind13MissileFlags : u32 {
  kMissileShown = 0x10000,
  kMissileFlash = 0x20000,
  kMissileExhaust = 0x40000,
  kMissileTrailOn = 0x200000,
};

struct EnemyKind13Missile {
  TaskRecord task;
  s32 state;
  Point3 position;  // shown
  Point3 truePosition;
  Point3 start;
  Point3 target;
  s32 angles[3];
  float speed;
  s32 turnRate[2];  // pitch, yaw
  s32 wobblePhase;
  s32 wobbleStep;
  float wobbleAmplitude;
  Vector3 wobbleAxis;
  u32 flags;
  Point3 trail[kMissileTrail];
  s32 trailIndex;
  float trailScroll;
  float flashFrame;
  float exhaustFrame;
  float exhaustFade;
  s32 frames;
  s32 variant;
  TextureList* trailTextures;
  CollisionSegment* segment;
  CollisionModel* sphere;
  ContactRecord* segmentContacts;
  ContactRecord* sphereContacts;
  SoundEffectTaskRecord* sound;
  s32 reserved[27];
};
static_assert(sizeof(EnemyKind13Missile) == 732);

EnemyKind13Missile* kind13MissileCreate(TaskRecord* parent, const Point3* start, const Point3* target, s32 variant);
void kind13MissileInit(TaskRecord* task, s32 variant);
void kind13MissileExec(TaskRecord* task);
void kind13MissileDisplay(TaskRecord* task);
void kind13MissileDestroy(TaskRecord* task);
void kind13MissileSteer(EnemyKind13Missile* missile);
