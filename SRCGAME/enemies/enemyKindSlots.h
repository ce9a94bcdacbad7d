// The kinds' data slots: four slots of 0x31000 bytes from image address 0x20A00000, taken least recently
// used first by a kind loader task that reads a base kind's two files of the enemy archive through the
// loader task 7, rebases the kind's tables and loads its sound bank; the kinds' states, live counts and
// live lists of records.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/loader.h"

// EnemyKindLoadState
enum EnemyKindLoadState : u8 { kKindNone = 0, kKindRequested = 1, kKindLoading = 2, kKindLoaded = 3 };
struct ObjectNode;
struct ZbMotion;

struct EnemyKindState {
  u8 state;
  s8 slot;  // the slot the kind last occupied, -1 none
  s8 previousSlot;
  u8 pad;
};
static_assert(sizeof(EnemyKindState) == 4);

// EnemySlotState
enum EnemySlotState : u8 { kSlotFree = 0, kSlotInUse = 1, kSlotReleasable = 2, kSlotLoading = 3 };
struct EnemyDataSlot {
  u8 number;
  u8 state;
  u8 kind;
  u8 pad;
  u32 base;  // offset from image address 0x20A00000
};
static_assert(sizeof(EnemyDataSlot) == 8 && offsetof(EnemyDataSlot, base) == 4);

// A live-list node (system allocator).
struct EnemyLiveNode {
  EnemyRecord* record;
  EnemyLiveNode* next;
};

// The kind loader task.
struct EnemyKindLoader {
  TaskRecord task;
  s32 kind;
  s32 state;  // 0 take a slot, 1 start the read, 2 relocate, 3 finish
  s32 slot;
  u32 oldBase;
  u32 newBase;
  s32 rebased;
};
static_assert(sizeof(EnemyKindLoader) == 132);

// The state of a base kind (kind 4 answers kind 1's); null for other kinds.
EnemyKindState* enemyKindState(s32 kind);
EnemyDataSlot* enemyDataSlot(s32 slot);
// The four slots, least recently used first.
EnemyDataSlot** enemySlotOrder();
s32* enemyLiveCounts();            // 33 counts
EnemyLiveNode** enemyLiveLists();  // 33 heads, 23..32 kept null
// The kind's texture group (its texture lists and their address lists, stored for slot 0).
TextureGroupItem* enemyKindTextureGroup(s32 kind);

// The base kinds a kind's data come from (up to two, -1 for none); answers their number.
s32 enemyKindBases(s32 kind, s32 bases[2]);
// 1 when every base of the kind is loaded (kind 31 needs none), else 0; 0 for a kind outside 0..32.
s32 enemyKindLoaded(s32 kind);

void enemyKindRequest(TaskRecord* parent, s32 kind);
// The base kind's data slot, -1 for none.
s32 enemyKindSlotOf(s32 kind);
void enemySlotsReleaseUnused();
void enemyKindCountAdd(s32 kind);
void enemyKindCountSub(s32 kind);
// Moves the slot to the most recently used end of the order.
void enemySlotTouch(EnemyDataSlot* slot);
// Takes the first free or releasable slot for the loader, least recently used first: 1 when it did.
s32 enemySlotTake(EnemyKindLoader* loader);

void enemyKindLoaderInit(TaskRecord* task, s32 kind);
void enemyKindLoaderExec(TaskRecord* task);
void enemyKindLoaderDestroy(TaskRecord* task);

// What a new stage run starts from: no kind requested or counted, every slot free, the live lists empty
// (each kind's slot byte keeps naming the slot it last occupied).
void enemyKindSlotsReset();
// The whole state as at program start (tests start over with it).
void enemyKindSlotsInit();

// A kind's slot word read as a tree or a motion: the record it names when the record lies whole in the
// image, else null.
ObjectNode* enemySlotTree(u32 word);
ZbMotion* enemySlotMotion(u32 word);
