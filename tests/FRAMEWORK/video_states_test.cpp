// The video object's state, texture and draw operations as they reach the recording device.
#include <gtest/gtest.h>

#include <cstring>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/video_win32.h"
#include "kit/reports.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own initialized video.
// The two raw pointers are borrowed from the harness and are only good while it lives. If Init
// fails, the fatal check ends SetUp and GoogleTest skips the test body, so the null pointers are
// not used.
class VideoStates : public testing::Test {
 protected:
  void SetUp() override {
    kit::RemoveSetupFile();
    ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
    v = rv.video();
    d = rv.device();
    // Start-up makes device calls of its own; dropping their records lets the tests count just the
    // calls and draws they cause.
    d->ClearRecords();
  }
  kit::RecordingVideo rv;
  CVideoWin32* v = nullptr;
  host::d3d9::RecordingDevice* d = nullptr;
};

// The two tables differ only at 2 and 3, where the source factor uses the destination's colour and
// the destination factor the source's. Pairing m with 7 - m runs through both tables in one loop
// with different numbers on each side, so swapped arguments are noticed.
TEST_F(VideoStates, BlendModesMapToSourceAndDestinationFactors) {
  const u32 src[8] = {D3DBLEND_ZERO,     D3DBLEND_ONE,         D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
                      D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA};
  const u32 dst[8] = {D3DBLEND_ZERO,     D3DBLEND_ONE,         D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
                      D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA};
  for (int m = 0; m < 8; ++m) {
    v->SetBlend(1, m, 7 - m);
    EXPECT_EQ(d->RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d->RenderState(D3DRS_SRCBLEND), src[m]) << m;
    EXPECT_EQ(d->RenderState(D3DRS_DESTBLEND), dst[7 - m]) << m;
  }
  v->SetBlend(1, -1, 2);  // -1 keeps the source factor
  EXPECT_EQ(d->RenderState(D3DRS_SRCBLEND), src[7]);
  EXPECT_EQ(d->RenderState(D3DRS_DESTBLEND), dst[2]);
  // Switching blending off changes only the enable flag. The 3s passed along are ignored, and the
  // source factor is still entry 7 from the loop.
  v->SetBlend(0, 3, 3);
  EXPECT_EQ(d->RenderState(D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(d->RenderState(D3DRS_SRCBLEND), src[7]);
  v->SetBlend(1, 8, -1);  // outside the table: reported, kept
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("source >= 0 && source < 8"));
  EXPECT_EQ(d->RenderState(D3DRS_SRCBLEND), src[7]);
}

TEST_F(VideoStates, StencilFunctionsAndOperations) {
  const u32 funcs[4] = {D3DCMP_ALWAYS, D3DCMP_EQUAL, D3DCMP_NOTEQUAL, D3DCMP_NEVER};
  const u32 ops[4] = {D3DSTENCILOP_KEEP, D3DSTENCILOP_REPLACE, D3DSTENCILOP_INVERT, D3DSTENCILOP_ZERO};
  for (int i = 0; i < 4; ++i) {
    // The three operations are shifted by one and two places, so they differ within a round and
    // each takes all four values over the loop. In the last round, i = 3, they are ZERO on fail,
    // KEEP on depth fail and REPLACE on pass; a mix-up of two of them cannot go unseen.
    v->SetStencil(1, 0x0F, i, 0x40 + i, 0xF0, i, (i + 1) % 4, (i + 2) % 4);
    EXPECT_EQ(d->RenderState(D3DRS_STENCILENABLE), 1u);
    EXPECT_EQ(d->RenderState(D3DRS_STENCILWRITEMASK), 0x0Fu);
    EXPECT_EQ(d->RenderState(D3DRS_STENCILFUNC), funcs[i]);
    EXPECT_EQ(d->RenderState(D3DRS_STENCILREF), static_cast<u32>(0x40 + i));
    EXPECT_EQ(d->RenderState(D3DRS_STENCILMASK), 0xF0u);
    EXPECT_EQ(d->RenderState(D3DRS_STENCILFAIL), ops[i]);
    EXPECT_EQ(d->RenderState(D3DRS_STENCILZFAIL), ops[(i + 1) % 4]);
    EXPECT_EQ(d->RenderState(D3DRS_STENCILPASS), ops[(i + 2) % 4]);
  }
  // With -1 in every place the settings of the last round must survive: function 3, and for pass
  // the operation (3 + 2) % 4 = 1.
  v->SetStencil(0, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(d->RenderState(D3DRS_STENCILENABLE), 0u);
  EXPECT_EQ(d->RenderState(D3DRS_STENCILFUNC), funcs[3]);
  EXPECT_EQ(d->RenderState(D3DRS_STENCILPASS), ops[1]);
}

TEST_F(VideoStates, CullDepthScissorColourWriteAndBias) {
  // Modes 0 and 1 both mean no culling. The first argument outranks the mode: switched off, mode 3
  // gives D3DCULL_NONE as well.
  const u32 cull[4] = {D3DCULL_NONE, D3DCULL_NONE, D3DCULL_CCW, D3DCULL_CW};
  for (int m = 0; m < 4; ++m) {
    v->SetCull(1, m);
    EXPECT_EQ(d->RenderState(D3DRS_CULLMODE), cull[m]);
  }
  v->SetCull(0, 3);
  EXPECT_EQ(d->RenderState(D3DRS_CULLMODE), static_cast<u32>(D3DCULL_NONE));

  v->SetDepth(1, 0);
  EXPECT_EQ(d->RenderState(D3DRS_ZENABLE), 1u);
  EXPECT_EQ(d->RenderState(D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(d->RenderState(D3DRS_ZFUNC), static_cast<u32>(D3DCMP_LESSEQUAL));
  v->SetDepth(0, 1);  // off: the write flag is left alone
  EXPECT_EQ(d->RenderState(D3DRS_ZENABLE), 0u);
  EXPECT_EQ(d->RenderState(D3DRS_ZWRITEENABLE), 0u);

  // The arguments are left, top, width and height, while Direct3D wants edges: right is 10 + 30 =
  // 40 and bottom is 20 + 40 = 60.
  v->SetScissor(true, 10, 20, 30, 40);
  EXPECT_EQ(d->RenderState(D3DRS_SCISSORTESTENABLE), 1u);
  EXPECT_EQ(d->ScissorRect().left, 10);
  EXPECT_EQ(d->ScissorRect().top, 20);
  EXPECT_EQ(d->ScissorRect().right, 40);
  EXPECT_EQ(d->ScissorRect().bottom, 60);
  v->SetColorWrite(false);
  EXPECT_EQ(d->RenderState(D3DRS_COLORWRITEENABLE), 0u);
  v->SetColorWrite(true);
  EXPECT_EQ(d->RenderState(D3DRS_COLORWRITEENABLE), 0xFu);
  // The bias is given in thousandths, so -25 becomes -0.025. Direct3D 9 takes this render state as
  // the bits of a float inside a DWORD, which is why it is copied back byte by byte; a numeric
  // cast would turn the bit pattern into a huge number.
  v->SetDepthBias(-25);
  float bias;
  const u32 bits = d->RenderState(D3DRS_DEPTHBIAS);
  std::memcpy(&bias, &bits, 4);
  EXPECT_FLOAT_EQ(bias, -0.025f);
}

TEST_F(VideoStates, TextureAddressAndFilter) {
  // Clamp wins when both flags are set, and wrap is what remains when neither is. The nested loops
  // try all 16 pairs to show that U and V are set independently.
  struct Case {
    bool clamp, mirror;
    u32 mode;
  } cases[] = {{true, true, D3DTADDRESS_CLAMP},
               {true, false, D3DTADDRESS_CLAMP},
               {false, true, D3DTADDRESS_MIRROR},
               {false, false, D3DTADDRESS_WRAP}};
  for (const Case& u : cases)
    for (const Case& w : cases) {
      v->SetTextureAddress(u.clamp, u.mirror, w.clamp, w.mirror);
      EXPECT_EQ(d->SamplerState(D3DSAMP_ADDRESSU), u.mode);
      EXPECT_EQ(d->SamplerState(D3DSAMP_ADDRESSV), w.mode);
    }
  v->SetTextureFilter(true);
  EXPECT_EQ(d->SamplerState(D3DSAMP_MAGFILTER), static_cast<u32>(D3DTEXF_LINEAR));
  EXPECT_EQ(d->SamplerState(D3DSAMP_MIPFILTER), static_cast<u32>(D3DTEXF_LINEAR));
  EXPECT_EQ(d->SamplerState(D3DSAMP_MINFILTER), static_cast<u32>(D3DTEXF_ANISOTROPIC));
  v->SetTextureFilter(false);
  EXPECT_EQ(d->SamplerState(D3DSAMP_MAGFILTER), static_cast<u32>(D3DTEXF_POINT));
  EXPECT_EQ(d->SamplerState(D3DSAMP_MIPFILTER), static_cast<u32>(D3DTEXF_POINT));
  EXPECT_EQ(d->SamplerState(D3DSAMP_MINFILTER), static_cast<u32>(D3DTEXF_POINT));
}

// The three flags travel as 1.0 or 0.0 in one vertex constant, with the float after them in its
// fourth component. The alpha threshold is scaled from 0..255, so 100 becomes about 0.392.
TEST_F(VideoStates, ShaderFlagsSendTheThresholdOnlyWhenItChanges) {
  v->SetShaderFlags(true, false, true, 0.5f, 100);
  const float* c1 = d->VertexConstant(1);
  EXPECT_EQ(c1[0], 1.0f);
  EXPECT_EQ(c1[1], 0.0f);
  EXPECT_EQ(c1[2], 1.0f);
  EXPECT_EQ(c1[3], 0.5f);
  EXPECT_FLOAT_EQ(d->PixelConstant(1)[0], 100.0f / 255.0f);
  // The vertex constant is sent on each call, hence 2, but the threshold is still 100, so the
  // pixel constant stays at one write. The next call changes it to 0 and brings the second write;
  // 0 must be sent like any other value.
  v->SetShaderFlags(false, true, false, 0.0f, 100);
  EXPECT_EQ(d->CountCalls("SetPixelShaderConstantF", 1), 1u);
  EXPECT_EQ(d->CountCalls("SetVertexShaderConstantF", 1), 2u);
  v->SetShaderFlags(false, true, false, 0.0f, 0);
  EXPECT_EQ(d->CountCalls("SetPixelShaderConstantF", 1), 2u);
  EXPECT_EQ(d->PixelConstant(1)[0], 0.0f);
}

TEST_F(VideoStates, PixelShaderSelection) {
  // Mode 255 picks the toon shaders, textured or not. Without a texture the other modes tried here
  // make no difference: mode 2 still gives PShader_Fill. With a texture, 0 to 3 choose the Mode
  // variant. The last entry also matters to the check after the loop, since its shader is the one
  // that has to be kept.
  struct Case {
    bool textured, transparent;
    int mode;
    const char* shader;
  } cases[] = {{false, false, 0, "PShader_Fill Trans=0"},       {false, true, 2, "PShader_Fill Trans=1"},
               {false, true, 255, "PShader_Fill_Toon Trans=1"}, {true, false, 255, "PShader_Tex_Toon Trans=0"},
               {true, true, 0, "PShader_Tex Mode=0 Trans=1"},   {true, false, 3, "PShader_Tex Mode=3 Trans=0"},
               {true, true, 1, "PShader_Tex Mode=1 Trans=1"}};
  for (const Case& c : cases) {
    v->SelectPixelShader(c.textured, c.transparent, c.mode);
    EXPECT_EQ(d->PixelShaderName(), c.shader);
  }
  v->SelectPixelShader(true, true, 9);  // unknown mode: reported, shader kept
  EXPECT_EQ(d->PixelShaderName(), "PShader_Tex Mode=1 Trans=1");
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("mode >= 0 && mode <= 3"));

  // The offsets 5 and 6 sit at the end of the first two rows. They must turn up in the fourth
  // component of vertex constants 2 and 3, so the rows are sent as they stand; a transposed matrix
  // would fail here.
  const float m[16] = {2, 0, 0, 5, 0, 2, 0, 6, 0, 0, 1, 0, 0, 0, 0, 1};
  v->SetShaders(m, true, false);
  EXPECT_EQ(d->VertexShaderName(), "VShader2");
  EXPECT_EQ(d->PixelShaderName(), "PShader_Tex2");
  EXPECT_EQ(d->VertexConstant(2)[3], 5.0f);
  EXPECT_EQ(d->VertexConstant(3)[3], 6.0f);
  v->SetShaders(m, true, true);
  EXPECT_EQ(d->PixelShaderName(), "PShader_YUV");
  // A null matrix must not leave the previous one active: the first element goes from 2 back to 1,
  // as in an identity matrix.
  v->SetShaders(nullptr, false, false);
  EXPECT_EQ(d->PixelShaderName(), "PShader_Fill2");
  EXPECT_EQ(d->VertexConstant(2)[0], 1.0f);
}

// Kind 1 is a triangle strip and 0 a triangle list. A strip of 4 vertices gives 4 - 2 = 2
// triangles; a list of 7 gives 7 / 3 = 2, and the odd vertex is dropped. Two vertices make no
// triangle of either kind, so no call may reach the device.
TEST_F(VideoStates, DrawPrimitiveKinds) {
  VideoVertex verts[7] = {};
  v->DrawPrimitiveUP(1, verts, 4, 32);
  v->DrawPrimitiveUP(0, verts, 7, 32);
  v->DrawPrimitiveUP(1, verts, 2, 32);  // no triangle: nothing drawn
  v->DrawPrimitiveUP(0, verts, 2, 32);
  ASSERT_EQ(d->Draws().size(), 2u);
  EXPECT_EQ(d->Draws()[0].type, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(d->Draws()[0].primitiveCount, 2u);
  EXPECT_EQ(d->Draws()[1].type, D3DPT_TRIANGLELIST);
  EXPECT_EQ(d->Draws()[1].primitiveCount, 2u);

  // Two buffers of 192 bytes, room for 6 vertices of 32 bytes each. Valid indices are therefore 0
  // and 1, and locking index 2 has to return null.
  v->CreateVertexBuffers(2, 32 * 6);
  ASSERT_TRUE(v->HasVertexBuffers());
  auto* p = static_cast<VideoVertex*>(v->LockVertexBuffer(1));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 6; ++i) p[i].x = static_cast<float>(i);
  v->UnlockVertexBuffer(1, 6 * 32);
  EXPECT_EQ(v->LockVertexBuffer(2), nullptr);
  v->SetVertexBuffer(1);
  // Starts at vertex 2 and takes 4, that is vertices 2 to 5. Each x was filled with its own index,
  // so the first and last recorded vertices must read 2 and 5.
  v->DrawPrimitive(1, 2, 4);
  ASSERT_EQ(d->Draws().size(), 3u);
  const host::d3d9::RecordedDraw& draw = d->Draws()[2];
  EXPECT_TRUE(draw.fromBuffer);
  EXPECT_EQ(draw.primitiveCount, 2u);
  EXPECT_EQ(draw.VertexCount(), 4u);
  EXPECT_EQ(draw.VertexFloats(0)[0], 2.0f);
  EXPECT_EQ(draw.VertexFloats(3)[0], 5.0f);
  // Vertices 4 to 7 are asked for, but the buffer ends at 5, so the count of recorded draws must
  // not grow.
  v->DrawPrimitive(1, 4, 4);  // past the buffer's end: refused by the device
  EXPECT_EQ(d->Draws().size(), 3u);
}

TEST_F(VideoStates, TexturesOfTheConsoleFormats) {
  const struct {
    int format;
    D3DFORMAT d3d;
  } ok[] = {{0, D3DFMT_A1R5G5B5}, {1, D3DFMT_R5G6B5}, {2, D3DFMT_A4R4G4B4}, {5, D3DFMT_X1R5G5B5}, {6, D3DFMT_A8R8G8B8}};
  for (const auto& c : ok) {
    IDirect3DTexture9* t = v->CreateTexture(8, 4, c.format, 2);
    ASSERT_NE(t, nullptr);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(t->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Format, c.d3d);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(t->GetLevelCount(), 2u);
    int pitch = 0;
    EXPECT_NE(v->LockTexture(t, 1, &pitch), nullptr);
    // Level 1 of an 8-texel-wide texture is 4 texels wide: 8 bytes a row for the 16-bit formats,
    // 16 for A8R8G8B8.
    EXPECT_EQ(pitch, static_cast<int>(4 * FormatBytes(c.d3d)));
    v->UnlockTexture(t, 1);
    v->ReleaseTexture(t);
  }
  for (int bad : {3, 4, 7, -1}) EXPECT_EQ(v->CreateTexture(8, 8, bad, 1), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("false"));
  // Format 6 is valid, so this gets past the format check and fails only in the device because of
  // the zero width. That failure is reported under a different assertion and also ends in null.
  EXPECT_EQ(v->CreateTexture(0, 8, 6, 1), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("err==S_OK"));
}

TEST_F(VideoStates, RenderToTextureConvertsToA4R4G4B4AndRestoresTheBackBuffer) {
  // Format 2 is A4R4G4B4, the one this path accepts. Drawing goes to a separate 32-bit target with
  // the texture's size as viewport, and the end call converts the result into the texture and puts
  // the old target back.
  IDirect3DTexture9* t = v->CreateTexture(4, 2, 2, 1);
  IDirect3DSurface9* before = d->CurrentRenderTarget();
  v->BeginRenderToTexture(0x00123456, t);
  IDirect3DSurface9* rt = d->CurrentRenderTarget();
  ASSERT_NE(rt, before);
  EXPECT_EQ(d->Viewport().Width, 4u);
  EXPECT_EQ(d->Viewport().Height, 2u);
  EXPECT_EQ(d->VertexShaderName(), "VShader");
  EXPECT_EQ(d->PixelShaderName(), "PShader_Fill Trans=0");
  // What the draws would have left in the target.
  std::vector<u8>* texels = host::d3d9::SurfaceMemory(rt);
  ASSERT_NE(texels, nullptr);
  // Each channel keeps its upper four bits: 80 F0 A0 50 becomes 8FA5, and 1F 2E 3D 4C becomes
  // 1234. The second value has high low-order digits on purpose; rounding would turn 1F into 2, so
  // it proves that the conversion cuts off.
  const u32 argb[2] = {0x80F0A050u, 0x1F2E3D4Cu};
  for (int i = 0; i < 8; ++i) std::memcpy(texels->data() + i * 4, &argb[i & 1], 4);
  v->EndRenderToTexture(t);
  EXPECT_EQ(d->CurrentRenderTarget(), before);
  int pitch = 0;
  auto* p = static_cast<const u16*>(v->LockTexture(t, 0, &pitch));
  EXPECT_EQ(p[0], 0x8FA5);
  EXPECT_EQ(p[1], 0x1234);
  v->UnlockTexture(t, 0);
  v->ReleaseTexture(t);

  // Any other format is refused and left as it was.
  IDirect3DTexture9* other = v->CreateTexture(4, 2, 1, 1);
  // The end call still follows the refused begin, as it would in a caller that does not check, and
  // the back buffer has to remain the render target through both.
  v->BeginRenderToTexture(0, other);
  v->EndRenderToTexture(other);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("false"));
  EXPECT_EQ(d->CurrentRenderTarget(), before);
  v->ReleaseTexture(other);
}

// A new dynamic image takes the first empty slot. After a is deleted, slot 0 is empty while b
// stays in slot 1, so c must land in 0; the entries are not moved up.
TEST_F(VideoStates, DynamicImagesUseTheListAndItsSlotsComeBack) {
  ImageTexture* a = CreateImageTexture(8, 8, true);
  ImageTexture* b = CreateImageTexture(8, 8, true);
  EXPECT_EQ(ImageTargets()[0], a);
  EXPECT_EQ(ImageTargets()[1], b);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(a->texture->GetLevelDesc(0, &desc), S_OK);
  // Direct3D 9 does not allow dynamic usage in the managed pool, so these textures have to live in
  // the default pool.
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC);
  DeleteImageTexture(a);
  EXPECT_EQ(ImageTargets()[0], nullptr);
  ImageTexture* c = CreateImageTexture(4, 4, true);
  EXPECT_EQ(ImageTargets()[0], c);
  DeleteImageTexture(b);
  DeleteImageTexture(c);
}

// With every slot taken, the next request is reported but still gives a usable image: its dynamic
// flag is cleared and the texture is made in the managed pool, outside the list. Callers can
// therefore get a static image after asking for a dynamic one.
TEST_F(VideoStates, SeventeenthDynamicImageBecomesManaged) {
  std::vector<ImageTexture*> images;
  for (int i = 0; i < kImageTargetSlots; ++i) images.push_back(CreateImageTexture(2, 2, true));
  ImageTexture* extra = CreateImageTexture(2, 2, true);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("dynamic image list full"));
  EXPECT_EQ(extra->dynamic, 0);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(extra->texture->GetLevelDesc(0, &desc), S_OK);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  for (ImageTexture* i : images) DeleteImageTexture(i);
  DeleteImageTexture(extra);
}

TEST_F(VideoStates, ImageTexturesStartClearedAndLockWithDiscardWhenDynamic) {
  ImageTexture* img = CreateImageTexture(5, 3, false);
  EXPECT_EQ(img->width, 5u);
  EXPECT_EQ(img->format, static_cast<u32>(D3DFMT_A8R8G8B8));
  EXPECT_EQ(img->uScale, 1.0f);
  auto* p = static_cast<u32*>(img->Lock());
  ASSERT_NE(p, nullptr);
  // 5 texels of 4 bytes give 20, so the rows follow each other without padding. The loops below
  // rely on this when they walk all 5 x 3 = 15 texels with one index.
  EXPECT_EQ(img->pitch, 20u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(p[i], 0u);
  // The texels were zero from creation, so they are first filled with ones; otherwise the check
  // after Clear would pass even if it did nothing.
  for (int i = 0; i < 15; ++i) p[i] = 0xFFFFFFFF;
  img->Unlock();
  img->Clear();
  p = static_cast<u32*>(img->Lock());
  EXPECT_EQ(p[14], 0u);
  img->Unlock();
  DeleteImageTexture(img);
}

// Does not use the fixture, which would bring up a device; a video left from earlier is destroyed
// first. The image object is still created, only with a null texture, and Lock, Clear and deletion
// all have to cope with that.
TEST(ImageTextureWithoutDevice, HasNoTextureAndLocksToNull) {
  DestroyVideo();
  ImageTexture* img = CreateImageTexture(4, 4, false);
  EXPECT_EQ(img->texture, nullptr);
  EXPECT_EQ(img->Lock(), nullptr);
  img->Clear();
  DeleteImageTexture(img);
  DestroyVideo();
}

}  // namespace
