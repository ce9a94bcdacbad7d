// Module 3's tables. Given: the sentinel's six positions and Y angles (rows 0 and 1 its rests, rows 2 to 5
// its attack rows for quadrants 0 to 3) and the four quadrant points. Ours: every address (areaLayout's
// arena sample layout), the places of the base, targets and core, the odd targets' sound points, the carry
// node and the sentinel's anchor node and points.
#include "SRCGAME/stages/areas/area3.h"
#include "SRCGAME/stages/areas/areaLayout.h"

namespace {

namespace R = areaLayout::arenaRegion;

constexpr u32 At(u32 offset) { return R::kBase + offset; }

constexpr Area3Table Build() {
  Area3Table t{};
  t.stageModel = At(R::kStageModel);
  t.stageTextures = At(R::kStageTextures);
  t.stageMotion = At(R::kStageMotion);
  for (s32 k = 0; k < 7; ++k) t.effects[k] = At(R::Effect(k));
  t.baseModel = At(R::kBaseModel);
  t.baseTextures = At(R::kBaseTextures);
  for (s32 k = 0; k < 2; ++k) {
    t.baseMotions[k] = At(R::BaseMotion(k));
    t.baseMeshes[k] = At(R::BaseMesh(k));
  }
  t.baseExtraModel = At(R::kBaseExtra);
  t.carryNode = 1;
  t.basePosition = {0.0f, 0.0f, 0.0f};
  const Point3 places[4] = {
      {0.0f, 20.0f, -400.0f}, {-400.0f, 20.0f, 0.0f}, {0.0f, 20.0f, 400.0f}, {400.0f, 20.0f, 0.0f}};
  for (s32 i = 0; i < 4; ++i) {
    Area3TargetRow& row = t.targets[i];
    row.model = At(R::Target(i, R::kTargetModel));
    row.textures = At(R::Target(i, R::kTargetTextures));
    row.idleMotion = At(R::Target(i, R::kTargetIdle));
    row.breakMotion = At(R::Target(i, R::kTargetBreak));
    row.sprayTemplate = At(R::Target(i, R::kTargetSpray));
    row.position = places[i];
    row.soundPoint = {places[i].x, places[i].y + 30.0f, places[i].z};
  }
  t.markerModel = At(R::kMarkerModel);
  t.markerTextures = At(R::kMarkerTextures);
  t.coreModel = At(R::kCoreModel);
  t.coreTextures = At(R::kCoreTextures);
  for (s32 m = 0; m < 5; ++m) t.coreMotions[m] = At(R::CoreMotion(m));
  t.coreSpray = At(R::kCoreSpray);
  t.corePosition = {0.0f, 60.0f, 0.0f};
  t.coreTable16 = At(R::kCoreTable16);
  t.coreTable2 = At(R::kCoreTable2);
  for (s32 k = 0; k < 2; ++k) {
    t.sentinelModels[k] = At(R::SentinelModel(k));
    t.sentinelMotions[k] = At(R::SentinelMotion(k));
  }
  t.sentinelTextures = At(R::kSentinelTextures);
  t.sentinelPointNode = 0;
  t.sentinelPoints[0] = {0.0f, 10.0f, 0.0f};
  t.sentinelPoints[1] = {0.0f, 10.0f, 10.0f};
  const Point3 positions[6] = {{-194.0f, 93.0f, -396.0f},  {220.0f, 93.0f, 417.0f}, {0.0f, -4.79f, -925.19f},
                               {-959.28f, -4.7f, -12.01f}, {0.0f, -4.79f, 918.37f}, {965.36f, -4.79f, -12.01f}};
  const s32 angles[6] = {-60802, -27670, 0, 16384, 32768, -16384};
  for (s32 k = 0; k < 6; ++k) {
    t.sentinelPositions[k] = positions[k];
    t.sentinelAngles[k] = angles[k];
  }
  t.quadrants[0] = {0.0f, 0.0f, -700.0f};
  t.quadrants[1] = {-700.0f, 0.0f, 0.0f};
  t.quadrants[2] = {0.0f, 0.0f, 700.0f};
  t.quadrants[3] = {700.0f, 0.0f, 0.0f};
  t.armLinkDef = At(R::kArmLinkDef);
  for (s32 k = 0; k < 4; ++k) {
    t.armLinkModels[k] = At(R::ArmLink(k));
    t.armTipModels[k] = At(R::ArmTip(k));
  }
  t.armTextures = At(R::kArmTextures);
  return t;
}

constexpr Area3Table kTable = Build();

}  // namespace

const Area3Table& area3TableBuiltIn() { return kTable; }
