// 2D sprites and particle sprites on the recording device: quads, texture coordinates, colours, lists and
// states.
#include <cmath>

#include "KAPPO/kpSprite.h"
#include "queue_fixture.h"

namespace {

// Runs on a 1280x720 output, where the 4:3 area has a scale of 1.5 and starts at x = 160. The
// sheet is entry 2 of the list and entry 0 holds another texture, so a sprite that ignored its
// frame's entry number would be caught. The sprite record points at the fixture's own frames_,
// which must outlive its use.
class SpriteDraw : public QueueTest {
 protected:
  void SetUp() override {
    Start(1280, 720);
    list_ = MakeList(3);
    LoadTexture(list_, 0);
    sheet_ = LoadTexture(list_, 2);
    // 32 x 16 texels, centre (8, 4), texture coordinates (0, 64) to (128, 192) in 1/256 units, entry 2.
    frames_[1] = SpriteFrame{32, 16, 8, 4, 0, 64, 128, 192, 2, {0, 0}};
    // Position (100, 50), scale 2 across and 1 down, no rotation. The tests draw frame 1; frame 0
    // stays all zero.
    sprite_ = SpriteRecord{100.0f, 50.0f, 0.0f, 2.0f, 1.0f, 0, list_, frames_};
  }
  // Reads the first strip without looking at the count, so something must have been queued in that
  // list before.
  const QueueStrip& StripOf(s32 list) { return kpQueueList(list)->strips[0]; }

  TextureList* list_ = nullptr;
  IDirect3DTexture9* sheet_ = nullptr;
  SpriteFrame frames_[2] = {};
  SpriteRecord sprite_{};
};

TEST_F(SpriteDraw, AFrameBecomesOneQuad) {
  kpDrawSprite2D(&sprite_, 1, -4.0f, 0);
  ASSERT_EQ(kpQueueList(1)->count, 1u);
  const QueueStrip& s = StripOf(1);
  EXPECT_EQ(s.vertexCount, 4u);
  EXPECT_EQ(s.state.texture, sheet_);
  EXPECT_NE(s.state.stateWord & kRsTextured, 0u);
  EXPECT_EQ(RsFilter(s.state.stateWord), 1u);
  // x0 = 100 - 2 * 8, x1 = 100 + 2 * 24, y0 = 50 - 4, y1 = 50 + 12, then into the 4:3 area.
  const float x0 = 84.0f * 1.5f + 160.0f, x1 = 148.0f * 1.5f + 160.0f, y0 = 46.0f * 1.5f, y1 = 62.0f * 1.5f;
  // The corners come to x 286 and 382, y 69 and 93. They are in strip order, left top, left
  // bottom, right top, right bottom, so four vertices make the two triangles counted below.
  const float want[4][4] = {{x0, y0, 0.0f, 0.25f}, {x0, y1, 0.0f, 0.75f}, {x1, y0, 0.5f, 0.25f}, {x1, y1, 0.5f, 0.75f}};
  for (u32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(Queued(i).x, want[i][0]);
    EXPECT_FLOAT_EQ(Queued(i).y, want[i][1]);
    EXPECT_FLOAT_EQ(Queued(i).u, want[i][2]);
    EXPECT_FLOAT_EQ(Queued(i).v, want[i][3]);
    // The depth of -4 becomes 1 / 4.
    EXPECT_FLOAT_EQ(Queued(i).rhw, 0.25f);
    EXPECT_FLOAT_EQ(Queued(i).intensity, 0.25f);
    EXPECT_EQ(Queued(i).colour, 0xFFFFFFFFu);
  }
  kpFlushFrame();
  const auto draws = BufferDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->texture, sheet_);
  EXPECT_EQ(draws[0]->primitiveCount, 2u);
}

// Mirroring swaps the texture coordinates and leaves the corners in place. Output pixels skip the
// scale and offset, so x stays 84 instead of 286. Translucent sprites go to list 2 instead of list
// 1.
TEST_F(SpriteDraw, Flags) {
  struct Case {
    const char* name;
    u32 flags;
    float u0, v0;  // of the first vertex
    float x0;
    s32 list;
  } cases[] = {
      {"mirrored in u", kSpriteMirrorU, 0.5f, 0.25f, 84.0f * 1.5f + 160.0f, 1},
      {"mirrored in v", kSpriteMirrorV, 0.0f, 0.75f, 84.0f * 1.5f + 160.0f, 1},
      {"mirrored both ways", kSpriteMirrorU | kSpriteMirrorV, 0.5f, 0.75f, 84.0f * 1.5f + 160.0f, 1},
      {"output pixels", kSpritePixels, 0.0f, 0.25f, 84.0f, 1},
      {"translucent", kSpriteTranslucent, 0.0f, 0.25f, 84.0f * 1.5f + 160.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the lists, so that the count of 1 and vertex 0 belong to this case.
    kpQueueReset();
    kpDrawSprite2D(&sprite_, 1, -4.0f, c.flags);
    ASSERT_EQ(kpQueueList(c.list)->count, 1u);
    EXPECT_FLOAT_EQ(Queued(0).u, c.u0);
    EXPECT_FLOAT_EQ(Queued(0).v, c.v0);
    EXPECT_FLOAT_EQ(Queued(0).x, c.x0);
  }
}

// The alpha bit in the strip follows the sprite's flag, whichever way the current state has it,
// and the current state comes out unchanged. Both directions are tried.
TEST_F(SpriteDraw, TranslucentSpritesCarryTheAlphaBitAndLeaveTheStateAsItWas) {
  RenderState& rs = *kpCurrentRenderState();
  rs.stateWord &= ~kRsList2Alpha;
  kpDrawSprite2D(&sprite_, 1, -4.0f, kSpriteTranslucent);
  EXPECT_NE(StripOf(2).state.stateWord & kRsList2Alpha, 0u);
  EXPECT_EQ(rs.stateWord & kRsList2Alpha, 0u);
  rs.stateWord |= kRsList2Alpha;
  kpDrawSprite2D(&sprite_, 1, -4.0f, 0);
  EXPECT_EQ(StripOf(1).state.stateWord & kRsList2Alpha, 0u);
  EXPECT_NE(rs.stateWord & kRsList2Alpha, 0u);
}

// Each channel is multiplied by 255, truncated and cut to 8 bits: 0.5 gives 127 or 7F, 2.0 gives
// 510 or 1FE and leaves FE, and -1 gives -255, which leaves 01. rhw is one over the depth, with
// depths below 1 raised to 1.
TEST_F(SpriteDraw, MaterialColourAndDepth) {
  struct Case {
    const char* name;
    float material[4];  // alpha, red, green, blue
    float z;
    u32 colour;
    float rhw;
  } cases[] = {
      {"in range", {1.0f, 0.5f, 0.25f, 1.0f}, -2.0f, 0xFF7F3FFFu, 0.5f},
      {"channels masked to 8 bits", {0.5f, 2.0f, 0.0f, 0.0f}, -8.0f, 0x7FFE0000u, 0.125f},
      {"alpha's high bits fall off", {2.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0xFE0000FFu, 1.0f},  // depth raised to 1
      {"NaN and huge values stay defined", {NAN, 1e30f, -1.0f, 0.0f}, -0.5f, 0x00FF0100u, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kpQueueReset();
    kpSetConstantMaterial(c.material);
    kpDrawSprite2D(&sprite_, 1, c.z, kSpriteMaterialColour);
    EXPECT_EQ(Queued(0).colour, c.colour);
    EXPECT_FLOAT_EQ(Queued(0).rhw, c.rhw);
  }
  // The constant material outlives the test, so the library's default is put back.
  const float reset[4] = {255.0f, 0, 0, 0};
  kpSetConstantMaterial(reset);
}

TEST_F(SpriteDraw, ARotatedSpriteDrawsNothingAndIsReported) {
  sprite_.rotation = 0x4000;
  kpDrawSprite2D(&sprite_, 1, -4.0f, 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("false"));
  EXPECT_EQ(kpQueueVertexCount(), 0u);
  kpFlushFrame();
  EXPECT_EQ(BufferDraws().size(), 0u);
  // A null sprite and a negative frame number queue nothing either.
  kpDrawSprite2D(nullptr, 0, -1.0f, 0);
  kpDrawSprite2D(&sprite_, -1, -1.0f, 0);
  EXPECT_EQ(kpQueueVertexCount(), 0u);
}

TEST_F(SpriteDraw, ParticleQuadsAtProjectedPoints) {
  // With the identity as the current matrix, the points are already in view space and their z is
  // the depth.
  Matrix44 m;
  kpUnitMatrix(&m);
  kpSetMatrix(nullptr, &m);
  ScreenRecord r = *kpGetScreenRecord();
  r.distance = 500.0f;
  kpSetScreenUnscaled(&r);
  kpSetAspect(1.0f, 1.0f);
  kpSetTextureList(list_);
  kpSpriteBegin(2, 0x80FF0000u, 1);
  // Drops earlier reports, so that the exact comparison below sees just those of the particle
  // calls.
  kit::RecordedReports().Clear();
  const Point3 points[3] = {{0, 0, 0.5f}, {4, 2, 2.0f}, {0, 0, 1.0f}};
  kpPtclDrawSprite(points, 3, 10.0f, 4.0f);
  kpSpriteEnd();
  EXPECT_EQ(kit::RecordedReports().assertions, std::vector<std::string>{"false"});
  ASSERT_EQ(kpQueueList(2)->count, 1u);
  const QueueStrip& s = StripOf(2);
  EXPECT_EQ(s.state.texture, sheet_);
  // The point at depth 0.5 is skipped; two quads joined: 4 + 1 + 1 + 4 + 1.
  EXPECT_EQ(s.vertexCount, 11u);
  // The first vertices belong to the second point, at depth 2. Its centre is 4 * 500 / 2 = 1000
  // right of the screen centre, and the width of 10 projects to 2500, hence 1250 to each side.
  const float cx = 4.0f * 500.0f * 0.5f + r.centreX, cy = 2.0f * 500.0f * 0.5f + r.centreY;
  EXPECT_FLOAT_EQ(Queued(0).x, cx - 1250.0f);
  EXPECT_FLOAT_EQ(Queued(1).x, cx + 1250.0f);
  EXPECT_FLOAT_EQ(Queued(0).y, cy - 500.0f);
  EXPECT_FLOAT_EQ(Queued(3).y, cy + 500.0f);
  EXPECT_FLOAT_EQ(Queued(3).u, 1.0f);
  EXPECT_FLOAT_EQ(Queued(3).v, 1.0f);
  EXPECT_FLOAT_EQ(Queued(0).intensity, 2.0f);
  EXPECT_FLOAT_EQ(Queued(0).rhw, 0.5f);
  EXPECT_EQ(Queued(0).colour, 0x80FF0000u);
  // Puts back the screen distance changed above.
  kpRefreshScreen();
}

}  // namespace
