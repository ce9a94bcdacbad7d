// The enemies' pool of dynamic task ids 669..1180: a byte map of 512 entries, and the one creation path of
// every enemy task that takes such an id, which also notes each id's task and its size so that a word can
// be told to lie inside a live enemy task.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kEnemyIdFirst = 669;
constexpr TaskId kEnemyIdLast = 1180;
constexpr s32 kEnemyIdCount = 512;

// The first free id whose number no task is registered under, or -1.
s32 enemyAllocTaskId();
// Clears the id's entry and its note; ids outside the pool change nothing. Answers id - 669.
s32 enemyFreeTaskId(s32 id);
// Flags every task registered under a used id for deletion and clears the whole map.
void enemyKillAllTasks();

// taskCreate and taskCreateArg under a new pool id: null when no id is free or the record cannot be
// allocated (the id is given back then).
TaskRecord* enemyTaskCreate(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback init,
                            TaskCallback destroy, s32 size, s32 flags);
TaskRecord* enemyTaskCreateArg(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                               TaskCallback destroy, s32 size, s32 argument, s32 flags);

// The task noted under a used id and its size (null and 0 for a free id or one outside the pool).
TaskRecord* enemyIdTask(s32 id, s32* size);
// The live enemy task whose record holds the bytes [p, p + bytes), or null.
TaskRecord* enemyTaskHolding(const void* p, s32 bytes);
