// Enemy kinds 18, 19 and 20, the droppers: three looks of one standing figure working with a hand-held
// object at its spot. Touched, it flinches, throws out up to three items that land as pickups at the
// points its placement gives, and runs off; its trigger (or a retire request) sends it off without
// dropping anything. It ends once out of view while running. Its task is its brain and its body at once;
// the thrown items are tasks of their own under the enemy host.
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

void enemyCreateKind18(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind18(u32 oldBase, u32 newBase);
void enemyRelocateKind19(u32 oldBase, u32 newBase);
void enemyRelocateKind20(u32 oldBase, u32 newBase);

constexpr s32 kDropperKinds = 3;  // kinds 18, 19, 20
constexpr s32 kDropperTrees = 4;
constexpr s32 kDropperMotionTriple = 3;  // idle, run, flinch
constexpr s32 kDropperLooks = 3;
constexpr s16 kDropperHandNode = 15;
constexpr s16 kDropperPuffNode = 11;

// One kind's block: where each item lies from the block's start.
struct DropperLayout {
  u32 trees[kDropperTrees];
  u32 motions[kDropperMotionTriple];
  u32 looks[kDropperLooks + 1];  // the look textures, then the unused one (0 none)
  s32 hitCue;
  Point3 hand[2];
};
extern const DropperLayout kDropperLayouts[kDropperKinds];
u32 enemyDropperBlockMinimum(s32 kind);

// A kind's slot words (image addresses, slot 0 until relocated); the motion list ends with a zero word.
struct EnemyDropperKindSlots {
  u32 trees[kDropperTrees];
  u32 motions[kDropperMotionTriple];
  u32 end;
  u32 looks[kDropperLooks + 1];
};
EnemyDropperKindSlots* enemyDropperSlots(s32 kind);
void enemyDropperSlotsReset();
ObjectNode* enemyDropperTree(s32 kind, s32 n);
ZbMotion* enemyDropperMotion(s32 kind, s32 n);

struct EnemyDropperParams {
  Point3 fadeCentre;
  float fadeRadius;
  float fadeMiddle;
  float fadeFar;
  s32 turnStep;
  float fallLimit;
  float gravity;
  float unread9;
  float topSpeed;
  float acceleration;
  float leaveDistance;
};
static_assert(sizeof(EnemyDropperParams) == 52 && offsetof(EnemyDropperParams, turnStep) == 24 &&
              offsetof(EnemyDropperParams, leaveDistance) == 48);
extern const EnemyDropperParams kDropperParams;
constexpr float kDropperFadeNear = 100.0f;

// The placement data of these kinds.
struct DropperPlacementData {
  Point3 position;
  s32 angles[3];
  s32 look;  // 0..2
};
static_assert(sizeof(DropperPlacementData) == 28 && offsetof(DropperPlacementData, look) == 24);
struct DropperItemRecord {
  Point3 landing;
  u8 unread[12];
  s32 type;  // 3..6
};
static_assert(sizeof(DropperItemRecord) == 28 && offsetof(DropperItemRecord, type) == 24);

// Record flags of these kinds (beside EnemyRecordFlags).
constexpr u32 kDropperOutOfView = 0x10000;
constexpr u32 kDropperDropped = 0x20000;  // items dropped or too far from home
constexpr u32 kDropperTurned = 0x40000;
constexpr u32 kDropperHeldShown = 0x80000;

struct EnemyDropper {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;  // 0, 2..5
  Point3 leadPoint;
  float fallSpeed;
  Vector3 sideVector;
  Vector3 direction;
  Point3 startPoint;
  s32 sideToggle;
  s32 turnTarget;
  s32 heldAngles[3];
  Point3 homePoint;
  Point3 handPoint;
  Point3 puffPoint;
  TextureList* textureList;
  TextureList* spareTextureList;
  ObjectNode* trees[kDropperTrees];
  ObjectNode* mainTree;
  ObjectNode* shadowModel;
  ObjectNode* heldTree;
  void* heldTextureList;
  ZbMotion* const* motions;
  ZbMotion* baseMotion;
  ZbMotion* blendMotion;
  ZbMotion* workMotion;
  ZbMotion* heldMotion;
  ZbMotion* puffMotion;
  float baseFrame;
  float blendFrame;
  float runFrame;
  float heldFrame;
  float puffFrame;
  float blendWeight;
  s32 motionStarted;
  s32 motionRequest;
  s32 motionState;
  CollisionSegment* probeSegment;
  ContactRecord* probeContacts;
  CollisionModel* collisionModel;
  ContactRecord* contacts;
  s32 itemCount;
  const DropperItemRecord* items;
  SoundEffectTaskRecord* sound;
  SprayTarget* wallSpot;
  s32 hitCue;
  s32 kind;
  s32 look;
  Point3 handPoints[2];  // the hand request's results
  ZbMotion* motionTriple[kDropperMotionTriple];
};

struct EnemyItem {
  TaskRecord task;
  s32 state;  // 0..2
  Point3 position;
  Point3 target;
  float speed;
  float riseSpeed;
  s32 spin[3];
  Vector3 direction;
  ObjectNode* model;
  TextureList* textureList;
  s32 pickupKind;
  SoundEffectTaskRecord* sound;
  s32 count;
};

void enemyKind18Init(TaskRecord* task, s32 placement);  // the placement's address
void enemyKind18Exec(TaskRecord* task);
void enemyKind18Display(TaskRecord* task);
void enemyKind18Destroy(TaskRecord* task);
void enemyKind18DropItems(EnemyDropper* e);
s32 enemyKind18HeldTest(EnemyDropper* e);
void enemyKind18Run(EnemyDropper* e);
void enemyKind18Ground(EnemyDropper* e);
void enemyKind18Collision(EnemyDropper* e);
void enemyKind18MotionUpdate(EnemyDropper* e);

// The item thrown from `from` toward the record's landing point; nothing for types outside 3 to 6,
// without the enemy host or without the type's model.
EnemyItem* enemyItemCreate(const Point3* from, const DropperItemRecord* item, s32 type);
void enemyItemExec(TaskRecord* task);
void enemyItemDisplay(TaskRecord* task);
// The flight's arc: the frames the item takes to its target from the start height.
float enemyItemArcFrames(float startY, float targetY);
