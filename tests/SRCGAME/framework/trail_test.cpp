// Trails on the recording device: which pairs a strip takes or lets go at the depth range and the
// output's edges, where the vertices land, how loose strips fade and shorten, the frozen world, the
// discard request, the blend codes and the life of a released emitter.
#include "SRCGAME/framework/trail.h"

#include <algorithm>
#include <vector>

#include "KAPPO/kpPrim.h"
#include "KAPPO/queue_fixture.h"
#include "SRCGAME/framework/task.h"

namespace {

// A view-space pair whose points project to (x, y) and (x, y + 5) at the given depths.
struct Pair {
  float x, y, za, zb;
};

class TrailTest : public QueueTest {
 protected:
  void SetUp() override { Begin(640, 480); }
  void TearDown() override {
    for (TrailEmitter* e : live_) trailRelease(e);
    trailFreeAll();
    trailResetAll();
    trailDrawAll();
    taskSystem.frozen = 0;
    QueueTest::TearDown();
  }
  void Begin(u32 width, u32 height) {
    Start(width, height);
    trailInit();
    taskSystem.frozen = 0;
    kpUnitMatrix(nullptr);
    // Screen x = 100 X / Z, y = 100 Y / Z in output pixels.
    const ScreenRecord screen{100.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f};
    kpSetScreenUnscaled(&screen);
    kpSetAspect(1.0f, 1.0f);
  }
  static TrailParams Params(TextureList* list = nullptr) {
    TrailParams p{};
    p.textureList = list;
    const float head[8] = {1, 1, 0, 0, 1, 0, 1, 0}, tail[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    const float headUv[4] = {0, 0, 0, 1}, tailUv[4] = {1, 0, 1, 1};
    std::copy(head, head + 8, p.headColour);
    std::copy(tail, tail + 8, p.tailColour);
    std::copy(headUv, headUv + 4, p.headUv);
    std::copy(tailUv, tailUv + 4, p.tailUv);
    return p;
  }
  TrailEmitter* Create(s32 length, const TrailParams& params = Params()) {
    TrailEmitter* e = trailCreate(length, &params);
    live_.push_back(e);
    return e;
  }
  void Release(TrailEmitter* e) {
    live_.erase(std::find(live_.begin(), live_.end(), e));
    trailRelease(e);
  }
  static void Feed(TrailEmitter* e, const Pair& p, const Vector3* direction = nullptr) {
    const Point3 points[2] = {{p.x * p.za / 100, p.y * p.za / 100, p.za},
                              {p.x * p.zb / 100, (p.y + 5) * p.zb / 100, p.zb}};
    trailSetPoints(e, points, direction);
  }
  // One exec pass's start and one display pass's trails, feeding the given emitters.
  void Frame(std::vector<std::pair<TrailEmitter*, Pair>> feeds = {}) {
    trailFrameStart();
    for (auto& [e, p] : feeds) Feed(e, p);
    kpQueueReset();
    trailDrawAll();
  }
  // Vertex counts of the strips queued in the translucent list.
  std::vector<u32> Strips() {
    std::vector<u32> out;
    for (u32 i = 0; i < kpQueueList(2)->count; ++i) out.push_back(kpQueueList(2)->strips[i].vertexCount);
    return out;
  }
  const QueueVertex& StripVertex(u32 strip, u32 i) { return Queued(kpQueueList(2)->strips[strip].firstVertex + i); }

  std::vector<TrailEmitter*> live_;
};

constexpr Pair kMiddle{320, 240, 10, 10};

TEST_F(TrailTest, DepthRangeAndScreenBounds) {
  const Vector3 away{0, 0, 1}, toward{0, 0, -1};
  struct Case {
    const char* name;
    Pair pair;
    const Vector3* direction;
    bool pairValid;
    bool kept;
  } cases[] = {
      {"inside", {320, 240, 10, 20}, nullptr, true, true},
      {"near limits inside", {639.5f, 474.5f, 499, 1.01f}, nullptr, true, true},
      {"left and top edges", {0, 0, 10, 10}, &away, true, true},
      {"depth 1", {320, 240, 1, 10}, nullptr, false, false},
      {"depth 500", {320, 240, 10, 500}, nullptr, false, false},
      {"x 640", {640, 240, 10, 10}, nullptr, false, false},
      {"x below 0", {-0.5f, 240, 10, 10}, nullptr, false, false},
      {"y 480", {320, 475, 10, 10}, nullptr, false, false},
      {"facing the camera", {320, 240, 10, 10}, &toward, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrailEmitter* e = Create(8);
    Frame({{e, kMiddle}});
    ASSERT_NE(e->strip, nullptr);
    trailFrameStart();
    Feed(e, c.pair, c.direction);
    EXPECT_EQ(trailPairInvalid(e), c.pairValid ? 0 : 1);
    kpQueueReset();
    trailDrawAll();
    EXPECT_EQ(e->strip != nullptr, c.kept);
    Release(e);
    trailFreeAll();
  }
}

TEST_F(TrailTest, WideOutputsDrawWhereTheyWereProjected) {
  Begin(1280, 720);
  TextureList* list = MakeList(1);
  IDirect3DTexture9* texture = LoadTexture(list, 0);
  TrailEmitter* flat = Create(4);
  TrailEmitter* textured = Create(4, Params(list));
  const Pair far{1000, 600, 10, 10};
  Frame({{flat, far}, {textured, far}});
  Frame({{flat, far}, {textured, far}});
  ASSERT_EQ(Strips(), (std::vector<u32>{4, 4}));
  for (u32 s = 0; s < 2; ++s) {
    EXPECT_FLOAT_EQ(StripVertex(s, 0).x, 1000.0f);
    EXPECT_FLOAT_EQ(StripVertex(s, 0).y, 600.0f);
    EXPECT_FLOAT_EQ(StripVertex(s, 1).y, 605.0f);
    EXPECT_FLOAT_EQ(StripVertex(s, 0).rhw, 0.1f);
  }
  // The newest emitter is drawn first.
  EXPECT_EQ(kpQueueList(2)->strips[0].state.texture, texture);
  EXPECT_NE(kpQueueList(2)->strips[0].state.stateWord & kRsTextured, 0u);
  EXPECT_EQ(kpQueueList(2)->strips[1].state.stateWord & kRsTextured, 0u);
  EXPECT_FLOAT_EQ(StripVertex(0, 1).v, 1.0f);
  EXPECT_FLOAT_EQ(StripVertex(0, 2).u, 1.0f / 3.0f);
  // At x 1280 both let go: what was drawn is drawn once more as loose strips.
  const Pair off{1280, 600, 10, 10};
  Frame({{flat, off}, {textured, off}});
  EXPECT_EQ(flat->strip, nullptr);
  EXPECT_EQ(textured->strip, nullptr);
  EXPECT_EQ(Strips().size(), 2u);
}

TEST_F(TrailTest, AnUnfedEmitterStartsANewStripWhileTheOldOneFades) {
  TrailEmitter* e = Create(5);
  Frame({{e, kMiddle}});
  EXPECT_TRUE(Strips().empty()) << "one point draws nothing";
  Frame({{e, {300, 240, 10, 10}}});
  Frame({{e, {280, 240, 10, 10}}});
  ASSERT_EQ(Strips(), std::vector<u32>{6});
  EXPECT_FLOAT_EQ(StripVertex(0, 0).x, 280.0f);
  EXPECT_FLOAT_EQ(StripVertex(0, 4).x, 320.0f);
  EXPECT_EQ(StripVertex(0, 0).colour, 0xFFFF0000u);
  EXPECT_EQ(StripVertex(0, 1).colour, 0xFF00FF00u);
  EXPECT_EQ(StripVertex(0, 2).colour, 0xBFBF003Fu);  // a quarter of the way to the tail
  Frame();                                           // not fed: the strip goes loose and ages once
  EXPECT_EQ(e->strip, nullptr);
  ASSERT_EQ(Strips(), std::vector<u32>{6});
  EXPECT_EQ(StripVertex(0, 0).colour, 0xBFBF003Fu) << "the points take the colours of the ones behind";
  Frame({{e, kMiddle}});  // a new strip of one point; the loose one at capacity 3
  ASSERT_EQ(Strips(), std::vector<u32>{6});
  EXPECT_EQ(StripVertex(0, 0).colour, 0x7F7F007Fu);
  Frame({{e, kMiddle}});  // new strip of two; loose cut to 2
  EXPECT_EQ(Strips(), (std::vector<u32>{4, 4}));
  Frame({{e, kMiddle}});  // the loose strip is freed
  EXPECT_EQ(Strips(), std::vector<u32>{6});
}

TEST_F(TrailTest, AStripOfCapacityThreeDrawsOnceMoreWithTwoPoints) {
  TrailEmitter* e = Create(3);
  for (int i = 0; i < 4; ++i) Frame({{e, kMiddle}});
  EXPECT_EQ(Strips(), std::vector<u32>{6});
  Frame();
  EXPECT_EQ(Strips(), std::vector<u32>{4});
  Frame();
  EXPECT_TRUE(Strips().empty());
  Frame();
  EXPECT_TRUE(Strips().empty());
}

TEST_F(TrailTest, FrozenStripsAreDrawnUnchanged) {
  TrailEmitter* fed = Create(4);
  TrailEmitter* lost = Create(4);
  for (int i = 0; i < 3; ++i) Frame({{fed, kMiddle}, {lost, kMiddle}});
  Frame({{fed, kMiddle}});  // lost's strip goes loose at capacity 3
  const std::vector<u32> before = Strips();
  ASSERT_EQ(before, (std::vector<u32>{8, 6}));
  taskSystem.frozen = 1;
  for (int i = 0; i < 3; ++i) {
    Frame({{fed, {100, 100, 10, 10}}});
    EXPECT_EQ(Strips(), before);
    EXPECT_FLOAT_EQ(StripVertex(0, 0).x, 320.0f);
  }
  Frame();
  EXPECT_EQ(Strips(), before) << "an unfed emitter keeps its strip while frozen";
  taskSystem.frozen = 0;
  Frame({{fed, {100, 100, 10, 10}}});
  EXPECT_FLOAT_EQ(StripVertex(0, 0).x, 100.0f);
}

TEST_F(TrailTest, ResetAllDiscardsEveryStripAtTheNextDisplayPass) {
  TrailEmitter* a = Create(4);
  TrailEmitter* b = Create(4);
  for (int i = 0; i < 2; ++i) Frame({{a, kMiddle}, {b, kMiddle}});
  Frame({{a, kMiddle}});  // b's strip is loose
  ASSERT_EQ(Strips().size(), 2u);
  trailResetAll();
  Frame({{a, kMiddle}, {b, kMiddle}});
  EXPECT_TRUE(Strips().empty());
  EXPECT_EQ(a->strip, nullptr);
  Frame({{a, kMiddle}});
  Frame({{a, kMiddle}});
  EXPECT_EQ(Strips(), std::vector<u32>{4}) << "the loose strip was freed, a starts again";
  // A request made in a frame without a display pass holds until the next one.
  trailResetAll();
  trailFrameStart();
  Frame({{a, kMiddle}});
  EXPECT_TRUE(Strips().empty());
  Frame({{a, kMiddle}});
  Frame({{a, kMiddle}});
  EXPECT_EQ(Strips(), std::vector<u32>{4});
}

TEST_F(TrailTest, BlendCodesAroundEveryStrip) {
  TrailEmitter* plain = Create(4);
  TrailParams own = Params();
  own.blend = 1;
  own.sourceBlend = 2;       // source destination alpha
  own.destinationBlend = 4;  // destination inverse destination alpha
  TrailEmitter* blended = Create(4, own);
  kpColorBlendingMode(0, 1);
  for (int i = 0; i < 2; ++i) Frame({{plain, kMiddle}, {blended, kMiddle}});
  ASSERT_EQ(Strips().size(), 2u);
  const u32 first = kpQueueList(2)->strips[0].state.stateWord;
  const u32 second = kpQueueList(2)->strips[1].state.stateWord;
  EXPECT_EQ(RsSourceBlend(first), 6u);
  EXPECT_EQ(RsDestBlend(first), 7u);
  EXPECT_EQ(RsSourceBlend(second), 4u) << "source alpha";
  EXPECT_EQ(RsDestBlend(second), 5u) << "inverse source alpha";
  EXPECT_EQ(RsSourceBlend(kpCurrentRenderState()->stateWord), 4u);
  EXPECT_EQ(RsDestBlend(kpCurrentRenderState()->stateWord), 5u);
}

TEST_F(TrailTest, ReleasedEmittersAreFreedInThe91stExecPass) {
  TrailEmitter* e = Create(4);
  for (int i = 0; i < 3; ++i) Frame({{e, kMiddle}});
  ASSERT_EQ(Strips().size(), 1u);
  Release(e);
  EXPECT_EQ(trailDyingCount(), 1);
  Frame();
  EXPECT_TRUE(Strips().empty()) << "a released emitter is not drawn, nor is its strip";
  for (int pass = 2; pass <= 90; ++pass) trailFrameStart();
  EXPECT_EQ(trailDyingCount(), 1);
  trailFrameStart();
  EXPECT_EQ(trailDyingCount(), 0);
  // trailFreeAll does not wait.
  TrailEmitter* other = Create(4);
  Release(other);
  trailFreeAll();
  EXPECT_EQ(trailDyingCount(), 0);
}

TEST_F(TrailTest, StripLengths) {
  TrailEmitter* shortest = Create(0);
  EXPECT_EQ(shortest->length, 2);
  for (int i = 0; i < 3; ++i) Frame({{shortest, kMiddle}});
  EXPECT_EQ(Strips(), std::vector<u32>{4});
  EXPECT_EQ(StripVertex(0, 2).colour, 0x000000FFu) << "the second point has the tail colour";
  Release(shortest);
  // A strip too long to allocate leaves its emitter without one: nothing drawn.
  TrailEmitter* huge = Create(0x40000000);
  for (int i = 0; i < 2; ++i) Frame({{huge, kMiddle}});
  EXPECT_EQ(huge->strip, nullptr);
  EXPECT_TRUE(Strips().empty());
}

TEST(TrailColorPack, ClampsAndPutsTheFirstComponentOnTop) {
  struct Case {
    float c[4];
    u32 packed;
  } cases[] = {
      {{1, 0, 0, 0}, 0xFF000000u},
      {{0, 0, 0, 1}, 0x000000FFu},
      {{-0.5f, 2.0f, 0.5f, 0.999f}, 0x00FF7FFEu},
      {{0.25f, 1.0f, 0.0f, -0.0f}, 0x3FFF0000u},
  };
  for (const Case& c : cases) EXPECT_EQ(trailColorPack(c.c), c.packed);
}

}  // namespace
