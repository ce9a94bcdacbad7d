// The frame flush on the recording device: list order, the translucent sort, state calls only where a
// strip's state changed, the stencil marking and modifier passes, the window and movie paths, buffer
// rotation and render to texture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "HOST/base/memory.h"
#include "queue_fixture.h"

namespace {

using host::d3d9::RecordedDraw;

class FlushFrame : public QueueTest {
 protected:
  // A triangle strip of 3 vertices at depth z in the list with the render-state texture t.
  void Strip(s32 list, IDirect3DTexture9* t, float z = 10.0f) {
    kpCurrentRenderState()->texture = t;
    Triangle(list, z, t ? 1 : 0);
  }
  // A volume: one triangle in list 4.
  void Volume() {
    kpQueueBegin(4, 0, (kpGet3DControl() & k3dModifierTranslucent) ? 1 : 0);
    for (int i = 0; i < 3; ++i) *kpQueueReserveVertex() = V(static_cast<float>(i), 1.0f, 5.0f);
    kpQueueEnd();
  }
  IDirect3DTexture9* NewTexture() {
    textures_.push_back(video()->CreateTexture(8, 8, 6, 1));
    return textures_.back();
  }
  // First vertices of the buffer draws of the last frame, in draw order.
  std::vector<u32> DrawStarts() {
    std::vector<u32> out;
    for (const auto& c : dev()->Calls())
      if (c.op == "DrawPrimitive") out.push_back(c.args[1]);
    return out;
  }
  void TearDown() override {
    for (IDirect3DTexture9* t : textures_) video()->ReleaseTexture(t);
    QueueTest::TearDown();
  }
  std::vector<IDirect3DTexture9*> textures_;
};

u32 Rs(const RecordedDraw* d, D3DRENDERSTATETYPE s) { return d->renderStates[s]; }

TEST_F(FlushFrame, ListsDrawOpaqueThenAlphaTestedThenTranslucent) {
  IDirect3DTexture9* a = NewTexture();
  IDirect3DTexture9* b = NewTexture();
  IDirect3DTexture9* c = NewTexture();
  Strip(2, a);
  Strip(1, b);
  Strip(3, c);
  // A strip of 2 vertices is counted but never drawn.
  kpQueueBegin(1, 0, 0);
  const QueueVertex two[2] = {V(0, 0), V(1, 1)};
  kpQueueVertices(two, 2);
  kpQueueEnd();
  ASSERT_EQ(kpQueueList(1)->count, 2u);
  kpFlushFrame();
  const auto draws = BufferDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0]->texture, b);
  EXPECT_EQ(draws[1]->texture, c);
  EXPECT_EQ(draws[2]->texture, a);
  EXPECT_EQ(DrawStarts(), (std::vector<u32>{3, 6, 0}));
  for (const RecordedDraw* d : draws) {
    EXPECT_EQ(d->type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(d->primitiveCount, 1u);
  }
  EXPECT_EQ(Rs(draws[0], D3DRS_ALPHABLENDENABLE), 0u);
  // Alpha-tested strips blend by their codes too.
  EXPECT_EQ(Rs(draws[1], D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(Rs(draws[2], D3DRS_ALPHABLENDENABLE), 1u);
  // The vertices that reach the device are those queued.
  EXPECT_EQ(draws[0]->VertexFloats(2)[0], 2.0f);
  EXPECT_EQ(draws[0]->VertexFloats(2)[1], 4.0f);
  EXPECT_FLOAT_EQ(draws[0]->VertexFloats(2)[3], 0.1f);
}

TEST_F(FlushFrame, CompareStrips) {
  struct Case {
    u8 tagA;
    float depthA;
    u8 tagB;
    float depthB;
    int sign;  // of compare(a, b): negative, a draws first
  } cases[] = {
      {1, 5.0f, 0, 100.0f, -1},     // higher tag first whatever the depths
      {0, 100.0f, 1, 5.0f, 1},      //
      {0x80, 5.0f, 0, 5.0f, 1},     // tags are signed: -128 after 0
      {0, 50.0f, 0, 10.0f, -1},     // farther first
      {0, 10.0f, 0, 50.0f, 1},      //
      {0, 0.001f, 0, 0.005f, 0},    // both count as 0.01
      {0, 7.0f, 0, 7.0f, 0},        //
      {0, NAN, 0, 1e30f, -1},       // NaN counts as the farthest
      {0, NAN, 0, NAN, 0},          //
      {0, -INFINITY, 0, 0.01f, 0},  //
      {3, NAN, 2, 1.0f, -1},        // the tag still decides first
  };
  for (const Case& c : cases) {
    QueueStrip a{}, b{};
    a.tag = c.tagA;
    a.nearestDepth = c.depthA;
    b.tag = c.tagB;
    b.nearestDepth = c.depthB;
    const s32 r = kpCompareStrips(&a, &b);
    const s32 back = kpCompareStrips(&b, &a);
    SCOPED_TRACE(std::to_string(c.tagA) + "/" + std::to_string(c.depthA) + " vs " + std::to_string(c.tagB) + "/" +
                 std::to_string(c.depthB));
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
}

TEST_F(FlushFrame, TheTranslucentListDrawsBackToFront) {
  struct Case {
    const char* name;
    std::vector<std::pair<u8, float>> strips;  // tag, depth in queue order
    std::vector<u32> order;                    // queue indexes in draw order
  } cases[] = {
      {"tag 1 first whatever the depth", {{0, 100.0f}, {1, 5.0f}}, {1, 0}},
      {"farther first", {{0, 10.0f}, {0, 50.0f}, {0, 30.0f}}, {1, 2, 0}},
      {"tags then depths", {{0, 10.0f}, {2, 20.0f}, {0, 90.0f}, {2, 40.0f}}, {3, 1, 2, 0}},
      {"NaN depths draw first", {{0, 10.0f}, {0, NAN}, {0, 20.0f}}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [tag, depth] : c.strips) {
      kpSetStripTag(tag);
      Triangle(2, depth);
    }
    kpSetStripTag(0);
    dev()->ClearRecords();
    kpFlushFrame();
    std::vector<u32> want;
    for (u32 i : c.order) want.push_back(3 * i);
    EXPECT_EQ(DrawStarts(), want);
  }
}

TEST_F(FlushFrame, NearDepthsBelowAHundredthCountAsEqual) {
  Triangle(2, 0.001f);
  Triangle(2, 0.005f);
  kpFlushFrame();
  std::vector<u32> starts = DrawStarts();
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<u32>{0, 3}));
}

TEST_F(FlushFrame, OpaqueAndAlphaTestedListsSortOnlyWhenAsked) {
  for (bool sort : {false, true}) {
    SCOPED_TRACE(sort ? "sorted" : "queue order");
    Triangle(1, 10.0f);
    Triangle(1, 50.0f);
    kpSet3DControl(k3dList2ToList3);
    Triangle(2, 10.0f);  // lands in list 3
    Triangle(2, 50.0f);
    kpSet3DControl(0);
    if (sort) kpEnableStripSort();
    dev()->ClearRecords();
    kpFlushFrame();
    EXPECT_EQ(DrawStarts(), sort ? (std::vector<u32>{3, 0, 9, 6}) : (std::vector<u32>{0, 3, 6, 9}));
  }
}

TEST_F(FlushFrame, StateCallsOnlyWhereAStripDiffers) {
  IDirect3DTexture9* a = NewTexture();
  IDirect3DTexture9* b = NewTexture();
  auto textureCalls = [&](int strips, IDirect3DTexture9* last) {
    for (int i = 0; i < strips - 1; ++i) Strip(1, a);
    Strip(1, last);
    dev()->ClearRecords();
    kpFlushFrame();
    EXPECT_EQ(BufferDraws().size(), static_cast<size_t>(strips));
    return dev()->CountCalls("SetTexture");
  };
  const size_t same = textureCalls(3, a);
  const size_t changed = textureCalls(3, b);
  EXPECT_EQ(changed, same + 1);
  EXPECT_EQ(textureCalls(6, a), same);
  // The last strip's own states reach the device.
  kpColorBlendingMode(0, 8);  // source code 4, source alpha
  kpColorBlendingMode(1, 8);  // destination code 4, source alpha
  kpSetTextureAddress(2);
  kpSetDepthWriteDisable(1);
  kpSetScissorRect(10, 20, 110, 70);
  Strip(2, b);
  kpInitRenderState(nullptr);
  dev()->ClearRecords();
  kpFlushFrame();
  const auto draws = BufferDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Rs(draws[0], D3DRS_SRCBLEND), static_cast<u32>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(Rs(draws[0], D3DRS_DESTBLEND), static_cast<u32>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(Rs(draws[0], D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(Rs(draws[0], D3DRS_SCISSORTESTENABLE), 1u);
  EXPECT_EQ(draws[0]->samplerStates[D3DSAMP_ADDRESSU], static_cast<u32>(D3DTADDRESS_CLAMP));
  const RECT& r = dev()->ScissorRect();
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 70);
}

TEST_F(FlushFrame, WithoutVolumesTheStencilStaysOffAndNoPassRuns) {
  kpSet3DControl(k3dModifierShaded);
  Triangle(1);
  Triangle(2);
  kpFlushFrame();
  ASSERT_EQ(BufferDraws().size(), 2u);
  for (const RecordedDraw& d : dev()->Draws()) {
    EXPECT_TRUE(d.fromBuffer);
    EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(Rs(&d, D3DRS_STENCILENABLE), 0u);
  }
  EXPECT_EQ(dev()->CountCalls("DrawPrimitiveUP"), 0u);
}

TEST_F(FlushFrame, ModifierPassesInOrder) {
  // A shaded opaque strip, an opaque one that ignores volumes, a shaded translucent strip and a volume
  // queued without 0x2000: the first pass shades; the second one leaves the volume out (its quad finds no
  // pixel inside).
  for (bool translucentToo : {false, true}) {
    SCOPED_TRACE(translucentToo ? "volume with 0x2000" : "volume without 0x2000");
    kpSet3DControl(k3dModifierShaded);
    Triangle(1);
    kpSetModifierIgnore(1);
    Triangle(1);
    kpSetModifierIgnore(0);
    Triangle(2);
    kpSet3DControl(translucentToo ? u32{k3dModifierTranslucent} : 0u);
    Volume();
    kpSet3DControl(0);
    dev()->ClearRecords();
    kpFlushFrame();
    const std::vector<RecordedDraw>& d = dev()->Draws();
    ASSERT_EQ(d.size(), translucentToo ? 9u : 7u);
    if (!translucentToo) {
      EXPECT_FALSE(d[6].fromBuffer);
    }
    // Opaque strips: marked 0x80 where shaded, stencil off where the strip ignores volumes.
    EXPECT_EQ(Rs(&d[0], D3DRS_STENCILENABLE), 1u);
    EXPECT_EQ(Rs(&d[0], D3DRS_STENCILWRITEMASK), 0xC0u);
    EXPECT_EQ(Rs(&d[0], D3DRS_STENCILFUNC), static_cast<u32>(D3DCMP_ALWAYS));
    EXPECT_EQ(Rs(&d[0], D3DRS_STENCILREF), 0x80u);
    EXPECT_EQ(Rs(&d[0], D3DRS_STENCILPASS), static_cast<u32>(D3DSTENCILOP_REPLACE));
    EXPECT_EQ(Rs(&d[1], D3DRS_STENCILENABLE), 0u);
    // The volume, twice: parity on failed depth, then inside where the parity is odd.
    for (int pass = 0; pass < (translucentToo ? 2 : 1); ++pass) {
      const size_t at = pass == 0 ? 2 : 6;
      const u32 r = pass == 0 ? 0x80u : 0x40u;
      SCOPED_TRACE(pass == 0 ? "first pass" : "second pass");
      const RecordedDraw& parity = d[at];
      EXPECT_TRUE(parity.fromBuffer);
      EXPECT_EQ(parity.type, D3DPT_TRIANGLELIST);
      EXPECT_EQ(Rs(&parity, D3DRS_STENCILWRITEMASK), 0x01u);
      EXPECT_EQ(Rs(&parity, D3DRS_STENCILFUNC), static_cast<u32>(D3DCMP_EQUAL));
      EXPECT_EQ(Rs(&parity, D3DRS_STENCILREF), r | 1u);
      EXPECT_EQ(Rs(&parity, D3DRS_STENCILMASK), r);
      EXPECT_EQ(Rs(&parity, D3DRS_STENCILZFAIL), static_cast<u32>(D3DSTENCILOP_INVERT));
      EXPECT_EQ(Rs(&parity, D3DRS_STENCILPASS), static_cast<u32>(D3DSTENCILOP_KEEP));
      EXPECT_EQ(Rs(&parity, D3DRS_COLORWRITEENABLE), 0u);
      EXPECT_EQ(Rs(&parity, D3DRS_ZWRITEENABLE), 0u);
      EXPECT_EQ(Rs(&parity, D3DRS_ZENABLE), static_cast<u32>(D3DZB_TRUE));
      EXPECT_EQ(Rs(&parity, D3DRS_CULLMODE), static_cast<u32>(D3DCULL_NONE));
      const RecordedDraw& inside = d[at + 1];
      EXPECT_EQ(inside.type, D3DPT_TRIANGLELIST);
      EXPECT_EQ(Rs(&inside, D3DRS_STENCILWRITEMASK), 0x20u);
      EXPECT_EQ(Rs(&inside, D3DRS_STENCILFUNC), static_cast<u32>(D3DCMP_NOTEQUAL));
      EXPECT_EQ(Rs(&inside, D3DRS_STENCILREF), 0x20u);
      EXPECT_EQ(Rs(&inside, D3DRS_STENCILMASK), 0x01u);
      EXPECT_EQ(Rs(&inside, D3DRS_STENCILZFAIL), static_cast<u32>(D3DSTENCILOP_KEEP));
      EXPECT_EQ(Rs(&inside, D3DRS_STENCILPASS), static_cast<u32>(D3DSTENCILOP_REPLACE));
      EXPECT_EQ(Rs(&inside, D3DRS_ZENABLE), static_cast<u32>(D3DZB_FALSE));
      EXPECT_NE(Rs(&inside, D3DRS_CULLMODE), static_cast<u32>(D3DCULL_NONE));
      // The darkening quad where bit 5 is set, clearing it.
      const RecordedDraw& quad = d[at + 2];
      EXPECT_FALSE(quad.fromBuffer);
      EXPECT_EQ(quad.type, D3DPT_TRIANGLESTRIP);
      EXPECT_EQ(quad.primitiveCount, 2u);
      EXPECT_EQ(Rs(&quad, D3DRS_STENCILFUNC), static_cast<u32>(D3DCMP_EQUAL));
      EXPECT_EQ(Rs(&quad, D3DRS_STENCILREF), 0x20u);
      EXPECT_EQ(Rs(&quad, D3DRS_STENCILMASK), 0x20u);
      EXPECT_EQ(Rs(&quad, D3DRS_STENCILPASS), static_cast<u32>(D3DSTENCILOP_ZERO));
      EXPECT_EQ(Rs(&quad, D3DRS_COLORWRITEENABLE), static_cast<u32>(D3DCOLORWRITEENABLE_ALL));
      EXPECT_EQ(Rs(&quad, D3DRS_ALPHABLENDENABLE), 1u);
      EXPECT_EQ(Rs(&quad, D3DRS_SRCBLEND), static_cast<u32>(D3DBLEND_ZERO));
      EXPECT_EQ(Rs(&quad, D3DRS_DESTBLEND), static_cast<u32>(D3DBLEND_SRCALPHA));
      EXPECT_EQ(quad.VertexWord(0, 6), 0x7F000000u);
    }
    // The translucent strip is marked 0x40.
    const RecordedDraw& translucent = d[5];
    EXPECT_TRUE(translucent.fromBuffer);
    EXPECT_EQ(translucent.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(Rs(&translucent, D3DRS_STENCILENABLE), 1u);
    EXPECT_EQ(Rs(&translucent, D3DRS_STENCILREF), 0x40u);
    EXPECT_EQ(Rs(&translucent, D3DRS_STENCILPASS), static_cast<u32>(D3DSTENCILOP_REPLACE));
    // Each marking starts from a cleared stencil.
    size_t stencilClears = 0;
    for (const auto& c : dev()->Calls())
      if (c.op == "Clear" && c.args[0] == D3DCLEAR_STENCIL) ++stencilClears;
    EXPECT_EQ(stencilClears, 2u);
    // After the frame the stencil is off again.
    EXPECT_EQ(dev()->RenderState(D3DRS_STENCILENABLE), 0u);
  }
}

TEST_F(FlushFrame, AnUnshadedStripWritesZeroUnderTheMarking) {
  Triangle(1);  // no 0x400: its pixels are unmarked
  Volume();
  kpFlushFrame();
  const auto draws = BufferDraws();
  ASSERT_GE(draws.size(), 1u);
  EXPECT_EQ(Rs(draws[0], D3DRS_STENCILENABLE), 1u);
  EXPECT_EQ(Rs(draws[0], D3DRS_STENCILPASS), static_cast<u32>(D3DSTENCILOP_ZERO));
}

TEST_F(FlushFrame, TheDarkeningQuadCoversTheWholeOutput) {
  // The stencil limits the shading to marked pixels, so the quad covers the output wherever the screen
  // record's picture lies.
  enum Kind { kScaled, kPillarbox, kUnscaled };
  struct Case {
    const char* name;
    Kind kind;
    ScreenRecord record;
    float x1, y1;
  } cases[] = {
      {"full screen", kScaled, {500.0f, 640.0f, 480.0f, 320.0f, 240.0f}, 1280.0f, 720.0f},
      {"pillarboxed", kPillarbox, {500.0f, 640.0f, 480.0f, 320.0f, 240.0f}, 1280.0f, 720.0f},
      {"centre off the middle", kUnscaled, {500.0f, 1280.0f, 720.0f, 200.0f, 100.0f}, 1280.0f, 720.0f},
      {"half-size record in a corner", kUnscaled, {500.0f, 640.0f, 360.0f, 320.0f, 180.0f}, 1280.0f, 720.0f},
      {"record larger than the output", kUnscaled, {500.0f, 2048.0f, 1024.0f, 1024.0f, 512.0f}, 2048.0f, 1024.0f},
  };
  Start(1280, 720);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenRecord& r = c.record;
    if (c.kind == kPillarbox)
      kpSetScreenPillarbox(&r);
    else if (c.kind == kScaled)
      kpSetScreen(&r);
    else
      kpSetScreenUnscaled(&r);
    Triangle(1);
    Volume();
    dev()->ClearRecords();
    kpFlushFrame();
    const RecordedDraw* quad = nullptr;
    for (const RecordedDraw& d : dev()->Draws())
      if (!d.fromBuffer) quad = &d;
    ASSERT_NE(quad, nullptr);
    const float want[4][2] = {{c.x1, 0}, {c.x1, c.y1}, {0, 0}, {0, c.y1}};
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(quad->VertexFloats(i)[0], want[i][0]) << i;
      EXPECT_FLOAT_EQ(quad->VertexFloats(i)[1], want[i][1]) << i;
      EXPECT_EQ(quad->VertexFloats(i)[3], 1.0f);
    }
  }
}

TEST_F(FlushFrame, EachFrameRotatesTheBuffersAndEmptiesTheQueue) {
  const QueueCursor& c = kpQueueCursor();
  const u32 frames = c.frameCounter;
  for (int i = 1; i <= 4; ++i) {
    Triangle(1);
    kpEnableStripSort();
    kpSetStripRestart(1);
    kpFlushFrame();
    EXPECT_EQ(c.bufferNumber, i % 3);
    EXPECT_EQ(c.frameCounter, frames + static_cast<u32>(i));
    EXPECT_EQ(kpQueueIsLocked(), 1);
    EXPECT_EQ(c.vertexCount, 0u);
    EXPECT_EQ(kpQueueList(1)->count, 0u);
    EXPECT_EQ(c.sort + c.restart + c.repeat, 0);
    EXPECT_EQ(c.farthestDepth, 0.0f);
  }
  EXPECT_EQ(dev()->CountCalls("Present"), 4u);
}

TEST_F(FlushFrame, AnOpenStripIsClosedAndDrawn) {
  kpQueueBegin(1, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const QueueVertex v = V(static_cast<float>(i), 0.0f);
    kpQueueVertex(&v);
  }
  kpFlushFrame();
  const auto draws = BufferDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->primitiveCount, 2u);
  EXPECT_EQ(kpQueueCursor().openKind, 0);
}

TEST_F(FlushFrame, AnInactiveWindowDrawsNothingAndKeepsTheQueue) {
  Triangle(1);
  video()->SetActive(false);
  kpFlushFrame();
  EXPECT_EQ(dev()->CountCalls("BeginScene"), 0u);
  EXPECT_EQ(dev()->Draws().size(), 0u);
  EXPECT_EQ(kpQueueList(1)->count, 1u);
  EXPECT_EQ(kpQueueIsLocked(), 1);
  video()->SetActive(true);
  kpFlushFrame();
  EXPECT_EQ(BufferDraws().size(), 1u);
}

TEST_F(FlushFrame, AFrameWithoutALockedBufferIsTolerated) {
  // As after a frame that ended with the window inactive: nothing is locked when the flush comes.
  kpQueueUnlock();
  kpFlushFrame();
  EXPECT_EQ(dev()->CountCalls("Present"), 1u);
  EXPECT_EQ(BufferDraws().size(), 0u);
  EXPECT_EQ(kpQueueIsLocked(), 1);
  Triangle(1);
  kpFlushFrame();
  EXPECT_EQ(BufferDraws().size(), 1u);
}

TEST_F(FlushFrame, TheBufferDrawnIsTheOneFilled) {
  for (int frame = 0; frame < 3; ++frame) {
    const float x = 100.0f + static_cast<float>(frame);
    kpQueueBegin(1, 0, 0);
    for (int i = 0; i < 3; ++i) {
      const QueueVertex v = V(x, static_cast<float>(i));
      kpQueueVertex(&v);
    }
    kpQueueEnd();
    dev()->ClearRecords();
    kpFlushFrame();
    const auto draws = BufferDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->VertexFloats(0)[0], x);
  }
}

struct FakeMovie {
  static bool done;
  static void Install() {
    done = false;
    MovieSource& s = GetMovieSource();
    s.open = [](const char*, const char*, int, MovieFormat* f) {
      f->width = 16;
      f->height = 16;
      return true;
    };
    s.start = [] {};
    s.close = [] {};
    s.done = [] { return done; };
  }
};
bool FakeMovie::done = false;

TEST_F(FlushFrame, WhileAMoviePlaysQueuedStripsAreDropped) {
  FakeMovie::Install();
  ASSERT_TRUE(video()->PlayMovie("MOVIE", -1));
  Triangle(1);
  kpQueueBegin(2, 0, 0);  // left open
  const QueueVertex v = V(0, 0);
  kpQueueVertex(&v);
  dev()->ClearRecords();
  kpFlushFrame();
  EXPECT_EQ(BufferDraws().size(), 0u);
  EXPECT_EQ(dev()->CountCalls("Present"), 1u);
  EXPECT_EQ(kpQueueList(1)->count, 0u);
  EXPECT_EQ(kpQueueList(2)->count, 0u);
  EXPECT_EQ(kpQueueCursor().openKind, 0);
  EXPECT_EQ(kpQueueVertexCount(), 0u);
  EXPECT_EQ(kpQueueIsLocked(), 1);
  // The player reports the end: the flush stops the movie and the next frame draws again.
  FakeMovie::done = true;
  kpFlushFrame();
  EXPECT_FALSE(video()->IsMoviePlaying());
  Triangle(1);
  dev()->ClearRecords();
  kpFlushFrame();
  EXPECT_EQ(BufferDraws().size(), 1u);
  GetMovieSource() = MovieSource{};
}

TEST_F(FlushFrame, FlushToTextureDrawsIntoTheEntrysTexture) {
  TextureList* list = MakeList(2);
  IDirect3DTexture9* target = LoadTexture(list, 1);
  ASSERT_NE(target, nullptr);
  kpSetTextureList(list);
  const QueueCursor& c = kpQueueCursor();
  const u32 frames = c.frameCounter;
  const u8 buffer = c.bufferNumber;
  Triangle(1);
  Triangle(2);
  Volume();
  dev()->ClearRecords();
  kpFlushToTexture(1);
  EXPECT_EQ(BufferDraws().size(), 2u + 2u);                // the strips and the two draws of the volume
  EXPECT_EQ(dev()->CountCalls("SetRenderTarget", 0), 2u);  // to the texture's surface and back
  EXPECT_EQ(dev()->CountCalls("Present"), 0u);
  EXPECT_EQ(dev()->CountCalls("DrawPrimitiveUP"), 2u);  // the quads of both passes
  EXPECT_EQ(c.frameCounter, frames);
  EXPECT_EQ(c.bufferNumber, (buffer + 1) % 3);
  EXPECT_EQ(kpQueueList(1)->count, 0u);
  EXPECT_EQ(kpQueueIsLocked(), 1);
  // An entry outside the list is reported and nothing is drawn into a texture.
  Triangle(1);
  dev()->ClearRecords();
  kpFlushToTexture(5);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("the entry names a loaded texture slot"));
  EXPECT_EQ(dev()->CountCalls("SetRenderTarget"), 0u);
  EXPECT_EQ(kpQueueList(1)->count, 0u);
}

TEST_F(FlushFrame, FlushToTextureFollowsOnlyASlotWordThatNamesALoadedSlot) {
  // The list and its entries lie in the console-memory image, named by console addresses as loaded data
  // names them.
  auto* entries = reinterpret_cast<TextureNameEntry*>(ImagePtr(0x20100000u));
  std::memset(entries, 0, 4 * sizeof(TextureNameEntry));
  auto* list = reinterpret_cast<TextureList*>(ImagePtr(0x20100100u));
  list->entries = reinterpret_cast<TextureNameEntry*>(uintptr_t(0x8C100000u));
  list->count = 4;
  // Entry 0 loaded; entry 1 asked for global index 0x1234 but its data was refused, so the index is still
  // in its slot word; entry 2 never loaded; entry 3 loaded, then released (its slot is free).
  files_.push_back(kit::MakePvrTexture(1, 1, 8, 8, 1).File({300}));
  ASSERT_EQ(kpLoadTextureFromMemSized(&entries[0], files_.back().data(), nullptr, u32(files_.back().size())), 1);
  kpSetTextureName(&entries[1], nullptr, 0x1234, KPD_TEXATTR_GLOBALINDEX);
  const std::vector<u8> junk(64, 0x5A);
  ASSERT_EQ(kpLoadTextureFromMemSized(&entries[1], junk.data(), nullptr, u32(junk.size())), -1);
  ASSERT_EQ(entries[1].globalIndex, 0x1234);
  files_.push_back(kit::MakePvrTexture(1, 1, 8, 8, 2).File({301}));
  ASSERT_EQ(kpLoadTextureFromMemSized(&entries[3], files_.back().data(), nullptr, u32(files_.back().size())), 1);
  kpSetTextureList(list);
  kpReleaseTextureNum(3);
  ASSERT_NE(entries[3].slot, nullptr);

  Triangle(1);
  dev()->ClearRecords();
  kpFlushToTexture(0);
  EXPECT_EQ(dev()->CountCalls("SetRenderTarget", 0), 2u);
  EXPECT_EQ(BufferDraws().size(), 1u);

  for (s32 index : {1, 2, 3, 4, -1}) {
    SCOPED_TRACE(index);
    kit::RecordedReports().Clear();
    Triangle(1);
    dev()->ClearRecords();
    kpFlushToTexture(index);
    const auto& said = kit::RecordedReports().assertions;
    EXPECT_EQ(std::count(said.begin(), said.end(), "the entry names a loaded texture slot"), 1);
    EXPECT_EQ(dev()->CountCalls("SetRenderTarget"), 0u);
    EXPECT_TRUE(BufferDraws().empty()) << "nothing is drawn over the bound target";
    EXPECT_EQ(kpQueueList(1)->count, 0u);
    EXPECT_EQ(kpQueueIsLocked(), 1);
  }
}

TEST_F(FlushFrame, RenderIsAlwaysIdle) { EXPECT_EQ(kpIsRenderIdle(), 1); }

}  // namespace
