// Module 0's tables. Given: the section count (63), the areas {5, 17, 7, 22, 0, 12} and the section-to-area
// mapping (-1 at 63), areas 0 and 5 resident, the switchable sections 52, 53, 55 and 58 (the first lists of
// 55 and 58 empty), 41 extra collision definitions, the interior's section 3 and the first frame outside's
// sections 1, 2 and 23, the nodes the drawer marks and shades at fixed addresses, the reactive rows' enable
// and sway words (rows 9 to 17 without a form-1 tree, with row n - 9's first mesh definition), the record
// flags of the motion types (0x04 for types 0, 3 and 23 to 26, 0x02 for types 1 and 2), the sky (models 1
// and 2, the second texture list, turn speeds 0 and 10). Ours: every other address (areaLayout's streamed
// sample layout) and the lengths of the per-type and per-model tables (64).
#include "SRCGAME/stages/areas/area0.h"
#include "SRCGAME/stages/areas/areaLayout.h"

namespace {

namespace R = areaLayout::streamedRegion;
using areaLayout::k0MarkA;
using areaLayout::k0MarkB;
using areaLayout::k0ShadeB;
using areaLayout::kMaxTypes;
using areaLayout::kStreamedBase;
using streamed::StreamedTable;

constexpr u32 At(u32 offset) { return kStreamedBase + offset; }

constexpr s32 kSwitchable[4] = {52, 53, 55, 58};
constexpr s32 kEnable63[9] = {0, 0, 0, 1, 1, 1, 1, 0, 1};
constexpr s32 kEnable65[9] = {0, 0, 0, 0, 1, 0, 1, 0, 0};
constexpr s32 kEnable64[9] = {0, 0, 0, 1, 1, 1, 1, 0, 1};
constexpr s32 kSway[9] = {0, 0, 1, 1, 1, 1, 1, 1, 1};

constexpr StreamedTable Build() {
  StreamedTable t{};
  t.sectionCount = kArea0Sections;
  t.sections = At(R::kSections);
  t.cameraZones = At(R::kCameraZones);
  const s32 sizes[6] = {5, 17, 7, 22, 0, 12};
  s32 section = 0;
  for (s32 area = 0; area < 6; ++area) {
    t.areaSizes[area] = sizes[area];
    for (s32 k = 0; k < sizes[area]; ++k) t.areaOfSection[section++] = area;
  }
  for (; section < 64; ++section) t.areaOfSection[section] = -1;
  t.residentAreas = 1u << 0 | 1u << 5;
  for (s32 k = 0; k < 2; ++k) {
    streamed::SceneryList& list = k == 0 ? t.sceneryA : t.sceneryB;
    list = {At(R::ScenerySections(k)), At(R::SceneryModels(k)), At(R::SceneryTextures(k)), kMaxTypes};
  }
  t.statics = {At(R::kStaticSections), At(R::kStaticModels), At(R::kStaticTextures), At(R::kStaticCollisions),
               kMaxTypes};
  t.shadows = {At(R::kShadowSections), At(R::kShadowModels), kMaxTypes};
  t.placementLists = At(R::kPlacementLists);
  t.typeModels = At(R::kTypeModels);
  t.typeSecondModels = At(R::kTypeSecondModels);
  t.typeTextures = At(R::kTypeTextures);
  t.typeSecondTextures = At(R::kTypeSecondTextures);
  t.typeCollisions = At(R::kTypeCollisions);
  t.typeTableLength = kMaxTypes;
  for (s32 type : {0, 3, 23, 24, 25, 26}) t.typeMotions[type] = {At(R::TypeMotion(type)), 0x04};
  for (s32 type : {1, 2}) t.typeMotions[type] = {At(R::TypeMotion(type)), 0x02};
  t.switchableCount = 4;
  for (s32 k = 0; k < 4; ++k) {
    const bool firstEmpty = kSwitchable[k] == 55 || kSwitchable[k] == 58;
    t.switchable[k] = {kSwitchable[k], {firstEmpty ? 0u : At(R::SwitchList(k, 0)), At(R::SwitchList(k, 1))}};
  }
  t.extraDefs = At(R::kExtraDefs);
  t.extraCount = 41;
  t.area3Extras = At(R::kArea3Extras);
  t.interiorList = At(R::kInteriorList);
  t.interiorVolume = At(R::kInteriorVolume);
  t.interiorSection = 3;
  t.outsideSections[0] = 1;
  t.outsideSections[1] = 2;
  t.outsideSections[2] = 23;
  t.quads = At(R::kQuads);
  t.regions = At(R::kRegions);
  t.colorTable = At(R::kColorTable);
  t.sky[0] = At(R::SkyModel(0));
  t.sky[1] = At(R::SkyModel(1));
  t.skyTextures = At(R::kSkyTextures);
  t.skyTurn[0] = 0;
  t.skyTurn[1] = 10;
  for (s32 k = 0; k < 7; ++k) t.effects[k] = At(R::Effect(k));
  t.collision = At(R::kCollision);
  t.spotTable = At(R::kSpotTable);
  for (s32 r = 0; r < 9; ++r) {
    t.reactive[r] = {At(R::Reactive(r, R::kTree1)),
                     0,
                     At(R::Reactive(r, R::kTextures1)),
                     At(R::Reactive(r, R::kTree2)),
                     0,
                     At(R::Reactive(r, R::kTextures2)),
                     At(R::kReactiveMotion),
                     At(R::kDebrisTree),
                     0,
                     At(R::kDebrisTextures),
                     At(R::Reactive(r, R::kMesh1)),
                     0,
                     kEnable63[r],
                     kEnable65[r],
                     kEnable64[r],
                     kSway[r]};
    t.reactive[r + 9] = {};
    t.reactive[r + 9].mesh1 = At(R::Reactive(r, R::kMesh1));
  }
  for (s32 a = 0; a < streamed::kActorRows; ++a)
    t.actors[a] = {At(R::Actor(a, R::kActorTree)),
                   At(R::Actor(a, R::kActorTree2)),
                   At(R::Actor(a, R::kActorTextureList)),
                   At(R::Actor(a, R::kActorMesh)),
                   At(R::Actor(a, R::kActorModel)),
                   0,
                   0};
  for (s32 m = 0; m < streamed::kActorMotions; ++m) t.actorMotions[m] = At(R::ActorMotion(m));
  for (s32 door = 0; door < 4; ++door)
    for (s32 side = 0; side < 2; ++side) t.doorMotions[door][side] = At(R::DoorMotion(door, side));
  t.swingMotions[0] = At(R::SwingMotion(0));
  t.swingMotions[1] = At(R::SwingMotion(1));
  for (s32 k = 0; k < 4; ++k) t.markA[k] = k0MarkA[k];
  for (s32 k = 0; k < 5; ++k) t.markB[k] = k0MarkB[k];
  for (s32 k = 0; k < 9; ++k) t.shadeB[k] = k0ShadeB[k];
  return t;
}

constexpr StreamedTable kTable = Build();

}  // namespace

const streamed::StreamedTable& area0TableBuiltIn() { return kTable; }
