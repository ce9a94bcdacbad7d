// The collision lists: chunks of 50, the 2,500-entry limit of a frame, registration details, the
// contact pools' limit, failed allocations and the kernel hooks.
#include <cstdlib>

#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collisionList.h"
#include "collision_fixture.h"

namespace coltest {
namespace {

using CollisionListTest = CollisionTest;

// With 50 entries to a chunk, index names the chunk being filled and count the entries in it.
// After 51 registrations both are 1: sphere 49 sits in the last slot of chunk 0 and sphere 50 in
// the first of chunk 1.
TEST_F(CollisionListTest, FiftyFirstRegistrationStartsTheSecondChunk) {
  std::vector<CollisionSphere*> spheres;
  const SphereRecord s{{0, 0, 0}, 1};
  for (int i = 0; i < 51; ++i) {
    spheres.push_back(Sphere());
    collisionEntrySphere(spheres.back(), &s, nullptr, kColliderOwner, 1);
  }
  const CollisionList<CollisionEntry>& list = collisionState.spheres;
  EXPECT_EQ(list.index, 1);
  EXPECT_EQ(list.count, 1);
  ASSERT_NE(list.chunks[1], nullptr);
  EXPECT_EQ(list.chunks[0][49].collider, spheres[49]);
  EXPECT_EQ(list.chunks[1][0].collider, spheres[50]);
  // Chunks are allocated only when an entry needs them, so the third does not exist yet.
  EXPECT_EQ(list.chunks[2], nullptr);
  collisionResetFrame();
  for (CollisionEntry* chunk : list.chunks) EXPECT_EQ(chunk, nullptr);
  EXPECT_EQ(list.size(), 0);
}

TEST_F(CollisionListTest, MeshModelEntryAnswersItsPlaceInTheChunk) {
  CollisionMeshModel* m = MeshModel({MeshNode(UpTriangle())});
  ASSERT_NE(m, nullptr);
  // The answer counts from 1 within the chunk, not over the whole list. The static entries below
  // take places 2 to 49, the next entry answers 50, and the one after it opens a new chunk and
  // answers 1 again.
  EXPECT_EQ(collisionEntryMeshModel(m, nullptr, 0, nullptr, kWorldOwner, nullptr), 1);
  for (int i = 2; i <= 49; ++i) collisionEntryMeshModelStatic(m, nullptr, kWorldOwner);
  EXPECT_EQ(collisionEntryMeshModel(m, nullptr, 0, nullptr, kWorldOwner, nullptr), 50);
  EXPECT_EQ(collisionEntryMeshModel(m, nullptr, 0, nullptr, kWorldOwner, nullptr), 1);
}

// Exactly 2,500 entries fill all 50 chunks without a report; the 2,501st is dropped and reported, its
// head is still cleared, and clearing afterwards frees the 50 chunks and nothing beyond (the sanitizer run
// catches a 51st chunk pointer).
TEST_F(CollisionListTest, TwoThousandFiveHundredEntriesAndTheDroppedNext) {
  // One sphere serves for all the registrations: the list holds entries, and the same collider may
  // stand in many of them.
  CollisionSphere* sphere = Sphere();
  const SphereRecord s{{0, 0, 0}, 1};
  // The second round starts from the cleared list of the first, so it also shows that a list can
  // be filled again after a reset.
  for (int extra = 0; extra <= 1; ++extra) {
    SCOPED_TRACE(extra ? "2,501" : "2,500");
    kit::RecordedReports().Clear();
    for (int i = 0; i < kCollisionListCapacity; ++i) collisionEntrySphere(sphere, &s, nullptr, kColliderOwner, 1);
    EXPECT_EQ(collisionState.spheres.size(), kCollisionListCapacity);
    // A full list has its index one past the last chunk, at 50, where there is no chunk to read.
    // Code that walks the list has to stop before it.
    EXPECT_EQ(collisionState.spheres.index, kCollisionListChunks);
    EXPECT_TRUE(kit::RecordedReports().assertions.empty());
    if (extra) {
      // The head starts out pointing at a dummy, so a null afterwards proves that the registration
      // wrote it.
      ContactRecord dummy{};
      ContactRecord* head = &dummy;
      collisionEntrySphere(sphere, &s, &head, kColliderOwner, 1);
      EXPECT_EQ(head, nullptr);
      EXPECT_EQ(collisionState.spheres.size(), kCollisionListCapacity);
      EXPECT_TRUE(kit::RecordedReports().HasAssertion("collision list holds at most 2500 entries a frame"));
    }
    collisionCheckAll();  // walks the full list
    collisionResetFrame();
    for (CollisionEntry* chunk : collisionState.spheres.chunks) EXPECT_EQ(chunk, nullptr);
    EXPECT_EQ(collisionState.spheres.size(), 0);
  }
}

// Equal end points give a segment no direction. It is turned away before a chunk is allocated,
// which is why chunks[0] stays null, but its head is still cleared so that no old contacts remain
// visible.
TEST_F(CollisionListTest, CoincidentSegmentOnlyClearsItsHead) {
  CollisionSegment* seg = Segment();
  ContactRecord dummy{};
  ContactRecord* head = &dummy;
  const Point3 p{3, 4, 5};
  collisionEntrySegment(seg, &p, &p, &head, kColliderOwner, 1);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(collisionState.segments.size(), 0);
  EXPECT_EQ(collisionState.segments.chunks[0], nullptr);
}

TEST_F(CollisionListTest, RegistrationsStoreTheirBounds) {
  // The collider keeps the owner given at allocation, here 77, while the list entry keeps the one
  // given at registration. The two may differ.
  CollisionSegment* seg = Segment(77);
  // The segment is 10 long, so its bounding sphere has the midpoint (0, 3, 4) as centre and radius
  // 5, and its direction is (0, 6, 8) / 10. The capsule below adds its own radius of 2, which
  // makes 7.
  const Point3 a{0, 0, 0}, b{0, 6, 8};
  collisionEntrySegment(seg, &a, &b, nullptr, kColliderOwner, 3);
  EXPECT_EQ(seg->owner, 77);
  EXPECT_EQ(seg->hitMask, 3);
  EXPECT_TRUE(NearPoint(seg->bound.centre, {0, 3, 4}));
  EXPECT_FLOAT_EQ(seg->bound.radius, 5);
  EXPECT_TRUE(NearPoint(seg->line.direction, {0, 0.6f, 0.8f}));

  CollisionCapsule* cap = Capsule(78);
  const Point3 ref{1, 1, 1};
  ContactRecord** noHead = nullptr;
  collisionEntryCapsule(cap, &ref, &a, &b, 2, noHead, kColliderOwner, 4);
  EXPECT_TRUE(NearPoint(cap->bound.centre, {0, 3, 4}));
  EXPECT_FLOAT_EQ(cap->bound.radius, 7);
  EXPECT_TRUE(NearPoint(cap->reference, ref));
  EXPECT_EQ(collisionState.capsules.size(), 1);
  EXPECT_EQ(collisionState.capsules.at(0).owner, kColliderOwner);
}

// A mesh model with a head under 1,250 spheres over its triangle: one sphere without a head (one record),
// 1,249 with heads (two records each) leave one free record in the pool, so the last sphere's contact,
// which needs two, is dropped on both sides.
TEST_F(CollisionListTest, FullContactPoolDropsTheContactOnBothSides) {
  // The pool has room for 2,500 records, and a contact takes one record for each side that has a
  // head.
  CollisionMeshModel* m = MeshModel({MeshNode(UpTriangle())});
  ContactRecord* worldHead = nullptr;
  collisionEntryMeshModelStatic(m, &worldHead, kWorldOwner);
  const SphereRecord s{{2, 0.5f, 2}, 1};
  // This is 2499 / 2 + 1 = 1250 spheres with heads. Together with the headless one, the first
  // 1,249 of them use 1 + 2 * 1249 = 2,499 records.
  const int withHeads = (kCollisionListCapacity - 1) / 2 + 1;
  std::vector<ContactRecord*> heads(withHeads, nullptr);
  // The headless sphere makes the count odd. Without it 1,250 pairs would fill the pool exactly,
  // and the case of one free record for a contact that needs two would not arise.
  collisionEntrySphere(Sphere(), &s, nullptr, kColliderOwner, 1);
  for (int i = 0; i < withHeads; ++i) collisionEntrySphere(Sphere(), &s, &heads[i], kColliderOwner, 1);
  collisionCheckAll();
  EXPECT_EQ(collisionState.contacts.size(), kCollisionListCapacity - 1);
  // The world hears the headless sphere and 1,249 others, which is again 1,250. The last sphere is
  // missing here as well as in its own head.
  EXPECT_EQ(Records(worldHead).size(), static_cast<size_t>(withHeads));
  for (int i = 0; i + 1 < withHeads; ++i) {
    ASSERT_NE(heads[i], nullptr) << i;
    EXPECT_NE(heads[i]->detail, nullptr);
  }
  EXPECT_EQ(heads.back(), nullptr);
  for (ContactRecord* r : Records(worldHead)) {
    ASSERT_NE(r->detail, nullptr);
    EXPECT_EQ(r->type, kContactSphere);
  }
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("collision list holds at most 2500 entries a frame"));
}

// Stands in for an allocator that has run out of memory.
void* NoMemory(u32) { return nullptr; }

TEST_F(CollisionListTest, FailedAllocationsAnswerNullAndDropTheAppend) {
  // Allocated before the hook is swapped, so that the registration further down has a valid
  // collider and fails at the list's chunk.
  CollisionSphere* sphere = Sphere();
  const SphereRecord s{{0, 0, 0}, 1};
  ContactRecord dummy{};
  ContactRecord* head = &dummy;
  collisionState.allocate = NoMemory;
  EXPECT_EQ(collisionAllocSphere(1), nullptr);
  EXPECT_EQ(collisionAllocSegment(1), nullptr);
  EXPECT_EQ(collisionAllocCapsule(1), nullptr);
  EXPECT_EQ(collisionCreateModel(1, 1, 0, kit::PlaceDefTree(arena_, {kit::DefSpec{}})), nullptr);
  EXPECT_EQ(collisionCreateMeshModel(kit::PlaceDefTree(arena_, {MeshNode(UpTriangle())})), nullptr);
  collisionEntrySphere(sphere, &s, &head, kColliderOwner, 1);
  // The head is cleared even though the entry was dropped, so the caller does not go on reading
  // contacts of an earlier frame.
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(collisionState.spheres.size(), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("collision list chunk allocated"));
  collisionState.allocate = nullptr;

  // What a failed allocation answered registers nothing, and says so.
  head = &dummy;
  // The allocator works again here, so the null collider alone is the reason for the refusal. The
  // head is cleared in this case too.
  collisionEntrySphere(nullptr, &s, &head, kColliderOwner, 1);
  collisionEntryModel(nullptr, nullptr, 0, nullptr, kColliderOwner, nullptr);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(collisionState.spheres.size(), 0);
  EXPECT_EQ(collisionState.models.size(), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("collision entry has a collider"));
}

// A pool chunk that cannot be allocated drops the contact whole: no record without its detail.
int g_allocationsLeft = 0;
// Grants as many allocations as the counter allows and then answers null. The counter goes on
// falling below zero, so it has to be set anew before each check.
void* Rationed(u32 size) { return g_allocationsLeft-- > 0 ? std::malloc(size) : nullptr; }

TEST_F(CollisionListTest, ContactWithoutPoolMemoryIsDroppedWhole) {
  CollisionMeshModel* m = MeshModel({MeshNode(UpTriangle())});
  ContactRecord* worldHead = nullptr;
  ContactRecord* sphereHead = nullptr;
  const SphereRecord s{{2, 0.5f, 2}, 1};
  collisionEntryMeshModelStatic(m, &worldHead, kWorldOwner);
  collisionEntrySphere(Sphere(), &s, &sphereHead, kColliderOwner, 1);
  // The hook is set after the registrations, so the ration is spent by the check alone. The check
  // leaves the collider lists as they are, which lets the same two entries be tested three times.
  collisionState.allocate = Rationed;
  for (int allowed = 0; allowed <= 1; ++allowed) {
    g_allocationsLeft = allowed;  // none, or the detail chunk only
    collisionCheckAll();
    EXPECT_EQ(worldHead, nullptr);
    EXPECT_EQ(sphereHead, nullptr);
    EXPECT_EQ(collisionState.contacts.size(), 0);
  }
  // Two allocations are enough: one chunk for the details and one for the records.
  g_allocationsLeft = 2;
  collisionCheckAll();
  collisionState.allocate = nullptr;
  ASSERT_NE(worldHead, nullptr);
  ASSERT_NE(sphereHead, nullptr);
  // Both records point at the one detail of the contact.
  EXPECT_EQ(worldHead->detail, sphereHead->detail);
}

// The task system clears the collider lists before the tasks run and checks after them.
TEST_F(CollisionListTest, ExecPassRegistersAndChecksEveryFrame) {
  blockPoolInit();
  // The hooks are put back to their defaults before the task system starts. The test never calls
  // the collision pass itself, so the contacts below can only come from taskExecFrame.
  taskHooks() = TaskHooks{};
  taskInit();
  // Lies behind the TaskRecord in the task's memory, which is why the task is created with the sum
  // of both sizes.
  struct Own {
    CollisionSphere* sphere;
    ContactRecord* head;
    s32 contactsSeen;
  };
  CollisionMeshModel* m = MeshModel({MeshNode(UpTriangle())});
  // A lambda without captures is needed to pass as a plain function pointer, so the world task
  // reaches its model through this static.
  static CollisionMeshModel* s_model;
  s_model = m;
  auto world = [](TaskRecord* t) { collisionEntryMeshModelStatic(s_model, nullptr, t->id); };
  auto collider = [](TaskRecord* t) {
    Own* own = taskData<Own>(t);
    // The contacts of the last frame have to be read before registering again, because
    // registration clears the head.
    own->contactsSeen = static_cast<s32>(Records(own->head).size());
    const SphereRecord s{{2, 0.5f, 2}, 1};
    collisionEntrySphere(own->sphere, &s, &own->head, t->id, 1);
  };
  taskCreate(nullptr, world, nullptr, nullptr, nullptr, sizeof(TaskRecord), kWorldOwner, 0);
  TaskRecord* c =
      taskCreate(nullptr, collider, nullptr, nullptr, nullptr, sizeof(TaskRecord) + sizeof(Own), kColliderOwner, 0);
  taskData<Own>(c)->sphere = Sphere();
  // The task runs before the check, so in the first frame it sees no contact, although the head is
  // filled when the call returns. The second frame's run then counts that one.
  taskExecFrame();
  EXPECT_EQ(taskData<Own>(c)->contactsSeen, 0);
  ASSERT_NE(taskData<Own>(c)->head, nullptr);
  EXPECT_EQ(taskData<Own>(c)->head->otherOwner, kWorldOwner);
  taskExecFrame();
  EXPECT_EQ(taskData<Own>(c)->contactsSeen, 1);
  // One entry after two frames shows that the list was cleared in between; otherwise there would
  // be two.
  EXPECT_EQ(collisionState.spheres.size(), 1);
  taskDestroyAll();
  EXPECT_EQ(collisionState.spheres.size(), 0);
  EXPECT_EQ(collisionState.meshModels.size(), 0);
  blockPoolFree();
}

}  // namespace
}  // namespace coltest
