// Work motions, frame copies, pose snapshots, frame stepping and the conversion of keyed motions.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "kit/motion_writer.h"
#include "zb_fixture.h"

namespace {

using zbtest::Local;
using zbtest::Near;

// Applies to the posed matrices, which go through float arithmetic; frame values, keys and stored
// steps in these tests are compared exactly.
constexpr double kTol = 1e-3;

// Keeps the blocks a test creates until it ends. Each work motion, pose or converted motion goes
// back with one dvMemFree of the pointer the creating call returned.
class ZbWorkTest : public zbtest::ZbTest {
 protected:
  // The blocks are freed here rather than in the test bodies because a failed ASSERT leaves a body
  // early. They go before the base fixture's own teardown runs.
  void TearDown() override {
    for (void* p : owned_) dvMemFree(p);
    zbtest::ZbTest::TearDown();
  }
  // Hands the pointer straight back so that it can wrap the creating call. A null result is not
  // recorded, so a refused creation leaves nothing to free. A test must not free an owned block
  // itself, or TearDown would free it a second time.
  template <typename T>
  T* Own(T* p) {
    if (p != nullptr) owned_.push_back(p);
    return p;
  }
  // Turns addresses into integers so that offsets between differently typed pointers can be
  // checked in bytes.
  static uintptr_t At(const void* p) { return reinterpret_cast<uintptr_t>(p); }

  std::vector<void*> owned_;
};

kit::NodeSpec Node(const ChunkModel* model = nullptr) {
  kit::NodeSpec n;
  n.lists = model;
  return n;
}

// root -> (child -> grandchild, child2), then the root's sibling: five nodes.
std::vector<kit::NodeSpec> FiveNodes(const ChunkModel* model = nullptr) {
  // The specs are built from the leaves up, because putting a spec into children copies it as it
  // stands. Nodes are numbered depth first: root 0, child 1, grandchild 2, child2 3, sibling 4.
  // Later tests rely on these numbers.
  kit::NodeSpec grandchild = Node(model);
  grandchild.position[0] = 1.5f;
  kit::NodeSpec child = Node(model);
  child.angle[1] = 0x1800;
  child.scale[0] = 0.5f;
  child.children = {grandchild};
  kit::NodeSpec child2 = Node(model);
  child2.position[1] = -1.0f;
  kit::NodeSpec root = Node(model);
  root.children = {child, child2};
  kit::NodeSpec sibling = Node(model);
  sibling.position[2] = 12.0f;
  return {root, sibling};
}

TEST_F(ZbWorkTest, CountNodesAddsTheWholeSiblingListOfTheRoot) {
  kit::NodeTree tree(FiveNodes());
  // The count is added to what the counter already holds, so 10 becomes 15 for five nodes. A
  // caller that wants the plain count has to set it to zero first.
  s32 counter = 10;
  zbCountNodes(tree.Root(), &counter);
  EXPECT_EQ(counter, 15);
  counter = 0;
  zbCountNodes(tree.Node(1), &counter);  // child, grandchild, child2
  EXPECT_EQ(counter, 3);
  counter = 0;
  zbCountNodes(nullptr, &counter);
  EXPECT_EQ(counter, 0);
}

// The work motion's header, tracks and per-node blocks lie where their family puts them, all zero.
TEST_F(ZbWorkTest, WorkMotionsAreLaidOutPerFamilyInOneZeroFilledBlock) {
  kit::NodeTree tree(FiveNodes());
  // One frame of a node takes 12 bytes of position, 12 of scale and a rotation of 12 bytes for
  // work type 7, 16 for 13 or 6 for 21. The node's block is rounded up to a multiple of 4: type 21
  // with five frames needs 5 * 30 = 150 bytes and gets 152, and with one frame 30 becomes 32.
  struct Case {
    u16 sourceType;
    u16 workType;
    u32 frames;
    u32 block;  // data bytes per node
  } const cases[] = {
      {1, 7, 5, 180},   {7, 7, 4, 144},   {9, 13, 5, 200}, {12, 13, 4, 160},
      {17, 21, 5, 152}, {21, 21, 4, 120}, {16, 21, 1, 32}, {3, 7, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.sourceType << " frames " << c.frames);
    // The source has one frame and no tracks, so the work motion can take nothing but its family
    // from it. The frame count comes from the argument.
    kit::ZbMotionWriter w(c.sourceType, 1);
    const ZbMotion* source = w.Motion();
    ZbMotion* work = Own(zbCreateMotionWork(tree.Root(), source, s32(c.frames)));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->type, c.workType);
    EXPECT_EQ(work->frameCount, c.frames);
    const uintptr_t base = At(work);
    EXPECT_EQ(At(work->tracks), base + 8);
    const u32 n = c.frames;
    for (u32 i = 0; i < 5; ++i) {
      const ZbMotionTrack& t = work->tracks[i];
      EXPECT_EQ(t.flags, 0u);
      const uintptr_t block = base + 8 + 16 * 5 + i * c.block;
      EXPECT_EQ(At(t.position), block) << i;
      EXPECT_EQ(At(t.rotation), block + 12 * n) << i;
      // The scales are measured back from the block's end, so any padding lies between the
      // rotations and the scales. With type 21 and five frames the angles end at 60 + 30 = 90 and
      // the scales start at 152 - 60 = 92.
      EXPECT_EQ(At(t.scale), block + c.block - 12 * n) << i;
    }
    // The whole allocation, 8 + 16 x nodes + nodes x block bytes, is zero.
    const u8* bytes = reinterpret_cast<const u8*>(work);
    const u32 size = 8 + 16 * 5 + 5 * c.block;
    // The check starts behind the header and the five tracks, since those hold the type, the frame
    // count and the pointers. With zero frames there is no data and the loop does not run.
    for (u32 k = 8 + 16 * 5; k < size; ++k) ASSERT_EQ(bytes[k], 0) << "byte " << k;
  }
}

TEST_F(ZbWorkTest, WorkMotionsOfTypesWithoutAFamilyOrFrameCountsTheRecordCannotHoldAreRefused) {
  kit::NodeTree tree(FiveNodes());
  for (u16 type : {0, 10, 11, 22, 31, 32, 100, 127, 128, 300}) {
    kit::ZbMotionWriter w(type, 1);
    EXPECT_EQ(zbCreateMotionWork(tree.Root(), w.Motion(), 2), nullptr) << type;
  }
  kit::ZbMotionWriter w(7, 1);
  // 0x10000 is the first count that no longer fits 16 bits; cut down it would become 0, and -1
  // would become 0xFFFF.
  for (s32 frames : {-1, 0x10000, 0x7FFFFFFF}) EXPECT_EQ(zbCreateMotionWork(tree.Root(), w.Motion(), frames), nullptr);
  EXPECT_EQ(zbCreateMotionWork(tree.Root(), nullptr, 2), nullptr);
}

// Two nodes; a type 7 motion of three frames and a type 1 motion (positions only) of four.
class ZbCopyTest : public ZbWorkTest {
 protected:
  // The values tell where they came from: x holds the frame (plus 100 in the second motion), y the
  // node, z the motion, 10 or 20. Frame 2 of node 1 in the type 7 motion is position (2, 1, 10),
  // angles (0x200, 0, 0x1000) and scale (1, 3, 1), so a wrong slot, node or source shows up in the
  // numbers.
  void SetUp() override {
    ZbWorkTest::SetUp();
    kit::NodeSpec child = Node();
    child.position[1] = 2.0f;
    kit::NodeSpec root = Node();
    root.angle[0] = 0x2000;
    root.scale[1] = 3.0f;
    root.children = {child};
    tree_ = std::make_unique<kit::NodeTree>(std::vector<kit::NodeSpec>{root});
    for (int n = 0; n < 2; ++n) {
      kit::ZbTrack t{.flags = 7};
      for (int f = 0; f < 3; ++f) {
        t.position.push_back({float(f), float(n), 10});
        t.angle32.push_back({0x100 * f, 0, 0x1000 * n});
        t.scale.push_back({1, float(1 + f), 1});
      }
      full_.Track(t);
      kit::ZbTrack p{.flags = 1};
      for (int f = 0; f < 4; ++f) p.position.push_back({float(100 + f), float(n), 20});
      positions_.Track(p);
    }
    work_ = Own(zbCreateMotionWork(tree_->Root(), full_.Motion(), 2));
    ASSERT_NE(work_, nullptr);
  }
  // Header, two 16-byte tracks, then for each of the two nodes two slots of 36 bytes: 8 + 32 + 144
  // = 184 bytes.
  static constexpr u32 kWorkSize = 8 + 2 * 16 + 2 * 36 * 2;
  std::unique_ptr<kit::NodeTree> tree_;
  kit::ZbMotionWriter full_{7, 3};
  kit::ZbMotionWriter positions_{1, 4};
  ZbMotion* work_ = nullptr;
};

TEST_F(ZbCopyTest, CopyingAFrameSetsTheSourcesChannelsAndClearsTheOthersOfTheFamily) {
  ASSERT_EQ(zbMotionWorkCopyFrame(tree_->Root(), work_, 1, full_.Motion(), 2), 1);
  for (int n = 0; n < 2; ++n) {
    const ZbMotionTrack& t = work_->tracks[n];
    EXPECT_EQ(t.flags, 7u);
    EXPECT_EQ(t.position[1].x, 2.0f);
    EXPECT_EQ(t.position[1].y, float(n));
    // The angles are three s32 per slot, so slot 1 begins at index 3: index 3 is its x, 0x100 * 2
    // from source frame 2, and index 5 is its z.
    EXPECT_EQ(static_cast<const s32*>(t.rotation)[3], 0x200);
    EXPECT_EQ(static_cast<const s32*>(t.rotation)[5], 0x1000 * n);
    EXPECT_EQ(t.scale[1].y, 3.0f);
    EXPECT_EQ(t.position[0].x, 0.0f);  // slot 0 untouched
  }
  // A channel of another family stays as it was.
  work_->tracks[0].flags |= kZbRotation;
  // Flags belong to the track and not to a slot. Copying a source that has positions only
  // therefore drops the angle and scale channels for slot 0 as well, not just for the slot
  // written.
  ASSERT_EQ(zbMotionWorkCopyFrame(tree_->Root(), work_, 1, positions_.Motion(), 3), 1);
  EXPECT_EQ(work_->tracks[0].flags, kZbPosition | kZbRotation);
  EXPECT_EQ(work_->tracks[1].flags, kZbPosition);
  EXPECT_EQ(work_->tracks[1].position[1].x, 103.0f);

  // Drawn from slot 1, the nodes now fall back to their own rotation and scale.
  Matrix44 got[2];
  ZbMatrixRequest requests[] = {{0, &got[0]}, {1, &got[1]}, {-1, nullptr}};
  ZbMatrixRequest* list = requests;
  // Frame 1.0 has no fraction, so slot 1 is taken without blending. The rotation flag added to
  // track 0 above has no effect on a type 7 motion: the root still turns by its node's 0x2000.
  zbGetMotionMatrices(tree_->Root(), work_, 1.0f, &list);
  Local root;
  root.t = {103, 0, 20};
  root.r = zbtest::RotXYZ(0x2000, 0, 0);
  root.s = {1, 3, 1};
  Local child;
  child.t = {103, 1, 20};
  EXPECT_TRUE(Near(got[0], root.M(), kTol));
  EXPECT_TRUE(Near(got[1], zbtest::Mul(child.M(), root.M()), kTol));
}

// The slot and the frame index the two motions' data: outside their frame counts the copy would write
// past the work motion or read past the source. Every refusal answers 0 and leaves the work motion alone.
TEST_F(ZbCopyTest, CopiesOutsideEitherMotionOrAcrossFamiliesAreRefused) {
  // This source has enough frames and tracks for the copy, so its family is the only ground for
  // refusing it.
  kit::ZbMotionWriter rotation(9, 3);
  rotation.Track({.flags = 9, .position = {{}, {}, {}}, .rotation = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}});
  rotation.Track({.flags = 9, .position = {{}, {}, {}}, .rotation = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}});
  kit::ZbMotionWriter noFamily(40, 3);
  const ZbMotion* full = full_.Motion();
  struct Case {
    const char* what;
    s32 slot;
    const ZbMotion* source;
    s32 frame;
  } const cases[] = {
      {"slot -1", -1, full, 0},
      {"slot at the work motion's frame count", 2, full, 0},
      {"slot far out", 0x40000000, full, 0},
      {"frame -1", 0, full, -1},
      {"frame at the source's frame count", 0, full, 3},
      {"source of another family", 0, rotation.Motion(), 0},
      {"source type without a family", 0, noFamily.Motion(), 0},
      {"no source", 0, nullptr, 0},
  };
  // The snapshot spans header, tracks and data, so a copy that set flags or wrote one node before
  // refusing would show. It is compared after each case to name the case that changed something.
  std::vector<u8> before(kWorkSize);
  std::memcpy(before.data(), work_, kWorkSize);
  for (const Case& c : cases) {
    EXPECT_EQ(zbMotionWorkCopyFrame(tree_->Root(), work_, c.slot, c.source, c.frame), 0) << c.what;
    EXPECT_EQ(std::memcmp(before.data(), work_, kWorkSize), 0) << c.what;
  }
  // The work motion's own type is checked too, not just the source's. With the type put back, the
  // last valid slot and the last valid frame are accepted, which shows that the limits are 2 and 3
  // and that the refusals above left the motion usable.
  work_->type = 10;
  EXPECT_EQ(zbMotionWorkCopyFrame(tree_->Root(), work_, 0, full, 0), 0);
  work_->type = 7;
  EXPECT_EQ(zbMotionWorkCopyFrame(tree_->Root(), work_, 1, full, 2), 1);
}

// A pose of five nodes for each family: its bytes, then drawn it queues what the motion queues at the
// copied frame.
TEST_F(ZbWorkTest, APoseKeepsOneFrameAndDrawsWhatTheMotionDrawsAtThatFrame) {
  zbtest::Models models;
  kit::NodeTree tree(FiveNodes(models.triangle->model()));
  // Each node costs a 16-byte track and one frame of values: 16 + 36 = 52 for type 7, 16 + 40 = 56
  // for type 13, and 16 + 32 = 48 for type 21, whose 30 bytes are rounded up. That makes 8 + 5 *
  // 48 = 248 for the last.
  struct Case {
    u16 type;
    u32 size;
  } const cases[] = {{7, 8 + 5 * 52}, {13, 8 + 5 * 56}, {21, 248}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    kit::ZbMotionWriter w(c.type, 3);
    for (int n = 0; n < 5; ++n) {
      // The second child carries positions only: the rest falls back to its node.
      kit::ZbTrack t{.flags = n == 3 ? u32(kZbPosition) : u32(c.type)};
      for (int f = 0; f < 3; ++f) {
        t.position.push_back({0.25f * f - 0.5f * n, 0.1f * n, 10.0f + f});
        if (c.type == 7) t.angle32.push_back({0x400 * f, -0x200 * n, 0x100 * (f + n)});
        // The real part comes first. Cosine and sine of the same value give a unit quaternion,
        // here a turn of 0.4 * f radians about y.
        if (c.type == 13) t.rotation.push_back({std::cos(0.2f * f), 0.0f, std::sin(0.2f * f), 0.0f});
        if (c.type == 21) t.angle16.push_back({s16(0x400 * f), s16(-0x200 * n), s16(0x100 * (f + n))});
        t.scale.push_back({1.0f + 0.1f * f, 1.0f, 1.0f + 0.05f * n});
      }
      w.Track(t);
    }
    const ZbMotion* m = w.Motion();
    ZbMotion* work = Own(zbCreateMotionWork(tree.Root(), m, 1));
    ASSERT_NE(work, nullptr);
    ASSERT_EQ(zbMotionWorkCopyFrame(tree.Root(), work, 0, m, 2), 1);
    ZbPose* pose = Own(zbCreatePose(tree.Root(), work));
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->type, c.type);
    EXPECT_EQ(pose->nodeCount, 5);
    EXPECT_EQ(pose->frameCount, 1);
    EXPECT_EQ(c.size, 8 + 5 * (16 + zbPoseValueBytes(zbMotionFamily(c.type))));
    // The pose's last bytes: the last node's scale.
    Vector3 lastScale;
    // If the computed size is right, the last 12 bytes are node 4's scale at source frame 2: x = 1
    // + 0.1 * 2 and z = 1 + 0.05 * 4.
    std::memcpy(&lastScale, reinterpret_cast<const u8*>(pose) + c.size - 12, sizeof lastScale);
    EXPECT_EQ(lastScale.x, 1.0f + 0.1f * 2);
    EXPECT_EQ(lastScale.z, 1.0f + 0.05f * 4);
    const auto motion = Drawn([&] { zbDrawMotion(tree.Root(), m, 2.0f, kZbDrawEasy); });
    const auto posed = Drawn([&] { EXPECT_EQ(zbDrawPose(tree.Root(), pose, kZbDrawEasy), 1); });
    // One run per node. Without this count, two empty recordings would also pass as equal.
    EXPECT_EQ(motion.size(), 5u);
    EXPECT_TRUE(SameRuns(posed, motion));
    // A pose is its own copy.
    std::memset(reinterpret_cast<u8*>(work) + 8, 0, 16 * 5);
    EXPECT_TRUE(SameRuns(Drawn([&] { zbDrawPose(tree.Root(), pose, kZbDrawEasy); }), motion));
  }
}

TEST_F(ZbWorkTest, PosesOfTooManyNodesOrOtherThanOneFrameAreRefused) {
  kit::ZbMotionWriter w(7, 1);
  const ZbMotion* m = w.Motion();
  std::vector<kit::NodeSpec> many(256, Node());
  kit::NodeTree tree256(many);
  ZbMotion* work256 = Own(zbCreateMotionWork(tree256.Root(), m, 1));
  ASSERT_NE(work256, nullptr);
  EXPECT_EQ(zbCreatePose(tree256.Root(), work256), nullptr);  // the count would not fit its byte
  many.pop_back();
  kit::NodeTree tree255(many);
  // The node count is taken from the tree, so a work motion made for 256 nodes also serves a tree
  // of 255, the largest count a byte holds.
  ZbPose* pose255 = Own(zbCreatePose(tree255.Root(), work256));
  ASSERT_NE(pose255, nullptr);
  EXPECT_EQ(pose255->nodeCount, 255);

  kit::NodeTree tree(FiveNodes());
  // A pose has room for one frame per node, so neither an empty work motion nor one of two frames
  // can become one.
  for (s32 frames : {0, 2}) {
    ZbMotion* work = Own(zbCreateMotionWork(tree.Root(), m, frames));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(zbCreatePose(tree.Root(), work), nullptr) << frames;
  }
  ZbMotion* work = Own(zbCreateMotionWork(tree.Root(), m, 1));
  // The type is changed after a valid creation, which leaves the node and frame counts acceptable
  // and the missing family as the only cause.
  work->type = 14;
  EXPECT_EQ(zbCreatePose(tree.Root(), work), nullptr);
  work->type = 200;
  EXPECT_EQ(zbCreatePose(tree.Root(), work), nullptr);
  EXPECT_EQ(zbCreatePose(tree.Root(), nullptr), nullptr);
}

TEST_F(ZbWorkTest, PosesOfTypesWithoutAFamilyOrDrawModesWithoutADrawerDrawNothing) {
  zbtest::Models models;
  kit::NodeTree tree({Node(models.triangle->model())});
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* m = w.Track({.flags = 1, .position = {{0, 0, 10}}}).Motion();
  ZbMotion* work = Own(zbCreateMotionWork(tree.Root(), m, 1));
  ASSERT_EQ(zbMotionWorkCopyFrame(tree.Root(), work, 0, m, 0), 1);
  ZbPose* pose = Own(zbCreatePose(tree.Root(), work));
  ASSERT_NE(pose, nullptr);
  // Shows that the pose does draw with a valid mode and type, so the empty recordings below come
  // from the bad argument alone.
  EXPECT_EQ(Drawn([&] { zbDrawPose(tree.Root(), pose, kZbDrawEasy); }).size(), 1u);
  // The return value is 1 even when nothing is drawn, so a caller cannot tell a refused pose from
  // a drawn one by it.
  for (s32 mode : {-1, 11}) EXPECT_TRUE(Drawn([&] { EXPECT_EQ(zbDrawPose(tree.Root(), pose, mode), 1); }).empty());
  pose->type = 0;
  EXPECT_TRUE(Drawn([&] { EXPECT_EQ(zbDrawPose(tree.Root(), pose, kZbDrawEasy), 1); }).empty());
  EXPECT_TRUE(Drawn([&] { EXPECT_EQ(zbDrawPose(tree.Root(), nullptr, kZbDrawEasy), 1); }).empty());
}

TEST_F(ZbWorkTest, SteppingWrapsOnceOrClampsAtTheEnds) {
  kit::ZbMotionWriter w(1, 30);
  const ZbMotion* m = w.Motion();
  // Without clamping, N = 30 is added or subtracted once: 29.5 + 1 = 30.5 becomes 0.5. If the
  // frame is still outside after that, it goes to the near end: 70 - 30 = 40 is stored as 0, and
  // -70 + 30 = -40 as 29. With clamping the highest frame is N - 1 = 29, so 29.5 is cut back,
  // although wrapping allows it as a frame between the last and the first.
  struct Case {
    float frame, step;
    s32 clamp;
    float stored;
    s32 result;
  } const cases[] = {
      {29.5f, 1.0f, 0, 0.5f, 0},   {0.5f, -1.0f, 0, 29.5f, 0}, {0.0f, 70.0f, 0, 0.0f, 0},  // 40 after one wrap
      {0.0f, -70.0f, 0, 29.0f, 0},                                                         // still below 0
      {10.0f, 5.0f, 0, 15.0f, 0},  {29.0f, 1.0f, 0, 0.0f, 0},  {28.5f, 1.0f, 1, 29.0f, 1},
      {28.0f, 1.0f, 1, 29.0f, 0},  // landing on N - 1 exactly
      {0.5f, -1.0f, 1, 0.0f, 1},   {0.0f, 0.0f, 1, 0.0f, 0},   {12.0f, 0.5f, 1, 12.5f, 0},
  };
  for (const Case& c : cases) {
    float f = c.frame;
    // The result is 1 only where clamping cut the frame. Reaching an end exactly, as 28 + 1 = 29
    // does, gives 0, and so does a wrap.
    EXPECT_EQ(zbStepMotionFrame(m, &f, c.step, c.clamp), c.result) << c.frame << " + " << c.step;
    EXPECT_EQ(f, c.stored) << c.frame << " + " << c.step << " clamp " << c.clamp;
  }
}

TEST_F(ZbWorkTest, RangeSteppingWrapsWithThePeriodLastMinusFirstAndRefusesAnEmptyRange) {
  kit::ZbMotionWriter w(1, 30);
  const ZbMotion* m = w.Motion();
  // The period here is last - first, not the frame count: in [10, 20], 20.5 becomes 10.5 and 5
  // becomes 15, and in [10, 29], 30.5 - 19 = 11.5. The last frame itself lies inside the range, so
  // 20 stays 20 and does not become 10.
  struct Case {
    float frame, step, first, last;
    s32 clamp;
    float stored;
    s32 result;
  } const cases[] = {
      {19.5f, 1.0f, 10, 20, 0, 10.5f, 0}, {20.0f, 0.0f, 10, 20, 0, 20.0f, 0},  {10.5f, -1.0f, 10, 20, 0, 19.5f, 0},
      {15.0f, 1.0f, 10, 20, 0, 16.0f, 0}, {5.0f, 0.0f, 10, 20, 0, 15.0f, 0},   {29.5f, 1.0f, 10, 29, 0, 11.5f, 0},
      {19.5f, 1.0f, 10, 20, 1, 20.0f, 1}, {10.5f, -1.0f, 10, 20, 1, 10.0f, 1}, {15.0f, 1.0f, 10, 20, 1, 16.0f, 0},
      {20.0f, 0.0f, 10, 20, 1, 20.0f, 0}, {28.5f, 1.0f, 0, 40, 1, 40.0f, 1},  // past N - 1: the last frame given
  };
  for (const Case& c : cases) {
    float f = c.frame;
    EXPECT_EQ(zbStepMotionFrameRange(m, &f, c.step, c.first, c.last, c.clamp), c.result) << c.frame;
    EXPECT_EQ(f, c.stored) << c.frame << " + " << c.step << " in [" << c.first << ", " << c.last << "]";
  }
  // With first >= last the wrap could never end: refused, the frame stays.
  for (auto range : {std::pair{20.0f, 10.0f}, std::pair{10.0f, 10.0f}, std::pair{std::nanf(""), 10.0f}}) {
    // Clamping is refused as well, although it needs no period. The NaN range matters because a
    // NaN compares false both ways, so a test written as first >= last would let it through.
    for (s32 clamp : {0, 1}) {
      float f = 15.0f;
      EXPECT_EQ(zbStepMotionFrameRange(m, &f, 1.0f, range.first, range.second, clamp), 0);
      EXPECT_EQ(f, 15.0f);
    }
  }
  // A frame so large that the period is lost in its rounding ends the wrap instead of looping.
  float huge = 1e30f;
  // Neighbouring floats near 1e30 lie far more than 1 apart, so subtracting the period of 1 gives
  // the same value back. Infinity behaves alike. Only the result is checked here, not the frame
  // left behind.
  EXPECT_EQ(zbStepMotionFrameRange(m, &huge, 0.0f, 10.0f, 11.0f, 0), 0);
  float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(zbStepMotionFrameRange(m, &inf, 0.0f, 10.0f, 11.0f, 0), 0);
}

// ---- Converting keyed motions.

TEST_F(ZbWorkTest, ConvertedKeysHoldFromTheirFrameToTheNextKeysFrame) {
  // Two sibling nodes, the second with a null key list, so the data starts behind two tracks at 8
  // + 32. Keys are held and not blended: frames 0 to 9 repeat the key of frame 0, and frames 10
  // and 11 the key of frame 10.
  kit::NodeTree tree({Node(), Node()});
  kit::MotionWriter w(kMotionPosition, 1, 12);
  w.Block({kit::Points({{0, 1, 1, 1}, {10, 2, 2, 2}})});
  w.Block({kit::NullList()});
  ZbMotion* m = Own(zbConvertCnkMotion(tree.Root(), w.Record()));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, 1);
  EXPECT_EQ(m->frameCount, 12);
  EXPECT_EQ(At(m->tracks), At(m) + 8);
  const ZbMotionTrack& t = m->tracks[0];
  EXPECT_EQ(t.flags, kZbPosition);
  EXPECT_EQ(At(t.position), At(m) + 8 + 32);
  for (int j = 0; j < 12; ++j) EXPECT_EQ(t.position[j].y, j < 10 ? 1.0f : 2.0f) << j;
  EXPECT_EQ(m->tracks[1].flags, 0u);
  EXPECT_EQ(m->tracks[1].position, nullptr);
  // The converted motion draws like any other: frame 9 holds the first key.
  Matrix44 got;
  ZbMatrixRequest requests[] = {{0, &got}, {-1, nullptr}};
  ZbMatrixRequest* list = requests;
  zbGetMotionMatrices(tree.Root(), m, 9.0f, &list);
  EXPECT_TRUE(Near(got, zbtest::Translation(1, 1, 1), kTol));
}

TEST_F(ZbWorkTest, TheKeyCursorMovesOnlyToAKeyOfTheNextFrameAndHoldsTheLastKey) {
  kit::NodeTree tree({Node()});
  kit::MotionWriter w(kMotionPosition, 1, 9);
  // Frame 0 takes the first key whatever that key's frame; each later key comes in at its own frame.
  w.Block({kit::Points({{3, 1, 0, 0}, {4, 2, 0, 0}, {5, 3, 0, 0}, {7, 4, 0, 0}})});
  ZbMotion* m = Own(zbConvertCnkMotion(tree.Root(), w.Record()));
  ASSERT_NE(m, nullptr);
  // Traced by frame: 0 to 3 hold the key of frame 3, 4 and 5 bring their own keys, 6 has none and
  // holds the value 3, 7 brings the last key and 8 holds it.
  const float want[9] = {1, 1, 1, 1, 2, 3, 3, 4, 4};
  for (int j = 0; j < 9; ++j) EXPECT_EQ(m->tracks[0].position[j].x, want[j]) << j;
}

// The converter by the channel flags: flags 0 to 7 through the map 0, 0, 1, 1, 2, 2, 2, 2; with 0x2000,
// 3 or 4 by the scale flag; anything else none. The lists come in the order position, rotation, scale.
TEST_F(ZbWorkTest, TheChannelFlagsPickTheConverterAndItsOutputType) {
  kit::NodeTree tree({Node()});
  // The output type's bits are the channels it carries, so the number of lists follows from it: 1
  // has one, 3 and 9 have two, 7 and 13 have three. Flags 0 still read one list as positions.
  struct Case {
    u16 flags;
    u16 type;
    u32 lists;
  } const cases[] = {
      {0, 1, 1}, {1, 1, 1}, {2, 3, 2},      {3, 3, 2},      {4, 7, 3},       {5, 7, 3},
      {6, 7, 3}, {7, 7, 3}, {0x2000, 9, 2}, {0x2001, 9, 2}, {0x2004, 13, 3}, {0x2007, 13, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const bool rotation = c.flags & kMotionQuaternion;
    kit::MotionWriter w(c.flags, 1, 3);
    // The second position key comes at frame 2 and the second rotation key at frame 1, so each
    // channel must keep its own key cursor. At frame 1 the position still holds its first key
    // while the rotation already has its second.
    std::vector<kit::KeyList> lists = {kit::Points({{0, 1, 2, 3}, {2, 4, 5, 6}})};
    if (c.lists >= 2)
      lists.push_back(rotation ? kit::Rotations({{0, 0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 0, 0, 0}})
                               : kit::Angles({{0, 0x100, 0x200, 0x300}, {1, -1, -2, -3}}));
    if (c.lists == 3) lists.push_back(kit::Points({{0, 2, 2, 2}}));
    w.Block(lists);
    ZbMotion* m = Own(zbConvertCnkMotion(tree.Root(), w.Record()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, c.type);
    const ZbMotionTrack& t = m->tracks[0];
    const u32 rotationFlag = rotation ? kZbRotation : kZbAngle32;
    EXPECT_EQ(t.flags, kZbPosition | (c.lists >= 2 ? rotationFlag : 0) | (c.lists == 3 ? u32(kZbScale) : 0u));
    // Data node by node, channel by channel in list order.
    const uintptr_t data = At(m) + 8 + 16;
    EXPECT_EQ(At(t.position), data);
    EXPECT_EQ(t.position[1].z, 3.0f);
    EXPECT_EQ(t.position[2].x, 4.0f);
    if (c.lists >= 2) {
      // Three frames of 12-byte positions come first, hence 36. Rotations then take 3 * 16 = 48
      // bytes as quaternions or 3 * 12 = 36 as angles, which places the scales.
      EXPECT_EQ(At(t.rotation), data + 36);
      if (rotation) {
        const float* q = static_cast<const float*>(t.rotation);
        EXPECT_EQ(q[0], 0.5f);
        EXPECT_EQ(q[4], 1.0f);  // frame 1: the second key, 16 bytes a record
        EXPECT_EQ(q[11], 0.0f);
      } else {
        const s32* a = static_cast<const s32*>(t.rotation);
        EXPECT_EQ(a[2], 0x300);
        EXPECT_EQ(a[3], -1);
        EXPECT_EQ(a[8], -3);
      }
    }
    if (c.lists == 3) {
      EXPECT_EQ(At(t.scale), data + 36 + (rotation ? 48 : 36));
      EXPECT_EQ(t.scale[2].y, 2.0f);
    }
  }
  // 0xFF and 0x1FFF contain the three low channel bits as well, so the flags have to be judged as
  // a whole; masking them would accept these values.
  for (u16 flags : {8, 0x10, 0x1000, 0xFF, 0x1FFF}) {
    kit::MotionWriter w(flags, 1, 3);
    w.Block({kit::Points({{0, 1, 2, 3}})});
    EXPECT_EQ(zbConvertCnkMotion(tree.Root(), w.Record()), nullptr) << flags;
  }
}

// A list with a pointer but no keys has no key to hold: its channel is left out (a reader of its first
// key would read before the list's end). The record's frame count keeps its low 16 bits.
TEST_F(ZbWorkTest, EmptyKeyListsAreAbsentAndTheFrameCountKeepsItsLow16Bits) {
  kit::NodeTree tree({Node()});
  kit::MotionWriter w(kMotionPosition | kMotionAngle | kMotionScale, 3, 0x10003);
  w.Block({kit::EmptyList(), kit::Angles({{0, 1, 2, 3}}), kit::NullList()});
  ZbMotion* m = Own(zbConvertCnkMotion(tree.Root(), w.Record()));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->frameCount, 3);
  const ZbMotionTrack& t = m->tracks[0];
  EXPECT_EQ(t.flags, kZbAngle32);
  EXPECT_EQ(t.position, nullptr);
  // An absent channel takes no space: the angles begin right behind the single track, where
  // positions would otherwise lie. Index 8 is the z of the third frame, held from the only key.
  EXPECT_EQ(At(t.rotation), At(m) + 8 + 16);
  EXPECT_EQ(static_cast<const s32*>(t.rotation)[8], 3);
  EXPECT_EQ(zbConvertCnkMotion(tree.Root(), nullptr), nullptr);
}

}  // namespace
