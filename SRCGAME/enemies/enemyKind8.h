// Enemy kinds 8 and 24: an airborne squad of one to five flying machines under brain B. Each machine keeps
// its place in the squad's formation, banks into turns, takes part in the squad's loop, hovers before the
// player and fires volleys at it, handed out by the wave controller; hovering low it can be painted. Kind
// 24 is the same machine with the second pair of models and its own volleys, and reports its position for
// the pause-screen map. The machine's motion controller is in enemyKind8Motion.cpp.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyKind8Data.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"

struct BrainBTask;
struct CollisionModel;
struct CollisionSegment;
struct ContactRecord;
struct EnemySquadWave;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;

void enemyCreateKind8(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind8(u32 oldBase, u32 newBase);
s32 enemySoundIdKind8(s32 event, s32 argument);

EnemyFlyerSlots* enemyKind8Slots();
// The slots as at program start (tests start over with them).
void enemyKind8SlotsReset();
// Tree n, machine motion Mn, part motion Pn and one-texture list n (0 is list A) once the block was
// relocated, else null.
ObjectNode* enemyKind8Tree(s32 n);
ZbMotion* enemyKind8Motion(s32 n);
ZbMotion* enemyKind8Part(s32 n);
TextureList* enemyKind8TextureList(s32 n);
constexpr s32 kFlyerTextureLists = 6;

// Member flags of a machine (beside those of brain B and the wave controller).
constexpr u32 kFlyerWaiting = 0x1;
constexpr u32 kFlyerAtPlace = 0x40;
constexpr u32 kFlyerNotShown = 0x100;
constexpr u32 kFlyerPaintable = 0x4000000;
constexpr u32 kFlyerAimHeld = 0x20000000;
constexpr u32 kFlyerAimStarted = 0x40000000;
constexpr u32 kFlyerAttacking = 0x80000000u;

// The kind's cues.
constexpr s32 kFlyerCueFire = 0x80004;

struct EnemyFlyer {
  TaskRecord task;
  EnemyMember member;  // position, flags, targetPoint, next
  s32 angles[3];       // pitch, yaw, roll of the flight
  float speed;
  s32 memberIndex;
  const SphereRecord* boundSphere;
  Point3 nextPosition;
  s32 shotTimer;
  Vector3 direction;
  s32 drawAngles[3];
  s32 lastYaw;
  float lastSpeed;
  s32 sightResult;  // the sight probe's word: 0 clear, 1 blocked
  s32 firstShot;
  s32 shotsLeft;
  u8 state;  // 0..15
  u8 motionStarted;
  u8 motionRequest;
  u8 motionState;  // 0..12
  u8 attackState;  // 0..7
  u8 overlayRequest;
  u8 overlayState;  // 13..19 (9 and 1: finished)
  u8 overlayStarted;
  TextureList* textureList;
  ObjectNode* mainTree;
  ObjectNode* secondTree;
  ObjectNode* partTree;
  ObjectNode* flashTree;
  void* effectModel;  // held, read by nothing
  ZbMotion* baseMotion;
  ZbMotion* overlayMotion;
  ZbMotion* workMotion;
  ZbMotion* spareWorkMotion;  // made and freed only
  ZbMotion* flashMotion;
  ZbMotion* partMotion;
  ZbMotion* addMotion;
  float baseFrame;
  float overlayFrame;
  float flashFrame;
  float partFrame;
  float addFrame;
  CollisionSegment* segment;  // allocated and freed only
  CollisionModel* collisionModel;
  CollisionModel* altCollisionModel;
  ContactRecord* contacts;
  BrainBTask* brain;
  EnemySquadWave* volleyCtrl;
  SoundEffectTaskRecord* sound;
};
static_assert(offsetof(EnemyFlyer, member) == sizeof(TaskRecord));

void enemyKind8MemberInit(TaskRecord* task, s32 kind);
void enemyKind8MemberExec(TaskRecord* task);
void enemyKind8MemberDisplay(TaskRecord* task);
void enemyKind8MemberDestroy(TaskRecord* task);

// The record of the machine's squad (through its brain), or null.
EnemyRecord* enemyKind8Record(const EnemyFlyer* f);
void enemyKind8Steer(EnemyFlyer* f);
void enemyKind8Volley(EnemyFlyer* f);
void enemyKind8MotionUpdate(EnemyFlyer* f);
// The volley block of the machine's kind.
const EnemyVolleyParams* enemyKind8VolleyParams(s32 kind);
