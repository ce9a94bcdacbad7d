// Module 1's tables. Given: 114 sections, the areas {48, 14, 19, 17, 0, 16} in section order, areas 1 and 5
// resident, the switchable sections 22, 37, 54, 55, 63, 66 and 111 with which lists each has (54 and 111
// without a first static list, 55 one list either way, 63 one placement list either way, 37, 54, 66 and 111
// without placement lists), 45 extra collision definitions, the motion types and their record flags (0x04 for
// types 0, 5, 9, 17, 18, 42, 58, 76, 85, 86 and 87, 0x02 for type 30; in areaSetObjectFuncs1), the sky's turn
// speeds 0 and 10, scenery B's 25 nodes at fixed addresses, the splash's model and motion in the common
// effect data. Ours: every other address (areaLayout's module-1 regions of the streamed block) and the
// lengths of the per-type tables (64, the placement types' 96).
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "SRCGAME/stages/stageLight.h"

namespace {

namespace R = areaLayout::area1Region;
using areaLayout::kStreamedBase;

constexpr u32 At(u32 offset) { return kStreamedBase + offset; }

static_assert(R::kLightTable + sizeof(StageLightRow) * kArea1Sections <= R::kColorTable &&
              R::kColorTable + sizeof(StageColorRow) * kArea1Sections <= R::kScaledModels);

constexpr s32 kSwitchableSections[kArea1Switchable] = {22, 37, 54, 55, 63, 66, 111};

constexpr Area1Table Build() {
  Area1Table t{};
  t.sectionCount = kArea1Sections;
  t.sections = At(R::kSections);
  t.cameraZones = At(R::kCameraZones);
  const s32 sizes[6] = {48, 14, 19, 17, 0, 16};
  s32 section = 0;
  for (s32 area = 0; area < 6; ++area) {
    t.areaSizes[area] = sizes[area];
    for (s32 k = 0; k < sizes[area]; ++k) t.areaOfSection[section++] = area;
  }
  t.residentAreas = 1u << 1 | 1u << 5;
  t.skyExtras = At(R::kSkyExtras);
  t.scaledModels = At(R::kScaledModels);
  t.scaledTextures = At(R::kScaledTextures);
  t.scaledTypes = 64;
  t.sceneryA = At(R::kSceneryA);
  t.sceneryB = At(R::kSceneryB);
  t.sceneryBModels = At(R::kSceneryBModels);
  t.sceneryBTextures = At(R::kSceneryBTextures);
  t.sceneryBTypes = 64;
  t.statics = At(R::kStatics);
  t.staticModels = At(R::kStaticModels);
  t.staticTextures = At(R::kStaticTextures);
  t.staticCollisions = At(R::kStaticCollisions);
  t.staticTypes = 64;
  t.shadows = At(R::kShadows);
  t.shadowModels = At(R::kShadowModels);
  t.shadowTypes = 64;
  t.placementLists = At(R::kPlacementLists);
  t.typeModels = At(R::kTypeModels);
  t.typeSecondModels = At(R::kTypeSecondModels);
  t.typeTextures = At(R::kTypeTextures);
  t.typeSecondTextures = At(R::kTypeSecondTextures);
  t.typeCollisions = At(R::kTypeCollisions);
  t.typeTableLength = 96;
  for (s32 type = 0; type < kArea1Types; ++type) t.typeMotions[type] = At(R::TypeMotion(type));
  for (s32 k = 0; k < kArea1Switchable; ++k) {
    const s32 s = kSwitchableSections[k];
    Area1Switchable& w = t.switchable[k];
    w.section = s;
    w.statics[0] = At(R::SwitchStatics(k, 0));
    w.statics[1] = At(R::SwitchStatics(k, 1));
    w.placed[0] = At(R::SwitchPlaced(k, 0));
    w.placed[1] = At(R::SwitchPlaced(k, 1));
    if (s == 54 || s == 111) w.statics[0] = 0;
    if (s == 55) w.statics[1] = w.statics[0];
    if (s == 55 || s == 63) w.placed[1] = w.placed[0];
    if (s == 37 || s == 54 || s == 66 || s == 111) w.placed[0] = w.placed[1] = 0;
  }
  t.extraDefs = At(R::kExtraDefs);
  t.extraCount = kArea1Extras;
  for (s32 k = 0; k < 3; ++k) {
    t.zones[k] = At(R::Zones(k));
    t.zoneParameters[k] = At(R::ZoneParameters(k));
  }
  t.lightTable = At(R::kLightTable);
  t.colorTable = At(R::kColorTable);
  t.regions = At(R::kRegions);
  for (s32 k = 0; k < 3; ++k) t.sky[k] = At(R::SkyModel(k));
  t.skyTextures[0] = At(R::SkyTextures(0));
  t.skyTextures[1] = At(R::SkyTextures(1));
  t.skyTurn[0] = 0;
  t.skyTurn[1] = 10;
  for (s32 k = 0; k < 2; ++k) {
    t.billboardModels[k] = At(R::BillboardModel(k));
    t.billboardTextures[k] = At(R::BillboardTextures(k));
  }
  t.propTree = At(R::kPropTree);
  t.propSecond = 0;
  t.propTextures = At(R::kPropTextures);
  t.propMesh = At(R::kPropMesh);
  for (s32 k = 0; k < 7; ++k) t.effects[k] = At(R::Effect(k));
  t.collision = At(R::kCollision);
  t.spotTable = At(R::kSpotTable);
  for (s32 a = 0; a < 2; ++a)
    t.actors[a] = {At(R::Actor(a, R::kActorTree)), At(R::Actor(a, R::kActorTextureList)),
                   At(R::Actor(a, R::kActorModel))};
  for (s32 m = 0; m < kArea1ActorMotions; ++m) t.actorMotions[m] = At(R::ActorMotion(m));
  for (s32 k = 0; k < kArea1MarkedNodes; ++k) t.markB[k] = areaLayout::k1MarkB[k];
  t.splashModel = areaLayout::k1SplashModel;
  t.splashMotion = areaLayout::k1SplashMotion;
  return t;
}

constexpr Area1Table kTable = Build();

}  // namespace

const Area1Table& area1TableBuiltIn() { return kTable; }
