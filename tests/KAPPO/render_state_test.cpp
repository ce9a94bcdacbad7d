// The render-state block and every setter's effect on it, the 3D control word, the constant material,
// the material override, the background colour and the frame-rate switch.
#include <gtest/gtest.h>

#include "FRAMEWORK/video_win32.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

// Works on the library's current render-state block through a pointer, so the effect of a setter
// can be read at once. The block outlives each test and is therefore brought to the same start in
// SetUp.
class RenderStateTest : public testing::Test {
 protected:
  void SetUp() override {
    rs = kpCurrentRenderState();
    // kpInitRenderState keeps the top five bits of the old word, so they must be cleared first.
    // After that each test starts from 0x00080404.
    rs->stateWord = 0;
    kpInitRenderState(nullptr);
  }
  u32 Word() const { return rs->stateWord; }
  RenderState* rs = nullptr;
};

TEST_F(RenderStateTest, InitialValueKeepsOnlyTheUnusedBits) {
  rs->stateWord = 0xFFFFFFFFu;
  // Just a non-null value, to show that the initialisation clears the pointer.
  rs->texture = reinterpret_cast<IDirect3DTexture9*>(rs);
  rs->tag = 3;
  rs->alphaReference = 254;
  rs->depthBias = -4;
  rs->scissorX0 = rs->scissorY1 = 12;
  EXPECT_EQ(kpInitRenderState(nullptr), rs);
  // The top five bits, 0xF8000000, survive from the old word; the rest becomes 0x00080404.
  EXPECT_EQ(Word(), 0xF8080404u);
  EXPECT_EQ(rs->texture, nullptr);
  EXPECT_EQ(rs->tag, 0);
  EXPECT_EQ(rs->alphaReference, 0);
  EXPECT_EQ(rs->depthBias, 0);
  // 0xFFFF in the corner fields stands for no scissor rectangle.
  EXPECT_EQ(rs->scissorX0, 0xFFFF);
  EXPECT_EQ(rs->scissorY0, 0xFFFF);
  EXPECT_EQ(rs->scissorX1, 0xFFFF);
  EXPECT_EQ(rs->scissorY1, 0xFFFF);
  // Decoded: list-2 alpha, source 1, destination 0, modulate with alpha.
  EXPECT_EQ(Word() & kRsList2Alpha, kRsList2Alpha);
  EXPECT_EQ(RsSourceBlend(Word()), 1u);
  EXPECT_EQ(RsDestBlend(Word()), 0u);
  EXPECT_EQ(RsShadeMode(Word()), 2u);

  // Another block: that one is set, the current one stays.
  RenderState saved{};
  saved.stateWord = 0x12345678u;
  rs->tag = 7;
  EXPECT_EQ(kpInitRenderState(&saved), &saved);
  // 0x12345678 keeps 0x10000000 of its top five bits, and 0x00080404 is added to that.
  EXPECT_EQ(saved.stateWord, 0x10080404u);
  EXPECT_EQ(rs->tag, 7);
}

// Modes 0 and 1 write both fields whatever the target. The others write at most the field the
// target picks: mode 2 puts 6 in the source for target 0 and in the destination for target 1.
// Modes 3 and 5 exist for the source alone, 7 and 9 for the destination alone, and 12 and -1
// change nothing.
TEST_F(RenderStateTest, BlendingModesPerTarget) {
  // Start from codes no mode writes (15), so "unchanged" shows.
  struct Case {
    s32 mode;
    u32 sourceTarget[2];  // source, destination field after target 0
    u32 destTarget[2];    // after target 1
  } cases[] = {
      {0, {5, 4}, {5, 4}},      {1, {4, 5}, {4, 5}},      {2, {6, 15}, {15, 6}},  {3, {2, 15}, {15, 15}},
      {4, {7, 15}, {15, 7}},    {5, {3, 15}, {15, 15}},   {6, {5, 15}, {15, 5}},  {7, {15, 15}, {15, 3}},
      {8, {4, 15}, {15, 4}},    {9, {15, 15}, {15, 2}},   {10, {1, 15}, {15, 1}}, {11, {0, 15}, {15, 0}},
      {12, {15, 15}, {15, 15}}, {-1, {15, 15}, {15, 15}},
  };
  const u32 marked = 0xA0000003u | 15u << kRsSourceBlendShift | 15u << kRsDestBlendShift;
  for (const Case& c : cases) {
    for (int target = 0; target < 2; ++target) {
      rs->stateWord = marked;
      // 5 rather than 1 is passed, to show that a nonzero target other than 1 also means the
      // destination.
      kpColorBlendingMode(target == 0 ? 0 : 5, c.mode);
      const u32* expected = target == 0 ? c.sourceTarget : c.destTarget;
      EXPECT_EQ(RsSourceBlend(Word()), expected[0]) << c.mode << " target " << target;
      EXPECT_EQ(RsDestBlend(Word()), expected[1]) << c.mode << " target " << target;
      // The two blend fields are four bits each and adjacent, so the mask 0xFF covers both. The
      // marked bits around them must come through unchanged.
      EXPECT_EQ(Word() & ~(0xFFu << kRsSourceBlendShift), 0xA0000003u) << c.mode;
    }
  }
}

TEST_F(RenderStateTest, FieldSetters) {
  struct Case {
    const char* name;
    // The setters differ in parameter and return types. Lambdas without captures turn into this
    // one pointer type and do the casts.
    void (*set)(u32 value);
    u32 value;
    u32 mask;      // the bits the setter owns
    u32 expected;  // those bits afterwards
  } cases[] = {
      {"shade 0", [](u32 v) { kpSetShadeMode(static_cast<s32>(v)); }, 0, 3u << 18, 0},
      {"shade 1", [](u32 v) { kpSetShadeMode(static_cast<s32>(v)); }, 1, 3u << 18, 1u << 18},
      {"shade 2", [](u32 v) { kpSetShadeMode(static_cast<s32>(v)); }, 2, 3u << 18, 2u << 18},
      {"shade 3 stored as 2", [](u32 v) { kpSetShadeMode(static_cast<s32>(v)); }, 3, 3u << 18, 2u << 18},
      {"filter 1", kpSetTextureFilter, 1, 3u << 20, 1u << 20},
      {"filter 3", kpSetTextureFilter, 3, 3u << 20, 3u << 20},
      {"filter 6 keeps its low bits", kpSetTextureFilter, 6, 3u << 20, 2u << 20},
      {"address none", kpSetTextureAddress, 0, kRsClampU | kRsClampV, 0},
      {"address 1 clamps V", kpSetTextureAddress, 1, kRsClampU | kRsClampV, kRsClampV},
      {"address 2 clamps U", kpSetTextureAddress, 2, kRsClampU | kRsClampV, kRsClampU},
      {"address 3 clamps both", kpSetTextureAddress, 7, kRsClampU | kRsClampV, kRsClampU | kRsClampV},
      {"toon on", [](u32 v) { kpSetToonShading(static_cast<u8>(v)); }, 1, kRsToon, kRsToon},
      {"toon 2 is off", [](u32 v) { kpSetToonShading(static_cast<u8>(v)); }, 2, kRsToon, 0},
      {"no depth write", [](u32 v) { kpSetDepthWriteDisable(v); }, 1, kRsNoDepthWrite, kRsNoDepthWrite},
      {"modifier ignore", [](u32 v) { kpSetModifierIgnore(v); }, 3, kRsModifierIgnore, kRsModifierIgnore},
  };
  // From all zeros a setter must set its bits, and from all ones it must clear old ones. Shade 3
  // from 0xFFFFFFFF, for example, has to clear bits 18 and 19 and then store 2, giving 0xFFFBFFFF.
  for (u32 start : {0u, 0xFFFFFFFFu}) {
    for (const Case& c : cases) {
      rs->stateWord = start;
      c.set(c.value);
      EXPECT_EQ(Word() & c.mask, c.expected) << c.name << " from " << start;
      // Bits outside the setter's own field must be the same as before the call.
      EXPECT_EQ(Word() & ~c.mask, start & ~c.mask) << c.name << " from " << start;
    }
  }
}

// The calls build on each other: each answer is the value left by the call before, so their order
// matters. The argument 2 has bit 0 clear and switches the modifier bit off, which the last line
// confirms by answering 0.
TEST_F(RenderStateTest, BitSettersAnswerThePreviousValue) {
  EXPECT_EQ(kpSetDepthWriteDisable(1), 0);
  EXPECT_EQ(kpSetDepthWriteDisable(0), 1);
  EXPECT_EQ(kpSetDepthWriteDisable(0), 0);
  EXPECT_EQ(kpSetModifierIgnore(1), 0);
  EXPECT_EQ(kpSetModifierIgnore(2), 1);  // only bit 0 of the argument counts
  EXPECT_EQ(kpSetModifierIgnore(1), 0);
}

TEST_F(RenderStateTest, ByteSettersAndTheScissorRectangle) {
  kpSetStripTag(9);
  // This value is stored in alphaReference. It reads back as 254, so the field is unsigned, while
  // the depth bias below keeps its sign.
  kpSetShaderFlag(254);
  kpSetDepthBias(-3);
  kpSetScissorRect(1, 2, 300, 400);
  EXPECT_EQ(rs->tag, 9);
  EXPECT_EQ(rs->alphaReference, 254);
  EXPECT_EQ(rs->depthBias, -3);
  EXPECT_EQ(rs->scissorX0, 1);
  EXPECT_EQ(rs->scissorY0, 2);
  EXPECT_EQ(rs->scissorX1, 300);
  EXPECT_EQ(rs->scissorY1, 400);
  // These values have fields of their own, so the state word is still the initial one.
  EXPECT_EQ(Word(), 0x00080404u);
}

// A cell is 32 x 32 virtual pixels and the last cell is included: cells 2 to 3 give x from 2 x 32
// = 64 to (3 + 1) x 32 - 1 = 127. The scissor is in output pixels, the clip rectangle in virtual
// ones. At 1280x720 the right edge is 160 + 639 x 1.5 = 1118.5, cut to 1118.
TEST_F(RenderStateTest, ScissorInCellsOfTheVirtualScreen) {
  struct Case {
    const char* name;
    u32 width, height;
    float cells[4];
    u16 scissor[4];
    float clip[4];
  } cases[] = {
      {"full 640x480", 640, 480, {0, 0, 19, 14}, {0, 0, 639, 479}, {0, 0, 639, 479}},
      {"part of 640x480", 640, 480, {2, 1, 3, 2}, {64, 32, 127, 95}, {64, 32, 127, 95}},
      // Both axes by the height's factor, inside the centred 4:3 area. The factor is height x (1/480) in
      // floats, which puts the area's left edge a hair below 160 (and 0): the truncation takes it down.
      {"full 1280x720", 1280, 720, {0, 0, 19, 14}, {159, 0, 1118, 718}, {0, 0, 639, 479}},
      {"part of 1024x768", 1024, 768, {1, 1, 2, 2}, {51, 51, 151, 152}, {32, 32, 95, 95}},
  };
  for (const Case& c : cases) {
    host::d3d9::RecordingAdapter adapter;
    adapter.displayMode.Width = c.width;
    adapter.displayMode.Height = c.height;
    kit::RecordingVideo rv(adapter);
    kit::RemoveSetupFile();
    const s32 mode[3] = {49, 0, 2};
    kpInitScreen(mode);
    kpSetScissor(2, c.cells);
    EXPECT_EQ(rs->scissorX0, c.scissor[0]) << c.name;
    EXPECT_EQ(rs->scissorY0, c.scissor[1]) << c.name;
    EXPECT_EQ(rs->scissorX1, c.scissor[2]) << c.name;
    EXPECT_EQ(rs->scissorY1, c.scissor[3]) << c.name;
    // A reference to the live state, so the checks after the screen change below read the new clip
    // rectangle.
    const ScreenState& s = kpScreenState();
    EXPECT_EQ(s.clipX0, c.clip[0]) << c.name;
    EXPECT_EQ(s.clipY0, c.clip[1]) << c.name;
    EXPECT_EQ(s.clipX1, c.clip[2]) << c.name;
    EXPECT_EQ(s.clipY1, c.clip[3]) << c.name;

    // Any other mode: no scissor, the clip rectangle of the whole current screen.
    const ScreenRecord small = {500, 300, 200, 150, 100};
    // The new screen is 300 x 200, and the clip rectangle ends on its last pixel: 299 and 199.
    kpSetScreenUnscaled(&small);
    kpSetScissor(0, c.cells);
    EXPECT_EQ(rs->scissorX0, 0xFFFF) << c.name;
    EXPECT_EQ(rs->scissorY1, 0xFFFF) << c.name;
    EXPECT_EQ(s.clipX1, 299.0f) << c.name;
    EXPECT_EQ(s.clipY1, 199.0f) << c.name;
  }
  // Cells far outside the screen stop at the ends of the 16-bit fields.
  const float wild[4] = {-5, -5, 1e9f, 1e30f};
  // Converting a float outside the range of a 16-bit integer is undefined in C++, so the values
  // have to be limited before the cast.
  kpSetScissor(2, wild);
  EXPECT_EQ(rs->scissorX0, 0);
  EXPECT_EQ(rs->scissorX1, 0xFFFF);
  EXPECT_EQ(rs->scissorY1, 0xFFFF);
}

// These settings are kept outside the render-state block, and SetUp does not reset them. What is
// set here stays set for later tests in the same process.
TEST_F(RenderStateTest, LibraryWideSwitches) {
  EXPECT_EQ(kpSet3DControl(0x4400u), 0x4400u);
  EXPECT_EQ(kpGet3DControl(), 0x4400u);
  const float material[4] = {0.5f, 0.25f, 0.125f, 1.0f};
  kpSetConstantMaterial(material);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kpGetConstantMaterial()[i], material[i]);
  kpSetConstantMaterial(nullptr);  // ignored
  EXPECT_EQ(kpGetConstantMaterial()[0], 0.5f);
  kpSetMaterialOverride(0xFF00u, 0x0012u);
  EXPECT_EQ(kpGetMaterialOverrideMask(), 0xFF00u);
  EXPECT_EQ(kpGetMaterialOverrideValue(), 0x0012u);
  EXPECT_EQ(kpSetBackColor(0xFF102030u), 0xFF102030u);
  EXPECT_EQ(kpGetBackColor(), 0xFF102030u);
  // The control word affects how strips are queued, so it is put back to 0 for the tests that
  // follow.
  kpSet3DControl(0);
  // None of these touches the render-state block.
  EXPECT_EQ(Word(), 0x00080404u);
}

TEST_F(RenderStateTest, ThirtyFramesSwitchReachesTheVideoObject) {
  kit::RecordingVideo rv;
  // The switch is read back from the video object, so that object has to be initialised first.
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  kpSetThirtyFps(0);
  EXPECT_FALSE(rv.video()->ThirtyFpsMode());
  // A nonzero value other than 1 also turns the mode on.
  kpSetThirtyFps(5);
  EXPECT_TRUE(rv.video()->ThirtyFpsMode());
}

}  // namespace
