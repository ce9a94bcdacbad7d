// Posing collision models and mesh models by a zb motion and by a keyed motion: radii scaled by the y
// scales only, the keyed walkers' linear keys and kind-0 nodes, the mesh box and buffers, the markers.
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/zbMotionCollision.h"
#include "collision_fixture.h"
#include "kit/motion_writer.h"
#include "kit/zb_motion_writer.h"

namespace coltest {
namespace {

using ZbPoseTest = CollisionTest;

kit::DefSpec SphereNode(Point3 centre, float radius) {
  kit::DefSpec d;
  d.kind = kCollisionShapeSphere;
  d.sphere = {centre, radius};
  return d;
}

float Element15() {
  Matrix44 m;
  kpGetMatrix(&m);
  return m.m[15];
}

// A sphere under a node whose track scales: the radius takes the y scale only, the centre every axis.
TEST_F(ZbPoseTest, SphereRadiusTakesTheYScaleOfItsAncestorsTrack) {
  struct Case {
    Vector3 scale;
    float radius;
    Point3 centre;
  };
  for (const Case& c :
       {Case{{1, 2, 1}, 3.0f, {1, 0, 0}}, Case{{2, 1, 1}, 1.5f, {2, 0, 0}}, Case{{1, 2, 3}, 3.0f, {1, 0, 0}}}) {
    kit::DefSpec root;
    root.children = {SphereNode({1, 0, 0}, 1.5f)};
    CollisionModel* m = Model({root});
    ASSERT_NE(m, nullptr);
    kit::ZbMotionWriter w(4, 1);
    const ZbMotion* motion = w.Track({.flags = kZbScale, .scale = {c.scale}}).Track({}).Motion();
    EXPECT_EQ(zbPoseCollisionModel(m, motion, 0.0f), 1);
    const auto* s = static_cast<const SphereRecord*>(m->nodes[1].shape);
    EXPECT_FLOAT_EQ(s->radius, c.radius) << c.scale.x << " " << c.scale.y;
    EXPECT_TRUE(NearPoint(s->centre, c.centre));
    EXPECT_FLOAT_EQ(m->nodes[1].bound.radius, c.radius);
    // The model's sphere started afresh at the root's origin and grew to the shape.
    EXPECT_GE(m->bound.radius, c.radius);
    EXPECT_EQ(kpMatrixStack().depth, 1);
    EXPECT_FLOAT_EQ(Element15(), 1.0f);
  }
}

// Family 2 tracks turn by 16-bit angles; the centre follows the turned node.
TEST_F(ZbPoseTest, SixteenBitAngleTracksTurnTheNodes) {
  kit::DefSpec root = SphereNode({0, 0, 0}, 1.0f);
  root.centre = {4, 0, 0};
  CollisionModel* m = Model({root});
  ASSERT_NE(m, nullptr);
  kit::ZbMotionWriter w(16 | kZbPosition, 2);
  const ZbMotion* motion = w.Track({.flags = kZbPosition | kZbAngle16,
                                    .position = {{0, 0, 0}, {0, 10, 0}},
                                    .angle16 = {{0, 0, 0}, {0, 0, 0x4000}}})
                               .Motion();
  const Point3 before = m->nodes[0].centre;
  EXPECT_EQ(zbPoseCollisionModel(m, motion, 1.0f), 1);
  // Turned a quarter about Z: x goes to y; then moved up 10.
  EXPECT_TRUE(NearPoint(m->nodes[0].centre, {0, 14, 0}));
  EXPECT_TRUE(NearPoint(m->nodes[0].previousCentre, before));
}

// Every translate, rotate and scale of the matrix stack keeps element 15.
TEST_F(ZbPoseTest, MatrixStackTransformsKeepElement15) {
  Matrix44 m;
  kpGetMatrix(&m);
  m.m[15] = 3.0f;
  kpSetMatrix(nullptr, &m);
  const s32 angles[3] = {0x1234, 0x2345, 0x3456};
  const Vector3 v{2, 3, 4};
  kpTranslate(nullptr, 1, 2, 3);
  kpTranslateV(&v);
  kpRotate(angles, 0);
  kpRotate(angles, 1);
  kpRotateX(nullptr, 0x1000);
  kpRotateY(nullptr, 0x2000);
  kpRotateZ(nullptr, 0x3000);
  kpScale(nullptr, 5, 6, 7);
  kpScaleV(&v);
  EXPECT_FLOAT_EQ(Element15(), 3.0f);
}

TEST_F(ZbPoseTest, KeyedMotionPosesAtItsFirstKeysAndKeepsRadiiWhateverItsScale) {
  kit::DefSpec capsule;
  capsule.kind = kCollisionShapeCapsule;
  capsule.capsule = {{0, 0, 0}, {0, 1, 0}, 0.5f};
  CollisionModel* m = Model({capsule});
  ASSERT_NE(m, nullptr);
  kit::MotionWriter w(7, 0, 11);
  w.Block({kit::Points({{0, 5, 0, 0}, {10, 15, 0, 0}}), kit::Angles({{0, 0, 0, 0}}),
           kit::Points({{0, 3, 3, 3}, {10, 1, 1, 1}})});
  EXPECT_EQ(zbCnkPoseCollisionModel(m, w.Record(), 0.0f), 1);
  const auto* c = static_cast<const CapsuleRecord*>(m->nodes[0].shape);
  EXPECT_TRUE(NearPoint(c->a, {5, 0, 0}));
  EXPECT_TRUE(NearPoint(c->b, {5, 3, 0}));
  EXPECT_FLOAT_EQ(c->radius, 0.5f);
  // Half way the keys are linear whatever the kind word asks.
  kit::MotionWriter spline(7, 0x40, 11);
  spline.Block({kit::Points({{0, 5, 0, 0}, {10, 15, 0, 0}}), kit::NullList(), kit::NullList()});
  zbCnkPoseCollisionModel(m, spline.Record(), 5.0f);
  EXPECT_TRUE(NearPoint(c->a, {10, 0, 0}));
  EXPECT_TRUE(NearPoint(c->b, {10, 1, 0}));
}

// Kind-0 nodes: the walkers of one and two lists skip their node step, the three-list walker does not.
TEST_F(ZbPoseTest, KindZeroNodesKeepTheirCentresUnderOneAndTwoListWalkers) {
  struct Case {
    u16 flags;
    bool posed;
  };
  for (const Case& c : {Case{1, false}, Case{3, false}, Case{7, true}}) {
    kit::DefSpec root;
    root.centre = {1, 0, 0};
    CollisionModel* m = Model({root});
    ASSERT_NE(m, nullptr);
    const Point3 centre = m->nodes[0].centre;
    kit::MotionWriter w(c.flags, 0, 2);
    std::vector<kit::KeyList> lists = {kit::Points({{0, 20, 0, 0}})};
    if (c.flags >= 2) lists.push_back(kit::NullList());
    if (c.flags >= 4) lists.push_back(kit::NullList());
    w.Block(lists);
    zbCnkPoseCollisionModel(m, w.Record(), 0.5f);
    if (c.posed) {
      EXPECT_TRUE(NearPoint(m->nodes[0].centre, {21, 0, 0})) << c.flags;
      EXPECT_TRUE(NearPoint(m->nodes[0].previousCentre, centre)) << c.flags;
    } else {
      EXPECT_TRUE(NearPoint(m->nodes[0].centre, centre)) << c.flags;
      EXPECT_TRUE(NearPoint(m->nodes[0].previousCentre, centre)) << c.flags;
    }
  }
}

// Flags above 7 and frames outside the motion pose nothing and leave the start marker.
TEST_F(ZbPoseTest, KeyedMotionsThatCannotBePosedLeaveTheMarker) {
  CollisionModel* m = Model({SphereNode({0, 0, 0}, 1.0f)});
  CollisionMeshModel* mesh = MeshModel({MeshNode(UpTriangle())});
  ASSERT_NE(m, nullptr);
  ASSERT_NE(mesh, nullptr);
  struct Case {
    u16 flags;
    float frame;
  };
  for (const Case& c : {Case{8, 0.0f}, Case{0x2000, 0.0f}, Case{1, 2.0f}, Case{1, -0.5f}}) {
    kit::MotionWriter w(c.flags, 0, 2);
    w.Block({kit::Points({{0, 20, 0, 0}})});
    const Point3 centre = m->nodes[0].centre;
    const s32 current = mesh->nodes[0].mesh->current;
    EXPECT_EQ(zbCnkPoseCollisionModel(m, w.Record(), c.frame), 1);
    EXPECT_EQ(zbCnkPoseCollisionMeshModel(mesh, w.Record(), c.frame), 1);
    EXPECT_EQ(m->bound.radius, -1.0f);
    EXPECT_EQ(mesh->box.min.x, 3.4e-37f);
    EXPECT_TRUE(NearPoint(m->nodes[0].centre, centre));
    EXPECT_EQ(mesh->nodes[0].mesh->current, current);
  }
}

// The box is the smallest one around the first node's posed origin and the world vertices its faces use;
// the buffers flip, the other keeping the pose before.
TEST_F(ZbPoseTest, MeshBoxEnclosesTheFirstOriginAndThePosedFaces) {
  kit::DefSpec root;
  kit::DefSpec mesh = MeshNode(UpTriangle());
  mesh.position = {0, 5, 0};
  root.children = {mesh};
  CollisionMeshModel* m = MeshModel({root});
  ASSERT_NE(m, nullptr);
  CollisionMesh* cm = m->nodes[1].mesh;
  ASSERT_NE(cm, nullptr);
  const Point3 before = collisionMeshCurrent(cm)[1];
  const s32 current = cm->current;
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* motion = w.Track({.flags = kZbPosition, .position = {{100, 0, 0}}}).Track({}).Motion();
  EXPECT_EQ(zbPoseCollisionMeshModel(m, motion, 0.0f), 1);
  EXPECT_TRUE(NearPoint(m->box.min, {100, 0, 0}));
  EXPECT_TRUE(NearPoint(m->box.max, {110, 5, 10}));
  EXPECT_NE(cm->current, current);
  EXPECT_TRUE(NearPoint(collisionMeshCurrent(cm)[1], {110, 5, 0}));
  EXPECT_TRUE(NearPoint(collisionMeshPrevious(cm)[1], before));
  EXPECT_TRUE(NearPoint(cm->faces[0].box.min, {100, 5, 0}));
  EXPECT_TRUE(NearPoint(cm->faces[0].box.max, {110, 5, 10}));

  // The same by a keyed motion of three lists, whose walker poses the kind-0 root too; the one-list
  // walker skips it, so the box starts at the mesh node.
  kit::MotionWriter k(7, 0, 2);
  k.Block({kit::Points({{0, -50, 0, 0}}), kit::NullList(), kit::NullList()})
      .Block({kit::NullList(), kit::NullList(), kit::NullList()});
  EXPECT_EQ(zbCnkPoseCollisionMeshModel(m, k.Record(), 0.0f), 1);
  EXPECT_TRUE(NearPoint(m->box.min, {-50, 0, 0}));
  EXPECT_TRUE(NearPoint(m->box.max, {-40, 5, 10}));
  kit::MotionWriter one(1, 0, 2);
  one.Block({kit::Points({{0, -50, 0, 0}})}).Block({kit::NullList()});
  EXPECT_EQ(zbCnkPoseCollisionMeshModel(m, one.Record(), 0.0f), 1);
  EXPECT_TRUE(NearPoint(m->box.min, {-50, 5, 0}));
  EXPECT_TRUE(NearPoint(m->box.max, {-40, 5, 10}));
}

// Through the collision entry: the motion's tracked points go to the caller's output.
TEST_F(ZbPoseTest, UpdateWithAMotionWritesTrackedPoints) {
  kit::DefSpec root;
  root.tracked = {{{1, 2, 3}, 1}};
  CollisionModel* m = Model({root});
  ASSERT_NE(m, nullptr);
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* motion = w.Track({.flags = kZbPosition, .position = {{10, 0, 0}}}).Motion();
  Point3 out[2] = {};
  collisionUpdateModel(m, motion, 0.0f, out);
  EXPECT_TRUE(NearPoint(out[1], {11, 2, 3}));
}

}  // namespace
}  // namespace coltest
