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
    // The zone is loaded data, so its volume lies in the image too.
    PlaneVolume* volume = c.volumesPastTheEnd ? AtImageEnd<PlaneVolume>(1) : ImagePtr<PlaneVolume>(0x20FF0000u);
    *volume = box;
    zone->volumes = volume;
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

// Loaded records (in the image) whose pointers lead out of it, or that cross its end themselves: the
// reader refuses to follow them, reports it, and the same record pointing into the image works.
TEST_F(LoadedArraysTest, CameraZonesAndVolumeTriggersFollowLoadedRecordsOnlyIntoTheImage) {
  const PlaneVolume box = kit::BoxVolume({-10, -10, -10}, {10, 10, 10});
  const Point3 inside{1, 1, 1};
  PlaneVolume* loadedBox = ImagePtr<PlaneVolume>(0x20FF0000u);
  *loadedBox = box;
  CameraZone* loadedZone = ImagePtr<CameraZone>(0x20FF0200u);
  *loadedZone = CameraZone{{{-20, -20, -20}, {20, 20, 20}}, loadedBox, 1, nullptr, 0, 2, 6, {}};
  CameraZone hostZone = *loadedZone;
  CameraZoneTable* table = ImagePtr<CameraZoneTable>(0x20FF0400u);
  struct ZoneCase {
    const char* name;
    const CameraZoneTable* table;
    const CameraZone* zones;
    const PlaneVolume* volumes;
    const PlaneVolume* excluded;
    const char* report;
    s32 area = 1;  // the area before; a refused excluded list cuts nothing out of the zone
  } zoneCases[] = {
      {"zones outside the image", table, &hostZone, loadedBox, nullptr, "zones inside the image"},
      {"volumes outside the image", table, loadedZone, &box, nullptr, "zone volumes inside the image"},
      {"excluded volumes outside the image", table, loadedZone, loadedBox, &box, "zone volumes inside the image", 2},
      {"table across the image's end", reinterpret_cast<CameraZoneTable*>(AtImageEnd<u32>(1)), loadedZone, loadedBox,
       nullptr, "zone table inside the image"},
  };
  for (const ZoneCase& c : zoneCases) {
    SCOPED_TRACE(c.name);
    kit::RecordedReports().Clear();
    loadedZone->volumes = c.volumes;
    loadedZone->excluded = c.excluded;
    loadedZone->excludedCount = c.excluded ? 1 : 0;
    *table = CameraZoneTable{c.zones, 1};
    cameraZoneReset();
    cameraZoneSetCurrent(1, 4);
    cameraZoneSetTable(c.table);
    cameraZoneSetPoint(&inside);
    cameraZoneUpdate();
    EXPECT_EQ(cameraZoneGetArea(), c.area);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report));
  }
  // Everything in the image: the zone is found.
  loadedZone->volumes = loadedBox;
  loadedZone->excluded = nullptr;
  loadedZone->excludedCount = 0;
  *table = CameraZoneTable{loadedZone, 1};
  cameraZoneSetTable(table);
  cameraZoneSetPoint(&inside);
  cameraZoneUpdate();
  EXPECT_EQ(cameraZoneGetArea(), 2);
  cameraZoneReset();

  // A loaded trigger list naming triggers outside the image, one across the image's end, and a moving
  // volume's template across it.
  VolumeTrigger hostTrigger{};
  hostTrigger.volume = box;
  VolumeTrigger* loadedTrigger = ImagePtr<VolumeTrigger>(0x20FF0600u);
  *loadedTrigger = hostTrigger;
  VolumeTriggerList* list = ImagePtr<VolumeTriggerList>(0x20FF0800u);
  *list = VolumeTriggerList{&hostTrigger, 1};
  auto* crossing = reinterpret_cast<VolumeTriggerList*>(AtImageEnd<u32>(1));
  const VolumeTrigger* slot = nullptr;
  kit::RecordedReports().Clear();
  volumeTriggerReset();
  volumeTriggerAddList(list);
  volumeTriggerAddList(crossing);
  volumeTriggerAddPoint(&inside, &slot);
  volumeTriggerCheckAll();
  EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("volume triggers inside the image"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("volume trigger list inside the image"));
  list->triggers = loadedTrigger;
  volumeTriggerAddPoint(&inside, &slot);
  volumeTriggerCheckAll();
  EXPECT_EQ(slot, loadedTrigger);
  volumeTriggerReset();

  kit::RecordedReports().Clear();
  EXPECT_EQ(volumeObjectCreate(reinterpret_cast<const VolumeObjectTemplate*>(AtImageEnd<u32>(8))), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("moving volume template inside the image"));
  VolumeObject* object = volumeObjectCreate(ImagePtr<VolumeObjectTemplate>(0x20FF0A00u));
  EXPECT_NE(object, nullptr);
  volumeObjectFree(object);
}

TEST_F(LoadedArraysTest, SprayTemplatesFollowLoadedRecordsOnlyIntoTheImage) {
  kit::SprayTemplateWriter w;
  w.Outer(kit::BoxVolume({-5, -5, -5}, {5, 5, 5})).Item({1, 2, 3}).Volume(kit::BoxVolume({0, 0, 0}, {1, 1, 1}), {});
  kit::SprayNodeSpec node;
  node.colours = {0x11111111u};
  node.codes = {0};
  w.Nodes({node});
  const SprayTemplate* built = w.Build();
  // The template loaded into the image with its items beside it; its volumes, node tree and step tree
  // are left where the writer built them, outside the image.
  auto* source = ImagePtr<SprayTemplate>(0x20FF0000u);
  *source = *built;
  auto* items = ImagePtr<SprayItem>(0x20FF1000u);
  *items = built->items[0];
  source->items = items;
  sprayTargetReset();
  SprayTarget* t = sprayTargetCreatePlain(source);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->itemCount, 1);
  EXPECT_EQ(t->volumeCount, 0);
  EXPECT_EQ(t->nodes, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("spray volumes inside the image"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("spray node inside the image"));
  sprayTargetFree(t);

  // A node in the image whose model lies outside it, and a step node outside it.
  auto* loadedNode = ImagePtr<ObjectNode>(0x20FF2000u);
  *loadedNode = *built->nodes;
  source->nodes = loadedNode;
  source->volumeCount = 0;
  kit::RecordedReports().Clear();
  t = sprayTargetCreatePlain(source);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nodes, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("spray model inside the image"));
  sprayTargetFree(t);
  loadedNode->model = nullptr;
  kit::RecordedReports().Clear();
  t = sprayTargetCreatePlain(source);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->nodes, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("spray step node inside the image"));
  sprayTargetFree(t);

  // A template across the image's end is not read.
  kit::RecordedReports().Clear();
  EXPECT_EQ(sprayTargetCreatePlain(reinterpret_cast<const SprayTemplate*>(AtImageEnd<u32>(4))), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("spray template inside the image"));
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

TEST_F(LoadedCollisionTest, DefinitionsFollowLoadedRecordsOnlyIntoTheImage) {
  kit::DefSpec sphere;
  sphere.kind = kCollisionShapeSphere;
  sphere.sphere = {{0, 0, 0}, 1};
  sphere.tracked = {{{1, 0, 0}, 0}};
  kit::DefSpec child = sphere;
  sphere.children = {child};
  CollisionDefNode hostNode = *kit::PlaceDefTree(arena_, {child});
  SphereRecord hostSphere{{0, 0, 0}, 1};
  TrackedPointList hostList{};
  struct Case {
    const char* name;
    void (*spoil)(CollisionDefNode* root, CollisionDefNode* node, SphereRecord* shape, TrackedPointList* list);
    bool modelBuilt;
    const char* report;
    bool shapeLost = false;
  } cases[] = {
      {"child outside the image",
       [](CollisionDefNode* root, CollisionDefNode* node, SphereRecord*, TrackedPointList*) { root->child = node; },
       false, "collision definition node inside the image"},
      {"tracked points outside the image",
       [](CollisionDefNode* root, CollisionDefNode*, SphereRecord*, TrackedPointList* list) {
         root->child->tracked = list;
       },
       false, "tracked point list inside the image"},
      {"shape outside the image",
       [](CollisionDefNode* root, CollisionDefNode*, SphereRecord* shape, TrackedPointList*) {
         root->child->shape = shape;
       },
       true, "collision shape record inside the image", true},
      {"tracked entries outside the image",
       [](CollisionDefNode* root, CollisionDefNode*, SphereRecord*, TrackedPointList* list) {
         root->tracked->entries = reinterpret_cast<TrackedPoint*>(list);
       },
       true, "tracked points lie in the image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::RecordedReports().Clear();
    CollisionDefNode* root = kit::PlaceDefTree(arena_, {sphere});
    c.spoil(root, &hostNode, &hostSphere, &hostList);
    CollisionModel* m = collisionCreateModel(1, 1, 0, root);
    std::vector<Point3> out(kCollisionTrackedOutputMax, Point3{-7, -7, -7});
    if (m) collisionUpdateModel(m, nullptr, 0, out.data());
    EXPECT_EQ(m != nullptr, c.modelBuilt);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report));
    if (m) {
      // The spoilt part is left out, the rest is built: the shape node carries no shape.
      ASSERT_EQ(m->nodeCount, 2);
      EXPECT_EQ(m->nodes[0].kind, kCollisionShapeSphere);
      EXPECT_EQ(m->nodes[1].kind, c.shapeLost ? kCollisionShapeNone : kCollisionShapeSphere);
      collisionFreeModel(m);
    }
  }
  // A mesh whose vertices lie outside the image gives no mesh; a root across the image's end no model.
  kit::MeshSpec mesh;
  mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  kit::StripSpec strip;
  strip.indexes = {0, 1, 2};
  mesh.strips = {strip};
  kit::DefSpec meshNode;
  meshNode.kind = kCollisionShapeMesh;
  meshNode.mesh = mesh;
  CollisionDefNode* def = kit::PlaceDefTree(arena_, {meshNode});
  std::vector<Point3> hostVertices = mesh.vertices;
  static_cast<MeshDef*>(def->shape)->vertices = hostVertices.data();
  kit::RecordedReports().Clear();
  CollisionMeshModel* mm = collisionCreateMeshModel(def);
  ASSERT_NE(mm, nullptr);
  EXPECT_EQ(mm->nodes[0].mesh, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("mesh definition arrays lie in the image"));
  collisionFreeMeshModel(mm);
  kit::RecordedReports().Clear();
  EXPECT_EQ(collisionCreateModel(1, 1, 0, reinterpret_cast<CollisionDefNode*>(AtImageEnd<u32>(4))), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("collision definition node inside the image"));
}

TEST_F(LoadedCollisionTest, GridsAndObjectTreesFollowLoadedRecordsOnlyIntoTheImage) {
  kit::GridWriter grid;
  kit::StripSpec strip;
  strip.indexes = {0, 1, 2};
  strip.winding = true;
  grid.Vertices({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}).Face(strip);
  StageCollisionGrid* stage = grid.Place(arena_);
  kit::ObjectSpec object;
  object.mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  object.mesh.strips = {strip};
  CollisionObjectNode* objects = kit::PlaceObjectTree(arena_, {object});
  const SphereRecord s{{2, 0.5f, 2}, 1};
  CollisionSphere* sphere = collisionAllocSphere(1200);
  ASSERT_NE(sphere, nullptr);
  auto contacts = [&](StageCollisionGrid* g, CollisionObjectNode* o) {
    ContactRecord* head = nullptr;
    collisionResetFrame();
    if (g) collisionSetStage(g, 98);
    if (o) collisionEntryObject(o, nullptr, 1190);
    collisionEntrySphere(sphere, &s, &head, 1200, 1);
    collisionCheckAll();
    collisionSetStage(nullptr, 98);
    s32 n = 0;
    for (ContactRecord* r = head; r; r = r->next) ++n;
    return n;
  };
  ASSERT_EQ(contacts(stage, nullptr), 1);
  ASSERT_EQ(contacts(nullptr, objects), 1);

  // The grid's entry naming a face outside the image, its cell naming entries outside it, and a grid
  // across the image's end.
  GridCell& cell = stage->cells[0];
  GridCellEntry* entry = cell.entries;
  MeshFace hostFace = *entry->face;
  MeshFace* face = entry->face;
  entry->face = &hostFace;
  EXPECT_EQ(contacts(stage, nullptr), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("grid entry face inside the image"));
  entry->face = face;
  GridCellEntry hostEntry = *entry;
  cell.entries = &hostEntry;
  EXPECT_EQ(contacts(stage, nullptr), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("grid cell entries lie in the image"));
  cell.entries = entry;
  EXPECT_EQ(contacts(reinterpret_cast<StageCollisionGrid*>(AtImageEnd<GridCell>(4)), nullptr), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("stage collision grid inside the image"));

  // The object's mesh record, then its faces, outside the image.
  ObjectMesh* mesh = objects->mesh;
  ObjectMesh hostMesh = *mesh;
  objects->mesh = &hostMesh;
  kit::RecordedReports().Clear();
  EXPECT_EQ(contacts(nullptr, objects), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("object tree node inside the image"));
  objects->mesh = mesh;
  std::vector<MeshFace> hostFaces(mesh->faces, mesh->faces + mesh->faceCount);
  MeshFace* faces = mesh->faces;
  mesh->faces = hostFaces.data();
  EXPECT_EQ(contacts(nullptr, objects), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("object mesh faces lie in the image"));
  mesh->faces = faces;
  EXPECT_EQ(contacts(stage, objects), 2);
  collisionFreeSphere(sphere);
}

}  // namespace
