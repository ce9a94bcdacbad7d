// Enemy kinds 2 and 6. Kind 2 is a humanoid squad whose members patrol between two points while the squad
// is dormant, turning their heads toward the squad's heading, and after a dive land, recover and run back
// instead of lying down. Kind 6 is a single heavy humanoid under the chase brain that winds up and swings
// high or low at the player.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind2(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind6(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind2(u32 oldBase, u32 newBase);
void enemyRelocateKind6(u32 oldBase, u32 newBase);
s32 enemySoundIdKind2(s32 event, s32 argument);
s32 enemySoundIdKind6(s32 event, s32 argument);

// ---- Kind 2

// Kind 2's motion set, its own numbering.
enum Kind2MotionWord : s32 {
  kKind2Alert = 0,  // also the throw-off from behind
  kKind2HeadTurn = 1,
  kKind2Run = 4,
  kKind2Idle = 6,
  kKind2Dive = 7,
  kKind2Landing = 8,
  kKind2Recover = 9,
  kKind2Tagged = 10,
  kKind2HoldA = 11,
  kKind2HoldB = 12,
  kKind2Walk = 13,
  kKind2MotionWords = 14,
};

// Kind 2's data in the humanoid layout of the project's data files (ours): model 0 the body, 1 its second
// model, 2 the shadow; the motion words at the motion places; collision slots 0 and 1 the standing and
// attack definitions.
struct EnemyKind2Tables {
  ObjectNode* models[3];
  ZbMotion* motions[kMotionSetWords];  // words from kKind2MotionWords on are absent
  CollisionDefNode* collision[2];
};
EnemyKind2Tables* enemyKind2Tables();
void enemyKind2TablesReset();

extern const EnemyHumanoidParams enemyHumanoidParamsKind2;
extern const EnemyBodyShapes enemyBodyShapesKind2;
constexpr float kKind2PatrolSpeed = 0.6481481f;
constexpr s32 kKind2PatrolTurn = 1092;
constexpr s32 kKind2HeadStep = 910;
constexpr s32 kKind2States = 22;
constexpr s32 kKind2Motions = 21;

struct EnemyKind2Body {
  EnemyBody body;
  s32 headTurn;  // held within -0x4000..0x4000
  Point3 patrol[2];
  s32 patrolTarget;  // 0 or 1
};
static_assert(sizeof(EnemyKind2Body) == 648);

// The formation of kind 2 (count + 1 points, the last the tail), null outside 1 to 5.
const Point3* enemyKind2Formation(s32 count);

void enemyKind2Init(TaskRecord* task);
void enemyKind2Collision(EnemyBody* body);
void enemyKind2Display(TaskRecord* task);
void enemyKind2PatrolStep(EnemyBody* body);
// The frame of the head-turn motion the head turn poses.
s32 enemyKind2HeadFrame(s32 headTurn);
extern EnemyBodyFn enemyBodyStatesKind2[kKind2States];
extern EnemyBodyFn enemyBodyMotionsKind2[kKind2Motions];

// ---- Kind 6

// Kind 6's data in the humanoid layout (ours): models 0 to 5 the standing, high-swing and low-swing pairs,
// 6 the shadow; motion words 0 to 26 (23 the run, 7 its blend partner, 25 and 26 the high and low swing);
// collision slots 0 to 2 the standing, attack and swing definitions; the effect model at the thrown
// object's first model place, its three effect motions at the burst places.
constexpr s32 kKind6Models = 7;
constexpr s32 kKind6MotionWords = 27;
struct EnemyKind6Tables {
  ObjectNode* models[kKind6Models];
  ZbMotion* motions[kMotionSetWords];
  CollisionDefNode* collision[3];
  ObjectNode* effectModel;
  ZbMotion* effects[3];
};
EnemyKind6Tables* enemyKind6Tables();
void enemyKind6TablesReset();

extern const EnemyHumanoidParams enemyHumanoidParamsKind6;
extern const SphereRecord kKind6FadeSphere;
constexpr s32 kKind6States = 10;
constexpr s32 kKind6Motions = 22;
constexpr s32 kKind6WindUpFrames = 15;
constexpr float kKind6HighSwingAbove = 5.0f;

struct EnemyKind6Body {
  EnemyBody body;
  ObjectNode* effectModel;
  ZbMotion* effectA;  // null when none
  ZbMotion* effectB;
  float effectFrameA;
  float effectFrameB;
  ContactRecord* attackContacts;
};
static_assert(sizeof(EnemyKind6Body) == 640);

// The deferred draw of a kind-6 body near the player.
struct EnemyKind6Entry {
  DisplayEntry header;
  ObjectNode* model;
  ZbMotion* motion;
  ZbMotion* blendMotion;  // null: the current motion alone
  s16 frame;
  s16 blendFrame;
  float blendWeight;
  ZbMotion* effectA;
  ZbMotion* effectB;
  s16 effectFrameA;
  s16 effectFrameB;
  s32 kind;
  ObjectNode* effectModel;
};
static_assert(sizeof(EnemyKind6Entry) == 116);

void enemyKind6Init(TaskRecord* task);
void enemyKind6Destroy(TaskRecord* task);
void enemyKind6Collision(EnemyBody* body);
void enemyKind6EffectDisplay(EnemyBody* body);
void enemyKind6EntryInit(TaskRecord* task, DisplayEntry* entry);
void enemyKind6EntryDraw(DisplayEntry* entry);
void enemyKind6EntryRelease(DisplayEntry* entry);
extern EnemyBodyFn enemyBodyStatesKind6[kKind6States];
extern EnemyBodyFn enemyBodyMotionsKind6[kKind6Motions];
void enemyKind6MotionChoose(EnemyBody* body);  // 4
void enemyKind6MotionHigh(EnemyBody* body);    // 20
void enemyKind6MotionLow(EnemyBody* body);     // 21
