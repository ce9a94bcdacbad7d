/*
 * Builds and ends, for each stage area, a group task with that area's pickups, tokens,
 * collectibles, enemies or graffiti spots below it. Group pointers sit in per-area slots inside
 * each module's sub-task, so nothing can be created while that sub-task is not running. A setup
 * call must come first, since it installs the loaded tables the create calls walk; On, Off,
 * Suspend and Resume then decide which object groups exist. Enemies follow a timed list whose
 * entries arrive through spawnTimedHook, while the graffiti part counts sprayed spots and calls
 * its hook once when the required ones are done.
 */
#include "SRCGAME/stages/areaGroups.h"

#include "HOST/base/report.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/graffitiSpot.h"
#include "SRCGAME/stages/objToken.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageObject.h"

namespace {

constexpr s32 kGroupTaskSize = 108;
// Dropped objects, enemy groups with their holders, and graffiti spots all draw on these same 256
// ids, 1693 to 1948; the module pools begin at 1949.
constexpr s32 kDropFirst = 1693, kDropLast = 1948;
constexpr s32 kSpotObjectFlags = 0x20;
constexpr Point3 kToken54Position{-285.21124f, 167.96523f, 209.58231f};
constexpr s32 kToken54 = 54;
// A list longer than this is taken as damaged data.
constexpr s32 kMaxListRecords = 4096;

void GroupNoop(TaskRecord*) {}
void GroupDestroy(TaskRecord* task) { taskIdFree(task->id); }
void PlainInit(TaskRecord*, s32) {}

// The first six own words of a sub-task: the group tasks of areas 0 to 5.
TaskRecord** Slots(TaskId subTask) {
  // The sub-task is looked up by id on each call and no pointer is kept, so callers must expect
  // null.
  TaskRecord* sub = taskGet(subTask);
  return sub ? taskData<TaskRecord*>(sub) : nullptr;
}

TaskRecord* SlotGet(TaskId subTask, s32 area) {
  TaskRecord** slots = Slots(subTask);
  return slots && area >= 0 && area < kGroupAreas ? slots[area] : nullptr;
}

void SlotClear(TaskId subTask, s32 area) {
  if (TaskRecord** slots = Slots(subTask)) slots[area] = nullptr;
}

void KillSlot(TaskId subTask, s32 area) {
  // The slot has to be emptied as well, because Create and spawnGroupOn take a filled slot for a
  // living group and would not build a new one.
  if (TaskRecord* group = SlotGet(subTask, area)) taskKill(group);
  SlotClear(subTask, area);
}

TaskRecord* MakeGroupTask(TaskRecord* parent, s32 first, s32 last, s32 size) {
  const s32 id = taskIdAlloc(first, last);
  if (id < 0) return nullptr;
  TaskRecord* t = taskCreate(parent, GroupNoop, nullptr, nullptr, GroupDestroy, size, id, 0);
  // Without a task no destroy function will run, so the id must go back here or the pool would
  // lose it.
  if (!t) taskIdFree(id);
  return t;
}

TaskRecord* MakeObject(TaskRecord* parent, s32 kindIndex, s32 first, s32 last, s32 size, const void* record,
                       s32 flags = 0) {
  // Null entries fall back to the plain functions, except display, which may stay null. A kind
  // with its own destroy takes over the duty of returning the id.
  const GroupObjectKind& kind = groupObjectKind(kindIndex);
  const s32 id = taskIdAlloc(first, last);
  if (id < 0) return nullptr;
  // The record's address travels as a 32-bit argument, so records must lie where an address fits
  // in 32 bits.
  TaskRecord* t = taskCreateArg(parent, kind.exec ? kind.exec : GroupNoop, kind.display,
                                kind.init ? kind.init : PlainInit, kind.destroy ? kind.destroy : GroupDestroy, size, id,
                                static_cast<s32>(reinterpret_cast<uintptr_t>(record)), flags);
  if (!t) taskIdFree(id);
  return t;
}

// Record r of area a's NULL-ended list of the per-area table, with the loaded-data checks.
template <class Fn>
void EachRecord(void* table, s32 area, u32 recordBytes, const char* what, Fn fn) {
  auto** lists = static_cast<void***>(table);
  // The check reaches up to this area's own word: area 2 needs three readable pointers.
  if (!stageRecordOk(lists, (area + 1) * sizeof(void*), what)) return;
  void** list = lists[area];
  if (!list || !stagePointerOk(lists + area, list, sizeof(void*), 4, what)) return;
  s32 n = 0;
  // A null ends the list, while a record that fails its check is only skipped. The walk check
  // comes before the read of *r, so a list without an end still stops.
  for (void** r = list; n < kMaxListRecords && stageWalkOk(list, r, sizeof(*r), what) && *r; ++r, ++n)
    if (stagePointerOk(r, *r, recordBytes, 4, what)) fn(*r);
}

// One of the three object group modules.
struct ObjectGroups {
  TaskId subTask;
  s32 first, last;  // the pool of the groups and placed objects
  s32 areas;        // the lists the table holds
  const char* what;
  // Walked again at each Create, so the table must stay loaded as long as groups can be made.
  void* lists = nullptr;
  // Areas switched on, kept apart from the slots so that Resume can rebuild what Suspend killed.
  s32 wanted[kGroupAreas] = {};
  s32 suspended = 0;
};

// A group takes one id from the same range as its listed objects: 128 ids for pickups, 64 each for
// tokens and collectibles. Collectibles have five lists, so Create refuses area 5 for them.
ObjectGroups g_can{kTaskIdCanGroups, 1949, 2076, 6, "pickup list"};
ObjectGroups g_token{kTaskIdTokenGroups, 2141, 2204, 6, "token list"};
ObjectGroups g_collect{kTaskIdCollectGroups, 2077, 2140, 5, "collectible list"};

s32 g_touched = 0;
// Indexed by save index, not token number. Marks wait here until graffitiSpotsCommit writes them
// to the save bytes.
s32 g_runCollected[kTokenSaveIndexes] = {};

// Resets the bookkeeping only. Groups still in the slots must be killed or forgotten separately,
// or Create will keep them and not read the new lists.
void Setup(ObjectGroups& m, void* lists) {
  m.lists = lists;
  for (s32& w : m.wanted) w = 0;
  m.suspended = 0;
}

void Create(ObjectGroups& m, s32 area) {
  if (m.suspended || area < 0 || area >= kObjectGroupAreas || area >= m.areas || !m.lists) return;
  TaskRecord* sub = taskGet(m.subTask);
  // An existing group is kept, so a repeated On does not double the area's objects.
  if (!sub || SlotGet(m.subTask, area)) return;
  TaskRecord* group = MakeGroupTask(sub, m.first, m.last, kGroupTaskSize);
  if (!group) return;
  Slots(m.subTask)[area] = group;
  // Modules are told apart by address, so m must be one of the three globals; a copy would be
  // handled as collectibles.
  if (&m == &g_can) {
    EachRecord(m.lists, area, 16, m.what,
               [&](void* r) { MakeObject(group, kGroupKindPickup, m.first, m.last, kGroupObjectSize, r); });
  } else if (&m == &g_token) {
    EachRecord(m.lists, area, sizeof(TokenRecord), m.what, [&](void* r) {
      auto* t = static_cast<TokenRecord*>(r);
      // The collected mark comes from tokenGroupSetup or graffitiSpotMark, so a group built again
      // leaves out tokens already taken.
      if (t->collected != 0 || tokenSaveIndex(t->number) < 0) return;
      // Written into the loaded record before the object receives it, so the change outlasts this
      // group.
      if (t->number == kToken54) t->position = kToken54Position;
      MakeObject(group, kGroupKindToken, m.first, m.last, kGroupObjectSize, r);
    });
  } else {
    EachRecord(m.lists, area, sizeof(CollectRecord), m.what, [&](void* r) {
      if (static_cast<CollectRecord*>(r)->collected == 0)
        MakeObject(group, kGroupKindCollectible, m.first, m.last, kGroupObjectSize, r);
    });
  }
}

bool AreaOk(s32 area, s32 count) { return ZT_CHECK_TEXT(area >= 0 && area < count, "group area inside the areas"); }

void On(ObjectGroups& m, s32 area) {
  if (!AreaOk(area, kObjectGroupAreas)) return;
  // Recorded even while suspended: Create then returns at once and Resume builds the group later.
  m.wanted[area] = 1;
  Create(m, area);
}

void Off(ObjectGroups& m, s32 area) {
  if (!AreaOk(area, kObjectGroupAreas)) return;
  m.wanted[area] = 0;
  // While suspended the slots are already empty, and clearing the mark is enough to keep Resume
  // from rebuilding the area.
  if (!m.suspended) KillSlot(m.subTask, area);
}

void KillAll(ObjectGroups& m) {
  for (s32 a = 0; a < kGroupAreas; ++a) {
    m.wanted[a] = 0;
    if (!m.suspended) KillSlot(m.subTask, a);
  }
}

// Drops the pointers without killing the tasks. The wanted marks stay, so a later Resume would
// build those areas again.
void Forget(ObjectGroups& m) {
  for (s32 a = 0; a < kGroupAreas; ++a) SlotClear(m.subTask, a);
}

void Suspend(ObjectGroups& m) {
  if (!m.suspended)
    for (s32 a = 0; a < kObjectGroupAreas; ++a) KillSlot(m.subTask, a);
  m.suspended = 1;
}

void Resume(ObjectGroups& m) {
  // Must be cleared first, because Create refuses to build while it is set.
  m.suspended = 0;
  for (s32 a = 0; a < kObjectGroupAreas; ++a)
    if (m.wanted[a] && !SlotGet(m.subTask, a)) Create(m, a);
}

void Drop(TaskId subTask, s32 kindIndex, const Point3* position, s32 value) {
  const s32 area = stageGetArea();
  if (!position || area < 0 || area >= kObjectGroupAreas) return;
  // Dropped objects hang under the current area's group, so without that group the drop is
  // silently lost.
  TaskRecord* group = SlotGet(subTask, area);
  if (!group) return;
  const GroupDrop drop{*position, value};
  // The drop is a local, so the kind's functions must not keep a pointer to it after this call
  // returns.
  MakeObject(group, kindIndex, kDropFirst, kDropLast, kGroupObjectSize, &drop);
}

// Spawn groups.
struct SpawnGroups {
  void** boxMaps = nullptr;
  void** spawnTables = nullptr;
  StageTimedEntry** timedLists = nullptr;
  s32 frame = 0;
} g_spawn;

template <class T>
T AreaWord(T* table, s32 area, const char* what) {
  if (!table || area < 0 || area >= kGroupAreas) return nullptr;
  T* at = stageEntry(table, area, what);
  return at ? *at : nullptr;
}

// The first map of an area's NULL-ended box-map list.
void* FirstBoxMap(s32 area) {
  auto** list = static_cast<void**>(AreaWord(g_spawn.boxMaps, area, "box-map lists"));
  if (!list || !stagePointerOk(g_spawn.boxMaps + area, list, sizeof(void*), 4, "box-map list")) return nullptr;
  return *list;
}

StageTimedEntry* TimedList(s32 area) {
  auto* list = AreaWord(g_spawn.timedLists, area, "timed lists");
  if (list && !stagePointerOk(g_spawn.timedLists + area, list, sizeof(StageTimedEntry), 4, "timed list"))
    return nullptr;
  return list;
}

TaskRecord* SpawnGroupOf(s32 area) {
  TaskRecord* sub = taskGet(kTaskIdEnemyGroups);
  if (!sub) return nullptr;
  // The area's group is reused, so several timed entries can place their holders under it.
  if (TaskRecord* g = SlotGet(kTaskIdEnemyGroups, area)) return g;
  TaskRecord* g = MakeGroupTask(sub, kDropFirst, kDropLast, kGroupTaskSize);
  if (g) Slots(kTaskIdEnemyGroups)[area] = g;
  return g;
}

void Spawn(s32 area, StageTimedEntry* entry) {
  if (!taskGet(kTaskIdEnemyGroups) || area < 0 || area >= kGroupAreas) return;
  TaskRecord* group = SpawnGroupOf(area);
  if (!group) return;
  // The holder is stored in the entry so that kinds 2 and 4 can later end just the enemies this
  // entry made. Spawning the entry again adds to the same holder.
  if (!entry->object) entry->object = MakeGroupTask(group, kDropFirst, kDropLast, kGroupTaskSize);
  auto* holder = static_cast<TaskRecord*>(entry->object);
  if (!holder) return;
  // The table gives no row count: a row is read only while it lies in the image.
  auto** rows = static_cast<void**>(AreaWord(g_spawn.spawnTables, area, "spawn tables"));
  if (!rows || entry->word < 0) return;
  // An entry word of 3 picks row 3, whose value points to a null-ended list of placements; each
  // placement becomes one enemyGroupCreate call.
  void** row = stageEntry(rows, entry->word, "spawn table row");
  if (!row || !*row || !stagePointerOk(row, *row, sizeof(void*), 4, "spawn table row")) return;
  auto** lists = static_cast<void**>(*row);
  s32 n = 0;
  for (void** l = lists; n < kMaxListRecords && stageWalkOk(lists, l, sizeof(*l), "spawn placement lists") && *l;
       ++l, ++n)
    stageHooks().enemyGroupCreate(holder, *l);
}

// Entry n of the installed timed list (null outside it).
StageTimedEntry* InstalledEntry(s32 n) {
  StageTimedEntry* list = stageTimedList();
  if (!list || n < 0) return nullptr;
  s32 i = 0;
  // The list has no count, only a negative time as its end mark, so rows are walked from 0. Asking
  // for row 2 when row 2 is the end mark gives null.
  for (StageTimedEntry* e = list; i <= n; ++e, ++i) {
    if (!stageWalkOk(list, e, sizeof *e, "timed list ends inside the image") || e->time < 0) return nullptr;
    if (i == n) return e;
  }
  return nullptr;
}

// Graffiti spot groups.
struct SpotGroups {
  GraffitiAllDoneHook hook = nullptr;
  s32 fired = 0;
  void** table = nullptr;
  const s32** required = nullptr;
  const s32** skipped = nullptr;
  const s32** special = nullptr;
  s32 classSprayed[3] = {};
  s32 frame = 0;
} g_spots;

const s32* SpotList(const s32** lists, s32 area) {
  if (!lists) return nullptr;
  const s32** at = stageEntry(lists, area, "spot number lists");
  if (!at || !*at || !stagePointerOk(at, *at, sizeof(s32), 4, "spot number list")) return nullptr;
  return *at;
}

// A negative number ends the list, so {2, 5, -1} holds 2 and 5. A null list holds nothing.
bool InNumberList(const s32* list, s32 k) {
  if (!list) return false;
  s32 n = 0;
  for (const s32* p = list; n < kMaxListRecords && stageWalkOk(list, p, sizeof(*p), "spot number list") && *p >= 0;
       ++p, ++n)
    if (*p == k) return true;
  return false;
}

// Calls fn for every spot object of a group.
template <class Fn>
void EachSpot(TaskRecord* group, Fn fn) {
  // Each child is treated as a spot, so no other task may be attached under a spot group. The next
  // link is read after fn returns, so fn must not end its spot.
  for (TaskRecord* c = group->child; c; c = c->next) fn(reinterpret_cast<GraffitiSpotObject*>(c));
}

void** AreaSpots(s32 area) {
  auto* table = g_spots.table;
  if (!table) return nullptr;
  void** at = stageEntry(table, area, "graffiti group table");
  if (!at || !*at || !stagePointerOk(at, *at, sizeof(void*), 4, "graffiti spot list")) return nullptr;
  return static_cast<void**>(*at);
}

}  // namespace

GroupObjectKind& groupObjectKind(s32 kind) {
  // Rows must keep the order of the kGroupKind constants. The returned reference is writable, and
  // a change through it affects objects created later.
  static GroupObjectKind kinds[kGroupKindCount] = {
      {objPickupExec, objPickupDisplay, objPickupCreateInit, objPickupDestroy},
      {objPickupExec, objPickupDisplay, objPickupCreateInitOnce, objPickupDestroy},
      {objTokenExec, objTokenDisplay, objTokenInit, objTokenDestroy},
      {objCollectExec, objCollectDisplay, objCollectInit, objTokenDestroy},
      {objCollectExec, objCollectDisplay, objCollectInitDropped, objTokenDestroy},
      {graffitiSpotExec, graffitiSpotDisplay, graffitiSpotInitPlain, graffitiSpotDestroy},
      {graffitiSpotExec, graffitiSpotDisplay, graffitiSpotInitOutlined, graffitiSpotDestroy}};
  static GroupObjectKind none;
  // The spare entry is blanked on each bad lookup, so nothing an earlier caller wrote to it
  // survives.
  if (kind < 0 || kind >= kGroupKindCount) return none = GroupObjectKind{};
  return kinds[kind];
}

s32 tokenSaveIndex(s32 number) {
  if (number < 0) return -1;
  // The save indexes leave two gaps of three: 36 stays 36, 37 becomes 40, 73 becomes 76 and 74
  // becomes 80, so 37 to 39 and 77 to 79 are never returned.
  const s32 index = number < 37 ? number : number < 74 ? number + 3 : number + 6;
  return index < kTokenSaveIndexes ? index : -1;
}

void areaGroupSetList(TaskRecord*, void* lists) { Setup(g_can, lists); }
void areaGroupOn(s32 area) {
  // One flag serves all areas, so switching on any valid area forgets an earlier touch.
  if (area >= 0 && area < kObjectGroupAreas) g_touched = 0;
  On(g_can, area);
}
// Does not mark the area as wanted, so a group made only this way is not rebuilt after a
// suspension.
void areaGroupCreate(s32 area) { Create(g_can, area); }
void areaGroupOff(s32 area) { Off(g_can, area); }
void areaGroupsKill() { KillAll(g_can); }
void areaGroupsForget() { Forget(g_can); }
void areaGroupsSuspend() { Suspend(g_can); }
void areaGroupsResume() { Resume(g_can); }
void areaGroupDrop(const Point3* position, s32 value) { Drop(kTaskIdCanGroups, kGroupKindPickupOnce, position, value); }
void pickupTouchedSet() { g_touched = 1; }
s32 pickupTouched() { return g_touched; }

void tokenGroupSetup(TaskRecord*, void* lists) {
  for (s32& w : g_runCollected) w = 0;
  Setup(g_token, lists);
  u8* bytes = stageHooks().saveTokenBytes();
  for (s32 a = 0; a < kGroupAreas; ++a)
    EachRecord(lists, a, sizeof(TokenRecord), g_token.what, [&](void* r) {
      auto* t = static_cast<TokenRecord*>(r);
      const s32 index = tokenSaveIndex(t->number);
      // Bit 7 is ignored: a byte of 0x80 leaves the token uncollected, 0x01 marks it collected.
      // Without save bytes all tokens start uncollected.
      t->collected = bytes && index >= 0 && (bytes[index] & 0x7F) ? 1 : 0;
    });
}
void tokenGroupOn(s32 area) { On(g_token, area); }
void tokenGroupCreate(s32 area) { Create(g_token, area); }
void tokenGroupOff(s32 area) { Off(g_token, area); }
void tokenGroupsKill() { KillAll(g_token); }
void tokenGroupsForget() { Forget(g_token); }
void tokenGroupsSuspend() { Suspend(g_token); }
void tokenGroupsResume() { Resume(g_token); }

void graffitiSpotMark(TokenRecord* record) {
  if (!record) return;
  const s32 index = tokenSaveIndex(record->number);
  if (index < 0) return;
  record->collected = 1;
  // Reports count from 1: token 37 has index 40 and is reported as 41.
  stageHooks().graffitiSpotReport(index + 1);
  g_runCollected[index] = 1;
}

void graffitiSpotsCommit() {
  u8* bytes = stageHooks().saveTokenBytes();
  if (!bytes) return;
  for (s32 i = 0; i < kTokenSaveIndexes; ++i)
    if (g_runCollected[i]) bytes[i] = static_cast<u8>((bytes[i] & 0x81) | 1);
}

s32 tokenRunCollected(s32 saveIndex) {
  return saveIndex >= 0 && saveIndex < kTokenSaveIndexes ? g_runCollected[saveIndex] : 0;
}

void collectGroupSetup(TaskRecord*, void* lists) {
  Setup(g_collect, lists);
  // Unlike tokens, collectibles take nothing from the save: each setup makes them available again.
  for (s32 a = 0; a < kObjectGroupAreas; ++a)
    EachRecord(lists, a, sizeof(CollectRecord), g_collect.what,
               [](void* r) { static_cast<CollectRecord*>(r)->collected = 0; });
}
void collectGroupOn(s32 area) { On(g_collect, area); }
void collectGroupCreate(s32 area) { Create(g_collect, area); }
void collectGroupOff(s32 area) { Off(g_collect, area); }
void collectGroupsKill() { KillAll(g_collect); }
void collectGroupsForget() { Forget(g_collect); }
void collectGroupsSuspend() { Suspend(g_collect); }
void collectGroupsResume() { Resume(g_collect); }
void collectGroupDrop(const Point3* position, s32 value) {
  Drop(kTaskIdCollectGroups, kGroupKindCollectibleDropped, position, value);
}

void spawnGroupSetup(TaskRecord*, void* boxMaps, void* spawnTables, void* timedLists, s32 startArea) {
  g_spawn.boxMaps = static_cast<void**>(boxMaps);
  g_spawn.spawnTables = static_cast<void**>(spawnTables);
  g_spawn.timedLists = static_cast<StageTimedEntry**>(timedLists);
  g_spawn.frame = 0;
  stageTimedSetHook(spawnTimedHook);
  void* map = FirstBoxMap(startArea);
  // When the start area has no map, areas are tried from the highest down and the first map found
  // is used; it stays null if none has one.
  for (s32 a = kGroupAreas - 1; !map && a >= 0; --a) map = FirstBoxMap(a);
  stageHooks().enemyBoxMapSet(map);
  stageTimedSetList(TimedList(startArea), startArea);
}

void spawnGroupExec(TaskRecord*, const Point3* position) {
  // Searches on calls 0, 4, 8 and so on after setup. The counter is tested first, so it advances
  // even when position is null.
  if ((g_spawn.frame++ & 3) != 0 || !position) return;
  const s32 area = stageGetArea();
  auto** list = static_cast<void**>(AreaWord(g_spawn.boxMaps, area, "box-map lists"));
  if (!list || !stagePointerOk(g_spawn.boxMaps + area, list, sizeof(void*), 4, "box-map list")) return;
  s32 n = 0;
  for (void** m = list; n < kMaxListRecords && stageWalkOk(list, m, sizeof(*m), "box-map list") && *m; ++m, ++n)
    if (stageHooks().enemyBoxMapFind(*m, position) >= 0) {
      stageHooks().enemyBoxMapSet(*m);
      return;
    }
}

void spawnGroupOn(TaskRecord*, s32 area) {
  // With the group already present nothing is touched, so a repeated call does not install the
  // timed list again.
  if (!AreaOk(area, kGroupAreas) || !taskGet(kTaskIdEnemyGroups) || SlotGet(kTaskIdEnemyGroups, area)) return;
  StageTimedEntry* list = TimedList(area);
  stageTimedSetList(list, area);
  if (StageTimedEntry* due = stageTimedLastDue(list, area)) {
    Spawn(area, due);
    // Moves the area's frame count to the entry just spawned, at 30 frames per time unit: time 12
    // gives frame 360.
    stageSetAreaFrames(due->time * 30, area);
  }
}

void spawnGroupOff(TaskRecord*, s32 area) {
  if (!AreaOk(area, kGroupAreas)) return;
  KillSlot(kTaskIdEnemyGroups, area);
  stageTimedClear(TimedList(area));
}

void spawnGroupsKill() {
  for (s32 a = 0; a < kGroupAreas; ++a) spawnGroupOff(nullptr, a);
}

void spawnGroupsForget() {
  for (s32 a = 0; a < kGroupAreas; ++a) stageTimedClear(TimedList(a));
}

void spawnTimedHook(StageTimedEntry* entry, s32 area) {
  if (!entry) return;
  // The object field has two uses: text in message entries, the holder task in spawn entries. Only
  // the message kinds use this cast.
  const auto text = reinterpret_cast<const char*>(entry->object);
  auto message = [&](s32 language) {
    stagePlayServices().messageWindowSetTextLang(taskGet(kTaskIdMessageWindow), entry->word, text, language);
  };
  // The whole value is matched, not single bits: 8 and 32 both show language 0, but 24 falls to
  // the default and does nothing.
  switch (entry->kind) {
    case 1: Spawn(area, entry); break;
    case 2:
      // Here word is a row of the installed timed list, whatever area was passed. The holder is
      // only detached from its entry, so a later spawn of that entry makes a new one.
      if (StageTimedEntry* e = InstalledEntry(entry->word); e && e->object) {
        for (TaskRecord* g = static_cast<TaskRecord*>(e->object)->child; g; g = g->next)
          stageHooks().enemyGroupRetire(g);
        e->object = nullptr;
      }
      break;
    case 4:
      if (StageTimedEntry* e = InstalledEntry(entry->word)) {
        // Kind 4 kills the holder itself, where kind 2 retires the groups below it. Clearing the
        // pointer keeps Spawn from reusing a dead task.
        taskKill(static_cast<TaskRecord*>(e->object));
        e->object = nullptr;
      }
      break;
    case 8:
    case 32: message(0); break;
    case 16: stageHooks().enemyKindRequest(taskGet(kTaskIdArea), entry->word); break;
    case 64: message(1); break;
    case 128: message(2); break;
    case 256: message(3); break;
    case 512: message(4); break;
    case 1024: message(5); break;
    default: break;
  }
}

void graffitiSpotGroupsSetup(TaskRecord*, GraffitiAllDoneHook hook, void* groupTable) {
  for (s32& w : g_spots.classSprayed) w = 0;
  g_spots.fired = 0;
  g_spots.frame = 0;
  g_spots.hook = hook;
  g_spots.table = static_cast<void**>(groupTable);
  // The number lists are fetched once, here, so the scene record must be ready before this call.
  g_spots.required = static_cast<const s32**>(sceneRecordGroupList0());
  g_spots.skipped = static_cast<const s32**>(sceneRecordGroupList1());
  g_spots.special = static_cast<const s32**>(sceneRecordGroupList2());
}

void graffitiSpotsCreate() {
  TaskRecord* sub = taskGet(kTaskIdSpotGroups);
  if (!sub) return;
  for (s32 a = 0; a < kGroupAreas; ++a) {
    void** spots = AreaSpots(a);
    // An area with an empty list gets no group, and graffitiSpotsCheckDone does not wait for it.
    if (!spots || !stageWalkOk(spots, spots, sizeof(void*), "graffiti spot list") || !*spots) continue;
    auto* group = reinterpret_cast<GraffitiSpotGroup*>(SlotGet(kTaskIdSpotGroups, a));
    if (!group) {
      group =
          reinterpret_cast<GraffitiSpotGroup*>(MakeGroupTask(sub, kDropFirst, kDropLast, sizeof(GraffitiSpotGroup)));
      if (!group) continue;
      Slots(kTaskIdSpotGroups)[a] = &group->task;
    }
    const s32* required = SpotList(g_spots.required, a);
    const s32* skipped = SpotList(g_spots.skipped, a);
    const s32* special = SpotList(g_spots.special, a);
    s32 count = 0, requiredCount = 0;
    for (void** r = spots; count < kMaxListRecords && stageWalkOk(spots, r, sizeof(*r), "graffiti spot list") && *r;
         ++r, ++count) {
      // The number is the row's position, counting rows that get no object, so the number lists
      // keep matching. With five rows and row 1 skipped, objects get 0, 2, 3 and 4 while spotCount
      // is 5.
      const s32 k = count;
      if (InNumberList(skipped, k) || !stagePointerOk(r, *r, sizeof(SprayTemplate), 4, "graffiti spot")) continue;
      const bool outlined = sceneRecordSpecialGraffiti() != 0 && InNumberList(special, k);
      TaskRecord* t = MakeObject(&group->task, outlined ? kGroupKindSpotOutlined : kGroupKindSpotPlain, kDropFirst,
                                 kDropLast, kGraffitiSpotObjectSize, *r, kSpotObjectFlags);
      if (!t) continue;
      auto* spot = reinterpret_cast<GraffitiSpotObject*>(t);
      spot->spotNumber = k;
      spot->required = InNumberList(required, k) ? 1 : 0;
      // Counts only spots that got an object, so a required spot that was skipped or could not be
      // made does not block the area.
      requiredCount += spot->required;
    }
    group->spots = spots;
    group->required = required;
    group->spotCount = count;
    group->requiredCount = requiredCount;
    group->sprayedCount = 0;
    group->requiredSprayed = 0;
    group->done = requiredCount == 0 ? 1 : 0;
  }
}

void graffitiSpotsCheckDone() {
  if (g_spots.fired || (g_spots.frame++ & 3) != 0) return;
  bool all = true;
  for (s32 a = 0; a < kGroupAreas; ++a) {
    auto* group = reinterpret_cast<GraffitiSpotGroup*>(SlotGet(kTaskIdSpotGroups, a));
    if (!group) continue;
    s32 sprayed = 0, requiredSprayed = 0;
    EachSpot(&group->task, [&](GraffitiSpotObject* s) {
      if (!graffitiSpotComplete(s)) return;
      ++sprayed;
      requiredSprayed += s->required;
    });
    group->sprayedCount = sprayed;
    // Once done, a group stays done and its required count is frozen, while sprayedCount is still
    // recounted.
    if (!group->done) {
      group->requiredSprayed = requiredSprayed;
      group->done = requiredSprayed == group->requiredCount ? 1 : 0;
    }
    // Areas without a group do not hold this back, so with no groups at all the hook runs at the
    // first check.
    all = all && group->done;
  }
  if (!all) return;
  // Set before the call, so a hook that leads back here cannot fire a second time.
  g_spots.fired = 1;
  if (g_spots.hook) g_spots.hook(0);
}

void graffitiSpotsKill() {
  for (s32 a = 0; a < kGroupAreas; ++a) KillSlot(kTaskIdSpotGroups, a);
}

void graffitiSpotGroupsForget() {
  for (s32 a = 0; a < kGroupAreas; ++a) SlotClear(kTaskIdSpotGroups, a);
  g_spots.table = nullptr;
  g_spots.required = g_spots.skipped = g_spots.special = nullptr;
}

GraffitiSpotGroup* graffitiSpotGroup(s32 area) {
  // The cast relies on these slots being filled by graffitiSpotsCreate and on the task record
  // staying the group's first member.
  return reinterpret_cast<GraffitiSpotGroup*>(SlotGet(kTaskIdSpotGroups, area));
}

s32 graffitiSpotsRequired() {
  s32 n = 0;
  for (s32 a = 0; a < kGroupAreas; ++a)
    if (GraffitiSpotGroup* g = graffitiSpotGroup(a)) n += g->requiredCount;
  return n;
}

s32 graffitiSpotsDone() {
  s32 n = 0;
  for (s32 a = 0; a < kGroupAreas; ++a)
    if (GraffitiSpotGroup* g = graffitiSpotGroup(a)) n += g->requiredSprayed;
  return n;
}

s32 graffitiSpotsAreaDone(s32 area) {
  GraffitiSpotGroup* g = graffitiSpotGroup(area);
  return g ? g->requiredSprayed : 0;
}

s32 graffitiSpotInUse(s32 area, s32 spot) {
  GraffitiSpotGroup* g = graffitiSpotGroup(area);
  if (!g) return 0;
  s32 inUse = 0;
  EachSpot(&g->task, [&](GraffitiSpotObject* s) {
    if (s->spotNumber == spot) inUse = graffitiSpotSpraying(s);
  });
  return inUse;
}

TaskRecord* graffitiSpotRequiredNth(s32 area, s32 n) {
  GraffitiSpotGroup* g = graffitiSpotGroup(area);
  if (!g || n < 0) return nullptr;
  TaskRecord* found = nullptr;
  s32 i = 0;
  EachSpot(&g->task, [&](GraffitiSpotObject* s) {
    // Here n counts required spots from 0 in child order, not by spot number: if those children
    // are spots 1, 4 and 6, n = 1 gives spot 4.
    if (!found && s->required && i++ == n) found = &s->task;
  });
  return found;
}

// Numbers outside 0 to 2 are ignored. A mark lasts until the next graffitiSpotGroupsSetup.
void graffitiClassSetSprayed(s32 n) {
  if (n >= 0 && n < 3) g_spots.classSprayed[n] = 1;
}

s32 graffitiClassSprayed(s32 n) { return n >= 0 && n < 3 ? g_spots.classSprayed[n] : 0; }
