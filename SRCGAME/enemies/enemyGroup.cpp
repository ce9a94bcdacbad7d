/*
 * Turns a placement list into tasks in two stages. A group task waits for the data of its list's
 * first kind and then makes a record task per valid placement. Each record reads its placement at
 * once but finishes its init only when its own kind's data are loaded, since a list may mix kinds.
 * How far each record got is kept outside the record, in a table indexed by task id, and
 * destruction uses it to undo just what was done. After creation the group lends its spray target
 * to its first record and notes when it has no children left.
 */
#include "SRCGAME/enemies/enemyGroup.h"

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyTables.h"
#include "SRCGAME/framework/sprayTarget.h"

namespace {

constexpr s32 kPlacementListLimit = 0x10000;  // a program-made list is trusted to end; this only stops a runaway

// How far a record's init got: the part that waits for its kind's data is done once.
struct RecordProgress {
  // Doubles as the owner check: a slot counts for a record only while this pointer names it.
  EnemyRecord* record;
  const EnemyPlacement* placement;
  bool linked;
  bool created;
  bool counted;
};
// Indexed by task id minus kEnemyIdFirst, so a slot must be cleared before its id is given back.
RecordProgress g_progress[kEnemyIdCount];

EnemyGroup* GroupOf(TaskRecord* task) { return reinterpret_cast<EnemyGroup*>(task); }
EnemyRecord* RecordOf(TaskRecord* task) { return reinterpret_cast<EnemyRecord*>(task); }
bool IsGroup(const TaskRecord* task) { return task && task->exec == enemyGroupExec; }
bool IsRecord(const TaskRecord* task) { return task && task->exec == enemyRecordExec; }
bool ValidKind(s32 kind) { return kind >= 0 && kind < kEnemyKindCount; }

// Returns null for an id outside the enemy range and for a slot that is held by another record or
// cleared, so callers need no separate check for a record whose init stopped early.
RecordProgress* ProgressOf(const EnemyRecord* record) {
  const s32 i = record->task.id - kEnemyIdFirst;
  if (i < 0 || i >= kEnemyIdCount || g_progress[i].record != record) return nullptr;
  return &g_progress[i];
}

template <class F>
void ForEachRecord(TaskRecord* group, F f) {
  for (TaskRecord* c = group->child; c; c = c->next)
    if (IsRecord(c)) f(RecordOf(c));
}

// The rest of a record's init, once its kind's data are there.
void Complete(EnemyRecord* r, RecordProgress* p) {
  // Composite kinds (23 and up) are counted but get no live-list node, because the lists exist per
  // base kind. If the node can't be allocated, linked stays false and the rest of the init still
  // runs.
  const s32 kind = r->kind;
  if (kind < kEnemyBaseKindCount && !p->linked) {
    auto* node = static_cast<EnemyLiveNode*>(dvMemAlloc(sizeof(EnemyLiveNode)));
    if (ZT_CHECK_TEXT(node, "memory for the enemy record's live-list node")) {
      *node = {r, nullptr};
      // Walking the address of each next pointer appends at the tail without a special case for an
      // empty list, and keeps the list in order of completion.
      EnemyLiveNode** tail = &enemyLiveLists()[kind];
      while (*tail) tail = &(*tail)->next;
      *tail = node;
      p->linked = true;
    }
  }
  // Set before the create function runs, so enemyRecordReady already answers 1 for code called
  // from it, and the exec won't complete the record twice.
  p->created = true;
  if (EnemyCreateTable[kind]) EnemyCreateTable[kind](r, p->placement);
  enemyKindCountAdd(kind);
  p->counted = true;
}

// Removes the first node that names this record and frees it. The list is chosen by the record's
// kind, which must therefore still be the one it was linked under.
void Unlink(EnemyRecord* r) {
  for (EnemyLiveNode** at = &enemyLiveLists()[r->kind]; *at; at = &(*at)->next)
    if ((*at)->record == r) {
      EnemyLiveNode* node = *at;
      *at = node->next;
      dvMemFree(node);
      return;
    }
}

void SetPosition(EnemyRecord* r, const Point3& position) { r->position = r->startPosition = position; }
void SetAngles(EnemyRecord* r, s32 x, s32 y, s32 z) {
  r->angles[0] = r->startAngles[0] = x;
  r->angles[1] = r->startAngles[1] = y;
  r->angles[2] = r->startAngles[2] = z;
}
// With endsAtZero a count of 0 marks the record finished, and its next exec kills it. The single
// and angled families pass false and stay alive whatever the count.
void SetCount(EnemyRecord* r, s32 count, bool endsAtZero) {
  r->memberCount = count;
  if (endsAtZero && count == 0) r->flags |= kEnemyFinished;
}
// Looks up the box from the record's position, so the position must be set first. The box index is
// stored even when no ring could be had.
void TakeRing(EnemyRecord* r) {
  r->routeRing = r->routeCursor = enemyRouteRingAlloc();
  const s32 box = enemyBoxMapFind(enemyBoxMap, &r->position);
  if (r->routeRing) r->routeRing->box = box;
  r->boxIndex = box;
}

// The placement's data record, read by the kind's family.
void ReadPlacement(EnemyRecord* r, const EnemyPlacement* p) {
  const EnemyFamily family = kEnemyKindRows[r->kind].family;
  if (family == kEnemyFamilyKind31) {
    SetCount(r, p->count, true);
    return;
  }
  const void* data = p->data;
  // The size to check depends on the family, so that a short record at the end of the image isn't
  // refused for bytes it doesn't have.
  const u32 bytes = family == kEnemyFamilyCounted  ? sizeof(EnemyPlacementDataCounted)
                    : family == kEnemyFamilySingle ? sizeof(EnemyPlacementDataSingle)
                    : family == kEnemyFamilyPlain  ? sizeof(Point3)
                                                   : sizeof(EnemyPlacementData);
  if (!ZT_CHECK_TEXT(data && host::PointerFromDataOk(p, data, bytes, 4),
                     "enemy placement data inside the console-memory image"))
    return;
  const auto* standard = static_cast<const EnemyPlacementData*>(data);
  // Every family that gets this far starts its data with the position, so it can be read through
  // the standard layout before the family is told apart.
  SetPosition(r, standard->position);
  switch (family) {
    case kEnemyFamilyStandard:
      SetAngles(r, standard->angles[0], standard->angles[1], standard->angles[2]);
      SetCount(r, standard->count, true);
      TakeRing(r);
      return;
    case kEnemyFamilyCounted: SetCount(r, static_cast<const EnemyPlacementDataCounted*>(data)->count, true); return;
    case kEnemyFamilyPlain: return;
    case kEnemyFamilySingle:
      SetAngles(r, 0, static_cast<const EnemyPlacementDataSingle*>(data)->yaw, 0);
      SetCount(r, 1, false);
      TakeRing(r);
      return;
    case kEnemyFamilyReversed:
      // A full turn is 0x10000, so adding 0x8000 faces the enemy the other way: yaw 0x2000 becomes
      // 0xA000.
      SetAngles(r, standard->angles[0], standard->angles[1] + 0x8000, standard->angles[2]);
      return;
    case kEnemyFamilyAngled:
      SetAngles(r, standard->angles[0], standard->angles[1], standard->angles[2]);
      SetCount(r, standard->count, false);
      return;
    case kEnemyFamilyKind31: return;
  }
}

}  // namespace

s32 enemyPlacementCount(const EnemyPlacement* list) {
  if (!list) return 0;
  const bool inImage = host::InImage(list);
  s32 n = 0;
  // A list inside the image also ends where the image does, so a missing -1 can't lead past it;
  // the range check must precede the read of kind. For other lists the limit is the stop.
  while (inImage
             ? host::InImage(&list[n], sizeof(EnemyPlacement)) && list[n].kind != -1
             : list[n].kind != -1 && ZT_CHECK_TEXT(n < kPlacementListLimit, "enemy placement list ended by kind -1"))
    ++n;
  return n;
}

TaskRecord* enemyGroupCreate(TaskRecord* parent, const EnemyPlacement* list) {
  return enemyTaskCreateArg(parent, enemyGroupExec, nullptr, enemyGroupInit, enemyGroupDestroy, sizeof(EnemyGroup),
                            static_cast<s32>(reinterpret_cast<uintptr_t>(list)), 0);
}

void enemyGroupInit(TaskRecord* task, s32 list) {
  EnemyGroup* g = GroupOf(task);
  // The list address travels as a 32-bit task argument. Going back through u32 keeps an address
  // with its top bit set from being sign-extended on a 64-bit host.
  g->list = reinterpret_cast<const EnemyPlacement*>(static_cast<uintptr_t>(static_cast<u32>(list)));
  g->state = kGroupWaiting;
}

void enemyGroupExec(TaskRecord* task) {
  EnemyGroup* g = GroupOf(task);
  if (g->state == kGroupCreated || g->state == kGroupRetired) {
    // Only the first record in child order is offered the target, and only if it has none. Once
    // that record is gone, a later step hands the target to the next one.
    if (g->state == kGroupCreated && g->sprayTarget) {
      TaskRecord* first = task->child;
      while (first && !IsRecord(first)) first = first->next;
      if (first && !RecordOf(first)->sprayTarget) {
        RecordOf(first)->sprayTarget = g->sprayTarget;
        RecordOf(first)->sprayTextures = g->sprayTextures;
      }
    }
    // An empty list also ends here: it makes no children, becomes kGroupCreated in the same step
    // and gets the bit on the next.
    if (!task->child) g->doneBits |= kGroupEmpty;
    return;
  }
  const s32 count = enemyPlacementCount(g->list);
  if (count > 0 && ValidKind(g->list[0].kind)) {
    s32 bases[2];
    const s32 n = enemyKindBases(g->list[0].kind, bases);
    bool loaded = true;
    for (s32 i = 0; i < n; ++i) {
      const EnemyKindState* k = enemyKindState(bases[i]);
      if (k->state == kKindNone) enemyKindRequest(task, bases[i]);
      // The state is read again after the request, so data that became loaded during it count in
      // this step.
      if (k->state != kKindLoaded) loaded = false;
    }
    // The group stays in its waiting state, so the next exec asks again.
    if (!loaded) return;
    for (s32 i = 0; i < n; ++i)
      if (EnemyDataSlot* slot = enemyDataSlot(enemyKindState(bases[i])->slot)) slot->state = kSlotInUse;
  }
  for (s32 i = 0; i < count; ++i) {
    // A placement of a bad kind is skipped and the rest are still made.
    if (!ZT_CHECK_TEXT(ValidKind(g->list[i].kind), "enemy placement kind 0..32")) continue;
    enemyTaskCreateArg(task, enemyRecordExec, nullptr, enemyRecordInit, enemyRecordDestroy, sizeof(EnemyRecord),
                       static_cast<s32>(reinterpret_cast<uintptr_t>(&g->list[i])), 0);
  }
  g->state = kGroupCreated;
}

void enemyGroupDestroy(TaskRecord* task) {
  EnemyGroup* g = GroupOf(task);
  enemyFreeTaskId(task->id);
  // The group made its spray target; its records only borrowed it and are gone before it.
  sprayTargetFree(g->sprayTarget);
  g->sprayTarget = nullptr;
}

void enemyGroupAttachSprayTarget(TaskRecord* group, const SprayTemplate* sprayTemplate, const void* textures) {
  if (!IsGroup(group)) return;
  EnemyGroup* g = GroupOf(group);
  if (g->sprayTarget) {
    SprayTarget* old = g->sprayTarget;
    // Records that borrowed the old target must let go of it before it is freed, or they would
    // keep a dangling pointer. The first one gets the new target in a later group step.
    ForEachRecord(group, [old](EnemyRecord* r) {
      if (r->sprayTarget == old) r->sprayTarget = nullptr;
    });
    sprayTargetFree(old);
  }
  g->sprayTarget = sprayTargetCreatePlain(sprayTemplate);
  g->sprayTextures = textures;
}

void enemyGroupRetire(TaskRecord* group) {
  if (!IsGroup(group)) return;
  // A group retired while still waiting never makes its records, as the exec returns early in this
  // state.
  GroupOf(group)->state = kGroupRetired;
  ForEachRecord(group, [](EnemyRecord* r) { r->flags |= kEnemyRetire; });
}

void enemyGroupSkipStep(TaskRecord* group) {
  if (!IsGroup(group)) return;
  ForEachRecord(group, [](EnemyRecord* r) { r->flags |= kEnemySkipStep; });
}

u16 enemyGroupDoneBits(TaskRecord* group) { return IsGroup(group) ? GroupOf(group)->doneBits : 0; }

SprayTarget* enemyGroupSprayTarget(TaskRecord* group) { return IsGroup(group) ? GroupOf(group)->sprayTarget : nullptr; }

void enemyRecordInit(TaskRecord* task, s32 argument) {
  EnemyRecord* r = RecordOf(task);
  const auto* p = reinterpret_cast<const EnemyPlacement*>(static_cast<uintptr_t>(static_cast<u32>(argument)));
  r->members = nullptr;
  r->leader = nullptr;
  r->flags = kEnemyDormant | kEnemyHidden;
  r->player = taskGet(kTaskIdPlayer);
  r->kind = p->kind;
  r->triggerMode = p->triggerMode;
  r->triggerData = p->value;
  r->sprayTarget = nullptr;
  r->markerFrame = 0.0f;
  r->lastTargetBox = -1;
  if (!ValidKind(r->kind)) {
    // The next exec kills the record, and nothing of its placement is read.
    r->flags |= kEnemyFinished;
    return;
  }
  ReadPlacement(r, p);
  const s32 i = task->id - kEnemyIdFirst;
  if (i < 0 || i >= kEnemyIdCount) return;
  // Must be filled before Complete, which records its steps here. Clearing all three flags also
  // drops whatever an earlier task with this id left behind.
  g_progress[i] = RecordProgress{r, p, false, false, false};
  // A list may mix kinds: the kind's create function reads its tables only once its data are loaded.
  enemyKindRequest(task, r->kind);
  if (enemyKindLoaded(r->kind)) Complete(r, &g_progress[i]);
}

void enemyRecordExec(TaskRecord* task) {
  EnemyRecord* r = RecordOf(task);
  // Fetched anew each step, so the record doesn't hold on to a player task that has been replaced.
  r->player = taskGet(kTaskIdPlayer);
  if (r->flags & kEnemyFinished) {
    taskKill(task);
    return;
  }
  RecordProgress* p = ProgressOf(r);
  if (!p || p->created) return;
  if (enemyKindLoaded(r->kind))
    Complete(r, p);
  else
    enemyKindRequest(task, r->kind);
}

void enemyRecordDestroy(TaskRecord* task) {
  EnemyRecord* r = RecordOf(task);
  enemyRouteRingFree(r->routeRing);
  r->routeRing = r->routeCursor = nullptr;
  // The flags tell which steps to undo, so a record destroyed while still waiting touches neither
  // the live list nor the kind's count.
  RecordProgress* p = ProgressOf(r);
  if (p) {
    if (p->linked) Unlink(r);
    if (p->counted) enemyKindCountSub(r->kind);
    *p = RecordProgress{};
  }
  // Comes last because ProgressOf needs the id, and the slot must be empty before a new task can
  // receive it.
  enemyFreeTaskId(task->id);
}

s32 enemyRecordReady(const EnemyRecord* record) {
  const RecordProgress* p = ProgressOf(record);
  return p && p->created ? 1 : 0;
}
