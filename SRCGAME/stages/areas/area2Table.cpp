// Module 2's tables. Given: 46 sections in areas {6, 6, 4, 4, 14, 12}, the draw ranges (250000 for sections
// 13, 21 to 30 and 40 to 42, else 160000), the swapped sections 5, 39, 11, 13, 22 and 23, ten extra collision
// definitions of which three are filled, the graffiti group table at 0x20B21D58, the first lists' motion
// types (6, 7, 8, 11, 22, 23, 32 to 34 sharing one, 44, 46, 47, 48, 50 to 53, 57 to 66) and the second
// lists' type 6, the four paths at their fixed addresses and the eight request rows, the vehicle's tree,
// collision model and meshes, the posed machine's second model, the spinning props' three motions, the four
// ambient sounds, 13 reactive-prop rows, 12 actors and 4 actor motions. Ours: every other address (the
// module-2 sample layout of areaLayout.h), which three extra definitions are filled (0 to 2), the per-type
// tables' length (128), and the reactive rows' enable and sway words (rows 0 to 12 all 0, sway 1).
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/areas/areaLayout.h"

namespace {

namespace R = areaLayout::area2Region;
using areaLayout::kStreamedBase;

constexpr u32 At(u32 offset) { return kStreamedBase + offset; }

constexpr Area2TypeTables Types(R::SectionTable k) {
  return {At(R::TypeTable(k, R::kModels)), At(R::TypeTable(k, R::kTextures)), At(R::TypeTable(k, R::kCollisions)),
          At(R::TypeTable(k, R::kUvAnims)), R::kTypes};
}

constexpr s32 kMotionTypes[] = {6,  7,  8,  11, 22, 23, 32, 33, 34, 44, 46, 47, 48, 50,
                                51, 52, 53, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66};

constexpr Area2Table Build() {
  Area2Table t{};
  t.sectionCount = kArea2Sections;
  t.sections = At(R::kSections);
  t.cameraZones = At(R::kCameraZones);
  const s32 sizes[6] = {6, 6, 4, 4, 14, 12};
  s32 section = 0;
  for (s32 area = 0; area < 6; ++area) {
    t.areaSizes[area] = sizes[area];
    for (s32 k = 0; k < sizes[area]; ++k) t.areaOfSection[section++] = area;
  }
  for (s32 s = 0; s < kArea2Sections; ++s) {
    const bool far = s == 13 || (s >= 21 && s <= 30) || (s >= 40 && s <= 42);
    t.drawRange[s] = far ? 250000.0f : 160000.0f;
  }
  t.sceneryA = At(R::SectionLists(R::kSceneryA));
  t.sceneryB = At(R::SectionLists(R::kSceneryB));
  t.statics = At(R::SectionLists(R::kStatics));
  t.animated = At(R::SectionLists(R::kAnimated));
  t.firstLists = At(R::SectionLists(R::kFirst));
  t.secondLists = At(R::SectionLists(R::kSecond));
  t.sceneryATypes = Types(R::kSceneryA);
  t.sceneryBTypes = Types(R::kSceneryB);
  t.staticTypes = Types(R::kStatics);
  t.animatedTypes = Types(R::kAnimated);
  t.firstTypes = Types(R::kFirst);
  t.secondTypes = Types(R::kSecond);
  const s32 swaps[kArea2Swaps] = {5, 39, 11, 13, 22, 23};
  for (s32 k = 0; k < kArea2Swaps; ++k) {
    t.swapSections[k] = swaps[k];
    t.swapLists[k] = At(R::SwapList(k));
  }
  for (s32 k = 0; k < 3; ++k) t.extraDefs[k] = At(R::ExtraDef(k));
  t.quads = At(R::kQuads);
  t.regions = At(R::kRegions);
  t.colorTable = At(R::kColorTable);
  t.lightTable = At(R::kLightTable);
  t.sky[0] = At(R::SkyModel(0));
  t.sky[1] = At(R::SkyModel(1));
  t.skyTextures = At(R::kSkyTextures);
  for (s32 k = 0; k < 7; ++k) t.effects[k] = At(R::Effect(k));
  t.collision = At(R::kCollision);
  t.spotTable = areaLayout::k2SpotTable;
  for (s32 type : kMotionTypes) {
    // Types 32 to 34 share type 32's motion.
    const s32 owner = type == 33 || type == 34 ? 32 : type;
    t.typeMotions[type] = At(R::TypeMotion(owner));
  }
  t.secondMotion = At(R::kSecondMotion);
  for (s32 p = 0; p < kArea2Paths; ++p) t.pathMotions[p] = areaLayout::k2PathMotions[p];
  const Area2VehicleRow rows[kArea2VehicleRows] = {{1, 407}, {0, 60}, {0, 0}, {1, 445},
                                                   {1, 233}, {0, 60}, {2, 0}, {3, 0}};
  for (s32 r = 0; r < kArea2VehicleRows; ++r) t.vehicleRows[r] = rows[r];
  t.vehicleTree = areaLayout::k2VehicleTree;
  t.vehicleTextures = At(R::kVehicleTextures);
  t.vehicleModel = areaLayout::k2VehicleModel;
  t.vehicleMeshEarly = areaLayout::k2VehicleMeshEarly;
  t.vehicleMeshLate = areaLayout::k2VehicleMeshLate;
  t.machineModel = areaLayout::k2MachineModel;
  for (s32 k = 0; k < 3; ++k) t.spinMotions[k] = areaLayout::k2SpinMotions[k];
  t.ambients[0] = {18, 0, {1281.41f, -30.92f, 70.18f}, 40000.0f};
  t.ambients[1] = {18, 1, {-783.52f, -177.18f, -852.6f}, 10000.0f};
  t.ambients[2] = {18, 1, {1228.4f, -182.34f, -154.13f}, 10000.0f};
  t.ambients[3] = {18, 2, {1138.39f, -32.54f, -1150.82f}, 40000.0f};
  for (s32 r = 0; r < kArea2PropRows; ++r)
    t.props[r] = {At(R::Reactive(r, R::kTree1)),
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
                  0,
                  0,
                  0,
                  1};
  for (s32 a = 0; a < kArea2Actors; ++a)
    t.actors[a] = {
        At(R::Actor(a, R::kActorTree)), At(R::Actor(a, R::kActorTree2)), At(R::Actor(a, R::kActorTextureList)),
        At(R::Actor(a, R::kActorMesh)), At(R::Actor(a, R::kActorModel)), 0,
        a < 8 ? 0 : a < 11 ? 1 : 2};  // the actor's mode
  for (s32 m = 0; m < kArea2ActorMotions; ++m) t.actorMotions[m] = At(R::ActorMotion(m));
  return t;
}

constexpr Area2Table kTable = Build();

}  // namespace

const Area2Table& area2TableBuiltIn() { return kTable; }

const Area2Table*& area2Table() {
  static const Area2Table* table = &kTable;
  return table;
}
