// Draws through the video object on the OpenGL back end (offscreen, Mesa's software renderer) and reads
// the pixels back: the pixel-shader modes, alpha test, 16-bit texels, stencil, depth and render to texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/gl_device.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

// Each test starts an offscreen 64 x 48 video, draws quads into a black frame and compares pixels
// read back from it. The GLVideo fixture owns the start and stop and supplies the shared steps:
// build a quad, make a one-colour texture, set a plain draw state, draw, read. Order matters:
// GameDrawState resets shaders, blending, depth and culling, so a test calls it first and then
// sets what it is about. Two parameterized fixtures run tables of shader modes and 16-bit texels
// through one test body each; the remaining tests cover alpha test, stencil, depth, edges,
// overlays, YUV pictures and render to texture.
constexpr int kW = 64, kH = 48;

class GLVideo : public testing::Test {
 protected:
  // A machine without a usable OpenGL skips the test with the reason, while any other result than
  // a start fails it. Both macros return from SetUp, so BeginFrame is reached only with a started
  // video. The black clear is what the tests later expect wherever nothing was drawn.
  void SetUp() override {
    std::string why;
    const kit::OpenGLStart started = kit::StartOpenGLVideo(kW, kH, &file_, &v_, &why);
    if (started == kit::OpenGLStart::kUnavailable) GTEST_SKIP() << why;
    ASSERT_EQ(started, kit::OpenGLStart::kStarted) << why;
    v_->BeginFrame(0x000000);
  }
  // GoogleTest also runs TearDown after a skip or a fatal failure in SetUp, so the stop can be
  // reached without a started video.
  void TearDown() override { kit::StopOpenGLVideo(); }

  std::vector<u32> Pixels() { return kit::ReadOpenGLPixels(v_, kW); }
  // Reads the whole frame back for a single pixel, so tests that check several pixels of one frame
  // call Pixels() once and index it themselves. Row 0 is the top: (10, 10) is index 10 * 64 + 10 =
  // 650.
  u32 Pixel(int x, int y) { return Pixels()[static_cast<size_t>(y * kW + x)]; }

  // A screen-space quad for "VShader": x, y in pixels, toon intensity, 1/z.
  static void Quad(VideoVertex* q, float x0, float y0, float x1, float y1, u32 diffuse, u32 specular = 0,
                   float oneOverZ = 1.0f, float toon = 0.0f) {
    // Corners go top left, top right, bottom left, bottom right, and DrawQuad passes them on in
    // this order.
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
    // The initializer is positional: the toon intensity takes the third slot, after x and y, and
    // 1/z the fourth.
    for (int i = 0; i < 4; ++i) q[i] = VideoVertex{xs[i], ys[i], toon, oneOverZ, us[i], vs[i], diffuse, specular};
  }

  // All four texels are equal, so the result doesn't depend on where the texture is sampled. The
  // caller releases the texture.
  IDirect3DTexture9* SolidTexture(int format, const void* texel, int bytes) {
    IDirect3DTexture9* t = v_->CreateTexture(2, 2, format, 1);
    EXPECT_NE(t, nullptr);
    int pitch = 0;
    // Rows are stepped by the pitch the lock returns, which may be larger than 2 * bytes.
    auto* p = static_cast<u8*>(v_->LockTexture(t, 0, &pitch));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) std::memcpy(p + y * pitch + x * bytes, texel, static_cast<size_t>(bytes));
    v_->UnlockTexture(t, 0);
    return t;
  }

  // With blending and depth off, the shader's colour reaches the target unmixed and draw order
  // alone decides what is on top. Call it before SelectPixelShader and SetDepth, since it would
  // override them.
  void GameDrawState() {
    v_->SetDefaultShaders();
    v_->SetBlend(0, -1, -1);
    v_->SetDepth(0, 0);
    v_->SetCull(0, 0);
    v_->SetTextureFilter(false);
    v_->SetTextureAddress(true, false, true, false);
  }

  void DrawQuad(const VideoVertex* q) { v_->DrawPrimitiveUP(1, q, 4, sizeof(VideoVertex)); }

  // Lives in the fixture, so it outlasts TearDown and the video that was started with it. v_ is
  // not deleted here; StopOpenGLVideo ends its use.
  std::unique_ptr<kit::ScopedSetupFile> file_;
  CVideoWin32* v_ = nullptr;
};

struct ShaderCase {
  const char* name;
  bool textured;
  bool transparent;
  int mode;
  bool specularFlag;
  bool alphaEnable;
  bool ignoreTexAlpha;
  u32 texel;     // A8R8G8B8
  u32 diffuse;   // ARGB
  u32 specular;  // ARGB
  float toon;
  u32 expect;  // RGB of the pixel (blending off: alpha is not checked)
};

// GLVideo already derives from testing::Test, so only the parameter interface is added. Each case
// gets its own SetUp and with it a freshly cleared frame.
class GLPixelShader : public GLVideo, public testing::WithParamInterface<ShaderCase> {};

TEST_P(GLPixelShader, DrawsTheStatedColour) {
  const ShaderCase& c = GetParam();
  GameDrawState();
  IDirect3DTexture9* t = SolidTexture(6, &c.texel, 4);
  v_->SetTexture(c.textured, t);
  v_->SelectPixelShader(c.textured, c.transparent, c.mode);
  v_->SetShaderFlags(c.specularFlag, c.alphaEnable, c.ignoreTexAlpha, 0.0f, 0);
  VideoVertex q[4];
  Quad(q, 0, 0, kW, kH, c.diffuse, c.specular, 1.0f, c.toon);
  DrawQuad(q);
  const u32 got = Pixel(10, 10) & 0x00FFFFFF;
  // Compares channel by channel with a tolerance of 2, because 0x80 / 255 is not exactly one half.
  // In DecalAlpha, blue is 255 * (1 - 128 / 255) = 127, while the table says 0x80 = 128.
  auto near = [](u32 a, u32 b) {
    for (int s = 0; s < 24; s += 8) {
      const int d = static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF);
      if (d > 2 || d < -2) return false;
    }
    return true;
  };
  EXPECT_TRUE(near(got, c.expect)) << std::hex << "got " << got << " want " << c.expect;
  v_->ReleaseTexture(t);
}

// TexToonLit sets the specular flag and still expects plain 0x808080: in toon mode the specular
// colour is the shade colour and is not added, which would give 0x80FF80. The names become test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, GLPixelShader,
    testing::Values(
        // Decal: the texel.
        ShaderCase{"Decal", true, false, 3, false, true, false, 0x80FF8000, 0xFF0000FF, 0, 0, 0xFF8000},
        // Modulate: texel x vertex colour.
        ShaderCase{"Modulate", true, false, 0, false, true, false, 0xFFFF8040, 0xFF808080, 0, 0, 0x804020},
        // Decal alpha: t.rgb * t.a + v.rgb * (1 - t.a), with Trans 1 keeping the texel's alpha.
        ShaderCase{"DecalAlpha", true, true, 1, false, true, false, 0x80FF0000, 0xFF0000FF, 0, 0, 0x800080},
        // Decal alpha with Trans 0: texel alpha counts as 1.
        ShaderCase{"DecalAlphaOpaque", true, false, 1, false, true, false, 0x00FF0000, 0xFF0000FF, 0, 0, 0xFF0000},
        // Modulate alpha.
        ShaderCase{"ModulateAlpha", true, true, 2, false, true, false, 0xFF00FF00, 0xFF808080, 0, 0, 0x008000},
        // Specular added when the flag is set.
        ShaderCase{"Specular", true, false, 3, true, true, false, 0xFF400000, 0xFF000000, 0xFF002040, 0, 0x402040},
        ShaderCase{"NoSpecular", true, false, 3, false, true, false, 0xFF400000, 0xFF000000, 0xFF002040, 0, 0x400000},
        // Fill: the vertex colour plus specular.
        ShaderCase{"Fill", false, false, 0, true, true, false, 0, 0xFF102030, 0xFF010101, 0, 0x112131},
        // Toon: negative intensity picks the specular colour.
        ShaderCase{"FillToonLit", false, false, 255, false, true, false, 0, 0xFF00FF00, 0xFFFF0000, 1.0f, 0x00FF00},
        ShaderCase{"FillToonShade", false, false, 255, false, true, false, 0, 0xFF00FF00, 0xFFFF0000, -1.0f, 0xFF0000},
        ShaderCase{"TexToonShade", true, false, 255, false, true, false, 0xFF808080, 0xFFFFFFFF, 0xFF00FF00, -1.0f,
                   0x008000},
        ShaderCase{"TexToonLit", true, false, 255, true, true, false, 0xFF808080, 0xFFFFFFFF, 0xFF00FF00, 1.0f,
                   0x808080}),
    [](const testing::TestParamInfo<ShaderCase>& i) { return i.param.name; });

TEST_F(GLVideo, AlphaTestDiscardsAtAndBelowTheThreshold) {
  GameDrawState();
  // The two alphas, 128 and 129, lie on either side of the boundary for the threshold of 128 set
  // below.
  const u32 below = 0x80FFFFFF, above = 0x81FFFFFF;
  IDirect3DTexture9* a = SolidTexture(6, &below, 4);
  IDirect3DTexture9* b = SolidTexture(6, &above, 4);
  v_->SelectPixelShader(true, true, 3);
  v_->SetShaderFlags(false, true, false, 0.0f, 128);
  VideoVertex q[4];
  v_->SetTexture(true, a);
  Quad(q, 0, 0, 32, kH, 0xFFFFFFFF);
  DrawQuad(q);
  v_->SetTexture(true, b);
  Quad(q, 32, 0, kW, kH, 0xFFFFFFFF);
  DrawQuad(q);
  const std::vector<u32> p = Pixels();
  EXPECT_EQ(p[10 * kW + 10] & 0xFFFFFF, 0x000000u);  // alpha 128 <= 128: discarded
  EXPECT_EQ(p[10 * kW + 40] & 0xFFFFFF, 0xFFFFFFu);
  // Ignoring the texture's alpha keeps the pixel.
  v_->SetShaderFlags(false, true, true, 0.0f, 128);
  // The left half is still black from the discarded draw, so white there can only come from this
  // one.
  v_->SetTexture(true, a);
  Quad(q, 0, 0, 32, kH, 0xFFFFFFFF);
  DrawQuad(q);
  EXPECT_EQ(Pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
  v_->ReleaseTexture(a);
  v_->ReleaseTexture(b);
}

struct TexelCase {
  const char* name;
  int format;
  u16 texel;
  u32 expect;
};

class GLSixteenBit : public GLVideo, public testing::WithParamInterface<TexelCase> {};

// The channels in the table are either zero or full, so widening to 8 bits is exact and no
// tolerance is needed. For 0xF0F0 as A4R4G4B4, the nibbles are A = F, R = 0, G = F, B = 0, giving
// 0x00FF00.
TEST_P(GLSixteenBit, TexelsDecodeWithTheirPackedLayout) {
  GameDrawState();
  IDirect3DTexture9* t = SolidTexture(GetParam().format, &GetParam().texel, 2);
  v_->SetTexture(true, t);
  v_->SelectPixelShader(true, false, 3);
  v_->SetShaderFlags(false, true, false, 0.0f, 0);
  VideoVertex q[4];
  Quad(q, 0, 0, kW, kH, 0xFFFFFFFF);
  DrawQuad(q);
  EXPECT_EQ(Pixel(5, 5) & 0xFFFFFF, GetParam().expect);
  v_->ReleaseTexture(t);
}

INSTANTIATE_TEST_SUITE_P(Formats, GLSixteenBit,
                         testing::Values(TexelCase{"R5G6B5Red", 1, 0xF800, 0xFF0000},
                                         TexelCase{"R5G6B5Green", 1, 0x07E0, 0x00FF00},
                                         TexelCase{"A1R5G5B5Blue", 0, 0x801F, 0x0000FF},
                                         TexelCase{"X1R5G5B5Red", 5, 0x7C00, 0xFF0000},
                                         TexelCase{"A4R4G4B4", 2, 0xF0F0, 0x00FF00}),
                         [](const testing::TestParamInfo<TexelCase>& i) { return i.param.name; });

// Columns 31 and 32 are the last inside and the first outside the marked half. Red at column 31
// would mean that pass 1 wrote colour, green at column 32 that pass 2 ignored the stencil. The
// inversion yields 255 only if the stencil starts at 0.
TEST_F(GLVideo, StencilInvertMarksWhereTheFirstQuadWent) {
  GameDrawState();
  v_->SelectPixelShader(false, false, 0);
  v_->SetShaderFlags(false, true, false, 0.0f, 0);
  VideoVertex q[4];
  // Pass 1: no colour, stencil inverted (0 -> 255) over the left half.
  v_->SetColorWrite(false);
  v_->SetStencil(1, 0xFF, 0, 0, 0xFF, 0, 0, 2);
  Quad(q, 0, 0, 32, kH, 0xFFFF0000);
  DrawQuad(q);
  // Pass 2: everywhere, but only where the stencil is 255.
  v_->SetColorWrite(true);
  v_->SetStencil(1, 0, 1, 255, 0xFF, 0, 0, 0);
  Quad(q, 0, 0, kW, kH, 0xFF00FF00);
  DrawQuad(q);
  const std::vector<u32> p = Pixels();
  EXPECT_EQ(p[20 * kW + 31] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(p[20 * kW + 32] & 0xFFFFFF, 0x000000u);
}

TEST_F(GLVideo, DepthMappingKeepsTheNearerQuadWhateverTheOrder) {
  GameDrawState();
  v_->SetDepth(1, 1);
  v_->SelectPixelShader(false, false, 0);
  v_->SetShaderFlags(false, true, false, 0.0f, 0);
  VideoVertex q[4];
  // z = 2 (1/z = 0.5) is nearer than z = 4 (1/z = 0.25); z = 0.5 (1/z = 2) nearer still.
  Quad(q, 0, 0, kW, kH, 0xFFFF0000, 0, 0.5f);
  DrawQuad(q);
  // Drawn later but farther away, so it must lose; without the depth test it would turn the pixel
  // blue.
  Quad(q, 0, 0, kW, kH, 0xFF0000FF, 0, 0.25f);
  DrawQuad(q);
  EXPECT_EQ(Pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
  Quad(q, 0, 0, 16, 16, 0xFF00FF00, 0, 2.0f);
  DrawQuad(q);
  EXPECT_EQ(Pixel(3, 3) & 0xFFFFFF, 0x00FF00u);
}

// Right and bottom edges are exclusive: x from 8 to 24 fills columns 8 to 23, y from 4 to 20 rows
// 4 to 19. Pixels on both sides of the edges are checked, so a shift by one pixel or a vertically
// flipped picture fails.
TEST_F(GLVideo, ScreenQuadCoversExactlyItsPixels) {
  GameDrawState();
  v_->SelectPixelShader(false, false, 0);
  v_->SetShaderFlags(false, true, false, 0.0f, 0);
  VideoVertex q[4];
  Quad(q, 8, 4, 24, 20, 0xFFFFFFFF);
  DrawQuad(q);
  const std::vector<u32> p = Pixels();
  EXPECT_EQ(p[4 * kW + 8] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(p[19 * kW + 23] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(p[3 * kW + 8] & 0xFFFFFF, 0u);
  EXPECT_EQ(p[4 * kW + 7] & 0xFFFFFF, 0u);
  EXPECT_EQ(p[20 * kW + 23] & 0xFFFFFF, 0u);
  EXPECT_EQ(p[19 * kW + 24] & 0xFFFFFF, 0u);
}

TEST_F(GLVideo, OverlayQuadsUseTheLayout) {
  // The left half of the 1280 x 720 layout, blended at half alpha over black.
  VideoVertex q[4];
  // 640 of 1280 layout units map to 32 of the 64 columns, so the edge falls between columns 31 and
  // 32. GameDrawState is not called, as it would turn blending off.
  CVideo::BuildRotatedQuad(q, 0, 0, 640, 720, 0x80FFFFFF, 1, 1, 0);
  v_->DrawFilledQuad(q, nullptr);
  const std::vector<u32> p = Pixels();
  const u32 left = p[10 * kW + 31] & 0xFF;
  EXPECT_NEAR(static_cast<int>(left), 0x80, 2);
  EXPECT_EQ(p[10 * kW + 32] & 0xFFFFFF, 0u);
}

TEST_F(GLVideo, YuvPictureTurnsIntoColour) {
  // Y, Cb, Cr as the bytes 128, 128, 255: r = Y' + 1.5958 Cr saturates.
  ImageTexture* img = CreateImageTexture(2, 2, false);
  auto* t = static_cast<u32*>(img->Lock());
  for (int i = 0; i < 2; ++i) {
    t[i] = 0xFF8080FFu;
    // The pitch is in bytes and t counts 4-byte texels, hence the division by 4 to reach the
    // second row.
    t[img->pitch / 4 + i] = 0xFF8080FFu;
  }
  img->Unlock();
  // The last sizes are scales: 2 texels * 640 and 2 * 360 fill the whole 1280 x 720 layout.
  v_->DrawImageScaled(0, 0, img, 0xFFFFFFFF, 640, 360, 0, true);
  const u32 px = Pixel(3, 3);
  EXPECT_EQ((px >> 16) & 0xFF, 0xFFu);  // red saturates
  // Y' = 1.1643 (0.50196 - 0.0625) = 0.51166, Cb = 0.00196, Cr = 0.5.
  EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), 27, 2);  // g = Y' - 0.39173 Cb - 0.81290 Cr = 0.1044
  EXPECT_NEAR(static_cast<int>(px & 0xFF), 131, 2);        // b = Y' + 2.017 Cb = 0.5156
  DeleteImageTexture(img);
}

TEST_F(GLVideo, RenderToTextureFillsAnA4R4G4B4Texture) {
  IDirect3DTexture9* t = v_->CreateTexture(16, 8, 2, 1);
  ASSERT_NE(t, nullptr);
  v_->BeginRenderToTexture(0x00336699, t);
  GameDrawState();
  v_->SelectPixelShader(false, false, 0);
  v_->SetShaderFlags(false, true, false, 0.0f, 0);
  VideoVertex q[4];
  // The screen constant stays the device's size: a quad over the left half of the screen covers the left
  // half of the target.
  Quad(q, 0, 0, kW / 2, kH, 0xFFF0A050);
  DrawQuad(q);
  v_->EndRenderToTexture(t);
  int pitch = 0;
  auto* p = static_cast<const u8*>(v_->LockTexture(t, 0, &pitch));
  ASSERT_NE(p, nullptr);
  u16 left, right;
  // Row 2, columns 2 and 12, at 2 bytes per texel: one inside the quad's 8 columns, one in the
  // cleared rest.
  std::memcpy(&left, p + 2 * pitch + 2 * 2, 2);
  std::memcpy(&right, p + 2 * pitch + 12 * 2, 2);
  v_->UnlockTexture(t, 0);
  // Each channel keeps its high nibble: 0xFFF0A050 becomes F, F, A, 5. The cleared part 0x336699
  // becomes 3, 6, 9, with alpha expected as F although the clear colour has 0 there.
  EXPECT_EQ(left, 0xFFA5);
  EXPECT_EQ(right, 0xF369);
  v_->ReleaseTexture(t);
  // The back buffer is current again.
  u32 w = 0, h = 0;
  std::vector<u32> px;
  ASSERT_TRUE(host::d3d9::ReadRenderTarget(v_->GetDevice(), nullptr, &px, &w, &h));
  // A width of 16 would mean that the texture was still the target.
  EXPECT_EQ(w, static_cast<u32>(kW));
}

}  // namespace
