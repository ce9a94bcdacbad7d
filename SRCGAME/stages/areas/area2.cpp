/*
 * Runs one stage area from set-up to end through the area-mode functions areaSetup2, areaExec2,
 * areaDisp2, areaDraw2, areaEnd2 and areaExit2. Data is found through the table of addresses that
 * T() returns; each address is resolved into the loaded data when it is used. Objects follow the
 * player's section: a section change creates what comes into sight and kills what leaves it, with
 * the placement records' `object` words telling what exists. Trigger quads switch loaded slots,
 * vehicles and groups. Set-up may put replacement static lists into the loaded tables, and these
 * must be put back before the data is left.
 */
#include "SRCGAME/stages/areas/area2.h"

#include <cmath>
#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/kernelUtil.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/uvAnim.h"
#include "SRCGAME/stages/warpGate.h"

namespace {

// The pointer is fetched afresh and dereferenced unchecked on each call, so area2Table() must
// already return a table when a function here runs.
const Area2Table& T() { return *area2Table(); }

// Resolves as bytes and then casts, so the size passed on is `bytes` and not sizeof(T). That lets
// it serve void too; a caller that needs more than 4 bytes covered must say so.
template <class T>
T* Item(u32 address, u32 bytes = 4) {
  return reinterpret_cast<T*>(areaTablePtr<u8>(address, bytes));
}

// Tests both limits: the table's own count bounds the section table, while kArea2Sections bounds
// the per-section address tables.
bool SectionOk(s32 s) { return s >= 0 && s < T().sectionCount && s < kArea2Sections; }

// Null in, null out, so area2CollisionFrame and area2AmbientSounds can pass on whatever taskGet
// gave them.
Area2Work* Work(TaskRecord* area) { return area ? areaTaskWork<Area2Work>(area) : nullptr; }

// Filled by area2SwapReset. `active` says that the record's replacement now stands in the statics
// table, and `own` is what has to go back there.
Area2Swap g_swaps[kArea2Swaps];
// Meshes owned here: a null slot is one not built, and area2ExtraCollisionFree returns every slot
// to null.
CollisionMeshModel* g_extra[kArea2ExtraDefs];
// Contact list head shared by all the extra meshes and restarted each frame.
ContactRecord* g_extraContacts = nullptr;
// Counts calls of area2AmbientSounds, which acts only on one call in 90.
u32 g_ambientCounter = 0;
// The range is kept squared, as the wedge holds it, while the range setters take the plain
// distance; areaExit2 therefore takes the root, so 360000 goes back as 600.
struct SavedRange {
  float rangeSq, ahead;
};
SavedRange g_saved[3];

void AreaChanged(s32, s32) { (void)taskGet(kTaskIdArea); }
void TimeUp() {}
void AllDone(s32) {}

// ---- Reading the loaded lists.

// Entry `index` of a per-index address table of `count` entries (null when absent or outside).
void* Entry(u32 table, s32 index, s32 count) { return streamed::IndexEntry(table, index, count); }
// A section outside the range, -1 included, gives null before the table is read.
void* SectionEntry(u32 table, s32 section) {
  return SectionOk(section) ? Entry(table, section, kArea2Sections) : nullptr;
}
// Gives the address of the entry rather than the list it holds, so that the swap can write another
// list into the loaded table.
void** SectionSlot(u32 table, s32 section) {
  if (!SectionOk(section)) return nullptr;
  void** entries = areaTablePtr<void*>(table, 4 * kArea2Sections);
  return entries ? &entries[section] : nullptr;
}

// Takes the first record itself, where ForEachPointed is given the list that a section entry
// points to.
template <class R, class F>
void ForEachArray(R* first, F f) {
  district::ForEachRecord(first, "module 2 record list", f);
}
template <class F>
void ForEachPointed(void* list, F f) {
  streamed::ForEachPointed<ScaledPlacement>(list, f);
}

// The family's own `types` bounds the lookup, so a record whose type lies outside it gets null and
// its caller leaves it out.
template <class T>
T* TypeItem(const Area2TypeTables& t, u32 table, s32 type) {
  return static_cast<T*>(Entry(table, type, t.types));
}

// Calls f for the sections in the visible list of `section`, but not for `section` itself unless
// the list names it. A list 4, 9, -1 gives f(4) and f(9). A negative entry ends the walk, and an
// index that is too large is passed over.
template <class F>
void ForEachVisible(s32 section, F f) {
  const StageSection* table =
      areaTablePtr<StageSection>(T().sections, sizeof(StageSection) * static_cast<u32>(T().sectionCount));
  if (!table || !SectionOk(section)) return;
  const s32* list = table[section].visible;
  // The list's address is itself loaded data, so it is checked before the first entry is read.
  if (!list || !host::PointerFromDataOk(&table[section], list, 4, 4)) return;
  for (s32 i = 0; i < T().sectionCount; ++i) {
    // Each entry is checked before it is read, and the loop stops at the section count, so a list
    // without a negative end cannot run on.
    if (!stageWalkOk(list, list + i, 4, "visible list")) return;
    if (list[i] < 0) return;
    if (SectionOk(list[i])) f(list[i]);
  }
}

// ---- Collision meshes of the swapped lists (the record's parameter word holds the built mesh).

// Flag 0x01 marks a mesh the swap built; a loaded record's own flag and parameter word are never taken for one.
constexpr u32 kSwapMesh = 0x01;
// The flag decides, not the word: other records keep a motion in `parameter`, and casting that to
// a mesh would hand a wrong pointer to the collision code.
CollisionMeshModel* MeshOf(const ScaledPlacement* r) {
  return r->flags & kSwapMesh ? static_cast<CollisionMeshModel*>(r->parameter) : nullptr;
}

// Clears the flag together with the word, so a second pass over the same list frees nothing. Two
// active swaps can share one list, and area2SwapRestore then comes here once for each.
void FreeMeshes(ScaledPlacement* list) {
  ForEachArray(list, [](ScaledPlacement* r) {
    if (!(r->flags & kSwapMesh)) return;
    if (MeshOf(r)) collisionFreeMeshModel(MeshOf(r));
    r->parameter = nullptr;
    r->flags &= ~kSwapMesh;
  });
}

// ---- The warp gates.

WarpGate Gate(const AxisBox& box, const Point3 (&c)[4], const Vector3& normal, float offsetY) {
  // The offset is vertical only; x and z stay 0.
  WarpGate g{};
  g.box = box;
  for (s32 k = 0; k < 4; ++k) g.corner[k] = c[k];
  g.normal = normal;
  g.offset = {0.0f, offsetY, 0.0f};
  return g;
}

// The first two gates belong together: their normals are opposite and their offsets cancel. The
// first has its upper corners at y 128.04, and 128.04 - 148.72 = -20.68 is the upper height of the
// second, whose +148.72 leads back. The last two have no offset.
const WarpGate g_gates[4] = {
    Gate({{940, 0, -1269}, {1161, 235, -1065}},
         {{1068.98f, 128.04f, -1177.09f},
          {1052.4f, 128.04f, -1187.86f},
          {1068.98f, 99.0f, -1177.09f},
          {1052.4f, 99.0f, -1187.86f}},
         {-0.54f, 0, 0.84f}, -148.72f),
    Gate({{940, -148, -1269}, {1161, 96, -1065}},
         {{1063.37f, -20.68f, -1168.46f},
          {1046.79f, -20.68f, -1179.23f},
          {1063.37f, -49.72f, -1168.46f},
          {1046.79f, -49.72f, -1179.23f}},
         {0.54f, 0, -0.84f}, 148.72f),
    Gate({{946, -149, -1268}, {1163, 100, -1065}},
         {{1071.23f, -20.68f, -1180.56f},
          {1054.65f, -20.68f, -1191.33f},
          {1071.23f, -49.72f, -1180.56f},
          {1054.65f, -49.72f, -1191.33f}},
         {-0.54f, 0, 0.84f}, 0.0f),
    Gate({{954, -2, -1201}, {1171, 228, -988}},
         {{1071.1f, 128.04f, -1101.76f},
          {1054.07f, 128.04f, -1088.47f},
          {1071.1f, 99.0f, -1101.76f},
          {1054.07f, 99.0f, -1088.47f}},
         {-0.62f, 0, -0.79f}, 0.0f),
};

// The group area started by quads 33 to 39: forward, backward.
constexpr s32 kQuadGroups[7][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 4}, {2, 3}, {2, 4}};

// The ambient sounds are children of task 26: killed while it lives, only forgotten once it is gone (they
// went with it).
void SoundKill(SoundEffectTaskRecord*& s) {
  // The slot is a reference and is cleared in either case, so a null slot may be passed and a dead
  // sound is never killed twice.
  if (s && taskGet(kTaskIdObjectRoot)) taskKill(&s->task);
  s = nullptr;
}

// Leaves its matrix on the stack: the caller must pop one after drawing.
void Place(const Point3& p, const s32* angle) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, p.x, p.y, p.z);
  kpRotateXYZ(nullptr, angle[0], angle[1], angle[2]);
}

bool OneOf(s32 v, std::initializer_list<s32> list) {
  for (s32 x : list)
    if (x == v) return true;
  return false;
}

// The hook may be unset, and then the request is dropped.
void RequestSession11() {
  if (stageHooks().sessionRequestState) stageHooks().sessionRequestState(11);
}

}  // namespace

// ---- The area-mode column.

s32 areaInit2(TaskRecord*) { return 0; }

// Forgets where areaEnd2 kills: the objects are taken to be gone already, so their pointers are
// only cleared. What this code owns itself, the swap meshes, the extra meshes and the work block,
// is really freed. The swap is undone first, so the walks below see the tables with their own
// lists.
s32 areaExit2(TaskRecord* task) {
  area2SwapRestore();
  stageLightOff();
  stageColorOff();
  placementExit(task);
  graffitiSpotGroupsForget();
  district::GroupsForget();
  area2ExtraCollisionFree();
  // Every back pointer is forgotten: the objects went with their parents.
  const Area2Table& t = T();
  for (s32 s = 0; s < kArea2Sections; ++s) {
    ForEachPointed(SectionEntry(t.firstLists, s), [](ScaledPlacement* r) { r->object = nullptr; });
    ForEachPointed(SectionEntry(t.secondLists, s), [](ScaledPlacement* r) { r->object = nullptr; });
  }
  // Only the section count is filled in; the other fields stay zero.
  streamed::StreamedTable shared{};
  shared.sectionCount = kArea2Sections;
  streamed::ForgetAll(task, shared);
  area2SignalSlot() = nullptr;
  stageSetRangeNear(std::sqrt(g_saved[0].rangeSq), g_saved[0].ahead);
  stageSetRangeMid(std::sqrt(g_saved[1].rangeSq), g_saved[1].ahead);
  stageSetRangeFar(std::sqrt(g_saved[2].rangeSq), g_saved[2].ahead);
  kpSetBackColor(0xFF000000u);
  stageClearCallbacks();
  areaTypeClearRegions();
  Area2Work* w = Work(task);
  for (SoundEffectTaskRecord*& s : w->ambient) s = nullptr;  // they went with their parent
  // Allocated by areaSetup2. areaEnd2 leaves it in place, so this is where it is released.
  memFreeIfSet(w->block);
  w->block = nullptr;
  return 0;
}

// Order matters here. The swaps are settled before the stage gets its section table, back pointers
// are cleared before any object is made, and the groups are set up before the start area's are
// turned on.
s32 areaSetup2(TaskRecord* task) {
  const Area2Table& t = T();
  Area2Work* w = Work(task);
  // The module's block.
  w->block = memAlloc(kArea2BlockBytes);
  // A failed allocation leaves the block null and set-up goes on.
  if (w->block) std::memset(w->block, 0, kArea2BlockBytes);
  // The effect set.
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
  if (!SectionOk(start)) {
    DebugAssert("start section below the section count", __FILE__, __func__, __LINE__);
    // With -1 the section switch below creates nothing, areaSlotQuery2 has already given -1, and
    // the groups fall back to area 0.
    start = -1;
  }
  const u32 flags = static_cast<u32>(sceneRecordAreaFlags());
  AreaTask* a = areaTask(task);
  a->walkerSets = static_cast<const void**>(stageRecordAreaTableA());
  a->reactiveProps = stageRecordAreaTableB();
  const s32 time = sceneRecordTime();
  const s32 startArea = areaSlotQuery2(start);
  stageStateReset();
  area2VehiclesReset();
  area2SwapReset();
  area2SwapApply(flags);
  stageSetCallbacks(AreaChanged, area2SectionChanged,
                    areaTablePtr<StageSection>(t.sections, sizeof(StageSection) * static_cast<u32>(t.sectionCount)),
                    areaTablePtr<CameraZoneTable>(t.cameraZones), t.sectionCount, t.areaSizes, start);
  // Zero starts no countdown. Otherwise the recorded time is multiplied by 30, so 60 is passed on
  // as 1800.
  if (time != 0) {
    stageSetTimeLeft(time * 30);
    stageSetTimeUpHook(TimeUp);
  }
  stageSetTriggerQuads(area2QuadCrossed, areaTablePtr<TriggerQuad*>(t.quads));
  stageSetViewNear(0, 32.0f);
  stageSetViewMid(0, 85.0f);
  stageSetViewFar(0, 200.0f);
  stageSetRangeNear(600.0f, 400.0f);
  stageSetRangeMid(1000.0f, 650.0f);
  stageSetRangeFar(2000.0f, 1500.0f);
  stageSetOverlayTextures(nullptr);
  area2ExtraCollisionBuild();
  // Must come before any object is made. It clears every back pointer in both lists, so a later
  // call would lose the objects and the creators would make them again.
  area2ParamsAssign();
  graffitiSpotGroupsSetup(task, AllDone, Item<void>(t.spotTable));
  TextureList* sky = Item<TextureList>(t.skyTextures);
  stageSetModels(Item<ObjectNode>(t.sky[0]), nullptr, Item<ObjectNode>(t.sky[1]), sky, nullptr, sky, 0, 10, 0);
  placementSetup(task, area2ActorCreate);
  areaGroupSetList(task, stageRecordAreaLists());
  charaLightColorWord = 0xFFFFFFA6u;
  charaLightAmbientWord = 0xFF003E7Eu;
  charaLightDirection[0] = charaLightDirection[1] = charaLightDirection[2] = -1.0f;
  // With -1 as the section before, nothing counts as already present, so the start section and
  // those it sees are all created.
  area2SectionObjectsSwitch(task, start, -1);
  // The group modules with the start area.
  const s32 groupArea = startArea < 0 ? 0 : startArea;
  collectGroupSetup(task, stageRecordSpotLists());
  tokenGroupSetup(task, stageRecordAreaLists2());
  spawnGroupSetup(task, stageRecordAreaGroupsA(), stageRecordAreaGroupsB(), sceneRecordGroupTable(), groupArea);
  areaGroupOn(groupArea);
  collectGroupOn(groupArea);
  tokenGroupOn(groupArea);
  stageLightInit(1.0f, 0.8f, 0.5f, -1.0f, -0.7f, 1.0f, 1.0f, 0.3f,
                 areaTablePtr<StageLightRow>(t.lightTable, sizeof(StageLightRow) * kArea2Sections));
  stageColorInit(&charaLightColorWord, &charaLightAmbientWord, charaLightDirection, 217, 195, 133, 70, 40, 0, -0.5f,
                 -1.0f, 0.5f, areaTablePtr<StageColorRow>(t.colorTable, sizeof(StageColorRow) * kArea2Sections));
  graffitiSpotsCreate();
  kpSetBackColor(0xFF000014u);
  areaTypeSetRegions(areaTablePtr<AreaTypeRegionList>(t.regions));
  // Comes after the section switch, which passes over the kinds made here.
  area2FixedObjectsCreate();
  stageLightSet(start);
  stageColorSet(start);
  g_ambientCounter = 0;
  return 0;
}

// Kills tasks while their records can still be reached; areaExit2 clears up the memory. Each
// record's pointer is cleared after its kill, so no later pass can kill the same task again.
s32 areaEnd2(TaskRecord* task) {
  stageClearCallbacks();
  area2SwapRestore();
  stageLightOff();
  stageColorOff();
  areaTypeClearRegions();
  g_ambientCounter = 0;
  areaGroupsKill();
  collectGroupsKill();
  tokenGroupsKill();
  spawnGroupsKill();
  placementEnd(task);
  graffitiSpotsKill();
  area2ExtraCollisionFree();
  const Area2Table& t = T();
  for (s32 s = 0; s < kArea2Sections; ++s) {
    // The fixed objects too.
    ForEachPointed(SectionEntry(t.firstLists, s), [](ScaledPlacement* r) {
      if (r->object) taskKill(r->object);
      r->object = nullptr;
    });
    area2SecondObjectsKill(task, s);
    district::WalkersKill(s, kArea2Sections);
    area2PropsKill(task, s);
  }
  area2SignalSlot() = nullptr;
  Area2Work* w = Work(task);
  // Goes through SoundKill, because these sounds may already have died with their parent.
  for (SoundEffectTaskRecord*& s : w->ambient) SoundKill(s);
  return 0;
}

// The player's point and motion are passed on first, since spawnGroupExec further down is given
// stagePlayerPoint(). Without a player task that step is left out and the rest still runs.
// Collision meshes and gates are entered anew on every call.
s32 areaExec2(TaskRecord* task) {
  if (TaskRecord* player = taskGet(kTaskIdPlayer)) {
    CharaRecord* c = reinterpret_cast<CharaRecord*>(player);
    stageSetPlayerPoint(&c->position);
    stageSetPlayerMotion(&c->velocity, c->speed);
  }
  stageTrackFrame();
  area2CollisionFrame();
  area2StageCollisionFrame();
  placementExec(task);
  graffitiSpotsCheckDone();
  spawnGroupExec(task, stagePlayerPoint());
  area2AmbientSounds();
  area2VehiclesBySection();
  for (const WarpGate& g : g_gates) warpGateRegister(&g);
  district::ExecMatrix(task);
  return -1;
}

s32 areaDisp2(TaskRecord*) {
  stageViewSet(stageDisplayView());
  stageLightStep();
  stageLightsApply();
  area2DrawSections();
  // These three switches are meant for the sky alone and go back to 0 straight after it, so later
  // drawing does not inherit them.
  kpSetStripRestart(1);
  kpCnkSetSplitStrips(1);
  kpSetStripTag(1);
  stageDrawSkyFixed();
  kpSetStripRestart(0);
  kpCnkSetSplitStrips(0);
  kpSetStripTag(0);
  return 0;
}

// Does the same work as areaDisp2, but draws the sky with stageDrawSky and leaves the strip
// switches alone.
s32 areaDraw2(DisplayEntry*) {
  stageLightStep();
  stageLightsApply();
  stageViewSet(stageDisplayView());
  area2DrawSections();
  stageDrawSky();
  return 0;
}

// Gives the area a section belongs to, or -1 for a section outside the table.
s32 areaSlotQuery2(s32 section) {
  if (section < 0 || section >= kArea2Sections) return -1;
  return T().areaOfSection[section];
}

// Areas 0, 3 and 4 share slot 1. Every other value, even one that is no area, gives slot 0, so
// callers check the range first.
s32 area2SlotForQuery(s32 area) { return area == 0 || area == 3 || area == 4 ? 1 : 0; }

// Answers 2, the state area2DrawSections needs before it draws, for area 5 without asking a slot.
// Area 3, for example, answers with the state of slot 1, and an area outside 0 to 5 gives 0.
s32 areaSlotReady2(s32 area) {
  if (area < 0 || area > 5) return 0;
  if (area == 5) return 2;
  return areaSlotState(area2SlotForQuery(area));
}

// ---- Motions and ranges.

void area2ParamsAssign() {
  const Area2Table& t = T();
  for (s32 s = 0; s < kArea2Sections; ++s) {
    // The back pointers are run-time words: whatever the loaded lists hold there names no object yet.
    ForEachPointed(SectionEntry(t.firstLists, s), [&](ScaledPlacement* r) {
      r->object = nullptr;
      if (r->type < 0 || r->type >= kArea2CueTypes || !t.typeMotions[r->type]) return;
      r->parameter = Item<void>(t.typeMotions[r->type], 8);
      r->flags |= kScaledPlacementMotion;
    });
    ForEachPointed(SectionEntry(t.secondLists, s), [&](ScaledPlacement* r) {
      r->object = nullptr;
      if (r->type != 6) return;
      r->parameter = Item<void>(t.secondMotion, 8);
      r->flags |= kScaledPlacementMotion;
    });
  }
  // Kept for areaExit2. A wedge that is absent leaves its entry unchanged.
  for (s32 k = 0; k < 3; ++k)
    if (const StageWedge* w = stageWedge(k)) g_saved[k] = {w->rangeSq, w->ahead};
}

// ---- The list swaps.

void area2SwapReset() {
  const Area2Table& t = T();
  for (s32 k = 0; k < kArea2Swaps; ++k) {
    const s32 s = t.swapSections[k];
    g_swaps[k] = {0, s, areaTablePtr<ScaledPlacement>(t.swapLists[k], sizeof(ScaledPlacement)),
                  static_cast<ScaledPlacement*>(SectionEntry(t.statics, s))};
  }
}

// Bit k of `flags` turns on swap k: 5, binary 101, turns on 0 and 2. The first pass writes the
// lists and marks the swaps, and the second builds meshes for the marked ones. A swap without a
// replacement or a valid section stays inactive, so restoring passes it by.
void area2SwapApply(u32 flags) {
  const Area2Table& t = T();
  for (s32 k = 0; k < kArea2Swaps; ++k) {
    Area2Swap& w = g_swaps[k];
    if (!(flags >> k & 1u) || !w.replacement) continue;
    void** slot = SectionSlot(t.statics, w.section);
    if (!slot) continue;
    *slot = w.replacement;
    w.active = 1;
  }
  for (s32 k = 0; k < kArea2Swaps; ++k) {
    const Area2Swap& w = g_swaps[k];
    if (!w.active) continue;
    // A list two records share is built once.
    bool seen = false;
    // Building twice would overwrite `parameter` and lose the first mesh without freeing it.
    for (s32 j = 0; j < k; ++j) seen = seen || (g_swaps[j].active && g_swaps[j].replacement == w.replacement);
    if (seen) continue;
    ForEachArray(w.replacement, [&](ScaledPlacement* r) {
      // What the loaded flags say of a mesh is not ours: only the meshes built here are marked.
      r->flags &= ~kSwapMesh;
      CollisionDefNode* def = TypeItem<CollisionDefNode>(t.staticTypes, t.staticTypes.collisions, r->type);
      // A type without a collision definition keeps its parameter word and stays unmarked, so it
      // takes no part in collision or freeing.
      if (!def) return;
      kpPushMatrix(nullptr);
      // Starting from the unit matrix leaves only the record's own position and angles in force
      // while the mesh is built, whatever the caller had on the stack. The scale is not applied
      // here.
      kpUnitMatrix(nullptr);
      kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
      kpRotateX(nullptr, r->angle[0]);
      kpRotateY(nullptr, r->angle[1]);
      kpRotateZ(nullptr, r->angle[2]);
      r->parameter = collisionCreateMeshModel(def);
      kpPopMatrix(1);
      // Marked only when a mesh was really made, so a failed build is neither entered nor freed.
      if (r->parameter) r->flags |= kSwapMesh;
    });
  }
}

// Only active swaps are touched and each is made inactive, so the second call, from areaExit2
// after areaEnd2, changes nothing.
void area2SwapRestore() {
  const Area2Table& t = T();
  for (Area2Swap& w : g_swaps) {
    if (!w.active) continue;
    FreeMeshes(w.replacement);
    if (void** slot = SectionSlot(t.statics, w.section)) *slot = w.own;
    w.active = 0;
  }
}

const Area2Swap* area2Swaps() { return g_swaps; }

// ---- Collision.

void area2ExtraCollisionBuild() {
  for (s32 k = 0; k < kArea2ExtraDefs; ++k) {
    // A slot already filled is kept, so calling again builds just what is missing and loses no
    // mesh.
    if (g_extra[k]) continue;
    CollisionDefNode* def = areaTablePtr<CollisionDefNode>(T().extraDefs[k]);
    if (!def) continue;
    kpPushMatrix(nullptr);
    // No placement is applied: the mesh is built from the definition under a unit matrix.
    kpUnitMatrix(nullptr);
    g_extra[k] = collisionCreateMeshModel(def);
    kpPopMatrix(1);
  }
}

void area2ExtraCollisionFree() {
  for (CollisionMeshModel*& m : g_extra) {
    if (m) collisionFreeMeshModel(m);
    m = nullptr;
  }
}

// Enters the meshes of the swapped lists, each section with its own contact list. Without an area
// task the meshes are still entered, but with a null head.
void area2CollisionFrame() {
  Area2Work* w = Work(taskGet(kTaskIdArea));
  for (const Area2Swap& s : g_swaps) {
    if (!s.active || !SectionOk(s.section)) continue;
    ContactRecord** head = w ? &w->sectionContacts[s.section] : nullptr;
    // Restarted before the meshes are entered, so that contacts of the frame before do not stay in
    // the list.
    if (head) *head = nullptr;
    ForEachArray(s.replacement, [&](ScaledPlacement* r) {
      if (MeshOf(r)) collisionEntryMeshModelStatic(MeshOf(r), head, kTaskIdArea);
    });
  }
}

void area2StageCollisionFrame() {
  if (StageCollisionGrid* grid = areaTablePtr<StageCollisionGrid>(T().collision)) collisionSetStage(grid, kTaskIdArea);
  // Cleared before the loop, because all the extra meshes add to this one list.
  g_extraContacts = nullptr;
  for (CollisionMeshModel* m : g_extra)
    if (m) collisionEntryMeshModelStatic(m, &g_extraContacts, kTaskIdArea);
}

// ---- Drawing.

void area2DrawSections() {
  // The current section is drawn first and then the ones it sees, leaving out itself in case the
  // list names it. A section whose area is not in state 2 is passed over, so nothing is drawn from
  // a slot that is still loading.
  const s32 section = stageGetSection();
  if (!SectionOk(section)) return;
  auto drawIfReady = [](s32 s) {
    if (areaSlotReady2(areaSlotQuery2(s)) == 2) area2DrawSection(s);
  };
  drawIfReady(section);
  ForEachVisible(section, [&](s32 s) {
    if (s != section) drawIfReady(s);
  });
}

// Draws the section's four lists in fixed order: two sceneries without scale, then the statics and
// the animated records with scale. A record without a model leaves before anything is pushed,
// which keeps the matrix stack balanced.
void area2DrawSection(s32 section) {
  if (!SectionOk(section)) return;
  const Area2Table& t = T();
  const s32 range = static_cast<s32>(t.drawRange[section]);
  kpSet3DControl(0x400);
  // Types named in `decal` are drawn under control word 0x4400, and 0x400 is set again after each,
  // so the next record starts from the usual state.
  auto plain = [&](const Area2TypeTables& types, u32 list, std::initializer_list<s32> decal) {
    ForEachArray(static_cast<PlacementObject*>(SectionEntry(list, section)), [&](PlacementObject* r) {
      ObjectNode* tree = TypeItem<ObjectNode>(types, types.models, r->type);
      if (!tree) return;
      const bool d = OneOf(r->type, decal);
      if (d) kpSet3DControl(0x4400);
      if (TextureList* tl = TypeItem<TextureList>(types, types.textures, r->type)) kpSetTextureList(tl);
      Place(r->position, r->angle);
      drawObjectCulled(tree, range);
      kpPopMatrix(1);
      if (d) kpSet3DControl(0x400);
    });
  };
  // Adds a scale per record and, for the animated list, a texture-coordinate step. That step is
  // part of drawing, so sections that are not drawn do not advance here. Types 83 and 84 get the
  // 0x4400 word in both lists.
  auto scaled = [&](const Area2TypeTables& types, u32 list, bool animated) {
    ForEachArray(static_cast<ScaledPlacement*>(SectionEntry(list, section)), [&](ScaledPlacement* r) {
      ObjectNode* tree = TypeItem<ObjectNode>(types, types.models, r->type);
      if (!tree) return;
      if (animated)
        if (UvAnimTable* uv = TypeItem<UvAnimTable>(types, types.uvAnims, r->type)) uvAnimStep(tree, uv);
      const bool d = r->type == 83 || r->type == 84;
      if (d) kpSet3DControl(0x4400);
      if (TextureList* tl = TypeItem<TextureList>(types, types.textures, r->type)) kpSetTextureList(tl);
      Place(r->position, r->angle);
      kpScale(nullptr, r->scale.x, r->scale.y, r->scale.z);
      drawObjectCulledScaled(tree, range);
      kpPopMatrix(1);
      if (d) kpSet3DControl(0x400);
    });
  };
  plain(t.sceneryATypes, t.sceneryA, {});
  plain(t.sceneryBTypes, t.sceneryB, {7, 8, 9, 30, 73});
  scaled(t.staticTypes, t.statics, false);
  scaled(t.animatedTypes, t.animated, true);
}

// ---- Section objects.

void area2SectionChanged(s32 now, s32 before) {
  // Without an area task no objects change, but light and colour still fade to the new section.
  if (TaskRecord* area = taskGet(kTaskIdArea)) area2SectionObjectsSwitch(area, now, before);
  stageLightFadeTo(now, 30);
  stageColorFadeTo(now, 30);
}

// Works on the difference between what the two sections see. Going from 4, which sees 5 and 6, to
// 5, which sees 4 and 7: 4 and 5 are kept, 7 is created and 6 is killed. New sections are created
// before old ones are killed.
void area2SectionObjectsSwitch(TaskRecord* area, s32 n, s32 o) {
  // Any invalid section becomes -1, which skips its half: no new section means only killing, no
  // old one only creating.
  if (!SectionOk(n)) n = -1;
  if (!SectionOk(o)) o = -1;
  auto create = [&](s32 s) {
    district::WalkersCreate(area, s, kArea2Sections);
    area2ObjectsCreate(area, s);
    area2SecondObjectsCreate(area, s);
    area2PropsCreate(area, s);
  };
  auto kill = [&](s32 s) {
    area2ObjectsKill(area, s);
    area2SecondObjectsKill(area, s);
    district::WalkersKill(s, kArea2Sections);
    area2PropsKill(area, s);
  };
  if (n >= 0) {
    if (n != o && !stageSectionVisible(o, n)) create(n);
    ForEachVisible(n, [&](s32 s) {
      if (s != o && !stageSectionVisible(o, s)) create(s);
    });
  }
  if (o >= 0) {
    if (o != n && !stageSectionVisible(n, o)) kill(o);
    ForEachVisible(o, [&](s32 s) {
      if (s != n && !stageSectionVisible(n, s)) kill(s);
    });
  }
}

// Makes the objects of one section's first list, the kind chosen by type. A record that already
// has an object is passed over, so a repeated call makes no duplicates.
void area2ObjectsCreate(TaskRecord*, s32 section) {
  const Area2Table& t = T();
  const u32 bytes = 4 * static_cast<u32>(t.firstTypes.types);
  const StagePlacementTables tables{areaTablePtr<ObjectNode*>(t.firstTypes.models, bytes), nullptr,
                                    areaTablePtr<TextureList*>(t.firstTypes.textures, bytes), nullptr,
                                    areaTablePtr<const void*>(t.firstTypes.collisions, bytes)};
  // Set before the creators run, since the shared kinds look up their models, textures and
  // collisions by type in these tables.
  stageSetPlacementTables(&tables);
  TaskRecord* parent = taskGet(kTaskIdPlacedObjects);
  if (!parent) return;
  ForEachPointed(SectionEntry(t.firstLists, section), [&](ScaledPlacement* r) {
    // The shared kinds index the placement tables by type: a type beyond the tables' length makes nothing.
    if (r->type < 0 || r->type >= t.firstTypes.types || r->object) return;
    const s32 type = r->type;
    const s32 cue = area2TypeCue(type);
    switch (type) {
      case 0:
      case 6:
      case 47: break;  // made at set-up
      case 7:
      case 8:
      case 32:
      case 33:
      case 34:
      case 44:
      case 50:
      case 66:
        if (TaskRecord* o = objTouchSwingScaledCreate(parent, r)) {
          // The creator takes neither cue nor bank, so both are put into the object afterwards,
          // and only if one was made.
          stageObject(o)->cue = cue;
          stageObject(o)->bank = area2TypeBank(type);
        }
        break;
      case 11:
      case 22: area2BlinkModelCreate(parent, r, cue); break;
      case 23: area2ProximityDoorCreate(parent, r, cue); break;
      case 46: area2PosedMachineCreate(parent, r); break;
      case 48: area2HingedDoorCreate(parent, r, cue); break;
      case 51:
      case 52:
      case 53:
      case 60:
      case 61:
      case 62:
      case 63:
      case 64: area2SpinPropCreate(parent, r, cue); break;
      case 57:
      case 58:
      case 59: area2FacingModelCreate(parent, r); break;
      case 65: area2MachineCreate(parent, r); break;
      // Any other type within the tables becomes a knock-away object.
      default: objKnockAway3Create(parent, r, cue); break;
    }
  });
}

void area2ObjectsKill(TaskRecord*, s32 section) {
  ForEachPointed(SectionEntry(T().firstLists, section), [](ScaledPlacement* r) {
    // These three kinds are made once at set-up and not by the section switch, so killing them
    // here would remove them until the next set-up.
    if (r->type == 0 || r->type == 6 || r->type == 47) return;
    if (r->object) taskKill(r->object);
    r->object = nullptr;
  });
}

// Covers every section at once, whether visible or not, for types 0, 6 and 47; areaEnd2 is what
// kills them.
void area2FixedObjectsCreate() {
  TaskRecord* parent = taskGet(kTaskIdPlacedObjects);
  if (!parent) return;
  for (s32 s = 0; s < kArea2Sections; ++s)
    ForEachPointed(SectionEntry(T().firstLists, s), [&](ScaledPlacement* r) {
      if (r->object) return;
      if (r->type == 0)
        area2SignalPlatformCreate(parent, r);
      else if (r->type == 6 || r->type == 47)
        area2ContactModelCreate(parent, r, area2TypeCue(r->type));
    });
}

// Types 3 to 5 become decorations, 6 the vanishing model, and every other type from 0 up a
// kickable prop with its cue. Type 2, for instance, is a prop with cue 31.
void area2SecondObjectsCreate(TaskRecord*, s32 section) {
  TaskRecord* parent = taskGet(kTaskIdPlacedObjects);
  if (!parent) return;
  ForEachPointed(SectionEntry(T().secondLists, section), [&](ScaledPlacement* r) {
    if (r->type < 0 || r->object) return;
    if (r->type >= 3 && r->type <= 5)
      area2DecorationCreate(parent, r);
    else if (r->type == 6)
      area2VanishModelCreate(parent, r, 0xAA);
    else
      area2KickPropCreate(parent, r, area2TypeCue(r->type));
  });
}

void area2SecondObjectsKill(TaskRecord*, s32 section) {
  ForEachPointed(SectionEntry(T().secondLists, section), [](ScaledPlacement* r) {
    if (r->object) taskKill(r->object);
    r->object = nullptr;
  });
}

// The list comes from the table that areaSetup2 took from the stage record; without that table the
// section simply has no such props.
void area2PropsCreate(TaskRecord* area, s32 section) {
  TaskRecord* parent = taskGet(kTaskIdModuleObjects);
  if (!parent || !SectionOk(section)) return;
  const void* table = areaTask(area)->reactiveProps;
  if (!table) return;
  void* const* entry = stageEntry(static_cast<void* const*>(table), section, "area task section table");
  if (!entry) return;
  streamed::ForEachPointed<PlacementObject>(*entry, [&](PlacementObject* r) {
    if (r->object) return;
    // A type outside the rows is drawn from row 0 instead of being left out.
    const streamed::ReactiveRow& w = T().props[r->type >= 0 && r->type < kArea2PropRows ? r->type : 0];
    objReactivePropCreate(parent, Item<ObjectNode>(w.tree1), w.second1, Item<TextureList>(w.textures1),
                          Item<ObjectNode>(w.tree2), w.second2, Item<TextureList>(w.textures2),
                          Item<const ZbMotion>(w.motion2), Item<ObjectNode>(w.tree3), w.second3,
                          Item<TextureList>(w.textures3), nullptr, Item<CollisionDefNode>(w.mesh1),
                          Item<CollisionDefNode>(w.mesh2), w.enable63, w.enable65, w.enable64, w.sway, r);
  });
}

void area2PropsKill(TaskRecord* area, s32 section) { district::ReactivePropsKill(area, section, kArea2Sections); }

// ---- Sounds.

s32 area2TypeCue(s32 type) {
  if (type < 0 || type >= kArea2CueTypes) return -1;
  if (OneOf(type, {3, 14, 25, 26, 27, 28, 29, 30, 31, 40, 41, 42, 49, 51, 52, 53, 54, 55, 56})) return 28;
  switch (type) {
    case 6: return 34;
    case 11:
    case 16:
    case 17: return 32;
    case 13:
    case 21: return 27;
    case 22: return 8;
    case 32:
    case 33:
    case 34: return 7;
    case 35: return 30;
    case 37:
    case 38:
    case 39: return 42;
    case 47: return 33;
    case 48: return 5;
    case 62:
    case 63:
    case 64: return -1;
    default: return 31;
  }
}

// The types in bank 17 are those with cues 8 and 7, which area2PlaySound puts in the same bank.
s32 area2TypeBank(s32 type) { return type == 22 || (type >= 32 && type <= 34) ? 17 : 16; }

// The bank follows from the cue. A cue in neither group, -1 included, plays nothing and gives
// null, so callers may pass the result of area2TypeCue unchecked. Without a point the sound starts
// but its position is not set here.
SoundEffectTaskRecord* area2PlaySound(TaskRecord* object, s32 cue, const Point3* point) {
  s32 bank;
  if (cue == 7 || cue == 8 || cue == 12)
    bank = 17;
  else if ((cue >= 27 && cue <= 34) || (cue >= 42 && cue <= 44))
    bank = 16;
  else
    return nullptr;
  SoundEffectTaskRecord* s = soundPlayEffect(0, object, 0, bank, cue, -1);
  if (s && point) soundSourceUpdate(s, &point->x);
  return s;
}

// ---- Trigger quads.

void area2QuadCrossed(s32 quad, s32 flags) {
  // `forward` is true when the kStageQuadForward bit is clear, and all the switches below take it
  // in this sense.
  const bool forward = !(flags & kStageQuadForward);
  area2SlotSwitchByQuad(quad, forward);
  // Vehicles need the object root as parent and stay out of demo play; slots and groups switch
  // regardless.
  if (taskGet(kTaskIdObjectRoot) && !charaHooks().demoPlayWord()) area2VehiclesByQuad(quad, forward);
  area2GroupsSwitch(quad, forward);
  if (quad == 6 && !forward)
    if (TaskRecord* camera = taskGet(kTaskIdMainCamera)) reinterpret_cast<CameraTask*>(camera)->cameraMode = 7;
  const s32 progress = sceneRecordProgress();
  // Quads 14 to 21 ask for the session forward at any progress; the others also need progress 10
  // or 11. Quad 22, for example, counts only backward and at progress 10.
  if (forward ? (quad >= 14 && quad <= 21) || (progress == 10 && OneOf(quad, {23, 24, 25, 26, 29, 30})) ||
                    (progress == 11 && quad == 32)
              : (progress == 10 && OneOf(quad, {22, 27, 28})) || (progress == 11 && quad == 31))
    RequestSession11();
}

// Quads 10 to 13 swap the two slots. Forward releases slot 1, which holds areas 0, 3 and 4, and
// requests slot 0 for areas 1 and 2; backward does the reverse.
void area2SlotSwitchByQuad(s32 quad, bool forward) {
  if (quad < 10 || quad > 13) return;
  const s32 drop = forward ? 1 : 0;
  areaSlotRelease(drop);
  areaSlotRequest(taskGet(kTaskIdArea), 1 - drop);
}

// Turns a crossing into a vehicle row, with -1 for none. Quad 5 gives row 1 forward and 4
// backward, while quad 6 gives row 2 and only backward.
void area2VehiclesByQuad(s32 quad, bool forward) {
  s32 row = -1;
  switch (quad) {
    case 5: row = forward ? 1 : 4; break;
    case 6: row = forward ? -1 : 2; break;
    case 7: row = forward ? -1 : 3; break;
    case 8: row = forward ? 5 : 0; break;
    case 13: row = forward ? 6 : 7; break;
    default: break;
  }
  if (row >= 0) area2VehicleRequest(taskGet(kTaskIdObjectRoot), row);
}

void area2GroupsSwitch(s32 quad, bool forward) {
  if (quad < 33 || quad > 39) return;
  // The range test above keeps the index within the seven rows. Quad 37 reads row 4, {1, 4}, and
  // so starts area 1 forward and area 4 backward.
  area2GroupsStart(kQuadGroups[quad - 33][forward ? 0 : 1]);
}

// For each kind of group the other areas are turned off before the chosen one is turned on, so one
// area of 0 to 4 stays active. With 2 chosen, 0, 1, 3 and 4 go off first. Spawn groups need the
// area task and are left as they are without it.
void area2GroupsStart(s32 chosen) {
  TaskRecord* area = taskGet(kTaskIdArea);
  auto others = [&](auto off) {
    for (s32 a = 0; a < 5; ++a)
      if (a != chosen) off(a);
  };
  if (area) {
    others([&](s32 a) { spawnGroupOff(area, a); });
    spawnGroupOn(area, chosen);
  }
  others([](s32 a) { areaGroupOff(a); });
  areaGroupOn(chosen);
  others([](s32 a) { collectGroupOff(a); });
  collectGroupOn(chosen);
  others([](s32 a) { tokenGroupOff(a); });
  tokenGroupOn(chosen);
}

// ---- Vehicles and ambient sounds by the player's place.

void area2VehiclesBySection() {
  if (charaHooks().demoPlayWord()) return;
  if (OneOf(stageGetSection(), {15, 32, 33, 43, 44, 45})) {
    TaskRecord* area = taskGet(kTaskIdArea);
    area2VehicleRequest(area, 6);
    area2VehicleRequest(area, 7);
    return;
  }
  for (s32 path : {2, 3})
    if (TaskRecord* v = area2PathVehicle(path)) taskKill(v);
}

// Starts, moves and ends the ambient sounds by distance to the view. An event camera stops all of
// it, the counter too, so sounds already playing are left as they are.
void area2AmbientSounds() {
  if (eventCameraWord()) return;
  TaskRecord* area = taskGet(kTaskIdArea);
  Area2Work* w = Work(area);
  if (!w) return;
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  if (!root) {
    // Its sounds went with it.
    bool killed = false;
    for (SoundEffectTaskRecord*& s : w->ambient)
      if (s) {
        SoundKill(s);
        killed = true;
      }
    // Reset only if a sound was forgotten, so the wait starts over once the root is back.
    if (killed) g_ambientCounter = 0;
    return;
  }
  ++g_ambientCounter;
  // Counting from 0, the checks fall on calls 89, 179, 269 and so on.
  if (g_ambientCounter % 90 != 89) return;
  for (s32 k = 0; k < kArea2Ambients; ++k) {
    const Area2Ambient& a = T().ambients[k];
    SoundEffectTaskRecord*& s = w->ambient[k];
    // Both sides are squared, which saves the root.
    if (stageDistToViewSq(&a.point) < a.rangeSq) {
      if (!s) {
        // Demo play starts no new sound, but one that already plays is still moved or ended.
        if (!charaHooks().demoPlayWord()) {
          s = soundPlayEffect(0, root, 0, a.bank, a.cue, -1);
          if (s) soundSourceUpdate(s, &a.point.x);
        }
      } else if (s->finished) {
        // Only clears the slot; if the view is still in range, the next check, 90 calls later,
        // starts the sound again.
        SoundKill(s);
      } else {
        soundSourceUpdate(s, &a.point.x);
      }
    } else {
      SoundKill(s);
    }
  }
}

// Returned by reference, so a caller can also set the count and shift the next check.
u32& area2AmbientCounter() { return g_ambientCounter; }

// ---- Actors and gates.

void area2ActorCreate(PlacementWord* parameters) {
  // Word 0 carries the actor record in and word 6 the created object out. Word 6 is cleared before
  // the checks, so a record that is refused leaves null there.
  if (!parameters) return;
  parameters[6].p = nullptr;
  ActorRecord* actor = stageRecord(static_cast<ActorRecord*>(parameters[0].p), "actor record");
  if (!actor || actor->type < 0 || actor->type >= kArea2Actors) return;
  const Area2Table& t = T();
  const streamed::ActorRow& row = t.actors[actor->type];
  // A motion number outside the table gives a null motion, and the actor is still created; only a
  // bad type stops it.
  const MotionRecord* motion = actor->motion >= 0 && actor->motion < kArea2ActorMotions
                                   ? areaTablePtr<MotionRecord>(t.actorMotions[actor->motion], 12)
                                   : nullptr;
  // The actor's mode goes where the creator takes a cue; the actor record's play mode stands.
  parameters[6].p = objMotionActorCreate(Item<ObjectNode>(row.tree), Item<ObjectNode>(row.tree2), motion,
                                         Item<TextureList>(row.textures), Item<CollisionDefNode>(row.meshDef),
                                         Item<CollisionDefNode>(row.modelDef),
                                         Item<const VolumeObjectTemplate>(row.volume), row.cue, 102.0f, 6917, 1, actor);
}

const WarpGate* area2WarpGates() { return g_gates; }
