/*
 * Shares four fixed memory slots among the base kinds' data. A request creates a loader task,
 * which takes the first free or releasable slot, loads the files there, relocates their pointers,
 * asks for the sound bank and marks the kind loaded. Live counts decide when a slot becomes
 * releasable, but its data stay in place until a loader reuses it. The slot order runs from least
 * to most recently touched, and composite kinds reach their data through their bases. Static
 * initialization prepares the tables.
 */
#include "SRCGAME/enemies/enemyKindSlots.h"

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyTables.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/zbMotion.h"

namespace {

constexpr s32 kLoadKindEnemy = 13;
constexpr s32 kLoaderFlags = kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera;
// The bases lie 0x31000 bytes apart, so data longer than that would run into the next slot.
constexpr u32 kSlotBases[kEnemyDataSlotCount] = {0x0, 0x31000, 0x62000, 0x93000};

// A base kind's texture group (ours: one list of kEnemyKindTextures textures), stored for slot 0.
struct KindTextures {
  TextureNameEntry entries[kEnemyKindTextures];
  TextureList list;
  u32 addresses[kEnemyKindTextures];
  TextureGroupItem items[2];
};

EnemyKindState g_kinds[kEnemyBaseKindCount];
EnemyDataSlot g_slots[kEnemyDataSlotCount];
EnemyDataSlot* g_order[kEnemyDataSlotCount];
s32 g_counts[kEnemyKindCount];
EnemyLiveNode* g_lists[kEnemyKindCount];
KindTextures g_textures[kEnemyBaseKindCount];
// The loader task working for each slot and each kind: a loader deleted after a new run started (or after
// another loader took over) leaves what is no longer its own alone.
TaskRecord* g_slotLoader[kEnemyDataSlotCount];
TaskRecord* g_kindLoader[kEnemyBaseKindCount];

bool IsBaseKind(s32 kind) { return kind >= 0 && kind < kEnemyBaseKindCount && kind != 4; }
EnemyKindLoader* LoaderOf(TaskRecord* task) { return reinterpret_cast<EnemyKindLoader*>(task); }

// Unsigned addition wraps, so adding a base and later its negative gives back the slot 0 addresses
// exactly.
void ShiftTextures(s32 kind, s32 by) {
  KindTextures& t = g_textures[kind];
  for (u32& a : t.addresses) a += static_cast<u32>(by);
}

// Slot order: its position in the order, -1 when missing.
s32 OrderIndex(const EnemyDataSlot* slot) {
  for (s32 i = 0; i < kEnemyDataSlotCount; ++i)
    if (g_order[i] == slot) return i;
  return -1;
}

void RequestBase(TaskRecord* parent, s32 kind) {
  EnemyKindState& k = g_kinds[kind];
  if (k.state == kKindRequested || k.state == kKindLoading) return;
  // Asking again for a loaded kind takes its slot back from releasable and moves it to the end of
  // the order, so it is the last to be considered for reuse.
  if (k.state == kKindLoaded) {
    if (k.slot >= 0 && k.slot < kEnemyDataSlotCount) {
      g_slots[k.slot].state = kSlotInUse;
      enemySlotTouch(&g_slots[k.slot]);
    }
    return;
  }
  enemyTaskCreateArg(parent, enemyKindLoaderExec, nullptr, enemyKindLoaderInit, enemyKindLoaderDestroy,
                     sizeof(EnemyKindLoader), kind, kLoaderFlags);
}

// The base kinds whose counts a kind's records keep.
void Count(s32 kind, s32 by) {
  s32 bases[2];
  const s32 n = enemyKindBases(kind, bases);
  for (s32 i = 0; i < n; ++i) {
    s32& count = g_counts[bases[i]];
    count += by;
    // A count going from 1 to 0 releases the slot; one falling to -1 is put back to 0, so surplus
    // subtractions do not build up a debt.
    if (by > 0 || count > 0) continue;
    count = 0;
    const s32 slot = g_kinds[bases[i]].slot;
    // Only a slot that still holds the kind's loaded data is left for reuse.
    if (slot >= 0 && slot < kEnemyDataSlotCount && g_kinds[bases[i]].state == kKindLoaded &&
        g_slots[slot].state == kSlotInUse && g_slots[slot].kind == bases[i])
      g_slots[slot].state = kSlotReleasable;
  }
}

}  // namespace

EnemyKindState* enemyKindState(s32 kind) {
  if (kind == 4) kind = 1;
  return IsBaseKind(kind) ? &g_kinds[kind] : nullptr;
}
EnemyDataSlot* enemyDataSlot(s32 slot) { return slot >= 0 && slot < kEnemyDataSlotCount ? &g_slots[slot] : nullptr; }
EnemyDataSlot** enemySlotOrder() { return g_order; }
s32* enemyLiveCounts() { return g_counts; }
EnemyLiveNode** enemyLiveLists() { return g_lists; }
TextureGroupItem* enemyKindTextureGroup(s32 kind) { return IsBaseKind(kind) ? g_textures[kind].items : nullptr; }

s32 enemyKindBases(s32 kind, s32 bases[2]) {
  bases[0] = bases[1] = -1;
  if (kind < 0 || kind >= kEnemyKindCount) return 0;
  s32 n = 0;
  for (s8 b : kEnemyKindRows[kind].bases)
    if (b >= 0) bases[n++] = b;
  return n;
}

s32 enemyKindLoaded(s32 kind) {
  if (kind < 0 || kind >= kEnemyKindCount) return 0;
  s32 bases[2];
  // A kind whose row names no base counts as loaded.
  const s32 n = enemyKindBases(kind, bases);
  for (s32 i = 0; i < n; ++i)
    if (g_kinds[bases[i]].state != kKindLoaded) return 0;
  return 1;
}

void enemyKindRequest(TaskRecord* parent, s32 kind) {
  if (!ZT_CHECK_TEXT(kind >= 0 && kind < kEnemyKindCount, "enemy kind 0..32")) return;
  if (IsBaseKind(kind)) {
    RequestBase(parent, kind);
    return;
  }
  // Kind 4 and the composites ask only for the bases not yet asked for.
  s32 bases[2];
  const s32 n = enemyKindBases(kind, bases);
  for (s32 i = 0; i < n; ++i)
    if (g_kinds[bases[i]].state == kKindNone) RequestBase(parent, bases[i]);
}

// The slot number is remembered after the data have been evicted, so check enemyKindLoaded before
// relying on it.
s32 enemyKindSlotOf(s32 kind) {
  s32 bases[2];
  if (enemyKindBases(kind, bases) == 0) return -1;
  return g_kinds[bases[0]].slot;
}

void enemySlotsReleaseUnused() {
  for (EnemyDataSlot& slot : g_slots)
    if (slot.state == kSlotInUse && slot.kind < kEnemyKindCount && g_counts[slot.kind] <= 0)
      slot.state = kSlotReleasable;
}

void enemyKindCountAdd(s32 kind) { Count(kind, 1); }
void enemyKindCountSub(s32 kind) { Count(kind, -1); }

void enemySlotTouch(EnemyDataSlot* slot) {
  const s32 at = OrderIndex(slot);
  if (at < 0) return;
  // The order 0, 1, 2, 3 becomes 0, 2, 3, 1 when slot 1 is touched.
  for (s32 i = at; i + 1 < kEnemyDataSlotCount; ++i) g_order[i] = g_order[i + 1];
  g_order[kEnemyDataSlotCount - 1] = slot;
}

s32 enemySlotTake(EnemyKindLoader* loader) {
  EnemyDataSlot* slot = nullptr;
  // Free and releasable slots rank alike; the one touched longest ago wins. If none qualifies the
  // loader gets 0 and tries again on its next run.
  for (EnemyDataSlot* s : g_order)
    if (s->state == kSlotFree || s->state == kSlotReleasable) {
      slot = s;
      break;
    }
  if (!slot) return 0;
  const s32 kind = loader->kind;
  if (slot->state == kSlotReleasable) {
    // The evicted kind has to be requested anew. When a kind takes over its own old slot its state
    // is left alone, since it already reads kKindRequested.
    if (IsBaseKind(slot->kind) && slot->kind != kind) g_kinds[slot->kind].state = kKindNone;
    textureGroupRelease(kEnemyTextureGroupKind + slot->number);
  }
  slot->kind = static_cast<u8>(kind);
  const EnemyKindState& k = g_kinds[kind];
  loader->slot = slot->number;
  // Relocation moves pointers from the base they were last set to, so the kind's last slot counts
  // even after eviction. Going from slot 1 to slot 3 gives 0x31000 and 0x93000; a first load
  // starts from 0.
  loader->oldBase = k.slot >= 0 && k.slot < kEnemyDataSlotCount ? g_slots[k.slot].base : 0;
  loader->newBase = slot->base;
  ShiftTextures(kind, static_cast<s32>(slot->base));
  for (s32 row = 0; row < 2; ++row) {
    LoadFileEntry* rows = loadFileList(kLoadKindEnemy, kind);
    if (!rows || rows[row].archive == kArchiveListEnd) break;
    rows[row].destination = static_cast<s32>(kEnemyDataBase + slot->base);
    if (row == 0) {
      rows[0].groupKind = kEnemyTextureGroupKind + slot->number;
      rows[0].textures = g_textures[kind].items;
    }
  }
  loader->rebased = 1;
  enemySlotTouch(slot);
  slot->state = kSlotLoading;
  g_slotLoader[slot->number] = &loader->task;
  return 1;
}

void enemyKindLoaderInit(TaskRecord* task, s32 kind) {
  EnemyKindLoader* loader = LoaderOf(task);
  loader->kind = kind;
  loader->slot = -1;
  if (!IsBaseKind(kind)) {
    taskKill(task);
    return;
  }
  g_kinds[kind].state = kKindRequested;
  g_kindLoader[kind] = task;
}

void enemyKindLoaderExec(TaskRecord* task) {
  EnemyKindLoader* loader = LoaderOf(task);
  if (!IsBaseKind(loader->kind)) return;
  EnemyKindState& kind = g_kinds[loader->kind];
  // The states are tested in turn and not in a switch, so one call can run through several.
  // Waiting on the single id kTaskIdLoader in states 1 to 3 keeps the kinds' file loads from
  // overlapping.
  if (loader->state == 0) {
    if (!enemySlotTake(loader)) return;
    loader->state = 1;
  }
  if (loader->state == 1) {
    if (taskGet(kTaskIdLoader)) return;
    taskCreateArg(task, loaderExec, loaderDisplayNone, loaderInitEnemy, loaderDestroy, sizeof(LoaderTaskRecord),
                  kTaskIdLoader, loader->kind, kLoaderFlags);
    kind.state = kKindLoading;
    loader->state = 2;
  }
  if (loader->state == 2) {
    if (taskGet(kTaskIdLoader)) return;
    kind.previousSlot = kind.slot;
    kind.slot = static_cast<s8>(loader->slot);
    if (EnemyRelocateTable[loader->kind]) EnemyRelocateTable[loader->kind](loader->oldBase, loader->newBase);
    const s32 bank = kEnemyKindRows[loader->kind].soundBank;
    // The first argument follows the data slot, 11 to 14, so kinds loaded side by side do not
    // share it.
    if (bank >= 0) enemySoundBankLoad(11 + loader->slot, bank);
    loader->state = 3;
  }
  if (loader->state == 3) {
    if (taskGet(kTaskIdLoader)) return;
    kind.state = kKindLoaded;
    g_slots[loader->slot].state = kSlotInUse;
    taskKill(task);
  }
}

void enemyKindLoaderDestroy(TaskRecord* task) {
  EnemyKindLoader* loader = LoaderOf(task);
  enemyFreeTaskId(task->id);
  if (!IsBaseKind(loader->kind)) return;
  // The shift is undone whether loading finished or was cut short. Otherwise the next load would
  // add its base on top of this one: 0x31000 followed by 0x62000 would give 0x93000.
  if (loader->rebased) ShiftTextures(loader->kind, -static_cast<s32>(loader->newBase));
  if (loader->slot >= 0 && g_slotLoader[loader->slot] == task) {
    // A slot still marked as loading holds incomplete data and goes back to free; after a finished
    // load it stays as it is.
    if (g_slots[loader->slot].state == kSlotLoading) g_slots[loader->slot].state = kSlotFree;
    g_slotLoader[loader->slot] = nullptr;
  }
  if (g_kindLoader[loader->kind] == task) {
    if (g_kinds[loader->kind].state != kKindLoaded) g_kinds[loader->kind].state = kKindNone;
    g_kindLoader[loader->kind] = nullptr;
  }
}

void enemyKindSlotsReset() {
  for (s32 i = 0; i < kEnemyKindCount; ++i) {
    for (EnemyLiveNode* n = g_lists[i]; n;) {
      EnemyLiveNode* next = n->next;
      dvMemFree(n);
      n = next;
    }
    g_lists[i] = nullptr;
    g_counts[i] = 0;
  }
  // Only the state is cleared. The next load still needs the slot number to know which base the
  // kind's pointers were last moved to.
  for (EnemyKindState& k : g_kinds) k.state = kKindNone;
  for (s32 i = 0; i < kEnemyDataSlotCount; ++i) g_slots[i].state = kSlotFree;
  for (TaskRecord*& t : g_slotLoader) t = nullptr;
  for (TaskRecord*& t : g_kindLoader) t = nullptr;
}

void enemyKindSlotsInit() {
  for (s32 i = 0; i < kEnemyDataSlotCount; ++i) {
    g_slots[i] = EnemyDataSlot{static_cast<u8>(i), kSlotFree, 0xFF, 0, kSlotBases[i]};
    g_order[i] = &g_slots[i];
  }
  for (EnemyKindState& k : g_kinds) k = EnemyKindState{kKindNone, -1, -1, 0};
  for (s32 kind = 0; kind < kEnemyBaseKindCount; ++kind) {
    KindTextures& t = g_textures[kind];
    std::memset(t.entries, 0, sizeof t.entries);
    t.list = TextureList{t.entries, kEnemyKindTextures};
    for (s32 j = 0; j < kEnemyKindTextures; ++j)
      t.addresses[j] = ImageAddress(kEnemyDataBase + kEnemyTextureStride * j);
    t.items[0] = TextureGroupItem{&t.list, t.addresses};
    t.items[1] = TextureGroupItem{nullptr, nullptr};
  }
  enemyKindSlotsReset();
}

namespace {
// Initializers in one file run in order of definition, so the tables above are set up before this
// one fills them.
const bool g_started = (enemyKindSlotsInit(), true);
}  // namespace

ObjectNode* enemySlotTree(u32 word) {
  auto* tree = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(word));
  // The test asks whether the whole record lies inside the image; it does not look at the
  // contents.
  return host::InImage(tree, sizeof(ObjectNode)) ? tree : nullptr;
}

ZbMotion* enemySlotMotion(u32 word) {
  auto* motion = reinterpret_cast<ZbMotion*>(static_cast<uintptr_t>(word));
  return host::InImage(motion, sizeof(ZbMotion)) ? motion : nullptr;
}
