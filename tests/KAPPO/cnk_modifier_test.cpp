// Modifier volumes: triangles into list 4, the flattening of vertices in front of the near plane, the
// models that qualify, the chunks that are skipped, culling, the tree walk and pointers as stored.
#include <gtest/gtest.h>

#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkModifier.h"
#include "cnk_modes_fixture.h"
#include "kit/chunk_writer_modes.h"

namespace cnktest {
namespace {

using kit::ChunkModelData;
using kit::CnkVertex;
using kit::PolygonListWriter;
using kit::VertexListWriter;

using ModifierDraw = CnkModeTest;

// A tetrahedron in front of the viewer at depth 10 to 12.
std::vector<CnkVertex> Tetrahedron(float z = 10.0f) { return {V(0, 0, z), V(2, 0, z), V(0, 2, z), V(0, 0, z + 2)}; }
// The indexes refer to the four vertices of Tetrahedron. Every edge belongs to two faces that run
// along it in opposite directions, so the surface is closed and evenly wound.
PolygonListWriter TetrahedronList() {
  PolygonListWriter pl;
  kit::TriangleList(pl, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
  pl.End();
  return pl;
}

TEST_F(ModifierDraw, TrianglesGoToListFourInIndexOrder) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Tetrahedron()).End();
  PolygonListWriter pl = TetrahedronList();
  ChunkModelData data(&vl, &pl);
  EXPECT_EQ(kpCnkModDrawModel(data.model()), 0);
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].list, 4);
  EXPECT_EQ(runs[0].stateWord & kRsModifierTranslucent, 0u);
  EXPECT_EQ(runs[0].stateWord & kRsTextured, 0u);
  // Four triangles of three vertices, written out without sharing. Entry 4 is therefore the middle
  // vertex of the second triangle, index 3, and entry 11 the last of the fourth, index 2.
  ASSERT_EQ(runs[0].v.size(), 12u);
  ExpectAt(runs[0].v[0], 0, 0, 10);
  ExpectAt(runs[0].v[4], 0, 0, 12);  // triangle (0 3 1)
  ExpectAt(runs[0].v[11], 0, 2, 10);
  for (const QueueVertex& q : runs[0].v) {
    EXPECT_EQ(q.colour, 0xFF000000u);
    // The intensity field carries the view depth here, the reciprocal of rhw: 10 for the first
    // vertex.
    EXPECT_FLOAT_EQ(q.intensity, 1.0f / q.rhw);
  }

  // 3D control bit 0x2000: the volume also shades the translucent list.
  BeginQueue();
  kpSet3DControl(k3dModifierTranslucent);
  kpCnkModDrawModel(data.model());
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_NE(Runs()[0].stateWord & kRsModifierTranslucent, 0u);
}

TEST_F(ModifierDraw, VerticesInFrontOfTheNearPlaneAreFlattenedOntoIt) {
  VertexListWriter vl;
  // Depths 0.25 and -3 lie in front of the near plane at 1, depth 5 beyond it. One vertex beyond
  // is enough to keep the triangle.
  vl.Chunk(kCnkVertex, 0, {V(1, 1, 0.25f), V(-2, 0, -3), V(0, 1, 5)}).End();
  PolygonListWriter pl;
  kit::TriangleList(pl, {{0, 1, 2}});
  pl.End();
  ChunkModelData data(&vl, &pl);
  kpCnkModDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].v.size(), 3u);
  // Projected as if at depth 1, whatever their own depth (also behind the camera).
  ExpectAt(runs[0].v[0], 1, 1, 1);
  // x and y are kept and the depth alone is replaced. Dividing by the vertex's own depth of -3
  // would have mirrored it to the other side of the screen.
  ExpectAt(runs[0].v[1], -2, 0, 1);
  ExpectAt(runs[0].v[2], 0, 1, 5);

  // Every vertex in front of the plane: nothing at all.
  BeginQueue();
  VertexListWriter allNear;
  // 0.999 is just short of the plane, so this vertex counts as near as well.
  allNear.Chunk(kCnkVertex, 0, {V(1, 1, 0.25f), V(-2, 0, -3), V(0, 1, 0.999f)}).End();
  ChunkModelData nearData(&allNear, &pl);
  EXPECT_EQ(kpCnkModDrawModel(nearData.model()), 0);
  EXPECT_TRUE(Runs().empty());
}

// Describes the first vertex chunk of a model. The test puts a drawable chunk behind it in every
// row, so a walk that went on to the second chunk would draw and fail the rows that expect
// nothing.
struct QualifyCase {
  const char* name;
  u8 type;
  u8 flags;
  bool empty;  // a chunk without vertices
  bool drawn;
};

class ModifierQualify : public CnkModeTest, public testing::WithParamInterface<QualifyCase> {};

TEST_P(ModifierQualify, OnlyAFirstChunkOfPlainPositionsCounts) {
  const QualifyCase& c = GetParam();
  VertexListWriter vl;
  std::vector<CnkVertex> v = Tetrahedron();
  if (c.empty) v.clear();
  // A second, valid chunk after the first is never looked at.
  vl.Chunk(c.type, 0, v, c.flags).Chunk(kCnkVertex, 0, Tetrahedron(), 0).End();
  PolygonListWriter pl = TetrahedronList();
  ChunkModelData data(&vl, &pl);
  // A model that does not qualify returns 0 just like a drawn one, so the queue has to tell them
  // apart.
  EXPECT_EQ(kpCnkModDrawModel(data.model()), 0);
  EXPECT_EQ(!Runs().empty(), c.drawn);
}

// The first row is the one that draws; each other row changes one property of it: the type, the
// flags or the vertex count.
INSTANTIATE_TEST_SUITE_P(Modifier, ModifierQualify,
                         testing::Values(QualifyCase{"Positions", kCnkVertex, 0, false, true},
                                         QualifyCase{"VertexColoured", kCnkVertexColour, 0, false, false},
                                         QualifyCase{"Normals", kCnkVertexNormal, 0, false, false},
                                         QualifyCase{"ContinueFlag", kCnkVertex, 0x80, false, false},
                                         QualifyCase{"AnyFlag", kCnkVertex, 0x01, false, false},
                                         QualifyCase{"NoVertices", kCnkVertex, 0, true, false}),
                         [](const testing::TestParamInfo<QualifyCase>& i) { return i.param.name; });

TEST_F(ModifierDraw, OtherChunksAreSteppedOverByTheirLayout) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Tetrahedron()).End();
  PolygonListWriter pl;
  pl.Word(1).Word(8).Word(15);  // single words, also the texture types
  pl.Material(17, 0, 0xFFFFFFFFu);
  kit::TriangleList(pl, {{3, 2, 1}}, 0, 57);         // not a triangle list here
  kit::TriangleList(pl, {{0, 1, 2}, {1, 2, 3}}, 2);  // two user words per triangle
  pl.Skipped(80, 3);
  kit::TriangleList(pl, {{2, 1, 0}});
  pl.End();
  ChunkModelData data(&vl, &pl);
  kpCnkModDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  // Two triangles from the list with user words and one from the last list; the type 57 list adds
  // none. Entry 3 is index 1 of the second triangle, which comes out right only if the two user
  // words after the first triangle are stepped over.
  ASSERT_EQ(runs[0].v.size(), 9u);
  ExpectAt(runs[0].v[3], 2, 0, 10);
  ExpectAt(runs[0].v[5], 0, 0, 12);
  // Index 2 opens the last list, so the walk was still in step after the skipped chunk of type 80.
  ExpectAt(runs[0].v[6], 0, 2, 10);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(ModifierDraw, CullingTestsTheCentreEvenWithAZeroRadius) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Tetrahedron()).End();
  PolygonListWriter pl = TetrahedronList();
  // The last four arguments are the model's centre and radius. The vertices stay at depth 10 to 12
  // in both models, so the centre alone decides: -20 is culled and returns 1, 11 is drawn and
  // returns 0.
  ChunkModelData behind(&vl, &pl, 0.0f, 0.0f, -20.0f, 0.0f);
  kpSet3DControl(k3dCullModels);
  EXPECT_EQ(kpCnkModDrawModel(behind.model()), 1);
  EXPECT_TRUE(Runs().empty());
  ChunkModelData ahead(&vl, &pl, 0.0f, 0.0f, 11.0f, 0.0f);
  EXPECT_EQ(kpCnkModDrawModel(ahead.model()), 0);
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(ModifierDraw, TreeWalkSkipsTheChildrenOfACulledNodeWhenAsked) {
  VertexListWriter vl;
  // Built around the origin, so the depth of each drawn copy comes from its node's position.
  vl.Chunk(kCnkVertex, 0, Tetrahedron(0.0f)).End();
  PolygonListWriter pl = TetrahedronList();
  ChunkModelData data(&vl, &pl, 0.0f, 0.0f, 0.0f, 3.0f);
  // Positions are relative to the parent: 20 below a root at 10 puts the child at depth 30.
  ObjectNode child{kNodeNoRotate | kNodeNoScale, data.model(), {0, 0, 20}, {0, 0, 0}, {1, 1, 1}, nullptr, nullptr};
  ObjectNode root{kNodeNoRotate | kNodeNoScale, data.model(), {0, 0, 10}, {0, 0, 0}, {1, 1, 1}, &child, nullptr};
  kpCnkModDrawObject(&root);
  std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  ExpectAt(runs[0].v[0], 0, 0, 10);
  ExpectAt(runs[1].v[0], 0, 0, 30);
  // The walk has to pop every matrix it pushed, or later draws would inherit a node's transform.
  EXPECT_EQ(kpMatrixStack().depth, 1);

  // The root culled (moved behind the camera), its child brought back in front by its own position.
  BeginQueue();
  kpSet3DControl(k3dCullModels);
  // The root's sphere, radius 3 around depth -10, is now wholly behind the viewer, while the child
  // would stand at -10 + 25 = 15.
  root.position[2] = -10.0f;
  child.position[2] = 25.0f;
  root.flags |= kNodeCullChildren;
  kpCnkModDrawObject(&root);
  EXPECT_TRUE(Runs().empty());
  // Without the flag a culled node still hands its transform down, and the child is drawn at 15.
  root.flags &= ~kNodeCullChildren;
  kpCnkModDrawObject(&root);
  runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  ExpectAt(runs[0].v[0], 0, 0, 15);
}

TEST_F(ModifierDraw, PointersAreFollowedAsStoredAndConsoleAddressesRefused) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Tetrahedron()).End();
  PolygonListWriter pl = TetrahedronList();
  ChunkModelData data(&vl, &pl);
  // The placed record holds its lists under console addresses: unrelocated data.
  ChunkModel* placed = data.Place(0x20D00000u);
  // The return value is 0 for refused data too; the report and the empty queue show the refusal.
  EXPECT_EQ(kpCnkModDrawModel(placed), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("modifier volume data relocated"));
  EXPECT_TRUE(Runs().empty());
  // Here the node's own model pointer is a console address, so the tree walk has to refuse it
  // before reading the model.
  ObjectNode node{kNodeNoTransform, reinterpret_cast<ChunkModel*>(uintptr_t(kit::ConsoleAddress(0x20D00000u))),
                  {0, 0, 0},        {0, 0, 0},
                  {1, 1, 1},        nullptr,
                  nullptr};
  kpCnkModDrawObject(&node);
  EXPECT_TRUE(Runs().empty());

  // Relocated by hand: drawn.
  placed->vertexList = TranslateConsolePtr(placed->vertexList);
  placed->polygonList = TranslateConsolePtr(placed->polygonList);
  node.model = placed;
  kpCnkModDrawObject(&node);
  // The refused draws queued nothing, so this one run comes from the relocated model.
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(ModifierDraw, IndexesOutsideTheWorkBufferAreRefused) {
  const s16 last = s16(2 * kWorkEntries - 1);  // 16-byte entries
  VertexListWriter vl;
  // Four vertices starting at last - 3 fill the buffer exactly up to its final entry.
  vl.Chunk(kCnkVertex, s16(last - 3), Tetrahedron()).End();
  PolygonListWriter pl;
  // The first triangle uses the final three entries and is kept. The second names one entry past
  // the end and the third a negative one; each is dropped by itself, which leaves three vertices
  // in the run.
  kit::TriangleList(pl, {{s16(last - 3), s16(last - 2), last}, {0, s16(last + 1), 1}, {-1, 0, 1}});
  pl.End();
  ChunkModelData data(&vl, &pl);
  kpCnkModDrawModel(data.model());
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].v.size(), 3u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("triangle vertex inside the vertex work buffer"));

  BeginQueue();
  VertexListWriter over;
  // Started one entry later, the fourth vertex would land at last + 1. The chunk is refused and
  // the model draws nothing, not even a triangle whose indexes are in range.
  over.Chunk(kCnkVertex, s16(last - 2), Tetrahedron()).End();
  ChunkModelData overData(&over, &pl);
  kpCnkModDrawModel(overData.model());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("vertex chunk inside the vertex work buffer"));
  EXPECT_TRUE(Runs().empty());
}

}  // namespace
}  // namespace cnktest
