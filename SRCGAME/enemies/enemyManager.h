// The enemy manager: task 667 keeps the player's recent positions and box and hands the enemies' signals to
// the player every frame; the manager's shared state, the stage's enemy sound banks and the per-frame
// position reports of the pause-screen map.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

struct BoxMap;

constexpr TaskId kTaskIdEnemyManager = 667;
constexpr TaskId kTaskIdEnemyHost = 26;  // the manager's parent, and where the enemies' loads run
constexpr s32 kEnemyTrackLength = 30;
constexpr s32 kEnemyReportMax = 10;

// The manager's state, read by the enemies.
extern Point3 enemyPlayerTrack[kEnemyTrackLength];  // the player's body point, the last 30 frames
extern s32 enemyPlayerTrackIndex;                   // the newest entry
extern s32 enemyPlayerBox;                          // -1 outside the map or without one
extern const BoxMap* enemyBoxMap;
extern s32 enemyFiringSignal;  // flag 1: an enemy fired at the player this frame
extern s32 enemyTargetSignal;  // flag 2: an enemy aims at the player
extern s32 enemyFrameCounter;  // counted up during a frame
extern s32 enemyFrameCounterLast;
extern s32 enemyFrameParity;
extern s32 enemyShadowYaw;  // 16-bit angle
extern float enemyLensFactor;
extern const void* enemyJumpSpots;  // the stage event entry, null for none

void enemyManagerCreate();
void enemyManagerInit(TaskRecord* task);
void enemyManagerExec(TaskRecord* task);
void enemyManagerDisplay(TaskRecord* task);
void enemyManagerDestroy(TaskRecord* task);

void enemyPositionReport(const Point3* position, s32 kind);
const EnemyPositionReport* enemyPositionReports(s32* count);

// The task that loads the stage's two enemy sound banks, once while none lives.
void enemySoundBanksLoad(TaskRecord* parent);
void enemySoundBanksExec(TaskRecord* task);
void enemySoundBanksDestroy(TaskRecord* task);

void enemyStageEventSet(const void* entry);
void enemyBoxMapSet(const void* map);

// The whole enemy state as at program start (tests start over with it).
void enemyManagerStateReset();
