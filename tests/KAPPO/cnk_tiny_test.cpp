// Tiny-mode drawing: two-tone colours and intensities of the queued vertices, the toon bit, the vertex
// types it reads and its stop at any other, the restart of the counts, and back faces.
#include <gtest/gtest.h>

#include "KAPPO/kpCnk.h"
#include "cnk_modes_fixture.h"

namespace cnktest {
namespace {

using kit::ChunkModelData;
using kit::CnkVertex;
using kit::PolygonListWriter;
using kit::Strip;
using kit::VertexListWriter;

using TinyDraw = CnkModeTest;

const ProjectedVertex* Entries() { return static_cast<const ProjectedVertex*>(kpCnkWorkBuffer()); }

TEST_F(TinyDraw, VerticesCarryTheirIntensityAndTheTwoPackedColours) {
  kpCnkTinySetLightColor(0xFF8040FFu, 0x80FFFFFFu);
  kpCnkTinySetLightIntensity(1.0f, 0.1f);
  VertexListWriter vl;
  // Against the light (0, 0, 1): normal z -0.5 gives 0.6, z 0.3 gives -0.2 (no lower limit), -1 gives 1.
  vl.Chunk(kCnkVertexNormal, 0, {V(0, 0, 10, 0, 0, 0, -0.5f), V(0, 1, 10, 0, 0, 0, 0.3f), V(1, 0, 10, 0, 0, 0, -1)})
      .Chunk(kCnkVertex, 3, {V(1, 1, 10)}, kCnkVertexFlagContinue)
      .End();
  PolygonListWriter pl;
  pl.Material(17, 0, 0x80FF8080u).Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  const RenderState before = *kpCurrentRenderState();
  EXPECT_EQ(kpCnkTinyDrawModel(data.model()), 0);
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].v.size(), 4u);
  EXPECT_NEAR(runs[0].v[0].intensity, 0.6f, 1e-6f);
  EXPECT_NEAR(runs[0].v[1].intensity, -0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(runs[0].v[2].intensity, 1.0f);
  EXPECT_FLOAT_EQ(runs[0].v[3].intensity, 1.0f);
  ExpectAt(runs[0].v[3], 1.0f, 1.0f, 10.0f);
  // Colour x material per channel, alpha included: (1 x 128/255, 128/255, 64/255 x 128/255, 1 x 128/255).
  for (const QueueVertex& q : runs[0].v) {
    EXPECT_EQ(q.colour, 0x80802080u);
    EXPECT_EQ(q.specular, 0x40FF8080u);
  }
  // Every strip of the list carries the toon bit; the current block does not keep it.
  EXPECT_NE(runs[0].stateWord & kRsToon, 0u);
  EXPECT_EQ(kpCurrentRenderState()->stateWord, before.stateWord);
  // The entries: flag 0 only for the negative intensity, view-space position kept.
  EXPECT_EQ(Entries()[0].flag, 1);
  EXPECT_EQ(Entries()[1].flag, 0);
  EXPECT_FLOAT_EQ(Entries()[3].vx, 1.0f);
  EXPECT_FLOAT_EQ(Entries()[3].vz, 10.0f);
}

TEST_F(TinyDraw, IgnoreLightGivesBothColoursTheMaterial) {
  kpCnkTinySetLightColor(0xFF000000u, 0xFF0000FFu);
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Material(17, 0, 0xC0102030u)
      .Strips(kCnkStrip, kCnkStripIgnoreLight | kCnkStripTranslucent, {S({0, 1, 2, 3})})
      .End();
  ChunkModelData data(&vl, &pl);
  kpCnkTinyDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].list, 2);
  EXPECT_EQ(runs[0].v[0].colour, 0xC0102030u);
  EXPECT_EQ(runs[0].v[0].specular, 0xC0102030u);
}

TEST_F(TinyDraw, AnyOtherVertexTypeStopsTheModelWithoutAReport) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).Chunk(kCnkVertexColour, 4, {V(0, 0, 10, 0xFFFFFFFFu)}, 0x80).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  EXPECT_EQ(kpCnkTinyDrawModel(data.model()), 0);
  EXPECT_TRUE(Runs().empty());
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  // The entries of the chunk before it were written.
  EXPECT_FLOAT_EQ(Entries()[3].vx, 1.0f);
  EXPECT_EQ(kpCnkTinyVlist(vl.words().data(), static_cast<ProjectedVertex*>(kpCnkWorkBuffer())), -1);

  for (u8 type : {u8(kCnkVertexNormalColour), u8(44), u8(33)}) {
    VertexListWriter other;
    other.Chunk(type, 0, {V(0, 0, 10)}).End();
    EXPECT_EQ(kpCnkTinyVlist(other.words().data(), static_cast<ProjectedVertex*>(kpCnkWorkBuffer())), -1) << int(type);
  }
}

TEST_F(TinyDraw, AChunkAtIndexOffsetZeroRestartsTheCounts) {
  // First group wholly behind the near plane, then a group beyond it at offset 0 again: judged by the
  // last group only, the strip is drawn.
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1, 0.5f)).Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkTinyDrawModel(data.model());
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(kpCnkTinyState().totalCount, 4u);
  EXPECT_EQ(kpCnkTinyState().nearCount, 0u);

  // The other way round: the last group lies wholly behind the plane and nothing is drawn, although
  // the continue flag of the chunk is set (Tiny does not consult it).
  BeginQueue();
  VertexListWriter back;
  back.Chunk(kCnkVertex, 0, Row(1)).Chunk(kCnkVertex, 0, Row(1, 0.5f), kCnkVertexFlagContinue).End();
  ChunkModelData backData(&back, &pl);
  kpCnkTinyDrawModel(backData.model());
  EXPECT_TRUE(Runs().empty());
}

TEST_F(TinyDraw, BackFacesAreAlwaysRejectedAndNearTrianglesQueuedUnclipped) {
  VertexListWriter vl;
  // (0 1 2) faces the viewer, (1 2 3) folds away, (2 3 4) faces the viewer with vertex 4 at z 0.5.
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 10), V(0, 1, 10), V(1, 0, 10), V(0.5f, -1, 10), V(-0.05f, -0.05f, 0.5f)}).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, kCnkStripDoubleSided, {S({0, 1, 2, 3, 4})}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkTinyDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].v.size(), 3u);
  ASSERT_EQ(runs[1].v.size(), 3u);
  EXPECT_FLOAT_EQ(runs[1].v[2].rhw, 2.0f);
}

TEST_F(TinyDraw, TexturedStripsTakeTheirCoordinatesInTheChunkUnit) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  Strip s;
  s.vertices = {{0, 1024, 512}, {1, 0, 0}, {2, 256, 2048}};
  PolygonListWriter pl;
  pl.Strips(kCnkStripUV1024, 0, {s}).End();
  ChunkModelData data(&vl, &pl);
  kpCnkTinyDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NE(runs[0].stateWord & kRsTextured, 0u);
  EXPECT_FLOAT_EQ(runs[0].v[0].u, 1.0f);
  EXPECT_FLOAT_EQ(runs[0].v[0].v, 0.5f);
  EXPECT_FLOAT_EQ(runs[0].v[2].v, 2.0f);
}

TEST_F(TinyDraw, TreeWalkAndWorkBufferBounds) {
  VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, Row(1)).End();
  PolygonListWriter pl;
  pl.Strips(kCnkStrip, 0, {S({0, 1, 2, 3})}).End();
  ChunkModelData data(&vl, &pl);
  ObjectNode node{kNodeNoTransform, data.Place(0x20D00000u), {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, nullptr, nullptr};
  kpCnkTinyDrawObject(&node);
  EXPECT_EQ(Runs().size(), 1u);

  // 32-byte entries: an offset that runs past the buffer stops the list.
  BeginQueue();
  VertexListWriter over;
  over.Chunk(kCnkVertex, s16(kWorkEntries - 3), Row(1)).End();
  PolygonListWriter strip;
  strip.Strips(kCnkStrip, 0, {S({0, 1, s16(kWorkEntries)})}).End();
  ChunkModelData outside(&over, &strip);
  kpCnkTinyDrawModel(outside.model());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("vertex chunk inside the vertex work buffer"));
  EXPECT_TRUE(Runs().empty());
  ChunkModelData badStrip(&vl, &strip);
  kpCnkTinyDrawModel(badStrip.model());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("strip vertex inside the vertex work buffer"));
  EXPECT_TRUE(Runs().empty());
}

}  // namespace
}  // namespace cnktest
