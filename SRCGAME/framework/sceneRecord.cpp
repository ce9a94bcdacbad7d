/*
 * Two linked lists in the console-memory image, one of scenes and one of stages, are searched by
 * position, and one record of each is kept as current. Selecting sets the pointer and the index
 * together; the getters then read from whichever record is current at the time of the call. Until
 * something is selected, the first record of each list serves. The start and restart getters may
 * write into the scene record before they answer, and the count functions walk a stage table up to
 * its null entry or the end of the image.
 */
#include "SRCGAME/framework/sceneRecord.h"

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/task.h"

namespace {

constexpr TaskId kTaskIdArea = 98;
// The fixed start of mission set 12.
constexpr Point3 kFixedStart = {225.63025f, -415.00012f, 720.42914f};

// Nothing here resets these pointers when other data is loaded at the list addresses, so a
// position has to be selected again to follow a new list.
SceneRecord* g_scene = nullptr;  // null: the record at position 0
s32 g_sceneIndex = 0;
StageRecord* g_stage = nullptr;
s32 g_stageIndex = 0;

// Record n of the list at head, or null. No list of the image can hold more records than fit in it, so a
// position beyond that answers null at once, also for a list whose next pointers loop.
template <typename Record>
Record* Nth(Record* head, s32 n) {
  if (n < 0 || u32(n) >= host::kImageSize / sizeof(Record)) return nullptr;
  Record* record = head;
  for (s32 i = 0; i < n; ++i) {
    Record* next = record->next;
    // Each link is tested before it is followed. Position 2 needs two good links, so a list of two
    // records answers null for it, while position 0 returns the head without a test.
    if (!next || !imageRecord(next, sizeof(Record))) return nullptr;
    record = next;
  }
  return record;
}

// The tables lie in the mission set's data: one that does not lie in the image (a word the relocation
// left as stored) has no entries, and one that runs to the image's end ends there.
s32 Count(void** table) {
  // A null table is an ordinary empty one and is not reported, unlike a table at a bad address.
  if (!table) return 0;
  if (!ZT_CHECK_TEXT(imageHolds(table, 4), "stage table inside the image")) return 0;
  if (!ZT_CHECK_TEXT(imageRecord(table, 4), "table on a 4-byte boundary")) return 0;
  // Each slot is checked to be inside the image before it is read, so a table without a closing
  // null stops at the image's end. Two entries followed by 0 count as 2.
  s32 n = 0;
  while (imageHolds(&table[n], 4) && table[n]) ++n;
  return n;
}

s32 CurrentArea() {
  s32 (*hook)() = taskHooks().stageGetArea;
  // Area 0 is used when no hook is installed.
  return hook ? hook() : 0;
}

// Entry area of a per-area table of 12-byte entries, when the table holds one inside the image.
template <typename Entry>
const Entry* AreaEntry(const Entry* table, s32 area) {
  // Entries are 12 bytes, so area 3 starts 36 bytes into the table. The test covers the image and
  // not the table's length, so the area must be one the table holds.
  const Entry* entry = table + area;
  if (!ZT_CHECK_TEXT(table && imageRecord(entry, sizeof(Entry)), "per-area entry inside the image")) return nullptr;
  return entry;
}

}  // namespace

SceneRecord* sceneRecordCurrent() { return g_scene ? g_scene : ImagePtr<SceneRecord>(kSceneListAddress); }
StageRecord* stageRecordCurrent() { return g_stage ? g_stage : ImagePtr<StageRecord>(kMissionSetAddress); }

// Answers 1 on success. On 0 both the pointer and the index keep their old values, so the earlier
// selection stays current.
s32 sceneRecordSelect(s32 n) {
  SceneRecord* record = Nth(ImagePtr<SceneRecord>(kSceneListAddress), n);
  if (!record) return 0;
  g_scene = record;
  g_sceneIndex = n;
  return 1;
}

// The stage selection is independent of the scene selection: choosing a scene does not choose a
// stage, so a caller that changes both has to make both calls.
s32 stageRecordSelect(s32 n) {
  StageRecord* record = Nth(ImagePtr<StageRecord>(kMissionSetAddress), n);
  if (!record) return 0;
  g_stage = record;
  g_stageIndex = n;
  return 1;
}

// The index is 0 before any selection, which agrees with the fallback to the first record.
s32 sceneRecordIndex() { return g_sceneIndex; }
s32 stageRecordIndex() { return g_stageIndex; }

// The field argument may be an array element, as in placeLists[3]. Pointers are handed out as the
// record holds them, null included, so the caller has to test them.
#define SCENE_GETTER(type, name, field) \
  type name() { return sceneRecordCurrent()->field; }
SCENE_GETTER(s32, sceneRecordValue4, value4)
SCENE_GETTER(s32, sceneRecordStage, stage)
SCENE_GETTER(s32, sceneRecordProgress, progress)
SCENE_GETTER(s32, sceneRecordMissionSet, missionSet)
SCENE_GETTER(s32, sceneRecordType, type)
SCENE_GETTER(s32, sceneRecordCategory, category)
SCENE_GETTER(s32, sceneRecordSetting28, setting28)
SCENE_GETTER(s32, sceneRecordRival, rival)
SCENE_GETTER(s32, sceneRecordSpecialGraffiti, specialGraffiti)
SCENE_GETTER(s32, sceneRecordFlags, flags)
SCENE_GETTER(s32*, sceneRecordRankTable, rankTable)
SCENE_GETTER(void*, sceneRecordGroupTable, groupTable)
SCENE_GETTER(void*, sceneRecordPlaceList0, placeLists[0])
SCENE_GETTER(void*, sceneRecordPlaceList1, placeLists[1])
SCENE_GETTER(void*, sceneRecordPlaceList2, placeLists[2])
SCENE_GETTER(void*, sceneRecordPlaceList3, placeLists[3])
SCENE_GETTER(void*, sceneRecordPlaceList4, placeLists[4])
SCENE_GETTER(void*, sceneRecordPlaceList5, placeLists[5])
SCENE_GETTER(void*, sceneRecordPlaceList6, placeLists[6])
SCENE_GETTER(void*, sceneRecordRouteList, routeList)
SCENE_GETTER(void*, sceneRecordCommandsA, commandsA)
SCENE_GETTER(void*, sceneRecordCommandsB, commandsB)
SCENE_GETTER(void*, sceneRecordCommands, commands)
SCENE_GETTER(void*, sceneRecordObjectGroups, objectGroups)
SCENE_GETTER(void*, sceneRecordGroupList0, groupLists[0])
SCENE_GETTER(void*, sceneRecordGroupList1, groupLists[1])
SCENE_GETTER(void*, sceneRecordGroupList2, groupLists[2])
SCENE_GETTER(s32, sceneRecordIntroMode, introMode)
SCENE_GETTER(s32, sceneRecordAreaIndex, areaIndex)
SCENE_GETTER(s32, sceneRecordIntroEvent, introEvent)
SCENE_GETTER(s32, sceneRecordValue220, value220)
SCENE_GETTER(s32, sceneRecordAreaFlags, areaFlags)
SCENE_GETTER(s32, sceneRecordTime, time)
SCENE_GETTER(void*, sceneRecordTutorialSteps, tutorialSteps)
#undef SCENE_GETTER

Point3* sceneRecordIntroPoint() { return &sceneRecordCurrent()->introPoint; }
// The answer is the address of the record's own field, so a caller that writes through it changes
// the scene data.
Point3* sceneRecordIntroPoint2() { return &sceneRecordCurrent()->introPoint2; }

Point3* sceneRecordStartPos() {
  SceneRecord* scene = sceneRecordCurrent();
  // For this mission set the constant overwrites the stored position at each call, so a change
  // made through the returned pointer lasts only until the next call.
  if (scene->missionSet == kFixedStartMissionSet) scene->startPos = kFixedStart;
  return &scene->startPos;
}

AngleTriple* sceneRecordStartAngle() {
  SceneRecord* scene = sceneRecordCurrent();
  // Only y is forced to 0; x and z stay as the record holds them.
  if (scene->missionSet == kFixedStartMissionSet) scene->startAngle.y = 0;
  return &scene->startAngle;
}

// While the area task exists, the current area's entry is copied into the record first. A type 2
// scene in area 3 takes entry 3 of areaPosB, other types take it from areaPos. Without the task or
// a usable entry, restartPos keeps what it held, which may come from an earlier area.
Point3* sceneRecordRestartPos() {
  SceneRecord* scene = sceneRecordCurrent();
  if (taskGet(kTaskIdArea)) {
    if (const Point3* p = AreaEntry(scene->type == 2 ? scene->areaPosB : scene->areaPos, CurrentArea()))
      scene->restartPos = *p;
  }
  return &scene->restartPos;
}

// The angle follows the same choice of table and area as the position. Each call asks for the area
// anew, so both belong together only if the area does not change between the two calls.
AngleTriple* sceneRecordRestartAngle() {
  SceneRecord* scene = sceneRecordCurrent();
  if (taskGet(kTaskIdArea)) {
    if (const AngleTriple* a = AreaEntry(scene->type == 2 ? scene->areaAngleB : scene->areaAngle, CurrentArea()))
      scene->restartAngle = *a;
  }
  return &scene->restartAngle;
}

// These four only form an address: n must be an entry the table holds, and the restart fields are
// not touched.
Point3* sceneRecordAreaPos(s32 n) { return sceneRecordCurrent()->areaPos + n; }
AngleTriple* sceneRecordAreaAngle(s32 n) { return sceneRecordCurrent()->areaAngle + n; }
Point3* sceneRecordAreaPosB(s32 n) { return sceneRecordCurrent()->areaPosB + n; }
AngleTriple* sceneRecordAreaAngleB(s32 n) { return sceneRecordCurrent()->areaAngleB + n; }

// The void** results are the null-ended tables that the count functions below walk; the void* ones
// have no count here.
#define STAGE_GETTER(type, name, field) \
  type name() { return stageRecordCurrent()->field; }
STAGE_GETTER(s32, stageRecordValue4, value4)
STAGE_GETTER(s32, stageRecordValue8, value8)
STAGE_GETTER(s32, stageRecordValue12, value12)
STAGE_GETTER(void*, stageRecordAreaGroupsA, areaGroupsA)
STAGE_GETTER(void*, stageRecordAreaGroupsB, areaGroupsB)
STAGE_GETTER(void**, stageRecordSpawnTable, spawnTable)
STAGE_GETTER(void**, stageRecordPathTable, pathTable)
STAGE_GETTER(void**, stageRecordEventTable, eventTable)
STAGE_GETTER(void**, stageRecordRouteTable, routeTable)
STAGE_GETTER(void**, stageRecordWalkTable, walkTable)
STAGE_GETTER(void*, stageRecordAreaTableA, areaTableA)
STAGE_GETTER(void**, stageRecordSwapTable, swapTable)
STAGE_GETTER(void*, stageRecordAreaTableB, areaTableB)
STAGE_GETTER(void*, stageRecordAreaLists, areaLists)
STAGE_GETTER(void*, stageRecordSpotLists, spotLists)
STAGE_GETTER(void*, stageRecordAreaLists2, areaLists2)
STAGE_GETTER(void**, stageRecordObjectTable, objectTable)
STAGE_GETTER(s32, stageRecordValue72, value72)
STAGE_GETTER(s32, stageRecordValue76, value76)
#undef STAGE_GETTER

s32 stageRecordSpawnCount() { return Count(stageRecordCurrent()->spawnTable); }
// The table is walked again at each call, so the count follows the current stage record and costs
// one pass over the entries.
s32 stageRecordPathCount() { return Count(stageRecordCurrent()->pathTable); }
s32 stageRecordEventCount() { return Count(stageRecordCurrent()->eventTable); }
s32 stageRecordRouteCount() { return Count(stageRecordCurrent()->routeTable); }
s32 stageRecordWalkCount() { return Count(stageRecordCurrent()->walkTable); }
s32 stageRecordSwapCount() { return Count(stageRecordCurrent()->swapTable); }
s32 stageRecordObjectCount() { return Count(stageRecordCurrent()->objectTable); }
