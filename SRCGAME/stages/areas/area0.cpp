/*
 * Runs one streamed district: it sets up the scene, sections, collision, groups and actors, steps
 * and draws them each frame, and takes them down again. Work on sections, collision and objects
 * goes to the shared streamed functions, fed through T() and M(), while the code here decides
 * which data slot, group area and sound is wanted. Set-up has to come first, because it fills the
 * type table, registers the section and quad hooks and seeds the zone value that the frame step
 * compares against. Ambient sound pointers are kept in the area task, the other shared state in
 * file-level variables.
 */
#include "SRCGAME/stages/areas/area0.h"

#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"

namespace {

using streamed::StreamedTable;

// Reads the table pointer afresh on each call, so a table assigned through area0Table() takes
// effect at the next use.
const StreamedTable& T() { return *area0Table(); }

template <class T>
T* Item(u32 address, u32 bytes = 4) {
  return reinterpret_cast<T*>(areaTablePtr<u8>(address, bytes));
}

// Filled by areaSetObjectFuncs0. g_typeTable refers to this same array, so the pointer from
// area0PlacementTypes stays good while the rows change.
PlacementType g_types[streamed::kPlacementTypes];
const PlacementTypeTable g_typeTable{g_types, streamed::kPlacementTypes};
// Types 5 and 16 to 19 (the second knock-away creator) draw their model with node flag 0x2000.
constexpr u32 kShadedTypes = 1u << 5 | 1u << 16 | 1u << 17 | 1u << 18 | 1u << 19;

// Bundles the current table with the slot query and ready functions, the type table and the
// shaded-type bits, so the shared streamed code needs no knowledge of this district.
streamed::Module M() { return {area0Table(), areaSlotQuery0, areaSlotReady0, &g_typeTable, kShadedTypes}; }

streamed::CollisionState g_collision;
streamed::DrawState g_draw;
// The zone section last seen by area0SlotSwitchByZone. Slots are requested when this value
// changes, not on each frame spent in the zone.
s32 g_zoneValue = 0;
u32 g_ambientCounter = 1;
SoundEffectTaskRecord* g_surfaceSound = nullptr;

Area0Work* Work(TaskRecord* area) { return areaTaskWork<Area0Work>(area); }

// The hooks that have nothing to do in this district.
void AreaChanged(s32, s32) { (void)taskGet(kTaskIdArea); }
void TimeUp() {}
void AllDone(s32) {}

WarpGate Gate(const AxisBox& box, const Point3 (&c)[4], const Vector3& normal, float offsetY) {
  WarpGate g{};
  g.box = box;
  for (s32 k = 0; k < 4; ++k) g.corner[k] = c[k];
  g.normal = normal;
  g.offset = {0.0f, offsetY, 0.0f};
  return g;
}

// Gates 0 and 1 have opposite normals and opposite vertical offsets. In each gate corners 0 and 1
// share x and z and differ in height, as do corners 2 and 3; in gate 0 the heights 566.69 and
// 376.69 span 190.
const WarpGate g_gates[4] = {
    Gate({{74, 262, -1998}, {392, 662, -1636}},
         {{178.28f, 566.69f, -1739.93f},
          {178.28f, 376.69f, -1739.93f},
          {287.87f, 566.69f, -1895.14f},
          {287.87f, 376.69f, -1895.14f}},
         {-0.82f, 0, -0.58f}, -399.37f),
    Gate({{74, -136, -1998}, {392, 263, -1636}},
         {{169.11f, 163.84f, -1746.83f},
          {169.11f, -26.16f, -1746.83f},
          {278.7f, 163.84f, -1902.04f},
          {278.7f, -26.16f, -1902.04f}},
         {0.82f, 0, 0.58f}, 399.37f),
    Gate({{257, 241, -1508}, {640, 624, -1308}},
         {{357.12f, 524.82f, -1408.78f},
          {357.12f, 341.82f, -1408.78f},
          {540.12f, 524.82f, -1408.78f},
          {540.12f, 341.82f, -1408.78f}},
         {0, 0, -1}, 0.0f),
    Gate({{-329, 319, -2129}, {-94, 702, -1750}},
         {{-229.27f, 602.36f, -2029.75f},
          {-229.27f, 419.36f, -2029.75f},
          {-194.57f, 602.36f, -1850.07f},
          {-194.57f, 419.36f, -1850.07f}},
         {0.98f, 0, -0.19f}, 0.0f),
};

// The zone switching's plane.
const PlaneRecord kSlotPlane{{767.56f, 157.80f, 1050.57f}, {-0.6375f, 0.000002f, -0.7705f}};

struct AmbientPoint {
  Point3 point;
  s32 cue;
};
const AmbientPoint kAmbient[2] = {{{1000.0f, 3.5f, 1426.0f}, 1}, {{-175.0f, 140.0f, -284.0f}, 3}};
constexpr s32 kAmbientBank = 18;
constexpr u32 kAmbientPeriod = 900;
// Compared with a squared distance, so 250000 means a reach of 500 and no square root is needed.
constexpr float kAmbientReachSq = 250000.0f;

// The started group area of quads 0 to 4, crossing bit clear and set.
constexpr s32 kQuadAreas[5][2] = {{0, 1}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};

// The placement-type rows (creator, parameter) of types 0 to 27.
PlacementType Row(s32 type) {
  switch (type) {
    case 0: return {area0CrossingCreate, -1};
    case 1: return {area0LoopCreate, -1};
    case 2: return {objTurnToPlayerCreate, 31};
    case 3: return {objMirrorSwingCreate, 27};
    case 4:
    case 10:
    case 20:
    case 21:
    case 27: return {objKnockAway1Create, 32};
    case 5:
    case 16:
    case 17:
    case 18:
    case 19: return {objKnockAway1BCreate, 8};
    case 6:
    case 7:
    case 8:
    case 9: return {area0PushedDoorCreate, 5};
    case 11: return {area0SwingDoorCreate, -1};
    case 12: return {objKnockAway1Create, 31};
    case 13: return {objKnockAway1Create, 32};
    case 14: return {objKnockAway1Create, 33};
    case 15: return {objKnockAway1Create, 28};
    case 22: return {objKnockAway1Create, 27};
    case 23:
    case 24:
    case 25:
    case 26: return {area0TouchCreate, 7};
    default: return {nullptr, -1};
  }
}

// Callers pass the two of slots 1, 2 and 3 that they are not about to request, and release them
// before the request goes out.
void Release(s32 a, s32 b) {
  areaSlotRelease(a);
  areaSlotRelease(b);
}

void Request(s32 slot) { areaSlotRequest(taskGet(kTaskIdArea), slot); }

// The ambient sound tasks live in the area task's first two module words.
SoundEffectTaskRecord* AmbientSound(TaskRecord* area, s32 k) {
  // The result is a copy of the stored pointer, so a caller that starts or kills a sound must
  // write the new value back with SetAmbientSound.
  SoundEffectTaskRecord* s;
  std::memcpy(&s, &areaTask(area)->words[k], sizeof s);
  return s;
}
void SetAmbientSound(TaskRecord* area, s32 k, SoundEffectTaskRecord* s) {
  std::memcpy(&areaTask(area)->words[k], &s, sizeof s);
}

// Takes the pointer by reference so that the caller's variable is cleared together with the kill
// and cannot be killed twice. Null is accepted.
void SoundKill(SoundEffectTaskRecord*& s) {
  if (s) taskKill(&s->task);
  s = nullptr;
}

}  // namespace

// ---- The area-mode column.

s32 areaInit0(TaskRecord*) {
  kpSetBackColor(0xFF808080u);
  return 0;
}

// Drops references where areaEnd0 kills: the groups and streamed objects are forgotten here,
// without a kill call for their tasks. Static collision is freed on both paths.
s32 areaExit0(TaskRecord* task) {
  stageLightOff();
  stageColorOff();
  placementExit(task);
  graffitiSpotGroupsForget();
  district::GroupsForget();
  streamed::ForgetAll(task, T());
  area0StaticCollisionFree();
  stageClearCallbacks();
  areaTypeClearRegions();
  // The sound tasks went with their parent.
  g_surfaceSound = nullptr;
  SetAmbientSound(task, 0, nullptr);
  SetAmbientSound(task, 1, nullptr);
  kpSetBackColor(0xFF000000u);
  return 0;
}

s32 areaSetup0(TaskRecord* task) {
  const StreamedTable& t = T();
  // 1. The effect set and the ambient counter.
  AreaEffectSet& effects = areaEffectSet();
  effects.effectTree1 = Item<ObjectNode>(t.effects[0]);
  effects.effectMotion1 = Item<const ZbMotion>(t.effects[1]);
  effects.effectTextures = Item<TextureList>(t.effects[2]);
  effects.effectTree2 = Item<ObjectNode>(t.effects[3]);
  effects.effectMotion2 = Item<const ZbMotion>(t.effects[4]);
  effects.sparkModel = Item<ObjectNode>(t.effects[5]);
  effects.sparkTextures = Item<TextureList>(t.effects[6]);
  g_ambientCounter = 1;
  g_draw = {};
  g_surfaceSound = nullptr;
  // 2. The scene.
  s32 start = sceneRecordAreaIndex();
  // A usable start lies from 0 to sectionCount - 1. Anything else becomes -1, which areaSlotQuery0
  // also answers with -1, and the groups then start in area 0.
  if (start < 0 || start >= t.sectionCount) {
    DebugAssert("start section below the section count", __FILE__, __func__, __LINE__);
    start = -1;
  }
  const u32 flags = static_cast<u32>(sceneRecordAreaFlags());
  AreaTask* a = areaTask(task);
  a->walkerSets = static_cast<const void**>(stageRecordAreaTableA());
  a->reactiveProps = stageRecordAreaTableB();
  const s32 time = sceneRecordTime();
  const s32 startArea = areaSlotQuery0(start);
  // 3. Switchable sections, then the stage state.
  area0SelectVariants(flags);
  stageStateReset();
  // 4. Callbacks and area-type regions.
  stageSetCallbacks(AreaChanged, area0SectionChanged,
                    areaTablePtr<StageSection>(t.sections, sizeof(StageSection) * static_cast<u32>(t.sectionCount)),
                    areaTablePtr<CameraZoneTable>(t.cameraZones), t.sectionCount, t.areaSizes, start);
  areaTypeSetRegions(areaTablePtr<AreaTypeRegionList>(t.regions));
  // 5. Time.
  if (time != 0) {
    // The scene's time is multiplied by 30, so a value of 90 sets 2700. A time of zero sets
    // neither a limit nor the hook.
    stageSetTimeLeft(time * 30);
    stageSetTimeUpHook(TimeUp);
  }
  // 6. Trigger quads.
  stageSetTriggerQuads(area0QuadCrossed, areaTablePtr<TriggerQuad*>(t.quads));
  // 7. Wedges and ranges.
  stageSetViewNear(0, 26.0f);
  stageSetViewMid(0, 240.0f);
  stageSetViewFar(0, 350.0f);
  stageSetRangeNear(120.0f, 110.0f);
  stageSetRangeMid(1200.0f, 800.0f);
  stageSetRangeFar(1750.0f, 1250.0f);
  // 8. Sky.
  stageSetModels(Item<ObjectNode>(t.sky[0]), Item<ObjectNode>(t.sky[1]), nullptr, nullptr,
                 Item<TextureList>(t.skyTextures), nullptr, t.skyTurn[0], t.skyTurn[1], 0);
  // 9. Lights.
  stageLightInit(1.0f, 1.0f, 1.0f, -1.0f, -0.71f, -1.0f, 0.95f, 0.47f, nullptr);
  stageColorInit(&charaLightColorWord, &charaLightAmbientWord, charaLightDirection, 255, 255, 255, 138, 138, 170, -1.0f,
                 -1.0f, -1.0f, areaTablePtr<StageColorRow>(t.colorTable, sizeof(StageColorRow) * t.sectionCount));
  // 10. Placement, spots and groups.
  placementSetup(task, area0ActorCreate);
  graffitiSpotGroupsSetup(task, AllDone, Item<void>(t.spotTable));
  area0GroupsSetup(task, startArea < 0 ? 0 : startArea);
  // 11. The zone value, the type table, static collision, the start section's objects, spots, colour.
  g_zoneValue = stageSlotZoneSection();
  // The creators must be in the type table before the start section's objects are switched in
  // below, since M() hands that table to the streamed code.
  areaSetObjectFuncs0();
  area0StaticCollisionBuild();
  // The -1 stands for no previous section, as nothing has been created yet.
  area0SectionObjectsSwitch(task, start, -1);
  graffitiSpotsCreate();
  stageColorSet(start);
  return 0;
}

// Kills what the area still owns: spots, the four kinds of group, streamed objects and sounds. Use
// this path while the tasks are alive; areaExit0 serves when they are already gone.
s32 areaEnd0(TaskRecord* task) {
  stageLightOff();
  stageColorOff();
  placementEnd(task);
  graffitiSpotsKill();
  areaGroupsKill();
  collectGroupsKill();
  tokenGroupsKill();
  spawnGroupsKill();
  streamed::KillAll(task, M());
  area0StaticCollisionFree();
  stageClearCallbacks();
  areaTypeClearRegions();
  SoundKill(g_surfaceSound);
  for (s32 k = 0; k < 2; ++k) {
    // SoundKill clears the local copy, so the task's own word has to be cleared separately.
    SoundEffectTaskRecord* s = AmbientSound(task, k);
    SoundKill(s);
    SetAmbientSound(task, k, nullptr);
  }
  return 0;
}

s32 areaExec0(TaskRecord* task) {
  // The player's position and motion are handed to the stage before the steps below run, so they
  // work with this frame's values. With no player task nothing is handed over.
  if (TaskRecord* player = taskGet(kTaskIdPlayer)) {
    CharaRecord* c = reinterpret_cast<CharaRecord*>(player);
    stageSetPlayerPoint(&c->position);
    stageSetPlayerMotion(&c->velocity, c->speed);
    areaTypeSetQueryPoint(&c->position);
  }
  stageTrackFrame();
  area0CollisionFrame();
  placementExec(task);
  graffitiSpotsCheckDone();
  spawnGroupExec(task, stagePlayerPoint());
  for (const WarpGate& g : g_gates) warpGateRegister(&g);
  // Interior volumes and zone switching wait until the object root task exists.
  if (taskGet(kTaskIdObjectRoot)) {
    if (const VolumeTriggerList* interior = areaTablePtr<VolumeTriggerList>(T().interiorVolume))
      volumeTriggerAddList(interior);
    area0SlotSwitchByZone();
  }
  area0AmbientSounds();
  district::ExecMatrix(task);
  return -1;
}

s32 areaDisp0(TaskRecord*) {
  stageViewSet(stageDisplayView());
  stageLightStep();
  stageLightsApply();
  area0DrawSections();
  stageDrawSky();
  return 0;
}

// Passing null is fine because areaDisp0 does not use its task argument.
s32 areaDraw0(DisplayEntry*) { return areaDisp0(nullptr); }

s32 areaSlotQuery0(s32 section) {
  if (section < 0 || section >= 64) return -1;
  return T().areaOfSection[section];
}

s32 areaSlotReady0(s32 area) {
  if (area < 0 || area > 5) return 0;
  // One bit per area: with bits 0 and 5 set the mask is 0x21, and 0x21 >> 5 & 1 gives 1, so area 5
  // reports 2 without its slot being asked.
  if (T().residentAreas >> area & 1u) return 2;
  return areaSlotState(area);
}

// Returns a reference to the pointer itself, so assigning to the result redirects T() and M() to
// another table. The built-in table is taken on the first call.
const streamed::StreamedTable*& area0Table() {
  static const StreamedTable* table = &area0TableBuiltIn();
  return table;
}

// ---- Section hooks.

void area0SectionChanged(s32 now, s32 before) {
  // Objects are switched before the data slots are released or requested. Without an area task
  // both steps are skipped, but the colour fade and the far view below still run.
  if (TaskRecord* area = taskGet(kTaskIdArea)) {
    area0SectionObjectsSwitch(area, now, before);
    area0SlotSwitchBySection(area, now, before);
  }
  stageColorFadeTo(now, 30);
  if (now == 3) stageSetViewFar(0, 2000.0f);
  if (before == 3 || before == 38 || before == 40 || before == 42) stageSetViewFar(0, 350.0f);
  // Runs after the reset above, so a move from section 38 to 40 ends with 600 and not 350.
  if (now == 38 || now == 40 || now == 42) stageSetViewFar(0, 600.0f);
}

void area0SelectVariants(u32 flags) { streamed::SelectVariants(T(), flags); }

void area0SectionObjectsSwitch(TaskRecord* area, s32 now, s32 before) {
  streamed::SectionObjectsSwitch(area, M(), now, before);
}

void area0PropsCreate(TaskRecord* area, s32 section) { streamed::PropsCreate(area, T(), section); }

void area0ObjectsCreate(TaskRecord* area, s32 section) { streamed::ObjectsCreate(area, M(), section); }

// The section pairs depend on direction: from 58 to 57 slot 3 is requested, and the way back from
// 57 to 58 requests slot 1. Between 52 and 53 the choice is slot 2 or 3. Any other change leaves
// the slots as they are.
void area0SlotSwitchBySection(TaskRecord*, s32 now, s32 before) {
  if (now == 1 || now == 2 || now == 3) return;
  if (before == 58 && now == 57) {
    Release(1, 2);
    Request(3);
  } else if (before == 57 && now == 58) {
    Release(2, 3);
    Request(1);
  } else if (before == 53 && now == 52) {
    Release(1, 3);
    Request(2);
  } else if (before == 52 && now == 53) {
    Release(1, 2);
    Request(3);
  }
}

void area0SlotSwitchByZone() {
  // The lookup comes first because the zone area and section are read right after it.
  stageZoneLookup(areaTablePtr<CameraZoneTable>(T().cameraZones));
  if (stageSlotZoneArea() != 1) return;
  const s32 value = stageSlotZoneSection();
  if (value == g_zoneValue) return;
  // Remembered before the plane test: a value-1 change seen behind the plane requests nothing until the
  // value changes again.
  g_zoneValue = value;
  // The zone value is not the slot number: value 1 requests slot 1, but value 2 requests slot 3
  // and value 3 requests slot 2.
  switch (value) {
    case 1:
      if (stagePlayerAhead(&kSlotPlane) > 0.0f) {
        Release(2, 3);
        Request(1);
      }
      break;
    case 2:
      Release(1, 2);
      Request(3);
      break;
    case 3:
      Release(1, 3);
      Request(2);
      break;
    default: break;
  }
}

s32 area0ZoneValue() { return g_zoneValue; }

// ---- Collision and sounds.

void area0StaticCollisionBuild() { streamed::StaticCollisionBuild(T(), g_collision); }

void area0StaticCollisionFree() { streamed::StaticCollisionFree(T(), g_collision); }

void area0CollisionFrame() {
  TaskRecord* area = taskGet(kTaskIdArea);
  // The contact heads lie in the area task's work area, so the pointer is fetched again each frame
  // and is null when there is no area task.
  g_collision.sectionContacts = area ? Work(area)->sectionContacts : nullptr;
  streamed::CollisionFrame(T(), g_collision, area0SurfaceSound);
}

void area0SurfaceSound(const ContactRecord* head) {
  // A finished sound is cleared before the test below, so a new one can start in the same call.
  // While one still plays, no second is started.
  if (g_surfaceSound && g_surfaceSound->finished) SoundKill(g_surfaceSound);
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  if (!root || !head || stagePlayerSpeed() <= 1.0f || g_surfaceSound || charaHooks().demoPlayWord()) return;
  // The position is copied at the start of the sound; later calls do not move the source after the
  // player.
  const Point3 at = *stagePlayerPoint();
  g_surfaceSound = soundPlayEffect(0, root, 0, 17, 9, -1);
  if (g_surfaceSound) soundSourceUpdate(g_surfaceSound, &at.x);
}

// Each point keeps at most one sound. Within reach it is started on a period frame and then kept
// up, and out of reach it is killed.
void area0AmbientSounds() {
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  TaskRecord* area = taskGet(kTaskIdArea);
  if (charaHooks().demoPlayWord() || !root || !area) return;
  for (s32 k = 0; k < 2; ++k) {
    const AmbientPoint& p = kAmbient[k];
    SoundEffectTaskRecord* s = AmbientSound(area, k);
    if (stageDistToViewSq(&p.point) < kAmbientReachSq) {
      // The counter starts at 1 and rises by one per completed call, so the first start can come
      // in the 900th such call. Entering the reach at count 901 means waiting until 1800.
      if (g_ambientCounter % kAmbientPeriod == 0 && !s) {
        s = soundPlayEffect(0, root, 0, kAmbientBank, p.cue, -1);
        if (s) soundSourceUpdate(s, &p.point.x);
      } else if (s) {
        if (s->finished)
          SoundKill(s);
        else
          soundSourceUpdate(s, &p.point.x);
      }
    } else {
      SoundKill(s);
    }
    // Written back in every case, since the start and the kills above changed the local copy
    // alone.
    SetAmbientSound(area, k, s);
  }
  // Calls that returned early, during a demo or without the tasks, do not advance the count.
  ++g_ambientCounter;
}

u32& area0AmbientCounter() { return g_ambientCounter; }

// ---- Drawing.

void area0DrawSections() { streamed::DrawSections(M(), g_draw); }

void area0DrawSection(s32 section) { streamed::DrawSection(T(), section); }

// ---- Trigger quads and groups.

void area0QuadCrossed(s32 quad, s32 flags) {
  if (quad < 0 || quad > 4) return;
  // The crossing bit picks the column: quad 1 leads to group area 2 with the bit clear and to
  // group area 0 with it set.
  area0GroupsSwitch(kQuadAreas[quad][(flags & kStageQuadForward) ? 1 : 0]);
}

void area0GroupsSwitch(s32 chosen) {
  TaskRecord* area = taskGet(kTaskIdArea);
  // Visits group areas 0 to 3 except the chosen one. For 2 it turns off 0, 1 and 3, and each kind
  // of group is turned off elsewhere before it is turned on here.
  auto others = [&](auto off) {
    for (s32 a = 0; a < 4; ++a)
      if (a != chosen) off(a);
  };
  // The spawn groups need the area task as an argument and are skipped without it; the other three
  // kinds are switched regardless.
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

void area0GroupsSetup(TaskRecord* area, s32 startArea) {
  areaGroupSetList(area, stageRecordAreaLists());
  collectGroupSetup(area, stageRecordSpotLists());
  tokenGroupSetup(area, stageRecordAreaLists2());
  // The spawn groups receive the start area in their set-up, while the other kinds are turned on
  // separately below, after their lists have been handed over.
  spawnGroupSetup(area, stageRecordAreaGroupsA(), stageRecordAreaGroupsB(), sceneRecordGroupTable(), startArea);
  areaGroupOn(startArea);
  collectGroupOn(startArea);
  tokenGroupOn(startArea);
}

// ---- Actors and the placement-type table.

void area0ActorCreate(PlacementWord* parameters) {
  if (!parameters) return;
  // Word 6 carries the result back. It is cleared first, so that a rejected record leaves null
  // there and not an old value.
  parameters[6].p = nullptr;
  ActorRecord* actor = stageRecord(static_cast<ActorRecord*>(parameters[0].p), "actor record");
  if (!actor || actor->type < 0 || actor->type >= streamed::kActorRows) return;
  // The values the actor table gives are the sound cues; the actor record's play mode stands.
  static constexpr s32 kCues[streamed::kActorRows] = {2, 0, 1, 0, 0, 0, 0, 2, 1};
  const StreamedTable& t = T();
  const streamed::ActorRow& row = t.actors[actor->type];
  // A motion index outside the table, such as -1, gives a null motion and the actor is still
  // created.
  const MotionRecord* motion = actor->motion >= 0 && actor->motion < streamed::kActorMotions
                                   ? areaTablePtr<MotionRecord>(t.actorMotions[actor->motion], 12)
                                   : nullptr;
  parameters[6].p = objMotionActorCreate(
      Item<ObjectNode>(row.tree), Item<ObjectNode>(row.tree2), motion, Item<TextureList>(row.textures),
      Item<CollisionDefNode>(row.meshDef), Item<CollisionDefNode>(row.modelDef),
      Item<const VolumeObjectTemplate>(row.volume), kCues[actor->type], 102.0f, 6917, 0, actor);
}

// Builds the full set of candidate rows in a local array, then lets the streamed code copy into
// g_types those it needs.
void areaSetObjectFuncs0() {
  PlacementType rows[streamed::kPlacementTypes];
  for (s32 type = 0; type < streamed::kPlacementTypes; ++type) {
    rows[type] = Row(type);
    // Clears what an earlier set-up left, so a type without a creator has a null one.
    g_types[type] = {nullptr, -1};
  }
  streamed::SetObjectFuncs(T(), rows, streamed::kPlacementTypes, g_types);
}

const PlacementTypeTable* area0PlacementTypes() { return &g_typeTable; }

const WarpGate* area0WarpGates() { return g_gates; }
