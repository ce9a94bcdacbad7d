/*
 * Turns the address words of a module table into pointers and uses them for the section objects,
 * set-up, per-frame steps and static scenery of a district. Table addresses go through
 * areaTablePtr and list pointers found in the image through Follow, so a zero or bad word ends as
 * null and its item is skipped. A loaded record's object field links it to its live object:
 * creation passes over records that have one, killing clears it. SetupBegin must run before the
 * walker and prop functions, since it stores the two area task tables they read.
 */
#include "SRCGAME/stages/areas/district.h"

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"

namespace district {

namespace {

// The range test counts bytes instead of using sizeof(T), so T may be void or an incomplete type.
// The default of 4 vouches for the first word only; ask for more when more will be read.
template <class T>
T* Item(u32 address, u32 bytes = 4) {
  return reinterpret_cast<T*>(areaTablePtr<u8>(address, bytes));
}

// A pointer read out of loaded data: followed only into the image.
template <class T>
T* Follow(const void* from, T* p, u32 bytes) {
  return host::PointerFromDataOk(from, p, bytes, 4) ? p : nullptr;
}

bool SectionOk(s32 section, s32 count) { return section >= 0 && section < count; }

// The per-section entry of one of the area task's tables (path walkers, object swaps).
void* AreaTableEntry(const void* table, s32 section, s32 count) {
  // The table carries no length of its own, so the module's section count is the bound. A null
  // entry comes back as null, meaning the section has nothing of this kind.
  if (!table || !SectionOk(section, count)) return nullptr;
  void* const* entry = stageEntry(static_cast<void* const*>(table), section, "area task section table");
  return entry ? *entry : nullptr;
}

// The slot words lie directly behind the TaskRecord header in the holder's own block, one pointer
// per section. Their number is fixed by kWalkerGroupSlots, independently of the module's section
// count, so it is tested here on its own.
TaskRecord** WalkerSlot(TaskRecord* holder, s32 section) {
  if (section < 0 || section >= kWalkerGroupSlots) return nullptr;
  return reinterpret_cast<TaskRecord**>(reinterpret_cast<u8*>(holder) + sizeof(TaskRecord)) + section;
}

// Calls f on each record of the null-ended list of PlacementObject pointers.
template <class F>
void ForEachSwapRecord(void* list, F f) {
  if (!list) return;
  PlacementObject** first = static_cast<PlacementObject**>(list);
  for (s32 i = 0; i < kListLimit; ++i) {
    PlacementObject** at = first + i;
    if (!stageWalkOk(first, at, sizeof(*at), "object-swap list")) return;
    // A null entry ends the list, while an entry that Follow refuses is only passed over, so the
    // records after it are still reached.
    if (!*at) return;
    PlacementObject* r = Follow(at, *at, sizeof(PlacementObject));
    if (r) f(r);
  }
}

const s32* VisibleList(const AreaModuleTable& t, s32 section) {
  const StageSection* table = areaTablePtr<StageSection>(t.sections, sizeof(StageSection) * t.sectionCount);
  if (!table || !SectionOk(section, t.sectionCount)) return nullptr;
  return Follow(&table[section], table[section].visible, 4);
}

// The list ends at the first negative entry or after sectionCount entries, and an entry at or
// beyond the count is passed over. With five sections, the list 1, 7, 3, -1 calls f for 1 and 3.
template <class F>
void ForEachVisible(const AreaModuleTable& t, s32 section, F f) {
  const s32* list = VisibleList(t, section);
  if (!list) return;
  for (s32 i = 0; i < t.sectionCount; ++i) {
    if (!stageWalkOk(list, list + i, 4, "visible list")) return;
    if (list[i] < 0) return;
    if (list[i] < t.sectionCount) f(list[i]);
  }
}

}  // namespace

void* SectionList(const AreaModuleTable& t, u32 table, s32 section) {
  if (!SectionOk(section, t.sectionCount)) return nullptr;
  // The whole table has to lie in the image, 4 bytes per section, not just the wanted entry. A
  // table that runs past the end gives null for each section.
  void** entries = areaTablePtr<void*>(table, 4 * static_cast<u32>(t.sectionCount));
  if (!entries) return nullptr;
  return Follow(&entries[section], entries[section], 4);
}

void* TypeEntry(u32 table, s32 type, s32 types) {
  if (type < 0 || type >= types) return nullptr;
  void** entries = areaTablePtr<void*>(table, 4 * static_cast<u32>(types));
  if (!entries) return nullptr;
  return Follow(&entries[type], entries[type], 4);
}

// Compares what is visible from the two sections and leaves alone what both share. If o lists 1,
// 2, 3 and n lists 2, 3, 4, section 4 is created and section 1 is killed.
void SectionObjectsSwitch(TaskRecord* area, const AreaModuleTable& t, s32 n, s32 o, SectionStep create,
                          SectionStep kill) {
  // An index at or beyond the count becomes -1, which stands for no section and skips that half of
  // the switch.
  if (n >= t.sectionCount) n = -1;
  if (o >= t.sectionCount) o = -1;
  if (n >= 0) {
    if (!stageSectionVisible(o, n)) create(area, n);
    ForEachVisible(t, n, [&](s32 m) {
      if (!stageSectionVisible(o, m)) create(area, m);
    });
  }
  if (o >= 0)
    ForEachVisible(t, o, [&](s32 m) {
      if (!stageSectionVisible(n, m)) kill(area, m);
    });
}

void WalkersCreate(TaskRecord* area, s32 section, s32 count) {
  AreaTask* a = areaTask(area);
  void* walkers = AreaTableEntry(a->walkerSets, section, count);
  TaskRecord* holder = taskGet(kTaskIdWalkerGroups);
  if (!walkers || !holder) return;
  TaskRecord** slot = WalkerSlot(holder, section);
  // The slot is both the only link to the group and the guard against a second one. If the hook
  // returns null the slot stays empty, and the next call for this section tries again.
  if (slot && !*slot) *slot = stageHooks().pathWalkersCreate(holder, walkers);
}

void WalkersKill(s32 section, s32 count) {
  TaskRecord* holder = taskGet(kTaskIdWalkerGroups);
  if (!holder || !SectionOk(section, count)) return;
  TaskRecord** slot = WalkerSlot(holder, section);
  if (slot && *slot) {
    // Emptying the slot after the kill matters: WalkersCreate takes a filled slot for a living
    // group and would build nothing.
    taskKill(*slot);
    *slot = nullptr;
  }
}

void ReactivePropsCreate(TaskRecord* area, const AreaModuleTable& t, s32 section) {
  TaskRecord* parent = taskGet(kTaskIdModuleObjects);
  if (!parent) return;
  ForEachSwapRecord(AreaTableEntry(areaTask(area)->reactiveProps, section, t.sectionCount), [&](PlacementObject* r) {
    // A record that already has an object is passed over, so a section can be asked for twice. The
    // type is checked before it indexes the reactive rows.
    if (r->object || r->type < 0 || r->type >= kAreaReactiveTypes) return;
    const AreaReactiveRow& row = t.reactive[r->type];
    // The record goes in as the last argument and its object field is not set here, yet the test
    // above and ReactivePropsKill both depend on that field.
    objReactivePropCreate(parent, Item<ObjectNode>(row.tree1), row.second1, Item<TextureList>(row.textures1),
                          Item<ObjectNode>(row.tree2), row.second2, Item<TextureList>(row.textures2),
                          Item<const ZbMotion>(t.reactiveMotion), nullptr, 0, nullptr, nullptr,
                          Item<CollisionDefNode>(row.mesh1), nullptr, row.enable63, 0, 0, row.sway, r);
  });
}

void ReactivePropsKill(TaskRecord* area, s32 section, s32 count) {
  // Without the parent task nothing is walked, and the back pointers stay set until ForgetAll
  // clears them.
  if (!taskGet(kTaskIdModuleObjects)) return;
  ForEachSwapRecord(AreaTableEntry(areaTask(area)->reactiveProps, section, count), [](PlacementObject* r) {
    if (!r->object) return;
    taskKill(r->object);
    r->object = nullptr;
  });
}

void TypeRecordsKill(const AreaModuleTable& t, s32 section) {
  if (!taskGet(kTaskIdPlacedObjects)) return;
  ForEachRecord(static_cast<ScaledPlacement*>(SectionList(t, t.typeRecords, section)), "type-table list",
                [](ScaledPlacement* r) {
                  if (!r->object) return;
                  taskKill(r->object);
                  r->object = nullptr;
                });
}

// A back pointer left behind would make the next creation take the record for a live one and skip
// it, so the fields are cleared in all sections, whether or not they had objects.
void ForgetAll(TaskRecord* area, const AreaModuleTable& t) {
  for (s32 s = 0; s < t.sectionCount; ++s) {
    ForEachRecord(static_cast<ScaledPlacement*>(SectionList(t, t.typeRecords, s)), "type-table list",
                  [](ScaledPlacement* r) { r->object = nullptr; });
    ForEachSwapRecord(AreaTableEntry(areaTask(area)->reactiveProps, s, t.sectionCount),
                      [](PlacementObject* r) { r->object = nullptr; });
  }
}

Start SetupBegin(TaskRecord* area, const AreaModuleTable& t, StageChangeHook areaHook, StageChangeHook sectionHook) {
  AreaEffectSet& effects = areaEffectSet();
  effects.effectTree1 = Item<ObjectNode>(t.effects[0]);
  effects.effectMotion1 = Item<const ZbMotion>(t.effects[1]);
  effects.effectTextures = Item<TextureList>(t.effects[2]);
  effects.effectTree2 = Item<ObjectNode>(t.effects[3]);
  effects.effectMotion2 = Item<const ZbMotion>(t.effects[4]);
  effects.sparkModel = Item<ObjectNode>(t.effects[5]);
  effects.sparkTextures = Item<TextureList>(t.effects[6]);

  Start start{sceneRecordAreaIndex(), sceneRecordTime()};
  // A bad start section is reported and then carried on as -1, both into the stage state and back
  // to the caller, which has to be ready for it.
  if (!SectionOk(start.section, t.sectionCount)) {
    DebugAssert("start section below the section count", __FILE__, __func__, __LINE__);
    start.section = -1;
  }
  AreaTask* a = areaTask(area);
  a->walkerSets = static_cast<const void**>(stageRecordAreaTableA());
  a->reactiveProps = stageRecordAreaTableB();

  // The reset has to precede the setters below, because they fill the same stage state.
  stageStateReset();
  stageSetCallbacks(areaHook, sectionHook,
                    areaTablePtr<StageSection>(t.sections, sizeof(StageSection) * static_cast<u32>(t.sectionCount)),
                    areaTablePtr<CameraZoneTable>(t.cameraZones), t.sectionCount, areaTablePtr<s32>(t.areaSizes, 24),
                    start.section);
  // A time of 0 sets no limit here. Otherwise the recorded time is multiplied by 30, so 60 is
  // handed over as 1800.
  if (start.time != 0) stageSetTimeLeft(start.time * 30);
  stageSetViewNear(0, 30.0f);
  stageSetViewMid(0, 240.0f);
  stageSetViewFar(0, 350.0f);
  stageSetRangeNear(200.0f, 150.0f);
  stageSetRangeMid(1000.0f, 650.0f);
  stageSetRangeFar(2000.0f, 1500.0f);
  return start;
}

void SetupSkyAndSpots(TaskRecord* area, const AreaModuleTable& t) {
  graffitiSpotGroupsSetup(area, nullptr, Item<void>(t.spotTable));
  graffitiSpotsCreate();
  stageSetModels(Item<ObjectNode>(t.sky[0]), Item<ObjectNode>(t.sky[1]), Item<ObjectNode>(t.sky[2]),
                 Item<TextureList>(t.skyTextures[0]), Item<TextureList>(t.skyTextures[1]),
                 Item<TextureList>(t.skyTextures[2]), t.skyTurn[0], t.skyTurn[1], 0);
}

void SetupGroups(TaskRecord* area) {
  areaGroupSetList(area, stageRecordAreaLists());
  collectGroupSetup(area, stageRecordSpotLists());
  tokenGroupSetup(area, stageRecordAreaLists2());
  spawnGroupSetup(area, stageRecordAreaGroupsA(), stageRecordAreaGroupsB(), sceneRecordGroupTable(), 0);
  // Group 0 is switched on only after the set-ups have received their lists. The spawn group gets
  // no such call here.
  areaGroupOn(0);
  collectGroupOn(0);
  tokenGroupOn(0);
}

void UsePlacementTables(const AreaModuleTable& t) {
  // All five tables share the length placementTypes. One that does not fit wholly in the image is
  // passed on as null, without affecting the others.
  const u32 bytes = 4 * static_cast<u32>(t.placementTypes);
  const StagePlacementTables tables{areaTablePtr<ObjectNode*>(t.placementModels, bytes),
                                    areaTablePtr<ObjectNode*>(t.placementSecondModels, bytes),
                                    areaTablePtr<TextureList*>(t.placementTextures, bytes),
                                    areaTablePtr<TextureList*>(t.placementSecondTextures, bytes),
                                    areaTablePtr<const void*>(t.placementCollisions, bytes)};
  stageSetPlacementTables(&tables);
}

void FillParameters(const AreaModuleTable& t) {
  for (s32 s = 0; s < t.sectionCount; ++s)
    ForEachRecord(static_cast<ScaledPlacement*>(SectionList(t, t.typeRecords, s)), "type-table list",
                  [&](ScaledPlacement* r) {
                    // Only the upper bound needs a test, as ForEachRecord never hands over a
                    // negative type.
                    if (r->type >= kAreaTableTypes) return;
                    const AreaTypeParameter& p = t.parameters[r->type];
                    if (!p.flags) return;
                    // An address outside the image stores null here while the flags are still
                    // added, so a reader has to check the pointer as well as the flag, as
                    // ScaledMotion does.
                    r->parameter = Item<void>(p.word, 8);
                    // The flags are added to the loaded ones, so running this again gives the same
                    // record.
                    r->flags |= p.flags;
                  });
}

void ExecPlayer() {
  TaskRecord* player = taskGet(kTaskIdPlayer);
  if (!player) return;
  // The task block of the player is a CharaRecord, so the task pointer can be read as one.
  CharaRecord* c = reinterpret_cast<CharaRecord*>(player);
  stageSetPlayerPoint(&c->position);
  stageSetPlayerMotion(&c->velocity, c->speed);
}

void ExecRegisterStage(const AreaModuleTable& t) {
  if (StageCollisionGrid* grid = areaTablePtr<StageCollisionGrid>(t.collision)) collisionSetStage(grid, kTaskIdArea);
}

void ExecMatrix(TaskRecord* area) {
  area->flags |= kTaskMatrixValid;
  // Takes the matrix that is current at the moment of the call, so the caller decides by its place
  // in the frame what the area's matrix is.
  kpGetMatrix(&area->matrix);
}

void GroupsForget() {
  areaGroupsForget();
  collectGroupsForget();
  tokenGroupsForget();
  spawnGroupsForget();
}

void DrawSections(const AreaModuleTable& t, bool all, SectionDraw drawSection) {
  stageViewSet(stageDisplayView());
  stageLightStep();
  stageLightsApply();
  if (all) {
    for (s32 s = 0; s < t.sectionCount; ++s) drawSection(t, s);
    return;
  }
  // Without a valid current section only the view and lights are set, and no scenery is drawn.
  const s32 current = stageGetSection();
  if (!SectionOk(current, t.sectionCount)) return;
  drawSection(t, current);
  ForEachVisible(t, current, [&](s32 m) {
    // A visible list may name its own section, which has already been drawn above.
    if (m != current) drawSection(t, m);
  });
}

void DrawStaticList(const AreaModuleTable& t, s32 k, s32 section, ListForm form) {
  if (k < 0 || k >= t.staticListCount) return;
  const AreaStaticList& list = t.lists[k];
  void* records = SectionList(t, list.sections, section);
  // Looks up the model and makes its texture list current. A record without a model is not drawn;
  // one without a texture list is drawn with whichever list was set last.
  auto prepare = [&](s32 type) -> ObjectNode* {
    ObjectNode* tree = static_cast<ObjectNode*>(TypeEntry(list.models, type, list.types));
    if (!tree) return nullptr;
    if (TextureList* textures = static_cast<TextureList*>(TypeEntry(list.textures, type, list.types)))
      kpSetTextureList(textures);
    return tree;
  };
  // The form also decides the record type, and with it the step from one record to the next. A
  // list must therefore be drawn in the form its data was laid out for.
  if (form == kScaled) {
    ForEachRecord(static_cast<ScaledPlacement*>(records), "static list", [&](ScaledPlacement* r) {
      ObjectNode* tree = prepare(r->type);
      if (!tree) return;
      kpPushMatrix(nullptr);
      // Translate, rotate, scale in this order means the model is scaled about its own origin
      // first and moved last. Another order would scale the position too.
      kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
      kpRotate(r->angle, 0);
      const Vector3 scale{r->scale.x, r->scale.y, r->scale.z};
      kpScaleV(&scale);
      drawObjectCulledScaled(tree, list.farLimit);
      kpPopMatrix(1);
    });
    return;
  }
  ForEachRecord(static_cast<PlacementObject*>(records), "static list", [&](PlacementObject* r) {
    ObjectNode* tree = prepare(r->type);
    if (!tree) return;
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
    kpRotateXYZ(nullptr, r->angle[0], r->angle[1], r->angle[2]);
    // The far limit counts only in the culled form; the Easy and modifier drawers get the tree
    // alone.
    if (form == kEasy)
      kpCnkEasyDrawObject(tree);
    else if (form == kShadow)
      kpCnkModDrawObject(tree);
    else
      drawObjectCulled(tree, list.farLimit);
    kpPopMatrix(1);
  });
}

const ZbMotion* ScaledMotion(const ScaledPlacement* r) {
  // Without this flag the parameter word may hold something other than a motion, so it is not
  // looked at.
  if (!(r->flags & kScaledPlacementMotion)) return nullptr;
  return host::PointerFromDataOk(r, r->parameter, sizeof(ZbMotion), 2) ? static_cast<const ZbMotion*>(r->parameter)
                                                                       : nullptr;
}

}  // namespace district
