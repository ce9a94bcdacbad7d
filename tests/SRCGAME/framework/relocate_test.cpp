/*
 * Checks how data blocks copied into the mapped image have their stored offsets turned into
 * addresses in place. A typical test builds a block of offsets with DataBlock, copies it to a
 * nominal address with Place, runs a relocate function there and compares words of the image with
 * the untouched offsets in the block plus the base. The order matters: the image is mapped first,
 * and trees are relocated before the motions that walk them. Getters then look characters up in
 * the relocated blocks, so they also depend on what the player slots hold. Refused input shows up
 * in two ways, as a word left as stored or cut to 0 and as a recorded assertion.
 */
#include "SRCGAME/framework/relocate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "kit/data_block.h"
#include "kit/reports.h"

namespace {

using kit::DataBlock;

constexpr u32 kFree = 0x20300000;  // a place of the image no fixed address uses

// Two kinds of location are in use. A nominal address goes through ImagePtr for access by the
// test, while the value ImageAddress gives for it is what relocation adds to offsets. Expected
// words are therefore written as base + offset, and the places to look at as at + offset.
class RelocateTest : public testing::Test {
 protected:
  void SetUp() override {
    // The mapping has to succeed before the clears below, since they write through ImagePtr.
    // ASSERT leaves SetUp at once on failure, so nothing is written to an unmapped image.
    ASSERT_TRUE(dvMapMemory());
    // Zeroing the start of the slots, the common block and the free area gives known contents
    // before a block is placed. The lookup tests need this, because a block is recognised by its
    // magic and an old one would answer for its characters.
    for (u32 slot : kPlayerSlotBase) std::memset(ImagePtr(slot), 0, 0x2000);
    std::memset(ImagePtr(kCommonBlockAddress), 0, 0x1000);
    std::memset(ImagePtr(kFree), 0, 0x100000);
  }
  // The other suites map the image themselves.
  void TearDown() override { dvUnmapMemory(); }
  // Copies the block to a nominal image address; answers its base as relocation sees it.
  static u32 Place(u32 nominal, const DataBlock& b) {
    // The builder's own bytes are not changed by relocation, which works on the image copy. That
    // is why b.Word(x) still gives the original offset after the call and can serve as the
    // expected value.
    std::memcpy(ImagePtr(nominal), b.bytes.data(), b.bytes.size());
    return ImageAddress(nominal);
  }
  static u32 W(u32 nominal) {
    u32 v;
    // Copied byte by byte instead of read through a u32 pointer, because some tests look at words
    // off a 4-byte boundary, such as the one at kFree + 22.
    std::memcpy(&v, ImagePtr(nominal), 4);
    return v;
  }
  static void SetW(u32 nominal, u32 v) { std::memcpy(ImagePtr(nominal), &v, 4); }
  // Looks at the assertions held so far, not at those of the last call. A test that goes through
  // several cases and counts reports must call Clear before each case.
  static bool Reported() { return !kit::RecordedReports().assertions.empty(); }
};

TEST_F(RelocateTest, PtexBlockTurnsEveryOffsetIntoAnAddress) {
  DataBlock b(12);
  std::vector<u32> lists;
  const std::vector<u8> pvr(40, 0x11);
  // The first list gets two textures and the second gets one, so the inner loop further down sees
  // two different counts. The offsets of the lists come back in lists, for use in the records.
  const u32 group = kit::AddTextureGroup(b, {{pvr, pvr}, {pvr}}, &lists);
  kit::PtexRecord r0;
  r0.id = 3;
  r0.list = lists[0];
  r0.slots[3] = lists[1];
  kit::PtexRecord r1;
  r1.id = 5;
  r1.list = lists[1];
  kit::FinishPtex(b, group, {r0, r1});
  const u32 at = kPlayerSlotBase[0];
  const u32 base = Place(at, b);

  // The header's words at 4 and 8 hold the offsets of the group and of the record table. The call
  // rewrites both in the image, so from here on the offsets are taken from b.
  TextureGroupItem* answered = texBlockRelocate(ImagePtr(at));
  EXPECT_EQ(W(at + 4), base + group);
  EXPECT_EQ(W(at + 8), base + b.Word(8));
  EXPECT_EQ(static_cast<void*>(answered), ImagePtr(at + group));
  for (u32 i = 0; i < 2; ++i) {
    // A group item is 8 bytes: the offset of its list, then the offset of an array of data
    // offsets. That array has as many words as the list's count, which is why the count at list +
    // 4 bounds the inner loop and must not be rebased.
    const u32 item = at + group + 8 * i;
    EXPECT_EQ(W(item), base + lists[i]) << "item " << i;
    EXPECT_EQ(W(item + 4), base + b.Word(group + 8 * i + 4));
    EXPECT_EQ(W(at + lists[i]), base + b.Word(lists[i])) << "entry array of list " << i;
    EXPECT_EQ(W(at + lists[i] + 4), b.Word(lists[i] + 4)) << "count stays";
    const u32 data = b.Word(group + 8 * i + 4);
    for (u32 j = 0; j < b.Word(lists[i] + 4); ++j) EXPECT_EQ(W(at + data + 4 * j), base + b.Word(data + 4 * j));
  }
  EXPECT_EQ(W(at + group + 16), 0u) << "the end word stays 0";
  const u32 table = b.Word(8);
  EXPECT_EQ(W(at + table), 3u);
  EXPECT_EQ(W(at + table + 4), base + lists[0]);
  // Slots start 8 bytes into a record, after the id and the list, so slot 3 lies at 8 + 4 * 3 =
  // 20. Records are 100 bytes apart: the second starts at table + 100, and the word that ends the
  // table is at table + 200.
  EXPECT_EQ(W(at + table + 8 + 12), base + lists[1]);
  EXPECT_EQ(W(at + table + 8), 0u) << "an empty slot stays 0";
  EXPECT_EQ(W(at + table + 100 + 4), base + lists[1]);
  EXPECT_EQ(W(at + table + 200), 0xFFFFFFFFu);
  EXPECT_FALSE(Reported());

  EXPECT_EQ(playTexFind(5), ImagePtr<PtexTextureRecord>(at + table + 100));
  EXPECT_EQ(playTexList(3), ImagePtr<TextureList>(at + lists[0]));
  EXPECT_EQ(playTexSlot3(3), ImagePtr<TextureList>(at + lists[1]));
  // Group 0 with index 3 names the same word as slot 3, so both getters must answer the second
  // list.
  EXPECT_EQ(playTexGroup0(3, 3), ImagePtr<TextureList>(at + lists[1]));
  EXPECT_EQ(playTexSlot7(3), nullptr);
}

// A 'PLAY' block with every kind of the typed list.
struct PlayFixture {
  // The header takes the first 12 bytes, so no resource can have offset 0. This leaves 0 free to
  // mean an absent one in the records and links.
  DataBlock b{12};
  u32 model, chunkA, chunkB, root, child, sibling, treeB;
  u32 motions, motion, keyA, keyB, keyC;
  u32 motionsB, motionOfB;
  u32 data6, items, itemData, dataSecond, second, secondTarget, dataRoot, dataChild, plainData;
  u32 set, setTree, link, linkData, linkChild, set236;
  u32 shapes, shape, shapeKey;
  kit::PlayRecord record;

  // Parts are added from the leaves up, because a parent can store the offset of a child only once
  // the child has been added.
  PlayFixture() {
    chunkA = kit::AddBytes(b, 16);
    chunkB = kit::AddBytes(b, 16);
    model = kit::AddModel(b, chunkA, chunkB);
    sibling = kit::AddNode(b, 0);
    child = kit::AddNode(b, 0);
    root = kit::AddNode(b, model, child, sibling);
    treeB = kit::AddNode(b, 0);
    keyA = kit::AddBytes(b, 24);
    keyB = kit::AddBytes(b, 24);
    keyC = kit::AddBytes(b, 24);
    // Tree A has three nodes: root, its child, its sibling.
    motion = kit::AddZbMotion(b, {{keyA, 0, 0}, {0, keyB, 0}, {0, 0, keyC}});
    // Entry 0 is a real motion, entry 7 is absent as -1 and the rest are absent as 0, so one array
    // covers both ways of marking an absent motion.
    std::vector<u32> array(kPlayMotionsA, 0);
    array[0] = motion;
    array[7] = 0xFFFFFFFFu;
    motions = b.Words(array);
    motionOfB = kit::AddZbMotion(b, {{keyA, keyB, keyC}});
    motionsB = b.Words({0, motionOfB, 0});
    itemData = kit::AddBytes(b, 8);
    dataSecond = kit::AddBytes(b, 8);
    data6 = kit::AddDataArray(b, dataSecond, {itemData, 0});
    items = b.Word(data6 + 4);
    secondTarget = kit::AddBytes(b, 8);
    second = b.Words({secondTarget});
    plainData = kit::AddBytes(b, 8);
    dataChild = kit::AddDataRecord(b, 1, plainData, 0, 0, 0);
    dataRoot = kit::AddDataRecord(b, 6, data6, second, dataChild, 0);
    linkData = kit::AddBytes(b, 8);
    linkChild = kit::AddLink(b, linkData, 0, 0);
    link = kit::AddLink(b, 0, linkChild, 0);
    setTree = kit::AddNode(b, 0);
    set236 = kit::AddBytes(b, 8);
    set = kit::AddModelSet(b, set236, 0, setTree, link);
    shapeKey = kit::AddBytes(b, 8);
    shape = kit::AddShapeMotion(b, 2, {{shapeKey, 0}});
    shapes = b.Words({shape, 0});
    record.id = 4;
    record.model = root;
    record.slots[7] = treeB;
    record.slots[23] = motions;
    // Groups are runs of four slots, so group 5 with index 2 is slot 4 * 5 + 2 = 22, the one
    // playDataGroup5(4, 2) reads back.
    record.slots[4 * 5 + 2] = set;
    // The order of the pairs matters for motions: type 3 follows the tree of type 1, and type 4
    // that of type 2, because a motion array is relocated along a tree met earlier in the list.
    // Putting an array before its tree would leave it unrelocated.
    kit::FinishPlay(b, {{1, root}, {3, motions}, {2, treeB}, {4, motionsB}, {5, dataRoot}, {6, set}, {7, shapes}},
                    {record});
  }
};

TEST_F(RelocateTest, PlayBlockRelocatesEveryTypedResourceAndTheTable) {
  PlayFixture f;
  const u32 at = kPlayerSlotBase[0] + kPlayBlockOffset;
  const u32 base = Place(at, f.b);
  playBlockRelocate(ImagePtr(at));
  EXPECT_FALSE(Reported()) << kit::RecordedReports().assertions.front();
  // The list is made of 8-byte pairs of type and offset, so pair i has its offset word at list + 8
  // * i + 4. Tree B is pair 2, at 8 * 2 + 4 = 20, and the model set is pair 5, at 44.
  const u32 list = f.b.Word(4);
  // Trees, data tree and model set: the pair's offset word becomes the address.
  EXPECT_EQ(W(at + list + 4), base + f.root);
  EXPECT_EQ(W(at + list + 20), base + f.treeB);
  EXPECT_EQ(W(at + list + 36), base + f.dataRoot);
  EXPECT_EQ(W(at + list + 44), base + f.set);
  // Motion and shape arrays: the offset stays, the array is relocated.
  EXPECT_EQ(W(at + list + 12), f.motions);
  EXPECT_EQ(W(at + list + 52), f.shapes);

  // Node tree A.
  EXPECT_EQ(W(at + f.root + 4), base + f.model);
  EXPECT_EQ(W(at + f.model), base + f.chunkA);
  EXPECT_EQ(W(at + f.model + 4), base + f.chunkB);
  EXPECT_EQ(W(at + f.root + 44), base + f.child);
  EXPECT_EQ(W(at + f.root + 48), base + f.sibling);
  EXPECT_EQ(W(at + f.child + 4), 0u) << "no model stays 0";

  // Motions of tree A: key entries in tree order root, child, sibling.
  EXPECT_EQ(W(at + f.motions), base + f.motion);
  EXPECT_EQ(W(at + f.motions + 4), 0u);
  EXPECT_EQ(W(at + f.motions + 28), 0xFFFFFFFFu) << "an absent motion stays -1";
  // A key entry is 16 bytes: the channel flags, then three key offsets at 4, 8 and 12. The child
  // is the second node visited, so its second channel is at keys + 16 + 8, and the sibling's third
  // is at keys + 32 + 12. Each node has a key in a different channel, so a wrong visiting order
  // would show.
  const u32 keys = f.b.Word(f.motion + 4);
  EXPECT_EQ(W(at + f.motion + 4), base + keys);
  EXPECT_EQ(W(at + keys + 4), base + f.keyA);
  EXPECT_EQ(W(at + keys + 8), 0u) << "a key offset of 0 stays 0";
  EXPECT_EQ(W(at + keys + 16 + 8), base + f.keyB);
  EXPECT_EQ(W(at + keys + 32 + 12), base + f.keyC);
  EXPECT_EQ(W(at + keys), 7u) << "the channel flags stay";
  // The motion of tree B.
  EXPECT_EQ(W(at + f.motionsB + 4), base + f.motionOfB);
  const u32 keysB = f.b.Word(f.motionOfB + 4);
  EXPECT_EQ(W(at + keysB + 12), base + f.keyC);

  // Data tree: type 6 array rule, second offset and its target, child.
  EXPECT_EQ(W(at + f.dataRoot + 4), base + f.data6);
  EXPECT_EQ(W(at + f.data6 + 4), base + f.items);
  EXPECT_EQ(W(at + f.data6), base + f.dataSecond);
  EXPECT_EQ(W(at + f.items + 24), base + f.itemData);
  EXPECT_EQ(W(at + f.items + 36 + 24), 0u);
  EXPECT_EQ(W(at + f.dataRoot + 8), base + f.second);
  EXPECT_EQ(W(at + f.second), base + f.secondTarget);
  EXPECT_EQ(W(at + f.dataRoot + 60), base + f.dataChild);
  EXPECT_EQ(W(at + f.dataChild + 4), base + f.plainData);
  EXPECT_EQ(W(at + f.dataRoot + 64), 0u);

  // Model set.
  EXPECT_EQ(W(at + f.set + 236), base + f.set236);
  EXPECT_EQ(W(at + f.set + 244), 0u);
  EXPECT_EQ(W(at + f.set + 252), base + f.setTree);
  EXPECT_EQ(W(at + f.set + 256), base + f.link);
  EXPECT_EQ(W(at + f.link), 0u);
  EXPECT_EQ(W(at + f.link + 4), base + f.linkChild);
  EXPECT_EQ(W(at + f.linkChild), base + f.linkData);

  // Shape motion without a tree: one node's entry of 2 offsets and 2 counts.
  EXPECT_EQ(W(at + f.shapes), base + f.shape);
  const u32 shapeKeys = f.b.Word(f.shape);
  EXPECT_EQ(W(at + f.shape), base + shapeKeys);
  EXPECT_EQ(W(at + shapeKeys), base + f.shapeKey);
  EXPECT_EQ(W(at + shapeKeys + 8), 1u) << "key counts stay";

  // The resource table and its getters.
  EXPECT_EQ(playDataModel(4), ImagePtr<ObjectNode>(at + f.root));
  EXPECT_EQ(playDataSlot7(4), ImagePtr(at + f.treeB));
  EXPECT_EQ(playDataSlot23(4), ImagePtr(at + f.motions));
  EXPECT_EQ(playDataGroup5(4, 2), ImagePtr(at + f.set));
  EXPECT_EQ(playDataSlot3(4), nullptr);
  ObjectNode* tree = playDataModel(4);
  EXPECT_EQ(tree->child, ImagePtr<ObjectNode>(at + f.child));
  EXPECT_EQ(tree->model->polygonList, ImagePtr(at + f.chunkB));
}

TEST_F(RelocateTest, MotionArrayBeforeItsTreeStaysAsStored) {
  DataBlock b(12);
  const u32 key = kit::AddBytes(b, 8);
  const u32 node = kit::AddNode(b, 0);
  const u32 motion = kit::AddZbMotion(b, {{key, 0, 0}});
  std::vector<u32> array(kPlayMotionsA, 0);
  array[3] = motion;
  const u32 motions = b.Words(array);
  // Both arrays name the same motion, so its key list would change if either array were processed.
  // The check on motion + 4 below covers both at once.
  const u32 motionsB = b.Words({motion, 0, 0});
  kit::FinishPlay(b, {{3, motions}, {4, motionsB}, {1, node}}, {});
  const u32 at = kPlayerSlotBase[1] + kPlayBlockOffset;
  const u32 base = Place(at, b);
  playBlockRelocate(ImagePtr(at));
  EXPECT_EQ(W(at + motions + 12), motion) << "met before tree A";
  EXPECT_EQ(W(at + motionsB), motion) << "no tree B at all";
  EXPECT_EQ(W(at + motion + 4), b.Word(motion + 4));
  EXPECT_EQ(W(at + b.Word(4) + 20), base + node) << "the tree after it is relocated";
}

TEST_F(RelocateTest, AbsentItemsStayMinusOne) {
  struct Case {
    const char* what;
    void (*call)(void* slot);
  };
  // The lambdas give three functions with different parameters one common shape. The motion case
  // passes a null tree, which is acceptable here because an absent motion has no key entries to
  // match with nodes.
  const Case cases[] = {
      {"nodeTreeRelocate", [](void* s) { nodeTreeRelocate(s, 0, ImageAddress(kFree)); }},
      {"motionRelocate", [](void* s) { motionRelocate(nullptr, s, 0, ImageAddress(kFree)); }},
      {"modelSetRelocate", [](void* s) { modelSetRelocate(s, 0, ImageAddress(kFree)); }},
  };
  for (const Case& c : cases) {
    u32 slot = 0xFFFFFFFFu;
    c.call(&slot);
    EXPECT_EQ(slot, 0xFFFFFFFFu) << c.what;
    slot = 0;
    c.call(&slot);
    EXPECT_EQ(slot, 0u) << c.what << " with 0";
  }
  EXPECT_FALSE(Reported());

  // The model set's tree word of -1 stays while the rest moves.
  DataBlock b(16);
  const u32 extra = kit::AddBytes(b, 8);
  // A tree word of -1 and a link word of 0 are two ways to say absent within one set. Both must
  // survive while the word at 236, beside them, is rebased.
  const u32 set = kit::AddModelSet(b, extra, extra, 0xFFFFFFFFu, 0);
  const u32 base = Place(kFree, b);
  u32 slot = set;
  modelSetRelocate(&slot, 0, base);
  EXPECT_EQ(slot, base + set);
  EXPECT_EQ(W(kFree + set + 252), 0xFFFFFFFFu);
  EXPECT_EQ(W(kFree + set + 256), 0u);
  EXPECT_EQ(W(kFree + set + 236), base + extra);
}

TEST_F(RelocateTest, SlotsMoveFromTheOldBaseToTheNewOne) {
  // An enemy kind's static slot names data of its previous slot; the data is read fresh at the new one.
  DataBlock b(16);
  const u32 model = kit::AddModel(b, 0, 0);
  const u32 node = kit::AddNode(b, model);
  const u32 record = kit::AddDataRecord(b, 1, 0, 0, 0, 0);
  const u32 base = Place(kFree, b);
  // A slot's offset is its value minus the old base, so old + node becomes base + node. Words
  // inside the data are still plain offsets and get the new base alone, as the node's model word
  // shows. With an old base of 0, as in most other tests, the slot holds a plain offset too.
  const u32 old = ImageAddress(0x20A00000);
  u32 tree = old + node;
  nodeTreeRelocate(&tree, old, base);
  EXPECT_EQ(tree, base + node);
  EXPECT_EQ(W(kFree + node + 4), base + model);
  u32 data = old + record;
  dataTreeRelocate(&data, old, base);
  EXPECT_EQ(data, base + record);
  EXPECT_FALSE(Reported());
}

TEST_F(RelocateTest, ShapeMotionsAlongATreeAndKeyedEntriesById) {
  DataBlock b(16);
  const u32 k0 = kit::AddBytes(b, 8), k1 = kit::AddBytes(b, 8), k2 = kit::AddBytes(b, 8);
  const u32 leaf = kit::AddNode(b, 0);
  const u32 root = kit::AddNode(b, 0, leaf, 0);
  const u32 shape = kit::AddShapeMotion(b, 1, {{k0}, {k1}});
  const u32 shapes = b.Words({shape, 0});
  // Entries {id, two key offsets}: the root takes the first (id 0), the second has id 1 and is not taken.
  const u32 entries = b.Words({0, k0, k1, 1, k2, k2});
  const u32 keyed = b.Words({entries});
  const u32 base = Place(kFree, b);
  u32 tree = root;
  // The tree has to come first: the shape walk goes from node to node through the child link,
  // which is a usable address only after this call.
  nodeTreeRelocate(&tree, 0, base);
  shapeMotionListRelocate(ImagePtr(kFree + shapes), ImagePtr<ObjectNode>(kFree + root), 0, base);
  // With one offset and one count a node's entry is 8 bytes, so the leaf's entry starts at list +
  // 8, and the root's count at list + 4 stays 1.
  const u32 list = b.Word(shape);
  EXPECT_EQ(W(kFree + shapes), base + shape);
  EXPECT_EQ(W(kFree + list), base + k0);
  EXPECT_EQ(W(kFree + list + 8), base + k1) << "the second node's entry";
  EXPECT_EQ(W(kFree + list + 4), 1u);

  u32 slot = keyed;
  motionIdRelocate(ImagePtr<ObjectNode>(kFree + root), &slot, 0, base);
  EXPECT_EQ(slot, base + keyed);
  EXPECT_EQ(W(kFree + keyed), base + entries);
  EXPECT_EQ(W(kFree + entries + 4), base + k0);
  EXPECT_EQ(W(kFree + entries + 8), base + k1);
  EXPECT_EQ(W(kFree + entries + 16), k2) << "an entry whose id is not 0 is not taken";
  EXPECT_FALSE(Reported());
}

TEST_F(RelocateTest, CharacterHeldInSlotsZeroAndTwoIsFoundInSlotZero) {
  PlayResourceRecord* found[kPlayerSlotCount] = {};
  for (int slot : {0, 2}) {
    DataBlock b(12);
    const u32 node = kit::AddNode(b, 0);
    kit::PlayRecord other;
    // Gives ids 9 and 11, so that next to the shared character 6 each slot holds one the other
    // lacks. Finding 11 shows that the search goes on past slot 0.
    other.id = 9 + slot;
    kit::PlayRecord r;
    r.id = 6;
    r.model = node;
    r.slots[15] = node;
    kit::FinishPlay(b, {{1, node}}, {other, r});
    const u32 at = kPlayerSlotBase[slot] + kPlayBlockOffset;
    Place(at, b);
    playBlockRelocate(ImagePtr(at));
    // Word 8 of the header is the offset of the record table. Character 6 is the second record
    // there, hence the + 1, and found[slot] - 1 is the other character.
    found[slot] = ImagePtr<PlayResourceRecord>(at + b.Word(8)) + 1;
  }
  EXPECT_EQ(playDataFind(6), found[0]);
  EXPECT_EQ(playDataFind(11), found[2] - 1) << "a character only slot 2 holds";
  EXPECT_EQ(playDataSlot15(6), playDataModel(6));
  EXPECT_EQ(playDataModel(6), found[0]->model);
  // A slot whose magic does not match is passed over.
  SetW(kPlayerSlotBase[0] + kPlayBlockOffset, 0);
  EXPECT_EQ(playDataFind(6), found[2]);
}

TEST_F(RelocateTest, GettersForACharacterNoSlotHoldsAnswerNull) {
  // Nothing loaded: no slot holds a character, and every getter answers null rather than reading.
  EXPECT_EQ(playDataFind(1), nullptr);
  EXPECT_EQ(playTexFind(1), nullptr);
  // Getters of one signature are gathered in an array so that the same null check runs over them.
  // A getter for a further slot or group has to be added here to be covered.
  void* (*data[])(s32) = {playDataSlot3,  playDataSlot7,  playDataSlot11, playDataSlot15, playDataSlot19,
                          playDataSlot23, playDataSlot24, playDataSlot25, playDataSlot26, playDataSlot27,
                          playDataSlot28, playDataSlot29, playDataSlot30, playDataSlot31, playDataSlot32};
  for (auto get : data) EXPECT_EQ(get(1), nullptr);
  void* (*groups[])(s32, s32) = {playDataGroup0, playDataGroup1, playDataGroup2,
                                 playDataGroup3, playDataGroup4, playDataGroup5};
  for (auto get : groups) EXPECT_EQ(get(1, 0), nullptr);
  TextureList* (*tex[])(s32) = {playTexList, playTexSlot3, playTexSlot7, playTexSlot11, playTexSlot15, playTexSlot19};
  for (auto get : tex) EXPECT_EQ(get(1), nullptr);
  TextureList* (*texGroups[])(s32, s32) = {playTexGroup0, playTexGroup1, playTexGroup2,
                                           playTexGroup3, playTexGroup4, playTexGroup5};
  for (auto get : texGroups) EXPECT_EQ(get(1, 0), nullptr);
  EXPECT_EQ(playDataModel(1), nullptr);
  EXPECT_FALSE(Reported());
  // An index beyond the group or the record is refused.
  EXPECT_EQ(playDataGroup2(1, 4), nullptr);
  // Index 3 fits a group of four, but here it would be slot 5 * 4 + 3 = 23, at byte 8 + 4 * 23 =
  // 100, just past the end of a 100-byte texture record.
  EXPECT_EQ(playTexGroup5(1, 3), nullptr);
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 2u);
}

TEST_F(RelocateTest, CommonBlockAndItsPointerTable) {
  DataBlock b(16);
  std::vector<u32> lists;
  const u32 group = kit::AddTextureGroup(b, {{std::vector<u8>(32, 1)}}, &lists);
  const u32 first = kit::AddBytes(b, 8);
  const u32 third = kit::AddBytes(b, 8);
  kit::FinishCommon(b, group, {first, 0, third});
  const u32 base = Place(kCommonBlockAddress, b);
  const u32 table = b.Word(12);
  EXPECT_EQ(commonBlockRelocate(), ImagePtr<TextureGroupItem>(kCommonBlockAddress + group));
  EXPECT_EQ(W(kCommonBlockAddress + 12), base + table);
  EXPECT_EQ(W(kCommonBlockAddress + 8), 3u);
  EXPECT_EQ(W(kCommonBlockAddress + group), base + lists[0]);
  EXPECT_EQ(commonDataEntry(0), ImagePtr(kCommonBlockAddress + first));
  // The table word for index 1 is at table + 4 * 1. A caller therefore gets a non-null pointer for
  // an empty entry and cannot use null to detect it.
  EXPECT_EQ(commonDataEntry(1), ImagePtr(kCommonBlockAddress + table + 4)) << "a 0 entry answers its own slot";
  EXPECT_EQ(commonDataEntry(2), ImagePtr(kCommonBlockAddress + third));
  EXPECT_FALSE(Reported());
  // With a count of 3 the valid indices are 0 to 2. Both the first index past the end and a
  // negative one answer null, with one report apiece.
  EXPECT_EQ(commonDataEntry(3), nullptr);
  EXPECT_EQ(commonDataEntry(-1), nullptr);
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 2u);
}

TEST_F(RelocateTest, AddressesOutsideTheImageAreRefused) {
  const u32 room = host::kImageSize - (kFree - host::kNominalImageBase);  // bytes from kFree to the end
  struct Case {
    const char* what;
    u32 model, child, sibling;
  };
  // An offset equal to room gives the first address past the image. The straddling cases start
  // inside but do not fit: a 52-byte node at room - 20 has 20 bytes left. In the last case the
  // 32-bit sum wraps: with a base of 0x20300000, adding 0xF0000000 gives 0x10300000, which lies
  // below the base.
  const Case cases[] = {
      {"child past the end", 0, room, 0},           {"sibling past the end", 0, 0, room + 0x1000},
      {"model straddling the end", room - 8, 0, 0}, {"child straddling the end", 0, room - 20, 0},
      {"offset wrapping round", 0, 0, 0xF0000000u},
  };
  for (const Case& c : cases) {
    kit::RecordedReports().Clear();
    std::memset(ImagePtr(kFree), 0, 0x1000);
    DataBlock b(16);
    const u32 node = kit::AddNode(b, c.model, c.child, c.sibling);
    const u32 base = Place(kFree, b);
    u32 slot = node;
    nodeTreeRelocate(&slot, 0, base);
    // The node itself is inside the image, so its slot is still rebased. A refused link costs that
    // link alone, keeps its stored offset and makes exactly one report.
    EXPECT_EQ(slot, base + node) << c.what;
    EXPECT_EQ(W(kFree + node + 4), c.model) << c.what << ": left as stored";
    EXPECT_EQ(W(kFree + node + 44), c.child) << c.what;
    EXPECT_EQ(W(kFree + node + 48), c.sibling) << c.what;
    EXPECT_EQ(kit::RecordedReports().assertions.size(), 1u) << c.what;
  }
  // A slot naming a tree outside the image is not followed at all.
  kit::RecordedReports().Clear();
  u32 slot = room;
  nodeTreeRelocate(&slot, 0, ImageAddress(kFree));
  EXPECT_EQ(slot, room);
  EXPECT_TRUE(Reported());
  // A block at the very end of the image: the header is read, its table offset points past the end.
  kit::RecordedReports().Clear();
  // The 12-byte header ends exactly at the end of the image, so reading it is allowed. Its table
  // offset of 16 then points 4 bytes past the end, and the word must stay 16.
  const u32 last = host::kNominalImageBase + host::kImageSize - 12;
  SetW(last, kPlayMagic);
  SetW(last + 4, 0);
  SetW(last + 8, 16);
  playBlockRelocate(ImagePtr(last));
  EXPECT_EQ(W(last + 8), 16u);
  EXPECT_TRUE(Reported());
}

TEST_F(RelocateTest, LoopingChainsEnd) {
  // Two siblings naming each other, and a node that is its own child.
  DataBlock b(16);
  // Two nodes that name each other cannot both be added after their target. Space for the first is
  // reserved, the second is added with the first's offset, and the first's sibling word is filled
  // in afterwards.
  const u32 a = b.Reserve(52);
  const u32 c = kit::AddNode(b, 0, 0, a);
  b.Word(a + 48, c);
  b.Word(a + 32, 0x3F800000);
  const u32 self = b.Reserve(52);
  b.Word(self + 44, self);
  const u32 key = kit::AddBytes(b, 8);
  // Four key entries for a loop of two nodes: a walk that went round again would rebase the third
  // entry, at keys + 32, where the check on keys + 36 would see it.
  const u32 motion = kit::AddZbMotion(b, std::vector<std::array<u32, 3>>(4, {key, 0, 0}));
  const u32 base = Place(kFree, b);
  u32 slot = a;
  nodeTreeRelocate(&slot, 0, base);
  EXPECT_EQ(W(kFree + a + 48), base + c);
  EXPECT_EQ(W(kFree + c + 48), 0u) << "the link back to the first node is cut";
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("node tree without loops (a link to a node met before is cut)"));
  // The motion walk visits the two nodes once each.
  u32 m = motion;
  // Runs after the tree's relocation on purpose, because it follows the links that call has
  // rebased and relies on the loop being cut already.
  motionRelocate(ImagePtr<ObjectNode>(kFree + a), &m, 0, base);
  const u32 keys = b.Word(motion + 4);
  EXPECT_EQ(W(kFree + keys + 4), base + key);
  EXPECT_EQ(W(kFree + keys + 20), base + key);
  EXPECT_EQ(W(kFree + keys + 36), key) << "the walk stopped after the two nodes";

  u32 own = self;
  nodeTreeRelocate(&own, 0, base);
  EXPECT_EQ(W(kFree + self + 44), 0u) << "a node that is its own child loses the link";

  // A loop kept in the tree would never end a draw walk: after relocation the tree's node count is finite.
  s32 nodes = 0;
  zbCountNodes(ImagePtr<ObjectNode>(kFree + a), &nodes);
  EXPECT_EQ(nodes, 2);
}

TEST_F(RelocateTest, ANodeOfTwoParentsIsRelocatedOnce) {
  // Two siblings whose child is the same node: the second link is cut, the shared node moved only once.
  DataBlock b(16);
  const u32 shared = kit::AddNode(b, 0, 0, 0);
  const u32 second = kit::AddNode(b, 0, shared, 0);
  const u32 first = kit::AddNode(b, 0, shared, second);
  const u32 base = Place(kFree, b);
  u32 slot = first;
  nodeTreeRelocate(&slot, 0, base);
  const u32 firstChild = W(kFree + first + 44), secondChild = W(kFree + second + 44);
  // Which parent keeps the child depends on the order of the walk, so the test leaves that open
  // and asks that exactly one does. A rebased link in both would mean the shared node had been
  // reached twice.
  EXPECT_TRUE((firstChild == base + shared) != (secondChild == base + shared)) << "one parent keeps it";
  EXPECT_TRUE(firstChild == 0 || secondChild == 0) << "the other link is cut";
  EXPECT_TRUE(Reported());
}

TEST_F(RelocateTest, WordsOffA4ByteBoundaryAreRelocatedAsStored) {
  // Offsets that name places between words are followed as they are, without a word read out of line.
  const u32 node = 18;
  DataBlock b(node + 52);
  const u32 model = kit::AddModel(b, 0, 0);
  b.Word(node + 4, model);
  const u32 base = Place(kFree, b);
  u32 slot = node;
  nodeTreeRelocate(&slot, 0, base);
  EXPECT_EQ(slot, base + node);
  EXPECT_EQ(W(kFree + node + 4), base + model);
  EXPECT_FALSE(Reported());
}

TEST_F(RelocateTest, BlockHeadersOverlappedByTheirGroupAnswerTheGroupAsChecked) {
  // A group at offset 1 overlaps the header: its first item's data word is the header's group word, which
  // the walk rebases once more, out of the image. The block answers the group it checked.
  struct Case {
    const char* what;
    u32 nominal;
    u32 header;  // bytes of the header
    // The common block's function takes no argument because its address is fixed, so a lambda
    // drops the pointer to give both cases the same signature.
    TextureGroupItem* (*relocate)(void* block);
  } cases[] = {
      {"'PTEX' block", kPlayerSlotBase[1], 12, texBlockRelocate},
      {"common block", kCommonBlockAddress, 16, [](void*) { return commonBlockRelocate(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::RecordedReports().Clear();
    DataBlock b(c.header);
    b.Word(0, 0xCF1E415Fu);
    // With the group at 1, the first item's two words take bytes 1 to 4 and 5 to 8, overlapping
    // the header word at 4 to 7. Rebasing the item changes that word, so an answer read back from
    // the header after the walk would be wrong.
    b.Word(4, 1);
    Place(c.nominal, b);
    TextureGroupItem* group = c.relocate(ImagePtr(c.nominal));
    EXPECT_EQ(group, reinterpret_cast<TextureGroupItem*>(ImagePtr(c.nominal + 1)));
    EXPECT_NE(W(c.nominal + 4), ImageAddress(c.nominal + 1)) << "the header's word was rebased again";
  }
}

TEST_F(RelocateTest, DataTreeWalksChildrenAndTheNextChain) {
  DataBlock b(16);
  const u32 d = kit::AddBytes(b, 4);
  // The tree has three levels down from the first record and a next chain of three records. Two
  // records name the same data d, and each has its own word at 4 to rebase, so sharing plain data
  // makes no report, unlike a shared node.
  const u32 third = kit::AddDataRecord(b, 2, d, 0, 0, 0);
  const u32 grandchild = kit::AddDataRecord(b, 2, d, 0, 0, 0);
  const u32 child = kit::AddDataRecord(b, 2, 0, 0, grandchild, 0);
  const u32 second = kit::AddDataRecord(b, 2, 0, 0, 0, third);
  const u32 first = kit::AddDataRecord(b, 2, 0, 0, child, second);
  const u32 base = Place(kFree, b);
  u32 slot = first;
  dataTreeRelocate(&slot, 0, base);
  EXPECT_EQ(slot, base + first);
  EXPECT_EQ(W(kFree + first + 60), base + child);
  EXPECT_EQ(W(kFree + child + 60), base + grandchild);
  EXPECT_EQ(W(kFree + grandchild + 4), base + d);
  EXPECT_EQ(W(kFree + first + 64), base + second);
  EXPECT_EQ(W(kFree + second + 64), base + third);
  EXPECT_EQ(W(kFree + third + 4), base + d);
  EXPECT_FALSE(Reported());
}

}  // namespace
