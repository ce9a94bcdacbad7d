// The collision pass as tables of geometry: segments, spheres and capsules against the triangles of
// mesh models, object trees and the stage grid; sides, codes and order of the contacts; released owners;
// model pairs.
#include "OTHERS/mathWrap.h"
#include "collision_fixture.h"

namespace coltest {
namespace {

// The three sources of triangles that a collider can meet. Most tables below run over all three,
// because each reaches its faces by its own route but should give the same contacts.
enum class Kind { MeshModel, Object, Stage };
const char* Name(Kind k) { return k == Kind::MeshModel ? "mesh model" : k == Kind::Object ? "object" : "stage"; }

// Adds helpers that create a fresh collider and register it in one step. The fixture keeps the
// colliders until TearDown, while Empty between cases drops only their registrations.
class CollisionPassTest : public CollisionTest {
 protected:
  // Registers the mesh as world geometry of the kind; answers the world's head (none for the stage).
  void AddWorld(Kind kind, const kit::MeshSpec& mesh) {
    switch (kind) {
      case Kind::MeshModel: collisionEntryMeshModelStatic(MeshModel({MeshNode(mesh)}), &worldHead_, kWorldOwner); break;
      case Kind::Object: {
        kit::ObjectSpec leaf;
        leaf.mesh = mesh;
        // The leaf is put under a group, so the faces are found only if the walk goes down into
        // children.
        kit::ObjectSpec group;
        group.kind = kCollisionObjectGroup;
        group.children = {leaf};
        collisionEntryObject(kit::PlaceObjectTree(arena_, {group}), &worldHead_, kWorldOwner);
        break;
      }
      // The stage is set as a whole and not entered in a list, and it takes no head. Its owner is
      // kStageOwner.
      case Kind::Stage: {
        kit::GridWriter grid;
        grid.Vertices(mesh.vertices);
        for (const kit::StripSpec& s : mesh.strips) grid.Face(s);
        collisionSetStage(grid.Place(arena_), kStageOwner);
        break;
      }
    }
  }
  void AddSegment(const Point3& a, const Point3& b, ContactRecord** head, s32 mask = 1) {
    collisionEntrySegment(Segment(), &a, &b, head, kColliderOwner, mask);
  }
  // The owner is used both for the collider and for its registration. Tests that need the two to
  // differ call collisionEntrySphere themselves.
  void AddSphere(const SphereRecord& s, ContactRecord** head, s32 mask = 1, TaskId owner = kColliderOwner) {
    collisionEntrySphere(Sphere(owner), &s, head, owner, mask);
  }
  void AddCapsule(const Point3& ref, const Point3& a, const Point3& b, float r, ContactRecord** head) {
    collisionEntryCapsule(Capsule(), &ref, &a, &b, r, head, kColliderOwner, 1);
  }
  // Registration keeps this address and the check writes through it. The stage does not register
  // it, so tests that read it set it to null between cases.
  ContactRecord* worldHead_ = nullptr;
};

// The point is compared only in cases that expect a contact.
struct SegmentCase {
  const char* name;
  Point3 a, b;
  bool contact;
  Point3 point;
};

// The up-facing single-sided triangle: every kind of world geometry stops segments from the front only.
TEST_F(CollisionPassTest, SegmentAgainstASingleSidedTriangle) {
  // The triangle covers x >= 0, z >= 0, x + z <= 10, with its edges and vertices included. (8, 8)
  // is outside because 8 + 8 > 10. The slanted segment falls from y = 4 to -4, so it meets the
  // plane halfway, at (2, 0, 2). Starting on the plane and going outward is no contact.
  const SegmentCase cases[] = {
      {"from the front", {2, 5, 2}, {2, -5, 2}, true, {2, 0, 2}},
      {"from behind", {2, -5, 2}, {2, 5, 2}, false, {}},
      {"along the outward normal from the surface", {2, 0, 2}, {2, 5, 2}, false, {}},
      {"parallel above", {1, 1, 1}, {5, 1, 1}, false, {}},
      {"lying in the plane", {1, 0, 1}, {5, 0, 1}, false, {}},
      {"through an edge", {5, 5, 0}, {5, -5, 0}, true, {5, 0, 0}},
      {"through a vertex", {0, 5, 0}, {0, -5, 0}, true, {0, 0, 0}},
      {"slanted through the face", {0, 4, 0}, {4, -4, 4}, true, {2, 0, 2}},
      {"beside the triangle", {8, 5, 8}, {8, -5, 8}, false, {}},
      {"short of the plane", {2, 5, 2}, {2, 1, 2}, false, {}},
  };
  for (Kind kind : {Kind::MeshModel, Kind::Object, Kind::Stage}) {
    for (const SegmentCase& c : cases) {
      SCOPED_TRACE(std::string(Name(kind)) + ": " + c.name);
      // Drops the registrations of the case before, whose head variable has gone out of scope.
      Empty();
      worldHead_ = nullptr;
      ContactRecord* head = nullptr;
      AddWorld(kind, UpTriangle());
      AddSegment(c.a, c.b, &head);
      collisionCheckAll();
      ASSERT_EQ(head != nullptr, c.contact);
      if (!c.contact) continue;
      const auto* d = static_cast<const SegmentContact*>(head->detail);
      EXPECT_EQ(head->type, kContactSegment);
      EXPECT_EQ(head->code, 7);  // the face's attribute
      EXPECT_TRUE(NearPoint(d->point, c.point));
      EXPECT_TRUE(NearPoint(d->normal, {0, 1, 0}));
      // The plane is given by the face's first vertex, not by the point that was hit.
      EXPECT_TRUE(NearPoint(d->planePoint, {0, 0, 0}));
      EXPECT_TRUE(NearPoint(d->vertex[2], {0, 0, 10}));
      // The distance runs along the segment from its start a to the hit, not along the normal. The
      // slanted case gives the square root of 4 + 16 + 4, about 4.9, though its start is only 4
      // above the plane.
      EXPECT_NEAR(head->distance,
                  std::sqrt((c.point.x - c.a.x) * (c.point.x - c.a.x) + (c.point.y - c.a.y) * (c.point.y - c.a.y) +
                            (c.point.z - c.a.z) * (c.point.z - c.a.z)),
                  1e-4f);
      // The world is registered without a pose change, so there is neither turn nor motion.
      EXPECT_EQ(d->turn, 0);
      EXPECT_TRUE(NearPoint(d->motion, {0, 0, 0}));
      EXPECT_EQ(head->next, nullptr);
    }
  }
}

// Double-sided faces stop segments from both sides in mesh models; those of the stage and of objects let
// segments through (their reversed normal fails the point-in-triangle step).
TEST_F(CollisionPassTest, SegmentAgainstADoubleSidedTriangle) {
  for (Kind kind : {Kind::MeshModel, Kind::Object, Kind::Stage}) {
    for (bool fromAbove : {true, false}) {
      SCOPED_TRACE(std::string(Name(kind)) + (fromAbove ? " from above" : " from below"));
      Empty();
      ContactRecord* head = nullptr;
      AddWorld(kind, UpTriangle(true));
      // Both directions use the same vertical line through (2, 0, 2), well inside the triangle, so
      // only the side differs.
      const Point3 a{2, fromAbove ? 5.0f : -5.0f, 2}, b{2, fromAbove ? -5.0f : 5.0f, 2};
      AddSegment(a, b, &head);
      collisionCheckAll();
      if (kind != Kind::MeshModel) {
        EXPECT_EQ(head, nullptr);
        continue;
      }
      ASSERT_NE(head, nullptr);
      // Bit 30 set: the reported normal is that of the first triangle's winding, whichever side.
      EXPECT_TRUE(NearPoint(static_cast<const SegmentContact*>(head->detail)->normal, {0, 1, 0}));
      EXPECT_TRUE(NearPoint(static_cast<const SegmentContact*>(head->detail)->point, {2, 0, 2}));
    }
  }
}

// A strip of two triangles: the running winding flips, so both face up.
TEST_F(CollisionPassTest, StripWindingFlipsFromTriangleToTriangle) {
  kit::MeshSpec quad;
  // The indexes 0, 1, 2, 3 give the triangles 0, 1, 2 and 1, 2, 3. Taken in plain index order
  // their cross products point to -y and +y, so the winding has to change from one to the next, or
  // the second would face down.
  quad.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  kit::StripSpec s;
  s.indexes = {0, 1, 2, 3};
  s.winding = true;
  quad.strips = {s};
  for (Kind kind : {Kind::MeshModel, Kind::Stage}) {
    SCOPED_TRACE(Name(kind));
    Empty();
    ContactRecord* first = nullptr;
    ContactRecord* second = nullptr;
    ContactRecord* below = nullptr;
    AddWorld(kind, quad);
    AddSegment({2, 5, 2}, {2, -5, 2}, &first);
    // At (8, 8) the sum is 16, beyond the first triangle's edge x + z = 10, so this segment and
    // the one from below can meet only the second triangle.
    AddSegment({8, 5, 8}, {8, -5, 8}, &second);
    AddSegment({8, -5, 8}, {8, 5, 8}, &below);
    collisionCheckAll();
    EXPECT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(NearPoint(static_cast<const SegmentContact*>(second->detail)->normal, {0, 1, 0}));
    EXPECT_EQ(below, nullptr);
  }
}

// The distance is the height of the centre above the face's plane, even where the nearest point of
// the triangle is an edge or a vertex.
struct SphereCase {
  const char* name;
  SphereRecord s;
  bool contact;
  float distance;
};

// Contact depends on the true distance to the triangle. By the vertex this is the square root of
// 0.36 + 0.25 + 0.36, about 0.98 and within the radius 1; moved out to -0.8 it is about 1.24 and
// misses. In both cases the height is 0.5. A height equal to the radius still counts as touching.
TEST_F(CollisionPassTest, SphereAgainstATriangle) {
  const SphereCase cases[] = {
      {"by a vertex", {{-0.6f, 0.5f, -0.6f}, 1}, true, 0.5f},
      {"by an edge", {{5, 0.5f, -0.6f}, 1}, true, 0.5f},
      {"by the face", {{2, 0.5f, 2}, 1}, true, 0.5f},
      {"touching the plane from above", {{2, 1, 2}, 1}, true, 1},
      {"behind the plane", {{2, -0.5f, 2}, 1}, false, 0},
      {"too far above", {{2, 1.5f, 2}, 1}, false, 0},
      {"near the plane beside the triangle", {{20, 0.5f, 20}, 1}, false, 0},
      {"near the vertex but not within", {{-0.8f, 0.5f, -0.8f}, 1}, false, 0},
  };
  for (Kind kind : {Kind::MeshModel, Kind::Object, Kind::Stage}) {
    for (const SphereCase& c : cases) {
      SCOPED_TRACE(std::string(Name(kind)) + ": " + c.name);
      Empty();
      ContactRecord* head = nullptr;
      AddWorld(kind, UpTriangle());
      AddSphere(c.s, &head);
      collisionCheckAll();
      ASSERT_EQ(head != nullptr, c.contact);
      if (!c.contact) continue;
      const auto* d = static_cast<const SphereContact*>(head->detail);
      EXPECT_EQ(head->type, kContactSphere);
      EXPECT_NEAR(head->distance, c.distance, 1e-5f);
      // The foot is the centre dropped onto the plane and may lie outside the triangle: in the
      // vertex case it is (-0.6, 0, -0.6).
      EXPECT_TRUE(NearPoint(d->foot, {c.s.centre.x, 0, c.s.centre.z}));
      EXPECT_TRUE(NearPoint(d->normal, {0, 1, 0}));
    }
  }
}

// The reference point decides which side the capsule counts as being on; a and b are the ends of
// its axis.
struct CapsuleCase {
  const char* name;
  Point3 ref, a, b;
  float r;
  bool contact;
  float depth;
};

// The first two cases have the same axis as the third, which does touch, but their reference
// points are not in front of the plane, so they give nothing. Near the edge the lower end is
// sqrt(0.01 + 0.09), about 0.316, away, which leaves a depth of about 0.184.
TEST_F(CollisionPassTest, CapsuleAgainstATriangle) {
  const CapsuleCase cases[] = {
      {"reference point on the plane", {2, 0, 2}, {2, 1, 2}, {2, -1, 2}, 0.5f, false, 0},
      {"reference point behind", {2, -3, 2}, {2, 1, 2}, {2, -1, 2}, 0.5f, false, 0},
      // The lower end lies 1 behind the plane: depth 1 + radius.
      {"axis crossing the triangle", {2, 3, 2}, {2, 1, 2}, {2, -1, 2}, 0.5f, true, 1.5f},
      // The lower end is 0.3 above the face: radius - 0.3.
      {"end only coming near", {2, 3, 2}, {2, 0.3f, 2}, {2, 2, 2}, 0.5f, true, 0.2f},
      {"end near an edge from outside",
       {5, 3, -0.3f},
       {5, 0.1f, -0.3f},
       {5, 3, -0.3f},
       0.5f,
       true,
       0.5f - std::sqrt(0.1f * 0.1f + 0.3f * 0.3f)},
      {"lying flat above the face", {2, 3, 2}, {1, 0.2f, 1}, {4, 0.2f, 4}, 0.5f, true, 0.3f},
      {"both ends too far", {2, 3, 2}, {2, 1, 2}, {2, 2, 2}, 0.5f, false, 0},
      {"crossing the plane beside the triangle", {20, 3, 20}, {20, 1, 20}, {20, -1, 20}, 0.5f, false, 0},
  };
  for (Kind kind : {Kind::MeshModel, Kind::Object, Kind::Stage}) {
    for (const CapsuleCase& c : cases) {
      SCOPED_TRACE(std::string(Name(kind)) + ": " + c.name);
      Empty();
      ContactRecord* head = nullptr;
      AddWorld(kind, UpTriangle());
      AddCapsule(c.ref, c.a, c.b, c.r, &head);
      collisionCheckAll();
      ASSERT_EQ(head != nullptr, c.contact);
      if (!c.contact) continue;
      const auto* d = static_cast<const CapsuleContact*>(head->detail);
      EXPECT_EQ(head->type, kContactCapsule);
      // For capsules the record's distance holds the penetration depth, so a larger value means
      // deeper and not farther away.
      EXPECT_NEAR(head->distance, c.depth, 1e-4f);
      EXPECT_NEAR(d->depth, c.depth, 1e-4f);
      // The foot belongs to the reference point, not to the axis. For the flat capsule it is (2,
      // 0, 2), taken from the reference (2, 3, 2).
      EXPECT_TRUE(NearPoint(d->foot, {c.ref.x, 0, c.ref.z}));
      EXPECT_TRUE(NearPoint(d->normal, {0, 1, 0}));
    }
  }
}

// Both sides of a polygon contact share the detail; the world side hears the collider's stored owner as
// code and its registration owner as other owner, the collider the face's attribute and the world's owner.
TEST_F(CollisionPassTest, SidesAndCodesOfAPolygonContact) {
  for (Kind kind : {Kind::MeshModel, Kind::Object, Kind::Stage}) {
    SCOPED_TRACE(Name(kind));
    Empty();
    worldHead_ = nullptr;
    ContactRecord* head = nullptr;
    AddWorld(kind, UpTriangle(false, 31));
    const SphereRecord s{{2, 0.5f, 2}, 1};
    // The stored owner 555 differs from the registration owner, so the test can tell which of the
    // two ends up in code and which in otherOwner.
    collisionEntrySphere(Sphere(555), &s, &head, kColliderOwner, 1);
    collisionCheckAll();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->code, 31);
    EXPECT_EQ(head->otherOwner, kind == Kind::Stage ? kStageOwner : kWorldOwner);
    if (kind == Kind::Stage) {
      // Only the collider hears of stage contacts.
      EXPECT_EQ(collisionState.contacts.size(), 1);
      continue;
    }
    ASSERT_NE(worldHead_, nullptr);
    EXPECT_EQ(worldHead_->code, 555);
    EXPECT_EQ(worldHead_->otherOwner, kColliderOwner);
    // The detail is one object seen from both heads, so a change made through one record would
    // show in the other.
    EXPECT_EQ(worldHead_->detail, head->detail);
  }
}

// The collider's mask must share a bit with the node's flags and with the face's flags; one of
// them missing is enough to rule the face out. In the last case 12 & 4 and 12 & 12 are both
// non-zero, while in the third 1 & 2 is zero at the node.
TEST_F(CollisionPassTest, HitMasksChooseWhatIsTested) {
  struct Case {
    const char* name;
    s16 nodeFlags, faceFlags;
    s32 mask;
    bool contact;
  };
  const Case cases[] = {
      {"all meet", 3, 3, 1, true},
      {"face flags miss", 3, 2, 1, false},
      {"node flags miss", 2, 3, 1, false},
      {"other bits", 4, 12, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Empty();
    ContactRecord* head = nullptr;
    collisionEntryMeshModelStatic(MeshModel({MeshNode(UpTriangle(false, 7, c.faceFlags), c.nodeFlags)}), nullptr,
                                  kWorldOwner);
    AddSphere({{2, 0.5f, 2}, 1}, &head, c.mask);
    collisionCheckAll();
    EXPECT_EQ(head != nullptr, c.contact);
  }
}

// A head's records are in ascending distance; equal distances keep the order in which they were found.
TEST_F(CollisionPassTest, HeadsAreSortedWithTiesInTheOrderFound) {
  // The five heights are 0.5, 0.5, 0.25, 0.75 and 0.5 in order of registration. The lowest comes
  // first, then 1201, 1202 and 1205 as they were found, and 1204 last. The spheres need no heads
  // for the world to get its records, and each code is the sphere's stored owner.
  AddWorld(Kind::MeshModel, UpTriangle());
  AddSphere({{2, 0.5f, 2}, 1}, nullptr, 1, 1201);
  AddSphere({{3, 0.5f, 3}, 1}, nullptr, 1, 1202);
  AddSphere({{1, 0.25f, 1}, 1}, nullptr, 1, 1203);
  AddSphere({{4, 0.75f, 1}, 1}, nullptr, 1, 1204);
  AddSphere({{1, 0.5f, 4}, 1}, nullptr, 1, 1205);
  collisionCheckAll();
  std::vector<s32> codes;
  for (ContactRecord* r : Records(worldHead_)) codes.push_back(r->code);
  EXPECT_EQ(codes, (std::vector<s32>{1203, 1201, 1202, 1205, 1204}));
}

// A mesh model and the stage under two spheres; one owner at a time is released this frame.
TEST_F(CollisionPassTest, ReleasedOwnersNeitherGiveNorGetContacts) {
  // With nobody released, each of the two spheres meets the mesh model and the stage, so the
  // spheres have two records each. The world's head also has two, one for each sphere, since stage
  // contacts do not go there. Releasing an owner takes away its own records and those that name
  // it.
  constexpr TaskId kOther = 1300;
  struct Case {
    TaskId released;
    size_t world, collider, other;  // records in each head
  };
  const Case cases[] = {
      {0, 2, 2, 2},
      {kWorldOwner, 0, 1, 1},
      {kColliderOwner, 1, 0, 2},
      {kStageOwner, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.released);
    Empty();
    // The flag set by the case before has to go, or its owner would stay released in this one.
    std::memset(taskSystem.released, 0, sizeof taskSystem.released);
    worldHead_ = nullptr;
    ContactRecord* head = nullptr;
    ContactRecord* otherHead = nullptr;
    AddWorld(Kind::MeshModel, UpTriangle());
    AddWorld(Kind::Stage, UpTriangle());
    AddSphere({{2, 0.5f, 2}, 1}, &head);
    AddSphere({{2, 0.5f, 2}, 1}, &otherHead, 1, kOther);
    // The owner is released after everything is registered, so the check itself has to look at the
    // table and cannot rely on registration to keep the entries out.
    if (c.released) taskSystem.released[c.released] = 1;
    collisionCheckAll();
    EXPECT_EQ(Records(worldHead_).size(), c.world);
    EXPECT_EQ(Records(head).size(), c.collider);
    EXPECT_EQ(Records(otherHead).size(), c.other);
    for (ContactRecord* r : Records(worldHead_)) EXPECT_NE(r->otherOwner, c.released);
    for (ContactRecord* r : Records(otherHead)) EXPECT_NE(r->otherOwner, c.released);
  }
}

// Surface motion and turn from the previous pose of a mesh model.
TEST_F(CollisionPassTest, SurfaceMotionOfAMovedMesh) {
  // The mode is global, so the end of the test puts it back to 0 for the tests that follow.
  calcAngleSetMode(1);
  kit::MeshSpec big;
  // Large enough that the tested point at x = 1, z = 1 stays inside the triangle through both
  // moves.
  big.vertices = {{-10, 0, -10}, {20, 0, -10}, {-10, 0, 20}};
  kit::StripSpec s;
  s.indexes = {0, 1, 2};
  s.winding = true;
  big.strips = {s};
  // Created at the identity matrix; this pose is what the first motion is measured from.
  CollisionMeshModel* m = MeshModel({MeshNode(big)});

  // Translated: every surface point moved by the translation.
  kpPushMatrixEx();
  kpTranslate(nullptr, 1, 0, 2);
  // Unlike the static registration, this one poses the mesh at the current matrix and enters it.
  // The push and pop around it keep the translation from reaching later calls.
  collisionEntryMeshModel(m, nullptr, 0, nullptr, kWorldOwner, nullptr);
  kpPopMatrixEx();
  ContactRecord* sphereHead = nullptr;
  ContactRecord* segmentHead = nullptr;
  ContactRecord* capsuleHead = nullptr;
  AddSphere({{1, 0.5f, 1}, 1}, &sphereHead);
  AddSegment({1, 5, 1}, {1, -5, 1}, &segmentHead);
  AddCapsule({1, 3, 1}, {1, 1, 1}, {1, -1, 1}, 0.5f, &capsuleHead);
  collisionCheckAll();
  ASSERT_NE(sphereHead, nullptr);
  ASSERT_NE(segmentHead, nullptr);
  ASSERT_NE(capsuleHead, nullptr);
  // The motion is the surface point's current place minus its previous one, and a pure translation
  // gives the same (1, 0, 2) wherever the collider touches.
  EXPECT_TRUE(NearPoint(static_cast<SphereContact*>(sphereHead->detail)->motion, {1, 0, 2}));
  EXPECT_TRUE(NearPoint(static_cast<SegmentContact*>(segmentHead->detail)->motion, {1, 0, 2}));
  EXPECT_TRUE(NearPoint(static_cast<CapsuleContact*>(capsuleHead->detail)->motion, {1, 0, 2}));
  EXPECT_EQ(static_cast<SegmentContact*>(segmentHead->detail)->turn, 0);

  // Turned about y from there: the heading turns by the same angle; the point under the segment came
  // from where the turn took it.
  collisionResetFrame();
  // The earlier entries are gone, so the mesh is not in the list twice and only the new segment is
  // tested.
  kpPushMatrixEx();
  kpTranslate(nullptr, 1, 0, 2);
  // The translation is the same as before, so the previous pose differs from this one only by the
  // turn of 0x1000, a sixteenth of a full turn, about the point (1, 0, 2).
  kpRotateY(nullptr, 0x1000);
  collisionEntryMeshModel(m, nullptr, 0, nullptr, kWorldOwner, nullptr);
  kpPopMatrixEx();
  AddSegment({1, 5, 1}, {1, -5, 1}, &segmentHead);
  collisionCheckAll();
  ASSERT_NE(segmentHead, nullptr);
  const auto* d = static_cast<SegmentContact*>(segmentHead->detail);
  EXPECT_NEAR(d->turn, 0x1000, 2);
  // Where the contact point (1, 0, 1) was before the turn about (1, 0, 2).
  const double t = 0x1000 * 2 * 3.14159265358979 / 65536.0;
  const double lx = 0, lz = -1;  // the point relative to the turn's centre
  // Turns the point back by t, about 0.393 radians. This gives (sin t, -cos t), about (0.383,
  // -0.924), as its place before the turn.
  const double bx = lx * std::cos(t) - lz * std::sin(t), bz = lx * std::sin(t) + lz * std::cos(t);
  // Now minus before: (0 - 0.383, -1 + 0.924), so the expected motion is about (-0.383, 0,
  // -0.076).
  EXPECT_TRUE(NearPoint(d->motion, {static_cast<float>(0 - bx), 0, static_cast<float>(-1 - bz)}, 1e-3f));
  calcAngleSetMode(0);
}

// ---- Model pairs.

kit::DefSpec SphereNode(Point3 c, float r, s16 attribute = 0) {
  kit::DefSpec d;
  d.kind = kCollisionShapeSphere;
  d.attribute = attribute;
  d.sphere = {c, r};
  return d;
}

TEST_F(CollisionPassTest, ModelPairGivesEachSideItsOwnDetail) {
  // The attribute has its top bit set to show that the detail carries it as 0x8001, without the
  // sign spreading into the upper bits.
  CollisionModel* a = Model({SphereNode({0, 0, 0}, 1, 0x8001)}, 1, 2, 11);
  // Contacts measure between the nodes' centres, not the shapes'.
  kit::DefSpec nodeB = SphereNode({0, 0, 0}, 1, 3);
  // The node centres are 1.5 apart. The shapes' centres, with the extra 0.25 in y, would be about
  // 1.52 apart, so the two measures can be told apart below.
  nodeB.position = {1.5f, 0, 0};
  nodeB.sphere.centre = {0, 0.25f, 0};
  CollisionModel* b = Model({nodeB}, 2, 1, 22);
  ContactRecord* ha = nullptr;
  ContactRecord* hb = nullptr;
  collisionEntryModelStatic(a, &ha, 1201);
  // b moved by 0.5 along x since its previous pose.
  kpTranslate(nullptr, -0.5f, 0, 0);
  collisionUpdateModel(b, nullptr, 0, nullptr);
  // The update above put b at x = 1.0. Back at the identity, the registration poses it at 1.5,
  // which makes 1.0 its previous centre and gives a speed of 0.5 along +x.
  kpUnitMatrix(nullptr);
  collisionEntryModel(b, nullptr, 0, &hb, 1202, nullptr);
  collisionCheckAll();
  ASSERT_NE(ha, nullptr);
  ASSERT_NE(hb, nullptr);
  EXPECT_EQ(ha->type, kContactModel);
  // Between models the code is the kind of the other model: a hears 22 and b hears 11.
  EXPECT_EQ(ha->code, 22);
  EXPECT_EQ(ha->otherOwner, 1202);
  EXPECT_EQ(hb->code, 11);
  EXPECT_EQ(hb->otherOwner, 1201);
  EXPECT_FLOAT_EQ(ha->distance, 1.5f);
  // Each side has a detail of its own because the fields are written from its point of view: what
  // is speed for b is otherSpeed for a. Polygon contacts share theirs.
  EXPECT_NE(ha->detail, hb->detail);
  const auto* da = static_cast<const ContactDetail*>(ha->detail);
  const auto* db = static_cast<const ContactDetail*>(hb->detail);
  EXPECT_EQ(da->attribute, 0x8001u);
  EXPECT_EQ(da->otherAttribute, 3u);
  EXPECT_EQ(db->attribute, 3u);
  EXPECT_FLOAT_EQ(da->speed, 0);
  // A node that has not moved has no direction to normalise, so the vector stays zero.
  EXPECT_TRUE(NearPoint(da->direction, {0, 0, 0}));
  EXPECT_FLOAT_EQ(da->otherSpeed, 0.5f);
  EXPECT_TRUE(NearPoint(da->otherDirection, {1, 0, 0}));
  EXPECT_FLOAT_EQ(db->speed, 0.5f);
  EXPECT_TRUE(NearPoint(db->previousCentre, {1, 0, 0}));
  EXPECT_TRUE(NearPoint(db->otherCentre, {0, 0, 0}));
}

// A pair is tested when either model's mask shares a bit with the other's group, and then both
// sides get their record. In the first case 4 & 2 and 8 & 1 are both zero. In the second 2 & 2 is
// enough, although B's mask 8 misses A's group 1.
TEST_F(CollisionPassTest, GroupsAndMasksMustMeetInOneDirection) {
  struct Case {
    const char* name;
    s32 groupA, maskA, groupB, maskB;
    bool contact;
  };
  const Case cases[] = {
      {"neither way", 1, 4, 2, 8, false},
      {"A's mask meets B's group", 1, 2, 2, 8, true},
      {"B's mask meets A's group", 1, 4, 2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Empty();
    ContactRecord* ha = nullptr;
    ContactRecord* hb = nullptr;
    collisionEntryModelStatic(Model({SphereNode({0, 0, 0}, 1)}, c.groupA, c.maskA), &ha, 1201);
    collisionEntryModelStatic(Model({SphereNode({0.5f, 0, 0}, 1)}, c.groupB, c.maskB), &hb, 1202);
    collisionCheckAll();
    EXPECT_EQ(ha != nullptr, c.contact);
    EXPECT_EQ(hb != nullptr, c.contact);
  }
}

// All three spheres overlap one another, the farthest centres being about 0.71 apart with radii of
// 1. The third model therefore keeps exactly one partner, whichever of the first two is released.
TEST_F(CollisionPassTest, ReleasedModelsStayOutOfPairs) {
  for (TaskId released : {1201, 1202}) {
    Empty();
    std::memset(taskSystem.released, 0, sizeof taskSystem.released);
    ContactRecord* heads[3] = {};
    collisionEntryModelStatic(Model({SphereNode({0, 0, 0}, 1)}), &heads[0], 1201);
    collisionEntryModelStatic(Model({SphereNode({0.5f, 0, 0}, 1)}), &heads[1], 1202);
    collisionEntryModelStatic(Model({SphereNode({0.5f, 0.5f, 0}, 1)}), &heads[2], 1203);
    taskSystem.released[released] = 1;
    collisionCheckAll();
    // The owner ids run on from 1201, so subtracting it gives the index of the released model's
    // head.
    EXPECT_EQ(heads[released - 1201], nullptr);
    EXPECT_EQ(Records(heads[2]).size(), 1u);
    EXPECT_EQ(heads[2]->otherOwner, released == 1201 ? 1202 : 1201);
  }
}

// Shapes of every kind against each other, and the node prefilter.
TEST_F(CollisionPassTest, ShapeTableOfModelNodes) {
  kit::DefSpec box;
  box.kind = kCollisionShapeBox;
  box.box = kit::BoxOf({-1, -1, -1}, {1, 1, 1});
  kit::DefSpec capsule;
  capsule.kind = kCollisionShapeCapsule;
  capsule.capsule = {{0, -1, 0}, {0, 1, 0}, 0.5f};
  kit::DefSpec none;
  // A kind without a shape: it should touch nothing at either distance, on either side of the
  // pair.
  none.kind = 1;
  const kit::DefSpec shapes[] = {SphereNode({0, 0, 0}, 1), capsule, box, none};
  // Running over both i and j puts each pair of kinds through the test in both registration
  // orders.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (float gap : {0.2f, 5.0f}) {
        SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j) + " at " + std::to_string(gap));
        Empty();
        ContactRecord* ha = nullptr;
        kit::DefSpec other = shapes[j];
        // Adds the two half widths along x, 0.5 for the capsule and 1 for the others, then takes
        // off 0.2 for an overlap or adds 5 for a clear gap. A sphere against a capsule is placed
        // at 1 + 0.5 - 0.2 = 1.3 or at 6.5.
        other.position = {(i == 1 ? 0.5f : 1.0f) + (j == 1 ? 0.5f : 1.0f) + gap * (gap > 1 ? 1 : -1), 0, 0};
        collisionEntryModelStatic(Model({shapes[i]}), &ha, 1201);
        collisionEntryModelStatic(Model({other}), nullptr, 1202);
        collisionCheckAll();
        const bool touching = gap < 1 && i < 3 && j < 3;
        EXPECT_EQ(ha != nullptr, touching);
      }
    }
  }
}

// The coarse box test of a later model of kind 0x5555 takes only the bounds: a sphere off a box's edge
// touches its bounds but not the box. Registered the other way round the exact test runs.
TEST_F(CollisionPassTest, CoarseBoxTestOnlyForTheLaterModel) {
  kit::DefSpec box;
  box.kind = kCollisionShapeBox;
  box.box = kit::BoxOf({0, 0, 0}, {10, 1, 10});
  // The nearest point of the box is (10, 1, 5), about 0.71 from the centre and so beyond the
  // radius 0.6. Along each axis by itself the sphere does reach the box: it starts at x = 9.9 and
  // y = 0.9, below the box's ends at 10 and 1.
  const kit::DefSpec sphere = SphereNode({10.5f, 1.5f, 5}, 0.6f);
  for (bool sphereFirst : {true, false}) {
    for (s32 kind : {s32{0}, s32{kCollisionKindCoarseBoxes}}) {
      SCOPED_TRACE(std::string(sphereFirst ? "sphere first" : "box first") + ", box kind " + std::to_string(kind));
      Empty();
      ContactRecord* hs = nullptr;
      CollisionModel* s = Model({sphere});
      CollisionModel* b = Model({box}, 1, 1, kind);
      // The order of registration decides which model is the later one of the pair, so the calls
      // are swapped while the geometry stays the same.
      if (sphereFirst) {
        collisionEntryModelStatic(s, &hs, 1201);
        collisionEntryModelStatic(b, nullptr, 1202);
      } else {
        collisionEntryModelStatic(b, nullptr, 1202);
        collisionEntryModelStatic(s, &hs, 1201);
      }
      collisionCheckAll();
      // Of the four combinations only one reports the contact: the box has the coarse kind and was
      // registered after the sphere. In the other three the exact test finds the gap at the edge.
      EXPECT_EQ(hs != nullptr, sphereFirst && kind == kCollisionKindCoarseBoxes);
    }
  }
}

}  // namespace
}  // namespace coltest
