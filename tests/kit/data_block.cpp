/*
 * Grows a byte vector into a block whose records refer to each other by offset. Reserve hands out
 * zeroed, aligned space, and the Add functions fill it and return the offset for the record that
 * will point at it, so children are generally built before parents. The Finish functions come
 * last, since they write the header from offsets known only then. Offsets are kept instead of
 * pointers because each growth may move the bytes.
 */
#include "kit/data_block.h"

#include <cstring>

namespace kit {

namespace {

// Stored low byte first, these words read as the letters PTEX and PLAY.
constexpr uint32_t kPtexMagic = 0x58455450;
constexpr uint32_t kPlayMagic = 0x59414C50;

}  // namespace

// A nonempty header also keeps records away from offset 0, which stands for no child or sibling in
// a node.
DataBlock::DataBlock(uint32_t header) : bytes(header, 0) {}

// Pads the end to a multiple of 4 before taking the offset: with 5 bytes present, reserving 6
// returns 8 and leaves a size of 14. The new bytes are zero, and the builders rely on that for
// fields they do not write and for end markers.
uint32_t DataBlock::Reserve(uint32_t count) {
  while (bytes.size() % 4) bytes.push_back(0);
  const uint32_t at = size();
  bytes.resize(bytes.size() + count, 0);
  return at;
}

uint32_t DataBlock::Append(const std::vector<uint8_t>& data) {
  const uint32_t at = Reserve(static_cast<uint32_t>(data.size()));
  if (!data.empty()) std::memcpy(bytes.data() + at, data.data(), data.size());
  return at;
}

uint32_t DataBlock::Words(const std::vector<uint32_t>& words) {
  const uint32_t at = Reserve(static_cast<uint32_t>(words.size() * 4));
  for (size_t i = 0; i < words.size(); ++i) Word(at + static_cast<uint32_t>(i * 4), words[i]);
  return at;
}

// Grows the block when the word lies past the end, unlike Half and the reading overload, which
// need their bytes to exist already.
void DataBlock::Word(uint32_t at, uint32_t value) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
  std::memcpy(bytes.data() + at, &value, 4);
}

uint32_t DataBlock::Word(uint32_t at) const {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

void DataBlock::Half(uint32_t at, uint16_t value) { std::memcpy(bytes.data() + at, &value, 2); }

// Bytes 8 to 31 stay zero, while the scale is written as the bit pattern of 1.0f because Word
// takes integers.
uint32_t AddNode(DataBlock& b, uint32_t model, uint32_t child, uint32_t sibling, uint32_t flags) {
  const uint32_t at = b.Reserve(52);
  b.Word(at, flags);
  b.Word(at + 4, model);
  b.Word(at + 32, 0x3F800000);  // scale 1
  b.Word(at + 36, 0x3F800000);
  b.Word(at + 40, 0x3F800000);
  b.Word(at + 44, child);
  b.Word(at + 48, sibling);
  return at;
}

uint32_t AddModel(DataBlock& b, uint32_t vertexList, uint32_t polygonList) {
  const uint32_t at = b.Reserve(24);
  b.Word(at, vertexList);
  b.Word(at + 4, polygonList);
  return at;
}

// The header is reserved before the key list, so in a block of 12 bytes the motion lands at 12,
// the list at 20 and the second entry at 36.
uint32_t AddZbMotion(DataBlock& b, const std::vector<std::array<uint32_t, 3>>& keys, uint16_t frames) {
  const uint32_t motion = b.Reserve(8);
  const uint32_t list = b.Reserve(static_cast<uint32_t>(keys.size() * 16));
  b.Half(motion, 7);
  b.Half(motion + 2, frames);
  b.Word(motion + 4, list);
  for (size_t i = 0; i < keys.size(); ++i) {
    const uint32_t entry = list + static_cast<uint32_t>(i * 16);
    b.Word(entry, 7);
    for (int k = 0; k < 3; ++k) b.Word(entry + 4 + 4 * k, keys[i][k]);
  }
  return motion;
}

uint32_t AddShapeMotion(DataBlock& b, uint16_t kinds, const std::vector<std::vector<uint32_t>>& offsets) {
  const uint32_t motion = b.Reserve(12);
  // Each entry holds all its offsets and then all its counts. With two kinds it takes 16 bytes:
  // offsets at 0 and 4, counts at 8 and 12.
  const uint32_t entry = 8u * kinds;
  const uint32_t list = b.Reserve(static_cast<uint32_t>(offsets.size()) * entry);
  b.Word(motion, list);
  b.Word(motion + 4, 2);
  b.Half(motion + 8, 1);
  b.Half(motion + 10, kinds);
  for (size_t i = 0; i < offsets.size(); ++i) {
    const uint32_t at = list + static_cast<uint32_t>(i) * entry;
    // Offsets beyond the kind count are dropped, and kinds with no offset given keep a zero offset
    // and a zero count.
    for (size_t k = 0; k < offsets[i].size() && k < kinds; ++k) {
      b.Word(at + static_cast<uint32_t>(4 * k), offsets[i][k]);
      b.Word(at + 4u * kinds + static_cast<uint32_t>(4 * k), 1);  // one key each
    }
  }
  return motion;
}

uint32_t AddDataRecord(DataBlock& b, uint16_t type, uint32_t data, uint32_t second, uint32_t child, uint32_t next) {
  const uint32_t at = b.Reserve(68);
  b.Half(at, type);
  b.Word(at + 4, data);
  b.Word(at + 8, second);
  b.Word(at + 60, child);
  b.Word(at + 64, next);
  return at;
}

// The item count is stored in 16 bits, so it must stay below 65536. Apart from the offset at 24,
// each item is zero.
uint32_t AddDataArray(DataBlock& b, uint32_t second, const std::vector<uint32_t>& itemOffsets) {
  const uint32_t head = b.Reserve(12);
  const uint32_t items = b.Reserve(static_cast<uint32_t>(itemOffsets.size() * 36));
  b.Word(head, second);
  b.Word(head + 4, items);
  b.Half(head + 10, static_cast<uint16_t>(itemOffsets.size()));
  for (size_t i = 0; i < itemOffsets.size(); ++i) b.Word(items + static_cast<uint32_t>(i * 36) + 24, itemOffsets[i]);
  return head;
}

uint32_t AddModelSet(DataBlock& b, uint32_t word236, uint32_t word244, uint32_t tree, uint32_t links) {
  const uint32_t at = b.Reserve(260);
  b.Word(at + 236, word236);
  b.Word(at + 244, word244);
  b.Word(at + 252, tree);
  b.Word(at + 256, links);
  return at;
}

uint32_t AddLink(DataBlock& b, uint32_t data, uint32_t child, uint32_t next) { return b.Words({data, child, next}); }

uint32_t AddBytes(DataBlock& b, uint32_t count, uint8_t fill) {
  const uint32_t at = b.Reserve(count);
  std::memset(b.bytes.data() + at, fill, count);
  return at;
}

uint32_t AddTextureGroup(DataBlock& b, const std::vector<std::vector<std::vector<uint8_t>>>& lists,
                         std::vector<uint32_t>* listOffsets) {
  std::vector<std::pair<uint32_t, uint32_t>> items;
  for (const auto& files : lists) {
    std::vector<uint32_t> data;
    // File data goes in before the arrays that name it, and each file starts on its own 4-byte
    // boundary.
    for (const auto& file : files) data.push_back(b.Append(file));
    const uint32_t entries = b.Reserve(static_cast<uint32_t>(files.size() * 12));
    const uint32_t list = b.Words({entries, static_cast<uint32_t>(files.size())});
    const uint32_t array = b.Words(data);
    items.push_back({list, array});
    if (listOffsets) listOffsets->push_back(list);
  }
  // The 4 spare bytes stay zero and end the items: two lists take 20 bytes, with the end word at
  // 16.
  const uint32_t group = b.Reserve(static_cast<uint32_t>(items.size() * 8 + 4));
  for (size_t i = 0; i < items.size(); ++i) {
    b.Word(group + static_cast<uint32_t>(i * 8), items[i].first);
    b.Word(group + static_cast<uint32_t>(i * 8) + 4, items[i].second);
  }
  return group;
}

void FinishPtex(DataBlock& b, uint32_t group, const std::vector<PtexRecord>& table) {
  // A record is an id, a list offset and 23 slots, 25 words or 100 bytes. One more is reserved for
  // the end record, in which only the id is set.
  const uint32_t at = b.Reserve(static_cast<uint32_t>((table.size() + 1) * 100));
  for (size_t i = 0; i < table.size(); ++i) {
    const uint32_t r = at + static_cast<uint32_t>(i * 100);
    b.Word(r, static_cast<uint32_t>(table[i].id));
    b.Word(r + 4, table[i].list);
    for (size_t k = 0; k < 23; ++k) b.Word(r + 8 + static_cast<uint32_t>(4 * k), table[i].slots[k]);
  }
  b.Word(at + static_cast<uint32_t>(table.size() * 100), 0xFFFFFFFFu);
  b.Word(0, kPtexMagic);
  b.Word(4, group);
  b.Word(8, at);
}

void FinishPlay(DataBlock& b, const std::vector<TypedPair>& typed, const std::vector<PlayRecord>& table) {
  // The extra pair is never written, so Reserve's zeros form the closing {0, 0}.
  const uint32_t list = b.Reserve(static_cast<uint32_t>((typed.size() + 1) * 8));
  for (size_t i = 0; i < typed.size(); ++i) {
    b.Word(list + static_cast<uint32_t>(i * 8), static_cast<uint32_t>(typed[i].type));
    b.Word(list + static_cast<uint32_t>(i * 8) + 4, typed[i].offset);
  }
  // Two words and 33 slots make the 140-byte stride, which must change together with the slot
  // count in PlayRecord.
  const uint32_t at = b.Reserve(static_cast<uint32_t>((table.size() + 1) * 140));
  for (size_t i = 0; i < table.size(); ++i) {
    const uint32_t r = at + static_cast<uint32_t>(i * 140);
    b.Word(r, static_cast<uint32_t>(table[i].id));
    b.Word(r + 4, table[i].model);
    for (size_t k = 0; k < 33; ++k) b.Word(r + 8 + static_cast<uint32_t>(4 * k), table[i].slots[k]);
  }
  b.Word(at + static_cast<uint32_t>(table.size() * 140), 0xFFFFFFFFu);
  b.Word(0, kPlayMagic);
  b.Word(4, list);
  b.Word(8, at);
}

// This table has no end record, so its length goes into the header at 8. Word 0 is left as the
// caller reserved it.
void FinishCommon(DataBlock& b, uint32_t group, const std::vector<uint32_t>& table) {
  const uint32_t at = b.Words(table);
  b.Word(4, group);
  b.Word(8, static_cast<uint32_t>(table.size()));
  b.Word(12, at);
}

}  // namespace kit
