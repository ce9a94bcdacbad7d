// Chunk models, object trees and motions in loaded data: every walk stops at the end of the image and
// reports the list as unterminated, and every pointer read from loaded data must lead into the image.
// The blocks are the fuzz targets' regression inputs, placed at the image's end and relocated as the
// loader would.
#include <cstdint>
#include <cstring>

#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpView.h"
#include "cnk_fixture.h"
#include "kit/fuzz_regressions.h"

namespace {

using cnktest::CnkTest;

// A regression input's block (after the given number of leading bytes), placed flush with the image's
// end; the words at the given block offsets hold block offsets and become image addresses.
class LoadedBlock {
 public:
  LoadedBlock(const std::vector<u8>& input, size_t lead, std::initializer_list<u32> pointerWords) {
    size_ = input.size() - lead;
    at_ = ImagePtr(0x20000000u + host::kImageSize - u32(size_));
    std::memcpy(at_, input.data() + lead, size_);
    for (u32 word : pointerWords) {
      u32 v;
      std::memcpy(&v, at_ + word, 4);
      if (v) v += u32(reinterpret_cast<uintptr_t>(at_));
      std::memcpy(at_ + word, &v, 4);
    }
  }
  ~LoadedBlock() { std::memset(at_, 0, size_); }
  template <typename T>
  T* At(u32 offset) const {
    return reinterpret_cast<T*>(at_ + offset);
  }

 private:
  u8* at_;
  size_t size_;
};

constexpr size_t kChunkLead = 9;  // the chunk targets' flag byte, 3D control word and root offset

TEST_F(CnkTest, ListsWithoutTheirEndChunkStopAtTheImagesEnd) {
  struct Mode {
    const char* name;
    s32 (*draw)(ChunkModel*);
  };
  const Mode modes[] = {{"simple", kpCnkSimpleDrawModel}, {"easy", kpCnkEasyDrawModel}, {"tiny", kpCnkTinyDrawModel}};
  for (const char* regression : {"vertex-list-without-end", "polygon-list-without-end"}) {
    for (const Mode& m : modes) {
      SCOPED_TRACE(std::string(m.name) + " " + regression);
      kit::RecordedReports().Clear();
      const LoadedBlock block(kit::FuzzRegression(std::string("chunk_") + m.name, regression), kChunkLead, {4, 8});
      EXPECT_EQ(m.draw(block.At<ChunkModel>(4)), 0);
      EXPECT_TRUE(kit::RecordedReports().HasAssertion("chunk list terminated inside its data"));
    }
  }
  // The modifier volume's own polygon walk.
  kit::RecordedReports().Clear();
  const LoadedBlock block(kit::FuzzRegression("chunk_modifier", "polygon-list-without-end"), kChunkLead, {4, 8});
  kpCnkModDrawModel(block.At<ChunkModel>(4));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("chunk list terminated inside its data"));
  // The same lists with their end chunks draw without a report.
  kit::RecordedReports().Clear();
  kit::VertexListWriter v;
  v.Chunk(34, 0, {{0, 0, 5}}).End();
  kit::PolygonListWriter p;
  p.Material(17, 0, 0xFF804020u).End();
  kit::ChunkModelData whole(&v, &p);
  const u32 size = whole.PlacedSize();
  EXPECT_EQ(kpCnkSimpleDrawModel(whole.Place(0x20000000u + host::kImageSize - ((size + 3) & ~3u))), 0);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(CnkTest, ADrawWalksAtMostItsAllowanceOfChunks) {
  // A model in loaded data whose polygon list leads into zeroed memory: millions of no-effect words up to
  // the image's end. A tree of a hundred nodes drawing it shares one allowance and reports the cut once.
  ChunkModel* model = ImagePtr<ChunkModel>(0x20F00000u);
  *model = ChunkModel{nullptr, ImagePtr(0x20100000u), {0, 0, 0}, 0};
  ObjectNode* nodes = ImagePtr<ObjectNode>(0x20F00100u);
  for (int i = 0; i < 100; ++i) {
    nodes[i] = ObjectNode{};
    nodes[i].flags = kNodeNoTransform;
    nodes[i].model = model;
    nodes[i].sibling = i + 1 < 100 ? &nodes[i + 1] : nullptr;
  }
  EXPECT_EQ(kpCnkSimpleDrawModel(model), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("chunk walk within its limits"));
  kit::RecordedReports().Clear();
  kpCnkEasyDrawObject(nodes);
  size_t cuts = 0;
  for (const std::string& a : kit::RecordedReports().assertions) cuts += a == "chunk walk within its limits";
  EXPECT_EQ(cuts, 1u);
  std::memset(model, 0, 0x100 + 100 * sizeof(ObjectNode));
}

TEST_F(CnkTest, TreePointersOfLoadedDataMustLeadIntoTheImage) {
  struct Mode {
    const char* target;
    void (*draw)(ObjectNode*);
  };
  const Mode modes[] = {{"chunk_simple", kpCnkSimpleDrawObject},
                        {"chunk_easy", kpCnkEasyDrawObject},
                        {"chunk_tiny", kpCnkTinyDrawObject},
                        {"chunk_modifier", kpCnkModDrawObject}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.target);
    kit::RecordedReports().Clear();
    const LoadedBlock block(kit::FuzzRegression(m.target, "child-past-the-image-end"), kChunkLead, {4 + 44});
    m.draw(block.At<ObjectNode>(4));
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("chunk data pointer inside the image"));
  }
  // A tree in the program's own memory may point anywhere the program likes.
  kit::RecordedReports().Clear();
  ObjectNode child{};
  ObjectNode root{};
  root.flags = kNodeNoTransform;
  root.child = &child;
  child.flags = kNodeNoTransform;
  kpCnkSimpleDrawObject(&root);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(CnkTest, TreesThatLeadBackIntoThemselvesAreCut) {
  // A node in loaded data that is its own sibling, and one that is its own child.
  ObjectNode* node = ImagePtr<ObjectNode>(0x20F00000u);
  *node = ObjectNode{};
  node->flags = kNodeNoTransform;
  node->sibling = node;
  kpCnkSimpleDrawObject(node);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("object tree within its limits"));
  kit::RecordedReports().Clear();
  node->sibling = nullptr;
  node->child = node;
  kpCnkEasyDrawObject(node);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("object tree within its limits"));
  kit::RecordedReports().Clear();
  node->flags = 0;
  kpCnkSimpleDrawMotion(node, nullptr, 0.0f);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("object tree within its limits"));
  std::memset(node, 0, sizeof *node);
}

TEST_F(CnkTest, MotionKeysOfLoadedDataMustLieInTheImage) {
  // Input: flag byte, frame, 3D control word, tree and motion offsets; then the block (node at 4, key table
  // at 56, record at 64).
  const std::vector<u8> input = kit::FuzzRegression("motion", "keys-past-the-image-end");
  ASSERT_GT(input.size(), 17u);
  const LoadedBlock block(input, 17, {56, 64});
  kpCnkSimpleDrawMotion(block.At<ObjectNode>(4), block.At<MotionRecord>(64), 5.0f);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("motion keys inside the image"));
  kit::RecordedReports().Clear();
  kpMotionBegin(block.At<MotionRecord>(64), 5.0f);
  Point3 p{1.0f, 2.0f, 3.0f};
  kpMotionCalcPosition(&p, 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("motion keys inside the image"));
  EXPECT_EQ(p.x, 1.0f) << "a refused list leaves the answer as it was";
  // A key table that runs out of the image ends the keys.
  kit::RecordedReports().Clear();
  MotionRecord* record = ImagePtr<MotionRecord>(0x20F00000u);
  *record = MotionRecord{ImagePtr<u32>(0x20000000u + host::kImageSize - 4), 10, kMotionPosition, 1};
  kpMotionBegin(record, 1.0f);
  kpMotionCalcPosition(&p, 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("motion key table inside the image"));
  std::memset(record, 0, sizeof *record);
}

TEST_F(CnkTest, ACameraMotionWithoutAKeyTableIsRefused) {
  const std::vector<u8> input = kit::FuzzRegression("camera_motion", "no-key-table");
  ASSERT_EQ(input.size(), 12u + 16u);
  const LoadedBlock block(input, 12, {4});
  const ViewRecord view{};
  kpCameraMotionEx(&view, block.At<MotionRecord>(4), 5.0f);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("camera motion has a key table"));
}

TEST_F(CnkTest, RollsOfAnyWordWrapAsAngles) {
  // A roll key of the lowest word poses the view (only the low 16 bits of an angle count: no turn), and
  // two such rolls wrap back to 0.
  const MotionKeyScalar keys[1] = {{0, INT32_MIN}};
  u32 table[2] = {u32(reinterpret_cast<uintptr_t>(keys)), 1};
  const MotionRecord roll{table, 10, kCameraRoll, 1};
  ViewRecord view{};
  view.direction = {0.0f, 0.0f, 1.0f};
  view.angle = 0x2000;
  kpCameraMotionEx(&view, &roll, 1.0f);
  EXPECT_EQ(kpCameraMotionState().view.roll, INT32_MIN);
  kpRollView(&view, INT32_MIN);
  kpRollView(&view, INT32_MIN);
  EXPECT_EQ(view.roll, 0);
}

}  // namespace
