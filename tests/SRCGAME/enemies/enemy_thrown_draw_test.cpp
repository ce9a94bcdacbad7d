// The thrown object's display on the recording queue: each burst model that still has its motion is drawn
// at the object's matrix, nothing while it flies hidden or lies behind the camera, and the render state it
// changes for the burst is put back.
#include <gtest/gtest.h>

#include <memory>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/enemies/enemyThrown.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/framework/zb_fixture.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/zb_motion_writer.h"

namespace {

class ThrownDrawTest : public zbtest::ZbTest {};

TEST_F(ThrownDrawTest, TheBurstModelsWithMotionsAreDrawnAndTheRenderStateComesBack) {
  kit::VertexListWriter vertices;
  vertices.Chunk(kCnkVertex, 0, {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}}).End();
  kit::PolygonListWriter polygons;
  polygons.Strips(kCnkStrip, 0, {kit::Strip{{{0}, {1}, {2}}}}).End();
  kit::ChunkModelData burst(&vertices, &polygons);
  kit::NodeSpec node;
  node.lists = burst.model();
  kit::NodeTree tree({node});
  kit::ZbMotionWriter w(kZbWorkTypeAngle32, 2);
  kit::ZbTrack track;
  track.flags = kZbPosition | kZbAngle32;
  track.position = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  track.angle32 = {{0, 0, 0}, {0, 0, 0}};
  ZbMotion* motion = w.Track(track).Motion();

  ViewRecord* v = stageMainView();
  v->position = {0, 0, 0};
  v->direction = {0, 0, 1};
  v->angle = 0x2000;
  viewSetCullCone(v);
  auto t = std::make_unique<EnemyThrown>();
  t->state = 3;
  t->alpha = -0.5f;
  t->burstModels[0] = t->burstModels[1] = tree.Root();
  const struct {
    float z;
    u32 flags;
    bool first;
    size_t runs;
  } cases[] = {
      {50, 0, true, 2},              // both motions play
      {50, 0, false, 1},             // the first one done
      {50, kThrownHidden, true, 0},  // flying unseen
      {-100, 0, true, 0},            // behind the camera
  };
  for (const auto& c : cases) {
    t->flags = c.flags;
    t->position = {0, 0, c.z};
    t->burstMotions[0] = c.first ? motion : nullptr;
    t->burstMotions[1] = motion;
    kpUnitMatrix(&t->task.matrix);
    kpTranslate(&t->task.matrix, 0, 0, c.z);
    kpSet3DControl(0x4);
    kpSetMaterialOverride(0x12, 0x34);
    const auto runs = Drawn([&] { enemyThrownDisplay(&t->task); });
    EXPECT_EQ(runs.size(), c.runs) << c.z << " " << c.flags << " " << c.first;
    EXPECT_EQ(kpGet3DControl(), 0x4u);
    EXPECT_EQ(kpGetMaterialOverrideMask(), 0x12u);
    EXPECT_EQ(kpGetMaterialOverrideValue(), 0x34u);
  }
  kpSet3DControl(0);
  kpSetMaterialOverride(0, 0);
}

}  // namespace
