// Simple-mode drawing: projected vertices, runs, back faces, culling, near-plane hand-off, colours,
// texture coordinates, the tree walk and the refusal of data outside the work buffer.
#include <gtest/gtest.h>

#include <cmath>

#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkDraw.h"
#include "cnk_fixture.h"

namespace cnktest {
namespace {

using kit::ChunkModelData;
using kit::CnkVertex;
using kit::PolygonListWriter;
using kit::Strip;
using kit::StripVertex;
using kit::VertexListWriter;

// Gives a vertex whose normal points along -z, against the light (0, 0, 1) that the tests below
// expect, so a chunk that stores normals lights it fully unless a test overwrites nz.
CnkVertex V(float x, float y, float z, u32 colour = 0) {
  CnkVertex v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.nz = -1.0f;
  v.colour = colour;
  return v;
}

// Takes the indexes in strip order and leaves texture coordinates at their defaults; tests that
// need u and v build their StripVertex records by hand.
Strip S(std::initializer_list<s16> indexes, bool reversed = false) {
  Strip s;
  for (s16 i : indexes) s.vertices.push_back({i});
  s.reversed = reversed;
  return s;
}

// Takes view-space coordinates and compares them with the projected vertex. The tolerance on rhw
// is far tighter than on x and y because the values are small: depth 10 gives 0.1 and depth 20
// gives 0.05.
void ExpectAt(const QueueVertex& q, float x, float y, float z) {
  EXPECT_NEAR(q.x, ScreenX(x, z), 1e-3f);
  EXPECT_NEAR(q.y, ScreenY(y, z), 1e-3f);
  EXPECT_NEAR(q.rhw, 1.0f / z, 1e-6f);
}

// A zig-zag row at depth 10 whose strip order is front-facing: (i, 0), (i, 1), (i + 1, 0), ...
std::vector<CnkVertex> Row(u32 columns, float z = 10.0f) {
  std::vector<CnkVertex> v;
  // The bound is inclusive, so n columns give 2 * (n + 1) vertices: Row(1) is a quad of 4 and
  // Row(3) has 8. Vertex i lies at (i / 2, i % 2), which the tests use to predict positions.
  for (u32 i = 0; i <= columns; ++i) {
    v.push_back(V(float(i), 0.0f, z));
    v.push_back(V(float(i), 1.0f, z));
  }
  return v;
}

using SimpleDraw = CnkTest;

// Draws a whole cube through the current matrix and checks that only the faces turned to the
// viewer are queued, each with its four corners projected and lit by its own normal.
TEST_F(SimpleDraw, CubeQueuesItsVisibleFacesAtTheirScreenPositions) {
  VertexListWriter vl = kit::CubeVertices(1.0f, kCnkVertexNormal);
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, kit::CubeStrips()).End();
  ChunkModelData data(&vl, &pl);
  // Seen from the origin the cube at (3, 2, 10) shows its -x, -y and -z faces.
  kpTranslate(nullptr, 3.0f, 2.0f, 10.0f);
  EXPECT_EQ(kpCnkSimpleDrawModel(data.model()), 0);
  const std::vector<QueuedRun> runs = Runs();
  // Stops the test on a wrong count, since the loop below indexes the runs and would read past the
  // end of the vector.
  ASSERT_EQ(runs.size(), 3u);
  // Runs arrive in the order of their strips and hidden faces yield none, so run k is matched with
  // face 1, 3 or 5 of the cube writer.
  const int faces[3] = {1, 3, 5};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(runs[k].v.size(), 4u);
    EXPECT_EQ(runs[k].list, 1);
    // The expected corners are read back from the written chunk: two leading words, then six words
    // a vertex, of which the first three are the position. Face 3, corner 0 starts at word 2 + 12
    // * 6 = 74.
    for (int i = 0; i < 4; ++i) {
      // The cube writer's corner order: a, b, d, c of face f.
      const float* p = reinterpret_cast<const float*>(vl.words().data() + 2 + (4 * faces[k] + i) * 6);
      ExpectAt(runs[k].v[size_t(i)], p[0] + 3.0f, p[1] + 2.0f, p[2] + 10.0f);
    }
  }
  // Light (0, 0, 1) with intensity 1: the -z face faces it fully (white), the side faces not at all (black).
  EXPECT_EQ(runs[2].v[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(runs[0].v[0].colour, 0xFF000000u);
  EXPECT_NEAR(runs[2].v[0].intensity, 1.0f / runs[2].v[0].rhw, 1e-4f);  // the view depth
}

// Zero-area triangles must end a run and queue nothing themselves, otherwise the two quads would
// be joined by a band stretching from depth 10 to depth 20.
TEST_F(SimpleDraw, DegenerateJoinsSplitAStripIntoItsRuns) {
  // Two quads joined in one strip by repeated indexes, as exporters join strips.
  VertexListWriter vl;
  std::vector<CnkVertex> v = Row(1);
  const std::vector<CnkVertex> second = Row(1, 20.0f);
  // Appending the second row gives its vertices the indexes 4 to 7, which the strip below relies
  // on.
  v.insert(v.end(), second.begin(), second.end());
  vl.Chunk(kCnkVertex, 0, v).End();
  PolygonListWriter pl;
  // Ten indexes make eight triangles: (0 1 2) and (1 2 3), four with a repeated index, then (4 5
  // 6) and (5 6 7). The join adds two extra indexes, an even number, so (4 5 6) falls on an even
  // place and keeps the winding of (0 1 2).
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3, 3, 4, 4, 5, 6, 7})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(runs[0].v.size(), 4u);
  ASSERT_EQ(runs[1].v.size(), 4u);
  ExpectAt(runs[0].v[3], 1.0f, 1.0f, 10.0f);
  ExpectAt(runs[1].v[0], 0.0f, 0.0f, 20.0f);
  ExpectAt(runs[1].v[3], 1.0f, 1.0f, 20.0f);
}

// Neighbouring triangles must share their vertices: six triangles are queued as 8 vertices in one
// run, not as 18 or as several runs.
TEST_F(SimpleDraw, AllFrontFacingStripIsOneRunOfExactlyItsVertices) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(3)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3, 4, 5, 6, 7})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].v.size(), 8u);
  for (u32 i = 0; i < 8; ++i) ExpectAt(runs[0].v[i], float(i / 2), float(i % 2), 10.0f);
}

// The type and flags go into the strip chunk and the name becomes the test's suffix, so names must
// be unique. The run count is 2 where the middle triangle is dropped and 1 where it is kept.
struct BackFaceCase {
  const char* name;
  u8 type;
  u8 flags;
  size_t runs;  // the middle one of three triangles faces away
};

class SimpleBackFaces : public CnkTest, public testing::WithParamInterface<BackFaceCase> {};

TEST_P(SimpleBackFaces, BackFacingTriangleSplitsTheRunUnlessDoubleSided) {
  const BackFaceCase& c = GetParam();
  VertexListWriter vl;
  // Triangles (0 1 2) and (2 3 4) face the viewer, (1 2 3) folds away.
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 10), V(0, 1, 10), V(1, 0, 10), V(0.5f, -1, 10), V(-1, -1, 10)}).End();
  PolygonListWriter pl;
  // In x and y the cross products of the three triangles are -1, -1.5 and -1.5. A strip alternates
  // its winding, so the odd triangle (1 2 3) would need the opposite sign to face the viewer;
  // having the same sign, it faces away.
  pl.Strips(c.type, c.flags, {S({0, 1, 2, 3, 4})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  EXPECT_EQ(Runs().size(), c.runs);
}

// Flag 0x10 marks a strip double-sided and 0x40 selects environment mapping. With both set, 0x50,
// two runs are still expected: environment-mapped strips reject back faces whatever 0x10 says.
INSTANTIATE_TEST_SUITE_P(Simple, SimpleBackFaces,
                         testing::Values(BackFaceCase{"Untextured", kCnkStrip, 0, 2},
                                         BackFaceCase{"UntexturedDoubleSided", kCnkStrip, 0x10, 1},
                                         BackFaceCase{"Textured", kCnkStripUV256, 0, 2},
                                         BackFaceCase{"TexturedDoubleSided", kCnkStripUV256, 0x10, 1},
                                         BackFaceCase{"Environment", kCnkStrip, 0x40, 2},
                                         BackFaceCase{"EnvironmentDoubleSided", kCnkStrip, 0x50, 2}),
                         [](const testing::TestParamInfo<BackFaceCase>& i) { return std::string(i.param.name); });

// The same quad is drawn as front-facing elsewhere. Reversing the strip turns both of its
// triangles away, so no run may remain.
TEST_F(SimpleDraw, ReversedLengthFlipsTheWinding) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3}, true)}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  EXPECT_TRUE(Runs().empty());
}

// The vertices stay in view in every case and only the sphere in the model header moves, so the
// outcome depends on the sphere test alone. A result of -1 must go with an empty queue and 0 with
// a drawn quad.
TEST_F(SimpleDraw, BoundingSphereCullsOnlyWithControlBitAndPositiveRadius) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  struct Case {
    float cx, cz, radius;
    u32 control;
    s32 result;
  } cases[] = {
      {0.0f, -5.0f, 1.0f, k3dCullModels, -1},     // behind the near plane
      {0.0f, 70000.0f, 1.0f, k3dCullModels, -1},  // beyond far
      {500.0f, 10.0f, 1.0f, k3dCullModels, -1},   // off the right edge
      {0.0f, -5.0f, 1.0f, 0, 0},                  // the test is off
      {0.0f, -5.0f, -1.0f, k3dCullModels, 0},     // a negative radius is never culled
      {0.0f, 10.0f, 1.0f, k3dCullModels, 0},      // inside
      {0.0f, 0.5f, 1.0f, k3dCullModels, 0},       // crosses the near plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << " " << c.cz << " " << c.radius << " " << c.control);
    // Starts a new queue for each case; otherwise the run of an earlier visible case would make a
    // culled one look drawn.
    BeginQueue();
    kpSet3DControl(c.control);
    ChunkModelData data(&vl, &pl, c.cx, 0.0f, c.cz, c.radius);
    EXPECT_EQ(kpCnkSimpleDrawModel(data.model()), c.result);
    EXPECT_EQ(Runs().empty(), c.result == -1);
  }
}

// The near plane lies at z = 1. A triangle crossing it is clipped and queued as a run of its own,
// which also keeps it out of the run of its unclipped neighbour.
TEST_F(SimpleDraw, StraddlingTriangleGoesToTheClipperAndBitDropsIt) {
  // Triangle (0 1 2) has its first vertex behind the plane; (1 2 3) lies beyond it.
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 0.5f), V(0, 1, 4), V(1, 0, 4), V(1, 1, 4)}).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  // The clipper's quadrangle first (two vertices beyond), then the run of the whole triangle.
  ASSERT_EQ(runs[0].v.size(), 4u);
  int onPlane = 0;
  // Exact comparison works here because cut points lie on the plane at z = 1 and carry rhw 1,
  // while the untouched vertices at depth 4 have 0.25. Two edges cross the plane, hence two such
  // points.
  for (const QueueVertex& q : runs[0].v) onPlane += q.rhw == 1.0f;
  EXPECT_EQ(onPlane, 2);
  EXPECT_EQ(runs[1].v.size(), 3u);

  // Draws the same model again with the control bit that drops crossing triangles instead of
  // clipping them, so only (1 2 3) is left.
  BeginQueue();
  kpSet3DControl(k3dNearDrop);
  kpCnkSimpleDrawModel(data.model());
  runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].v.size(), 3u);
}

// Fixes the boundary: a vertex counts as visible only when its depth is greater than 1, not equal
// to it.
TEST_F(SimpleDraw, VertexAtZOneIsNotVisibleAndAllBehindIsDroppedUnclipped) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 1.0f), V(0, 1, 1.0f), V(1, 0, 1.0f), V(1, 1, 5.0f)}).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  // (0 1 2) all at z = 1: dropped. (1 2 3) crosses: clipped into a triangle of copies at rhw 1.
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  // One vertex beyond the plane plus two cut points make a triangle, where two vertices beyond
  // made a quadrangle in the test above.
  ASSERT_EQ(runs[0].v.size(), 3u);
}

// Skipping the strips must not skip the rest of the polygon list: the material chunk still has to
// reach the drawing state. In 0x80402010 alpha is 0x80 = 128 and red is 0x40 = 64.
TEST_F(SimpleDraw, ModelWhollyBehindTheNearPlaneQueuesNothingButKeepsItsMaterial) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 0.5f), V(0, 1, 0.5f), V(1, 0, 0.5f)}).End();
  PolygonListWriter pl;
  pl.Material(17, 0, 0x80402010u).Strips(kCnkStrip, 0, {S({0, 1, 2})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  EXPECT_TRUE(Runs().empty());
  EXPECT_FLOAT_EQ(kpCnkSimpleState().diffuse.a, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(kpCnkSimpleState().diffuse.r, 64.0f / 255.0f);
}

TEST_F(SimpleDraw, MaterialColourTimesLightAndIgnoreFlags) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  // Only red is halved, so the red channel shows which terms took part. With ambient 0.25 the
  // scale is 1.25: red gives 0.5 * 1.25 * 255 = 159.4, stored as 0x9F, while green and blue exceed
  // 255 and are clamped.
  kpCnkSimpleSetLightColor(0.5f, 1.0f, 1.0f);
  kpCnkSimpleSetLightIntensity(1.0f, 0.25f);
  struct Case {
    u8 flags;
    u32 colour;
  } cases[] = {
      // Type-34 vertices have light 1.0; scale max(a, 1 + a) clamps to 255.
      {0x00, 0xFF9FFFFFu},  // diffuse white times light (0.5, 1, 1), scale 1.25
      {0x04, 0xFFFFFFFFu},  // ignore ambient: the diffuse record alone, scale 1
      {0x01, 0xFFFFFFFFu},  // ignore light: ambient term 1.0, scale 2 over the light colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags));
    BeginQueue();
    PolygonListWriter pl;
    pl.Strips(kCnkStrip, c.flags, {S({0, 1, 2, 3})}).End();
    ChunkModelData data(&vl, &pl);
    kpCnkSimpleDrawModel(data.model());
    const std::vector<QueuedRun> runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].v[0].colour, c.colour);
  }
}

// A negative light value must be clamped to 0 in the colour channels and must not touch alpha. The
// material's alpha is 0x80 rather than 0xFF so that a constant opaque alpha would fail the test.
TEST_F(SimpleDraw, NormalAlongTheLightGivesBlackWithAlphaKept) {
  VertexListWriter vl;
  std::vector<CnkVertex> v = Row(1);
  for (CnkVertex& x : v) x.nz = 1.0f;  // along the light (0, 0, 1): d = 1, diffuse min(1, -1) = -1
  vl.Chunk(kCnkVertexNormal, 0, v).End();
  PolygonListWriter pl;
  pl.Material(17, 0, 0x80FFFFFFu).Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].v[0].colour, 0x80000000u);
  EXPECT_FLOAT_EQ(reinterpret_cast<SimpleWorkVertex*>(ImagePtr(kWorkBuffer))[0].specular, 17.0f);
}

TEST_F(SimpleDraw, VertexColouredAndTexturedStrips) {
  VertexListWriter vl;
  std::vector<CnkVertex> v = Row(1);
  // Every vertex gets its own colour, differing in the last digit, so the checks below also show
  // that a colour stays with its vertex: the fourth one must be 0xFF102033.
  for (size_t i = 0; i < v.size(); ++i) v[i].colour = 0xFF102030u + u32(i);
  vl.Chunk(kCnkVertexColour, 0, v).End();
  PolygonListWriter pl;
  Strip s;
  s.vertices = {StripVertex{0, 0, 0}, StripVertex{1, 0, 256}, StripVertex{2, 512, 0}, StripVertex{3, 512, 256}};
  // Two strip chunks over the same vertices, textured first: the second must come out without the
  // textured bit, so that bit may not carry over between chunks.
  pl.Strips(kCnkStripUV256, 0, {s}, 2).Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  // Textured run: u, v in units of 1/256, colours as stored, the specular record's alpha alone (0 here).
  EXPECT_TRUE(runs[0].stateWord & kRsTextured);
  EXPECT_FLOAT_EQ(runs[0].v[2].u, 2.0f);
  EXPECT_FLOAT_EQ(runs[0].v[1].v, 1.0f);
  EXPECT_EQ(runs[0].v[3].colour, 0xFF102033u);
  EXPECT_FALSE(runs[1].stateWord & kRsTextured);
  EXPECT_EQ(runs[1].v[1].colour, 0xFF102031u);
  EXPECT_EQ(runs[1].v[1].specular, 0u);
}

// In this strip type 1024 is one full texture width, so u comes out as 1; read in units of 256 it
// would be 4. The white-textured control replaces the material's 0x204060 by white and takes only
// its alpha, 0x80.
TEST_F(SimpleDraw, TexturedUnitsOf1024AndWhiteTexturedControl) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  kpCnkSimpleSetLightColor(0.5f, 0.5f, 0.5f);
  Strip s;
  s.vertices = {StripVertex{0, 1024, 0}, StripVertex{1, 0, 0}, StripVertex{2, 0, 0}, StripVertex{3, 0, 0}};
  PolygonListWriter pl;
  pl.Material(17, 0, 0x80204060u).Strips(kCnkStripUV1024, 0x01, {s}).End();
  ChunkModelData data(&vl, &pl);
  kpSet3DControl(k3dWhiteTextured);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].v[0].u, 1.0f);
  // 0x200 and flag 0x01: (diffA, 1, 1, 1) scaled by the vertex light.
  EXPECT_EQ(runs[0].v[0].colour, 0x80FFFFFFu);
}

// The strip carries no coordinates, yet its run is textured: u = (x + 1) / 2 and v = (y + 1) / 2
// of the view-space position, not divided by depth. Vertex (0.5, -1, 10) gives u = 0.75 and v = 0.
TEST_F(SimpleDraw, EnvironmentMappingTakesCoordinatesFromViewPosition) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 10), V(0, 1, 10), V(0.5f, -1, 10)}).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0x40, {S({0, 1, 2})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].stateWord & kRsTextured);
  EXPECT_FLOAT_EQ(runs[0].v[1].v, 1.0f);  // (1 + 1) / 2
  EXPECT_FLOAT_EQ(runs[0].v[2].u, 0.75f);
  EXPECT_FLOAT_EQ(runs[0].v[2].v, 0.0f);
}

TEST_F(SimpleDraw, TranslucentStripsGoToList2OrList3) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0x08, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  // The control word is read when the model is drawn, so the same translucent strip goes to list 2
  // before this call and to list 3 after it.
  kpSet3DControl(k3dList2ToList3);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].list, 2);
  EXPECT_EQ(runs[1].list, 3);
}

// Transformed vertices stay in the work buffer between models. The first model only fills it and
// the second only draws from it, so their order matters.
TEST_F(SimpleDraw, ModelWithoutVertexListDrawsOverThePreviousVertices) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData first(&vl, nullptr);
  ChunkModelData second(nullptr, &pl);
  kpCnkSimpleDrawModel(first.model());
  kpTranslate(nullptr, 0.0f, 0.0f, 100.0f);  // not seen: the second model transforms nothing
  kpCnkSimpleDrawModel(second.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  // Had the vertices been transformed again after the translation, the depth here would be 110
  // instead of 10.
  ExpectAt(runs[0].v[3], 1.0f, 1.0f, 10.0f);
}

// The drawing code works with its own copy of the screen distance, refreshed when the light is
// set. The first draw therefore still projects with the old distance, and the second puts x = 1 at
// depth 10 at 1000 / 10 = 100 pixels from the centre.
TEST_F(SimpleDraw, ScreenChangeWaitsForTheLight) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpScreenState().screen.distance = 1000.0f;
  kpCnkSimpleDrawModel(data.model());
  kpCnkSimpleSetLight(0.0f, 0.0f, 1.0f);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(runs[0].v[3].x, ScreenX(1.0f, 10.0f), 1e-3f);
  EXPECT_NEAR(runs[1].v[3].x, 1.0f * 1000.0f / 10.0f + kCentreX, 1e-3f);
}

TEST_F(SimpleDraw, ModelInTheImageUnderConsoleAddresses) {
  VertexListWriter vl = kit::CubeVertices(1.0f, kCnkVertexNormal);
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, kit::CubeStrips()).End();
  ChunkModelData data(&vl, &pl);
  ChunkModel* placed = data.Place(0x20C00000u);
  // Confirms that the placed model really holds console addresses; with ordinary host pointers the
  // draw would succeed without testing the address conversion.
  ASSERT_EQ(reinterpret_cast<uintptr_t>(placed->vertexList) >> 24, 0x8Cu);
  // The node and model pointers are console addresses as well.
  auto* node = ImagePtr<ObjectNode>(0x20C10000u);
  *node = ObjectNode{kNodeNoRotate | kNodeNoScale,
                     reinterpret_cast<ChunkModel*>(uintptr_t(kit::ConsoleAddress(0x20C00000u))),
                     {3.0f, 2.0f, 10.0f},
                     {0, 0, 0},
                     {1, 1, 1},
                     nullptr,
                     nullptr};
  kpCnkSimpleDrawObject(reinterpret_cast<ObjectNode*>(uintptr_t(kit::ConsoleAddress(0x20C10000u))));
  // The node's translation puts the cube where the first cube test has it, so the same three faces
  // must be visible.
  EXPECT_EQ(Runs().size(), 3u);
}

// In this mode the general entry points report themselves but still draw: one run comes from the
// model call and one from the object call. A null model is accepted and gives 0.
TEST_F(SimpleDraw, FrontEndsReportAndDrawInSimpleMode) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  EXPECT_EQ(kpCnkDrawModel(data.model()), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("false"));
  ObjectNode node{kNodeNoTransform, data.model(), {}, {}, {}, nullptr, nullptr};
  kpCnkDrawObject(&node);
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("kpCnkDrawObject"));
  EXPECT_EQ(Runs().size(), 2u);
  EXPECT_EQ(kpCnkSimpleDrawModel(nullptr), 0);
}

TEST_F(SimpleDraw, TreeWalkFlags) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  // Both models share the same lists and differ only in the sphere, one in view and one behind the
  // viewer, so the number of runs tells how many nodes were drawn.
  ChunkModelData visible(&vl, &pl, 0.0f, 0.0f, 10.0f, 1.0f);
  ChunkModelData culled(&vl, &pl, 0.0f, 0.0f, -50.0f, 1.0f);
  kpSet3DControl(k3dCullModels);
  struct Case {
    u32 parentFlags;
    bool parentCulled;
    size_t runs;
  } cases[] = {
      {0, false, 2},                 // parent and child
      {kNodeHide, false, 1},         // the child alone
      {kNodeNoChildren, false, 1},   // the parent alone
      {kNodeCullChildren, true, 0},  // culled parent keeps its child back
      {kNodeCullChildren, false, 2},
      {kNodeNoTransform | kNodeCullChildren, true, 1},  // no matrix work: 0x100 is not consulted
      {kNodeCullChildren | kNodeHide, false, 1},        // hidden: no cull result, the child is walked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentFlags);
    BeginQueue();
    // The child applies no transform of its own and has a visible model, so its run is missing
    // only when the walk did not reach it.
    ObjectNode child{kNodeNoTransform, visible.model(), {}, {}, {}, nullptr, nullptr};
    ObjectNode parent{
        c.parentFlags, c.parentCulled ? culled.model() : visible.model(), {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, &child,
        nullptr};
    kpCnkSimpleDrawObject(&parent);
    EXPECT_EQ(Runs().size(), c.runs);
    // Each path through the walk, culled and hidden nodes included, must pop what it pushed; an
    // unbalanced stack would shift whatever is drawn next.
    EXPECT_EQ(kpMatrixStack().depth, 1);
  }
}

TEST_F(SimpleDraw, TreeWalkAppliesTranslationRotationScaleAndSiblings) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, {V(1, 0, 0), V(0, 1, 0), V(0, 0, 0)}).End();
  PolygonListWriter pl;
  // The double-sided flag is needed because these vertices wind away from the viewer: without it
  // both triangles would be rejected and there would be nothing to measure.
  pl.Strips(kCnkStrip, 0x10, {S({0, 1, 2})}).End();
  ChunkModelData data(&vl, &pl);
  // The sibling must start from the parent's matrix, not from that of the first node: its depth is
  // 20, where an inherited translation would give 30. Scale 2 takes (1, 0, 0) to x = 2.
  ObjectNode second{kNodeNoRotate, data.model(), {0, 0, 20}, {0, 0, 0}, {2, 2, 2}, nullptr, nullptr};
  // The angle 0x4000 is a quarter of the 0x10000 units of a full turn. After it the point is one
  // unit above or below the centre at depth 10, which is 50 pixels on the screen.
  ObjectNode first{kNodeNoScale, data.model(), {0, 0, 10}, {0, 0, 0x4000}, {1, 1, 1}, nullptr, &second};
  kpCnkSimpleDrawObject(&first);
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  // A quarter turn about z takes (1, 0, 0) to (0, 1, 0) (or (0, -1, 0)): x stays at the centre.
  EXPECT_NEAR(runs[0].v[0].x, kCentreX, 1e-3f);
  EXPECT_NEAR(std::fabs(runs[0].v[0].y - kCentreY), 50.0f, 1e-2f);
  ExpectAt(runs[1].v[0], 2.0f, 0.0f, 20.0f);
}

// Data that names entries outside the work buffer is refused and reported; the rest still draws.
TEST_F(SimpleDraw, RefusesVerticesAndStripsOutsideTheWorkBuffer) {
  VertexListWriter vl;
  // The second chunk starts two entries before the end but holds four vertices, so its last two
  // would land past the buffer. The first chunk is valid and supplies the strip that must still
  // draw.
  vl.Chunk(kCnkVertex, 0, Row(1)).Chunk(kCnkVertex, kWorkEntries - 2, Row(1), 0x80).End();
  PolygonListWriter pl;
  // One strip names the first entry past the end and the other the entry before the start, so both
  // limits are tested; the valid strip between them shows that a refused strip does not stop the
  // chunk.
  Strip bad = S({0, 1, 2, kWorkEntries});
  Strip negative = S({0, 1, 2, -1});
  pl.Strips(kCnkStrip, 0, {bad, S({0, 1, 2, 3}), negative}).End();
  // Sentinel just past the buffer: nothing may write it.
  auto* past = reinterpret_cast<u32*>(ImagePtr<SimpleWorkVertex>(kWorkBuffer) + kWorkEntries);
  past[0] = 0x5A5A5A5Au;
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  EXPECT_EQ(past[0], 0x5A5A5A5Au);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("vertex chunk inside the vertex work buffer"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("strip vertex inside the vertex work buffer"));
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(SimpleDraw, MalformedListsEndCleanly) {
  VertexListWriter vl;
  // An invalid vertex type is reported and skipped by its size; the chunk after it still counts.
  vl.Chunk(44, 0, {V(5, 5, 5)}).Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Word(0x0004)       // invalid head: reported, stepped over
      .Skipped(100, 3)  // skipped by its size, end words inside it
      .Strips(kCnkStrip, 0, {S({0, 1, 2, 3})})
      .Word(0x01FF)  // fits no type: the list ends here
      .Strips(kCnkStrip, 0, {S({0, 1, 2, 3})})
      .End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("false"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("polygon chunk type"));
  // The one run comes from the strip chunk before the unknown word. The identical chunk behind it
  // must not draw, because without a known type its start cannot be found.
  EXPECT_EQ(Runs().size(), 1u);
}

// A strip of length 4 needs four records but the chunk ends after two; reading on would take the
// next chunk's head for indexes. The strip is refused, and reading resumes at the position given
// by the chunk's size, so the following quad draws.
TEST_F(SimpleDraw, StripRunningPastItsChunkIsRefused) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  // The strip chunk's size says 4 words: the strip word and a length of 4 with only two records.
  pl.Word(kCnkStrip).Word(4).Word(1).Word(4).Word(0).Word(1).Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSimpleDrawModel(data.model());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("strip inside its chunk"));
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(SimpleDraw, RenderStateIsRestoredAfterTheList) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Blend(4, 5).Texture(0xF0, 0x8000).Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  // Copies the block instead of keeping the pointer, because drawing changes that same block in
  // place. The queued run has its own state word, which is why it still shows blend codes 4 and 5
  // after the restore.
  const RenderState before = *kpCurrentRenderState();
  kpCnkSimpleDrawModelInner(data.model());
  const RenderState after = *kpCurrentRenderState();
  EXPECT_EQ(after.stateWord, before.stateWord);
  EXPECT_EQ(after.alphaReference, before.alphaReference);
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(RsSourceBlend(runs[0].stateWord), 4u);
  EXPECT_EQ(RsDestBlend(runs[0].stateWord), 5u);
}

// The vertex list is still present here, so the test separates a model with nothing to draw from
// one with no data: a polygon list holding only its end word queues nothing and leaves the state
// word as it was.
TEST_F(SimpleDraw, EmptyPolygonListLeavesTheRenderState) {
  PolygonListWriter pl;
  pl.End();
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  ChunkModelData data(&vl, &pl);
  const RenderState before = *kpCurrentRenderState();
  kpCnkSimpleDrawModel(data.model());
  EXPECT_EQ(kpCurrentRenderState()->stateWord, before.stateWord);
  EXPECT_TRUE(Runs().empty());
}

}  // namespace
}  // namespace cnktest
