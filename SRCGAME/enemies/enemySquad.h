// The squad controllers: once a squad's brain raises the alarm, a controller task under the squad's record
// decides which members attack and when, holds the wave, calls the members back and waits for them. Only
// one squad of a kind attacks at a time. Four variants: the standard one of the diving humanoids, the
// throw controller of kind 4, the rush controller of kind 9 and the wave controller of the kinds that
// attack in timed waves.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"

struct SoundEffectTaskRecord;

// Member flags the controllers hand out and read.
constexpr u32 kMemberAttackOrder = 0x02;
constexpr u32 kMemberTouched = 0x04;
constexpr u32 kMemberReady = 0x40;  // in formation
constexpr u32 kMemberReturning = 0x80000000u;
constexpr u32 kMemberThrowOrder = 0x80000002u;  // attack order with the controller's mark
constexpr u32 kRecordWaveHandOver = 0x8000000Au;

// The frames the standard controller waits at most for returning members.
constexpr s32 kSquadReturnFrames = 300;

struct EnemySquadParams {
  s32 memberInterval;  // frames between two members' attacks
  s32 waveFrames;      // frames a wave lasts before the recall
  s32 firstDelay;      // before the first attack
  float maxDistance;   // between the squad and its target for a wave to go on
  const s32* lead;     // the aim lead in frames (the kind's dive frames)
};
static_assert(sizeof(EnemySquadParams) == 20);

// The blocks of the kinds (writable: the create functions set the lead pointer).
extern EnemySquadParams enemySquadParamsKind0;  // also kind 1
extern EnemySquadParams enemySquadParamsKind1;
extern EnemySquadParams enemySquadParamsKind2;
extern EnemySquadParams enemySquadParamsKind3;

struct EnemySquadCtrl {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;  // 0..4
  s32 counter;
  EnemyMember* current;
  const EnemySquadParams* params;
  Point3 playerNow;
  Point3 playerBefore;  // one frame earlier
  SoundEffectTaskRecord* sound;
};
static_assert(sizeof(EnemySquadCtrl) == 156 && offsetof(EnemySquadCtrl, playerNow) == 128);

void enemySquadCtrlInit(TaskRecord* task);
void enemySquadCtrlExec(TaskRecord* task);
void enemySquadCtrlDestroy(TaskRecord* task);
// Where the player will be lead frames ahead at constant acceleration: p + f v + f^2 (v - v') / 2, v the
// last frame's movement, v' the one before it.
Point3 enemySquadAimPoint(const Point3& now, const Point3& before, const Point3& earlier, s32 lead);

// The throw controller (kind 4).
struct EnemyThrowParams {
  s32 volleyInterval;
  s32 memberInterval;
};
extern const EnemyThrowParams enemyThrowParamsKind4;
constexpr s32 kThrowBudget = 5;

struct EnemySquadThrow {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;  // 0..3
  s32 volleyCounter;
  s32 memberCounter;
  EnemyMember* current;
  const EnemyThrowParams* params;
  s32 volleys;  // left in this alarm
  SoundEffectTaskRecord* sound[2];
};
static_assert(sizeof(EnemySquadThrow) == 144);

void enemySquadThrowInit(TaskRecord* task);
void enemySquadThrowExec(TaskRecord* task);
void enemySquadThrowDestroy(TaskRecord* task);

// The rush controller (kind 9).
struct EnemyRushParams {
  s32 firstDelay;
  s32 memberInterval;
};
extern const EnemyRushParams enemyRushParamsKind9;
constexpr s32 kRushBudget = 5;

struct EnemySquadRush {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;  // 0..4
  s32 counter;
  EnemyMember* current;
  const EnemyRushParams* params;
  SoundEffectTaskRecord* sound[2];
};
static_assert(sizeof(EnemySquadRush) == 136);

void enemySquadRushInit(TaskRecord* task);
void enemySquadRushExec(TaskRecord* task);
void enemySquadRushDestroy(TaskRecord* task);

// The wave controller (kinds 7, 8, 10, 24, 26 to 30).
struct EnemyWaveParams {
  s32 waveInterval;    // 0: frames before the first alarm check and between waves
  s32 memberInterval;  // 1
  float keepDistance;  // 2: the player within it (x/z) keeps the alarm between waves
  s32 work[3];
  s32 perWave;  // 6: members per wave
};
static_assert(sizeof(EnemyWaveParams) == 28 && offsetof(EnemyWaveParams, perWave) == 24);
extern const EnemyWaveParams enemyWaveParamsKind7;

struct EnemySquadWave {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;         // 0..3
  s32 counter;       // the member countdown
  s32 frameCounter;  // counts every frame
  EnemyMember* current;
  const EnemyWaveParams* params;
  SoundEffectTaskRecord* sound[2];
};
static_assert(sizeof(EnemySquadWave) == 140);

void enemySquadWaveInit(TaskRecord* task);
void enemySquadWaveExec(TaskRecord* task);
void enemySquadWaveDestroy(TaskRecord* task);
// 1 while the wave controller's leader may keep its alarm between waves (the rule by kind: kinds 8, 10, 24
// and 27 keep it with the player outside the map too).
s32 enemySquadWaveKeepsAlarm(const EnemyRecord* record, const EnemyWaveParams* params);

// 1 when another record of the record's kind has its alarm up.
s32 enemySquadOtherAlarmed(const EnemyRecord* record);
// Clears the alarm of the record and of every record behind it in its column.
void enemySquadClearColumnAlarm(EnemyRecord* record);
