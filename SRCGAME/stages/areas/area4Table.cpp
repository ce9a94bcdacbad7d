// Module 4's tables. Given: the section count, the far limits (4000 for lists 1 to 3), the motions of
// types 1, 5, 12 and 13 (0x20C54544, 0x20C545E8, 0x20C56C58, 0x20C592C8), the classes (0 for those four
// types, 2 for type 16, 1 for every other), the sound words by type, the reactive props' enable and sway
// words, the sky (model 3, turn speeds 0 and 10), the variant slots' sections (20, 23, 29, 41). Ours: every
// other address (areaLayout's sample layout), the far limit of the shadow list (4000), the actor cue table
// (empty, cue 0), the path mover's texture list and the lengths of the per-type tables.
#include "SRCGAME/stages/areas/area4.h"
#include "SRCGAME/stages/areas/areaLayout.h"

namespace {

using namespace areaLayout;

constexpr u32 At(u32 offset) { return kBase4 + offset; }
constexpr u32 Sound(u32 bank, u32 cue) { return bank << 16 | cue; }

constexpr AreaModuleTable Build() {
  AreaModuleTable t{};
  t.sectionCount = kArea4Sections;
  t.sections = At(kSections);
  t.cameraZones = At(kCameraZones);
  t.areaSizes = At(kAreaSizes);
  t.staticListCount = 4;
  for (s32 k = 0; k < 4; ++k)
    t.lists[k] = {At(StaticSections(k)), At(StaticModels(k)), At(StaticTextures(k)), kMaxTypes, 4000};
  t.typeRecords = At(kTypeRecords);
  t.placementModels = At(kPlacementModels);
  t.placementSecondModels = At(kPlacementSecondModels);
  t.placementTextures = At(kPlacementTextures);
  t.placementSecondTextures = At(kPlacementSecondTextures);
  t.placementCollisions = At(kPlacementCollisions);
  t.placementTypes = kMaxTypes;
  for (s32 type = 0; type < kAreaTableTypes; ++type) {
    t.classes[type] = kAreaClassLinkable;
    t.soundWords[type] = Sound(16, 27);
  }
  t.parameters[1] = {k4Type1Motion, 0x04};
  t.parameters[5] = {k4Type5Motion, 0x04};
  t.parameters[12] = {k4Type12Motion, 0x04};
  t.parameters[13] = {k4Type13Motion, 0x04};
  for (s32 type : {1, 5, 12, 13}) t.classes[type] = kAreaClassPlain;
  t.classes[16] = kAreaClassVolume;
  t.soundWords[0] = t.soundWords[15] = Sound(16, 28);
  t.soundWords[1] = Sound(16, 30);
  t.soundWords[2] = t.soundWords[3] = Sound(16, 31);
  t.soundWords[4] = t.soundWords[17] = Sound(16, 32);
  t.soundWords[5] = Sound(16, 39);
  t.soundWords[12] = t.soundWords[13] = Sound(17, 7);
  t.soundWords[14] = Sound(16, 34);
  t.soundWordBeyond = Sound(16, 27);
  for (s32 type = 0; type < kArea4ReactiveTypes; ++type) {
    const bool hits = (type >= 1 && type <= 11) || type == 14 || type == 15;
    t.reactive[type] = {At(Reactive(type, kTree1)),
                        0,
                        At(Reactive(type, kTextures1)),
                        At(Reactive(type, kTree2)),
                        0,
                        At(Reactive(type, kTextures2)),
                        At(Reactive(type, kMesh1)),
                        hits ? 1 : 0,
                        type <= 15 ? 1 : 0};
  }
  t.reactiveMotion = At(kReactiveMotion);
  for (s32 type = 0; type < kAreaActorTypes; ++type) {
    t.actors[type] = {At(Actor(type, kTreeA)),
                      At(Actor(type, kTreeB)),
                      At(Actor(type, kActorTextures)),
                      At(Actor(type, kMeshDef)),
                      At(Actor(type, kPrimDef)),
                      At(Actor(type, kVolume)),
                      0};
    t.actorMotions[type] = At(ActorMotion(type));
  }
  for (s32 k = 0; k < 7; ++k) t.effects[k] = At(Effect(k));
  t.lightTable = At(kLightTable);
  t.colorTable = At(kColorTable);
  t.sky[2] = At(SkyModel(2));
  t.skyTurn[0] = 0;
  t.skyTurn[1] = 10;
  t.collision = At(kCollision);
  t.spotTable = At(kSpotTable);
  const s32 sections[kAreaVariantSlots] = {20, 23, 29, 41};
  for (s32 k = 0; k < kAreaVariantSlots; ++k) t.variants[k] = {0, sections[k], At(VariantList(k)), 0};
  t.meshDefs = At(kCollisionMeshDefs);
  t.meshDefTypes = kMaxTypes;
  t.moverTextures = At(kMoverTextures);
  return t;
}

constexpr AreaModuleTable kTable = Build();
const AreaModuleTable* g_table = &kTable;

}  // namespace

const AreaModuleTable& area4TableBuiltIn() { return kTable; }
const AreaModuleTable*& area4Table() { return g_table; }
