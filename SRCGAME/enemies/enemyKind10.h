// Enemy kinds 10 and 30: the wheeled launchers. Kind 10 is a squad of one to five four-wheeled vehicles
// driven around a waypoint circuit by the circuit brain in formation; each sits on four wheel probes and
// tilts with the ground, turns its launcher toward the player on its attack turn and lobs a projectile at
// where the player will be 20 frames later, and lets a gunner climb out of its hatch when the player comes
// near. Kind 30 places the same vehicles standing, each at its own placement point, under the watch brain.
// The projectile and the gunner are in enemyKind10Gunner.cpp, the motion controller and the replay entries
// in enemyKind10Motion.cpp.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyKind8Data.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"

struct CollisionDefNode;
struct CollisionMeshModel;
struct CollisionModel;
struct CollisionSegment;
struct ContactRecord;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;
struct ZbPose;

void enemyCreateKind10(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind30(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind10(u32 oldBase, u32 newBase);

// The kind's block in its data slot: where each item lies from the block's start.
constexpr s32 kWheelerTrees = 7;
constexpr s32 kWheelerMotions = 20;       // M0 to M19 on tree 0
constexpr s32 kWheelerGunnerMotions = 3;  // G0 climb out, G1 fire, G2 climb in, on tree 2
constexpr u32 kWheelerTreeOffsets[kWheelerTrees] = {0x549C, 0x57A0, 0x86E0, 0x9F78, 0xD3BC, 0xD6D4, 0xF2B4};
constexpr u32 kWheelerEffectMotionOffsets[2] = {0x142E0, 0x15038};  // of trees 5 and 6
constexpr u32 kWheelerMotionOffsets[kWheelerMotions] = {
    0xF7C0,  0xF874,  0xF928,  0xF9DC,  0xFA90,  0x10E7C, 0x113C8, 0x11914, 0x11A3C, 0x11AF0,
    0x11C3C, 0x12338, 0x12850, 0x129D0, 0x130CC, 0x135E4, 0x13764, 0x13E60, 0x13FDC, 0x1412C,
};
constexpr u32 kWheelerGunnerMotionOffsets[kWheelerGunnerMotions] = {0x10074, 0x10590, 0x10D00};
constexpr u32 kWheelerCollisionOffset = 0x150A0;
constexpr u32 kWheelerMeshOffset = 0x156C8;
// The end of the block's last item the kind reads (the mesh definition's head).
constexpr u32 kWheelerBlockMinimum = kWheelerMeshOffset + 68;

// The kind's slot words: image addresses into the block, stored as if it lay in data slot 0 until the
// first relocation rebases them to the slot it was read into. Each motion list ends with a zero word; -1
// marks an absent item and stays as it is.
struct EnemyWheelerSlots {
  u32 trees[kWheelerTrees];
  u32 effectMotions[2];
  u32 motions[kWheelerMotions];
  u32 motionsEnd;
  u32 gunnerMotions[kWheelerGunnerMotions];
  u32 gunnerMotionsEnd;
  u32 collisionDefinition;
  u32 meshDefinition;
};
EnemyWheelerSlots* enemyKind10Slots();
// The slots as at program start (tests start over with them).
void enemyKind10SlotsReset();
// Tree n, vehicle motion Mn, gunner motion Gn, effect motion n (0 effect A, 1 effect B), the definitions
// and the kind's texture list once the block was relocated, else null.
ObjectNode* enemyKind10Tree(s32 n);
ZbMotion* enemyKind10Motion(s32 n);
ZbMotion* enemyKind10GunnerMotion(s32 n);
ZbMotion* enemyKind10EffectMotion(s32 n);
CollisionDefNode* enemyKind10CollisionDefinition();
CollisionDefNode* enemyKind10MeshDefinition();
TextureList* enemyKind10TextureList();

// One block shared by the vehicles and the circuit brain, which reads entries 0, 1, 3, 4, 6, 7, 8, 10 and
// 16 by number.
struct EnemyWheelerParams {
  float acceleration;
  float braking;
  float speedMargin;   // the target speed is the record's speed plus this
  float wheelGravity;  // fall speed a wheel in the air loses a frame
  float fallLimit;
  float fadeNear;
  float fadeFar;
  float stopDistance;  // within it (x-z) of its place the vehicle brakes
  s32 steerLimit;      // greatest steering turn a frame
  s32 steerGain;       // steering turn gained a frame
  float groundFactor;  // the brain's speed factor on the ground
  s32 spinGain;        // turn-in-place speed gained a frame
  s32 spinLimit;
  s32 launcherStep;
  float gunnerDistance;     // the gunner comes out within it of the player
  float launchMinDistance;  // no launch at a player within it (x-z)
  float reachDistance;      // the brain's
  float unread17;
  float unread18;
  float unread19;
};
static_assert(sizeof(EnemyWheelerParams) == 80 && offsetof(EnemyWheelerParams, wheelGravity) == 12 &&
              offsetof(EnemyWheelerParams, fadeFar) == 24 && offsetof(EnemyWheelerParams, stopDistance) == 28 &&
              offsetof(EnemyWheelerParams, steerLimit) == 32 && offsetof(EnemyWheelerParams, groundFactor) == 40 &&
              offsetof(EnemyWheelerParams, reachDistance) == 64);
extern const EnemyWheelerParams kWheelerParams;
extern const EnemyVolleyParams kWheelerVolleyParams;

extern const SphereRecord kWheelerBoundSphere;
constexpr s32 kWheelerWheels = 4;  // 0 and 1 at the front
extern const Point3 kWheelerWheelOffsets[kWheelerWheels];
constexpr s16 kWheelerLaunchNode = 2;
extern const Point3 kWheelerLaunchPoints[2];  // the launch point, then the aim point behind it
constexpr s16 kWheelerAnchorNode = 1;
extern const Point3 kWheelerAnchorPoint;  // where the gunner stands
constexpr s32 kWheelerMaxMembers = 5;

// A kind-30 placement entry (placement data; entry 0 is the record's own, vehicle i takes entry i + 1).
struct WheelerPlacementEntry {
  Point3 position;
  s32 angles[3];
};
static_assert(sizeof(WheelerPlacementEntry) == 24 && offsetof(WheelerPlacementEntry, angles) == 12);

// Member flags of a vehicle.
constexpr u32 kWheelerWaiting = 0x1;
constexpr u32 kWheelerAttack = 0x2;
constexpr u32 kWheelerRetire = 0x10;
constexpr u32 kWheelerEnded = 0x20;
constexpr u32 kWheelerAtPlace = 0x40;
constexpr u32 kWheelerNotShown = 0x100;
constexpr u32 kWheelerOutOfView = 0x10000;
constexpr u32 kWheelerTurnRequest = 0x20000;
constexpr u32 kWheelerGunnerOut = 0x40000;

// The owner word of the wheel probes: what they touch receives it as the contact's code.
constexpr s16 kWheelerProbeOwner = 65;
// The objects whose wheel contact is heard (sound category 9).
constexpr TaskId kWheelerPropFirst = 1245;
constexpr TaskId kWheelerPropLast = 1308;

// The kind's cues.
constexpr s32 kWheelerCueLaunch = 0xA0000;
constexpr s32 kWheelerCueGunner = 0xA0003;

constexpr s16 kWheelerHatchNone = 8;
constexpr float kWheelerEntryRange = 500.0f;  // replay entries are made this near the player

struct EnemyGunner;

struct EnemyWheeler {
  TaskRecord task;
  EnemyMember member;  // position, flags, targetPoint, next
  s32 angles[3];       // pitch, yaw, roll
  float speed;
  Vector3 direction;
  float playerDistance;  // 3D, each frame
  s32 memberIndex;
  const SphereRecord* boundSphere;
  TaskRecord* brain;  // the circuit brain (kind 10) or the watch brain (kind 30)
  Point3 chassisPoint;
  s16 state;
  s16 motionStarted;
  s16 hatchStarted;
  s16 motionRequest;
  s16 hatchRequest;
  s16 motionState;
  float wheelFall[kWheelerWheels];
  s32 launcherAngle;
  s32 spinRate;
  Point3 wheels[kWheelerWheels];
  s32 turnSide;  // 1 when the last turn in place was to the negative side
  Point3 launchPoint;
  Point3 launchAim;
  s32 launchAngles[3];
  float effectAlpha;
  Point3 throwTarget;
  s32 steerRate;
  Point3 playerLast;    // the player one frame back
  Point3 playerBefore;  // and two
  // Drawing.
  TextureList* textureList;
  ObjectNode* mainTree;
  ObjectNode* secondTree;  // held, never drawn
  ObjectNode* shadowTree;
  ObjectNode* effectTreeA;
  TextureList* effectTexturesA;
  ObjectNode* effectTreeB;
  TextureList* effectTexturesB;
  // Motion.
  ZbMotion* baseMotion;
  ZbMotion* shakeMotion;
  ZbMotion* workMotion;
  ZbMotion* effectMotionA;
  ZbMotion* effectMotionB;
  ZbMotion* hatchMotion;
  float baseFrame;
  float shakeFrame;
  s32 shakeToggle;
  float effectFrameA;
  float effectFrameB;
  float hatchFrame;
  // Collision.
  CollisionSegment* wheelProbes[kWheelerWheels];
  ContactRecord* wheelContacts[kWheelerWheels];
  CollisionModel* collisionModel;
  ContactRecord* contacts;
  CollisionMeshModel* collisionMesh;
  ContactRecord* meshContacts;
  EnemyGunner* gunner;
  SoundEffectTaskRecord* soundA;
  SoundEffectTaskRecord* soundB;
  // Ours: the squad's record, and the hatch anchor of this frame's pose (where the gunner stands).
  EnemyRecord* record;
  Point3 hatchAnchor;
};
static_assert(offsetof(EnemyWheeler, member) == sizeof(TaskRecord));

void enemyKind10Init(TaskRecord* task);
void enemyKind10Destroy(TaskRecord* task);
void enemyKind10Exec(TaskRecord* task);
void enemyKind10Display(TaskRecord* task);
void enemyKind30Exec(TaskRecord* task);
void enemyKind30Display(TaskRecord* task);

const EnemyWheelerParams& enemyKind10Params(const EnemyWheeler* w);
void enemyKind10Steer(EnemyWheeler* w);
void enemyKind10Suspension(EnemyWheeler* w);
void enemyKind10Collision(EnemyWheeler* w);
void enemyKind10Launch(EnemyWheeler* w);
// The wheels at the wheel offsets under the matrix of the chassis point, the yaw, minus the pitch and minus
// the roll.
void enemyKind10PlaceWheels(EnemyWheeler* w, s32 yaw);
// The vehicle's state function for its kind.
void enemyKind10State(EnemyWheeler* w);
void enemyKind30State(EnemyWheeler* w);

// ---- The projectile.
struct EnemyProjectile {
  TaskRecord task;
  s32 state;  // 0 aim, 1 flight, 2 burst
  Point3 position;
  Point3 target;
  float speed;
  Vector3 direction;
  CollisionSegment* segment;
  ContactRecord* segmentContacts;
  CollisionModel* collisionModel;
  ContactRecord* contacts;
  s32 count;  // frames of flight
};
constexpr s32 kProjectileFlightFrames = 14;
constexpr s32 kProjectileLifeFrames = 61;
constexpr float kProjectileRadius = 3.0f;
constexpr s16 kProjectileAttribute = 25;
constexpr s32 kProjectileBlastType = 3;

EnemyProjectile* enemyKind10ProjectileCreate(EnemyWheeler* vehicle, const Point3* from, const Point3* to);
void enemyKind10ProjectileInit(TaskRecord* task);
void enemyKind10ProjectileExec(TaskRecord* task);
void enemyKind10ProjectileDestroy(TaskRecord* task);

// ---- The gunner.
struct EnemyGunnerParams {
  s32 burstPause;
  s32 unread1;
  float unread2;
  s32 burstCount;
  s32 unread4;
  s32 holdFrames;
  s32 unread6;
  s32 unread7;
  s32 aimLead;
};
static_assert(sizeof(EnemyGunnerParams) == 36 && offsetof(EnemyGunnerParams, holdFrames) == 20 &&
              offsetof(EnemyGunnerParams, aimLead) == 32);
extern const EnemyGunnerParams kGunnerParams;

// Gunner flags.
constexpr u32 kGunnerEnded = 0x20;
constexpr u32 kGunnerNotShown = 0x100;
constexpr u32 kGunnerFinished = 0x10000;
constexpr u32 kGunnerOpenRequest = 0x20000;
constexpr u32 kGunnerCloseRequest = 0x40000;
constexpr u32 kGunnerAimHeld = 0x20000000;
constexpr u32 kGunnerAimStarted = 0x40000000;

constexpr s32 kGunnerTurnStep = 5461;
constexpr s32 kGunnerLeaveFrames = 150;
constexpr float kGunnerBurstDistance = 150.0f;
constexpr float kGunnerAimFrame = 20.0f;  // G0 is held here while aiming
extern const SphereRecord kGunnerFadeSphere;
constexpr s16 kGunnerMuzzleNode = 4;
extern const Point3 kGunnerMuzzlePoints[2];

struct EnemyGunner {
  TaskRecord task;
  s16 state;
  s16 motionStarted;
  u32 flags;
  Point3 position;  // the hatch anchor
  s32 turretYaw;    // relative to the vehicle
  s32 framesAlive;
  s32 carrierAngles[3];
  s16 burstsLeft;
  s16 countdown;
  s16 aimIndex;
  s16 aimDelay;  // stays 0: the aim point is the player's latest tracked position
  s32 sightResult;
  Point3 muzzle;
  ObjectNode* mainTree;
  TextureList* textureList;
  ObjectNode* flashTree;
  ZbMotion* motion;
  ZbMotion* flashMotion;
  float frame;
  float flashFrame;
  SoundEffectTaskRecord* sound;
  // Ours: the vehicle it rides.
  EnemyWheeler* vehicle;
};

EnemyGunner* enemyKind10GunnerCreate(EnemyWheeler* vehicle);
void enemyKind10GunnerInit(TaskRecord* task);
void enemyKind10GunnerExec(TaskRecord* task);
void enemyKind10GunnerDisplay(TaskRecord* task);
void enemyKind10GunnerDestroy(TaskRecord* task);
void enemyKind10GunnerPlace(EnemyWheeler* vehicle);
void enemyKind10GunnerAim(EnemyGunner* g);

// ---- The motion controller and the replay entries.
void enemyKind10MotionUpdate(EnemyWheeler* w);

// The vehicle's replay entry (it fits the 48 data bytes of a display entry).
struct WheelerPoseEntry {
  ZbPose* pose;
  float effectFrameA;  // -1 none
  float effectFrameB;  // -1 none
  float effectAlpha;
  Point3 launchPoint;
  s32 launchAngles[3];
  s32 kind;
};
static_assert(sizeof(WheelerPoseEntry) == 44 && sizeof(DisplayEntry) + sizeof(WheelerPoseEntry) <= 124);
struct GunnerPoseEntry {
  ZbMotion* motion;
  float frame;
  float flashFrame;  // -1 none
};
void enemyKind10PoseEntryInit(TaskRecord* task, DisplayEntry* entry);
void enemyKind10PoseEntryDraw(DisplayEntry* entry);
void enemyKind10PoseEntryRelease(DisplayEntry* entry);
void enemyKind10GunnerEntryInit(TaskRecord* task, DisplayEntry* entry);
void enemyKind10GunnerEntryDraw(DisplayEntry* entry);
// The launch effects at the launch point turned by the launch angles, drawn under a matrix whose inverse
// is `own` (the vehicle's), at the frames (-1 none) and alpha given.
void enemyKind10DrawEffects(const Matrix44* own, const Point3& at, const s32 angles[3], float frameA, float frameB,
                            float alpha);
