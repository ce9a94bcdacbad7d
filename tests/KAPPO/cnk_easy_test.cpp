// Easy-mode drawing: the fast path and the run rules, the model-space light, colour records, split
// strips, the texture-coordinate clamp, near-plane clipping and the refusal of data outside the buffer.
#include <gtest/gtest.h>

#include <cmath>

#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkDraw.h"
#include "cnk_modes_fixture.h"

namespace cnktest {
namespace {

using kit::ChunkModelData;
using kit::CnkVertex;
using kit::PolygonListWriter;
using kit::Strip;
using kit::StripVertex;
using kit::VertexListWriter;

using EasyDraw = CnkModeTest;

TEST_F(EasyDraw, ModelBeyondTheNearPlaneQueuesEveryStripWhole) {
  VertexListWriter vl;
  // The middle triangle (1 2 3) folds away from the viewer: Easy mode has no back-face test.
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 10), V(0, 1, 10), V(1, 0, 10), V(0.5f, -1, 10), V(-1, -1, 20)}).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3, 4}), S({4, 3, 2}, true)}).End();
  ChunkModelData data(&vl, &pl);
  EXPECT_EQ(kpCnkEasyDrawModel(data.model()), 0);
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(runs[0].v.size(), 5u);
  ASSERT_EQ(runs[1].v.size(), 3u);
  EXPECT_EQ(runs[0].list, 1);
  ExpectAt(runs[0].v[3], 0.5f, -1.0f, 10.0f);
  ExpectAt(runs[0].v[4], -1.0f, -1.0f, 20.0f);
  ExpectAt(runs[1].v[0], -1.0f, -1.0f, 20.0f);
  // The intensity field carries the view depth; the second colour is always 0.
  EXPECT_FLOAT_EQ(runs[0].v[4].intensity, 20.0f);
  EXPECT_EQ(runs[0].v[4].specular, 0u);
  EXPECT_EQ(runs[0].stateWord & kRsTextured, 0u);
}

TEST_F(EasyDraw, OneNearVertexSendsEveryStripThroughTheRunRules) {
  // Two chunks of one model: a textured strip far away whose coordinates exceed 1.0, and a triangle that
  // crosses the near plane. With the clamp on, only the fast path would clamp, and the near vertex of the
  // other strip takes the whole model off the fast path.
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 10), V(0, 1, 10), V(1, 0, 10), V(0, 0, 0.5f), V(0, 1, 0.5f), V(1, 0, 2)}).End();
  PolygonListWriter pl;
  Strip far;
  far.vertices = {{0, 384, 0}, {1, 0, 0}, {2, 384, 384}};  // u 1.5 in units of 1/256
  pl.Strips(kCnkStripUV256, 0, {far}).Strips(kCnkStrip, 0, {S({3, 4, 5})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkEasyClampUV = 1;
  kpCnkEasyDrawModel(data.model());
  std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(runs[0].v.size(), 3u);
  EXPECT_FLOAT_EQ(runs[0].v[0].u, 1.5f);
  EXPECT_FLOAT_EQ(runs[0].v[2].v, 1.5f);
  // The crossing triangle went to the clipper: one vertex beyond the plane, two new ones on it.
  ASSERT_EQ(runs[1].v.size(), 3u);
  int onPlane = 0;
  for (const QueueVertex& q : runs[1].v) onPlane += q.rhw == 1.0f;
  EXPECT_EQ(onPlane, 2);

  // The same textured strip alone takes the fast path and is clamped.
  BeginQueue();
  VertexListWriter farOnly;
  farOnly.Chunk(kCnkVertex, 0, {V(0, 0, 10), V(0, 1, 10), V(1, 0, 10)}).End();
  PolygonListWriter farList;
  Strip negative = far;
  negative.vertices[1].u = -128;  // -0.5
  farList.Strips(kCnkStripUV256, 0, {negative}).End();
  ChunkModelData farData(&farOnly, &farList);
  kpCnkEasyDrawModel(farData.model());
  runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].v[0].u, 1.0f);
  EXPECT_FLOAT_EQ(runs[0].v[1].u, -0.5f);
  EXPECT_FLOAT_EQ(runs[0].v[2].v, 1.0f);
  EXPECT_NE(runs[0].stateWord & kRsTextured, 0u);
}

TEST_F(EasyDraw, RunRulesDropTrianglesBehindThePlaneAndTheClipperCanBeTurnedOff) {
  // Triangles (0 1 2) and (3 4 5) lie beyond the plane, the ones between straddle it.
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 10), V(0, 1, 10), V(1, 0, 10), V(1, 1, 0.5f), V(2, 0, 10), V(2, 1, 10), V(3, 0, 10)})
      .End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3, 4, 5, 6})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkEasyDrawModel(data.model());
  std::vector<QueuedRun> runs = Runs();
  // Run (0 1 2), three clipped triangles, run (4 5 6).
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].v.size(), 3u);
  EXPECT_EQ(runs[4].v.size(), 3u);
  ExpectAt(runs[4].v[0], 2.0f, 0.0f, 10.0f);

  BeginQueue();
  kpSet3DControl(k3dNearDrop);
  kpCnkEasyDrawModel(data.model());
  runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].v.size(), 3u);
  EXPECT_EQ(runs[1].v.size(), 3u);
}

struct LightCase {
  const char* name;
  float nz;  // the normal (0, 0, nz) against the light (0, 0, 1) at intensity 1
  float ambient;
  float light;  // expected
};

class EasyLight : public CnkModeTest, public testing::WithParamInterface<LightCase> {};

TEST_P(EasyLight, NormalsAreLitWithAmbientAndHeldToOne) {
  const LightCase& c = GetParam();
  kpCnkEasySetLightIntensity(1.0f, c.ambient);
  VertexListWriter vl;
  vl.Chunk(kCnkVertexNormal, 0, {V(0, 0, 10, 0, 0, 0, c.nz), V(0, 1, 10, 0, 0, 0, c.nz), V(1, 0, 10, 0, 0, 0, c.nz)})
      .End();
  ChunkModelData data(&vl, nullptr);
  kpCnkEasyDrawModel(data.model());
  const auto* e = static_cast<const EasyWorkVertex*>(kpCnkWorkBuffer());
  EXPECT_FLOAT_EQ(e[1].light, c.light);
}

INSTANTIATE_TEST_SUITE_P(Easy, EasyLight,
                         testing::Values(LightCase{"FacingTheLight", -0.5f, 0.2f, 0.7f},
                                         LightCase{"FacingAwayGetsTheAmbient", 0.8f, 0.3f, 0.3f},
                                         LightCase{"HeldToOne", -0.9f, 0.3f, 1.0f},
                                         LightCase{"FullyLitNoAmbient", -1.0f, 0.0f, 1.0f}),
                         [](const testing::TestParamInfo<LightCase>& i) { return i.param.name; });

TEST_F(EasyDraw, TheLightIsCarriedIntoModelSpaceThroughTheMatrixRows) {
  // A rotated and translated model: the light it sees must be the same as if each normal were turned
  // into view space and lit there.
  kpCnkEasySetLight(0.6f, 0.0f, 0.8f);
  kpTranslate(nullptr, 0.0f, 0.0f, 10.0f);
  kpRotateXYZ(nullptr, 0x1200, 0x2A00, 0x0700);
  const Vector3 normals[3] = {{1, 0, 0}, {0, 0, -1}, {-0.6f, 0.8f, 0.0f}};
  VertexListWriter vl;
  std::vector<CnkVertex> v;
  for (const Vector3& n : normals) v.push_back(V(0, 0, 0, 0, n.x, n.y, n.z));
  vl.Chunk(kCnkVertexNormal, 0, v).End();
  ChunkModelData data(&vl, nullptr);
  kpCnkEasyDrawModel(data.model());
  const auto* e = static_cast<const EasyWorkVertex*>(kpCnkWorkBuffer());
  for (int i = 0; i < 3; ++i) {
    Vector3 view;
    kpCalcVector(nullptr, &normals[i], &view);
    const float d = -(view.x * 0.6f + view.z * 0.8f);
    EXPECT_NEAR(e[i].light, std::fmin(1.0f, std::fmax(0.0f, d)), 1e-5f) << i;
  }
}

struct ColourCase {
  const char* name;
  u8 vertexType;
  u8 stripType;
  u32 expected;  // first vertex, light colour (0.5, 1, 0.25), diffuse 0x80FF8040, vertex light 1.0
};

class EasyColours : public CnkModeTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(EasyColours, ColourRecordByStripTypeAndVertexKind) {
  const ColourCase& c = GetParam();
  kpCnkEasySetLightColor(0.5f, 1.0f, 0.25f);
  VertexListWriter vl;
  vl.Chunk(c.vertexType, 0, {V(0, 0, 10, 0x11223344u), V(0, 1, 10, 0x11223344u), V(1, 0, 10, 0x11223344u)}).End();
  PolygonListWriter pl;
  Strip s = S({0, 1, 2});
  pl.Material(17, 0, 0x80FF8040u).Strips(c.stripType, 0, {s}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkEasyDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].v[0].colour, c.expected);
  EXPECT_EQ(runs[0].v[0].specular, 0u);
}

INSTANTIATE_TEST_SUITE_P(Easy, EasyColours,
                         testing::Values(
                             // (diffA, diffRGB x lightRGB): 0x80, 255 x 0.5, 128/255 x 1, 64/255 x 0.25.
                             ColourCase{"UntexturedMaterial", kCnkVertex, kCnkStrip, 0x807F8010u},
                             // (diffA, lightRGB): the material's R, G, B are not used, its alpha is.
                             ColourCase{"TexturedMaterial", kCnkVertex, kCnkStripUV256, 0x807FFF3Fu},
                             ColourCase{"UntexturedVertexColour", kCnkVertexColour, kCnkStrip, 0x11223344u},
                             ColourCase{"TexturedVertexColour", kCnkVertexColour, kCnkStripUV1024, 0x11223344u}),
                         [](const testing::TestParamInfo<ColourCase>& i) { return i.param.name; });

TEST_F(EasyDraw, ColourIsScaledByTheVertexLight) {
  kpCnkEasySetLightIntensity(1.0f, 0.0f);
  VertexListWriter vl;
  vl.Chunk(kCnkVertexNormal, 0, {V(0, 0, 10, 0, 0, 0, -0.5f), V(0, 1, 10), V(1, 0, 10)}).End();
  PolygonListWriter pl;
  pl.Material(17, 0, 0xFF808080u).Strips(kCnkStrip, kCnkStripIgnoreLight, {S({0, 1, 2})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkEasyDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  // The ignore-light flag has no effect in this mode: 128/255 x 0.5 x 255 = 64.
  EXPECT_EQ(runs[0].v[0].colour, 0xFF404040u);
  EXPECT_EQ(runs[0].v[1].colour, 0xFF808080u);
}

TEST_F(EasyDraw, SplitStripsQueueEachTriangleOfVertexColouredStrips) {
  VertexListWriter vl;
  // Vertex 3 lies behind the near plane: split strips neither test nor clip.
  std::vector<CnkVertex> v = Row(2, 10.0f, 0xFF00FF00u);
  v[3].z = 0.5f;
  vl.Chunk(kCnkVertexColour, 0, v).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3, 4, 5})}).Strips(kCnkStripUV256, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkSetSplitStrips(1);
  kpCnkEasyDrawModel(data.model());
  std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 4u + 2u);
  for (const QueuedRun& r : runs) EXPECT_EQ(r.v.size(), 3u);
  ExpectAt(runs[1].v[0], 0.0f, 1.0f, 10.0f);
  ExpectAt(runs[1].v[2], 1.0f, 1.0f, 0.5f);

  // Material-coloured strips are not split.
  BeginQueue();
  VertexListWriter mat;
  mat.Chunk(kCnkVertex, 0, Row(2)).End();
  PolygonListWriter matList;
  matList.Strips(kCnkStrip, 0, {S({0, 1, 2, 3, 4, 5})}).End();
  ChunkModelData matData(&mat, &matList);
  kpCnkEasyDrawModel(matData.model());
  runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].v.size(), 6u);
}

TEST_F(EasyDraw, TranslucentStripsGoToListTwoAndTheRenderStateIsRestored) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Blend(4, 5).Texture(0xF0, 0x8003).Strips(kCnkStrip, kCnkStripTranslucent | 0x10 | 0x40, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  const RenderState before = *kpCurrentRenderState();
  kpCnkEasyDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].list, 2);
  // Double-sided and environment flags mean nothing here: an untextured strip of four vertices.
  EXPECT_EQ(runs[0].v.size(), 4u);
  EXPECT_EQ(RsSourceBlend(runs[0].stateWord), 4u);
  EXPECT_EQ(runs[0].stateWord & kRsClampU, kRsClampU);
  EXPECT_EQ(kpCurrentRenderState()->stateWord, before.stateWord);
  EXPECT_EQ(kpCurrentRenderState()->alphaReference, before.alphaReference);
}

TEST_F(EasyDraw, ScreenChangeWaitsForTheLightToBeSetAgain) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpScreenState().screen.distance = 250.0f;
  kpCnkEasyDrawModel(data.model());
  ExpectAt(Runs()[0].v[3], 1.0f, 1.0f, 10.0f);  // still distance 500

  BeginQueue();
  kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
  kpCnkEasyDrawModel(data.model());
  EXPECT_NEAR(Runs()[0].v[3].x, 1.0f * 250.0f / 10.0f + kCentreX, 1e-3f);
}

TEST_F(EasyDraw, ConsoleAddressesAreTranslatedAndCulledModelsAnswerMinusOne) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl, 0.5f, 0.5f, 10.0f, 1.0f);
  ChunkModel* placed = data.Place(0x20D00000u);
  EXPECT_EQ(kpCnkEasyDrawModel(reinterpret_cast<ChunkModel*>(uintptr_t(kit::ConsoleAddress(0x20D00000u)))), 0);
  ASSERT_EQ(Runs().size(), 1u);

  BeginQueue();
  kpSet3DControl(k3dCullModels);
  kpTranslate(nullptr, 0.0f, 0.0f, -100.0f);
  EXPECT_EQ(kpCnkEasyDrawModel(placed), -1);
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(kpCnkEasyDrawModel(nullptr), 0);
}

TEST_F(EasyDraw, InvalidChunkTypesAreReportedAndSkipped) {
  VertexListWriter vl;
  vl.Chunk(50, 0, {V(5, 5, 5)}).Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Word(5).Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkEasyDrawModel(data.model());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("false"));
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].v.size(), 4u);
}

TEST_F(EasyDraw, DataOutsideTheWorkBufferIsRefused) {
  // 16-byte entries: the buffer of 32-byte entries holds twice as many.
  const s16 last = s16(2 * kWorkEntries - 1);
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, s16(last - 3), Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({s16(last - 3), s16(last - 2), s16(last - 1), last})}).End();
  ChunkModelData inside(&vl, &pl);
  kpCnkEasyDrawModel(inside.model());
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_FALSE(kit::RecordedReports().HasAssertion("vertex chunk inside the vertex work buffer"));

  BeginQueue();
  VertexListWriter over;
  over.Chunk(kCnkVertex, s16(last - 2), Row(1)).End();
  PolygonListWriter strip;
  strip.Strips(kCnkStrip, 0, {S({0, 1, s16(last + 1)})}).End();
  ChunkModelData outside(&over, &strip);
  kpCnkEasyDrawModel(outside.model());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("vertex chunk inside the vertex work buffer"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("strip vertex inside the vertex work buffer"));
  EXPECT_TRUE(Runs().empty());
}

TEST_F(EasyDraw, TreeWalkDrawsEachNodeInEasyMode) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  ObjectNode child{kNodeNoRotate | kNodeNoScale, data.model(), {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, nullptr, nullptr};
  ObjectNode root{kNodeNoRotate | kNodeNoScale, data.model(), {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, &child, nullptr};
  kpCnkEasyDrawObject(&root);
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  ExpectAt(runs[1].v[0], 0.0f, 0.0f, 15.0f);
}

}  // namespace
}  // namespace cnktest
