// Spray targets: the copied model tree and its colours from the paint state, the pose, the per-frame
// query with its open-only points, the probe's nearest point, and the registry's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "kit/reports.h"
#include "kit/spray_writer.h"

namespace {

using kit::BoxVolume;
using kit::SprayNodeSpec;
using kit::VertexColour;

// Follows spray targets from a template to the answers they give. A test describes a template with
// the kit's writer, creates a target from it, and reads back the copied model tree, the posed
// points and volumes, or the results of the registry. The registry is shared state: targets, query
// points and a probe are registered with pointers to the caller's variables, and
// sprayTargetCheckAll fills those in later. The fixture therefore starts each test from a unit
// matrix and an empty registry, and frees the targets passed to Keep when the test ends.
class SprayTest : public testing::Test {
 protected:
  void SetUp() override {
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
    // TearDown frees the targets but does not empty the registry, so without this reset the
    // entries of the previous test would still refer to freed targets and to locals that are gone.
    sprayTargetReset();
  }
  void TearDown() override {
    for (SprayTarget* t : targets_) sprayTargetFree(t);
  }
  // Lists the target before an assertion can leave the test, so it is freed even then. A null
  // result may be listed too, because sprayTargetFree accepts null.
  SprayTarget* Keep(SprayTarget* t) {
    targets_.push_back(t);
    return t;
  }
  Matrix44 stack_[32];
  std::vector<SprayTarget*> targets_;
};

// The layer starts at bit 16 and the offset lies below it: Code(1, 10) is 0x0001000A. An offset of
// 0x10000 or more would spill into the layer.
u32 Code(u32 layer, u32 offset) { return layer << 16 | offset; }

SprayNodeSpec OneVertex(u32 code, u8 type = kCnkVertexColour) {
  SprayNodeSpec n;
  n.chunkType = type;
  // Differs from the colours that painting is expected to write, so finding it again shows that
  // the vertex was not touched.
  n.colours = {0x12345678u};
  n.codes = {code};
  return n;
}

TEST_F(SprayTest, PaintStateToVertexColour) {
  // Two results look alike but differ: 0 means the vertex is not there yet, 0x00FFFFFF is white
  // with alpha 0. In layer 1 with offset 10, progress 9 is one unit short and gives 0, while
  // progress 10 is zero units past and gives 0x00FFFFFF.
  struct Case {
    s32 done, progress;
    u32 layer, offset;
    s32 outline;
    u32 colour;
  } cases[] = {
      // A fresh target: the first vertex of layer 0 is there with alpha 0, later ones not at all.
      {0, 0, 0, 0, 0, 0x00FFFFFFu},
      {0, 0, 0, 1, 0, 0},
      {0, 0, 1, 0, 0, 0},
      // Layers below the done count are opaque whatever the progress.
      {2, 0, 0, 900, 0, 0xFFFFFFFFu},
      {2, 0, 1, 900, 0, 0xFFFFFFFFu},
      {2, 0, 3, 0, 0, 0},
      // An outlined target keeps layer 25 opaque; a plain one does not.
      {0, 0, 25, 0, 1, 0xFFFFFFFFu},
      {0, 0, 25, 0, 0, 0},
      {30, 0, 25, 5, 1, 0xFFFFFFFFu},
      // The fade-in over 32 progress units past the offset.
      {1, 9, 1, 10, 0, 0},
      {1, 10, 1, 10, 0, 0x00FFFFFFu},
      {1, 20, 1, 10, 0, 0x4FFFFFFFu},  // 10 x 255 / 32 = 79
      {1, 41, 1, 10, 0, 0xF7FFFFFFu},  // 31 x 255 / 32 = 247
      {1, 42, 1, 10, 0, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "done " << c.done << " progress " << c.progress << " layer " << c.layer
                                    << " offset " << c.offset << " outline " << c.outline);
    for (u8 type : {kCnkVertexColour, kCnkVertexNormalColour}) {
      kit::SprayTemplateWriter w;
      w.Nodes({OneVertex(Code(c.layer, c.offset), type)});
      SprayTarget* t = Keep(sprayTargetCreate(w.Build(), c.outline));
      ASSERT_NE(t, nullptr);
      // Creation has already coloured the copy for a fresh target; the state set here shows only
      // once sprayTargetUpdateColors has run.
      t->layersDone = c.done;
      t->progress = c.progress;
      sprayTargetUpdateColors(t);
      EXPECT_EQ(VertexColour(t->nodes->model, 0), c.colour) << "chunk type " << int(type);
    }
  }
}

TEST_F(SprayTest, CreationColoursTheCopyAndLeavesTheTemplateAlone) {
  SprayNodeSpec root = OneVertex(Code(0, 0));
  root.colours = {0x11111111u, 0x22222222u, 0x33333333u};
  // On a fresh target the first code is exactly at its offset and gets white with alpha 0. The
  // second is 4 units short and the third lies in a later layer, so both get 0.
  root.codes = {Code(0, 0), Code(0, 4), Code(1, 0)};
  SprayNodeSpec child = OneVertex(Code(0, 0), kCnkVertexNormalColour);
  root.children = {child};
  kit::SprayTemplateWriter w;
  w.Nodes({root});
  const SprayTemplate* tmpl = w.Build();
  SprayTarget* t = Keep(sprayTargetCreatePlain(tmpl));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->outline, 0);
  EXPECT_EQ(t->layersDone, 0);
  EXPECT_EQ(t->source, tmpl);
  const ObjectNode* src = tmpl->nodes;
  ASSERT_NE(t->nodes, nullptr);
  EXPECT_NE(t->nodes, src);
  EXPECT_NE(t->nodes->model, src->model);
  // Paint is stored in the vertices, so two targets of one template can differ only if each has a
  // vertex list of its own.
  EXPECT_NE(t->nodes->model->vertexList, src->model->vertexList);
  EXPECT_EQ(t->nodes->model->polygonList, src->model->polygonList) << "the polygon data is shared";
  EXPECT_EQ(VertexColour(t->nodes->model, 0), 0x00FFFFFFu);
  EXPECT_EQ(VertexColour(t->nodes->model, 1), 0u);
  EXPECT_EQ(VertexColour(t->nodes->model, 2), 0u);
  ASSERT_NE(t->nodes->child, nullptr);
  EXPECT_EQ(VertexColour(t->nodes->child->model, 0), 0x00FFFFFFu);
  // Positions are copied along; the source keeps its colours.
  EXPECT_EQ(std::memcmp(t->nodes->model->vertexList, src->model->vertexList, 8 + 12), 0);
  EXPECT_EQ(VertexColour(src->model, 0), 0x11111111u);
  EXPECT_EQ(VertexColour(src->model, 2), 0x33333333u);
  EXPECT_EQ(VertexColour(src->child->model, 0), 0x12345678u);
  // The copy ends after its vertex chunk.
  const auto* copy = static_cast<const u32*>(t->nodes->model->vertexList);
  // Two header words and three vertices of four words (position and colour) put the end marker at
  // word 14.
  EXPECT_EQ(copy[2 + 3 * 4] & 0xFFFFu, 0x00FFu);
  SprayTarget* outlined = Keep(sprayTargetCreateOutlined(tmpl));
  EXPECT_EQ(outlined->outline, 1);
}

TEST_F(SprayTest, ThePartsTheStepTreeDoesNotReachKeepTheirColours) {
  // Node tree: a (child c, sibling b); step tree: a only.
  SprayNodeSpec a = OneVertex(Code(0, 0));
  SprayNodeSpec b = OneVertex(Code(0, 0));
  b.stepNode = false;
  SprayNodeSpec c = OneVertex(Code(0, 0));
  // Must be cleared before c is copied into a.children; a later change to c would not reach the
  // tree.
  c.stepNode = false;
  a.children = {c};
  // A node with a model but no code array keeps its colours too.
  SprayNodeSpec d = OneVertex(Code(0, 0));
  d.codes.clear();
  SprayNodeSpec top = OneVertex(Code(0, 0));
  top.model = false;
  top.codes.clear();
  top.children = {d};
  kit::SprayTemplateWriter w;
  // Nodes in one list become siblings, so a is the root with b beside it and c below it.
  w.Nodes({a, b});
  SprayTarget* t = Keep(sprayTargetCreatePlain(w.Build()));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(VertexColour(t->nodes->model, 0), 0x00FFFFFFu);
  EXPECT_EQ(VertexColour(t->nodes->child->model, 0), 0x12345678u);
  EXPECT_EQ(VertexColour(t->nodes->sibling->model, 0), 0x12345678u);
  kit::SprayTemplateWriter w2;
  w2.Nodes({top});
  SprayTarget* t2 = Keep(sprayTargetCreatePlain(w2.Build()));
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(t2->nodes->model, nullptr);
  EXPECT_EQ(VertexColour(t2->nodes->child->model, 0), 0x12345678u);
}

TEST_F(SprayTest, ModelsWithoutVertexColoursShareTheirVertexList) {
  SprayNodeSpec n = OneVertex(Code(0, 0), kCnkVertexNormal);
  kit::SprayTemplateWriter w;
  w.Nodes({n});
  const SprayTemplate* tmpl = w.Build();
  SprayTarget* t = Keep(sprayTargetCreatePlain(tmpl));
  ASSERT_NE(t, nullptr);
  // The model is copied even here; just the vertex list is shared, since it holds no colour that a
  // target could change.
  EXPECT_NE(t->nodes->model, tmpl->nodes->model);
  EXPECT_EQ(t->nodes->model->vertexList, tmpl->nodes->model->vertexList);
}

TEST_F(SprayTest, AVertexListOfSeveralChunksIsCopiedAsItsFirstChunk) {
  kit::VertexListWriter list;
  list.Chunk(kCnkVertexColour, 0, {kit::CnkVertex{}, kit::CnkVertex{}})
      .Chunk(kCnkVertexColour, 2, {kit::CnkVertex{}, kit::CnkVertex{}})
      .End();
  // The template receives a bare pointer into this vector, so it must stay alive and unresized
  // while the template and the target use it.
  std::vector<u32> words = list.words();
  SprayNodeSpec n = OneVertex(Code(0, 0));
  n.colours = {1, 2};
  n.codes = {Code(0, 0), Code(0, 0)};
  kit::SprayTemplateWriter w;
  w.Nodes({n});
  SprayTemplate* tmpl = w.Build();
  const_cast<ObjectNode*>(tmpl->nodes)->model->vertexList = words.data();
  SprayTarget* t = Keep(sprayTargetCreatePlain(tmpl));
  ASSERT_NE(t, nullptr);
  const auto* copy = static_cast<const u32*>(t->nodes->model->vertexList);
  // Two vertices of four words plus the second header word make 9; the word holding the size does
  // not count itself.
  EXPECT_EQ(copy[0] >> 16, 9u) << "size word of the first chunk";
  EXPECT_EQ(copy[2 + 2 * 4] & 0xFFFFu, 0x00FFu);
  EXPECT_EQ(copy[2 + 3], 0x00FFFFFFu);
}

TEST_F(SprayTest, UpdatePosesEverythingAtTheCurrentMatrix) {
  kit::SprayTemplateWriter w;
  const s32 noTurn[3] = {0, 0, 0};
  w.Transform({1, 2, 3}, noTurn, {2, 2, 2})
      .Reference({1, 0, 0}, {0, 0, 1})
      .Outer(BoxVolume({0, 0, 0}, {1, 1, 1}))
      .Item({0, 1, 0}, 40)
      .Volume(BoxVolume({0, 0, 0}, {2, 2, 2}), {1, 1, 1}, 70)
      .Nodes({OneVertex(Code(0, 0))});
  SprayTemplate* tmpl = w.Build();
  SprayTarget* t = Keep(sprayTargetCreatePlain(tmpl));
  ASSERT_NE(t, nullptr);
  // Under the unit matrix the reference still has its template value; after the translation by 10
  // it must read 11.
  EXPECT_EQ(t->reference.x, 1.0f);
  kpTranslate(nullptr, 10, 0, 0);
  sprayTargetUpdate(t);
  sprayTargetUpdate(nullptr);
  EXPECT_EQ(t->reference.x, 11.0f);
  EXPECT_EQ(t->direction.z, 1.0f);
  EXPECT_EQ(t->direction.x, 0.0f) << "a direction is not translated";
  EXPECT_EQ(t->outer.point[1].x, 11.0f);
  EXPECT_EQ(t->outer.normal[1].x, 1.0f);
  ASSERT_EQ(t->itemCount, 1);
  EXPECT_EQ(t->items[0].point.x, 10.0f);
  // The item was written with 40 and its word 4 reads 44, so the words must arrive in their order;
  // the volume's 71 below is checked the same way.
  EXPECT_EQ(t->items[0].words[4], 44u);
  ASSERT_EQ(t->volumeCount, 1);
  EXPECT_EQ(t->volumes[0].centre.x, 11.0f);
  EXPECT_EQ(t->volumes[0].volume.point[1].x, 12.0f);
  EXPECT_EQ(t->volumes[0].words[1], 71u);
  // The spot's own transform acts first, then the owner's matrix.
  const Point3 p{1, 0, 0};
  Point3 q;
  kpCalcPoint(&t->matrix, &p, &q);
  // Scaling by 2 takes x from 1 to 2, the spot's position adds 1 and the owner's matrix adds 10,
  // giving 13. The base matrix leaves out the spot's transform, hence 11 below.
  EXPECT_EQ(q.x, 13.0f);
  EXPECT_EQ(q.y, 2.0f);
  EXPECT_EQ(q.z, 3.0f);
  kpCalcPoint(&t->baseMatrix, &p, &q);
  EXPECT_EQ(q.x, 11.0f);
  // Whatever the updates push they must also pop, or the caller would go on with the wrong matrix.
  EXPECT_EQ(kpMatrixStack().depth, 1);
}

// A target whose outer volume is the box [0, 10]^3, with two sub-volumes [0, 5] and [5, 10] in x.
SprayTemplate* Spot(kit::SprayTemplateWriter& w) {
  // The order of the Volume calls gives the indices the probe test expects: 0 for the lower half
  // in x, 1 for the upper.
  w.Outer(BoxVolume({0, 0, 0}, {10, 10, 10}))
      .Volume(BoxVolume({0, 0, 0}, {5, 10, 10}), {2.5f, 5, 5})
      .Volume(BoxVolume({5, 0, 0}, {10, 10, 10}), {7.5f, 5, 5})
      .Nodes({OneVertex(Code(0, 0))});
  return w.Build();
}

TEST_F(SprayTest, QueriesAndOpenOnlyQueries) {
  kit::SprayTemplateWriter w1, w2;
  SprayTarget* done = Keep(sprayTargetCreatePlain(Spot(w1)));
  SprayTarget* open = Keep(sprayTargetCreatePlain(Spot(w2)));
  // A complete layer closes the target to open-only queries; ordinary queries still find it.
  done->layerComplete = 1;
  s32 doneFlag = 5, openFlag = 5;
  sprayTargetEntry(done, &doneFlag);
  EXPECT_EQ(doneFlag, 0);
  const Point3 inside{5, 5, 5}, outside{20, 5, 5};
  SprayTarget *ordinary = done, *openOnly = done, *nowhere = done;
  // Adding a query returns the number of queries so far and clears the caller's pointer at once,
  // so an old answer cannot pass for a new one. A null point returns 0.
  EXPECT_EQ(sprayTargetAddQuery(&inside, &ordinary), 1);
  EXPECT_EQ(ordinary, nullptr);
  EXPECT_EQ(sprayTargetAddQueryOpen(&inside, &openOnly), 2);
  EXPECT_EQ(sprayTargetAddQuery(&outside, &nowhere), 3);
  EXPECT_EQ(sprayTargetAddQuery(nullptr, &nowhere), 0);
  sprayTargetCheckAll();
  EXPECT_EQ(ordinary, done);
  EXPECT_EQ(openOnly, nullptr);
  EXPECT_EQ(nowhere, nullptr);
  EXPECT_EQ(doneFlag, 1);
  // Inside two targets, a point ends with the last registered; an open-only one with the open target.
  sprayTargetReset();
  sprayTargetEntry(done, &doneFlag);
  sprayTargetEntry(open, &openFlag);
  sprayTargetEntry(nullptr, &openFlag);
  sprayTargetAddQuery(&inside, &ordinary);
  sprayTargetAddQueryOpen(&inside, &openOnly);
  sprayTargetCheckAll();
  EXPECT_EQ(ordinary, open);
  EXPECT_EQ(openOnly, open);
  EXPECT_EQ(openFlag, 1);
  // A reset: nothing registered, nothing answered.
  sprayTargetReset();
  // The address of this variable was registered before the reset; if it stays null, the old query
  // is really gone.
  ordinary = nullptr;
  sprayTargetCheckAll();
  EXPECT_EQ(ordinary, nullptr);
}

TEST_F(SprayTest, ProbeFindsTheVolumeOfTheNearestPoint) {
  kit::SprayTemplateWriter w;
  SprayTarget* t = Keep(sprayTargetCreatePlain(Spot(w)));
  // The nearest point decides, not the order of adding. In the second row the point in volume 0 is
  // 4 away and the one in volume 1 is 1 away, so volume 1 answers.
  struct Case {
    const char* name;
    std::vector<Point3> points;
    s32 volume;
    Point3 hit;
  } cases[] = {
      // Both 2 away from the probe point (5, 5, 5): the first found (volume 0) keeps the answer.
      {"tie", {{7, 5, 5}, {3, 5, 5}}, 0, {3, 5, 5}},
      {"nearer in the second volume", {{1, 5, 5}, {6, 5, 5}}, 1, {6, 5, 5}},
      {"outside every volume", {{50, 5, 5}}, -1, {0, 0, 0}},
  };
  const Point3 probe{5, 5, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Points would otherwise pile up over the cases, and the last one would find a point of an
    // earlier case inside a volume.
    sprayTargetReset();
    // The target is reused by all cases, so a hit left from an earlier one could satisfy the check
    // below.
    t->volumes[0].hit = t->volumes[1].hit = Point3{};
    for (const Point3& p : c.points) sprayProbeAddPoint(&p);
    // Any start value but -1 will do; it shows that sprayProbeSet itself writes the -1.
    s32 slot = 9;
    sprayProbeSet(&probe, t, &slot);
    EXPECT_EQ(slot, -1);
    sprayTargetCheckAll();
    EXPECT_EQ(slot, c.volume);
    if (c.volume >= 0) {
      EXPECT_EQ(t->volumes[c.volume].hit.x, c.hit.x);
    }
  }
  // Without a target the probe stays off; the slot says -1.
  sprayTargetReset();
  const Point3 p{3, 5, 5};
  sprayProbeAddPoint(&p);
  s32 slot = 4;
  sprayProbeSet(&probe, nullptr, &slot);
  sprayTargetCheckAll();
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(sprayProbeAddPoint(nullptr), 0);
  Point3 copy{};
  sprayCopyPoint(&p, &copy);
  EXPECT_EQ(copy.x, 3.0f);
}

TEST_F(SprayTest, RegistryLimits) {
  kit::SprayTemplateWriter w;
  SprayTarget* t = Keep(sprayTargetCreatePlain(Spot(w)));
  const Point3 inside{5, 5, 5};
  SprayTarget* slots[11] = {};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sprayTargetAddQuery(&inside, &slots[i]), i + 1);
  // Ordinary and open-only queries share the ten places. A refused call reports an assertion and
  // returns the unchanged count of 10.
  EXPECT_EQ(sprayTargetAddQueryOpen(&inside, &slots[10]), 10);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("sprayQueryCount < 10"));
  s32 flags[51] = {};
  // The same target may be registered repeatedly, each time with its own flag. Entry 50 is the
  // 51st and is refused, so its flag stays 0.
  for (int i = 0; i < 51; ++i) sprayTargetEntry(t, &flags[i]);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("sprayTargetCount < 50"));
  for (int i = 0; i < 50; ++i) sprayProbeAddPoint(&inside);
  EXPECT_EQ(sprayProbeAddPoint(&inside), 50);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("sprayProbePointCount < 50"));
  // Checking must still work on full tables after refusals: the last accepted query and flag are
  // answered, the refused ones are not.
  sprayTargetCheckAll();
  EXPECT_EQ(slots[9], t);
  EXPECT_EQ(slots[10], nullptr);
  EXPECT_EQ(flags[49], 1);
  EXPECT_EQ(flags[50], 0);
}

TEST_F(SprayTest, TemplatesWithoutTreeOrArrays) {
  kit::SprayTemplateWriter w;
  SprayTemplate* tmpl = w.Build();
  tmpl->itemCount = 3;  // a count without its array counts as none
  SprayTarget* t = Keep(sprayTargetCreatePlain(tmpl));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nodes, nullptr);
  EXPECT_EQ(t->itemCount, 0);
  // Null passes through both creation and freeing, so a caller need not test for a missing
  // template.
  EXPECT_EQ(sprayTargetCreatePlain(nullptr), nullptr);
  sprayTargetFree(nullptr);
}

}  // namespace
