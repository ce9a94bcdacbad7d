#include "SRCGAME/framework/relocate.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMotion.h"

namespace {

u32 Address(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }
template <typename T = u32>
T* At(u32 address, u32 offset = 0) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address + offset));
}
u32 Word(u32 address, u32 offset = 0) {
  u32 v;
  std::memcpy(&v, At<u8>(address, offset), 4);
  return v;
}
// Words of loaded data are read and written whatever their alignment: the data decides where they are.
u32 Load(const void* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
void Store(void* p, u32 v) { std::memcpy(p, &v, 4); }
u16 Half(u32 address, u32 offset) {
  u16 v;
  std::memcpy(&v, At<u8>(address, offset), 2);
  return v;
}

constexpr u32 kNone = 0xFFFFFFFFu;

// Rebases one word: a non-zero value v becomes v - oldBase + newBase when that address and the bytes of
// the record it names lie inside the image. Answers whether the word now names such a record; a refusal
// leaves the word as stored and is reported.
bool Rebase(u32* word, u32 oldBase, u32 newBase, u64 bytes, const char* what) {
  const u32 v = Load(word);
  if (v == 0) return false;
  const u32 moved = v - oldBase + newBase;
  if (!imageHolds(moved, bytes ? bytes : 1)) {
    ZT_CHECK_TEXT(false, what);
    return false;
  }
  Store(word, moved);
  return true;
}
bool Offset(u32 address, u32 offset, u32 base, u64 bytes, const char* what) {
  return Rebase(At(address, offset), 0, base, bytes, what);
}

// A record inside the image that a walk began in the image may read; the walk ends where one would not.
bool Readable(u32 address, u64 bytes, const char* what) { return ZT_CHECK_TEXT(imageHolds(address, bytes), what); }

// The object node tree at root (already an address): models with their two chunk lists, children and
// siblings, all offsets from base.
void NodeTree(u32 root, u32 base) {
  std::vector<u32> pending{root};
  // Every node the walk has reached. A link to one of them (a tree that loops, or a node of two parents)
  // is cut: the drawing and motion walks follow links without checks, and a second rebase would move the
  // node's words out of the image.
  std::unordered_set<u32> reached{root};
  auto link = [&](u32 node, u32 offset, const char* what) {
    const u32 stored = Word(node, offset);
    if (stored != 0 && reached.count(stored + base)) {
      ZT_CHECK_TEXT(false, "node tree without loops (a link to a node met before is cut)");
      Store(At(node, offset), 0);
      return;
    }
    if (Offset(node, offset, base, sizeof(ObjectNode), what)) {
      reached.insert(Word(node, offset));
      pending.push_back(Word(node, offset));
    }
  };
  while (!pending.empty()) {
    const u32 node = pending.back();
    pending.pop_back();
    if (Offset(node, offsetof(ObjectNode, model), base, sizeof(ChunkModel), "model inside the image")) {
      const u32 model = Word(node, offsetof(ObjectNode, model));
      Offset(model, offsetof(ChunkModel, vertexList), base, 4, "vertex chunk list inside the image");
      Offset(model, offsetof(ChunkModel, polygonList), base, 4, "polygon chunk list inside the image");
    }
    link(node, offsetof(ObjectNode, sibling), "sibling node inside the image");
    // Pushed last so that a node's children are done before its next sibling.
    link(node, offsetof(ObjectNode, child), "child node inside the image");
  }
}

// Calls visit for every node of the tree in depth-first order (a node, its children, its next sibling)
// while visit answers true; nodes that do not lie inside the image are not followed, and a node met a
// second time (a tree that loops) ends the walk.
template <typename Visit>
void WalkTree(const ObjectNode* tree, Visit visit) {
  if (!tree) return;
  std::vector<const ObjectNode*> pending{tree};
  std::unordered_set<const ObjectNode*> met;
  while (!pending.empty()) {
    const ObjectNode* node = pending.back();
    pending.pop_back();
    if (!Readable(Address(node), sizeof(ObjectNode), "tree node inside the image")) continue;
    if (!ZT_CHECK_TEXT(met.insert(node).second, "each tree node met once")) return;
    if (!visit()) return;
    if (const u32 sibling = Word(Address(node), offsetof(ObjectNode, sibling)))
      pending.push_back(At<ObjectNode>(sibling));
    if (const u32 child = Word(Address(node), offsetof(ObjectNode, child))) pending.push_back(At<ObjectNode>(child));
  }
}

// The key entries of a motion along its tree: each node takes the next entry of entrySize bytes, whose
// words at the given offsets are key-data offsets from base.
void KeyEntries(const ObjectNode* tree, u32 keys, u32 entrySize, const u32* words, s32 wordCount, u32 base) {
  u32 entry = keys;
  WalkTree(tree, [&] {
    if (!Readable(entry, entrySize, "motion key entry inside the image")) return false;
    for (s32 i = 0; i < wordCount; ++i) Offset(entry, words[i], base, 4, "motion key data inside the image");
    entry += entrySize;
    return true;
  });
}

// Without a tree the motion covers one node.
void ShapeMotion(u32* slot, const ObjectNode* tree, u32 oldBase, u32 newBase) {
  if (!Rebase(slot, oldBase, newBase, sizeof(MotionRecord), "shape motion inside the image")) return;
  const u32 motion = Load(slot);
  const u32 kinds = Half(motion, offsetof(MotionRecord, kind)) & 0xF;
  if (!ZT_CHECK_TEXT(kinds >= 1 && kinds <= 5, "shape motion key kinds 1..5")) return;
  const u32 entrySize = 8 * kinds;
  if (!Offset(motion, offsetof(MotionRecord, keyTable), newBase, entrySize, "shape motion key list inside the image"))
    return;
  const u32 words[5] = {0, 4, 8, 12, 16};
  const u32 keys = Word(motion, offsetof(MotionRecord, keyTable));
  if (tree) {
    KeyEntries(tree, keys, entrySize, words, static_cast<s32>(kinds), newBase);
  } else {
    // The one node's entry lies inside the image: the key-list check covered it.
    for (u32 i = 0; i < kinds; ++i) Offset(keys, words[i], newBase, 4, "motion key data inside the image");
  }
}

// A data tree at root with offsets from base, along its next chain, children first.
void DataTree(u32 root, u32 base) {
  std::vector<u32> pending{root};
  while (!pending.empty()) {
    const u32 record = pending.back();
    pending.pop_back();
    const u16 type = Half(record, offsetof(DataTreeRecord, type));
    if (Offset(record, offsetof(DataTreeRecord, data), base, type == 6 ? sizeof(DataTreeArray) : 4,
               "data-tree data inside the image") &&
        type == 6) {
      const u32 array = Word(record, offsetof(DataTreeRecord, data));
      const u32 count = Half(array, offsetof(DataTreeArray, count));
      if (Offset(array, offsetof(DataTreeArray, items), base, u64(count) * kDataTreeItemSize,
                 "data-tree items inside the image")) {
        const u32 items = Word(array, offsetof(DataTreeArray, items));
        for (u32 i = 0; i < count; ++i)
          Offset(items + i * kDataTreeItemSize, kDataTreeItemOffset, base, 4, "data-tree item data inside the image");
      }
      Offset(array, offsetof(DataTreeArray, second), base, 4, "data-tree array data inside the image");
    }
    if (Offset(record, offsetof(DataTreeRecord, second), base, 4, "data-tree second data inside the image"))
      Offset(Word(record, offsetof(DataTreeRecord, second)), 0, base, 4, "data-tree second target inside the image");
    if (Offset(record, offsetof(DataTreeRecord, next), base, sizeof(DataTreeRecord),
               "next data-tree record inside the image"))
      pending.push_back(Word(record, offsetof(DataTreeRecord, next)));
    if (Offset(record, offsetof(DataTreeRecord, child), base, sizeof(DataTreeRecord),
               "child data-tree record inside the image"))
      pending.push_back(Word(record, offsetof(DataTreeRecord, child)));
  }
}

// A model set's link list: records {data, child, next}, offsets from base.
void LinkList(u32 root, u32 base) {
  std::vector<u32> pending{root};
  while (!pending.empty()) {
    const u32 record = pending.back();
    pending.pop_back();
    Offset(record, 0, base, 4, "link data inside the image");
    if (Offset(record, 8, base, 12, "next link inside the image")) pending.push_back(Word(record, 8));
    if (Offset(record, 4, base, 12, "child link inside the image")) pending.push_back(Word(record, 4));
  }
}

// A texture group of a block at base: items {list, data array} until a 0 word; each list's entry array
// and its count data offsets.
void TextureGroup(u32 group, u32 base) {
  for (u32 item = group; Readable(item, sizeof(TextureGroupItem), "texture group item inside the image");
       item += sizeof(TextureGroupItem)) {
    if (Word(item) == 0) break;
    u32 count = 0;
    bool listed = false;
    if (Offset(item, offsetof(TextureGroupItem, list), base, sizeof(TextureList), "texture list inside the image")) {
      const u32 list = Word(item, offsetof(TextureGroupItem, list));
      count = Word(list, offsetof(TextureList, count));
      listed = Offset(list, offsetof(TextureList, entries), base, u64(count) * sizeof(TextureNameEntry),
                      "texture list entries inside the image");
    }
    if (Offset(item, offsetof(TextureGroupItem, data), base, listed ? u64(count) * 4 : 4,
               "texture data addresses inside the image") &&
        listed) {
      const u32 data = Word(item, offsetof(TextureGroupItem, data));
      for (u32 j = 0; j < count; ++j) Offset(data, j * 4, base, 4, "texture data inside the image");
    }
  }
}

// Table records of recordSize bytes from table until one whose id is negative; words 1..words of each are
// offsets from base naming records of at least named bytes.
void RecordTable(u32 table, u32 recordSize, u32 words, u32 base, u64 named, const char* what) {
  for (u32 record = table; Readable(record, recordSize, what); record += recordSize) {
    if (static_cast<s32>(Word(record)) < 0) break;
    for (u32 k = 1; k <= words; ++k) Offset(record, 4 * k, base, named, "table entry inside the image");
  }
}

bool NodeTreeSlot(u32* slot, u32 oldBase, u32 newBase) {
  if (Load(slot) == kNone) return false;
  if (!Rebase(slot, oldBase, newBase, sizeof(ObjectNode), "node tree inside the image")) return false;
  NodeTree(Load(slot), newBase);
  return true;
}

u32 Base(void* block) { return Address(block); }

}  // namespace

bool imageHolds(u32 address, u64 bytes) {
  return address >= host::kImageBase && u64(address) + bytes <= u64(host::kImageBase) + host::kImageSize;
}

void nodeTreeRelocate(void* slot, u32 oldBase, u32 newBase) { NodeTreeSlot(static_cast<u32*>(slot), oldBase, newBase); }

void motionRelocate(ObjectNode* tree, void* slot, u32 oldBase, u32 newBase) {
  u32* word = static_cast<u32*>(slot);
  if (Load(word) == kNone) return;
  if (!Rebase(word, oldBase, newBase, 8, "motion inside the image")) return;
  const u32 motion = Load(word);
  if (!Offset(motion, 4, newBase, 16, "motion key list inside the image")) return;
  const u32 words[3] = {4, 8, 12};
  KeyEntries(tree, Word(motion, 4), 16, words, 3, newBase);
}

void dataTreeRelocate(void* slot, u32 oldBase, u32 newBase) {
  u32* word = static_cast<u32*>(slot);
  if (!Rebase(word, oldBase, newBase, sizeof(DataTreeRecord), "data tree inside the image")) return;
  DataTree(Load(word), newBase);
}

void modelSetRelocate(void* slot, u32 oldBase, u32 newBase) {
  u32* word = static_cast<u32*>(slot);
  if (Load(word) == kNone) return;
  if (!Rebase(word, oldBase, newBase, kModelSetSize, "model set inside the image")) return;
  const u32 set = Load(word);
  Rebase(At(set, kModelSetWordA), oldBase, newBase, 4, "model set data inside the image");
  Rebase(At(set, kModelSetWordB), oldBase, newBase, 4, "model set data inside the image");
  NodeTreeSlot(At(set, kModelSetTree), oldBase, newBase);
  if (Rebase(At(set, kModelSetLinks), oldBase, newBase, 12, "model set links inside the image"))
    LinkList(Word(set, kModelSetLinks), newBase);
}

void shapeMotionRelocate(void* slot, u32 oldBase, u32 newBase) {
  ShapeMotion(static_cast<u32*>(slot), nullptr, oldBase, newBase);
}

void shapeMotionListRelocate(void* slots, ObjectNode* tree, u32 oldBase, u32 newBase) {
  const u32 first = Address(slots);
  const bool inImage = imageHolds(first, 4);
  for (u32 at = first;; at += 4) {
    // An array inside the image ends where the image does.
    if (inImage && !Readable(at, 4, "shape motion slot inside the image")) break;
    if (Load(At(at)) == 0) break;
    ShapeMotion(At(at), tree, oldBase, newBase);
  }
}

void motionListRelocate(s32 count, void* slots, ObjectNode* tree, u32 oldBase, u32 newBase) {
  u32* words = static_cast<u32*>(slots);
  for (s32 i = 0; i < count; ++i)
    if (Load(&words[i]) != 0) motionRelocate(tree, &words[i], oldBase, newBase);
}

void motionIdRelocate(ObjectNode* tree, void* slot, u32 oldBase, u32 newBase) {
  u32* word = static_cast<u32*>(slot);
  if (!Rebase(word, oldBase, newBase, 4, "motion inside the image")) return;
  const u32 motion = Load(word);
  if (!Offset(motion, 0, newBase, 12, "motion key entries inside the image")) return;
  u32 entry = Word(motion);
  WalkTree(tree, [&] {
    if (!Readable(entry, 12, "motion key entry inside the image")) return false;
    // A node takes the entry only while its id word is 0; the entry then waits for no further node.
    if (Word(entry) == 0) {
      Offset(entry, 4, newBase, 4, "motion key data inside the image");
      Offset(entry, 8, newBase, 4, "motion key data inside the image");
      entry += 12;
    }
    return true;
  });
}

TextureGroupItem* texBlockRelocate(void* block) {
  const u32 base = Base(block);
  if (!Readable(base, sizeof(PtexBlockHeader), "'PTEX' block inside the image")) return nullptr;
  const bool grouped =
      Offset(base, offsetof(PtexBlockHeader, group), base, sizeof(TextureGroupItem), "texture group inside the image");
  const bool tabled =
      Offset(base, offsetof(PtexBlockHeader, table), base, sizeof(PtexTextureRecord), "texture table inside the image");
  // The group and the table as they were checked: records that overlap the header may rebase its words
  // once more while they are walked.
  const u32 group = grouped ? Word(base, offsetof(PtexBlockHeader, group)) : 0;
  const u32 table = tabled ? Word(base, offsetof(PtexBlockHeader, table)) : 0;
  if (grouped) TextureGroup(group, base);
  if (tabled)
    RecordTable(table, sizeof(PtexTextureRecord), 1 + kPtexSlotCount, base, sizeof(TextureList),
                "texture record inside the image");
  return grouped ? At<TextureGroupItem>(group) : nullptr;
}

void playBlockRelocate(void* block) {
  const u32 base = Base(block);
  if (!Readable(base, sizeof(PlayBlockHeader), "'PLAY' block inside the image")) return;
  const bool tabled = Offset(base, offsetof(PlayBlockHeader, table), base, sizeof(PlayResourceRecord),
                             "resource table inside the image");
  const bool listed = Offset(base, offsetof(PlayBlockHeader, list), base, sizeof(PlayTypedPair),
                             "typed resource list inside the image");
  if (listed) {
    ObjectNode* treeA = nullptr;
    ObjectNode* treeB = nullptr;
    for (u32 pair = Word(base, offsetof(PlayBlockHeader, list));
         Readable(pair, sizeof(PlayTypedPair), "typed resource pair inside the image"); pair += sizeof(PlayTypedPair)) {
      const s32 type = static_cast<s32>(Word(pair));
      u32* offset = At(pair, offsetof(PlayTypedPair, offset));
      if (type == 0 || Load(offset) == 0) break;
      switch (type) {
        case 1:
        case 2:
          if (NodeTreeSlot(offset, 0, base)) {
            ObjectNode*& tree = type == 1 ? treeA : treeB;
            if (!tree) tree = At<ObjectNode>(Load(offset));
          }
          break;
        case 3:
        case 4: {
          // A motion array met before its tree stays as stored.
          ObjectNode* tree = type == 3 ? treeA : treeB;
          const s32 count = type == 3 ? kPlayMotionsA : kPlayMotionsB;
          const u32 array = Load(offset) + base;
          if (tree && Readable(array, u64(count) * 4, "motion array inside the image"))
            motionListRelocate(count, At(array), tree, 0, base);
          break;
        }
        case 5: dataTreeRelocate(offset, 0, base); break;
        case 6: modelSetRelocate(offset, 0, base); break;
        case 7: {
          const u32 array = Load(offset) + base;
          if (Readable(array, 4, "shape motion array inside the image"))
            shapeMotionListRelocate(At(array), nullptr, 0, base);
          break;
        }
        default: ZT_CHECK_TEXT(false, "typed resource type 1..7"); break;
      }
    }
  }
  if (tabled)
    RecordTable(Word(base, offsetof(PlayBlockHeader, table)), sizeof(PlayResourceRecord), 1 + kPlaySlotCount, base, 4,
                "resource record inside the image");
}

TextureGroupItem* commonBlockRelocate() {
  const u32 base = ImageAddress(kCommonBlockAddress);
  const s32 count = static_cast<s32>(Word(base, offsetof(CommonBlockHeader, count)));
  const bool tabled =
      ZT_CHECK_TEXT(count >= 0, "common pointer table count not negative") &&
      Offset(base, offsetof(CommonBlockHeader, table), base, u64(count) * 4, "common pointer table inside the image");
  const bool grouped = Offset(base, offsetof(CommonBlockHeader, group), base, sizeof(TextureGroupItem),
                              "common texture group inside the image");
  // As for 'PTEX' blocks: the group and the table as they were checked.
  const u32 group = grouped ? Word(base, offsetof(CommonBlockHeader, group)) : 0;
  const u32 table = tabled ? Word(base, offsetof(CommonBlockHeader, table)) : 0;
  if (grouped) TextureGroup(group, base);
  if (tabled)
    for (s32 i = 0; i < count; ++i) Offset(table, 4 * u32(i), base, 4, "common data inside the image");
  return grouped ? At<TextureGroupItem>(group) : nullptr;
}

void* commonDataEntry(s32 index) {
  const CommonBlockHeader* header = ImagePtr<CommonBlockHeader>(kCommonBlockAddress);
  if (!ZT_CHECK_TEXT(index >= 0 && index < header->count, "common data index inside the table")) return nullptr;
  void** table = header->table;
  if (!ZT_CHECK_TEXT(imageRecord(table, u64(header->count) * 4), "common pointer table relocated")) return nullptr;
  return table[index] ? table[index] : static_cast<void*>(&table[index]);
}

PlayResourceRecord* playDataFind(s32 character) {
  for (u32 slot : kPlayerSlotBase) {
    const PlayBlockHeader* header = ImagePtr<PlayBlockHeader>(slot + kPlayBlockOffset);
    if (header->magic != kPlayMagic) continue;
    for (PlayResourceRecord* record = header->table; imageRecord(record, sizeof *record) && record->id >= 0; ++record)
      if (record->id == character) return record;
  }
  return nullptr;
}

PtexTextureRecord* playTexFind(s32 character) {
  for (u32 slot : kPlayerSlotBase) {
    const PtexBlockHeader* header = ImagePtr<PtexBlockHeader>(slot);
    if (header->magic != kPtexMagic) continue;
    for (PtexTextureRecord* record = header->table; imageRecord(record, sizeof *record) && record->id >= 0; ++record)
      if (record->id == character) return record;
  }
  return nullptr;
}

namespace {

void* DataSlot(s32 character, s32 n) {
  const PlayResourceRecord* record = playDataFind(character);
  return record ? record->slots[n] : nullptr;
}
void* DataGroup(s32 character, s32 group, s32 i) {
  if (!ZT_CHECK_TEXT(i >= 0 && i < 4, "group index 0..3")) return nullptr;
  return DataSlot(character, 4 * group + i);
}
TextureList* TexSlot(s32 character, s32 n) {
  const PtexTextureRecord* record = playTexFind(character);
  return record ? record->slots[n] : nullptr;
}
TextureList* TexGroup(s32 character, s32 group, s32 i) {
  if (!ZT_CHECK_TEXT(i >= 0 && 4 * group + i < kPtexSlotCount, "texture slot inside the record")) return nullptr;
  return TexSlot(character, 4 * group + i);
}

}  // namespace

ObjectNode* playDataModel(s32 character) {
  const PlayResourceRecord* record = playDataFind(character);
  return record ? record->model : nullptr;
}

#define PLAY_DATA_SLOT(n) \
  void* playDataSlot##n(s32 character) { return DataSlot(character, n); }
PLAY_DATA_SLOT(3)
PLAY_DATA_SLOT(7)
PLAY_DATA_SLOT(11)
PLAY_DATA_SLOT(15)
PLAY_DATA_SLOT(19)
PLAY_DATA_SLOT(23)
PLAY_DATA_SLOT(24)
PLAY_DATA_SLOT(25)
PLAY_DATA_SLOT(26)
PLAY_DATA_SLOT(27)
PLAY_DATA_SLOT(28)
PLAY_DATA_SLOT(29)
PLAY_DATA_SLOT(30)
PLAY_DATA_SLOT(31)
PLAY_DATA_SLOT(32)
#undef PLAY_DATA_SLOT

#define PLAY_DATA_GROUP(g) \
  void* playDataGroup##g(s32 character, s32 i) { return DataGroup(character, g, i); }
PLAY_DATA_GROUP(0)
PLAY_DATA_GROUP(1)
PLAY_DATA_GROUP(2)
PLAY_DATA_GROUP(3)
PLAY_DATA_GROUP(4)
PLAY_DATA_GROUP(5)
#undef PLAY_DATA_GROUP

TextureList* playTexList(s32 character) {
  const PtexTextureRecord* record = playTexFind(character);
  return record ? record->list : nullptr;
}

#define PLAY_TEX_SLOT(n) \
  TextureList* playTexSlot##n(s32 character) { return TexSlot(character, n); }
PLAY_TEX_SLOT(3)
PLAY_TEX_SLOT(7)
PLAY_TEX_SLOT(11)
PLAY_TEX_SLOT(15)
PLAY_TEX_SLOT(19)
#undef PLAY_TEX_SLOT

#define PLAY_TEX_GROUP(g) \
  TextureList* playTexGroup##g(s32 character, s32 i) { return TexGroup(character, g, i); }
PLAY_TEX_GROUP(0)
PLAY_TEX_GROUP(1)
PLAY_TEX_GROUP(2)
PLAY_TEX_GROUP(3)
PLAY_TEX_GROUP(4)
PLAY_TEX_GROUP(5)
#undef PLAY_TEX_GROUP
