// A modifier volume drawn from a chunk model reaches the device through the frame flush's stencil passes.
#include <gtest/gtest.h>

#include "HOST/d3d9/recording.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpFlush.h"
#include "cnk_modes_fixture.h"
#include "kit/chunk_writer_modes.h"

namespace cnktest {
namespace {

using ModifierFlush = CnkModeTest;
using host::d3d9::RecordedDraw;

// Queues a closed tetrahedron as a modifier volume, flushes the frame on the recording device and
// checks the order and render states of the draws that result. Rs reads the states stored with one
// recorded draw, so each pass is judged by what was set at that moment and not by what the frame
// left behind.
u32 Rs(const RecordedDraw& d, D3DRENDERSTATETYPE s) { return d.renderStates[s]; }

TEST_F(ModifierFlush, AVolumesTrianglesMarkParityThenInsideThenTheQuadDarkens) {
  kit::VertexListWriter vl;
  vl.Chunk(kCnkVertex, 0, {V(0, 0, 10), V(2, 0, 10), V(0, 2, 10), V(0, 0, 12)}).End();
  kit::PolygonListWriter pl;
  kit::TriangleList(pl, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
  pl.End();
  kit::ChunkModelData data(&vl, &pl);
  ASSERT_EQ(kpCnkModDrawModel(data.model()), 0);
  host::d3d9::RecordingDevice* dev = host::d3d9::LastRecordingDevice();
  ASSERT_NE(dev, nullptr);
  // Drops earlier draws, so the search below sees those of the flush.
  dev->ClearRecords();
  kpFlushFrame();

  // The volume's four triangles twice: depth-fail parity, then inside; then the darkening quad.
  const std::vector<RecordedDraw>& d = dev->Draws();
  // The size stands for not found, which makes the assertion after the loop fail before any index
  // is used.
  size_t at = d.size();
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i].fromBuffer && d[i].type == D3DPT_TRIANGLELIST) {
      at = i;
      break;
    }
  ASSERT_LT(at + 2, d.size()) << "the volume reached the stencil passes";
  EXPECT_EQ(d[at].primitiveCount, 4u);
  // Inverting counts modulo two: one depth-failing face leaves a pixel marked, two cancel out.
  EXPECT_EQ(Rs(d[at], D3DRS_STENCILZFAIL), static_cast<u32>(D3DSTENCILOP_INVERT));
  EXPECT_EQ(Rs(d[at], D3DRS_COLORWRITEENABLE), 0u);
  EXPECT_EQ(d[at + 1].type, D3DPT_TRIANGLELIST);
  EXPECT_EQ(d[at + 1].primitiveCount, 4u);
  EXPECT_EQ(Rs(d[at + 1], D3DRS_STENCILFUNC), static_cast<u32>(D3DCMP_NOTEQUAL));
  EXPECT_EQ(Rs(d[at + 1], D3DRS_STENCILPASS), static_cast<u32>(D3DSTENCILOP_REPLACE));
  EXPECT_EQ(d[at + 2].type, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(d[at + 2].VertexWord(0, 6), 0x7F000000u);
}

}  // namespace
}  // namespace cnktest
