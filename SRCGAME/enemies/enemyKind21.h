// Enemy kind 21, the lasher: one large walker that waits out of sight for its trigger, follows routes
// through the box map toward the player, jumps between the stage's jump spots, lashes at the player with a
// long whip from close by and halts now and then to look about. Its task is its brain and its body at
// once. The whip (a chain of 20 points simulated in the enemy's own frame) and the motion controller that
// poses the model from 31 motions are in enemyKind21Motion.cpp.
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
struct TextureList;

void enemyCreateKind21(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind21(u32 oldBase, u32 newBase);
s32 enemySoundIdKind21(s32 event, s32 argument);

// The kind's block in its data slot: where each item lies from the block's start.
constexpr u32 kLasherTextureOffset = 0x0000;
constexpr u32 kLasherTreeOffsets[3] = {0x3078, 0x4EC0, 0x5150};
constexpr s32 kLasherMotionCount = 31;
constexpr u32 kLasherMotionOffsets[kLasherMotionCount] = {
    0x585C, 0x6104,  0x6528,  0x668C,  0x6798,  0x7270,  0x7D48,  0x816C,  0x8938,  0x9018, 0x9B3C,
    0xAF84, 0xB79C,  0xBD94,  0xC38C,  0xCD78,  0xD080,  0xD760,  0xDFC8,  0xE438,  0xE8F8, 0xF248,
    0xF754, 0x10140, 0x10E38, 0x116A0, 0x12214, 0x12CCC, 0x12770, 0x1366C, 0x13C64,
};
// The end of the block's last item the kind reads (the last motion's record).
constexpr u32 kLasherBlockMinimum = 0x13C64 + 8;

// The kind's slot words: image addresses into the block, stored as if it lay in data slot 0 until the
// first relocation rebases them to the slot it was read into. The motion list ends with a zero word.
struct EnemyLasherSlots {
  u32 texture;
  u32 trees[3];
  u32 motions[kLasherMotionCount];
  u32 end;
};
EnemyLasherSlots* enemyKind21Slots();
// The slots as at program start (tests start over with them).
void enemyKind21SlotsReset();
// Model tree n (0 the main one) and motion Mn once the kind's block was relocated, else null.
ObjectNode* enemyKind21Tree(s32 n);
ZbMotion* enemyKind21Motion(s32 n);

struct EnemyLasherParams {
  s32 haltInterval;    // frames of route or chase movement before a halt
  s32 haltLength;      // frames of a halt
  s32 replanInterval;  // frames of route following before the route is planned again
  float topSpeed;
  float unread4;
  float unread5;
  float acceleration;
  float deceleration;
  float attackDistance;  // x-z distance that starts the lash and keeps it going
  float unread9;
  float unread10;
  float slowDistance;    // the chase slows toward the player's speed within it
  float arriveDistance;  // the chase does not move within it
  float unread13;
  float fadeNear;
  float fadeMiddle;
  float fadeFar;  // also the range of the appearance's view test and of the retire route
  float gravity;
  float fallLimit;
  float unread19;
  s32 unread20;
  s32 turnStep;  // greatest turn a frame
  s32 unread22;
  s32 unread23;
};
static_assert(sizeof(EnemyLasherParams) == 96 && offsetof(EnemyLasherParams, topSpeed) == 12 &&
              offsetof(EnemyLasherParams, attackDistance) == 32 && offsetof(EnemyLasherParams, fadeNear) == 56 &&
              offsetof(EnemyLasherParams, gravity) == 68 && offsetof(EnemyLasherParams, turnStep) == 84);
extern const EnemyLasherParams kLasherParams;

// A jump spot of the stage (loaded data): reaching the centre within the radius jumps to the last of its
// landing points. A list ends with a spot of count 0.
struct EnemyJumpSpot {
  Point3 centre;
  float radius;
  s32 count;
  u32 points;  // address of count Point3
};
static_assert(sizeof(EnemyJumpSpot) == 24 && offsetof(EnemyJumpSpot, radius) == 12 &&
              offsetof(EnemyJumpSpot, count) == 16 && offsetof(EnemyJumpSpot, points) == 20);

constexpr s32 kWhipPoints = 20;
constexpr s32 kWhipMoves = 22;
constexpr s32 kWhipMaxLength = 19;
constexpr s32 kWhipModels = 6;

// Record flags of this kind (beside EnemyRecordFlags).
constexpr u32 kLasherPaintedA = 0x400000;
constexpr u32 kLasherPainted = 0x600000;

// Sound cues of the kind's bank.
constexpr s32 kLasherCueTrigger = 0x150000;
constexpr s32 kLasherCueJump = 0x150001;
constexpr s32 kLasherCueFall = 0x150002;
constexpr s32 kLasherCueWindUp = 0x150004;
constexpr s32 kLasherCueLash = 0x150005;
constexpr s32 kLasherCueWhipHit = 0x15000A;

struct EnemyLasher {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;       // 0..15
  s32 savedState;  // where a halt returns to
  s32 count;       // frames in the state
  const EnemyLasherParams* params;
  Point3 leadPoint;  // where the record moves to at the next ground step
  Point3 lastPosition;
  s32 lastYaw;
  Vector3 sideVector;  // horizontal normal of the last displacing ground contact
  s32 savedYaw;
  s32 sideStepTimer;
  Point3 sideStepPoint;
  s32 sideToggle;
  Point3 lastInBox;  // the record's last position inside a box of the map
  Point3 jumpTarget;
  float riseSpeed;
  Vector3 direction;  // unit vector of the last step
  ObjectNode* mainTree;
  TextureList* textureList;
  ObjectNode* shadowModel;
  ObjectNode* heldTree;  // relocated and held, never drawn
  // The motion controller.
  ZbMotion* baseMotion;
  float baseFrame;
  ZbMotion* blendMotion;
  float blendFrame;
  float blendWeight;
  float fadeWeight;
  ZbMotion* overlayMotion;
  float overlayFrame;
  ZbMotion* workMotion;
  ZbMotion* snapshotMotion;
  s32 motionStarted;
  s32 motionRequest;
  s32 motionState;
  float walkPhase;
  float walkBlend;
  // Collision.
  CollisionSegment* probeSegment;
  ContactRecord* probeContacts;
  CollisionModel* collisionModel;
  ContactRecord* contacts;
  CollisionModel* whipModels[kWhipModels];
  ContactRecord* whipContacts[kWhipModels];
  // Sounds.
  SoundEffectTaskRecord* soundA;
  SoundEffectTaskRecord* soundC;
  s32 landSoundPlayed;
  // The whip, in the enemy's own frame.
  s32 whipLength;  // active points, 0..19
  Point3 whipRoot;
  Point3 whipAim;
  Point3 whipPoints[kWhipPoints];
  Point3 whipPrevious[kWhipPoints];
  Vector3 whipMoves[kWhipMoves];
  float whipAlpha[kWhipPoints];  // index 0 unused
};

void enemyKind21Init(TaskRecord* task);
void enemyKind21Exec(TaskRecord* task);
void enemyKind21Display(TaskRecord* task);
void enemyKind21Destroy(TaskRecord* task);

void enemyKind21Ground(EnemyLasher* e);
void enemyKind21Collision(EnemyLasher* e);
// 0 when the route is finished, else 1.
s32 enemyKind21RouteFollow(EnemyLasher* e);
// -1 when the next lead point would leave the map, 0 within the arrive distance, else the distance left.
float enemyKind21Chase(EnemyLasher* e);
void enemyKind21FacePlayer(EnemyLasher* e);
// The first spot of the stage's list whose centre lies within its radius of the record: sets the jump
// target, answers 1.
s32 enemyKind21JumpSpotFind(EnemyLasher* e);
void enemyKind21JumpPlan(EnemyLasher* e);
void enemyKind21JumpStep(EnemyLasher* e);

// The motion controller and the whip.
void enemyKind21MotionUpdate(EnemyLasher* e);
void enemyKind21Lean(EnemyLasher* e);
// The lean frame of M4 for a pitch (16-bit units); 0 adds nothing.
float enemyKind21LeanFrame(s32 pitch);
void enemyKind21WhipStep(EnemyLasher* e);
void enemyKind21WhipDraw(EnemyLasher* e);
