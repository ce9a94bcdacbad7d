// The per-area groups: for each area of a district one group task per kind (can pickups, spawned enemy
// groups, graffiti spots, graffiti tokens, collectibles), the parent of that area's objects, so that the
// objects of areas the module does not want cost nothing. Also the graffiti spot counts and the tokens'
// run-collected words that the results commit to the save.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageState.h"

constexpr s32 kObjectGroupAreas = 5;  // areas 0..4 have object groups
constexpr s32 kGroupAreas = 6;
constexpr s32 kTokenSaveIndexes = 111;
constexpr s32 kGroupObjectSize = 208;

// A token record of a per-area token list.
struct TokenRecord {
  Point3 position;
  s32 variant;
  s32 number;
  s32 collected;  // run time
};
static_assert(sizeof(TokenRecord) == 24);

// A collectible record of a per-area collectible list.
struct CollectRecord {
  Point3 position;
  s32 variant;
  s32 collected;  // run time
};
static_assert(sizeof(CollectRecord) == 20);

// What a dropped pickup or collectible is made from (the init argument of the drop inits).
struct GroupDrop {
  Point3 position;
  s32 value;
};

// The area group task of the graffiti spot groups.
struct GraffitiSpotGroup {
  TaskRecord task;
  void** spots;         // the area's NULL-ended list of spot records
  const s32* required;  // ended by a negative value, or null
  s32 done;
  s32 spotCount;
  s32 sprayedCount;
  s32 requiredCount;
  s32 requiredSprayed;
};
static_assert(sizeof(GraffitiSpotGroup) == 136);

// The callbacks of the object kinds the groups make (filled by their owners at start-up; an empty kind
// makes plain tasks that keep their record).
struct GroupObjectKind {
  TaskCallback exec = nullptr;
  TaskCallback display = nullptr;
  TaskInitArgCallback init = nullptr;
  TaskCallback destroy = nullptr;
};
enum GroupObjectKindIndex : s32 {
  kGroupKindPickup,
  kGroupKindPickupOnce,
  kGroupKindToken,
  kGroupKindCollectible,
  kGroupKindCollectibleDropped,
  kGroupKindSpotPlain,
  kGroupKindSpotOutlined,
  kGroupKindCount
};
GroupObjectKind& groupObjectKind(s32 kind);

// The save index of token number n (-1 for a number without one).
s32 tokenSaveIndex(s32 number);

// Can pickups (2207).
void areaGroupSetList(TaskRecord* task, void* lists);
void areaGroupOn(s32 area);
void areaGroupCreate(s32 area);
void areaGroupOff(s32 area);
void areaGroupsKill();
void areaGroupsForget();
void areaGroupsSuspend();
void areaGroupsResume();
void areaGroupDrop(const Point3* position, s32 value);
void pickupTouchedSet();
s32 pickupTouched();

// Tokens (2209).
void tokenGroupSetup(TaskRecord* task, void* lists);
void tokenGroupOn(s32 area);
void tokenGroupCreate(s32 area);
void tokenGroupOff(s32 area);
void tokenGroupsKill();
void tokenGroupsForget();
void tokenGroupsSuspend();
void tokenGroupsResume();
void graffitiSpotMark(TokenRecord* record);
void graffitiSpotsCommit();
s32 tokenRunCollected(s32 saveIndex);

// Collectibles (2208).
void collectGroupSetup(TaskRecord* task, void* lists);
void collectGroupOn(s32 area);
void collectGroupCreate(s32 area);
void collectGroupOff(s32 area);
void collectGroupsKill();
void collectGroupsForget();
void collectGroupsSuspend();
void collectGroupsResume();
void collectGroupDrop(const Point3* position, s32 value);

// Spawn groups (2211).
void spawnGroupSetup(TaskRecord* task, void* boxMaps, void* spawnTables, void* timedLists, s32 startArea);
void spawnGroupOn(TaskRecord* task, s32 area);
void spawnGroupOff(TaskRecord* task, s32 area);
void spawnGroupsKill();
void spawnGroupsForget();
void spawnGroupExec(TaskRecord* task, const Point3* position);
void spawnTimedHook(StageTimedEntry* entry, s32 area);

// Graffiti spot groups (2210).
using GraffitiAllDoneHook = void (*)(s32);
void graffitiSpotGroupsSetup(TaskRecord* task, GraffitiAllDoneHook hook, void* groupTable);
void graffitiSpotsCreate();
void graffitiSpotsCheckDone();
void graffitiSpotsKill();
void graffitiSpotGroupsForget();
// Totals over the six groups of the required count and the required sprayed count.
s32 graffitiSpotsRequired();
s32 graffitiSpotsDone();
// The area's required sprayed count.
s32 graffitiSpotsAreaDone(s32 area);
// 1 while the spray target of that spot of the area's group is in use (being sprayed).
s32 graffitiSpotInUse(s32 area, s32 spot);
// The n-th required spot object of the area in list order (null when none).
TaskRecord* graffitiSpotRequiredNth(s32 area, s32 n);
void graffitiClassSetSprayed(s32 n);
s32 graffitiClassSprayed(s32 n);
GraffitiSpotGroup* graffitiSpotGroup(s32 area);
