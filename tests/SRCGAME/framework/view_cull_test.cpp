// View tests on the current matrix and the culled drawers on the recording device: the depth limits, the
// cull cone, the scaled radius, which models of a tree reach the polygon queue under the node flags, and
// which drawing mode each drawer uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/cameraZone.h"
#include "kit/chunk_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Starts each test from an identity matrix, so a point's coordinates are its view-space ones until
// the test changes the matrix. The matrix stack lives in the fixture and is handed to the library
// by pointer.
class ViewTest : public testing::Test {
 protected:
  void SetUp() override {
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
  }
  Matrix44 stack_[32];
};

// A sphere passes while depth + radius is not below 0: -2 + 2 = 0 passes, -2.01 + 2 fails. The
// depth is stored on failure as well, and a null depth pointer is accepted. The point at 1e6
// passes despite a far limit of 1.
TEST_F(ViewTest, FrontTestStoresTheDepthAndIgnoresTheFarLimit) {
  float depth = 0;
  const Point3 atRadius{3, 4, -2}, beyond{0, 0, -2.01f}, far{0, 0, 1e6f};
  EXPECT_EQ(viewTestFront(&atRadius, 2.0f, 100.0f, &depth), 1);
  EXPECT_EQ(depth, -2.0f);
  EXPECT_EQ(viewTestFront(&beyond, 2.0f, 100.0f, &depth), 0);
  EXPECT_EQ(depth, -2.01f);
  EXPECT_EQ(viewTestFront(&far, 2.0f, 1.0f, nullptr), 1);
  // Through the current matrix.
  kpTranslate(nullptr, 0, 0, -10);
  // The translation gives 9 - 10 = -1, and a radius of 0.5 leaves the sphere at -0.5, still
  // behind.
  const Point3 ahead{0, 0, 9};
  EXPECT_EQ(viewTestFront(&ahead, 0.5f, 100.0f, &depth), 0);
  EXPECT_EQ(depth, -1.0f);
}

TEST_F(ViewTest, SphereDepthRange) {
  ViewRecord view;
  kpInitView(&view);
  // viewTestSphere takes no view, so the cone has to be set beforehand and stays in force until it
  // is set again.
  viewSetCullCone(&view);
  struct Case {
    float z;
    s32 want;
  };
  const float r = 2.0f, f = 500.0f;
  // The centres lie on the view axis, leaving the decision to the depth. Both ends are included:
  // -2 and 1000 pass, -2.01 and 1000.1 do not.
  const std::vector<Case> cases = {{-2.0f, 1}, {-2.01f, 0}, {0.0f, 1}, {1000.0f, 1}, {1000.1f, 0}, {5000.0f, 0}};
  for (const Case& c : cases) {
    const Point3 centre{0, 0, c.z};
    float depth = 0;
    EXPECT_EQ(viewTestSphere(&centre, r, f, &depth), c.want) << c.z;
    EXPECT_EQ(depth, c.z);
  }
}

TEST_F(ViewTest, SphereConeFromTheWidenedHalfAngle) {
  // Angles are in units of 65536 to the turn. 0x4000 is a quarter turn: its half, 8192, times 1.2
  // is 9830.4, cut to 9830, about 54 degrees. The odd 0x1001 also loses its lowest bit in the
  // halving: 2048 * 1.2 = 2457.6, cut to 2457.
  for (s32 angle : {0x4000, 0x2AAA, 0x1001}) {
    ViewRecord view;
    kpInitView(&view);
    view.angle = angle;
    viewSetCullCone(&view);
    // The half-angle widened by a fifth and truncated, in radians.
    const double b = std::trunc((angle >> 1) * 1.2) * 2 * kPi / 65536.0;
    const float z = 40.0f, r = 3.0f;
    // Where the sphere just touches: r = (d - tan(b) z) / cos(b).
    const double d = r * std::cos(b) + std::tan(b) * z;
    // The same distance from the axis is tried in three directions, because the limit is a round
    // cone and not the rectangle of the screen.
    for (double along : {0.0, 0.7, 2.1}) {
      const float x = float(d * std::cos(along)), y = float(d * std::sin(along));
      // A fifth of a percent to either side of the touching distance. For 0x4000 that distance is
      // about 56.8, so the two centres lie some 0.11 inside and outside, enough to absorb float
      // rounding.
      const Point3 inside{x * 0.998f, y * 0.998f, z}, outside{x * 1.002f, y * 1.002f, z};
      EXPECT_EQ(viewTestSphere(&inside, r, 1000.0f, nullptr), 1) << std::hex << angle << " " << along;
      EXPECT_EQ(viewTestSphere(&outside, r, 1000.0f, nullptr), 0) << std::hex << angle << " " << along;
    }
  }
}

// The margin plays the part of the radius: -5 + 5 = 0 passes, -5 + 4.99 fails.
TEST_F(ViewTest, PointAndOriginWithAMargin) {
  const Point3 p{0, 0, -5};
  EXPECT_EQ(viewTestPointFront(&p, 5.0f), 1);
  EXPECT_EQ(viewTestPointFront(&p, 4.99f), 0);
  EXPECT_EQ(viewTestOriginFront(0.0f), 1);
  // Moves the origin far off to the side as well as back; x and y do not enter this test, only the
  // depth of -5 does.
  kpTranslate(nullptr, 100, 100, -5);
  EXPECT_EQ(viewTestOriginFront(5.0f), 1);
  EXPECT_EQ(viewTestOriginFront(4.99f), 0);
}

// The expected values follow radius * sqrt(3) * the root of the summed squared axis scales.
// Without scaling that is three times the radius, 2 * sqrt(3) * sqrt(3) = 6, and a rotation leaves
// it unchanged. Scales of 1, 2 and 3 give sqrt(3) * sqrt(14), about 6.48.
TEST_F(ViewTest, ScaledRadius) {
  EXPECT_FLOAT_EQ(cullRadiusScaled(2.0f), 6.0f);
  kpRotateXYZ(nullptr, 0x1234, 0x2345, 0x3456);
  EXPECT_NEAR(cullRadiusScaled(2.0f), 6.0f, 1e-4f);
  // Back to identity first, since rotations and scales accumulate in the current matrix.
  kpUnitMatrix(nullptr);
  kpScale(nullptr, 2, 2, 2);
  EXPECT_FLOAT_EQ(cullRadiusScaled(1.0f), 6.0f);
  kpUnitMatrix(nullptr);
  kpScale(nullptr, 1, 2, 3);
  EXPECT_NEAR(cullRadiusScaled(1.0f), std::sqrt(3.0f) * std::sqrt(14.0f), 1e-4f);
}

// A quad of four vertex-coloured vertices at z = 10 of model space, its bounding sphere where a test
// puts it (which need not hold the vertices: the culled drawers go by the sphere alone).
struct QuadModel {
  QuadModel(u32 colour, Point3 centre, float radius, u8 type = kCnkVertexColour) {
    std::vector<kit::CnkVertex> v(4);
    for (int i = 0; i < 4; ++i) {
      // The low bit of i gives x and the next one y, so the corners run (0,0), (1,0), (0,1),
      // (1,1), the order a four-vertex strip needs to form a quad.
      v[i].x = float(i & 1);
      v[i].y = float(i >> 1);
      v[i].z = 10.0f;
      // One colour for the whole quad makes it the model's identity: Drawn reports models by this
      // value.
      v[i].colour = colour;
    }
    vertices.Chunk(type, 0, v).End();
    kit::Strip strip;
    for (s16 i = 0; i < 4; ++i) strip.vertices.push_back({i});
    polygons.Strips(kCnkStrip, kCnkStripDoubleSided, {strip}).End();
    data = std::make_unique<kit::ChunkModelData>(&vertices, &polygons, centre.x, centre.y, centre.z, radius);
  }
  ChunkModel* model() { return data->model(); }
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> data;
};

// Builds a node that transforms nothing. Position, angles and links are zero from the value
// initialisation, but the scale must be set to 1, as a zero scale would collapse the model to a
// point.
ObjectNode Node(ChunkModel* model, u32 flags = 0) {
  ObjectNode n{};
  n.flags = flags;
  n.model = model;
  n.scale[0] = n.scale[1] = n.scale[2] = 1.0f;
  return n;
}

// Sets up screen, matrices, lights, vertex work area and polygon queue for real draws into the
// recording device. Console memory is mapped once for the suite, because the tests that place
// models at console addresses need it.
class CullDrawTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(dvMapMemory()); }
  static void TearDownTestSuite() { dvUnmapMemory(); }

  void SetUp() override {
    ScreenState& s = kpScreenState();
    s.screen = {500.0f, 640.0f, 480.0f, 320.0f, 240.0f};
    s.aspectX = s.aspectY = 1.0f;
    s.nearZ = 1.0f;
    s.farZ = 60000.0f;
    s.clipX0 = s.clipY0 = 0.0f;
    s.clipX1 = 639.0f;
    s.clipY1 = 479.0f;
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
    kpInitRenderState(nullptr);
    // Static, so the list the library is pointed at outlives this function.
    static TextureList none{nullptr, 0};
    kpSetTextureList(&none);
    work_.assign(64 * 32, 0);
    kpInitVertexBuffer(work_.data(), 64);
    // All three drawing modes get a light, as EachDrawerUsesItsMode goes through each of them.
    kpCnkSimpleSetLight(0.0f, 0.0f, 1.0f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
    kpCnkTinySetLight(0.0f, 0.0f, 1.0f);
    video_.Init();
    kpInitPolygonQueue(2500, 1500, -1000, 1000, 500);
    kpQueueReset();
    kpSetStripRestart(1);
  }
  void TearDown() override {
    // Strip restart is switched on in SetUp and is not tied to the fixture's lifetime, so it is
    // put back here.
    kpSetStripRestart(0);
    kpQueueReset();
    kpExitPolygonQueue();
  }
  // The colours of every vertex queued, in the order queued.
  static std::vector<u32> Drawn() {
    // Pairs each vertex's index in vertex memory with its colour. The strips are spread over lists
    // 1 to 4, and sorting by index brings back the order in which they were queued.
    std::vector<std::pair<u32, u32>> all;
    for (s32 l = 1; l <= 4; ++l) {
      const QueueList* q = kpQueueList(l);
      for (u32 i = 0; i < q->count; ++i) {
        const QueueStrip& s = q->strips[i];
        for (u32 k = 0; k < s.vertexCount; ++k)
          all.push_back({s.firstVertex + k, kpQueueCursor().vertexMemory[s.firstVertex + k].colour});
      }
    }
    std::sort(all.begin(), all.end());
    std::vector<u32> colours;
    // Runs of one colour shrink to a single entry. A model drawn twice in a row therefore shows up
    // once, so this list tells which models were drawn and in what order, not how often.
    for (const auto& [at, colour] : all)
      if (colours.empty() || colours.back() != colour) colours.push_back(colour);
    return colours;
  }
  Matrix44 stack_[32];
  std::vector<u8> work_;
  kit::RecordingVideo video_;
};

constexpr u32 kA = 0xFF0000A0u, kB = 0xFF0000B0u, kC = 0xFF0000C0u, kD = 0xFF0000D0u, kE = 0xFF0000E0u;

TEST_F(CullDrawTest, TreeFlagsAndTheSphereBehindTheCamera) {
  // Only the sphere of c is behind the camera; its vertices are at z = 10 like the others, so its
  // absence can only come from the sphere test.
  QuadModel a(kA, {0, 0, 10}, 1), b(kB, {0, 0, 10}, 1), c(kC, {0, 0, -100}, 1), d(kD, {0, 0, 10}, 1),
      e(kE, {0, 0, 10}, 1);
  // root (hidden) -> child1, child2 (sphere behind), child3 (no children) -> grandchild.
  ObjectNode grandchild = Node(e.model());
  ObjectNode child3 = Node(d.model(), kNodeNoChildren);
  child3.child = &grandchild;
  ObjectNode child2 = Node(c.model());
  child2.sibling = &child3;
  ObjectNode child1 = Node(b.model());
  child1.sibling = &child2;
  ObjectNode root = Node(a.model(), kNodeHide);
  root.child = &child1;
  drawObjectCulled(&root, 0);
  // The hidden root still has its children visited, the culled child2 still passes on to its
  // sibling, and child3 is drawn itself but keeps its grandchild out. That leaves kB and kD.
  EXPECT_EQ(Drawn(), (std::vector<u32>{kB, kD}));
  EXPECT_EQ(kpMatrixStack().depth, 1);
}

TEST_F(CullDrawTest, NodeTransformsPlaceTheSphereUnlessFlagged) {
  QuadModel m(kA, {0, 0, 10}, 1);
  struct Case {
    const char* name;
    u32 flags;
    float z;       // node position
    s32 angleY;    // node angle
    float scaleZ;  // node scale
    bool drawn;
  };
  // The sphere starts at z = 10 with radius 1. Moving it gives 10 - 200 = -190, and a half turn
  // (0x8000) or a z scale of -1 gives -10; all of these are more than one radius behind. Each flag
  // switches off its own step, which leaves the sphere at 10 and the model drawn.
  const std::vector<Case> cases = {
      {"plain", 0, 0, 0, 1, true},
      {"moved behind", 0, -200, 0, 1, false},
      {"moved behind, not translated", kNodeNoTranslate, -200, 0, 1, true},
      {"turned round", 0, 0, 0x8000, 1, false},
      {"turned round, not rotated", kNodeNoRotate, 0, 0x8000, 1, true},
      {"mirrored", 0, 0, 0, -1, false},
      {"mirrored, not scaled", kNodeNoScale, 0, 0, -1, true},
      {"all three off", kNodeNoTransform, -200, 0x8000, -1, true},
  };
  for (const Case& c : cases) {
    // Needed for each case, or a quad from an earlier one would count as drawn.
    kpQueueReset();
    ObjectNode n = Node(m.model(), c.flags);
    n.position[2] = c.z;
    n.angle[1] = c.angleY;
    n.scale[2] = c.scaleZ;
    drawObjectCulled(&n, 0);
    EXPECT_EQ(!Drawn().empty(), c.drawn) << c.name;
    EXPECT_EQ(kpMatrixStack().depth, 1) << c.name;
  }
}

TEST_F(CullDrawTest, SphereExactlyOneRadiusBehindIsDrawn) {
  QuadModel touching(kA, {0, 0, -1}, 1), past(kB, {0, 0, -1.01f}, 1);
  // Here -1 + 1 = 0 still counts as visible. The drawers return 0 for a drawn model and -1 for a
  // culled one; a null model also returns 0.
  EXPECT_EQ(drawModelCulled(touching.model()), 0);
  EXPECT_EQ(drawModelCulled(past.model()), -1);
  EXPECT_EQ(Drawn(), std::vector<u32>{kA});
  EXPECT_EQ(drawModelCulled(nullptr), 0);
}

TEST_F(CullDrawTest, ScaledDrawersGrowTheRadiusOfTheirOwnLevelOnly) {
  // Unscaled the sphere is 1.5 behind; three times the radius reaches 0.5 in front.
  QuadModel a(kA, {0, 0, -2.5f}, 1), b(kB, {0, 0, -2.5f}, 1), c(kC, {0, 0, -2.5f}, 1);
  EXPECT_EQ(drawModelCulled(a.model()), -1);
  EXPECT_EQ(drawModelCulledScaled(a.model()), 0);
  kpQueueReset();
  ObjectNode child = Node(b.model());
  ObjectNode sibling = Node(c.model());
  ObjectNode root = Node(a.model());
  root.child = &child;
  root.sibling = &sibling;
  // The enlarged radius applies to the root and its sibling, -2.5 + 3 = 0.5. The child is tested
  // with its plain radius, -2.5 + 1 = -1.5, and is culled although it has the same sphere.
  drawObjectCulledScaled(&root, 0);
  EXPECT_EQ(Drawn(), (std::vector<u32>{kA, kC}));
}

TEST_F(CullDrawTest, EachDrawerUsesItsMode) {
  QuadModel m(kA, {0, 0, 10}, 1, kCnkVertex);
  using ModelDraw = s32 (*)(ChunkModel*);
  using TreeDraw = void (*)(ObjectNode*, s32);
  // The order must match that of the counters returned by counts below, since expectMode compares
  // a counter's position with the mode's value.
  enum Mode { kEasy, kSimple, kTiny };
  struct ModelCase {
    const char* name;
    ModelDraw draw;
    Mode mode;
  };
  struct TreeCase {
    const char* name;
    TreeDraw draw;
    Mode mode;
  };
  const ModelCase models[] = {
      {"drawModelCulled", drawModelCulled, kEasy},
      {"drawModelCulledSimple", drawModelCulledSimple, kSimple},
      {"drawModelCulledTiny", drawModelCulledTiny, kTiny},
      {"drawModelCulledScaled", drawModelCulledScaled, kEasy},
      {"drawModelCulledScaledSimple", drawModelCulledScaledSimple, kSimple},
      {"drawModelCulledScaledTiny", drawModelCulledScaledTiny, kTiny},
  };
  const TreeCase trees[] = {
      {"drawObjectCulled", drawObjectCulled, kEasy},
      {"drawObjectCulledSimple", drawObjectCulledSimple, kSimple},
      {"drawObjectCulledTiny", drawObjectCulledTiny, kTiny},
      {"drawObjectCulledScaled", drawObjectCulledScaled, kEasy},
      {"drawObjectCulledScaledSimple", drawObjectCulledScaledSimple, kSimple},
      {"drawObjectCulledScaledTiny", drawObjectCulledScaledTiny, kTiny},
  };
  // Each mode counts the vertices it transformed; only the drawer's own mode has a count afterwards.
  auto counts = [] {
    return std::vector<u32>{kpCnkEasyState().totalCount, kpCnkSimpleState().totalCount, kpCnkTinyState().totalCount};
  };
  auto clear = [] { kpCnkEasyState().totalCount = kpCnkSimpleState().totalCount = kpCnkTinyState().totalCount = 0; };
  auto expectMode = [&](const char* name, Mode mode) {
    const std::vector<u32> c = counts();
    // Checks both sides: the drawer's own mode has transformed vertices, and the other two have
    // none.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c[i] != 0, i == mode) << name << " mode " << i;
  };
  for (const ModelCase& c : models) {
    // The counters outlast a draw, so without this the mode of the previous case would still show
    // a count.
    clear();
    EXPECT_EQ(c.draw(m.model()), 0) << c.name;
    expectMode(c.name, c.mode);
  }
  ObjectNode child = Node(m.model());
  // The root has no model, so the count can come only from the child. This shows that the mode is
  // kept on the way down the tree and that a missing model does not stop the walk.
  ObjectNode root = Node(nullptr);
  root.child = &child;
  for (const TreeCase& c : trees) {
    clear();
    c.draw(&root, 0);
    expectMode(c.name, c.mode);
  }
}

TEST_F(CullDrawTest, ModelHeldAtAConsoleAddress) {
  QuadModel m(kA, {0, 0, 10}, 1);
  constexpr u32 kAt = 0x20700000u;
  m.data->Place(kAt);
  // The node holds a console address in its model pointer, not a host pointer, so the drawer has
  // to translate it before reading the model.
  ObjectNode n = Node(reinterpret_cast<ChunkModel*>(uintptr_t(kit::ConsoleAddress(kAt))));
  drawObjectCulled(&n, 0);
  EXPECT_EQ(Drawn(), std::vector<u32>{kA});
}

// A loaded tree's links are followed only into the image: a node whose child and sibling words name no
// place there draws itself and nothing else (the fuzz regression area1_data/tree-link-outside-the-image).
TEST_F(CullDrawTest, LoadedTreeLinksOutsideTheImageAreNotFollowed) {
  QuadModel m(kA, {0, 0, 10}, 1);
  constexpr u32 kAt = 0x20700000u, kNodeAt = 0x20710000u;
  m.data->Place(kAt);
  auto* n = ImagePtr<ObjectNode>(kNodeAt);
  *n = Node(reinterpret_cast<ChunkModel*>(uintptr_t(kit::ConsoleAddress(kAt))));
  // Both link words are small but not null, so a null test alone would let them through and the
  // walk would read from them.
  n->child = reinterpret_cast<ObjectNode*>(uintptr_t{4});
  n->sibling = reinterpret_cast<ObjectNode*>(uintptr_t{0x10});
  drawObjectCulled(n, 0);
  drawObjectCulledScaled(n, 0);
  // Two draws, yet one entry, because Drawn merges neighbouring vertices of the same colour.
  EXPECT_EQ(Drawn(), std::vector<u32>{kA});
  EXPECT_EQ(kpMatrixStack().depth, 1);
  // A model word outside the image draws nothing.
  kpQueueReset();
  n->model = reinterpret_cast<ChunkModel*>(uintptr_t{8});
  drawObjectCulled(n, 0);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(CullDrawTest, DeepTreeOnAFullStackKeepsTheCallersLevel) {
  QuadModel m(kA, {0, 0, 10}, 1);
  // 40 nested nodes against a stack of 32 levels, so the walk runs out of room before it reaches
  // the last node.
  std::vector<ObjectNode> chain(40, Node(m.model()));
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i].child = &chain[i + 1];
  // Makes the caller's matrix differ from identity, so that a level popped too often or
  // overwritten shows in the comparison below.
  kpTranslate(nullptr, 0, 0, 1);
  const Matrix44 before = *kpMatrixStack().current;
  drawObjectCulled(&chain[0], 0);
  // Depth and contents are both compared: the depth could come out right while the caller's matrix
  // had been multiplied by the nodes' transforms or replaced.
  EXPECT_EQ(kpMatrixStack().depth, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kpMatrixStack().current->m[i], before.m[i]) << i;
  EXPECT_FALSE(Drawn().empty());
}

}  // namespace
