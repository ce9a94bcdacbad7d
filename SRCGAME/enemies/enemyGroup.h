// Placement groups and enemy records: a group task per placement list waits for the data of its first
// placement's kind, then makes one record task per placement, whose kind's create function builds the
// enemy's brain, squad controller and bodies under it.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

struct SprayTemplate;

TaskRecord* enemyGroupCreate(TaskRecord* parent, const EnemyPlacement* list);
void enemyGroupInit(TaskRecord* task, s32 list);
void enemyGroupExec(TaskRecord* task);
void enemyGroupDestroy(TaskRecord* task);
void enemyGroupAttachSprayTarget(TaskRecord* group, const SprayTemplate* sprayTemplate, const void* textures);
void enemyGroupRetire(TaskRecord* group);
void enemyGroupSkipStep(TaskRecord* group);
// The group's done bits (0 for what is not a group).
u16 enemyGroupDoneBits(TaskRecord* group);
// The spray target the group holds for its records (null for none or not a group).
SprayTarget* enemyGroupSprayTarget(TaskRecord* group);

void enemyRecordInit(TaskRecord* task, s32 placement);
void enemyRecordExec(TaskRecord* task);
void enemyRecordDestroy(TaskRecord* task);
// 1 once the record's kind data were there and its init completed (live list, create function, count).
s32 enemyRecordReady(const EnemyRecord* record);

// The number of placements of a list: up to kind -1, or to the end of the console-memory image for a list
// that lies in it.
s32 enemyPlacementCount(const EnemyPlacement* list);
