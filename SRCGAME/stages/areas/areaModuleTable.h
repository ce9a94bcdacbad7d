// The compiled-in tables of a district module: where its loaded stage data keeps each item (image
// addresses, 0 for none) and the values the module itself gives. Each module holds one such record in a
// file of its own and reads it through one pointer that tests replace with a kit-made record.
#pragma once

#include <cstddef>

#include "HOST/base/memory.h"
#include "HOST/base/types.h"

constexpr s32 kAreaTableTypes = 40;     // placement types the per-type words cover
constexpr s32 kAreaReactiveTypes = 17;  // reactive-prop types 0 to 16
constexpr s32 kAreaActorTypes = 16;     // motion-actor types and motions
constexpr s32 kAreaStaticLists = 4;     // module 5 uses three
constexpr s32 kAreaVariantSlots = 4;    // module 4

// Static scenery list k: per section a record list, per type a model tree and a texture list.
struct AreaStaticList {
  u32 sections;  // per section the address of its list (0: none)
  u32 models;    // per type the model tree
  u32 textures;  // per type the texture list
  s32 types;     // the length of both per-type tables; a record of a type at or beyond it is skipped
  s32 farLimit;
};

// The arguments of a reactive prop type (form 3, mesh definition 2 and kinds 64 and 65 are 0 in both modules).
struct AreaReactiveRow {
  u32 tree1;
  s32 second1;
  u32 textures1;
  u32 tree2;
  s32 second2;
  u32 textures2;
  u32 mesh1;
  s32 enable63;
  s32 sway;
};

struct AreaActorRow {
  u32 treeA, treeB, textures, meshDef, primDef, volume;
  s32 cue;
};

// Module 4's variant slot as loaded: {applied flag, section, alternative list, regular list}.
struct AreaVariantSlot {
  s32 applied;
  s32 section;
  u32 alternative;
  u32 regular;
};
static_assert(sizeof(AreaVariantSlot) == 16);

// What the type-table parameter set-up writes for a type: flags 0 leaves the record as loaded.
struct AreaTypeParameter {
  u32 word;
  u32 flags;
};

// Module 4's class of a placed type.
enum AreaClass : s32 { kAreaClassPlain = 0, kAreaClassLinkable = 1, kAreaClassVolume = 2 };

struct AreaModuleTable {
  s32 sectionCount;
  u32 sections;     // StageSection per section
  u32 cameraZones;  // CameraZoneTable
  u32 areaSizes;    // six words
  s32 staticListCount;
  AreaStaticList lists[kAreaStaticLists];
  u32 typeRecords;  // per section the address of its type-table list (ScaledPlacement)
  // The placement-type data tables handed to the stage state (per type arrays).
  u32 placementModels, placementSecondModels, placementTextures, placementSecondTextures, placementCollisions;
  s32 placementTypes;  // their length: a type-table record of a type at or beyond it is skipped
  AreaTypeParameter parameters[kAreaTableTypes];
  s32 classes[kAreaTableTypes];     // module 4
  u32 soundWords[kAreaTableTypes];  // module 4: bank << 16 | cue
  u32 soundWordBeyond;              // module 4: types at or beyond kAreaTableTypes
  AreaReactiveRow reactive[kAreaReactiveTypes];
  u32 reactiveMotion;  // the form-2 motion of every type
  AreaActorRow actors[kAreaActorTypes];
  u32 actorMotions[kAreaActorTypes];
  u32 effects[7];  // AreaEffectSet, word by word
  u32 lightTable;  // StageLightRow per section
  u32 colorTable;  // StageColorRow per section
  u32 sky[3];
  u32 skyTextures[3];
  s32 skyTurn[2];
  u32 collision;                                // StageCollisionGrid
  u32 spotTable;                                // graffiti spot group table
  AreaVariantSlot variants[kAreaVariantSlots];  // module 4
  u32 meshDefs;                                 // module 4: per type of list 3 the collision-mesh definition
  s32 meshDefTypes;
  u32 moverTextures;  // module 4: the path mover's texture list
};

// An address of the tables as a pointer: null for 0 and for anything that does not lie wholly in the image.
template <class T>
T* areaTablePtr(u32 nominal, u32 bytes = sizeof(T)) {
  if (nominal < host::kNominalImageBase || nominal - host::kNominalImageBase > host::kImageSize ||
      bytes > host::kImageSize - (nominal - host::kNominalImageBase))
    return nullptr;
  return ImagePtr<T>(nominal);
}
