// What the streamed districts (area modules 0, 1 and 2) share: their compiled-in tables into the loaded
// stage data, the section objects that live while their section is current or visible (path walkers,
// reactive props, placed objects), the static collision of the switchable and surface objects, and the
// section drawer that draws a section only once its area's data slot is ready. Each module's file holds its
// own table values, slot switching and kinds.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areas/areaModuleTable.h"
#include "SRCGAME/stages/placement.h"

struct ObjectNode;
struct TextureList;

namespace streamed {

// Lists from loaded data are walked no further than this.
constexpr s32 kListLimit = 4096;

// A scenery record (loaded data): the model index of the list's per-model tables, a position, three angles.
struct SceneryRecord {
  s32 model;
  Point3 position;
  s32 angle[3];  // 16-bit units, applied X, Y, Z
};
static_assert(sizeof(SceneryRecord) == 28 && offsetof(SceneryRecord, angle) == 16);

// Static-object flags (the records are PlacementObject; +32 holds the built collision mesh).
enum : u32 {
  kStaticSwitchable = 0x01,  // of a switchable section, with a collision mesh
  kStaticSurface = 0x20,     // of a surface type, with a collision mesh
};
constexpr s32 kSurfaceFirst = 46, kSurfaceLast = 52;
// Placement-record flag cleared when its object is killed.
constexpr u32 kPlacedLive = 0x10;
// Node flags of the section drawer.
constexpr u32 kNodeStripTag = 0x4000;
constexpr u32 kNodeExamined = 0x8000;
constexpr u32 kNodeShade = 0x2000;

// A scenery list: per section a null-ended list of SceneryRecord pointers; per model a tree and a texture list.
struct SceneryList {
  u32 sections;
  u32 models;
  u32 textures;
  s32 modelCount;
};
// The static objects (40-byte records by section) and their per-type tables.
struct StaticTable {
  u32 sections;
  u32 models;
  u32 textures;
  u32 collisions;  // per type the collision-mesh definition
  s32 types;
};
struct ShadowTable {
  u32 sections;
  u32 models;
  s32 types;
};
// A section whose static list is chosen at set-up by one area-flag bit: list 0 for a clear bit, 1 for a set one.
struct SwitchableSection {
  s32 section;
  u32 lists[2];
};
constexpr s32 kSwitchableMax = 8;

// The arguments of a reactive prop row, in the creator's order.
struct ReactiveRow {
  u32 tree1;
  s32 second1;
  u32 textures1;
  u32 tree2;
  s32 second2;
  u32 textures2;
  u32 motion2;
  u32 tree3;
  s32 second3;
  u32 textures3;
  u32 mesh1;
  u32 mesh2;
  s32 enable63, enable65, enable64, sway;
};
constexpr s32 kReactiveRows = 18;

struct ActorRow {
  u32 tree, tree2, textures, meshDef, modelDef, volume;
  s32 cue;
};
constexpr s32 kActorRows = 9;
constexpr s32 kActorMotions = 16;

// The placement types the type table covers.
constexpr s32 kPlacementTypes = 28;
// What the set-up writes into a placed record of a type: a motion into +32 and a flag (0: nothing).
struct TypeMotion {
  u32 motion;
  u32 flag;
};

// Nodes at fixed addresses the drawer marks with the strip-tag flag on first examination, and scenery B's
// nodes drawn in decal shading (0 ends a list).
constexpr s32 kMarkedNodes = 8;
constexpr s32 kShadedNodes = 12;

struct StreamedTable {
  s32 sectionCount;
  u32 sections;     // StageSection per section
  u32 cameraZones;  // CameraZoneTable
  s32 areaSizes[6];
  s32 areaOfSection[64];  // the slot query; -1 for none
  u32 residentAreas;      // bit per area whose data is always in memory
  SceneryList sceneryA, sceneryB;
  StaticTable statics;
  ShadowTable shadows;
  u32 placementLists;  // per section the null-ended list of PlacementObject pointers
  // The placement-type data tables (per type): model, second model, texture list, second texture list,
  // collision definition.
  u32 typeModels, typeSecondModels, typeTextures, typeSecondTextures, typeCollisions;
  s32 typeTableLength;
  TypeMotion typeMotions[kPlacementTypes];
  s32 switchableCount;
  SwitchableSection switchable[kSwitchableMax];
  u32 extraDefs;  // the extra collision definitions (an array of addresses)
  s32 extraCount;
  u32 area3Extras;     // null-ended list of SceneryRecord pointers drawn in area 3
  u32 interiorList;    // likewise, drawn while the player is inside the interior volume
  u32 interiorVolume;  // VolumeTriggerList of the interior volume
  s32 interiorSection;
  s32 outsideSections[3];  // drawn on the first frame outside
  u32 quads;               // null-ended TriggerQuad pointer list
  u32 regions;             // AreaTypeRegionList
  u32 colorTable;          // StageColorRow per section
  u32 sky[2];
  u32 skyTextures;
  s32 skyTurn[2];
  u32 effects[7];  // AreaEffectSet, word by word
  u32 collision;   // StageCollisionGrid
  u32 spotTable;   // graffiti spot group table
  ReactiveRow reactive[kReactiveRows];
  ActorRow actors[kActorRows];
  u32 actorMotions[kActorMotions];
  u32 doorMotions[4][2];  // the pushed doors of types 6 to 9: first side, second side
  u32 swingMotions[2];    // the swinging door's pair
  u32 markA[kMarkedNodes];
  u32 markB[kMarkedNodes];
  u32 shadeB[kShadedNodes];
};

// The module's calls the shared steps need.
struct Module {
  const StreamedTable* table;
  s32 (*slotQuery)(s32 section);
  s32 (*ready)(s32 area);
  const PlacementTypeTable* types;
  u32 nodeFlagTypes;  // bit per type whose model node gets node flag 0x2000 before its objects are made
};

// ---- Reading the tables.
// Entry `section` of a per-section address table (null when absent or the section is not below the count).
void* SectionList(const StreamedTable& t, u32 table, s32 section);
// Entry `index` of a per-index address table of `count` entries.
void* IndexEntry(u32 table, s32 index, s32 count);
// The static list a section uses now (a switchable section's chosen list).
PlacementObject* StaticList(const StreamedTable& t, s32 section);
// Calls f on each record of a static or shadow array: a type of -1 is skipped, below -1 ends it.
template <class F>
void ForEachStatic(PlacementObject* first, F f);
// Calls f on each record of a null-ended list of record pointers.
template <class R, class F>
void ForEachPointed(void* list, F f);

// ---- Switchable sections: which list each uses, chosen by the area-flag bits.
void SelectVariants(const StreamedTable& t, u32 flags);
s32 VariantChosen(s32 index);

// ---- Section objects.
void SectionObjectsSwitch(TaskRecord* area, const Module& m, s32 now, s32 before);
void SectionObjectsCreate(TaskRecord* area, const Module& m, s32 section);
void SectionObjectsKill(TaskRecord* area, const Module& m, s32 section);
void PropsCreate(TaskRecord* area, const StreamedTable& t, s32 section);
void ObjectsCreate(TaskRecord* area, const Module& m, s32 section);
// The exit: every section's objects forgotten (back pointers cleared, flag 0x10 cleared), nothing killed.
void ForgetAll(TaskRecord* area, const StreamedTable& t);
// The end: every section's objects killed while their holding sub-tasks exist.
void KillAll(TaskRecord* area, const Module& m);
// The placement-type table of the placed types met in the sections' lists; types at or beyond the table's
// length are skipped. Writes each type's motion and flag into its records.
void SetObjectFuncs(const StreamedTable& t, const PlacementType* rows, s32 rowCount, PlacementType* table);

// ---- Static collision.
struct CollisionState {
  ContactRecord** sectionContacts;  // one per section
  ContactRecord* surfaceContacts;
  ContactRecord* extraContacts;
  CollisionMeshModel* extra[64];
};
void StaticCollisionBuild(const StreamedTable& t, CollisionState& c);
void StaticCollisionFree(const StreamedTable& t, CollisionState& c);
// The frame's registrations; surface runs on last frame's surface contacts before they are cleared.
void CollisionFrame(const StreamedTable& t, CollisionState& c, void (*surface)(const ContactRecord* head));

// ---- Drawing.
struct DrawState {
  s32 interior;  // the player was inside the interior volume last frame
};
void DrawSections(const Module& m, DrawState& d);
void DrawSection(const StreamedTable& t, s32 section);
// The section and those visible from it, each only while its area's data is ready.
void DrawWithVisible(const Module& m, s32 section);

}  // namespace streamed

// ---- Template bodies.
#include "SRCGAME/stages/stageData.h"
template <class F>
void streamed::ForEachStatic(PlacementObject* first, F f) {
  if (!first) return;
  for (s32 i = 0; i < kListLimit; ++i) {
    PlacementObject* r = first + i;
    if (!stageWalkOk(first, r, sizeof *r, "static object list")) return;
    if (r->type < -1) return;
    if (r->type == -1) continue;
    f(r);
  }
}
template <class R, class F>
void streamed::ForEachPointed(void* list, F f) {
  if (!list) return;
  R** first = static_cast<R**>(list);
  for (s32 i = 0; i < kListLimit; ++i) {
    R** at = first + i;
    if (!stageWalkOk(first, at, sizeof *at, "record pointer list")) return;
    if (!*at) return;
    if (host::PointerFromDataOk(at, *at, sizeof(R), 4)) f(*at);
  }
}
