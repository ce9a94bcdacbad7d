// The clone pool: block layout of copies, the list-size rules, blended copies, and what is refused.
#include "SRCGAME/framework/clone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "KAPPO/kpCnkTypes.h"
#include "kit/chunk_writer.h"
#include "kit/reports.h"

namespace {

// Copies object trees into the fixed-size blocks of the clone pool and checks where each part
// lands, what the copy holds and when a block is given back. Models and Node build the source
// trees; cloneObject copies one tree, and cloneObjectMorph blends three trees of one shape by
// weights. Both draw on the same blocks, so a test can clone a small tree after a refusal and tell
// from its address whether the block was returned.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// Steps back from the copy's root node to the word at the start of its block, which reads 1 while
// the block is taken and 0 once freed. Pass only the root of a copy: a child or sibling lies
// further into the block.
u32 InUseWord(const ObjectNode* copy) { return *reinterpret_cast<const u32*>(Address(copy) - kCloneBlockHead); }

// A model over a vertex list of one type-41 chunk and a polygon list, kept alive for the test.
class Models {
 public:
  // With polygons false the writer pointer stays null and the model has no polygon list. The one
  // strip names vertices 0 to 2 even for models of one or two vertices; the tests here only size,
  // copy and compare that list.
  ChunkModel* Make(const std::vector<kit::CnkVertex>& vertices, bool polygons = true, float cx = 0, float cy = 0,
                   float cz = 0, float radius = 0) {
    auto& vl = vls_.emplace_back();
    vl.Chunk(kCnkVertexNormal, 0, vertices).End();
    kit::PolygonListWriter* pl = nullptr;
    if (polygons) {
      pl = &pls_.emplace_back();
      pl->Blend(4, 5).Texture(0, 3).Material(17, 0, 0xFF808080u).Strips(kCnkStrip, 0, {{{{0}, {1}, {2}}}}).End();
    }
    return data_.emplace_back(&vl, pl, cx, cy, cz, radius).model();
  }

 private:
  // Deques, because adding at the end leaves existing elements where they are. Models handed out
  // earlier stay valid while more are made.
  std::deque<kit::VertexListWriter> vls_;
  std::deque<kit::PolygonListWriter> pls_;
  std::deque<kit::ChunkModelData> data_;
};

// Gives the six floats consecutive values, so V(10) holds 10 to 15. A component copied from the
// wrong place therefore shows up in a comparison.
kit::CnkVertex V(float base) {
  kit::CnkVertex v;
  v.x = base;
  v.y = base + 1;
  v.z = base + 2;
  v.nx = base + 3;
  v.ny = base + 4;
  v.nz = base + 5;
  return v;
}

ObjectNode Node(ChunkModel* model, ObjectNode* child = nullptr, ObjectNode* sibling = nullptr) {
  return ObjectNode{0x20, model, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, child, sibling};
}

class CloneTest : public testing::Test {
 protected:
  // Setting up the pool frees every block, so tests may leave copies unfreed and the next test
  // still starts at the first block.
  void SetUp() override { clonePoolInit(); }
  void TearDown() override { clonePoolInit(); }
  Models models_;
};

TEST_F(CloneTest, ANodeTakesA64ByteSlotAfterTheBlocksHead) {
  ObjectNode second = Node(nullptr);
  ObjectNode first = Node(nullptr, nullptr, &second);
  ObjectNode* copy = cloneObject(&first);
  ASSERT_NE(copy, nullptr);
  // Blocks start at addresses that are multiples of kCloneBlockSize, with the copy right after the
  // head.
  EXPECT_EQ((Address(copy) - kCloneBlockHead) % kCloneBlockSize, 0u);
  EXPECT_EQ(InUseWord(copy), 1u);
  EXPECT_EQ(Address(copy->sibling), Address(copy) + 64);
  EXPECT_EQ(copy->child, nullptr);
  EXPECT_EQ(copy->sibling->sibling, nullptr);
  // Compares only the fields ahead of child, since the links are rewritten to point into the
  // block.
  EXPECT_EQ(std::memcmp(copy, &first, offsetof(ObjectNode, child)), 0);
  cloneFree(copy);
  EXPECT_EQ(InUseWord(copy), 0u);
}

TEST_F(CloneTest, AModelAndItsListsFollowTheNodeInSlotsOf32) {
  ChunkModel* m = models_.Make({V(0), V(10), V(20)}, true, 1, 2, 3, 4);
  ObjectNode child = Node(nullptr);
  ObjectNode root = Node(m, &child);
  const u32 vertexBytes = cloneVertexListSize(m->vertexList, 0x10000);
  const u32 polygonBytes = clonePolygonListSize(m->polygonList, 0x10000);
  // 8 bytes ahead of the records, three vertices of six floats (24 bytes) each and a 4-byte end
  // word: 84 bytes.
  ASSERT_EQ(vertexBytes, 8u + 3 * 24 + 4);
  ObjectNode* copy = cloneObject(&root);
  ASSERT_NE(copy, nullptr);
  const uintptr_t at = Address(copy);
  ASSERT_EQ(Address(copy->model), at + 64);
  ASSERT_EQ(Address(copy->model->vertexList), at + 96);
  // The rounding adds 32 before masking: 84 becomes 116, then 96, so the polygon list starts at
  // 192. A size already a multiple of 32 would move on by a full extra slot.
  const uintptr_t polygons = at + 96 + ((vertexBytes + 32) & ~31u);
  ASSERT_EQ(Address(copy->model->polygonList), polygons);
  EXPECT_EQ(Address(copy->child), polygons + ((polygonBytes + 32) & ~31u));
  // The 16 bytes are the three centre floats and the radius after them.
  EXPECT_EQ(std::memcmp(copy->model->centre, m->centre, 16), 0);
  EXPECT_EQ(std::memcmp(copy->model->vertexList, m->vertexList, vertexBytes), 0);
  EXPECT_EQ(std::memcmp(copy->model->polygonList, m->polygonList, polygonBytes), 0);
  // The copy is the copy's own: the loaded tree stays as it was.
  EXPECT_EQ(root.model, m);
}

TEST_F(CloneTest, ListSizesFollowTheChunkLayouts) {
  // Vertex words: a header counting 2 words, a header counting 0, the end word.
  const u32 vertices[] = {0x00020022u, 0, 0, 0x00000023u, 0x000000FFu};
  // The upper half of a header counts the words after it: 1 + 2 words, then 1 + 0, then the end
  // word, making 5 words or 20 bytes.
  EXPECT_EQ(cloneVertexListSize(vertices, 0x8000), 20u);
  EXPECT_EQ(cloneVertexListSize(vertices, 19), 0u);  // the end lies beyond the room
  // Sizes are in bytes and include the end word. The strip case has a header, a size word, the 3
  // words it counts and the end: 6 words, 12 bytes. In the last case 0x00FF is the texture chunk's
  // second word and so does not end the list; 0x01FF does, after 3 words.
  struct Case {
    const char* name;
    std::vector<u16> words;
    u32 bytes;
  } const cases[] = {
      {"the end alone", {0x00FF}, 2},
      {"a null chunk and a blend chunk are one word", {0x0000, 0x2401, 0x00FF}, 6},
      {"a texture chunk is two", {0x0008, 0x1234, 0x00FF}, 6},
      {"a material chunk has its size", {0x0011, 2, 0xFFFF, 0xFFFF, 0x00FF}, 10},
      {"a strip chunk has its size", {0x0040, 3, 0x0001, 0x0003, 0x0000, 0x00FF}, 12},
      {"type 255 under flags ends the list", {0x0008, 0x00FF, 0x01FF, 0x1111}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clonePolygonListSize(c.words.data(), u32(c.words.size() * 2)), c.bytes);
  }
  // A list without its end word: the walk stops at the room.
  const std::vector<u16> endless(64, 0x0000);
  EXPECT_EQ(clonePolygonListSize(endless.data(), 128), 0u);
  const std::vector<u16> huge = {0x0040, 0xFFFF};
  // The chunk claims 65535 more words in a room of 4 bytes, so the walk must give up and not trust
  // the size.
  EXPECT_EQ(clonePolygonListSize(huge.data(), 4), 0u);
}

TEST_F(CloneTest, ATreeTooLargeForABlockIsRefusedAndThePoolStaysUsable) {
  ObjectNode small = Node(nullptr);
  ObjectNode* first = cloneObject(&small);
  ASSERT_NE(first, nullptr);
  cloneFree(first);
  // 520 siblings of 64 bytes need 33280 bytes; a vertex list of 1400 vertices 33612.
  std::vector<kit::CnkVertex> many(1400, V(1));
  ChunkModel* big = models_.Make(many, false);
  std::vector<ObjectNode> chain(520, Node(nullptr));
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i].sibling = &chain[i + 1];
  ObjectNode withBig = Node(big);
  for (const ObjectNode* tree : {&chain[0], &withBig}) {
    // Cleared for each tree, so that the assertion found below belongs to this refusal and not to
    // the one before.
    kit::RecordedReports().Clear();
    EXPECT_EQ(cloneObject(tree), nullptr);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("the copy fits its clone block"));
    // The block was given back: the next copy lands in it.
    ObjectNode* again = cloneObject(&small);
    EXPECT_EQ(again, first);
    cloneFree(again);
  }
  // One node less fits: 511 nodes of 64 bytes fill 32704 of the 32736 bytes.
  chain[510].sibling = nullptr;
  // The chain now ends at index 510. A 512th node would need 32768 bytes, more than the 32736
  // available.
  EXPECT_NE(cloneObject(&chain[0]), nullptr);
}

TEST_F(CloneTest, WithEveryBlockInUseTheCloneFunctionsAnswerNull) {
  ObjectNode node = Node(nullptr);
  std::vector<ObjectNode*> copies;
  for (s32 i = 0; i < kCloneBlockCount; ++i) copies.push_back(cloneObject(&node));
  for (ObjectNode* c : copies) ASSERT_NE(c, nullptr);
  // Blocks are handed out in address order from an empty pool, so the 64th copy lies 63 blocks
  // after the first.
  EXPECT_EQ(Address(copies[63]) - Address(copies[0]), 63u * kCloneBlockSize);
  EXPECT_EQ(cloneObject(&node), nullptr);
  EXPECT_EQ(cloneObjectMorph(&node, &node, &node, 0, 0, 1), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("a free clone block"));
  cloneFree(copies[17]);
  // Block 17 is the only free one, so the copy must land there.
  EXPECT_EQ(cloneObject(&node), copies[17]);
  // clonePoolInit frees them all.
  clonePoolInit();
  EXPECT_EQ(cloneObject(&node), copies[0]);
}

TEST_F(CloneTest, FreeingNullOrAForeignPointerChangesNothing) {
  ObjectNode node = Node(nullptr);
  ObjectNode* copy = cloneObject(&node);
  cloneFree(nullptr);
  EXPECT_EQ(InUseWord(copy), 1u);
  // This address is inside a taken block but is not where its copy begins, so it is refused and
  // the block stays taken.
  cloneFree(reinterpret_cast<ObjectNode*>(Address(copy) + 64));
  EXPECT_EQ(InUseWord(copy), 1u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("a copy of the clone pool"));
  EXPECT_EQ(cloneObject(nullptr), nullptr);
  // A null tree gives its block back.
  ObjectNode* next = cloneObject(&node);
  // The first copy still holds its block, so the next must take the one right after it. Had the
  // null tree kept a block, this copy would land one block further on.
  EXPECT_EQ(Address(next), Address(copy) + kCloneBlockSize);
}

// Three trees of one shape: a root with a model and a child with a model.
class MorphTest : public CloneTest {
 protected:
  // The bases are 100, 200 and 300, so each tree's numbers tell which tree a blended value came
  // from. The roots point at the child_ members, which tests may change in place.
  void SetUp() override {
    CloneTest::SetUp();
    for (int t = 0; t < 3; ++t) {
      const float b = float(100 * (t + 1));
      rootModel_[t] = models_.Make({V(b), V(b + 10)}, true, b, b + 1, b + 2, b + 3);
      childModel_[t] = models_.Make({V(b + 50)}, true, 0, 0, 0, b);
      child_[t] = Node(childModel_[t]);
      root_[t] = Node(rootModel_[t], &child_[t]);
    }
  }
  ObjectNode* Morph(float w1, float w2, float w3) {
    return cloneObjectMorph(&root_[0], &root_[1], &root_[2], w1, w2, w3);
  }
  // Reads the six floats of each vertex, starting after the 8 bytes ahead of the first record. The
  // count must not exceed the model's vertices, as nothing here checks it.
  static std::vector<float> Records(const ChunkModel* m, s32 count) {
    std::vector<float> v(size_t(count) * 6);
    std::memcpy(v.data(), static_cast<const u8*>(m->vertexList) + 8, v.size() * 4);
    return v;
  }

  ChunkModel* rootModel_[3];
  ChunkModel* childModel_[3];
  ObjectNode child_[3], root_[3];
};

TEST_F(MorphTest, WeightsZeroZeroOneCopyTreeThreeExactly) {
  ObjectNode* copy = Morph(0, 0, 1);
  ASSERT_NE(copy, nullptr);
  for (const auto& [got, want] : {std::pair{copy, &root_[2]}, std::pair{copy->child, &child_[2]}}) {
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->flags, want->flags);
    // Starts at position to leave out the model pointer, which differs because the copy has a
    // model of its own.
    EXPECT_EQ(std::memcmp(got->position, want->position, offsetof(ObjectNode, child) - offsetof(ObjectNode, position)),
              0);
    const ChunkModel* m = got->model;
    ASSERT_NE(m, want->model);
    const u32 bytes = cloneVertexListSize(want->model->vertexList, 0x8000);
    EXPECT_EQ(std::memcmp(m->vertexList, want->model->vertexList, bytes), 0);
    EXPECT_EQ(std::memcmp(m->centre, want->model->centre, 16), 0);
    const u32 polygonBytes = clonePolygonListSize(want->model->polygonList, 0x8000);
    EXPECT_EQ(std::memcmp(m->polygonList, want->model->polygonList, polygonBytes), 0);
  }
  EXPECT_EQ(copy->sibling, nullptr);
}

TEST_F(MorphTest, TheFirstChunkCentreAndRadiusAreWeightedSums) {
  ObjectNode* copy = Morph(0.5f, 0.25f, 0.25f);
  ASSERT_NE(copy, nullptr);
  const std::vector<float> a = Records(rootModel_[0], 2), b = Records(rootModel_[1], 2), c = Records(rootModel_[2], 2);
  const std::vector<float> got = Records(copy->model, 2);
  // The first float, for example, is 0.5 * 100 + 0.25 * 200 + 0.25 * 300 = 175.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], 0.5f * a[i] + 0.25f * b[i] + 0.25f * c[i]) << i;
  EXPECT_FLOAT_EQ(copy->model->centre[0], 0.5f * 100 + 0.25f * 200 + 0.25f * 300);
  EXPECT_FLOAT_EQ(copy->model->radius, 0.5f * 103 + 0.25f * 203 + 0.25f * 303);
  EXPECT_FLOAT_EQ(copy->child->model->radius, 0.5f * 100 + 0.25f * 200 + 0.25f * 300);
  // The header is tree 3's and the end word follows the blended records.
  u32 end;
  std::memcpy(&end, static_cast<const u8*>(copy->model->vertexList) + 8 + 2 * 24, 4);
  EXPECT_EQ(end, 0xFFu);
}

TEST_F(MorphTest, ShapesThatDoNotMatchAnswerNullAndGiveTheBlockBack) {
  // Remembers which block the next copy gets. After each refused blend a plain clone must land
  // there again, which proves the blend kept no block.
  ObjectNode* probe = cloneObject(&child_[0]);
  cloneFree(probe);
  ChunkModel* shortModel = models_.Make({V(1)});
  ChunkModel* bare = models_.Make({V(1), V(2)}, false);
  struct Case {
    const char* name;
    int tree;
    ChunkModel* model;
  } const cases[] = {
      {"tree 1's first chunk counts fewer vertices", 0, shortModel},
      {"tree 2's first chunk counts fewer vertices", 1, shortModel},
      {"tree 1 without a model", 0, nullptr},
      {"tree 2 without a polygon list", 1, bare},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkModel* kept = root_[c.tree].model;
    root_[c.tree].model = c.model;
    EXPECT_EQ(Morph(0, 0, 1), nullptr);
    // The model is put back before the next case, so each case has just one mismatch.
    root_[c.tree].model = kept;
    EXPECT_EQ(cloneObject(&child_[0]), probe);
    cloneFree(probe);
  }
  EXPECT_EQ(cloneObjectMorph(nullptr, &root_[1], &root_[2], 0, 0, 1), nullptr);
  EXPECT_EQ(cloneObject(&child_[0]), probe);
}

TEST_F(MorphTest, ANodeOfTreeThreeWithoutAModelIsCopiedWithTreeThreesLinks) {
  root_[2].model = nullptr;
  ObjectNode* copy = Morph(1, 0, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->model, nullptr);
  // The link leads to the source tree's own child, not to a copy in the block, so changes made
  // through it would reach tree 3.
  EXPECT_EQ(copy->child, &child_[2]);
  // Below the top a node that cannot be blended leaves a null link.
  root_[2].model = rootModel_[2];
  // Only tree 2's child lacks a model. The root still blends, so the call returns a copy, unlike a
  // mismatch at the root, which refuses the whole tree.
  child_[1].model = nullptr;
  copy = Morph(0, 0, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->child, nullptr);
}

}  // namespace
