// Enemy kind 16, the sniper: one marksman standing at its spot. It watches, aims for a while with a red
// sight beam at where the player was a moment ago, fires one shot and pauses; a player close in front, a
// touch or a retire request make it turn away and run off until out of view. Its task is its brain and
// its body at once. The placement's member count picks the variant: 1 a capsule body turning by whole-body
// motions, 2 a collision mesh turning by overlays.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotion.h"

struct CollisionMeshModel;
struct CollisionModel;
struct CollisionSegment;
struct ContactRecord;
struct SoundEffectTaskRecord;
struct TextureList;

void enemyCreateKind16(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind16(u32 oldBase, u32 newBase);
s32 enemySoundIdKind16(s32 event, s32 argument);

// The kind's block in its data slot: where each item lies from the block's start.
constexpr u32 kSniperTextureOffset = 0x0000;
constexpr u32 kSniperTreeOffsets[2] = {0x3754, 0x5C4C};
constexpr s32 kSniperMotionCount = 13;
constexpr u32 kSniperMotionOffsets[kSniperMotionCount] = {
    0xA38C, 0x7408, 0x79B0, 0x6618, 0x8D6C, 0x9844, 0x6D74, 0xA984, 0x677C, 0x8044, 0x86D8, 0x9918, 0x99EC,
};
constexpr u32 kSniperBlockMinimum = 0xA984 + 8;
constexpr s16 kSniperMuzzleNode = 9;

// The kind's slot words: image addresses into the block, as if it lay in data slot 0 until the first
// relocation rebases them. The motion list ends with a zero word.
struct EnemySniperSlots {
  u32 texture;
  u32 trees[2];
  u32 motions[kSniperMotionCount];
  u32 end;
};
EnemySniperSlots* enemyKind16Slots();
void enemyKind16SlotsReset();
ObjectNode* enemyKind16Tree(s32 n);
ZbMotion* enemyKind16Motion(s32 n);

struct EnemySniperParams {
  Point3 fadeCentre;
  float fadeRadius;
  float fadeNear;
  float fadeFar;
  s32 turnStep;
  float fallLimit;
  float gravity;
  float unread9;
  float topSpeed;
  float acceleration;
  float nearDistance;  // distance of the player-in-front test
  float leadFactor;    // aim delay in frames per unit of the player's speed
  s32 watchInterval;   // frames between trigger tests while watching; also the aim time
  s32 pauseLength;     // frames after a shot before the next trigger test
  s32 sightTime;       // frames before the shot when the sight probe is sent
};
static_assert(sizeof(EnemySniperParams) == 68 && offsetof(EnemySniperParams, turnStep) == 24 &&
              offsetof(EnemySniperParams, leadFactor) == 52 && offsetof(EnemySniperParams, sightTime) == 64);
extern const EnemySniperParams kSniperParams;

// Record flags of this kind (beside EnemyRecordFlags).
constexpr u32 kSniperOutOfView = 0x10000;
constexpr u32 kSniperBeamTouches = 0x20000;
constexpr u32 kSniperProbeSent = 0x40000;
constexpr u32 kSniperAimHeld = 0x80000;

constexpr u32 kSniperBeamColour = 0xFFFF0000u;

struct EnemySniper {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;  // 0..8
  Point3 leadPoint;
  float fallSpeed;
  Vector3 sideVector;
  s16 aimIndex;
  s16 variant;  // 0 capsule, 1 mesh
  Vector3 direction;
  s32 turnTarget;
  s32 ownAngles[3];
  s32 watchYaw;
  Point3 muzzle;
  s32 sightResult;
  TextureList* textureList;
  ObjectNode* mainTree;
  ObjectNode* secondTree;
  ObjectNode* flashTree;
  ObjectNode* shadowModel;
  ZbMotion* baseMotion;
  ZbMotion* blendMotion;
  ZbMotion* overlayMotion;
  ZbMotion* workMotion;
  ZbMotion* flashMotion;
  float baseFrame;
  float blendFrame;
  float overlayFrame;
  float flashFrame;
  float blendWeight;
  s32 motionStarted;
  s32 motionRequest;
  s32 motionState;
  CollisionSegment* probeSegment;
  ContactRecord* probeContacts;
  CollisionModel* collisionModel;
  CollisionMeshModel* collisionMesh;
  ContactRecord* contacts;
  CollisionModel* beamModel;
  ContactRecord* beamContacts;
  SoundEffectTaskRecord* sound;
  s32 beamVertices;  // vertices of the sight beam drawn last (0 none)
};

void enemyKind16Init(TaskRecord* task);
void enemyKind16Exec(TaskRecord* task);
void enemyKind16Display(TaskRecord* task);
void enemyKind16Destroy(TaskRecord* task);

s32 enemyKind16PlayerInFront(EnemySniper* e);
// Sets aimIndex from the player's speed (each aiming frame).
void enemyKind16AimStep(EnemySniper* e);
Point3 enemyKind16AimPoint(const EnemySniper* e);
void enemyKind16Face(EnemySniper* e);
void enemyKind16Run(EnemySniper* e);
void enemyKind16Ground(EnemySniper* e);
void enemyKind16MotionUpdate(EnemySniper* e);
