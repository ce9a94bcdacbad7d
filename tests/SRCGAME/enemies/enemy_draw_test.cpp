// Drawing on the recording queue. The carried-model draw: a flash model extending along -z placed at a muzzle
// point pair comes out of the muzzle toward the direction point.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/framework/zb_fixture.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/zb_motion_writer.h"

namespace {

class EnemyDrawTest : public zbtest::ZbTest {};

TEST_F(EnemyDrawTest, ACarriedFlashLiesOutOfTheMuzzleOnTheDirectionSide) {
  kit::VertexListWriter vertices;
  vertices.Chunk(kCnkVertex, 0, {{-0.05f, 0.0f, -0.5f}, {0.05f, 0.0f, -0.5f}, {0.0f, 0.0f, -2.0f}}).End();
  kit::PolygonListWriter polygons;
  polygons.Strips(kCnkStrip, 0, {kit::Strip{{{0}, {1}, {2}}}}).End();
  kit::ChunkModelData flash(&vertices, &polygons);
  kit::NodeSpec node;
  node.lists = flash.model();
  kit::NodeTree tree({node});
  kit::ZbMotionWriter w(7, 1);
  const ZbMotion* motion = w.Track({.flags = 0}).Motion();

  // A kind-8 muzzle pair (base, then direction point), moved 20 ahead of the camera.
  const Point3 pair[2] = {{-1.253f, -8.7755f, 20.9236f}, {-1.0121f, -7.6801f, 20.9236f}};
  const auto screen = [](const Point3& p) {
    const std::array<double, 3> v{p.x, p.y, p.z};
    return std::array<double, 2>{zbtest::ScreenX(v), zbtest::ScreenY(v)};
  };
  const auto base = screen(pair[0]), ahead = screen(pair[1]);
  const auto runs = Drawn([&] { enemyLibDrawCarried(tree.Root(), motion, 0.0f, pair); });
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].v.size(), 3u);
  for (const auto& v : runs[0].v) {
    // The direction has no z: the flash stays at the muzzle's depth (within its own width).
    EXPECT_NEAR(1.0 / v.rhw, 20.9236, 0.06);
    const double dx = v.x - base[0], dy = v.y - base[1];
    EXPECT_GT(dx * (ahead[0] - base[0]) + dy * (ahead[1] - base[1]), 0.0) << v.x << " " << v.y;
  }
  // The tip (2 along) lies beyond the direction point (1.12 along).
  const auto& tip = runs[0].v[2];
  EXPECT_GT(std::hypot(tip.x - base[0], tip.y - base[1]), std::hypot(ahead[0] - base[0], ahead[1] - base[1]));

  // Without a motion nothing is drawn.
  EXPECT_TRUE(Drawn([&] { enemyLibDrawCarried(tree.Root(), nullptr, 0.0f, pair); }).empty());
}

}  // namespace

namespace {

// The body's display on the recording queue: a body in view draws its posed model; one faded out by
// distance is marked culled and draws nothing.
class EnemyBodyDrawTest : public zbtest::ZbTest {};

TEST_F(EnemyBodyDrawTest, TheDistanceFadeCullsOrDrawsThePosedModel) {
  kit::VertexListWriter vertices;
  vertices.Chunk(kCnkVertex, 0, {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}}).End();
  kit::PolygonListWriter polygons;
  polygons.Strips(kCnkStrip, 0, {kit::Strip{{{0}, {1}, {2}}}}).End();
  kit::ChunkModelData body(&vertices, &polygons);
  kit::NodeSpec node;
  node.lists = body.model();
  kit::NodeTree tree({node});
  kit::ZbMotionWriter w(kZbWorkTypeAngle32, 1);
  kit::ZbTrack track;
  track.flags = kZbPosition | kZbAngle32;
  track.position = {{0.0f, 0.0f, 0.0f}};
  track.angle32 = {{0, 0, 0}};
  ZbMotion* motion = w.Track(track).Motion();
  ZbMotion* work = zbCreateMotionWork(tree.Root(), motion, 1);
  ASSERT_NE(work, nullptr);
  ASSERT_EQ(zbMotionWorkCopyFrame(tree.Root(), work, 0, motion, 0), 1);

  ViewRecord* v = stageMainView();
  v->position = {0, 0, 0};
  v->direction = {0, 0, 1};
  v->angle = 0x2000;
  viewSetCullCone(v);
  auto b = std::make_unique<EnemyBody>();
  b->model = tree.Root();
  b->work[0] = work;
  b->fadeSphere = &enemyBodyShapesKind0.fade;
  b->params = &enemyHumanoidParamsKind0;
  for (float z : {50.0f, 2000.0f}) {
    const bool culled = z > 1200.0f;  // beyond twice the view radius of 600
    kpTranslate(nullptr, 0.0f, 0.0f, z);
    const auto runs = Drawn([&] { enemyBodyDisplay(&b->task); });
    kpUnitMatrix(nullptr);
    EXPECT_EQ((b->member.flags & kBodyCulled) != 0, culled) << z;
    EXPECT_EQ(runs.empty(), culled) << z;
  }
  // Hidden or inactive bodies draw nothing and keep their flags.
  for (u32 f : {u32{kBodyHidden}, u32{kBodyInactive}}) {
    b->member.flags = f;
    kpTranslate(nullptr, 0.0f, 0.0f, 50.0f);
    EXPECT_TRUE(Drawn([&] { enemyBodyDisplay(&b->task); }).empty());
    kpUnitMatrix(nullptr);
    EXPECT_EQ(b->member.flags, f);
  }
  dvMemFree(work);
}

}  // namespace
