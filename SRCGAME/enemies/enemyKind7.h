// Enemy kind 7, the dropping squad: one to five armed humanoids that hang out of sight above their places,
// drop in when the squad's trigger fires, each bringing down a carried object it leaves behind on landing,
// and then fight under brain A with the shared body's states and kind 7's own volley. The wave controller
// paces the squad's volleys.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyHumanoidParams.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"

struct TextureList;
struct ZbMotion;

void enemyCreateKind7(EnemyRecord* record);
void enemyRelocateKind7(u32 oldBase, u32 newBase);
s32 enemySoundIdKind7(s32 event, s32 argument);

// The kind's block in its data slot: where each item lies from the block's start (0: absent).
constexpr u32 kDropperTreeOffsets[2] = {0x3898, 0x5AEC};
constexpr s32 kDropperMotionCount = 35;
constexpr u32 kDropperMotionOffsets[kDropperMotionCount] = {
    0xAEE4, 0xB048, 0xB154, 0xBC2C,  0xD2C4,  0xE70C,  0xEF24,  0xF51C,  0xFB14,  0x126A4, 0x128C8, 0x12F5C,
    0,      0,      0,      0,       0x13948, 0x14640, 0x14EA8, 0x15A1C, 0x16E74, 0x15F78, 0x164D4, 0x1746C,
    0,      0xA850, 0xC7A0, 0x101A8, 0x107EC, 0x10CF8, 0x11460, 0x10DCC, 0x11534, 0x1191C, 0x11D04,
};
constexpr u32 kDropperCarriedTrees[2] = {0x70B4, 0x78E0};
constexpr u32 kDropperCarriedMotion = 0x174B8;
constexpr u32 kDropperLeftTrees[2] = {0x869C, 0x90E8};
constexpr u32 kDropperLeftMotion = 0x18A3C;
constexpr u32 kDropperFurtherTrees[2] = {0x9E84, 0x6540};
constexpr u32 kDropperBlockMinimum = 0x18A3C + 8;

// The kind's slot words: image addresses as if the block lay in data slot 0 until relocated; absent
// motions are -1. The motion words are the body's motion set.
struct EnemyDropperSlots {
  ObjectNode* trees[2];
  ZbMotion* motions[kMotionSetWords];
  ObjectNode* carried[2];
  ZbMotion* carriedMotion;
  ObjectNode* left[2];
  ZbMotion* leftMotion;
  ObjectNode* further[2];
};
EnemyDropperSlots* enemyKind7Slots();
void enemyKind7SlotsReset();
// True once the block was relocated into a slot.
bool enemyKind7Loaded();

// What crew kind 28 borrows of kind 7: the body tree, its motion list, the kind's texture list and the
// companion tree posed by the body's work motion (ours until data confirms it: the first further tree).
// Null while kind 7's data are not loaded.
struct EnemyKind7CrewModels {
  ObjectNode* model;
  ZbMotion* const* motions;
  TextureList* textures;
  ObjectNode* companion;
};
const EnemyKind7CrewModels* enemyKind7CrewModels();

extern const EnemyHumanoidParams enemyHumanoidParamsKind7;
// The squad's sound offset point that ends the brain block (no step reads it).
extern const Point3 kDropperSoundOffset;

// The volley block the wave controller and the bodies read.
struct EnemyDropperVolley {
  s32 waveInterval;
  s32 unread1;
  float keepDistance;
  s32 shots;  // 3: shots per volley
  s32 unread4;
  s32 shotGap;    // 5: frames between shots
  s32 perWave;    // 6
  s32 aimDelay;   // 7
  s32 aimWindow;  // 8
};
extern const EnemyDropperVolley kDropperVolley;

// The formation (members' places, then the extra point) and the start points of n = 1 to 5 members;
// null outside.
const Point3* enemyKind7Formation(s32 n);
const Point3* enemyKind7StartPoints(s32 n);

struct EnemyCarriedObject;

// Kind 7's body: the shared body followed by its own fields.
struct EnemyDropperBody {
  EnemyBody body;
  s32 volleyTimer;
  s32 shotsLeft;
  s32 firstShot;  // 1 until the volley's first shot is fired
  ZbMotion* flash;
  float flashFrame;
  s32 shot;  // the aiming probe's result word
  EnemyCarriedObject* carried;
};

// Body flags of this kind (beside the body's own).
constexpr u32 kDropperDropping = 0x100000;
constexpr u32 kDropperAiming = 0x20000000;
constexpr u32 kDropperAimFired = 0x40000000;

constexpr s32 kDropperStates = 22;
constexpr s32 kDropperMotions = 25;
extern EnemyBodyFn enemyBodyStatesKind7[kDropperStates];
extern EnemyBodyFn enemyBodyMotionsKind7[kDropperMotions];

void enemyBodyInitKind7(TaskRecord* task);

struct EnemyCarriedObject {
  TaskRecord task;
  s32 state;  // 0..3
  Point3 position;
  s32 angles[3];
  s32 fadeRecord;
  ObjectNode* tree;
  TextureList* textureList;
  ZbMotion* motion;
  ZbMotion* work;
  float frame;
  EnemyDropperBody* owner;
};

EnemyCarriedObject* enemyCarriedObjectCreate(EnemyDropperBody* body);
void enemyCarriedObjectInit(TaskRecord* task);
void enemyCarriedObjectExec(TaskRecord* task);
void enemyCarriedObjectDisplay(TaskRecord* task);
void enemyCarriedObjectDestroy(TaskRecord* task);
