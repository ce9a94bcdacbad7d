// The screen rectangle, the depth-scaled and warped two-pass tree draws against the plain chunk drawers,
// and the decimal text of counters.
#include <climits>
#include <cstring>
#include <string>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "SRCGAME/framework/drawUtil.h"
#include "draw_fixture.h"
#include "kit/chunk_writer.h"

namespace {

using drawtest::Strip;

class ScreenRectTest : public drawtest::DrawTest {};

TEST_F(ScreenRectTest, AQuadAtMinusOneOverTheDepthInTheRectanglesCorners) {
  const ScreenRect r{10, 200, 30, 400};
  drawScreenRect(&r, 1.0f, 0x80FF0000u);
  const std::vector<Strip> s = Strips();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].list, 2);
  ASSERT_EQ(s[0].v.size(), 4u);
  const float xy[4][2] = {{30, 10}, {30, 200}, {400, 10}, {400, 200}};
  for (u32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(s[0].v[i].x, xy[i][0]);
    EXPECT_FLOAT_EQ(s[0].v[i].y, xy[i][1]);
    EXPECT_FLOAT_EQ(s[0].v[i].rhw, -1.0f);
    EXPECT_EQ(s[0].v[i].colour, 0x80FF0000u);
  }
}

class WideScreenRectTest : public drawtest::DrawTest {
 protected:
  WideScreenRectTest() {
    outputWidth_ = 1280;
    outputHeight_ = 720;
  }
};

TEST_F(WideScreenRectTest, TheRectangleIsStretchedOverTheWholeOutput) {
  const ScreenRect full{0, 480, 0, 640};
  drawScreenRect(&full, -4.0f, 0xFF000000u);
  const std::vector<Strip> s = Strips();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FLOAT_EQ(s[0].v[0].x, 0.0f);
  EXPECT_FLOAT_EQ(s[0].v[3].x, 1280.0f);
  EXPECT_FLOAT_EQ(s[0].v[3].y, 720.0f);
  EXPECT_FLOAT_EQ(s[0].v[0].rhw, 0.25f);
}

// A known projection (distance 500, centre 320, 240) and white lights, as the chunk drawers' tests use.
class TwoPassTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ScreenState& s = kpScreenState();
    s.screen = {500.0f, 640.0f, 480.0f, 320.0f, 240.0f};
    s.aspectX = s.aspectY = 1.0f;
    s.nearZ = 1.0f;
    s.farZ = 60000.0f;
    kpUnitMatrix(nullptr);
    CnkEasyState& e = kpCnkEasyState();
    e.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    e.nearCount = e.totalCount = 0;
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.0f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
    CnkSimpleState& g = kpCnkSimpleState();
    g.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    g.specular = {0.0f, 0.0f, 0.0f, 0.0f};
    g.nearCount = g.totalCount = 0;
    kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkSimpleSetLightIntensity(1.0f, 0.0f);
    kpCnkSimpleSetLight(0.0f, 0.0f, 1.0f);

    vertices_ = kit::GridVertices(2, 1, 1.0f, 0.0f);
    polygons_.Strips(kCnkStrip, 0, kit::GridStrips(2, 1)).End();
    model_ = std::make_unique<kit::ChunkModelData>(&vertices_, &polygons_);
    // A root at depth 10, its child 5 further, and the root's sibling beside it; turned about all axes.
    child_ = ObjectNode{0, model_->model(), {0, 0, 5}, {0x300, 0x200, 0x100}, {1, 1, 1}, nullptr, nullptr};
    sibling_ = ObjectNode{0, model_->model(), {3, 0, 12}, {0, 0, 0x800}, {1, 2, 1}, nullptr, nullptr};
    root_ = ObjectNode{0, model_->model(), {0, 1, 10}, {0x1000, 0x0800, 0x0400}, {2, 1, 1}, &child_, &sibling_};
  }
  void SetFlags(u32 flags) { root_.flags = child_.flags = sibling_.flags = flags; }
  // The queued vertices of everything drawn, in order.
  static std::vector<QueueVertex> Drawn() {
    std::vector<QueueVertex> out;
    for (const Strip& s : Strips()) out.insert(out.end(), s.v.begin(), s.v.end());
    return out;
  }

  kit::VertexListWriter vertices_;
  kit::PolygonListWriter polygons_;
  std::unique_ptr<kit::ChunkModelData> model_;
  ObjectNode root_{}, child_{}, sibling_{};
};

TEST_F(TwoPassTest, TheDepthScaleMultipliesEveryDepthAndLeavesThePositions) {
  struct Case {
    const char* name;
    void (*reference)(ObjectNode*);
    void (*scaled)(ObjectNode*, float);
  } const cases[] = {
      {"Easy", kpCnkEasyDrawObject, drawObjectDepthScaleEasy},
      {"Simple", kpCnkSimpleDrawObject, drawObjectDepthScaleSimple},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain drawer with the same transform order (Z, X, Y) is the reference.
    SetFlags(kNodeRotateZXY);
    kpQueueReset();
    c.reference(&root_);
    const std::vector<QueueVertex> want = Drawn();
    ASSERT_GE(want.size(), 18u);  // three models of six vertices
    // Node flags are not consulted: hidden, untransformed nodes without children draw the same tree.
    SetFlags(kNodeHide | kNodeNoTransform | kNodeNoChildren);
    kpQueueReset();
    c.scaled(&root_, -2.0f);
    const std::vector<QueueVertex> got = Drawn();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(got[i].x, want[i].x);
      EXPECT_FLOAT_EQ(got[i].y, want[i].y);
      EXPECT_FLOAT_EQ(got[i].rhw, want[i].rhw * 0.5f);
    }
    // Both lists are back in the model, and the matrix stack is as it was.
    EXPECT_NE(model_->model()->vertexList, nullptr);
    EXPECT_NE(model_->model()->polygonList, nullptr);
    EXPECT_EQ(kpMatrixStack().depth, 1);
  }
}

TEST_F(TwoPassTest, TheWarpMovesEveryVertexAndBendsItsDepth) {
  SetFlags(0);  // the plain drawer turns X, Y, Z like the warp
  kpQueueReset();
  kpCnkEasyDrawObject(&root_);
  const std::vector<QueueVertex> want = Drawn();
  ASSERT_GE(want.size(), 18u);
  SetFlags(kNodeRotateZXY | kNodeHide);
  kpQueueReset();
  drawObjectWarpEasy(&root_, 7.0f, -3.0f, 0.5f);
  const std::vector<QueueVertex> got = Drawn();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(got[i].x, want[i].x + 7.0f);
    EXPECT_FLOAT_EQ(got[i].y, want[i].y - 3.0f);
    EXPECT_FLOAT_EQ(got[i].rhw, want[i].rhw / (1.0f - want[i].rhw * 0.5f));
  }
  EXPECT_EQ(kpMatrixStack().depth, 1);
}

TEST_F(TwoPassTest, TheEditStaysInsideTheWorkBuffer) {
  // A buffer of 2 Simple (4 Easy) entries followed by markers; the model's chunk counts 6 vertices.
  float* buffer = ImagePtr<float>(drawtest::kWorkBuffer);
  kpInitVertexBuffer(buffer, 2);
  for (int i = 16; i < 64; ++i) buffer[i] = 1234.5f;
  SetFlags(0);
  root_.child = root_.sibling = nullptr;
  drawObjectDepthScaleEasy(&root_, -2.0f);
  drawObjectDepthScaleSimple(&root_, -2.0f);
  drawObjectWarpEasy(&root_, 1.0f, 1.0f, 0.5f);
  for (int i = 16; i < 64; ++i) ASSERT_EQ(buffer[i], 1234.5f) << i;
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("vertex chunk inside the vertex work buffer"));
  kpInitVertexBuffer(ImagePtr(drawtest::kWorkBuffer), drawtest::kWorkEntries);
}

TEST(IntToDecimalTextTest, SignsDigitsAndTheMostNegativeInt) {
  struct Case {
    s32 value;
    const char* text;
  } const cases[] = {
      {-305, "-305"},
      {0, "0"},
      {1000, "1000"},
      {7, "7"},
      {-1, "-1"},
      {9, "9"},
      {10, "10"},
      {999999999, "999999999"},
      {1000000000, "1000000000"},
      {INT_MAX, "2147483647"},
      {INT_MIN, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    intToDecimalText(c.value, buffer);
    EXPECT_STREQ(buffer, c.text);
    // Nothing is written past the terminating zero.
    const size_t n = std::strlen(c.text) + 1;
    for (size_t i = n; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'x') << i;
  }
}

}  // namespace
