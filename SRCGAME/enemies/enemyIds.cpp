/*
 * Hands out the enemies' dynamic task ids and remembers which task and how many bytes stand behind
 * each. The creation calls claim an id, make the task under it and note the result, or give the id
 * back on failure. The map and the notes share one index and change together, and the lookups read
 * a note only while its map entry is set.
 */
#include "SRCGAME/enemies/enemyIds.h"

namespace {

struct IdNote {
  TaskRecord* task;
  s32 size;
};

u8 g_used[kEnemyIdCount];
IdNote g_notes[kEnemyIdCount];

bool InPool(s32 id) { return id >= kEnemyIdFirst && id <= kEnemyIdLast; }

// Notes the new task against its id, or gives the id back when there is none.
TaskRecord* Noted(TaskRecord* task, s32 id, s32 size) {
  if (!task) {
    enemyFreeTaskId(id);
    return nullptr;
  }
  g_notes[id - kEnemyIdFirst] = {task, size};
  return task;
}

}  // namespace

s32 enemyAllocTaskId() {
  for (s32 i = 0; i < kEnemyIdCount; ++i) {
    // A task flagged before the map was cleared keeps its id until its deferred deletion.
    if (g_used[i] || taskGet(kEnemyIdFirst + i)) continue;
    // The entry is claimed before the task exists, so another creation started meanwhile gets a
    // different id.
    g_used[i] = 1;
    g_notes[i] = {};
    return kEnemyIdFirst + i;
  }
  return -1;
}

s32 enemyFreeTaskId(s32 id) {
  if (InPool(id)) {
    g_used[id - kEnemyIdFirst] = 0;
    g_notes[id - kEnemyIdFirst] = {};
  }
  // The index is answered even for an id outside the pool: 600 changes nothing and gives -69.
  return id - kEnemyIdFirst;
}

void enemyKillAllTasks() {
  for (s32 i = 0; i < kEnemyIdCount; ++i) {
    if (g_used[i]) taskKill(taskGet(kEnemyIdFirst + i));
    g_used[i] = 0;
    g_notes[i] = {};
  }
}

TaskRecord* enemyTaskCreate(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback init,
                            TaskCallback destroy, s32 size, s32 flags) {
  const s32 id = enemyAllocTaskId();
  if (id < 0) return nullptr;
  return Noted(taskCreate(parent, exec, display, init, destroy, size, id, flags), id, size);
}

TaskRecord* enemyTaskCreateArg(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                               TaskCallback destroy, s32 size, s32 argument, s32 flags) {
  const s32 id = enemyAllocTaskId();
  if (id < 0) return nullptr;
  return Noted(taskCreateArg(parent, exec, display, init, destroy, size, id, argument, flags), id, size);
}

TaskRecord* enemyIdTask(s32 id, s32* size) {
  const IdNote note = InPool(id) && g_used[id - kEnemyIdFirst] ? g_notes[id - kEnemyIdFirst] : IdNote{};
  if (size) *size = note.size;
  return note.task;
}

TaskRecord* enemyTaskHolding(const void* p, s32 bytes) {
  const auto* at = static_cast<const u8*>(p);
  for (s32 i = 0; i < kEnemyIdCount; ++i) {
    const IdNote& note = g_notes[i];
    if (!g_used[i] || !note.task) continue;
    const auto* start = reinterpret_cast<const u8*>(note.task);
    // The end is inclusive: in a 64-byte record, 4 bytes at offset 60 are inside and at offset 61
    // are not.
    if (at >= start && bytes >= 0 && at + bytes <= start + note.size) return note.task;
  }
  return nullptr;
}
