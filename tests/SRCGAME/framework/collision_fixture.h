// Shared set-up of the collision tests: the image mapped for the kit's loaded records, an identity
// matrix stack, no released owners, empty lists and pools, and small helpers for heads and for the
// triangle most cases use.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "kit/collision_writer.h"
#include "kit/reports.h"

namespace coltest {

// The owner ids differ so that a test can tell from otherOwner which side a record names. They
// also index taskSystem.released, where a 1 marks the owner as released.
constexpr TaskId kWorldOwner = 1190;
constexpr TaskId kColliderOwner = 1200;
constexpr TaskId kStageOwner = 98;

// Follows next from the head until null and keeps the chain's order, so callers can check sorting
// as well as the number of records. A null head gives an empty vector. The pointers are borrowed
// from the contact pool.
inline std::vector<ContactRecord*> Records(ContactRecord* head) {
  std::vector<ContactRecord*> out;
  for (ContactRecord* r = head; r; r = r->next) out.push_back(r);
  return out;
}

// The triangle (0, 0, 0), (10, 0, 0), (0, 0, 10) in the plane y = 0, facing up (+y) when single-sided.
inline kit::MeshSpec UpTriangle(bool doubleSided = false, s16 attribute = 7, s16 hitFlags = 1) {
  kit::MeshSpec m;
  m.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  kit::StripSpec s;
  s.indexes = {0, 1, 2};
  // With this flag the order 0, 1, 2 faces +y, against the right-handed cross product: (10, 0, 0)
  // x (0, 0, 10) is (0, -100, 0).
  s.winding = true;
  s.doubleSided = doubleSided;
  s.attribute = attribute;
  s.hitFlags = hitFlags;
  m.strips = {s};
  return m;
}

// A node's hit flags travel in its attribute field. They are separate from the hitFlags of the
// mesh's strips, and a collider's mask has to meet both.
inline kit::DefSpec MeshNode(const kit::MeshSpec& mesh, s16 hitFlags = 1) {
  kit::DefSpec d;
  d.kind = kCollisionShapeMesh;
  d.attribute = hitFlags;
  d.mesh = mesh;
  return d;
}

// Compares axis by axis, not by distance. A NaN coordinate fails, because comparisons with NaN are
// false.
inline ::testing::AssertionResult NearPoint(const Point3& got, const Point3& want, float tol = 1e-4f) {
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") vs (" << want.x << ", "
                                       << want.y << ", " << want.z << ")";
}

class CollisionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(dvMapMemory()); }
  static void TearDownTestSuite() { dvUnmapMemory(); }

  void SetUp() override {
    // The stack's storage belongs to the fixture object, which is new for each test, so it is set
    // up again here. Models are posed at the current matrix when created, hence the identity.
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
    std::memset(taskSystem.released, 0, sizeof taskSystem.released);
    Empty();
    kit::RecordedReports().Clear();
  }
  void TearDown() override {
    // The lists hold pointers to the colliders, so they are emptied before the colliders are
    // freed.
    Empty();
    for (CollisionModel* m : models_) collisionFreeModel(m);
    for (CollisionMeshModel* m : meshModels_) collisionFreeMeshModel(m);
    for (CollisionSegment* s : segments_) collisionFreeSegment(s);
    for (CollisionSphere* s : spheres_) collisionFreeSphere(s);
    for (CollisionCapsule* c : capsules_) collisionFreeCapsule(c);
    std::memset(taskSystem.released, 0, sizeof taskSystem.released);
  }
  // Frees every chunk of the lists and the pools.
  static void Empty() {
    // A null hook brings back the default allocator after tests that make allocations fail. The
    // lists are cleared before the check, so that the pass runs over nothing and writes to no head
    // left from an earlier case; with nothing registered it only empties the pools.
    collisionState.allocate = nullptr;
    collisionResetFrame();
    collisionCheckAll();
  }

  // With the default group and mask of 1, two models meet each other. The fixture owns the model
  // until TearDown, so a test must not free it.
  CollisionModel* Model(const std::vector<kit::DefSpec>& tree, s32 group = 1, s32 mask = 1, s32 kind = 0) {
    CollisionModel* m = collisionCreateModel(group, mask, kind, kit::PlaceDefTree(arena_, tree));
    if (m) models_.push_back(m);
    return m;
  }
  CollisionMeshModel* MeshModel(const std::vector<kit::DefSpec>& tree) {
    CollisionMeshModel* m = collisionCreateMeshModel(kit::PlaceDefTree(arena_, tree));
    if (m) meshModels_.push_back(m);
    return m;
  }
  CollisionSegment* Segment(TaskId owner = kColliderOwner) { return Keep(segments_, collisionAllocSegment(owner)); }
  CollisionSphere* Sphere(TaskId owner = kColliderOwner) { return Keep(spheres_, collisionAllocSphere(owner)); }
  CollisionCapsule* Capsule(TaskId owner = kColliderOwner) { return Keep(capsules_, collisionAllocCapsule(owner)); }

  // Remembers the collider for TearDown and passes it through. A null is handed back but not
  // stored, so tests of failed allocations can use these helpers too.
  template <class T>
  static T* Keep(std::vector<T*>& v, T* p) {
    if (p) v.push_back(p);
    return p;
  }

  Matrix44 stack_[32];
  kit::ImageArena arena_;
  std::vector<CollisionModel*> models_;
  std::vector<CollisionMeshModel*> meshModels_;
  std::vector<CollisionSegment*> segments_;
  std::vector<CollisionSphere*> spheres_;
  std::vector<CollisionCapsule*> capsules_;
};

}  // namespace coltest
