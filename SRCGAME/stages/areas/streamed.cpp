/*
 * Creates and kills the objects of a streamed area's sections, builds and enters the collision
 * meshes of its static records, and draws the sections whose data is ready. The choice made by
 * SelectVariants is shared state: StaticList reads it for mesh building, the collision frame and
 * drawing alike, so it has to be made before meshes are built. Meshes stay in the static records
 * and in CollisionState from StaticCollisionBuild through each CollisionFrame until
 * StaticCollisionFree. Drawing runs from DrawSections through DrawWithVisible, which tests
 * readiness, to DrawSection.
 */
#include "SRCGAME/stages/areas/streamed.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace streamed {

namespace {

// Tested by byte count, so it serves void and incomplete types too. With the default of 4 only the
// first word is known to be in the image; motions are asked for with 8.
template <class T>
T* Item(u32 address, u32 bytes = 4) {
  return reinterpret_cast<T*>(areaTablePtr<u8>(address, bytes));
}

bool SectionOk(s32 section, s32 count) { return section >= 0 && section < count; }

// The chosen list (0 or 1) of each switchable entry.
s32 g_chosen[kSwitchableMax];

void* AreaTableEntry(const void* table, s32 section, s32 count) {
  if (!table || !SectionOk(section, count)) return nullptr;
  void* const* entry = stageEntry(static_cast<void* const*>(table), section, "area task section table");
  return entry ? *entry : nullptr;
}

template <class F>
void ForEachVisible(const StreamedTable& t, s32 section, F f) {
  const StageSection* table = areaTablePtr<StageSection>(t.sections, sizeof(StageSection) * t.sectionCount);
  if (!table || !SectionOk(section, t.sectionCount)) return;
  const s32* list = table[section].visible;
  // The list pointer comes out of loaded data, so it is checked before its first entry is read.
  if (!list || !host::PointerFromDataOk(&table[section], list, 4, 4)) return;
  for (s32 i = 0; i < t.sectionCount; ++i) {
    if (!stageWalkOk(list, list + i, 4, "visible list")) return;
    // A negative entry ends the list, whereas one at or beyond the section count is merely passed
    // over.
    if (list[i] < 0) return;
    if (list[i] < t.sectionCount) f(list[i]);
  }
}

// The switchable entry of a section (-1 for none).
s32 SwitchableOf(const StreamedTable& t, s32 section) {
  // The index found here is also used on g_chosen, hence the second limit. If two entries name the
  // same section, the first one wins.
  for (s32 k = 0; k < t.switchableCount && k < kSwitchableMax; ++k)
    if (t.switchable[k].section == section) return k;
  return -1;
}

// A static record's +32 holds its built mesh.
CollisionMeshModel* MeshOf(const PlacementObject* r) {
  CollisionMeshModel* m;
  // The field is declared as a number, so the pointer's bits are copied in and out rather than
  // cast. This counts on pointers being as wide as that word.
  std::memcpy(&m, &r->parameter, sizeof m);
  return m;
}
void SetMesh(PlacementObject* r, CollisionMeshModel* m) { std::memcpy(&r->parameter, &m, sizeof m); }

// A mesh for the record from its type's definition, built under the record's placement.
void BuildMesh(const StreamedTable& t, PlacementObject* r, u32 flags) {
  CollisionDefNode* def = static_cast<CollisionDefNode*>(IndexEntry(t.statics.collisions, r->type, t.statics.types));
  // A type without a definition gets neither mesh nor flags, so StaticCollisionFree will not take
  // its parameter word for a mesh.
  if (!def) return;
  // An existing mesh is kept, so a repeated build neither loses the old one nor makes a second;
  // the flags are still added.
  if (!MeshOf(r)) {
    kpPushMatrix(nullptr);
    // Starting from the unit matrix places the mesh by the record's position and angles alone,
    // whatever matrix the caller had current.
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
    kpRotateXYZ(nullptr, r->angle[0], r->angle[1], r->angle[2]);
    SetMesh(r, collisionCreateMeshModel(def));
    kpPopMatrix(1);
  }
  r->flags |= flags;
}

// The result is the squared range of wedge 1 as a whole number, or 0 when there is no such wedge.
// The culled drawers here take it as their limit.
s32 MidRange() {
  const StageWedge* mid = stageWedge(1);
  return mid ? static_cast<s32>(mid->rangeSq) : 0;
}

void MarkNodes(const u32* nodes, s32 count) {
  // A zero word ends the list early. An address outside the image is passed over and the rest are
  // still marked.
  for (s32 k = 0; k < count && nodes[k]; ++k)
    if (ObjectNode* n = areaTablePtr<ObjectNode>(nodes[k])) n->flags |= kNodeStripTag;
}

// The tree must not be null: a listed address outside the image also resolves to null and would
// count as a match.
bool Listed(const ObjectNode* tree, const u32* nodes, s32 count) {
  for (s32 k = 0; k < count && nodes[k]; ++k)
    if (tree == areaTablePtr<ObjectNode>(nodes[k])) return true;
  return false;
}

// Leaves its matrix pushed. Each caller has to pop one matrix after drawing, or the next record
// would be placed relative to this one.
void Place(const Point3& p, const s32* angle) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, p.x, p.y, p.z);
  kpRotateXYZ(nullptr, angle[0], angle[1], angle[2]);
}

// The scenery records of a list drawn culled in the middle range (the area-3 extras and the interior list).
void DrawSceneryCulled(const StreamedTable& t, u32 list, s32 range) {
  // Both lists drawn this way hold scenery records whose model numbers refer to the tables of
  // scenery A. There is no wedge test, only the culling by range.
  ForEachPointed<SceneryRecord>(Item<void>(list, 4), [&](SceneryRecord* r) {
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.sceneryA.models, r->model, t.sceneryA.modelCount));
    if (!tree) return;
    if (TextureList* tl = static_cast<TextureList*>(IndexEntry(t.sceneryA.textures, r->model, t.sceneryA.modelCount)))
      kpSetTextureList(tl);
    Place(r->position, r->angle);
    drawObjectCulled(tree, range);
    kpPopMatrix(1);
  });
}

}  // namespace

void* SectionList(const StreamedTable& t, u32 table, s32 section) {
  if (!SectionOk(section, t.sectionCount)) return nullptr;
  return IndexEntry(table, section, t.sectionCount);
}

void* IndexEntry(u32 table, s32 index, s32 count) {
  if (index < 0 || index >= count) return nullptr;
  // All count words have to fit in the image. A table that does not fit gives null for each index,
  // even a low one.
  void** entries = areaTablePtr<void*>(table, 4 * static_cast<u32>(count));
  if (!entries) return nullptr;
  void* p = entries[index];
  return p && host::PointerFromDataOk(&entries[index], p, 4, 4) ? p : nullptr;
}

PlacementObject* StaticList(const StreamedTable& t, s32 section) {
  const s32 k = SwitchableOf(t, section);
  // For a switchable section the choice replaces the regular table entirely. If the chosen address
  // is 0 or outside the image the section has no static list; it does not fall back to the regular
  // one.
  if (k >= 0) return areaTablePtr<PlacementObject>(t.switchable[k].lists[g_chosen[k] ? 1 : 0]);
  return static_cast<PlacementObject*>(SectionList(t, t.statics.sections, section));
}

void SelectVariants(const StreamedTable& t, u32 flags) {
  // Bit k of the flags picks the list of entry k: with three entries, flags 5 gives 1, 0, 1. Slots
  // past switchableCount are set to 0, so nothing of an earlier area's choice remains.
  for (s32 k = 0; k < kSwitchableMax; ++k) g_chosen[k] = k < t.switchableCount && (flags >> k & 1u) ? 1 : 0;
}

s32 VariantChosen(s32 index) { return index >= 0 && index < kSwitchableMax ? g_chosen[index] : 0; }

// Kills before it creates, and leaves alone what both sections share. If o is 0 and lists 1 and 2,
// and n is 2 and lists 1 and 3, then 0 is killed, 3 is created, and 1 and 2 keep their objects.
void SectionObjectsSwitch(TaskRecord* area, const Module& m, s32 n, s32 o) {
  const StreamedTable& t = *m.table;
  if (n >= t.sectionCount) n = -1;
  if (o >= t.sectionCount) o = -1;
  if (o >= 0) {
    // Each section is tested itself as well as through its visible list, so it is handled even if
    // that list does not name it.
    if (o != n && !stageSectionVisible(n, o)) SectionObjectsKill(area, m, o);
    ForEachVisible(t, o, [&](s32 s) {
      if (s != n && !stageSectionVisible(n, s)) SectionObjectsKill(area, m, s);
    });
  }
  if (n >= 0) {
    if (n != o && !stageSectionVisible(o, n)) SectionObjectsCreate(area, m, n);
    ForEachVisible(t, n, [&](s32 s) {
      if (s != o && !stageSectionVisible(o, s)) SectionObjectsCreate(area, m, s);
    });
  }
}

void SectionObjectsCreate(TaskRecord* area, const Module& m, s32 section) {
  district::WalkersCreate(area, section, m.table->sectionCount);
  PropsCreate(area, *m.table, section);
  ObjectsCreate(area, m, section);
}

void SectionObjectsKill(TaskRecord* area, const Module& m, s32 section) {
  const StreamedTable& t = *m.table;
  district::WalkersKill(section, t.sectionCount);
  district::ReactivePropsKill(area, section, t.sectionCount);
  // Guards the placed objects only; the walkers and props above look up their own parent tasks.
  if (!taskGet(kTaskIdPlacedObjects)) return;
  ForEachPointed<PlacementObject>(SectionList(t, t.placementLists, section), [&](PlacementObject* r) {
    // Type 1 lives under the area task itself.
    if (r->object) taskKill(r->object);
    r->object = nullptr;
    // Cleared together with the pointer, and for records without an object as well, so the two
    // marks agree after the walk.
    r->flags &= ~kPlacedLive;
  });
}

void PropsCreate(TaskRecord* area, const StreamedTable& t, s32 section) {
  TaskRecord* parent = taskGet(kTaskIdModuleObjects);
  if (!parent) return;
  ForEachPointed<PlacementObject>(
      AreaTableEntry(areaTask(area)->reactiveProps, section, t.sectionCount), [&](PlacementObject* r) {
        // A record with an object is left alone, which keeps a repeated call from adding a second
        // prop. The type has to be in range before it picks a row.
        if (r->object || r->type < 0 || r->type >= kReactiveRows) return;
        const ReactiveRow& w = t.reactive[r->type];
        objReactivePropCreate(parent, Item<ObjectNode>(w.tree1), w.second1, Item<TextureList>(w.textures1),
                              Item<ObjectNode>(w.tree2), w.second2, Item<TextureList>(w.textures2),
                              Item<const ZbMotion>(w.motion2), Item<ObjectNode>(w.tree3), w.second3,
                              Item<TextureList>(w.textures3), nullptr, Item<CollisionDefNode>(w.mesh1),
                              Item<CollisionDefNode>(w.mesh2), w.enable63, w.enable65, w.enable64, w.sway, r);
      });
}

void ObjectsCreate(TaskRecord* area, const Module& m, s32 section) {
  const StreamedTable& t = *m.table;
  const u32 bytes = 4 * static_cast<u32>(t.typeTableLength);
  const StagePlacementTables tables{
      areaTablePtr<ObjectNode*>(t.typeModels, bytes), areaTablePtr<ObjectNode*>(t.typeSecondModels, bytes),
      areaTablePtr<TextureList*>(t.typeTextures, bytes), areaTablePtr<TextureList*>(t.typeSecondTextures, bytes),
      areaTablePtr<const void*>(t.typeCollisions, bytes)};
  stageSetPlacementTables(&tables);
  // The mask has 32 bits, so only types 0 to 31 can be marked: a mask of 5 marks the models of
  // types 0 and 2. The flag lies on the shared model, where DrawSection reads it, and setting it
  // again on each call changes nothing.
  for (s32 type = 0; type < 32 && type < t.typeTableLength; ++type)
    if ((m.nodeFlagTypes >> type & 1u) && tables.models && tables.models[type] &&
        host::PointerFromDataOk(&tables.models[type], tables.models[type], sizeof(ObjectNode), 4))
      tables.models[type]->flags |= kNodeShade;
  TaskRecord* placed = taskGet(kTaskIdPlacedObjects);
  const PlacementTypeTable* types = m.types;
  // Without a type table no object is made, but the placement tables have been handed over and the
  // models marked by then.
  if (!types || !types->types) return;
  ForEachPointed<PlacementObject>(SectionList(t, t.placementLists, section), [&](PlacementObject* r) {
    if (r->type < 0 || r->object || r->type >= types->count) return;
    const PlacementType& row = types->types[r->type];
    if (!row.creator) return;
    // Type 1 hangs under the area task, so it can be created even when the placed-objects task is
    // absent.
    TaskRecord* parent = r->type == 1 ? area : placed;
    if (!parent) return;
    // The record's +32 keeps what the set-up wrote (a motion); the creator gets the table's parameter.
    r->object = row.creator(parent, r, row.parameter);
  });
}

// Clears the links without killing anything. Otherwise ObjectsCreate and PropsCreate would take
// the old pointers for live objects and skip those records.
void ForgetAll(TaskRecord* area, const StreamedTable& t) {
  for (s32 s = 0; s < t.sectionCount; ++s) {
    ForEachPointed<PlacementObject>(SectionList(t, t.placementLists, s), [](PlacementObject* r) {
      r->object = nullptr;
      r->flags &= ~kPlacedLive;
    });
    ForEachPointed<PlacementObject>(AreaTableEntry(areaTask(area)->reactiveProps, s, t.sectionCount),
                                    [](PlacementObject* r) { r->object = nullptr; });
  }
}

void KillAll(TaskRecord* area, const Module& m) {
  // No note is kept of which sections are live, so all are asked; those without objects fall
  // through on their null pointers.
  for (s32 s = 0; s < m.table->sectionCount; ++s) SectionObjectsKill(area, m, s);
}

// Copies a row only for types that occur in some placement list, so the table's other rows keep
// what they had. A type that occurs several times just has the same row written again.
void SetObjectFuncs(const StreamedTable& t, const PlacementType* rows, s32 rowCount, PlacementType* table) {
  for (s32 s = 0; s < t.sectionCount; ++s)
    ForEachPointed<PlacementObject>(SectionList(t, t.placementLists, s), [&](PlacementObject* r) {
      // Two limits, because the source rows end at rowCount and the table to fill at
      // kPlacementTypes.
      if (r->type < 0 || r->type >= rowCount || r->type >= kPlacementTypes) return;
      table[r->type] = rows[r->type];
      const TypeMotion& tm = t.typeMotions[r->type];
      if (!tm.flag) return;
      // A motion address outside the image stores 0 here, although the flag below is still added.
      r->parameter = static_cast<s32>(reinterpret_cast<uintptr_t>(Item<void>(tm.motion, 8)));
      r->flags |= tm.flag;
    });
}

void StaticCollisionBuild(const StreamedTable& t, CollisionState& c) {
  for (s32 s = 0; s < t.sectionCount; ++s) {
    const bool switchable = SwitchableOf(t, s) >= 0;
    ForEachStatic(StaticList(t, s), [&](PlacementObject* r) {
      // In a switchable section each record with a definition gets a mesh; elsewhere only the
      // surface types do. Surface types in a switchable section are not given kStaticSurface here,
      // so CollisionFrame does not enter them a second time through its surface pass.
      if (switchable)
        BuildMesh(t, r, kStaticSwitchable);
      else if (r->type >= kSurfaceFirst && r->type <= kSurfaceLast)
        BuildMesh(t, r, kStaticSwitchable | kStaticSurface);
    });
  }
  const s32 extras = t.extraCount < 64 ? t.extraCount : 64;
  for (s32 k = 0; k < extras; ++k) {
    // An extra mesh from an earlier build is kept, so building twice does not lose it.
    if (c.extra[k]) continue;
    CollisionDefNode* def = static_cast<CollisionDefNode*>(IndexEntry(t.extraDefs, k, t.extraCount));
    if (!def) continue;
    kpPushMatrix(nullptr);
    // The extra definitions have no placement record, so their meshes are built in their own
    // coordinates.
    kpUnitMatrix(nullptr);
    c.extra[k] = collisionCreateMeshModel(def);
    kpPopMatrix(1);
  }
}

void StaticCollisionFree(const StreamedTable& t, CollisionState& c) {
  auto free = [](PlacementObject* r) {
    // Only on records flagged by the build does the parameter word hold a mesh. On others it may
    // be loaded data, which must not be freed.
    if (!(r->flags & kStaticSwitchable)) return;
    if (MeshOf(r)) collisionFreeMeshModel(MeshOf(r));
    // The chosen list of a switchable section is walked twice, once in each loop below. Clearing
    // the word makes the second visit find nothing to free.
    SetMesh(r, nullptr);
  };
  for (s32 s = 0; s < t.sectionCount; ++s) ForEachStatic(StaticList(t, s), free);
  // Both lists of a switchable section: the one not chosen may hold meshes of an earlier choice.
  for (s32 k = 0; k < t.switchableCount && k < kSwitchableMax; ++k)
    for (u32 list : t.switchable[k].lists) ForEachStatic(areaTablePtr<PlacementObject>(list), free);
  for (CollisionMeshModel*& mesh : c.extra) {
    if (mesh) collisionFreeMeshModel(mesh);
    mesh = nullptr;
  }
}

void CollisionFrame(const StreamedTable& t, CollisionState& c, void (*surface)(const ContactRecord* head)) {
  if (StageCollisionGrid* grid = areaTablePtr<StageCollisionGrid>(t.collision)) collisionSetStage(grid, kTaskIdArea);
  for (s32 k = 0; k < t.switchableCount && k < kSwitchableMax; ++k) {
    const s32 s = t.switchable[k].section;
    if (!SectionOk(s, t.sectionCount)) continue;
    // Without a contact array the meshes are entered all the same, only with no list to collect
    // their contacts.
    ContactRecord** head = c.sectionContacts ? &c.sectionContacts[s] : nullptr;
    // Emptied before the meshes are entered, so that contacts from the last frame are not carried
    // into this one.
    if (head) *head = nullptr;
    ForEachStatic(StaticList(t, s), [&](PlacementObject* r) {
      if (MeshOf(r)) collisionEntryMeshModelStatic(MeshOf(r), head, kTaskIdArea);
    });
  }
  // The surface step must come before the clearing: it works on contacts gathered since the meshes
  // were entered by the previous call.
  if (surface) surface(c.surfaceContacts);
  c.surfaceContacts = nullptr;
  for (s32 s = 0; s < t.sectionCount; ++s)
    ForEachStatic(StaticList(t, s), [&](PlacementObject* r) {
      // The flag is tested first, because without it the parameter word need not be a mesh.
      if ((r->flags & kStaticSurface) && MeshOf(r))
        collisionEntryMeshModelStatic(MeshOf(r), &c.surfaceContacts, kTaskIdArea);
    });
  c.extraContacts = nullptr;
  for (CollisionMeshModel* mesh : c.extra)
    if (mesh) collisionEntryMeshModelStatic(mesh, &c.extraContacts, kTaskIdArea);
}

void DrawWithVisible(const Module& m, s32 section) {
  const StreamedTable& t = *m.table;
  if (!SectionOk(section, t.sectionCount)) return;
  auto drawIfReady = [&](s32 s) {
    // Only state 2 lets a section be drawn. One still on its way is left out without notice and
    // appears in the first frame that finds it ready.
    if (m.ready(m.slotQuery(s)) == 2) DrawSection(t, s);
  };
  drawIfReady(section);
  ForEachVisible(t, section, [&](s32 s) {
    // The section may stand in its own visible list and would then be drawn twice.
    if (s != section) drawIfReady(s);
  });
}

void DrawSections(const Module& m, DrawState& d) {
  const StreamedTable& t = *m.table;
  // The first background model the set-up handed to the stage state.
  if (areaTablePtr<ObjectNode>(t.sky[0])) {
    kpSet3DControl(0);
    if (stageGetArea() == 3) DrawSceneryCulled(t, t.area3Extras, MidRange());
  }
  if (TaskRecord* player = taskGet(kTaskIdPlayer)) {
    // While this word is set the interior takes over: its list and section are drawn, and the
    // stage's current section is not consulted.
    if (reinterpret_cast<CharaRecord*>(player)->cameraVolume[1]) {
      kpSet3DControl(0);
      // The fixed limit takes the place of MidRange(), so the interior's culling does not change
      // with the stage's wedge settings.
      DrawSceneryCulled(t, t.interiorList, 10000);
      DrawWithVisible(m, t.interiorSection);
      d.interior = 1;
      return;
    }
  }
  // Runs only in the first frame after the interior, adding the outside sections to the usual
  // drawing once; clearing the mark returns later frames to the current section alone.
  if (d.interior) {
    for (s32 s : t.outsideSections) DrawWithVisible(m, s);
    d.interior = 0;
  }
  DrawWithVisible(m, stageGetSection());
}

void DrawSection(const StreamedTable& t, s32 section) {
  const s32 range = MidRange();
  kpSet3DControl(0x400);
  // Scenery A, in the far wedge.
  ForEachPointed<SceneryRecord>(SectionList(t, t.sceneryA.sections, section), [&](SceneryRecord* r) {
    if (!viewInFar(&r->position)) return;
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.sceneryA.models, r->model, t.sceneryA.modelCount));
    if (!tree) return;
    // The first time a tree is met the whole mark list is applied, not just this tree. It has to
    // happen before the strip tag is read below, or the tree would miss its tag in its first
    // frame.
    if (!(tree->flags & kNodeExamined)) {
      tree->flags |= kNodeExamined;
      MarkNodes(t.markA, kMarkedNodes);
    }
    if (TextureList* tl = static_cast<TextureList*>(IndexEntry(t.sceneryA.textures, r->model, t.sceneryA.modelCount)))
      kpSetTextureList(tl);
    const bool tag = tree->flags & kNodeStripTag;
    if (tag) kpSetStripTag(255);
    Place(r->position, r->angle);
    drawObjectCulled(tree, range);
    kpPopMatrix(1);
    // Set back to 0 so that the tag does not reach the records that follow.
    if (tag) kpSetStripTag(0);
  });
  // Scenery B, without a wedge test.
  ForEachPointed<SceneryRecord>(SectionList(t, t.sceneryB.sections, section), [&](SceneryRecord* r) {
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.sceneryB.models, r->model, t.sceneryB.modelCount));
    if (!tree) return;
    if (!(tree->flags & kNodeExamined)) {
      tree->flags |= kNodeExamined;
      MarkNodes(t.markB, kMarkedNodes);
    }
    if (TextureList* tl = static_cast<TextureList*>(IndexEntry(t.sceneryB.textures, r->model, t.sceneryB.modelCount)))
      kpSetTextureList(tl);
    // A tree gets shade mode 3 if it is tagged, if ObjectsCreate marked its model, or if the table
    // lists it. Mode 2 is put back after each record.
    if ((tree->flags & (kNodeStripTag | kNodeShade)) || Listed(tree, t.shadeB, kShadedNodes)) kpSetShadeMode(3);
    const bool tag = tree->flags & kNodeStripTag;
    if (tag) kpSetStripTag(255);
    Place(r->position, r->angle);
    // This drawer takes no range, so scenery B is drawn at any distance.
    kpCnkEasyDrawObject(tree);
    kpPopMatrix(1);
    if (tag) kpSetStripTag(0);
    kpSetShadeMode(2);
  });
  // Static objects, in the far wedge.
  ForEachStatic(StaticList(t, section), [&](PlacementObject* r) {
    // Records outside the far wedge are dropped before their model is looked up or a matrix is
    // pushed.
    if (!viewInFar(&r->position)) return;
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.statics.models, r->type, t.statics.types));
    if (!tree) return;
    if (TextureList* tl = static_cast<TextureList*>(IndexEntry(t.statics.textures, r->type, t.statics.types)))
      kpSetTextureList(tl);
    Place(r->position, r->angle);
    if (r->type == 0 || r->type == 1) {
      kpSetShadeMode(3);
      drawObjectCulled(tree, range);
      kpSetShadeMode(2);
    } else if (r->type >= kSurfaceFirst && r->type <= kSurfaceLast) {
      kpSet3DControl(0x4000);
      kpSetShadeMode(3);
      // Surface types go through the simple culled drawer, with the same range as the others.
      drawObjectCulledSimple(tree, range);
      kpSetShadeMode(2);
    } else {
      drawObjectCulled(tree, range);
    }
    kpPopMatrix(1);
  });
  // Shadows, into the modifier volumes.
  kpSet3DControl(0x2000);
  // The shadow trees have tables of their own and are drawn as volumes, so no texture list is set
  // for them.
  ForEachStatic(static_cast<PlacementObject*>(SectionList(t, t.shadows.sections, section)), [&](PlacementObject* r) {
    ObjectNode* tree = static_cast<ObjectNode*>(IndexEntry(t.shadows.models, r->type, t.shadows.types));
    if (!tree) return;
    Place(r->position, r->angle);
    kpCnkModDrawObject(tree);
    kpPopMatrix(1);
  });
}

}  // namespace streamed
