// Module 5's tables. Given: the section count, the far limits (3000 for list 1, 2000 for list 3), the
// parameter words by type (UV animation tables 152 bytes apart from 0x20B022E8 for the UV types in their
// listed order, type 25's motion at 0x20B06A38), the reactive props' enable and sway words and which types
// have no form-1 tree, the sky (models 1 and 3, texture list 3, turn speeds 0 and 10). Ours: every other
// address (areaLayout's sample layout), the far limit of list 2 (3000), the motions of the other motion
// types (spaced 0x800 apart from 0x20C86CF8) and the lengths of the per-type tables.
#include "SRCGAME/stages/areas/area5.h"
#include "SRCGAME/stages/areas/areaLayout.h"

namespace {

using namespace areaLayout;

constexpr u32 At(u32 offset) { return kBase5 + offset; }

constexpr AreaModuleTable Build() {
  AreaModuleTable t{};
  t.sectionCount = kArea5Sections;
  t.sections = At(kSections);
  t.cameraZones = At(kCameraZones);
  t.areaSizes = At(kAreaSizes);
  t.staticListCount = 3;
  const s32 farLimits[3] = {3000, 3000, 2000};
  for (s32 k = 0; k < 3; ++k)
    t.lists[k] = {At(StaticSections(k)), At(StaticModels(k)), At(StaticTextures(k)), kMaxTypes, farLimits[k]};
  t.typeRecords = At(kTypeRecords);
  t.placementModels = At(kPlacementModels);
  t.placementSecondModels = At(kPlacementSecondModels);
  t.placementTextures = At(kPlacementTextures);
  t.placementSecondTextures = At(kPlacementSecondTextures);
  t.placementCollisions = At(kPlacementCollisions);
  t.placementTypes = kMaxTypes;
  s32 uv = 0;
  for (s32 type : k5UvTypes) t.parameters[type] = {k5UvAnimFirst + k5UvAnimStride * static_cast<u32>(uv++), 0x40};
  s32 motion = 0;
  for (s32 type : k5MotionTypes) t.parameters[type] = {Motion5(motion++), 0x04};
  t.parameters[25] = {k5Type25Motion, 0x04};
  for (s32 type = 0; type < kArea5ReactiveTypes; ++type) {
    const bool noForm1 = (type >= 2 && type <= 6) || (type >= 9 && type <= 11) || type == 14 || type == 15;
    const bool sway = type == 1 || (type >= 7 && type <= 10);
    t.reactive[type] = {noForm1 ? 0u : At(Reactive(type, kTree1)),
                        0,
                        noForm1 ? 0u : At(Reactive(type, kTextures1)),
                        At(Reactive(type, kTree2)),
                        0,
                        At(Reactive(type, kTextures2)),
                        At(Reactive(type, kMesh1)),
                        0,
                        sway ? 1 : 0};
  }
  t.reactiveMotion = At(kReactiveMotion);
  // The actor tables: trees, texture lists and mesh definitions by type; no motions, primitives, volumes
  // or cues.
  for (s32 type = 0; type < kAreaActorTypes; ++type)
    t.actors[type] = {At(Actor(type, kTreeA)),
                      At(Actor(type, kTreeB)),
                      At(Actor(type, kActorTextures)),
                      At(Actor(type, kMeshDef)),
                      0,
                      0,
                      0};
  for (s32 k = 0; k < 7; ++k) t.effects[k] = At(Effect(k));
  t.lightTable = At(kLightTable);
  t.colorTable = At(kColorTable);
  t.sky[0] = At(SkyModel(0));
  t.sky[2] = At(SkyModel(2));
  t.skyTextures[2] = At(SkyTextures(2));
  t.skyTurn[0] = 0;
  t.skyTurn[1] = 10;
  t.collision = At(kCollision);
  t.spotTable = At(kSpotTable);
  return t;
}

constexpr AreaModuleTable kTable = Build();
const AreaModuleTable* g_table = &kTable;

}  // namespace

const AreaModuleTable& area5TableBuiltIn() { return kTable; }
const AreaModuleTable*& area5Table() { return g_table; }
