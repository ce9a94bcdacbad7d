// Shadow volumes: draw mode 5's extruded volume of a closed box (caps, silhouette quads, the near clip),
// the refusals that keep every write inside the work area, draw mode 6's pulled apex, and the tree
// walkers. Volumes are read back from the work area and from the modifier-volume list of the queue.
#include "SRCGAME/framework/shadow.h"

#include <cstring>

#include "FRAMEWORK/debug_print.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "kit/chunk_writer_modes.h"
#include "kit/reports.h"
#include "zb_fixture.h"

namespace {

using Tri = std::array<u16, 3>;

// The corners of a box of half side 1 about (0, 0, z): bit 0 of the index is +x, bit 1 +y, bit 2 +z.
std::vector<kit::CnkVertex> BoxCorners(float z) {
  std::vector<kit::CnkVertex> v;
  for (int i = 0; i < 8; ++i) {
    kit::CnkVertex c;
    c.x = i & 1 ? 1.0f : -1.0f;
    c.y = i & 2 ? 1.0f : -1.0f;
    c.z = z + (i & 4 ? 1.0f : -1.0f);
    v.push_back(c);
  }
  return v;
}
// One two-triangle strip per face, +x, -x, +y, -y, +z, -z, each wound so that (b - a) x (c - a) points
// out of the box (kpPlaneNormalPoints then answers the inward normal).
std::vector<kit::VolumeStrip> BoxStrips() {
  return {{{1, 3, 5, 7}}, {{0, 4, 2, 6}}, {{2, 6, 3, 7}}, {{0, 1, 4, 5}}, {{4, 5, 6, 7}}, {{0, 2, 1, 3}}};
}

struct ShadowModel {
  ShadowModel(const std::vector<kit::CnkVertex>& points, const std::vector<kit::VolumeStrip>& strips, s32 size = -1,
              u8 firstChunk = 58) {
    vertices.Chunk(kCnkVertex, 0, points).End();
    if (firstChunk != 58) kit::TriangleList(polygons, {{0, 1, 2}}, 0, firstChunk);
    kit::VolumeStrips(polygons, strips, size);
    polygons.End();
    data = std::make_unique<kit::ChunkModelData>(&vertices, &polygons, 0.0f, 0.0f, 10.0f, 2.0f);
  }
  ChunkModel* model() { return data->model(); }
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> data;
};

class ShadowTest : public zbtest::ZbTest {
 protected:
  void SetUp() override {
    ZbTest::SetUp();
    Light({1, 0, 0}, 4.0f);
    zbSetShadowAngle(0);
    zbSetShadowScale(30.0f, 10.0f, 30.0f);
    std::memset(ImagePtr(kShadowWorkVertices - 16), 0xAB, 16);
    std::memset(ImagePtr(kShadowWorkEnd), 0xAB, 16);
    kit::RecordedReports().Clear();
  }
  void TearDown() override {
    // Nothing is ever written outside the work area.
    for (u32 at : {kShadowWorkVertices - 16, kShadowWorkEnd})
      for (int i = 0; i < 16; ++i) EXPECT_EQ(ImagePtr(at)[i], 0xAB) << std::hex << at;
    ZbTest::TearDown();
  }
  static void Light(Vector3 l, float e) { zbSetShadowLight(&l, e); }
  // Fills the start of the work area, so a refusal can be seen to have written nothing.
  static void MarkWorkArea() { std::memset(ImagePtr(kShadowWorkVertices), 0xCD, 64); }
  static bool WorkAreaMarked() {
    for (int i = 0; i < 64; ++i)
      if (ImagePtr(kShadowWorkVertices)[i] != 0xCD) return false;
    return true;
  }
  static const Point3* WorkPoints() { return reinterpret_cast<const Point3*>(ImagePtr(kShadowWorkVertices) + 8); }
  static u16 TriangleWord(u32 i) {
    u16 v;
    std::memcpy(&v, ImagePtr(kShadowWorkTriangles) + 2 * i, 2);
    return v;
  }
  static std::vector<Tri> Triangles() {
    std::vector<Tri> t;
    for (u32 k = 0; k < TriangleWord(2); ++k)
      t.push_back({TriangleWord(3 + 3 * k), TriangleWord(4 + 3 * k), TriangleWord(5 + 3 * k)});
    return t;
  }
  // Vertices queued into the modifier-volume list.
  size_t VolumeVertices() const {
    size_t n = 0;
    for (const kit::QueuedRun& r : Runs())
      if (r.list == 4) n += r.v.size();
    return n;
  }
};

// Lit along +x, the +x face faces the light: its two triangles give the near caps and, shifted by 8 and
// turned round, the far caps; its four edges are silhouette edges, each met by one unlit triangle of
// the neighbouring face, giving two side triangles each.
TEST_F(ShadowTest, BoxLitFromOneSideGivesCapsAndTwoTrianglesPerSilhouetteEdge) {
  ShadowModel box(BoxCorners(10.0f), BoxStrips());
  ResetQueue();
  zbDrawShadowVolume(box.model());
  EXPECT_EQ(Depth(), 1);
  const std::vector<Tri> want = {{1, 3, 5},  {13, 11, 9}, {3, 7, 5},  {13, 15, 11}, {7, 11, 3}, {7, 15, 11},
                                 {1, 13, 5}, {1, 9, 13},  {5, 15, 7}, {5, 13, 15},  {3, 9, 1},  {3, 11, 9}};
  EXPECT_EQ(Triangles(), want);
  EXPECT_EQ(TriangleWord(0), 56);
  EXPECT_EQ(TriangleWord(1), 3 * 12 + 2);
  EXPECT_EQ(TriangleWord(3 + 36), 0);
  EXPECT_EQ(TriangleWord(4 + 36), 0x00FF);
  VertexChunkHead head;
  std::memcpy(&head, ImagePtr(kShadowWorkVertices), sizeof head);
  EXPECT_EQ(head.type, kCnkVertex);
  EXPECT_EQ(head.flags, 0);
  EXPECT_EQ(head.size, 6 * 8 + 1);
  EXPECT_EQ(head.indexOffset, 0);
  EXPECT_EQ(head.count, 16);
  const auto corners = BoxCorners(10.0f);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(WorkPoints()[i].x, corners[i].x);
    EXPECT_FLOAT_EQ(WorkPoints()[8 + i].x, corners[i].x + 4.0f);
    EXPECT_FLOAT_EQ(WorkPoints()[8 + i].z, corners[i].z);
  }
  u32 end;
  std::memcpy(&end, WorkPoints() + 16, 4);
  EXPECT_EQ(end, 0x00FFu);
  EXPECT_EQ(VolumeVertices(), 36u);
}

// With no light or no length the far points are the near ones and nothing faces the light.
TEST_F(ShadowTest, NoLightOrNoLengthGivesAFlatVolume) {
  ShadowModel box(BoxCorners(10.0f), BoxStrips());
  for (auto [l, e] : {std::pair{Vector3{0, 0, 0}, 4.0f}, std::pair{Vector3{1, 0, 0}, 0.0f}}) {
    Light(l, e);
    zbDrawShadowVolume(box.model());
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(WorkPoints()[8 + i].x, WorkPoints()[i].x);
      EXPECT_EQ(WorkPoints()[8 + i].z, WorkPoints()[i].z);
    }
  }
}

// A side edge crossing depth 1 is cut there; one wholly nearer leaves nothing to draw.
TEST_F(ShadowTest, SideEdgesAreClippedAtDepthOne) {
  Light({0, 0, 1}, 10.0f);
  std::vector<kit::CnkVertex> points = BoxCorners(10.0f);
  points[0] = {.x = 2.0f, .y = 0.0f, .z = 0.5f};
  ShadowModel model(points, BoxStrips());
  zbDrawShadowVolume(model.model());
  // t = (0.5 - 1) / (0.5 - 10.5) = 0.05 of the way toward the far point, which lies straight behind.
  EXPECT_FLOAT_EQ(WorkPoints()[0].z, 1.0f);
  EXPECT_FLOAT_EQ(WorkPoints()[0].x, 2.0f);
  EXPECT_FLOAT_EQ(WorkPoints()[8].z, 10.5f);

  Light({1, 0, 0}, 4.0f);
  ShadowModel near(BoxCorners(0.0f), BoxStrips());
  MarkWorkArea();
  const auto runs = Drawn([&] { EXPECT_EQ(zbDrawShadowVolume(near.model()), 0); });
  EXPECT_TRUE(runs.empty());
}

// Every refusal draws nothing; those the data could drive past the work area are reported.
TEST_F(ShadowTest, ModelsThatDoNotFitAreRefused) {
  std::vector<kit::CnkVertex> many(33);
  for (size_t i = 0; i < many.size(); ++i) many[i] = {.x = float(i), .y = 0, .z = 10};
  std::vector<u16> zigzag;
  for (int i = 0; i < 6000; ++i) zigzag.push_back(u16(1 + 2 * (i % 3)));  // 1, 3, 5, ...: half face the light
  struct Case {
    const char* what;
    ShadowModel model;
    bool marked;  // nothing at all written to the work area
    const char* report;
  } cases[] = {
      {"first chunk of another type", ShadowModel(BoxCorners(10), BoxStrips(), -1, 56), true, nullptr},
      {"33 points", ShadowModel(many, BoxStrips()), true, "shadow model of at most 32 points"},
      {"an index of a point the model lacks", ShadowModel(BoxCorners(10), {{{1, 3, 8}}}), true,
       "shadow model strips name its points inside their chunk"},
      {"strips past the chunk's size", ShadowModel(BoxCorners(10), BoxStrips(), 20), true,
       "shadow model strips name its points inside their chunk"},
      {"more triangles than the triangle area holds", ShadowModel(BoxCorners(10), {{zigzag}}), false,
       "shadow volume triangles inside their area"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::RecordedReports().Clear();
    MarkWorkArea();
    const auto runs = Drawn([&] { EXPECT_EQ(zbDrawShadowVolume(c.model.model()), 0); });
    EXPECT_TRUE(runs.empty());
    if (c.marked) {
      EXPECT_TRUE(WorkAreaMarked());
    }
    if (c.report) {
      EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report));
    }
  }
}

struct ApexModel {
  explicit ApexModel(const std::vector<kit::CnkVertex>& points, s32 count = -1) {
    vertices.Chunk(kCnkVertex, 0, points, 0, -1, count).End();
    kit::TriangleList(polygons, {{0, 1, 2}});
    polygons.End();
    data = std::make_unique<kit::ChunkModelData>(&vertices, &polygons);
  }
  ChunkModel* model() { return data->model(); }
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> data;
};

// The vertex of stored x +0.0 goes to the origin plus the light scaled per axis; the others turn by the
// shadow angle. -0.0 is not +0.0.
TEST_F(ShadowTest, ApexVertexIsPulledAlongTheScaledLight) {
  Light({1, 0.5f, 0}, 4.0f);
  kpTranslate(nullptr, 0, 0, 10);
  zbSetShadowAngle(0x4000);
  ApexModel apex({{.x = 1, .y = 0, .z = 0}, {.x = 0.0f, .y = 5, .z = 0}, {.x = -1, .y = 0, .z = 0}});
  ResetQueue();
  zbDrawShadowApexModel(apex.model());
  EXPECT_EQ(Depth(), 1);
  EXPECT_EQ(VolumeVertices(), 3u);
  // A quarter turn about Y takes +x to -z.
  EXPECT_NEAR(WorkPoints()[0].x, 0.0f, 1e-5);
  EXPECT_NEAR(WorkPoints()[0].z, 9.0f, 1e-5);
  EXPECT_FLOAT_EQ(WorkPoints()[1].x, 30.0f);
  EXPECT_FLOAT_EQ(WorkPoints()[1].y, 5.0f);
  EXPECT_FLOAT_EQ(WorkPoints()[1].z, 10.0f);
  EXPECT_NEAR(WorkPoints()[2].z, 11.0f, 1e-5);

  ApexModel none({{.x = 1, .y = 0, .z = 0}, {.x = -0.0f, .y = 5, .z = 0}, {.x = -1, .y = 0, .z = 0}});
  zbDrawShadowApexModel(none.model());
  EXPECT_NEAR(WorkPoints()[1].x, 0.0f, 1e-5);
  EXPECT_NEAR(WorkPoints()[1].y, 5.0f, 1e-5);  // turned, not pulled
  EXPECT_NEAR(WorkPoints()[1].z, 10.0f, 1e-5);

  // A vertex chunk that would run into the triangle area is refused.
  ApexModel huge({{.x = 1}, {.x = 2}, {.x = 3}}, 2730);
  MarkWorkArea();
  EXPECT_TRUE(Drawn([&] { EXPECT_EQ(zbDrawShadowApexModel(huge.model()), 0); }).empty());
  EXPECT_TRUE(WorkAreaMarked());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("volume model's vertex chunk fits the shadow work area"));
}

// zbCnkShadowDrawObject applies a node's translation whatever its flags; zbDrawObjectShadowVolume
// honours flag 1.
TEST_F(ShadowTest, ObjectWalkersDifferInTheNodeFlagsTheyHonour) {
  ShadowModel box(BoxCorners(0.0f), BoxStrips());
  kit::NodeSpec n;
  n.flags = kNodeNoTranslate;
  n.lists = box.model();
  n.position[2] = 10.0f;
  kit::NodeTree tree({n});
  const auto runs = Drawn([&] { zbCnkShadowDrawObject(tree.Root()); });
  EXPECT_FALSE(runs.empty());
  EXPECT_FLOAT_EQ(WorkPoints()[0].z, 9.0f);

  ApexModel apex({{.x = 1, .y = 0, .z = 0}, {.x = 0.0f, .y = 5, .z = 0}, {.x = -1, .y = 0, .z = 0}});
  kit::NodeSpec a;
  a.flags = kNodeNoTranslate;
  a.lists = apex.model();
  a.position[2] = 10.0f;
  kit::NodeTree apexTree({a});
  kpTranslate(nullptr, 0, 0, 20);
  Drawn([&] { zbDrawObjectShadowVolume(apexTree.Root()); });
  EXPECT_FLOAT_EQ(WorkPoints()[1].z, 20.0f);
  apexTree.Root()->flags = 0;
  Drawn([&] { zbDrawObjectShadowVolume(apexTree.Root()); });
  EXPECT_FLOAT_EQ(WorkPoints()[1].z, 30.0f);
}

std::vector<std::string> g_printed;

TEST_F(ShadowTest, KeyedShadowWalkDrawsVolumesAndRefusesFlagsAboveSeven) {
  ShadowModel box(BoxCorners(0.0f), BoxStrips());
  kit::NodeSpec n;
  n.lists = box.model();
  kit::NodeTree tree({n});
  kit::MotionWriter w(1, 0, 2);
  w.Block({kit::Points({{0, 0, 0, 10}, {1, 0, 0, 20}})});
  const auto runs = Drawn([&] { zbCnkShadowDrawMotion(tree.Root(), w.Record(), 0.5f); });
  EXPECT_FALSE(runs.empty());
  EXPECT_FLOAT_EQ(WorkPoints()[0].z, 14.0f);

  g_printed.clear();
  kpSetDebugPrintTarget([](int column, int row, u32, const char* text) {
    g_printed.push_back(std::to_string(column) + "," + std::to_string(row) + " " + text);
  });
  MotionRecord bad = *w.Record();
  bad.flags = 8;
  EXPECT_TRUE(Drawn([&] { zbCnkShadowDrawMotion(tree.Root(), &bad, 0.0f); }).empty());
  kpSetDebugPrintTarget(nullptr);
  ASSERT_EQ(g_printed.size(), 1u);
  EXPECT_EQ(g_printed[0], "10,10 zbCnkShadowDrawMotion:Not Support Motion Type!!");
}

// Draw modes 5 and 6 of the zb motions reach these drawers.
TEST_F(ShadowTest, DrawModesFiveAndSixDrawShadows) {
  ShadowModel box(BoxCorners(0.0f), BoxStrips());
  kit::NodeSpec n;
  n.lists = box.model();
  kit::NodeTree tree({n});
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* m = w.Track({.flags = 1, .position = {{0, 0, 10}}}).Motion();
  Drawn([&] { zbDrawMotion(tree.Root(), m, 0.0f, kZbDrawShadowVolume); });
  EXPECT_EQ(VolumeVertices(), 36u);
}

}  // namespace
