// Writes the game's relocatable blocks: 'PTEX', 'PLAY' and common blocks and the records inside them
// (object node trees, chunk models, motions, shape motions, data trees, model sets, texture groups), each
// record naming the others by its offset from the block's start, as the stored files do.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kit {

// A block under construction; records are appended 4-byte aligned and answer their offsets.
class DataBlock {
 public:
  // The first bytes (a header) are reserved and zero.
  explicit DataBlock(uint32_t header = 0);
  uint32_t Reserve(uint32_t bytes);
  uint32_t Append(const std::vector<uint8_t>& bytes);
  uint32_t Words(const std::vector<uint32_t>& words);
  void Word(uint32_t at, uint32_t value);
  uint32_t Word(uint32_t at) const;
  void Half(uint32_t at, uint16_t value);
  uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
  std::vector<uint8_t> bytes;
};

// An object node (52 bytes) with model, child and sibling offsets (0 none).
uint32_t AddNode(DataBlock& b, uint32_t model, uint32_t child = 0, uint32_t sibling = 0, uint32_t flags = 0);
// A chunk model (24 bytes) with its two chunk-list offsets.
uint32_t AddModel(DataBlock& b, uint32_t vertexList, uint32_t polygonList);
// A motion of the game's own form: {type, frames, key list}; one 16-byte key entry per node whose words at
// 4, 8 and 12 are the given key-data offsets.
uint32_t AddZbMotion(DataBlock& b, const std::vector<std::array<uint32_t, 3>>& keys, uint16_t frames = 2);
// A shape motion record (12 bytes) with n key kinds; one entry of n offsets and n counts per node.
uint32_t AddShapeMotion(DataBlock& b, uint16_t kinds, const std::vector<std::vector<uint32_t>>& offsets);
// A data-tree record (68 bytes).
uint32_t AddDataRecord(DataBlock& b, uint16_t type, uint32_t data, uint32_t second, uint32_t child, uint32_t next);
// The data of a type-6 data-tree record: count 36-byte items, each with the given offset at 24.
uint32_t AddDataArray(DataBlock& b, uint32_t second, const std::vector<uint32_t>& itemOffsets);
// A model set record (260 bytes): the words at 236, 244, 252 (node tree or 0xFFFFFFFF) and 256 (link list).
uint32_t AddModelSet(DataBlock& b, uint32_t word236, uint32_t word244, uint32_t tree, uint32_t links);
uint32_t AddLink(DataBlock& b, uint32_t data, uint32_t child, uint32_t next);
// Some bytes for a record to point at (key data, chunk streams).
uint32_t AddBytes(DataBlock& b, uint32_t count, uint8_t fill = 0x5A);

// A texture group: for each list, the PVR files of its entries are appended and a TextureList {entries,
// count} with a data-offset array is made; the group's items end with a 0 word. listOffsets receives the
// offset of each TextureList.
uint32_t AddTextureGroup(DataBlock& b, const std::vector<std::vector<std::vector<uint8_t>>>& lists,
                         std::vector<uint32_t>* listOffsets = nullptr);

struct PtexRecord {
  int32_t id = 0;
  uint32_t list = 0;
  std::array<uint32_t, 23> slots{};
};
struct PlayRecord {
  int32_t id = 0;
  uint32_t model = 0;
  std::array<uint32_t, 33> slots{};
};
struct TypedPair {
  int32_t type;
  uint32_t offset;
};

// The header and table of a block whose records are in place (the block must reserve 12 bytes, the
// common block 16); tables end with a record of id -1, the typed list with the pair {0, 0}.
void FinishPtex(DataBlock& b, uint32_t group, const std::vector<PtexRecord>& table);
void FinishPlay(DataBlock& b, const std::vector<TypedPair>& typed, const std::vector<PlayRecord>& table);
void FinishCommon(DataBlock& b, uint32_t group, const std::vector<uint32_t>& table);

}  // namespace kit
