// The records the enemy subsystem shares: the placements the stage data hand it, the group and record
// tasks made for them, the head every member body's data opens with, the per-kind data record and the
// position reports of the pause-screen map.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"

struct RouteNode;
struct SprayTarget;
struct TextureList;
struct ObjectNode;

// One placement of the stage's placement data; a list ends with kind -1.
struct EnemyPlacement {
  s32 kind;          // 0..32
  s32 triggerMode;   // 0..5
  u32 value;         // the trigger mode's data (a value or a pointer)
  s32 count;         // member count of kind 31, crew entries of kinds 26..29
  const void* data;  // the placement's EnemyPlacementData
};
static_assert(sizeof(EnemyPlacement) == 20 && offsetof(EnemyPlacement, data) == 16);

// A placement's data record as the standard and angled families read it.
struct EnemyPlacementData {
  Point3 position;
  s32 angles[3];
  s32 count;
};
static_assert(sizeof(EnemyPlacementData) == 28 && offsetof(EnemyPlacementData, angles) == 12 &&
              offsetof(EnemyPlacementData, count) == 24);
// The counted family.
struct EnemyPlacementDataCounted {
  Point3 position;
  u8 work[10];
  u16 count;
};
static_assert(sizeof(EnemyPlacementDataCounted) == 24 && offsetof(EnemyPlacementDataCounted, count) == 22);
// The single family.
struct EnemyPlacementDataSingle {
  Point3 position;
  s32 yaw;
};
static_assert(sizeof(EnemyPlacementDataSingle) == 16 && offsetof(EnemyPlacementDataSingle, yaw) == 12);

// The common head of every member object's data (bodies, crew members, charges, vehicles), walked by the
// brains from the record's members.
struct EnemyMember {
  Point3 position;
  u32 flags;
  Point3 targetPoint;  // its place in the squad (a body's formation point)
  EnemyMember* next;
};
static_assert(sizeof(EnemyMember) == 32 && offsetof(EnemyMember, targetPoint) == 16 &&
              offsetof(EnemyMember, next) == 28);

// EnemyRecordFlags
enum EnemyRecordFlags : u32 {
  kEnemyDormant = 0x01,
  kEnemyAlarm = 0x02,
  kEnemyWaveA = 0x04,
  kEnemyWaveOver = 0x08,
  kEnemyRetire = 0x10,
  kEnemyFinished = 0x20,
  kEnemyCloseBehind = 0x40,
  kEnemyAirborne = 0x80,
  kEnemyHidden = 0x100,
  kEnemyAgainstWall = 0x200,
  kEnemyHeadOn = 0x800,
  kEnemySkipStep = 0x1000,
  kEnemyTagged = 0x2000,
  kEnemyStun = 0x4000,
  kEnemyPausing = 0x10000,
  kEnemyAttacking = 0x20000,
  kEnemySpeedingUp = 0x40000,  // the path brain speeds up toward its waypoint
  kEnemyPathEnd = 0x80000,     // reached the end of its path (reported to the group)
  kEnemyOnPath = 0x400000,
  kEnemyQuickTurn = 0x800000,  // doubles the path brain's turn-rate step
  kEnemyWaveRunning = 0x80000000u,
};

// The record task of one placement, child of its group.
struct EnemyRecord {
  TaskRecord task;
  Point3 position;
  s32 angles[3];  // pitch, yaw, roll
  float speed;
  float fallSpeed;
  s32 boxIndex;  // -1 outside the map
  RouteNode* routeCursor;
  const Point3* memberOffsets;
  u32 stepCount;  // the chase counter
  s32 attackBudget;
  float targetDistance;
  Point3 startPosition;
  s32 startAngles[3];
  s32 memberCount;
  s32 kind;
  s32 triggerMode;
  u32 triggerData;
  RouteNode* routeRing;
  u32 flags;
  const Point3* targetPoint;
  Point3 extraPoint;  // the tail point of the formation
  s32 lastTargetBox;
  EnemyMember* members;
  EnemyRecord* leader;
  EnemyRecord* follower;
  TaskRecord* player;
  Point3 playerLastPosition;
  float playerDistance;
  SprayTarget* sprayTarget;
  const void* sprayTextures;  // the texture list the kinds draw the painted target with
  float markerFrame;
  s32 work;
};
static_assert(sizeof(EnemyRecord) == 280);
static_assert(offsetof(EnemyRecord, position) == 108 && offsetof(EnemyRecord, boxIndex) == 140 &&
              offsetof(EnemyRecord, stepCount) == 152 && offsetof(EnemyRecord, startPosition) == 164 &&
              offsetof(EnemyRecord, memberCount) == 188 && offsetof(EnemyRecord, flags) == 208 &&
              offsetof(EnemyRecord, extraPoint) == 216 && offsetof(EnemyRecord, members) == 232 &&
              offsetof(EnemyRecord, player) == 244 && offsetof(EnemyRecord, playerDistance) == 260 &&
              offsetof(EnemyRecord, sprayTarget) == 264 && offsetof(EnemyRecord, markerFrame) == 272);

// EnemyGroupState
enum EnemyGroupState : u16 { kGroupWaiting = 0, kGroupCreated = 1, kGroupRetired = 2 };
// Done bits of EnemyGroup.
constexpr u16 kGroupStepDone = 0x1;
constexpr u16 kGroupPathDone = 0x2;  // a record reached the end of its path
constexpr u16 kGroupEmpty = 0x6;

// The task of one placement list.
struct EnemyGroup {
  TaskRecord task;
  u16 state;
  u16 doneBits;
  const EnemyPlacement* list;
  SprayTarget* sprayTarget;
  const void* sprayTextures;
};
static_assert(sizeof(EnemyGroup) == 124);

// The resources of one kind, each a word of the kind's static tables that its relocation fills.
struct EnemyKindSubModel {
  void** model;
  void** textures;
  void** motion;
};
struct EnemyKindData {
  ObjectNode** model;
  TextureList** textures;
  ObjectNode** shadow;
  s32 subModelCount;
  const EnemyKindSubModel* subModels;
};
static_assert(sizeof(EnemyKindData) == 20);

// Kind 31's fixed record: the common effect resources the event effects take.
struct EnemyEffectRecord {
  void* blast[6];        // model, texture list, motion of part A, then of part B
  void* blastSecond[6];  // the second set (the first again when the data give none)
  void* billboardA;
  void* work34[2];
  void* billboardB;
  void* billboardTextures;  // 8 frames
};
static_assert(sizeof(EnemyEffectRecord) == 0x44 && offsetof(EnemyEffectRecord, blastSecond) == 24 &&
              offsetof(EnemyEffectRecord, billboardA) == 0x30 && offsetof(EnemyEffectRecord, billboardB) == 0x3C &&
              offsetof(EnemyEffectRecord, billboardTextures) == 0x40);

struct EnemyPositionReport {
  Point3 position;
  s32 kind;
};
static_assert(sizeof(EnemyPositionReport) == 16);
