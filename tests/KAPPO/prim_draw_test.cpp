// 2D and 3D primitives, lines and images: the vertices, lists, states and textures they queue and that
// reach the recording device.
#include <cmath>

#include "FRAMEWORK/images.h"
#include "KAPPO/kpPrim.h"
#include "queue_fixture.h"

namespace {

// Fixture for a 1280 by 720 output. The primitives' virtual screen is 640 by 480, so the 4:3
// mapping scales by 720 / 480 = 1.5 and centres the 960 pixel wide area with a margin of 160 on
// the left and right.
class PrimDraw : public QueueTest {
 protected:
  void SetUp() override { Start(1280, 720); }
  // Strip i of a list. The index is not checked, so the strip must be known to exist. Queued(i),
  // in contrast, counts vertices in queue order across strips and lists.
  const QueueStrip& StripOf(s32 list, u32 i = 0) { return kpQueueList(list)->strips[i]; }
  // Identity current matrix: model space is view space.
  void IdentityView() {
    Matrix44 m;
    // The unit matrix is built in m first and then set as the current matrix, which the null
    // argument selects.
    kpUnitMatrix(&m);
    kpSetMatrix(nullptr, &m);
  }
};

TEST_F(PrimDraw, TwoDimensionalMappings) {
  struct Case {
    const char* name;
    void (*draw)(const Vertex2D*, s32, s32);
    // Expected position of the first vertex, (100, 40), under each mapping. Stretching scales X by
    // 1280 / 640 = 2 and leaves no margin.
    float x, y;
  } cases[] = {
      {"4:3 area", kpDrawPolygon2D, 100.0f * 1.5f + 160.0f, 60.0f},
      {"stretched", kpDrawPolygon2DStretch, 200.0f, 60.0f},
      {"output pixels", kpDrawPolygon2DPixel, 100.0f, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kpQueueReset();
    // The third value is passed through as rhw, and the intensity is its reciprocal: 4 gives 0.25.
    const Vertex2D v[3] = {{100, 40, 4.0f, 0x80112233u}, {320, 240, 4.0f, 0}, {0, 0, 4.0f, 0}};
    c.draw(v, 3, 1);
    // A last argument of 1 sends the strip to list 2, and 0 sends it to list 1.
    ASSERT_EQ(kpQueueList(2)->count, 1u);
    EXPECT_EQ(StripOf(2).vertexCount, 3u);
    EXPECT_EQ(StripOf(2).state.stateWord & kRsTextured, 0u);
    EXPECT_FLOAT_EQ(Queued(0).x, c.x);
    EXPECT_FLOAT_EQ(Queued(0).y, c.y);
    EXPECT_FLOAT_EQ(Queued(0).rhw, 4.0f);
    EXPECT_FLOAT_EQ(Queued(0).intensity, 0.25f);
    EXPECT_EQ(Queued(0).colour, 0x80112233u);
    EXPECT_EQ(Queued(0).specular, 0u);
    EXPECT_EQ(Queued(0).u, 0.0f);
  }
  // The edge case of the virtual screen's centre.
  kpQueueReset();
  // 320 * 1.5 + 160 = 640 and 240 * 1.5 = 360, the middle of the output.
  const Vertex2D centre = {320, 240, 1.0f, 0};
  kpDrawPolygon2D(&centre, 1, 0);
  EXPECT_FLOAT_EQ(Queued(0).x, 640.0f);
  EXPECT_FLOAT_EQ(Queued(0).y, 360.0f);
  EXPECT_EQ(kpQueueList(1)->count, 1u);
}

TEST_F(PrimDraw, TexturedTwoDimensionalStripSelectsByGlobalIndex) {
  TextureList* list = MakeList(2);
  IDirect3DTexture9* a = LoadTexture(list, 0);
  IDirect3DTexture9* b = LoadTexture(list, 1);
  const Vertex2DTex v[4] = {{0, 0, 2.0f, 0.0f, 0.0f, 0xFFFFFFFFu},
                            {0, 10, 2.0f, 0.0f, 1.0f, 0xFFFFFFFFu},
                            {10, 0, 2.0f, 1.0f, 0.0f, 0xFFFFFFFFu},
                            {10, 10, 2.0f, 0.5f, 0.25f, 0xFFFFFFFFu}};
  // The global indices are 100 for the first texture and 101 for the second. The two flags after
  // the index pick list 2 and output pixels.
  kpDrawTexture2D(v, 4, 101, 0, 0);
  kpDrawTexture2D(v, 4, 100, 1, 1);
  kpDrawTexture2D(v, 4, 999, 1, 1);  // not loaded: the previous texture stays
  ASSERT_EQ(kpQueueList(1)->count, 1u);
  ASSERT_EQ(kpQueueList(2)->count, 2u);
  EXPECT_EQ(StripOf(1).state.texture, b);
  EXPECT_EQ(StripOf(2).state.texture, a);
  EXPECT_EQ(StripOf(2, 1).state.texture, a);
  EXPECT_NE(StripOf(1).state.stateWord & kRsTextured, 0u);
  EXPECT_FLOAT_EQ(Queued(3).x, 10.0f * 1.5f + 160.0f);  // mapped
  // Each strip adds four vertices, so vertex 7 is the last one of the second strip.
  EXPECT_FLOAT_EQ(Queued(7).x, 10.0f);                  // output pixels
  EXPECT_FLOAT_EQ(Queued(3).u, 0.5f);
  EXPECT_FLOAT_EQ(Queued(3).v, 0.25f);
  kpFlushFrame();
  const auto draws = BufferDraws();
  // List 1 is drawn before list 2, whatever the order of queueing, and four strip vertices make
  // two triangles.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0]->texture, b);
  EXPECT_EQ(draws[0]->primitiveCount, 2u);
  EXPECT_EQ(draws[1]->texture, a);
}

// A polygon of n points (x = index, y = 10 * index), colour = index, texture coordinates (index, 2 index).
struct Poly {
  std::vector<float> positions;
  std::vector<u32> colours;
  std::vector<s16> uv;
  AttrPolygon attr{};
  // With a stride of 3 each point also gets a depth of its own, index + 2.
  Poly(int n, int stride = 2) {
    for (int i = 0; i < n; ++i) {
      positions.push_back(static_cast<float>(i));
      positions.push_back(static_cast<float>(10 * i));
      if (stride == 3) positions.push_back(static_cast<float>(i + 2));
      colours.push_back(static_cast<u32>(i));
      // Texture coordinates are stored as integers with 255 standing for 1.0. The larger factor,
      // 510, fits 16 bits up to index 64, which bounds n.
      uv.push_back(static_cast<s16>(255 * i));
      uv.push_back(static_cast<s16>(510 * i));
    }
    // The pointers are taken after the loop because growing a vector may move its data. They refer
    // to this object's vectors, so a Poly is used in place and not copied.
    attr = AttrPolygon{positions.data(), colours.data(), uv.data()};
  }
};

TEST_F(PrimDraw, FilledAttributePolygonInStripOrder) {
  Poly p(5);
  kpDrawPolygon2DAttr(&p.attr, 5, -4.0f, kAttrFilled | kAttrTranslucent | kAttrTextured);
  ASSERT_EQ(kpQueueList(2)->count, 1u);
  ASSERT_EQ(StripOf(2).vertexCount, 5u);
  EXPECT_NE(StripOf(2).state.stateWord & kRsTextured, 0u);
  // The outline is turned into a strip by taking points alternately from its two ends, which fills
  // a convex polygon without a fan.
  const u32 order[5] = {0, 4, 1, 3, 2};
  for (u32 i = 0; i < 5; ++i) {
    EXPECT_EQ(Queued(i).colour, order[i]) << i;
    EXPECT_FLOAT_EQ(Queued(i).x, static_cast<float>(order[i]) * 1.5f + 160.0f);
    EXPECT_FLOAT_EQ(Queued(i).u, static_cast<float>(order[i]));
    EXPECT_FLOAT_EQ(Queued(i).v, static_cast<float>(2 * order[i]));
    // A depth of -4 is negated to give the intensity 4, and rhw is its reciprocal.
    EXPECT_FLOAT_EQ(Queued(i).intensity, 4.0f);
    EXPECT_FLOAT_EQ(Queued(i).rhw, 0.25f);
  }
  // Untextured: no texture coordinates are read.
  kpQueueReset();
  p.attr.uv = nullptr;
  kpDrawPolygon2DAttrEx(&p.attr, 4, -4.0f, kAttrFilled);
  ASSERT_EQ(kpQueueList(1)->count, 1u);
  // With four points the order is 0, 3, 1, 2, so the second vertex is point 3.
  EXPECT_EQ(Queued(1).colour, 3u);
  EXPECT_EQ(Queued(1).u, 0.0f);
}

TEST_F(PrimDraw, FilledPolygonsLongerThanTheWorkingArraysAreRefused) {
  Poly p(40);
  kpDrawPolygon2DAttr(&p.attr, 32, -1.0f, kAttrFilled);
  EXPECT_EQ(kpQueueList(1)->count, 1u);
  EXPECT_EQ(StripOf(1).vertexCount, 32u);
  // 32 points are the longest polygon accepted. Taken from both ends, they meet in the middle, and
  // the last vertex is point 16.
  EXPECT_EQ(Queued(31).colour, 16u);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  // One point more is refused as a whole: no strip is added and the vertex count stays at 32.
  kpDrawPolygon2DAttr(&p.attr, 33, -1.0f, kAttrFilled);
  EXPECT_EQ(kpQueueList(1)->count, 1u);
  EXPECT_EQ(kpQueueVertexCount(), 32u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("count <= 32"));
}

TEST_F(PrimDraw, OutlinesAreLineQuadsJoinedInOneStrip) {
  // A triangle's 2D outline is closed (three quads); the 3D outline of the same points is open (two).
  Poly p(3);
  kpDrawPolygon2DAttr(&p.attr, 3, -2.0f, 0);
  ASSERT_EQ(kpQueueList(1)->count, 1u);
  // Each quad ends with kpQueueNextStrip: its last vertex again, and the next quad's first twice.
  EXPECT_EQ(StripOf(1).vertexCount, 3u * 4u + 3u + 2u);
  // The first quad runs from P0 to P1, the closing one ends at P0.
  EXPECT_NEAR(Queued(0).x, 160.0f, 0.6f);
  EXPECT_NEAR(Queued(2).y, 15.0f, 0.6f);
  // Index 16, the repeated last vertex of the closing quad.
  const u32 last = 3 * 4 + 3 + 2 - 1;
  EXPECT_NEAR(Queued(last).x, 160.0f, 0.6f);
  EXPECT_NEAR(Queued(last).y, 0.0f, 0.6f);

  kpQueueReset();
  IdentityView();
  const Point3 pts[3] = {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}};
  const u32 colours[3] = {1, 2, 3};
  // The three floats of each Point3 lie one after another, so the array serves as a position list
  // with a stride of 3.
  const AttrPolygon three{&pts[0].x, colours, nullptr};
  kpDrawPolygon3DAttr(&three, 3, kAttrTranslucent);
  ASSERT_EQ(kpQueueList(2)->count, 1u);
  // Two open quads: 8 vertices, 2 repeated ends and 1 repeated start.
  EXPECT_EQ(StripOf(2).vertexCount, 2u * 4u + 2u + 1u);
  kpQueueReset();
  kpDrawPolygon3DAttr(&three, 3, kAttrFilled);
  EXPECT_EQ(StripOf(1).vertexCount, 3u);
  // The filled 3D polygon keeps the order given. Taking points from both ends would put the second
  // colour here.
  EXPECT_EQ(Queued(2).colour, 3u);
}

TEST_F(PrimDraw, ThickLineGeometry) {
  kpQueueBegin(1, 0, 0);
  QueueVertex a = V(0, 0), b = V(10, 0);
  // The call moves its two arguments as well: both end on the +0.525 side, as the checks after the
  // loop show.
  kpDrawThickLine(&a, &b);
  kpQueueEnd();
  // n = 0.525 * (0, -10) / 10.
  const float want[4][2] = {{0, -0.525f}, {0, 0.525f}, {10, -0.525f}, {10, 0.525f}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(Queued(i).x, want[i][0]);
    EXPECT_FLOAT_EQ(Queued(i).y, want[i][1]);
  }
  EXPECT_FLOAT_EQ(a.y, 0.525f);
  EXPECT_FLOAT_EQ(b.y, 0.525f);
  // A line of no length stays finite.
  kpQueueReset();
  kpQueueBegin(1, 0, 0);
  // Equal end points give a length of 0, which the normal must not be divided by unguarded.
  QueueVertex c = V(5, 5), d = V(5, 5);
  kpDrawThickLine(&c, &d);
  kpQueueEnd();
  for (u32 i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(Queued(i).x) && std::isfinite(Queued(i).y));
}

TEST_F(PrimDraw, ThreeDimensionalPolygonsAreProjected) {
  IdentityView();
  const ScreenState& s = kpScreenState();
  const Vertex3DTex v[3] = {{10, 20, 100, 0.5f, 0.75f, 0xFF00FF00u}, {0, 0, 50, 0, 0, 0}, {0, 0, 50, 0, 0, 0}};
  kpDrawPolygon3DEx(v, 3, 1);
  ASSERT_EQ(kpQueueList(2)->count, 1u);
  EXPECT_NE(StripOf(2).state.stateWord & kRsTextured, 0u);
  // Perspective is distance * x / z, then the aspect factor and the centre. The expected values
  // use the live screen state, so they follow a change of the projection setup.
  EXPECT_FLOAT_EQ(Queued(0).x, s.screen.distance * 10.0f / 100.0f * s.aspectX + s.screen.centreX);
  EXPECT_FLOAT_EQ(Queued(0).y, s.screen.distance * 20.0f / 100.0f * s.aspectY + s.screen.centreY);
  EXPECT_FLOAT_EQ(Queued(0).intensity, 100.0f);
  EXPECT_FLOAT_EQ(Queued(0).rhw, 0.01f);
  EXPECT_FLOAT_EQ(Queued(0).u, 0.5f);
  EXPECT_EQ(Queued(0).colour, 0xFF00FF00u);
  // The strip keeps the smallest depth of its vertices, here 50 out of 100, 50 and 50.
  EXPECT_FLOAT_EQ(StripOf(2).nearestDepth, 50.0f);

  kpQueueReset();
  kpBeginPolygon3D(0);
  kpQueuePolygon3D(v, 3);
  // Two polygons in one begun strip are joined by repeated vertices: 3, the last again, the next
  // first doubled, 3 and the last again, 9 in all.
  kpQueuePolygon3D(v, 3);
  kpEndPolygon3D();
  ASSERT_EQ(kpQueueList(1)->count, 1u);
  EXPECT_EQ(StripOf(1).vertexCount, 3u + 1u + 1u + 3u + 1u);

  kpQueueReset();
  const Vertex3D u[3] = {{0, 0, 20, 7}, {1, 0, 20, 8}, {0, 1, 20, 9}};
  kpDrawPolygon3D(u, 3, 0);
  ASSERT_EQ(kpQueueList(1)->count, 1u);
  EXPECT_EQ(StripOf(1).state.stateWord & kRsTextured, 0u);
  EXPECT_EQ(Queued(2).colour, 9u);
}

TEST_F(PrimDraw, CountZeroQueuesAnEmptyStripThatIsNeverDrawn) {
  Poly p(3);
  kpDrawPolygon2D(nullptr, 0, 0);
  kpDrawPolygon2DAttr(&p.attr, 0, -1.0f, 0);
  kpDrawPolygon2DAttr(&p.attr, 0, -1.0f, kAttrFilled);
  kpDrawPolygon2DStrip(&p.attr, 3, -1.0f, 0);  // not filled: the strip stays empty
  // The empty strips are still counted in the list; it is the flush that passes them over.
  EXPECT_EQ(kpQueueList(1)->count, 4u);
  EXPECT_EQ(kpQueueVertexCount(), 0u);
  kpFlushFrame();
  EXPECT_EQ(BufferDraws().size(), 0u);
}

TEST_F(PrimDraw, DepthPolygonsTakeTheirOwnDepths) {
  Poly p(3, 3);
  kpDrawPolygon2DDepth(&p.attr, 3, kAttrFilled);
  ASSERT_EQ(StripOf(1).vertexCount, 3u);
  // Point 1 carries depth 1 + 2 = 3, which replaces the common depth the other 2D calls take as an
  // argument.
  EXPECT_FLOAT_EQ(Queued(1).intensity, 3.0f);
  EXPECT_FLOAT_EQ(Queued(1).rhw, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Queued(1).y, 10.0f * 1.5f);
}

TEST_F(PrimDraw, ImagesCoverTheScreen) {
  ImageTexture* image = CreateImageTexture(640, 480, false);
  ASSERT_NE(image, nullptr);
  // The far edges of the picture must use these factors as texture coordinates instead of 1.
  image->uScale = 0.625f;
  image->vScale = 0.9375f;
  struct Case {
    u8 keep;
    float x0, x1;
  } cases[] = {{0, 0.0f, 1280.0f}, {1, 160.0f, 1120.0f}};
  // Keeping the aspect gives the 960 pixel wide area from 160 to 1120, and stretching gives the
  // full 1280. The corners run top left, top right, bottom left, bottom right.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep ? "keep aspect" : "stretched");
    kpQueueReset();
    kpDrawImage(image, 2.0f, c.keep);
    ASSERT_EQ(kpQueueList(1)->count, 1u);
    EXPECT_EQ(StripOf(1).state.texture, image->texture);
    const float want[4][4] = {
        {c.x0, 0, 0, 0}, {c.x1, 0, 0.625f, 0}, {c.x0, 720, 0, 0.9375f}, {c.x1, 720, 0.625f, 0.9375f}};
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(Queued(i).x, want[i][0]);
      EXPECT_FLOAT_EQ(Queued(i).y, want[i][1]);
      EXPECT_FLOAT_EQ(Queued(i).u, want[i][2]);
      EXPECT_FLOAT_EQ(Queued(i).v, want[i][3]);
      EXPECT_FLOAT_EQ(Queued(i).intensity, 2.0f);
      EXPECT_FLOAT_EQ(Queued(i).rhw, 0.5f);
      EXPECT_EQ(Queued(i).colour, 0xFFFFFFFFu);
    }
  }
  kpFlushFrame();
  // Each case resets the queue first, so only the strip of the last one is left to draw.
  ASSERT_EQ(BufferDraws().size(), 1u);
  EXPECT_EQ(BufferDraws()[0]->texture, image->texture);
  kpFreeImage(image);
  // A null image is accepted by both the free and the draw call, and the draw queues nothing.
  kpFreeImage(nullptr);
  kpDrawImage(nullptr, 1.0f, 0);
  EXPECT_EQ(kpQueueList(1)->count, 0u);
}

// A screen that frees its picture in the frame it last queued it (the intro's logo does): the frame's
// lists still draw it, so the texture lives until they are emptied.
TEST_F(PrimDraw, AnImageFreedWhileQueuedIsDrawnThenReleased) {
  // The test compares counts against this value because the device already holds resources of its
  // own.
  const int before = dev()->DefaultPoolResources();
  ImageTexture* image = CreateImageTexture(64, 32, true);
  ASSERT_NE(image, nullptr);
  // The pointer is saved now because image must not be read after kpFreeImage.
  IDirect3DTexture9* texture = image->texture;
  ASSERT_EQ(dev()->DefaultPoolResources(), before + 1);
  kpDrawImage(image, 1.0f, 0);
  kpFreeImage(image);
  EXPECT_EQ(dev()->DefaultPoolResources(), before + 1) << "released while a queued strip names it";
  // The flush draws the queued strip first and only then gives up the texture, so the count falls
  // back here and not at the free.
  kpFlushFrame();
  ASSERT_EQ(BufferDraws().size(), 1u);
  EXPECT_EQ(BufferDraws()[0]->texture, texture);
  EXPECT_EQ(dev()->DefaultPoolResources(), before) << "kept after the lists were drawn";
}

TEST_F(PrimDraw, LoadImageOfAMissingFileAnswersNull) {
  EXPECT_EQ(kpLoadImage("NO_SUCH_PICTURE.PNG"), nullptr);
  // A null name is answered in the same way as a file that does not exist.
  EXPECT_EQ(kpLoadImage(nullptr), nullptr);
}

}  // namespace
