// Collision models and mesh models: building, the own pose at the current matrix, sphereEnclose and
// tracked points.
#include "KAPPO/kpMatrix.h"
#include "collision_fixture.h"

namespace coltest {
namespace {

using CollisionModelTest = CollisionTest;

// Nodes are stored flat, with a node's children ahead of its next sibling: nodes[0] is the root,
// nodes[1] its leaf and nodes[2] the second root.
TEST_F(CollisionModelTest, ModelWithoutShapeNodesKeepsARadiusZeroSphereAtItsOrigin) {
  kit::DefSpec leaf;
  leaf.position = {3, 0, 0};
  kit::DefSpec root;
  root.kind = 5;  // no shape
  root.position = {0, 2, 0};
  root.children = {leaf};
  // Creation poses the model at the current matrix, so this must come first. The leaf ends at (5 +
  // 0 + 3, 6 + 2 + 0, 7) = (8, 8, 7), the sum of the matrix, root and leaf positions.
  kpTranslate(nullptr, 5, 6, 7);
  CollisionModel* m = Model({root, kit::DefSpec{}});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->nodeCount, 3);
  EXPECT_TRUE(NearPoint(m->bound.centre, {5, 6, 7}));
  EXPECT_EQ(m->bound.radius, 0.0f);
  // Centres follow the nodes all the same, and creation posed twice.
  EXPECT_TRUE(NearPoint(m->nodes[1].centre, {8, 8, 7}));
  EXPECT_TRUE(NearPoint(m->nodes[1].previousCentre, m->nodes[1].centre));
  EXPECT_EQ(m->nodes[0].shape, nullptr);
}

// The sphere's centre is scaled from x = 1 to 2, but its radius stays 1.5. The box reaches 2, 3
// and 4 from its centre (10, 0, 0), so corner 0 is (8, -3, -4), corner 6 is (12, 3, 4) and the
// bounding radius is the square root of 29.
TEST_F(CollisionModelTest, SphereRadiusIgnoresScaleWhileBoxCornersAreScaled) {
  kit::DefSpec sphere;
  sphere.kind = kCollisionShapeSphere;
  sphere.attribute = 9;
  sphere.sphere = {{1, 0, 0}, 1.5f};
  sphere.scale = {2, 2, 2};
  kit::DefSpec box;
  box.kind = kCollisionShapeBox;
  box.box = kit::BoxOf({-1, -1, -1}, {1, 1, 1});
  box.scale = {2, 3, 4};
  box.position = {10, 0, 0};
  CollisionModel* m = Model({sphere, box}, 1, 1, 0);
  ASSERT_NE(m, nullptr);
  const auto* s = static_cast<const SphereRecord*>(m->nodes[0].shape);
  EXPECT_EQ(m->nodes[0].kind, kCollisionShapeSphere);
  EXPECT_EQ(m->nodes[0].attribute, 9);
  EXPECT_TRUE(NearPoint(s->centre, {2, 0, 0}));
  EXPECT_FLOAT_EQ(s->radius, 1.5f);
  EXPECT_FLOAT_EQ(m->nodes[0].bound.radius, 1.5f);
  const auto* b = static_cast<const BoxCorners*>(m->nodes[1].shape);
  EXPECT_TRUE(NearPoint(b->corner[0], {8, -3, -4}));
  EXPECT_TRUE(NearPoint(b->corner[6], {12, 3, 4}));
  EXPECT_NEAR(m->nodes[1].bound.radius, std::sqrt(4.0f + 9.0f + 16.0f), 1e-4f);
  // The model's sphere encloses both shapes.
  for (int i = 0; i < 2; ++i) {
    const SphereRecord& n = m->nodes[i].bound;
    const float d = std::sqrt((n.centre.x - m->bound.centre.x) * (n.centre.x - m->bound.centre.x) +
                              (n.centre.y - m->bound.centre.y) * (n.centre.y - m->bound.centre.y) +
                              (n.centre.z - m->bound.centre.z) * (n.centre.z - m->bound.centre.z));
    // A sphere lies inside another when the distance of the centres plus its own radius does not
    // exceed the other's radius.
    EXPECT_LE(d + n.radius, m->bound.radius + 1e-3f) << i;
  }
}

TEST_F(CollisionModelTest, CapsuleNodeTurnedAndMovedByItsDefinition) {
  kit::DefSpec cap;
  cap.kind = kCollisionShapeCapsule;
  cap.capsule = {{0, 0, 0}, {0, 4, 0}, 0.5f};
  cap.position = {1, 0, 0};
  // Angles have 0x10000 units to a full turn. The upper end (0, 4, 0) turns to (-4, 0, 0) and
  // moves by the position to (-3, 0, 0); the node's centre goes from (0, 2, 0) to (-1, 0, 0) in
  // the same way. The bounding radius is half the axis, 2, plus 0.5.
  cap.angles = {0, 0, 0x4000};  // a quarter turn about Z: +y goes to -x
  cap.centre = {0, 2, 0};
  CollisionModel* m = Model({cap});
  const auto* c = static_cast<const CapsuleRecord*>(m->nodes[0].shape);
  EXPECT_TRUE(NearPoint(c->a, {1, 0, 0}));
  EXPECT_TRUE(NearPoint(c->b, {-3, 0, 0}, 1e-3f));
  EXPECT_TRUE(NearPoint(m->nodes[0].centre, {-1, 0, 0}, 1e-3f));
  EXPECT_NEAR(m->nodes[0].bound.radius, 2.5f, 1e-4f);
}

// An update first hands the current centre on as the previous one and then poses the node again.
// Contacts between models take a node's speed from these two centres.
TEST_F(CollisionModelTest, UpdateKeepsThePreviousCentre) {
  kit::DefSpec s;
  s.kind = kCollisionShapeSphere;
  s.sphere = {{0, 0, 0}, 1};
  CollisionModel* m = Model({s});
  kpTranslate(nullptr, 0, 0, 5);
  collisionUpdateModel(m, nullptr, 0, nullptr);
  EXPECT_TRUE(NearPoint(m->nodes[0].previousCentre, {0, 0, 0}));
  EXPECT_TRUE(NearPoint(m->nodes[0].centre, {0, 0, 5}));
  EXPECT_TRUE(NearPoint(m->bound.centre, {0, 0, 5}));
}

// A node that names a shape kind but has no shape is stored with kind none, so code that chooses
// by kind does not follow a null shape. Creation still succeeds and the fault is reported.
TEST_F(CollisionModelTest, ShapeKindWithoutItsShapeCarriesNone) {
  kit::DefSpec s;
  s.kind = kCollisionShapeSphere;
  s.noShape = true;
  kit::DefSpec mesh = MeshNode(UpTriangle());
  mesh.noShape = true;
  CollisionModel* m = Model({s});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->nodes[0].kind, kCollisionShapeNone);
  EXPECT_EQ(m->nodes[0].shape, nullptr);
  CollisionMeshModel* mm = MeshModel({mesh});
  ASSERT_NE(mm, nullptr);
  EXPECT_EQ(mm->nodes[0].mesh, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("collision definition node of a shape kind has its shape"));
}

// The first sphere is grown in place to hold the second. In the general case the new one spans the
// two far ends: for the unequal pair these are y = -2 and y = 7, giving centre 2.5 and radius 4.5.
// Equal spheres have centre distance zero and must come back unchanged.
TEST(SphereEnclose, ContainmentEqualityAndTheGeneralCase) {
  struct Case {
    const char* name;
    SphereRecord s, t, want;
  };
  const Case cases[] = {
      {"S contains T", {{0, 0, 0}, 5}, {{1, 0, 0}, 2}, {{0, 0, 0}, 5}},
      {"T contains S", {{1, 0, 0}, 2}, {{0, 0, 0}, 5}, {{0, 0, 0}, 5}},
      {"equal", {{1, 2, 3}, 2}, {{1, 2, 3}, 2}, {{1, 2, 3}, 2}},
      {"general", {{0, 0, 0}, 1}, {{4, 0, 0}, 1}, {{2, 0, 0}, 3}},
      {"general, unequal", {{0, 0, 0}, 2}, {{0, 6, 0}, 1}, {{0, 2.5f, 0}, 4.5f}},
  };
  for (const Case& c : cases) {
    SphereRecord s = c.s;
    sphereEnclose(&s, &c.t);
    EXPECT_TRUE(NearPoint(s.centre, c.want.centre)) << c.name;
    EXPECT_FLOAT_EQ(s.radius, c.want.radius) << c.name;
  }
}

// Creation fills both vertex buffers with the same pose, so a new model has no motion of its own.
// The matrix takes vertex 1 from (10, 0, 0) to (11, 2, 3). The boxes are flat in y, since the
// triangle lies in the plane y = 2.
TEST_F(CollisionModelTest, MeshModelRightAfterCreationHasEqualBuffers) {
  kpTranslate(nullptr, 1, 2, 3);
  CollisionMeshModel* m = MeshModel({MeshNode(UpTriangle(), 5)});
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->nodeCount, 1);
  EXPECT_EQ(m->nodes[0].hitFlags, 5);
  EXPECT_EQ(m->attribute, 5);
  const CollisionMesh* mesh = m->nodes[0].mesh;
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertexCount, 3);
  EXPECT_EQ(mesh->faceCount, 1);
  EXPECT_EQ(std::memcmp(mesh->bufferA, mesh->bufferB, 3 * sizeof(Point3)), 0);
  EXPECT_TRUE(NearPoint(mesh->bufferA[1], {11, 2, 3}));
  EXPECT_TRUE(NearPoint(mesh->faces[0].box.min, {1, 2, 3}));
  EXPECT_TRUE(NearPoint(mesh->faces[0].box.max, {11, 2, 13}));
  EXPECT_TRUE(NearPoint(m->box.min, {1, 2, 3}));
  EXPECT_TRUE(NearPoint(m->box.max, {11, 2, 13}));

  // Registered static, a sphere on its face sees no surface motion.
  ContactRecord* head = nullptr;
  collisionEntryMeshModelStatic(m, nullptr, kWorldOwner);
  // The centre is 0.5 above the face at y = 2, so the sphere of radius 1 touches it.
  const SphereRecord s{{3, 2.5f, 5}, 1};
  collisionEntrySphere(Sphere(), &s, &head, kColliderOwner, 1);
  collisionCheckAll();
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(NearPoint(static_cast<SphereContact*>(head->detail)->motion, {0, 0, 0}));
}

// A pose overwrites the older buffer and then makes it the current one. The pose before it is
// thereby kept without copying, and surface motion is the difference between the two.
TEST_F(CollisionModelTest, MeshPoseWritesTheOtherBufferAndFlips) {
  CollisionMeshModel* m = MeshModel({MeshNode(UpTriangle())});
  CollisionMesh* mesh = m->nodes[0].mesh;
  const s32 before = mesh->current;
  kpTranslate(nullptr, 0, 4, 0);
  collisionUpdateMeshModel(m, nullptr, 0, nullptr);
  EXPECT_NE(mesh->current, before);
  // Vertex 2 is (0, 0, 10) by definition. The current buffer has it raised by 4, the previous one
  // where creation put it.
  EXPECT_TRUE(NearPoint(collisionMeshCurrent(mesh)[2], {0, 4, 10}));
  EXPECT_TRUE(NearPoint(collisionMeshPrevious(mesh)[2], {0, 0, 10}));
  EXPECT_TRUE(NearPoint(m->box.min, {0, 4, 0}));
  EXPECT_TRUE(NearPoint(m->box.max, {10, 4, 10}));
}

TEST_F(CollisionModelTest, TrackedPointsGoThroughTheMatrix) {
  kit::DefSpec child;
  child.position = {0, 1, 0};
  // Each tracked point is given in the node's space together with the index of the output it is
  // written to, so outputs need not follow the order of the points. The caller's array has to
  // reach the highest index used.
  child.tracked = {{{1, 0, 0}, 2}, {{0, 0, 1}, 0}, {{9, 9, 9}, -1}};
  kit::DefSpec root;
  root.kind = kCollisionShapeSphere;
  root.sphere = {{0, 0, 0}, 1};
  root.position = {10, 0, 0};
  root.children = {child};
  CollisionModel* m = Model({root});
  // A value that no pose here produces, so an output that was not written can be recognised.
  const Point3 untouched{-7, -7, -7};
  Point3 out[3] = {untouched, untouched, untouched};
  kpTranslate(nullptr, 0, 0, 100);
  // The child stands at (10, 1, 100), so (1, 0, 0) arrives as (11, 1, 100) in out[2] and (0, 0, 1)
  // as (10, 1, 101) in out[0]. The point with index -1 is reported and skipped.
  collisionEntryModel(m, nullptr, 0, nullptr, kWorldOwner, out);
  EXPECT_TRUE(NearPoint(out[2], {11, 1, 100}));
  EXPECT_TRUE(NearPoint(out[0], {10, 1, 101}));
  EXPECT_TRUE(NearPoint(out[1], untouched));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("tracked point output index >= 0"));
  // Without an output, or after the call, nothing is written.
  out[2] = untouched;
  collisionUpdateModel(m, nullptr, 0, nullptr);
  EXPECT_TRUE(NearPoint(out[2], untouched));

  // Mesh models write theirs the same way.
  kit::DefSpec meshNode = MeshNode(UpTriangle());
  meshNode.tracked = {{{0, 0, 0}, 1}};
  CollisionMeshModel* mm = MeshModel({meshNode});
  // The translation by 100 along z is still the current matrix, so the node's origin comes out at
  // (0, 0, 100).
  collisionUpdateMeshModel(mm, nullptr, 0, out);
  EXPECT_TRUE(NearPoint(out[1], {0, 0, 100}));
}

}  // namespace
}  // namespace coltest
