// Loaded records whose counts, links or pointers name more than the data holds: arrays that a count
// runs past the image's end, arrays that are missing, trees that loop, and indexes past the caller's
// output. Each such part is refused and reported, the rest still works.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/clone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "kit/collision_writer.h"
#include "kit/reports.h"
#include "kit/spray_writer.h"

namespace {

// Nominal image addresses: the last bytes of the image, where a record of n entries fits only when n is
// small.
constexpr u32 kImageEnd = 0x21000000u;

template <typename T>
T* AtImageEnd(u32 entries) {
  const u32 nominal = kImageEnd - entries * static_cast<u32>(sizeof(T));
  std::memset(ImagePtr(nominal), 0, entries * sizeof(T));
  return ImagePtr<T>(nominal);
}

class LoadedArraysTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(dvMapMemory()); }
  static void TearDownTestSuite() { dvUnmapMemory(); }
  void SetUp() override {
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
    kit::RecordedReports().Clear();
  }
  Matrix44 stack_[32];
};

TEST_F(LoadedArraysTest, CameraZonesRunningPastTheImageAreNotLookedAt) {
  const PlaneVolume box = kit::BoxVolume({-10, -10, -10}, {10, 10, 10});
  const Point3 inside{1, 1, 1};
  struct Case {
    const char* name;
    bool zonesPastTheEnd;
    bool volumesPastTheEnd;
    const char* report;
  } cases[] = {
      {"zones", true, false, "zones inside the image"},
      {"volumes", false, true, "zone volumes inside the image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::RecordedReports().Clear();
    cameraZoneReset();
    cameraZoneSetCurrent(1, 4);
    // One zone at the image's last bytes, the table claiming two; or its volume there, the zone claiming
    // three of them.
    CameraZone* zone = c.zonesPastTheEnd ? AtImageEnd<CameraZone>(1) : AtImageEnd<CameraZone>(8);
    zone->box = {{-20, -20, -20}, {20, 20, 20}};
    zone->area = 2;
    zone->section = 6;
    PlaneVolume* volume = c.volumesPastTheEnd ? AtImageEnd<PlaneVolume>(1) : nullptr;
    if (volume) *volume = box;
    zone->volumes = volume ? volume : &box;
    zone->volumeCount = c.volumesPastTheEnd ? 3 : 1;
    const CameraZoneTable table{zone, c.zonesPastTheEnd ? 2 : 1};
    cameraZoneSetTable(&table);
    cameraZoneSetPoint(&inside);
    cameraZoneUpdate();
    EXPECT_EQ(cameraZoneGetArea(), 1);
    EXPECT_EQ(cameraZoneGetSection(), 4);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report));
    // The same zone with counts that fit is found.
    const CameraZoneTable fits{zone, 1};
    if (c.zonesPastTheEnd)
      cameraZoneSetTable(&fits);
    else
      zone->volumeCount = 1;
    cameraZoneSetPoint(&inside);
    cameraZoneUpdate();
    EXPECT_EQ(cameraZoneGetArea(), 2);
    cameraZoneReset();
  }
}

TEST_F(LoadedArraysTest, VolumeTriggersRunningPastTheImageAreSkipped) {
  VolumeTrigger* last = AtImageEnd<VolumeTrigger>(1);
  last->volume = kit::BoxVolume({-10, -10, -10}, {10, 10, 10});
  VolumeTrigger here{};
  here.volume = last->volume;
  const VolumeTriggerList pastTheEnd{last, 4}, fits{&here, 1};
  const Point3 p{0, 0, 0};
  const VolumeTrigger* slot = nullptr;
  volumeTriggerReset();
  volumeTriggerAddList(&fits);
  volumeTriggerAddList(&pastTheEnd);
  volumeTriggerAddPoint(&p, &slot);
  volumeTriggerCheckAll();
  EXPECT_EQ(slot, &here);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("volume triggers inside the image"));
  volumeTriggerReset();
}

TEST_F(LoadedArraysTest, SprayTemplateArraysPastTheImageAndTreesThatLoop) {
  kit::SprayTemplateWriter w;
  w.Outer(kit::BoxVolume({-5, -5, -5}, {5, 5, 5})).Item({1, 2, 3}).Volume(kit::BoxVolume({0, 0, 0}, {1, 1, 1}), {});
  kit::SprayNodeSpec node;
  node.colours = {0x11111111u};
  node.codes = {0};
  w.Nodes({node, node});
  SprayTemplate source = *w.Build();
  // Items at the image's last bytes with a count that runs past it.
  SprayItem* items = AtImageEnd<SprayItem>(1);
  source.items = items;
  source.itemCount = 1000;
  sprayTargetReset();
  SprayTarget* t = sprayTargetCreatePlain(&source);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->itemCount, 0);
  EXPECT_EQ(t->volumeCount, 1);
  EXPECT_NE(t->nodes, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("spray items inside the image"));
  sprayTargetFree(t);

  // The second node's sibling leads back to the first: the tree is not copied, the rest of the target is.
  std::vector<ObjectNode> loop(2);
  std::memcpy(loop.data(), source.nodes, sizeof(ObjectNode));
  std::memcpy(&loop[1], source.nodes->sibling, sizeof(ObjectNode));
  loop[0].sibling = &loop[1];
  loop[1].sibling = &loop[0];
  source.nodes = loop.data();
  source.itemCount = 0;
  kit::RecordedReports().Clear();
  t = sprayTargetCreatePlain(&source);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nodes, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("spray node tree meets each node once"));
  sprayTargetUpdateColors(t);
  sprayTargetFree(t);
}

TEST_F(LoadedArraysTest, ShadowModelListsPastTheImageDrawNothing) {
  // A loaded model whose volume-strip chunk, in the image's last bytes, claims more words than are left.
  u16* strips = AtImageEnd<u16>(3);
  strips[0] = kCnkVolumeStrip;
  strips[1] = 200;
  strips[2] = 1;
  u32* vertices = ImagePtr<u32>(0x20FF0000u);
  vertices[0] = kCnkVertex | 5u << 16;
  vertices[1] = 3u << 16;
  ChunkModel* model = ImagePtr<ChunkModel>(0x20FF0100u);
  *model = ChunkModel{vertices, strips, {0, 0, 0}, 0};
  EXPECT_EQ(zbDrawShadowVolume(model), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("shadow model lists inside the image"));
  // Its vertex list, claiming more points than the image holds after it, is refused by draw mode 6.
  kit::RecordedReports().Clear();
  u32* last = AtImageEnd<u32>(2);
  last[0] = kCnkVertex;
  last[1] = 100u << 16;
  model->vertexList = last;
  EXPECT_EQ(zbDrawShadowApexModel(model), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("volume model list inside the image"));
}

TEST_F(LoadedArraysTest, ClonesFollowLoadedRecordsOnlyIntoTheImage) {
  clonePoolInit();
  // A loaded node whose model pointer leads out of the image, and one that crosses the image's end.
  ChunkModel outside{};
  ObjectNode* node = ImagePtr<ObjectNode>(0x20FF0000u);
  *node = ObjectNode{};
  node->model = &outside;
  EXPECT_EQ(cloneObject(node), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("clone source record inside the image"));
  kit::RecordedReports().Clear();
  ObjectNode* crossing = reinterpret_cast<ObjectNode*>(ImagePtr(kImageEnd - 16));
  std::memset(crossing, 0, 16);
  EXPECT_EQ(cloneObject(crossing), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("clone source record inside the image"));
  // Without the model the node is copied.
  node->model = nullptr;
  ObjectNode* copy = cloneObject(node);
  EXPECT_NE(copy, nullptr);
  cloneFree(copy);
  // Every block was given back.
  clonePoolInit();
}

TEST_F(LoadedArraysTest, KeyedMotionTablesAndKeysPastTheImageHaveNoKeys) {
  // A loaded motion of positions whose key-table entry (list pointer and count) would cross the image's
  // end, then one whose entry names keys that do.
  MotionRecord* motion = ImagePtr<MotionRecord>(0x20FF0000u);
  *motion = MotionRecord{nullptr, 10, 0, 0};
  u32* entry = AtImageEnd<u32>(1);
  motion->keyTable = entry;
  ZbCnkMotionFrame f;
  ASSERT_EQ(zbCnkSplitFrame(motion, 2.0f, &f), 0);
  ZbKeyList list = zbCnkKeyList(&f, 0, 0);
  EXPECT_EQ(list.keys, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("motion key table entry inside the image"));

  u32* inside = ImagePtr<u32>(0x20FF0100u);
  u32* keys = AtImageEnd<u32>(4);  // one key of 16 bytes
  inside[0] = static_cast<u32>(reinterpret_cast<uintptr_t>(keys));
  inside[1] = 3;
  motion->keyTable = inside;
  ASSERT_EQ(zbCnkSplitFrame(motion, 2.0f, &f), 0);
  kit::RecordedReports().Clear();
  list = zbCnkKeyList(&f, 0, 0);
  EXPECT_EQ(list.keys, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("motion keys inside the image"));
  // The one key that is there is read.
  inside[1] = 1;
  list = zbCnkKeyList(&f, 0, 0);
  EXPECT_EQ(list.keys, keys);
  EXPECT_EQ(list.count, 1u);
}

class LoadedCollisionTest : public LoadedArraysTest {
 protected:
  void SetUp() override {
    LoadedArraysTest::SetUp();
    collisionState.allocate = nullptr;
    collisionResetFrame();
    collisionCheckAll();
  }
  void TearDown() override {
    collisionResetFrame();
    collisionCheckAll();
  }
  kit::ImageArena arena_;
};

TEST_F(LoadedCollisionTest, TrackedPointsStayInsideTheOutputArray) {
  kit::DefSpec d;
  d.kind = kCollisionShapeSphere;
  d.sphere = {{0, 0, 0}, 1};
  d.tracked = {{{1, 0, 0}, kCollisionTrackedOutputMax - 1}, {{2, 0, 0}, kCollisionTrackedOutputMax}, {{3, 0, 0}, 5000}};
  CollisionModel* m = collisionCreateModel(1, 1, 0, kit::PlaceDefTree(arena_, {d}));
  ASSERT_NE(m, nullptr);
  // The output array and a guard after it.
  std::vector<Point3> out(kCollisionTrackedOutputMax + 1, Point3{-7, -7, -7});
  collisionUpdateModel(m, nullptr, 0, out.data());
  EXPECT_EQ(out[kCollisionTrackedOutputMax - 1].x, 1.0f);
  EXPECT_EQ(out[kCollisionTrackedOutputMax].x, -7.0f);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("tracked point output index < 30"));

  // A list that claims entries it does not have writes nothing.
  TrackedPointList* list = m->definition->tracked;
  list->entries = nullptr;
  out.assign(out.size(), Point3{-7, -7, -7});
  collisionUpdateModel(m, nullptr, 0, out.data());
  for (const Point3& p : out) EXPECT_EQ(p.x, -7.0f);
  collisionFreeModel(m);
}

TEST_F(LoadedCollisionTest, DefinitionsThatLoopAndMeshesWithoutTheirArrays) {
  kit::DefSpec sphere;
  sphere.kind = kCollisionShapeSphere;
  sphere.sphere = {{0, 0, 0}, 1};
  kit::DefSpec child = sphere;
  sphere.children = {child};
  CollisionDefNode* root = kit::PlaceDefTree(arena_, {sphere});
  root->child->sibling = root;
  EXPECT_EQ(collisionCreateModel(1, 1, 0, root), nullptr);
  EXPECT_EQ(collisionCreateMeshModel(root), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("collision definition meets each node once"));

  kit::MeshSpec mesh;
  mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  kit::StripSpec strip;
  strip.indexes = {0, 1, 2};
  mesh.strips = {strip};
  kit::DefSpec node;
  node.kind = kCollisionShapeMesh;
  node.mesh = mesh;
  struct Case {
    const char* name;
    bool noVertices, noFaces, facesPastTheEnd;
  } cases[] = {{"no vertices", true, false, false},
               {"no faces", false, true, false},
               {"faces past the image", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::RecordedReports().Clear();
    CollisionDefNode* def = kit::PlaceDefTree(arena_, {node, node});
    auto* shape = static_cast<MeshDef*>(def->shape);
    if (c.noVertices) shape->vertices = nullptr;
    if (c.noFaces) shape->faces = nullptr;
    if (c.facesPastTheEnd) {
      MeshFace* last = AtImageEnd<MeshFace>(1);
      *last = shape->faces[0];
      shape->faces = last;
      shape->faceCount = 2;
    }
    CollisionMeshModel* m = collisionCreateMeshModel(def);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->nodeCount, 2);
    EXPECT_EQ(m->nodes[0].mesh, nullptr);
    EXPECT_NE(m->nodes[1].mesh, nullptr);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("mesh definition arrays lie in the image"));
    collisionFreeMeshModel(m);
  }
}

TEST_F(LoadedCollisionTest, GridEntriesAndObjectMeshesWithoutTheirRecords) {
  kit::GridWriter grid;
  kit::StripSpec strip;
  strip.indexes = {0, 1, 2};
  strip.winding = true;
  strip.attribute = 9;
  grid.Vertices({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}).Face(strip);
  StageCollisionGrid* stage = grid.Place(arena_);
  kit::ObjectSpec object;
  object.mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  object.mesh.strips = {strip};
  CollisionObjectNode* objects = kit::PlaceObjectTree(arena_, {object, object});
  // Cell (0, 0) claims entries it lacks; the first object's mesh is missing, the second's faces are.
  GridCell& cell = stage->cells[0];
  GridCell kept = cell;
  cell.entries = nullptr;
  objects->mesh = nullptr;
  ObjectMesh* second = objects->sibling->mesh;
  MeshFace* faces = second->faces;
  second->faces = nullptr;
  const SphereRecord s{{2, 0.5f, 2}, 1};
  CollisionSphere* sphere = collisionAllocSphere(1200);
  ASSERT_NE(sphere, nullptr);
  ContactRecord* head = nullptr;
  collisionResetFrame();
  collisionSetStage(stage, 98);
  collisionEntryObject(objects, nullptr, 1190);
  collisionEntrySphere(sphere, &s, &head, 1200, 1);
  collisionCheckAll();
  EXPECT_EQ(head, nullptr);

  // With their records back both give their contacts.
  cell = kept;
  second->faces = faces;
  collisionResetFrame();
  collisionSetStage(stage, 98);
  collisionEntryObject(objects, nullptr, 1190);
  collisionEntrySphere(sphere, &s, &head, 1200, 1);
  collisionCheckAll();
  s32 contacts = 0;
  for (ContactRecord* r = head; r; r = r->next) ++contacts;
  EXPECT_EQ(contacts, 2);

  // An object tree whose last sibling leads back to its first is not registered.
  objects->sibling->sibling = objects;
  collisionResetFrame();
  collisionEntryObject(objects, nullptr, 1190);
  collisionEntrySphere(sphere, &s, &head, 1200, 1);
  collisionCheckAll();
  EXPECT_EQ(head, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("object tree meets each node once"));
  collisionFreeSphere(sphere);
}

}  // namespace
