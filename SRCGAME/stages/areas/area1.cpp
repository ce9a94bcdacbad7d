/*
 * Runs one stage module from start to finish, working from a table of addresses into loaded data.
 * Setup picks a variant for the switchable sections, hands the stage state its callbacks and
 * tables, fills the placement-type table and builds the start section's objects. From then on the
 * section hook compares the old and new visible sets, creating and killing objects to match, and
 * switches groups, billboards, streaming slots, sky and ranges. Each frame re-enters collision,
 * gates and splash zones, and drawing covers the current section and what it sees. Live objects
 * are remembered in the loaded records themselves, so tear-down must clear those records too.
 */
#include "SRCGAME/stages/areas/area1.h"

#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/kernelUtil.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/areas/area0.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"

namespace {

// Bounds the record walks below, so a list that lacks its end marker stops after 4096 entries.
constexpr s32 kListLimit = 4096;
constexpr u32 kBackColor = 0xFF783410u;
constexpr u32 kBlack = 0xFF000000u;
// Set on the nodes named by markB; a scenery tree carrying it is drawn with its own strip tag and
// shade mode.
constexpr u32 kNodeStripTag = 0x4000;
// Set on a scenery tree once the markB nodes have been tagged, so the tagging isn't repeated for
// that tree on later draws.
constexpr u32 kNodeExamined = 0x8000;
// Says that a static record's parameter holds a mesh model built here. FreeMeshes frees the
// parameter only under this flag, so it must be set and cleared together with the pointer.
constexpr u32 kStaticMesh = 0x01;
constexpr u32 kPlacedLive = 0x10;

const Area1Table& T() { return *area1Table(); }

// Turns a table address into a typed pointer. The default of 4 bytes covers only the first word,
// so pass the full size where the whole object has to lie inside the image.
template <class T>
T* Item(u32 address, u32 bytes = 4) {
  return reinterpret_cast<T*>(areaTablePtr<u8>(address, bytes));
}

// Both limits matter: the table's own count bounds the loaded per-section lists, while
// kArea1Sections bounds the module's fixed size, and a replaced table may have a different count.
bool SectionOk(s32 s) { return s >= 0 && s < T().sectionCount && s < kArea1Sections; }

// Entry `index` of a per-index address table of `count` entries (null when absent or outside the image).
void* IndexEntry(u32 table, s32 index, s32 count) {
  // The count is in entries and the range passed on is in bytes, so 64 entries ask for 256 bytes.
  // An index at or past the count gives null rather than reading on into the next table.
  if (index < 0 || index >= count) return nullptr;
  void** entries = areaTablePtr<void*>(table, 4 * static_cast<u32>(count));
  if (!entries) return nullptr;
  void* p = entries[index];
  return p && host::PointerFromDataOk(&entries[index], p, 4, 4) ? p : nullptr;
}
void* SectionEntry(u32 table, s32 section) {
  return SectionOk(section) ? IndexEntry(table, section, T().sectionCount) : nullptr;
}

// Calls f on each record of an array of loaded records: a type of -1 is skipped, below -1 ends it.
template <class R, class F>
void ForEach(R* first, F f) {
  // A null list simply has no records. With types 4, -1, 7, -2 the callback gets 4 and 7 and the
  // walk stops at -2. Types are not checked against an upper limit here, so a callback that
  // indexes by type must do that itself.
  if (!first) return;
  for (s32 i = 0; i < kListLimit; ++i) {
    R* r = first + i;
    if (!stageWalkOk(first, r, sizeof(R), "module-1 record list")) return;
    if (r->type < -1) return;
    if (r->type == -1) continue;
    f(r);
  }
}

// Calls f on the sections in a section's visible list, which ends at the first negative entry or
// after sectionCount entries. Entries at or above the count are passed over. The list may name the
// section itself, so callers that treat it separately must filter it out.
template <class F>
void ForEachVisible(s32 section, F f) {
  const Area1Table& t = T();
  const StageSection* table = areaTablePtr<StageSection>(t.sections, sizeof(StageSection) * t.sectionCount);
  if (!table || !SectionOk(section)) return;
  const s32* list = table[section].visible;
  if (!list || !host::PointerFromDataOk(&table[section], list, 4, 4)) return;
  for (s32 i = 0; i < t.sectionCount; ++i) {
    if (!stageWalkOk(list, list + i, 4, "visible list")) return;
    if (list[i] < 0) return;
    if (list[i] < t.sectionCount) f(list[i]);
  }
}

// The chosen list (0 or 1) of each switchable entry.
s32 g_chosen[kArea1Switchable];

// The index returned is shared by the table's switchable entries and g_chosen; -1 means an
// ordinary section with a single list.
s32 SwitchableOf(s32 section) {
  for (s32 k = 0; k < kArea1Switchable; ++k)
    if (T().switchable[k].section == section) return k;
  return -1;
}

// Filled by areaSetObjectFuncs1 and read by area1ObjectsCreate, so it must be filled before the
// first section's objects are made.
PlacementType g_types[kArea1Types];
// Link class by type: 2 is a trigger volume, 1 is an object that a volume can link, 0 takes no
// part in linking.
s32 g_classes[kArea1Types];
const PlacementTypeTable g_typeTable{g_types, kArea1Types};

// Mesh models made from the table's extra definitions, owned here until FreeMeshes. The array's 64
// places cap how many are built.
CollisionMeshModel* g_extra[64];
// Written through its address by the zone query and consumed by the next area1ZoneSplash call.
const Point3* g_splashHit = nullptr;
u32 g_ambientCounter = 0;
s32 g_startSection = -1;
// A second pointer to the block owned by the area's work. It is null outside setup and exit, and
// the billboard functions take null as nothing to do.
TaskRecord** g_billboards = nullptr;
// The first background model the module last handed to the stage state.
ObjectNode* g_sky1 = nullptr;

Area1Work* Work(TaskRecord* area) { return areaTaskWork<Area1Work>(area); }

void AreaChanged(s32, s32) { (void)taskGet(kTaskIdArea); }
void TimeUp() {}
void AllDone(s32) {}
void QuadCrossed(s32, s32) {}
TriggerQuad* const g_noQuads[1] = {nullptr};

WarpGate Gate(const AxisBox& box, const Point3 (&c)[4], const Vector3& normal, float offsetY) {
  WarpGate g{};
  g.box = box;
  for (s32 k = 0; k < 4; ++k) g.corner[k] = c[k];
  g.normal = normal;
  g.offset = {0.0f, offsetY, 0.0f};
  return g;
}

// The gates stand in pairs with opposite normals and opposite vertical offsets. In the first pair
// the corner heights -107 and -177 plus 118 give 11 and -59, the heights of its partner, whose
// offset is -118. Moving one gate means moving its partner and checking both offsets.
const WarpGate g_gates[kArea1Gates] = {
    Gate({{-173, -277, 516}, {80, -7, 761}},
         {{-73.81f, -107, 661.5f}, {-73.81f, -177, 661.5f}, {-20.19f, -107, 616.5f}, {-20.19f, -177, 616.5f}},
         {-0.64f, 0, -0.77f}, 118),
    Gate({{-173, -159, 516}, {80, 110, 761}},
         {{-79.81f, 11, 652.8f}, {-79.81f, -59, 652.8f}, {-26.19f, 11, 607.8f}, {-26.19f, -59, 607.8f}},
         {0.64f, 0, 0.77f}, -118),
    Gate({{430, -425, 130}, {630, -106, 449}},
         {{520.06f, -324.78f, 230.8f},
          {520.06f, -324.78f, 349.29f},
          {520.06f, -206.29f, 230.8f},
          {520.06f, -206.29f, 349.29f}},
         {1, 0, 0}, 164),
    Gate({{430, -261, 130}, {630, 59, 449}},
         {{530, -161.46f, 230.8f}, {530, -161.46f, 349.29f}, {530, -42.97f, 230.8f}, {530, -42.97f, 349.29f}},
         {-1, 0, 0}, -164),
    Gate({{430, -425, 339}, {773, -106, 539}},
         {{555.15f, -337.4f, 439.86f},
          {673.63f, -337.4f, 439.86f},
          {555.15f, -218.92f, 439.86f},
          {673.63f, -218.92f, 439.86f}},
         {0, 0, -1}, 0),
    Gate({{-30, -140, 86}, {173, 178, 405}},
         {{73.97f, -40.27f, 186.81f}, {73.97f, -40.27f, 305.3f}, {73.97f, 78.22f, 186.81f}, {73.97f, 78.22f, 305.3f}},
         {1, 0, 0}, 0),
    Gate({{-325, -395, 1700}, {-11, -81, 1900}},
         {{-225.79f, -180.76f, 1800.03f},
          {-225.79f, -295.48f, 1800.03f},
          {-111.07f, -180.76f, 1800.03f},
          {-111.07f, -295.48f, 1800.03f}},
         {0, 0, -1}, 538.12f),
    Gate({{-325, 141, 1689}, {11, 455, 1889}},
         {{-225.79f, 357.36f, 1789.79f},
          {-225.79f, 242.64f, 1789.79f},
          {-111.07f, 357.36f, 1789.79f},
          {-111.07f, 242.64f, 1789.79f}},
         {0, 0, 1}, -538.12f),
    Gate({{-221, -457, 1433}, {60, -142, 1714}},
         {{-121.43f, -242.53f, 1533.93f},
          {-121.43f, -357.25f, 1533.93f},
          {-40.19f, -242.53f, 1614.93f},
          {-40.19f, -357.25f, 1614.93f}},
         {-0.71f, 0, 0.71f}, 0),
    Gate({{-217, 188, 1900}, {-17, 502, 2200}},
         {{-117.98f, 402.91f, 2124.25f},
          {-117.98f, 288.19f, 2124.25f},
          {-117.98f, 402.91f, 2009.53f},
          {-117.98f, 288.19f, 2009.53f}},
         {-1, 0, 0}, 0),
    Gate({{600, -192, 1234}, {879, 100, 1479}},
         {{719.45f, -12, 1387.92f}, {719.45f, -90, 1387.92f}, {782.55f, -12, 1342.08f}, {782.55f, -90, 1342.08f}},
         {-0.59f, 0, -0.81f}, 220),
    Gate({{600, 28, 1234}, {879, 306, 1479}},
         {{715.45f, 206, 1379.92f}, {715.45f, 128, 1379.92f}, {778.55f, 206, 1334.08f}, {778.55f, 128, 1334.08f}},
         {0.59f, 0, 0.81f}, -220),
    Gate({{-389, -432, 1212}, {-105, -148, 1412}},
         {{-289.73f, -245.74f, 1321.15f},
          {-289.73f, -329.74f, 1321.15f},
          {-205.73f, -245.74f, 1321.15f},
          {-205.73f, -329.74f, 1321.15f}},
         {0, 0, -1}, 501.66f),
    Gate({{-389, 68, 1212}, {-105, 352, 1412}},
         {{-289.73f, 252.89f, 1312.04f},
          {-289.73f, 168.89f, 1312.04f},
          {-205.73f, 252.89f, 1312.04f},
          {-205.73f, 168.89f, 1312.04f}},
         {0, 0, 1}, -501.66f),
};

// The reach below is squared to match the squared view distance it is compared with: 500 * 500 =
// 250000. The period counts calls of area1AmbientSound.
const Point3 kAmbientPoint{403.0f, 638.0f, 1662.0f};
constexpr float kAmbientReachSq = 250000.0f;
constexpr u32 kAmbientPeriod = 30;

// The group rows: entering `now` from `before` (-1 any) starts the group area.
struct GroupRow {
  s32 now, before, area;
};
// The first matching row wins. Two-way borders need a row for each direction: 102 to 103 starts
// group area 1, and 103 back to 102 starts 0.
constexpr GroupRow kGroupRows[] = {{87, -1, 0},   {102, 103, 0}, {98, -1, 1},   {106, -1, 1},
                                   {103, 102, 1}, {105, 104, 1}, {109, 108, 1}, {104, 105, 2},
                                   {112, 113, 2}, {108, 109, 3}, {113, 112, 3}};

// The slot rows: from `before` (-1 any) into `now`, release the listed slots and request one.
struct SlotRow {
  // In release, -1 is an unused place, not a slot.
  s32 before, now;
  s32 release[3];
  s32 request;
};
// Rows undo one another across a border: 105 into 104 releases slots 0, 1 and 3 and requests 2,
// while 104 into 105 releases 2 and requests 0.
constexpr SlotRow kSlotRows[] = {{105, 104, {0, 1, 3}, 2},   {92, 104, {0, 1, 3}, 2},   {113, 112, {0, 1, 3}, 2},
                                 {112, 113, {2, -1, -1}, 0}, {-1, 106, {2, -1, -1}, 0}, {92, 105, {2, -1, -1}, 0},
                                 {104, 105, {2, -1, -1}, 0}};

template <size_t N>
bool In(s32 v, const s32 (&list)[N]) {
  for (s32 x : list)
    if (x == v) return true;
  return false;
}

// The section lists name only the sections where something changes. A section in none of them
// keeps what the last listed one set, so the result depends on the way the player came.
constexpr s32 kSkyOn[] = {36, 101, 104, 108};
constexpr s32 kSkyOff[] = {54, 55, 60, 99, 103, 105, 106, 109};
constexpr s32 kBlackSections[] = {54, 55, 60, 99, 102, 105, 106, 109};
constexpr s32 kRangesFar[] = {1, 2, 3, 4, 111, 112};
constexpr s32 kRangesNear[] = {6, 8, 10, 12, 17, 36, 43, 46, 47, 50, 101, 105, 106, 113};
constexpr s32 kRangesMid[] = {37, 62, 63, 66, 74, 76};

// g_sky1 is kept alongside the stage state because area1DrawSections uses it to decide whether the
// sky's extra models are drawn.
void SetSky() {
  const Area1Table& t = T();
  g_sky1 = Item<ObjectNode>(t.sky[0]);
  stageSetModels(Item<ObjectNode>(t.sky[0]), Item<ObjectNode>(t.sky[1]), Item<ObjectNode>(t.sky[2]), nullptr,
                 Item<TextureList>(t.skyTextures[0]), Item<TextureList>(t.skyTextures[1]), t.skyTurn[0], t.skyTurn[1],
                 0);
}

// Squared draw range of a stage wedge, cut to an integer for the culling calls. The drawing code
// uses wedge 1 as the middle range and wedge 2 as the far one; a wedge that isn't there gives 0.
s32 RangeSq(s32 wedge) {
  const StageWedge* w = stageWedge(wedge);
  return w ? static_cast<s32>(w->rangeSq) : 0;
}

// Leaves a matrix pushed, so each call must be followed by kpPopMatrix(1) once the model is drawn.
// A null scale skips the scaling step.
void Place(const Point3& p, const s32* angle, const Point3* scale) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, p.x, p.y, p.z);
  kpRotateXYZ(nullptr, angle[0], angle[1], angle[2]);
  if (scale) kpScale(nullptr, scale->x, scale->y, scale->z);
}

CollisionMeshModel* MeshOf(const ScaledPlacement* r) { return static_cast<CollisionMeshModel*>(r->parameter); }

// Emptying the slot matters as much as the kill: CreateSlot refuses a slot that still holds a
// pointer.
void KillSlot(TaskRecord** slots, s32 k) {
  if (slots[k]) taskKill(slots[k]);
  slots[k] = nullptr;
}

// An occupied slot is left alone, so entering the same section again doesn't stack a second
// billboard. Without the slot block or the parent task nothing is made, and the slot stays empty
// for a later try.
void CreateSlot(s32 k, s32 variant) {
  TaskRecord** slots = g_billboards;
  if (!slots || slots[k]) return;
  TaskRecord* parent = taskGet(kTaskIdModule1Objects);
  if (!parent) return;
  slots[k] = area1BillboardCreate(parent, variant);
}

// Calls f on each record of a section's reactive-prop list (the stage record's table B: a null-ended list
// of record pointers).
template <class F>
void ForEachProp(TaskRecord* area, s32 section, F f) {
  // Reads the pointer areaSetup1 stored in the area task, so it finds nothing before that. A null
  // entry ends the list, while an entry whose pointer fails the check is skipped and the walk goes
  // on.
  const void* const* table = static_cast<const void* const*>(areaTask(area)->reactiveProps);
  if (!table || !SectionOk(section)) return;
  const void* const* entry = stageEntry(table, section, "area task section table");
  if (!entry || !*entry) return;
  PlacementObject* const* list = static_cast<PlacementObject* const*>(*entry);
  for (s32 i = 0; i < kListLimit; ++i) {
    if (!stageWalkOk(list, list + i, 4, "prop list")) return;
    PlacementObject* r = list[i];
    if (!r) return;
    if (host::PointerFromDataOk(list + i, r, sizeof *r, 4)) f(r);
  }
}

// Walks both lists of each switchable entry, not just the chosen one, so no mesh is left behind if
// the choice has changed since the build. If both entries name the same list, the second walk
// finds the flag already cleared and frees nothing twice.
void FreeMeshes() {
  const Area1Table& t = T();
  auto free = [](ScaledPlacement* r) {
    if (!(r->flags & kStaticMesh)) return;
    if (MeshOf(r)) collisionFreeMeshModel(MeshOf(r));
    r->parameter = nullptr;
    r->flags &= ~kStaticMesh;
  };
  for (const Area1Switchable& w : t.switchable)
    for (u32 list : w.statics) ForEach(areaTablePtr<ScaledPlacement>(list), free);
  for (CollisionMeshModel*& mesh : g_extra) {
    if (mesh) collisionFreeMeshModel(mesh);
    mesh = nullptr;
  }
}

void PlayerFrame() {
  // While there is no player task, nothing is handed over and the stage state keeps what it had.
  if (TaskRecord* player = taskGet(kTaskIdPlayer)) {
    CharaRecord* c = reinterpret_cast<CharaRecord*>(player);
    stageSetPlayerPoint(&c->position);
    stageSetPlayerMotion(&c->velocity, c->speed);
    areaTypeSetQueryPoint(&c->position);
  }
}

}  // namespace

// ---- The area-mode column.

s32 areaInit1(TaskRecord*) {
  kpSetBackColor(kBackColor);
  return 0;
}

// Clears what the loaded records remember, without killing the tasks one by one as areaEnd1 does.
// The records outlive the objects, and the creators skip any record whose object is set, so a
// pointer left here would keep that object from being made next time.
s32 areaExit1(TaskRecord* task) {
  stageLightOff();
  stageColorOff();
  placementExit(task);
  graffitiSpotGroupsForget();
  district::GroupsForget();
  const Area1Table& t = T();
  for (s32 s = 0; s < t.sectionCount; ++s) {
    ForEach(area1PlacementList(s), [](PlacementObject* r) {
      r->object = nullptr;
      r->flags &= ~kPlacedLive;
      // A linked record's parameter is the address of its trigger volume and must go with it.
      // Other records keep theirs, since for the motion types it is the motion that
      // areaSetObjectFuncs1 stored.
      if (r->flags & kPlacementLinked) {
        r->flags &= ~kPlacementLinked;
        r->parameter = 0;
      }
    });
    ForEachProp(task, s, [](PlacementObject* r) { r->object = nullptr; });
  }
  area1StaticCollisionFree();
  stageClearCallbacks();
  areaTypeClearRegions();
  Area1Work* w = Work(task);
  w->ambient = nullptr;  // went with its parent
  // The billboards went with their parent: their slots are zeroed, then the block is given back.
  if (w->billboards) {
    std::memset(w->billboards, 0, sizeof(TaskRecord*) * kArea1Billboards);
    memFreeIfSet(w->billboards);
  }
  w->billboards = nullptr;
  g_billboards = nullptr;
  g_sky1 = nullptr;
  kpSetBackColor(kBlack);
  return 0;
}

// Order matters here: the work block and variants come first, then the stage state, then the type
// table and collision, and only then the start section's objects, which need all of these.
s32 areaSetup1(TaskRecord* task) {
  const Area1Table& t = T();
  Area1Work* w = Work(task);
  std::memset(w, 0, sizeof *w);
  // If the allocation fails, the pointer stays null and the module runs without billboards, as
  // each user of the slots tests it.
  w->billboards = static_cast<TaskRecord**>(memAlloc(sizeof(TaskRecord*) * kArea1Billboards));
  if (w->billboards) std::memset(w->billboards, 0, sizeof(TaskRecord*) * kArea1Billboards);
  g_billboards = w->billboards;
  g_splashHit = nullptr;
  AreaEffectSet& effects = areaEffectSet();
  effects.effectTree1 = Item<ObjectNode>(t.effects[0]);
  effects.effectMotion1 = Item<const ZbMotion>(t.effects[1]);
  effects.effectTextures = Item<TextureList>(t.effects[2]);
  effects.effectTree2 = Item<ObjectNode>(t.effects[3]);
  effects.effectMotion2 = Item<const ZbMotion>(t.effects[4]);
  effects.sparkModel = Item<ObjectNode>(t.effects[5]);
  effects.sparkTextures = Item<TextureList>(t.effects[6]);
  // The scene.
  s32 start = sceneRecordAreaIndex();
  // A start section out of range becomes -1 and setup carries on: no section objects are made,
  // areaSlotQuery1 gives -1 and the groups start at area 0.
  if (!SectionOk(start)) {
    DebugAssert("start section below the section count", __FILE__, __func__, __LINE__);
    start = -1;
  }
  g_startSection = start;
  const u32 flags = static_cast<u32>(sceneRecordAreaFlags());
  AreaTask* a = areaTask(task);
  // Must be stored before area1SectionObjectsSwitch below, because ForEachProp reads the prop
  // table from the area task.
  a->walkerSets = static_cast<const void**>(stageRecordAreaTableA());
  a->reactiveProps = stageRecordAreaTableB();
  const s32 time = sceneRecordTime();
  const s32 startArea = areaSlotQuery1(start);
  // Must come before the collision build and the object creation, as both pick their lists through
  // g_chosen.
  area1SelectVariants(flags);
  stageStateReset();
  stageSetCallbacks(AreaChanged, area1SectionChanged,
                    areaTablePtr<StageSection>(t.sections, sizeof(StageSection) * static_cast<u32>(t.sectionCount)),
                    areaTablePtr<CameraZoneTable>(t.cameraZones), t.sectionCount, t.areaSizes, start);
  areaTypeSetRegions(areaTablePtr<AreaTypeRegionList>(t.regions));
  // Zero means no time limit, and then no time-up hook is set either. A time of 60 is handed on as
  // 1800.
  if (time != 0) {
    stageSetTimeLeft(time * 30);
    stageSetTimeUpHook(TimeUp);
  }
  stageSetTriggerQuads(QuadCrossed, g_noQuads);
  stageSetViewNear(0, 120.0f);
  stageSetViewMid(0, 120.0f);
  stageSetViewFar(0, 200.0f);
  stageSetRangeNear(300.0f, 110.0f);
  stageSetRangeMid(800.0f, 300.0f);
  stageSetRangeFar(1000.0f, 500.0f);
  SetSky();
  const u32 rows = static_cast<u32>(t.sectionCount);
  stageLightInit(1.0f, 0.8f, 0.5f, -1.0f, -0.7f, 1.0f, 1.0f, 0.3f,
                 areaTablePtr<StageLightRow>(t.lightTable, sizeof(StageLightRow) * rows));
  stageColorInit(&charaLightColorWord, &charaLightAmbientWord, charaLightDirection, 255, 255, 191, 90, 55, 69, -1.0f,
                 -0.4f, -1.0f, areaTablePtr<StageColorRow>(t.colorTable, sizeof(StageColorRow) * rows));
  stageSetOverlayTextures(nullptr);
  placementSetup(task, area1ActorCreate);
  graffitiSpotGroupsSetup(task, AllDone, Item<void>(t.spotTable));
  area0GroupsSetup(task, startArea < 0 ? 0 : startArea);
  // Fills the creators and writes the motions into the records, so it has to run before any object
  // is created from them.
  areaSetObjectFuncs1();
  area1StaticCollisionBuild();
  // With -1 as the old section nothing is torn down; the start section and those it sees are only
  // created.
  area1SectionObjectsSwitch(task, start, -1);
  graffitiSpotsCreate();
  area1SignCreate(task, startArea);
  // The start section gets no section change, so light, color, sky, ranges and back color are set
  // here. Light and color take effect at once instead of fading as in area1SectionChanged.
  stageLightSet(start);
  stageColorSet(start);
  area1SkyModels(start);
  area1RangesBySection(start);
  area1BackColor(start);
  return 0;
}

// Kills the live objects while their parents still exist. The billboard block is emptied but not
// given back; areaExit1 does that.
s32 areaEnd1(TaskRecord* task) {
  stageLightOff();
  stageColorOff();
  placementEnd(task);
  graffitiSpotsKill();
  areaGroupsKill();
  collectGroupsKill();
  tokenGroupsKill();
  spawnGroupsKill();
  // Goes through all sections rather than the visible ones, so it needs no knowledge of where the
  // player is. Sections without objects cost only the walk.
  for (s32 s = 0; s < T().sectionCount; ++s) area1SectionObjectsKill(task, s);
  area1StaticCollisionFree();
  stageClearCallbacks();
  areaTypeClearRegions();
  Area1Work* w = Work(task);
  if (w->ambient) taskKill(&w->ambient->task);
  w->ambient = nullptr;
  if (w->billboards)
    for (s32 k = 0; k < kArea1Billboards; ++k) KillSlot(w->billboards, k);
  return 0;
}

// PlayerFrame comes first because later steps work from the player's position, such as
// spawnGroupExec, which takes it from stagePlayerPoint.
s32 areaExec1(TaskRecord* task) {
  PlayerFrame();
  stageTrackFrame();
  area1CollisionFrame();
  placementExec(task);
  graffitiSpotsCheckDone();
  spawnGroupExec(task, stagePlayerPoint());
  for (const WarpGate& g : g_gates) warpGateRegister(&g);
  area1ZoneSplash();
  area1AmbientSound();
  district::ExecMatrix(task);
  return -1;
}

s32 areaDisp1(TaskRecord*) {
  stageViewSet(stageDisplayView());
  stageLightStep();
  stageLightsApply();
  area1DrawSections();
  stageDrawSky();
  return 0;
}

s32 areaDraw1(DisplayEntry*) { return areaDisp1(nullptr); }

s32 areaSlotQuery1(s32 section) {
  if (section < 0 || section >= kArea1Sections) return -1;
  return T().areaOfSection[section];
}

// A result of 2 means the area can be drawn. Resident areas are ready whatever the slots say: a
// mask with bit 5 set answers 2 for area 5. Areas 0 and 3 stand in for each other, so either one's
// slot in state 2 makes both ready; failing that, slot 1's state is the answer.
s32 areaSlotReady1(s32 area) {
  if (area < 0 || area > 5) return 0;
  if (T().residentAreas >> area & 1u) return 2;
  if (area == 0 || area == 3) {
    if (areaSlotState(0) == 2 || areaSlotState(3) == 2) return 2;
    return areaSlotState(1);
  }
  return areaSlotState(area);
}

// Returns a reference to the pointer, so a caller can put another table in place of the built-in
// one. Do that only while no area is set up: tear-down walks the lists of the current table and
// would miss records of the old one that still hold objects.
const Area1Table*& area1Table() {
  static const Area1Table* table = &area1TableBuiltIn();
  return table;
}

// ---- The section hook.

void area1SectionChanged(s32 now, s32 before) {
  // Objects are switched first, and only if the area task exists, since they hang on its work and
  // tables. The remaining steps run either way.
  if (TaskRecord* area = taskGet(kTaskIdArea)) area1SectionObjectsSwitch(area, now, before);
  area1GroupsSwitch(now, before);
  area1SignsBySection(now);
  area1SlotSwitchBySection(now, before);
  stageLightFadeTo(now, 10);
  stageColorFadeTo(now, 10);
  area1SkyModels(now);
  area1RangesBySection(now);
  area1BackColor(now);
}

// Bit k of the flags chooses list 1 for switchable entry k, and a clear bit chooses list 0; flags
// of 1 switch only entry 0. Changing this while objects are live would make the kill and exit code
// walk the wrong list.
void area1SelectVariants(u32 flags) {
  for (s32 k = 0; k < kArea1Switchable; ++k) g_chosen[k] = (flags >> k & 1u) ? 1 : 0;
}

s32 area1VariantChosen(s32 index) { return index >= 0 && index < kArea1Switchable ? g_chosen[index] : 0; }

// For a switchable section the chosen list replaces the one in the ordinary table, which is then
// never looked at. Collision and drawing both come through here, so they agree on the variant.
ScaledPlacement* area1StaticList(s32 section) {
  const s32 k = SwitchableOf(section);
  if (k >= 0) return areaTablePtr<ScaledPlacement>(T().switchable[k].statics[g_chosen[k]]);
  return static_cast<ScaledPlacement*>(SectionEntry(T().statics, section));
}

PlacementObject* area1PlacementList(s32 section) {
  const s32 k = SwitchableOf(section);
  if (k >= 0) return areaTablePtr<PlacementObject>(T().switchable[k].placed[g_chosen[k]]);
  return static_cast<PlacementObject*>(SectionEntry(T().placementLists, section));
}

// Changes only the difference between the two visible sets. If 5 sees {5, 6, 7} and 6 sees {5, 6,
// 8}, going from 5 to 6 kills 7, creates 8 and leaves 5 and 6 running. Kills come before
// creations. An index at or past the section count is treated as -1, no section.
void area1SectionObjectsSwitch(TaskRecord* area, s32 n, s32 o) {
  const s32 count = T().sectionCount;
  if (n >= count) n = -1;
  if (o >= count) o = -1;
  if (o >= 0) {
    if (o != n && !stageSectionVisible(n, o)) area1SectionObjectsKill(area, o);
    ForEachVisible(o, [&](s32 s) {
      if (s != n && !stageSectionVisible(n, s)) area1SectionObjectsKill(area, s);
    });
  }
  if (n >= 0) {
    if (n != o && !stageSectionVisible(o, n)) area1SectionObjectsCreate(area, n);
    ForEachVisible(n, [&](s32 s) {
      if (s != o && !stageSectionVisible(o, s)) area1SectionObjectsCreate(area, s);
    });
  }
}

void area1SectionObjectsCreate(TaskRecord* area, s32 section) {
  district::WalkersCreate(area, section, T().sectionCount);
  area1PropsCreate(area, section);
  area1ObjectsCreate(area, section);
}

void area1SectionObjectsKill(TaskRecord* area, s32 section) {
  const s32 count = T().sectionCount;
  district::WalkersKill(section, count);
  district::ReactivePropsKill(area, section, count);
  // Without the parent the records are left untouched; areaExit1 clears them later.
  if (!taskGet(kTaskIdPlacedObjects)) return;
  ForEach(area1PlacementList(section), [](PlacementObject* r) {
    if (r->object) taskKill(r->object);
    r->object = nullptr;
    r->flags &= ~kPlacedLive;
    // Only a linked record's parameter is dropped, because it points at a volume task that dies
    // with this section. A motion type's parameter is written once at setup and is needed again
    // when the section comes back.
    if (r->flags & kPlacementLinked) {
      r->flags &= ~kPlacementLinked;
      r->parameter = 0;
    }
  });
}

void area1PropsCreate(TaskRecord* area, s32 section) {
  TaskRecord* parent = taskGet(kTaskIdModuleObjects);
  if (!parent) return;
  const Area1Table& t = T();
  // One row for every prop: form 1 only, mesh definition 1, nothing enabled.
  ForEachProp(area, section, [&](PlacementObject* r) {
    // A prop that is still live is skipped, so running this twice for a section doesn't double it.
    if (r->type < 0 || r->object) return;
    objReactivePropCreate(parent, Item<ObjectNode>(t.propTree), t.propSecond, Item<TextureList>(t.propTextures),
                          nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                          Item<CollisionDefNode>(t.propMesh), nullptr, 0, 0, 0, 0, r);
  });
}

// Works in two passes over the same list: trigger volumes first, then everything with a creator. A
// creator can therefore rely on its record already carrying the link to its volume.
void area1ObjectsCreate(TaskRecord*, s32 section) {
  const Area1Table& t = T();
  const u32 bytes = 4 * static_cast<u32>(t.typeTableLength);
  const StagePlacementTables tables{
      areaTablePtr<ObjectNode*>(t.typeModels, bytes), areaTablePtr<ObjectNode*>(t.typeSecondModels, bytes),
      areaTablePtr<TextureList*>(t.typeTextures, bytes), areaTablePtr<TextureList*>(t.typeSecondTextures, bytes),
      areaTablePtr<const void*>(t.typeCollisions, bytes)};
  stageSetPlacementTables(&tables);
  TaskRecord* placed = taskGet(kTaskIdPlacedObjects);
  PlacementObject* list = area1PlacementList(section);
  if (!placed || !list) return;
  auto known = [](const PlacementObject* r) { return r->type >= 0 && r->type < kArea1Types; };
  // The trigger volumes first, each linking the records of class 1 whose position lies inside it.
  ForEach(list, [&](PlacementObject* r) {
    // Volume types have no creator in the type table, so this pass is the only place they are
    // made.
    if (!known(r) || r->object || g_classes[r->type] != 2) return;
    TaskRecord* volume = triggerVolumeCreate(placed, r);
    if (!volume) return;
    r->object = volume;
    // Any record of class 1 inside the volume gets the volume's address, wherever it stands in the
    // list. If two volumes contain it, the one later in the list wins.
    ForEach(list, [&](PlacementObject* other) {
      if (!known(other) || g_classes[other->type] != 1 || !triggerVolumePointTest(r, other)) return;
      other->flags |= kPlacementLinked;
      other->parameter = static_cast<s32>(reinterpret_cast<uintptr_t>(volume));
    });
  });
  ForEach(list, [&](PlacementObject* r) {
    // If a creator returns null, the record's object stays null and the next creation of this
    // section tries again.
    if (!known(r) || r->object || !g_types[r->type].creator) return;
    r->object = g_types[r->type].creator(placed, r, g_types[r->type].parameter);
  });
}

void area1GroupsSwitch(s32 now, s32 before) {
  for (const GroupRow& row : kGroupRows)
    if (row.now == now && (row.before < 0 || row.before == before)) {
      area0GroupsSwitch(row.area);
      return;
    }
}

// No section is in both a make list and a kill list, so the order of the four tests doesn't
// matter. Slot 2 is not touched here. Section 106 is in both kill lists, and the second pass finds
// the slots already empty.
void area1SignsBySection(s32 now) {
  constexpr s32 kMake0[] = {36, 37, 63, 81};
  constexpr s32 kKillA[] = {98, 101, 104, 106, 108};
  constexpr s32 kMake1[] = {50, 58, 100, 107, 110};
  constexpr s32 kKillB[] = {99, 103, 105, 106, 109};
  TaskRecord** slots = g_billboards;
  if (!slots) return;
  auto killThree = [&] {
    for (s32 k : {0, 1, 3}) KillSlot(slots, k);
  };
  if (In(now, kMake0)) CreateSlot(0, 0);
  if (In(now, kKillA)) killThree();
  if (In(now, kMake1)) CreateSlot(1, 1);
  if (In(now, kKillB)) killThree();
}

void area1SlotSwitchBySection(s32 now, s32 before) {
  // The first matching row is the only one applied, and its releases come before its request. With
  // no match the slots stay as they are.
  for (const SlotRow& row : kSlotRows) {
    if (row.now != now || (row.before >= 0 && row.before != before)) continue;
    for (s32 slot : row.release)
      if (slot >= 0) areaSlotRelease(slot);
    areaSlotRequest(taskGet(kTaskIdArea), row.request);
    return;
  }
}

// A section in neither list leaves the models alone: going from 36 to 37 keeps the sky. Clearing
// g_sky1 also stops the extra sky models in area1DrawSections.
void area1SkyModels(s32 section) {
  if (In(section, kSkyOn))
    SetSky();
  else if (In(section, kSkyOff)) {
    g_sky1 = nullptr;
    stageSetModels(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
  }
}

// Only the middle and far ranges change; the near range stays as setup left it. Section 1 sets
// both to 2000 and 1500, section 6 goes back to setup's far range with a shorter middle one, and
// unlisted sections keep the last values.
void area1RangesBySection(s32 section) {
  if (In(section, kRangesFar)) {
    stageSetRangeMid(2000.0f, 1500.0f);
    stageSetRangeFar(2000.0f, 1500.0f);
  } else if (In(section, kRangesNear)) {
    stageSetRangeMid(500.0f, 300.0f);
    stageSetRangeFar(1000.0f, 500.0f);
  } else if (In(section, kRangesMid)) {
    stageSetRangeMid(1500.0f, 1000.0f);
    stageSetRangeFar(1500.0f, 1000.0f);
  }
}

void area1BackColor(s32 section) {
  if (!taskGet(kTaskIdObjectRoot)) return;
  if (In(section, kSkyOn))
    kpSetBackColor(kBackColor);
  else if (In(section, kBlackSections))
    kpSetBackColor(kBlack);
}

// ---- Collision.

void area1StaticCollisionBuild() {
  // Gives the switchable sections' chosen statics and the extra definitions their own mesh models.
  // Records and places that already have one are skipped, so a second call adds only what is
  // missing.
  const Area1Table& t = T();
  for (const Area1Switchable& w : t.switchable) {
    if (!SectionOk(w.section)) continue;
    ForEach(area1StaticList(w.section), [&](ScaledPlacement* r) {
      CollisionDefNode* def = static_cast<CollisionDefNode*>(IndexEntry(t.staticCollisions, r->type, t.staticTypes));
      if (!def || MeshOf(r)) return;
      kpPushMatrix(nullptr);
      // The mesh is created under the current matrix, so the matrix is reset first and then set to
      // the record's position and angles; otherwise a leftover transform would move the collision
      // away from the model.
      kpUnitMatrix(nullptr);
      kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
      kpRotateXYZ(nullptr, r->angle[0], r->angle[1], r->angle[2]);
      r->parameter = collisionCreateMeshModel(def);
      kpPopMatrix(1);
      // The flag is set only when a mesh came back, so a failed creation leaves nothing for
      // FreeMeshes to free.
      if (r->parameter) r->flags |= kStaticMesh;
    });
  }
  // Keeps the loop inside g_extra: a count of 41 builds 41, a count of 80 would build 64.
  const s32 extras = t.extraCount < 64 ? t.extraCount : 64;
  for (s32 k = 0; k < extras; ++k) {
    if (g_extra[k]) continue;
    CollisionDefNode* def = static_cast<CollisionDefNode*>(IndexEntry(t.extraDefs, k, t.extraCount));
    if (!def) continue;
    kpPushMatrix(nullptr);
    // The extra definitions have no placement record, so they are built with no transform at all.
    kpUnitMatrix(nullptr);
    g_extra[k] = collisionCreateMeshModel(def);
    kpPopMatrix(1);
  }
}

void area1StaticCollisionFree() { FreeMeshes(); }

// Enters the stage grid and the static meshes again on each frame; a mesh not entered here takes
// no part in that frame's collision.
void area1CollisionFrame() {
  const Area1Table& t = T();
  TaskRecord* area = taskGet(kTaskIdArea);
  Area1Work* w = area ? Work(area) : nullptr;
  if (StageCollisionGrid* grid = areaTablePtr<StageCollisionGrid>(t.collision)) collisionSetStage(grid, kTaskIdArea);
  for (const Area1Switchable& sw : t.switchable) {
    if (!SectionOk(sw.section)) continue;
    ContactRecord** head = w ? &w->sectionContacts[sw.section] : nullptr;
    // The contact list is emptied before the section's meshes are entered, so it never carries
    // contacts over from the previous frame. Without a work block the meshes are still entered,
    // with no list to collect into.
    if (head) *head = nullptr;
    ForEach(area1StaticList(sw.section), [&](ScaledPlacement* r) {
      if ((r->flags & kStaticMesh) && MeshOf(r)) collisionEntryMeshModelStatic(MeshOf(r), head, kTaskIdArea);
    });
  }
  ContactRecord** extraHead = w ? &w->extraContacts : nullptr;
  if (extraHead) *extraHead = nullptr;
  for (CollisionMeshModel* mesh : g_extra)
    if (mesh) collisionEntryMeshModelStatic(mesh, extraHead, kTaskIdArea);
}

// ---- Splash zones and the ambient sound.

void area1ZoneSplash() {
  // Works across two frames: it first acts on a hit reported since the last call, then registers
  // this frame's zones with g_splashHit as the place to report to.
  const Area1Table& t = T();
  if (g_splashHit) {
    // The point is copied and the pointer cleared before the splash is made, so one hit makes one
    // splash and the pointer isn't kept beyond this step.
    const Point3 at = *g_splashHit;
    g_splashHit = nullptr;
    if (TaskRecord* area = taskGet(kTaskIdArea)) area1SplashCreate(area, at);
    if (TaskRecord* notice = taskGet(kTaskIdNoticePanel)) taskKill(notice);
  }
  // Area 0 uses list 0 and area 1 list 1. Area 3 uses list 0 in sections 86 and 87 and list 2
  // elsewhere. Other areas leave -1 and register no zones.
  s32 list = -1;
  switch (stageGetArea()) {
    case 0: list = 0; break;
    case 1: list = 1; break;
    case 3: {
      const s32 s = stageGetSection();
      list = s == 86 || s == 87 ? 0 : 2;
      break;
    }
    default: break;
  }
  if (list < 0) return;
  const ZoneParameters* parameters = Item<const ZoneParameters>(t.zoneParameters[list], sizeof(ZoneParameters));
  const PlaneVolume* const* volumes = Item<const PlaneVolume* const>(t.zones[list], 4);
  if (!volumes) return;
  for (s32 i = 0; i < kListLimit; ++i) {
    if (!stageWalkOk(volumes, volumes + i, 4, "splash zone list")) return;
    const PlaneVolume* v = volumes[i];
    if (!v) return;
    if (host::PointerFromDataOk(volumes + i, v, sizeof(PlaneVolume), 4))
      zoneQueryAddVolume(v, parameters, &g_splashHit);
  }
}

const Point3*& area1SplashHit() { return g_splashHit; }

void area1AmbientSound() {
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  TaskRecord* area = taskGet(kTaskIdArea);
  // Returning here also holds the counter still, so the rhythm of the sound resumes where it
  // stopped.
  if (charaHooks().demoPlayWord() || !root || !area) return;
  SoundEffectTaskRecord*& s = Work(area)->ambient;
  if (stageDistToViewSq(&kAmbientPoint) < kAmbientReachSq) {
    // A sound can start only when the counter is a multiple of 30 and none is held. One started at
    // 30 and found finished at 47 is killed then, and the next starts at 60. While it plays, its
    // source is refreshed on each call.
    if (g_ambientCounter % kAmbientPeriod == 0 && !s) {
      s = soundPlayEffect(0, root, 0, 17, 6, -1);
      if (s) soundSourceUpdate(s, &kAmbientPoint.x);
    } else if (s) {
      if (s->finished) {
        taskKill(&s->task);
        s = nullptr;
      } else {
        soundSourceUpdate(s, &kAmbientPoint.x);
      }
    }
  } else if (s) {
    taskKill(&s->task);
    s = nullptr;
  }
  ++g_ambientCounter;
}

u32& area1AmbientCounter() { return g_ambientCounter; }

// ---- Drawing.

void area1DrawSections() {
  // Draws the sky's extra models first, only while a sky is set, then the current section and the
  // sections it sees.
  const Area1Table& t = T();
  if (g_sky1) {
    kpSet3DControl(0);
    const s32 range = RangeSq(1);
    ForEach(areaTablePtr<ScaledPlacement>(t.skyExtras), [&](ScaledPlacement* r) {
      if (r->type < 0) return;
      ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.scaledModels, r->type, t.scaledTypes));
      if (!tree) return;
      // A type without a texture list is still drawn, with the list set last.
      if (TextureList* tl = static_cast<TextureList*>(IndexEntry(t.scaledTextures, r->type, t.scaledTypes)))
        kpSetTextureList(tl);
      Place(r->position, r->angle, &r->scale);
      drawObjectCulledScaled(tree, range);
      kpPopMatrix(1);
    });
  }
  const s32 section = stageGetSection();
  if (!SectionOk(section)) return;
  // Sections whose area is still streaming are left out, as their models may not be there yet. A
  // section with no area gives -1, which areaSlotReady1 answers with 0, so it is left out as well.
  auto drawIfReady = [](s32 s) {
    if (areaSlotReady1(areaSlotQuery1(s)) == 2) area1DrawSection(s);
  };
  drawIfReady(section);
  ForEachVisible(section, [&](s32 s) {
    // The current section has been drawn already and may also be in its own visible list.
    if (s != section) drawIfReady(s);
  });
}

// Draws a section in four layers: scaled scenery culled at the middle range, unscaled scenery
// culled at the far range, the static models without a range, then the shadows as modifier models
// under their own control word.
void area1DrawSection(s32 section) {
  const Area1Table& t = T();
  const s32 mid = RangeSq(1), far = RangeSq(2);
  kpSet3DControl(0x400);
  ForEach(static_cast<ScaledPlacement*>(SectionEntry(t.sceneryA, section)), [&](ScaledPlacement* r) {
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.scaledModels, r->type, t.scaledTypes));
    if (!tree) return;
    if (TextureList* tl = static_cast<TextureList*>(IndexEntry(t.scaledTextures, r->type, t.scaledTypes)))
      kpSetTextureList(tl);
    Place(r->position, r->angle, &r->scale);
    drawObjectCulledScaled(tree, mid);
    kpPopMatrix(1);
  });
  ForEach(static_cast<PlacementObject*>(SectionEntry(t.sceneryB, section)), [&](PlacementObject* r) {
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.sceneryBModels, r->type, t.sceneryBTypes));
    if (!tree) return;
    // The first tree not yet examined tags all the markB nodes, before its own tag is read below,
    // so even its first draw uses the right mode. The flags stay in the loaded nodes.
    if (!(tree->flags & kNodeExamined)) {
      tree->flags |= kNodeExamined;
      for (u32 address : t.markB)
        if (ObjectNode* n = areaTablePtr<ObjectNode>(address)) n->flags |= kNodeStripTag;
    }
    if (TextureList* tl = static_cast<TextureList*>(IndexEntry(t.sceneryBTextures, r->type, t.sceneryBTypes)))
      kpSetTextureList(tl);
    const bool tag = tree->flags & kNodeStripTag;
    if (tag) {
      kpSetStripTag(255);
      kpSetShadeMode(3);
    }
    Place(r->position, r->angle, nullptr);
    drawObjectCulled(tree, far);
    kpPopMatrix(1);
    // Puts back strip tag 0 and shade mode 2, so that the tagged settings don't carry over to the
    // next model.
    if (tag) {
      kpSetStripTag(0);
      kpSetShadeMode(2);
    }
  });
  ForEach(area1StaticList(section), [&](ScaledPlacement* r) {
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.staticModels, r->type, t.staticTypes));
    if (!tree) return;
    if (TextureList* tl = static_cast<TextureList*>(IndexEntry(t.staticTextures, r->type, t.staticTypes)))
      kpSetTextureList(tl);
    Place(r->position, r->angle, &r->scale);
    kpCnkEasyDrawObject(tree);
    kpPopMatrix(1);
  });
  kpSet3DControl(0x2000);
  ForEach(static_cast<PlacementObject*>(SectionEntry(t.shadows, section)), [&](PlacementObject* r) {
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.shadowModels, r->type, t.shadowTypes));
    if (!tree) return;
    Place(r->position, r->angle, nullptr);
    kpCnkModDrawObject(tree);
    kpPopMatrix(1);
  });
}

// ---- Billboards.

TaskRecord** area1Billboards() { return g_billboards; }

// These two lists repeat the make lists in area1SignsBySection and must be changed together with
// them. The kill lists aren't needed, as setup has just emptied the slots. A start section of -1
// is in neither list.
void area1SignCreate(TaskRecord*, s32) {
  // The start section is entered without a section change: it gets what entering it would make.
  constexpr s32 kMake0[] = {36, 37, 63, 81};
  constexpr s32 kMake1[] = {50, 58, 100, 107, 110};
  if (In(g_startSection, kMake0)) CreateSlot(0, 0);
  if (In(g_startSection, kMake1)) CreateSlot(1, 1);
}

// ---- Actors and the placement-type table.

void area1ActorCreate(PlacementWord* parameters) {
  if (!parameters) return;
  // Place 6 returns the created actor. It is cleared first, so each early return below reports
  // that none was made.
  parameters[6].p = nullptr;
  ActorRecord* actor = stageRecord(static_cast<ActorRecord*>(parameters[0].p), "actor record");
  if (!actor || actor->type < 0 || actor->type > 1) return;
  const Area1Table& t = T();
  const Area1Actor& row = t.actors[actor->type];
  // A motion index out of range gives a null motion and the actor is still created, whereas a type
  // other than 0 or 1 stops the creation.
  const MotionRecord* motion = actor->motion >= 0 && actor->motion < kArea1ActorMotions
                                   ? areaTablePtr<MotionRecord>(t.actorMotions[actor->motion], 12)
                                   : nullptr;
  ObjectNode* tree = Item<ObjectNode>(row.tree);
  // As module 0, the value in the cue's place is 1; the actor record's play mode stands.
  parameters[6].p = objMotionActorCreate(tree, tree, motion, Item<TextureList>(row.textures), nullptr,
                                         Item<CollisionDefNode>(row.modelDef), nullptr, 1, 102.0f, 6917, 0, actor);
}

namespace {

struct TypeRow {
  PlacementCreator creator;
  s32 parameter;
  s32 linkClass;
  u32 flag;  // written with the type's motion into the records' flags and +32
};

// The lists and the cases share no type, so the order of the tests doesn't matter. A type found
// nowhere gets no creator and class 0, and area1ObjectsCreate passes over its records.
TypeRow Row(s32 type) {
  constexpr s32 kAway1At31[] = {2, 6, 10, 11, 13, 14, 16, 22, 27, 28, 29, 34, 43, 64, 66};
  constexpr s32 kAway1At30[] = {23, 24, 25, 26};
  constexpr s32 kAway4At27[] = {3, 12, 20, 21, 90};
  constexpr s32 kAway4At31[] = {15, 35, 36, 62, 63, 65, 70, 88, 89};
  // Trigger volumes get class 2 and no creator; area1ObjectsCreate makes them itself in its first
  // pass.
  constexpr s32 kVolumes[] = {31, 32, 33, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
                              57, 68, 69, 71, 72, 73, 74, 75, 77, 78, 79, 80, 81, 82, 83, 84};
  if (In(type, kAway1At31)) return {objKnockAway1Create, 31, 1, 0};
  if (In(type, kAway1At30)) return {objKnockAway1Create, 30, 1, 0};
  if (In(type, kAway4At27)) return {objKnockAway4Create, 27, 1, 0};
  if (In(type, kAway4At31)) return {objKnockAway4Create, 31, 1, 0};
  if (In(type, kVolumes)) return {nullptr, -1, 2, 0};
  switch (type) {
    case 0:
    case 9: return {area1SwingCreate, -1, 0, kScaledPlacementMotion};
    case 1: return {area1KnockOverMeshCreate, -1, 0, 0};
    case 61: return {objKnockAway1Create, 28, 1, 0};
    case 67: return {objKnockAway1Create, 27, 1, 0};
    case 59:
    case 60: return {objKnockAway2Create, 31, 0, 0};
    case 4: return {area1TouchPlayedCreate, 33, 0, 0};
    case 5: return {area1OneWayDoorCreate, 35, 0, kScaledPlacementMotion};
    case 7: return {area1KnockOverPanelCreate, 8, 0, 0};
    case 8: return {area1VentCreate, 33, 0, 0};
    case 17: return {area1TwoWayDoorCreate, 37, 0, kScaledPlacementMotion};
    case 76:
    case 85:
    case 86:
    case 87: return {area1TwoWayDoorCreate, 39, 0, kScaledPlacementMotion};
    case 18: return {area1PushGateCreate, 35, 0, kScaledPlacementMotion};
    case 19: return {area1SignKindCreate, 33, 0, 0};
    case 30: return {area1KickedAnimatedCreate, 33, 0, 0x02};
    case 37:
    case 38:
    case 39:
    case 40:
    case 41: return {area1KickedCreate, 28, 0, 0};
    case 42: return {objTouchSwingCreate, -1, 0, kScaledPlacementMotion};
    case 58: return {objTouchSwingCreate, 39, 0, kScaledPlacementMotion};
    default: return {nullptr, -1, 0, 0};
  }
}

}  // namespace

void areaSetObjectFuncs1() {
  // Fills the creator and class tables by type, then writes the motions into all placement
  // records, whether or not their section is visible yet.
  const Area1Table& t = T();
  for (s32 type = 0; type < kArea1Types; ++type) {
    const TypeRow row = Row(type);
    g_types[type] = {row.creator, row.parameter};
    g_classes[type] = row.linkClass;
  }
  // The motion types' records get their motion in +32 and their flag; types above 90 are skipped.
  auto fill = [&](PlacementObject* r) {
    if (r->type < 0 || r->type >= kArea1Types) return;
    const TypeRow row = Row(r->type);
    // Types without a motion flag keep the parameter that was loaded with the record.
    if (!row.flag) return;
    r->parameter = static_cast<s32>(reinterpret_cast<uintptr_t>(Item<void>(t.typeMotions[r->type], 8)));
    r->flags |= row.flag;
  };
  for (s32 s = 0; s < t.sectionCount; ++s)
    ForEach(static_cast<PlacementObject*>(SectionEntry(t.placementLists, s)), fill);
  // Both variants are filled, not just the chosen one. When the two entries share one list, it is
  // walked once.
  for (const Area1Switchable& w : t.switchable)
    for (s32 j = 0; j < 2; ++j)
      if (j == 0 || w.placed[1] != w.placed[0]) ForEach(areaTablePtr<PlacementObject>(w.placed[j]), fill);
}

const PlacementTypeTable* area1PlacementTypes() { return &g_typeTable; }

s32 area1LinkClass(s32 type) { return type >= 0 && type < kArea1Types ? g_classes[type] : 0; }

const WarpGate* area1WarpGates() { return g_gates; }
