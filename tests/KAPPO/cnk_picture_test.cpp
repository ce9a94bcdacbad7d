// A lit, textured cube drawn in Simple mode, its queued strips put through the OpenGL back end offscreen,
// and the picture compared with one the test rasterises itself from the same queued triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "cnk_fixture.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace cnktest {
namespace {

// Draws a lit cube into the queue, sends the queued strips through the OpenGL device and reads the
// picture back. A small software rasteriser then works out each pixel from the same queued
// vertices, so the comparison covers the back end and not the projection or lighting that produced
// them. The queue must be filled and copied before the video starts, and the pixels read before it
// is destroyed.
constexpr int kW = 64, kH = 48;
// Used for all four texels, so the texture coordinates cannot change the expected colour.
constexpr u32 kTexel = 0xFFFFC080u;

// Multiplies red, green and blue as fractions of 255, rounding down: 0xC0 by 0x80 gives 192 * 128
// / 255 = 96. The top byte stays 0, to match the masked pixels.
u32 Modulate(u32 texel, u32 colour) {
  u32 out = 0;
  for (int s = 0; s < 24; s += 8) out |= (((texel >> s) & 0xFF) * ((colour >> s) & 0xFF) / 255) << s;
  return out;
}

// The sign tells on which side of the line a-b the point lies, and 0 means on it. For a (0,0) and
// b (10,0), the point (5,3) gives 30 and (5,-3) gives -30.
float Edge(const QueueVertex& a, const QueueVertex& b, float x, float y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Distance from (x, y) to the segment a-b.
float SegmentDistance(const QueueVertex& a, const QueueVertex& b, float x, float y) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  // A segment of zero length takes a as the nearest point and avoids dividing by 0.
  float t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0f;
  // Beyond an end the end itself is nearest: with a (0,0) and b (10,0), the point (13,4) has t
  // 1.3, cut to 1, and distance 5.
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const float ex = a.x + dx * t - x, ey = a.y + dy * t - y;
  return std::sqrt(ex * ex + ey * ey);
}

class CnkPicture : public CnkTest {};

TEST_F(CnkPicture, LitTexturedCubeMatchesItsQueuedTriangles) {
  // Draw into the queue with a screen of the picture's size.
  ScreenState& s = kpScreenState();
  s.screen = {60.0f, float(kW), float(kH), kW / 2.0f, kH / 2.0f};
  // The clip bounds are the last pixel inside, 63 and 47.
  s.clipX1 = kW - 1;
  s.clipY1 = kH - 1;
  kpCnkSimpleSetLightIntensity(1.0f, 0.1f);
  kpCnkSimpleSetLight(0.6f, 0.3f, 0.74f);
  kit::VertexListWriter vl = kit::CubeVertices(1.0f, kCnkVertexNormal);
  kit::PolygonListWriter pl;
  pl.Material(17, 0, 0xFFFFFFFFu).Strips(kCnkStripUV256, 0, kit::CubeStrips()).End();
  kit::ChunkModelData data(&vl, &pl);
  kpTranslate(nullptr, 1.5f, 1.3f, 6.0f);
  kpCnkSimpleDrawModel(data.model());
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 3u);
  EndQueue();

  std::string why;
  std::unique_ptr<kit::ScopedSetupFile> file;
  if (!kit::PrepareOpenGLVideo(kW, kH, &file, &why)) GTEST_SKIP() << why;
  auto* v = static_cast<CVideoWin32*>(GetVideo());
  try {
    v->Init(2);
  } catch (const kit::ProcessExit&) {
    FAIL() << "start-up on OpenGL refused the card";
  }
  v->BeginFrame(0x000000);
  v->SetDefaultShaders();
  v->SetBlend(0, -1, -1);
  v->SetDepth(0, 0);
  v->SetCull(0, 0);
  v->SetTextureFilter(false);
  v->SetTextureAddress(true, false, true, false);
  IDirect3DTexture9* t = v->CreateTexture(2, 2, 6, 1);
  ASSERT_NE(t, nullptr);
  int pitch = 0;
  auto* texels = static_cast<u8*>(v->LockTexture(t, 0, &pitch));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::memcpy(texels + y * pitch + x * 4, &kTexel, 4);
  // Rows were written at the pitch the lock returned, which may be wider than two texels.
  v->UnlockTexture(t, 0);
  v->SetTexture(true, t);
  v->SelectPixelShader(true, false, 0);
  v->SetShaderFlags(false, true, false, 0.0f, 0);
  for (const QueuedRun& r : runs) v->DrawPrimitiveUP(1, r.v.data(), int(r.v.size()), sizeof(QueueVertex));
  std::vector<u32> pixels;
  u32 w = 0, h = 0;
  ASSERT_TRUE(host::d3d9::ReadRenderTarget(v->GetDevice(), nullptr, &pixels, &w, &h));
  ASSERT_EQ(w, u32(kW));
  v->ReleaseTexture(t);
  DestroyVideo();
  host::SetExitHandler(nullptr);
  host::SetMessageBoxHandler(nullptr);

  // The reference: each queued triangle filled with texel x its (per face constant) colour; pixels within
  // 1.5 of an edge are left out, rasterisation rules differ there.
  int compared = 0, lit = 0, wrong = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      u32 want = 0;
      bool nearEdge = false;
      for (const QueuedRun& r : runs) {
        for (size_t i = 0; i + 2 < r.v.size(); ++i) {
          const QueueVertex &a = r.v[i], &b = r.v[i + 1], &c = r.v[i + 2];
          const float e0 = Edge(a, b, px, py), e1 = Edge(b, c, px, py), e2 = Edge(c, a, px, py);
          // Both signs are accepted because the winding alternates along a strip. A later triangle
          // overwrites an earlier one, as drawing without a depth test does.
          if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) want = Modulate(kTexel, a.colour);
          // Gathered over all triangles, so the diagonals inside a face are left out too.
          nearEdge |= SegmentDistance(a, b, px, py) < 1.5f || SegmentDistance(b, c, px, py) < 1.5f ||
                      SegmentDistance(c, a, px, py) < 1.5f;
        }
      }
      if (nearEdge) continue;
      ++compared;
      lit += want != 0;
      const u32 got = pixels[size_t(y * kW + x)] & 0xFFFFFF;
      for (int sh = 0; sh < 24; sh += 8) {
        const int d = int((got >> sh) & 0xFF) - int((want >> sh) & 0xFF);
        // Up to 3 steps per channel are allowed for differences in rounding.
        if (d > 3 || d < -3) {
          ++wrong;
          ADD_FAILURE() << std::hex << "pixel " << std::dec << x << "," << y << std::hex << " got " << got << " want "
                        << want;
          break;
        }
      }
      if (wrong > 5) return;
    }
  }
  // Guards against an empty success: a blank picture would match a blank reference, and too wide
  // an edge margin would leave little of the 3072 pixels to compare.
  EXPECT_GT(lit, 200);
  EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace cnktest
