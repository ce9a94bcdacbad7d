// Relocation of loaded blocks: the offsets stored in 'PTEX', 'PLAY' and common blocks (and in the enemy
// kinds' data) become addresses (block base + offset) in place, and the character code finds a character's
// records in the four player slots by its number afterwards.
//
// A stored 0 means none and stays 0; -1 marks an absent tree, motion or model set where the slot routines
// say so. Every address formed must lie inside the console-memory image together with the record it names;
// an item that would not is left as stored, not followed, and reported. A word relocated once holds an
// image address, and relocating it again would leave the image: a block that loops or names a record twice
// therefore ends instead of being walked for ever.
#pragma once

#include <cstddef>

#include "HOST/base/memory.h"
#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/loader.h"

constexpr u32 kPtexMagic = 0x58455450;  // "PTEX"
constexpr u32 kPlayMagic = 0x59414C50;  // "PLAY"
constexpr s32 kPlayerSlotCount = 4;
// The player slots' 'PTEX' blocks (image addresses as the game names them); each 'PLAY' block follows
// 0x1000 bytes after its slot's 'PTEX' block.
constexpr u32 kPlayerSlotBase[kPlayerSlotCount] = {0x20800000, 0x20A00000, 0x20BE0000, 0x20CE0000};
constexpr u32 kPlayBlockOffset = 0x1000;
constexpr u32 kCommonBlockAddress = 0x208E0000;
constexpr s32 kPtexSlotCount = 23;
constexpr s32 kPlaySlotCount = 33;
constexpr s32 kPlayMotionsA = 176;  // typed-list type 3: motions of tree A
constexpr s32 kPlayMotionsB = 3;    // type 4: motions of tree B

// A 'PTEX' block's texture record: the character's main texture list and 23 texture-list slots (0: none).
struct PtexTextureRecord {
  s32 id;  // the character number; a negative id ends the table
  TextureList* list;
  TextureList* slots[kPtexSlotCount];
};
static_assert(sizeof(PtexTextureRecord) == 100 && offsetof(PtexTextureRecord, slots) == 8);

// A 'PLAY' block's resource record: the character's main model tree and 33 resource slots (0: none).
struct PlayResourceRecord {
  s32 id;
  ObjectNode* model;
  void* slots[kPlaySlotCount];
};
static_assert(sizeof(PlayResourceRecord) == 140 && offsetof(PlayResourceRecord, slots) == 8);

struct PtexBlockHeader {
  u32 magic;
  TextureGroupItem* group;
  PtexTextureRecord* table;
};
static_assert(sizeof(PtexBlockHeader) == 12);

// One pair of a 'PLAY' block's typed resource list (ended by type 0 or offset 0).
struct PlayTypedPair {
  s32 type;
  u32 offset;
};
static_assert(sizeof(PlayTypedPair) == 8);

struct PlayBlockHeader {
  u32 magic;
  PlayTypedPair* list;
  PlayResourceRecord* table;
};
static_assert(sizeof(PlayBlockHeader) == 12);

struct CommonBlockHeader {
  u32 word0;
  TextureGroupItem* group;
  s32 count;  // entries of the pointer table
  void** table;
};
static_assert(sizeof(CommonBlockHeader) == 16 && offsetof(CommonBlockHeader, table) == 12);

// A record of a typed data tree (collision definitions and the like); at least 68 bytes.
struct DataTreeRecord {
  u16 type;
  u16 word2;
  void* data;   // type 6: a DataTreeArray
  u32* second;  // its target word is relocated too
  u8 body[48];
  DataTreeRecord* child;
  DataTreeRecord* next;
};
static_assert(sizeof(DataTreeRecord) == 68 && offsetof(DataTreeRecord, data) == 4 &&
              offsetof(DataTreeRecord, second) == 8 && offsetof(DataTreeRecord, child) == 60 &&
              offsetof(DataTreeRecord, next) == 64);

// The data of a type-6 data-tree record: an array of 36-byte items, each with an offset at 24.
struct DataTreeArray {
  void* second;
  void* items;
  u16 word8;
  u16 count;
};
static_assert(sizeof(DataTreeArray) == 12 && offsetof(DataTreeArray, items) == 4 &&
              offsetof(DataTreeArray, count) == 10);
constexpr u32 kDataTreeItemSize = 36;
constexpr u32 kDataTreeItemOffset = 24;

// Words of a model set record that relocation touches.
constexpr u32 kModelSetWordA = 236;
constexpr u32 kModelSetWordB = 244;
constexpr u32 kModelSetTree = 252;   // an object node tree, -1 none
constexpr u32 kModelSetLinks = 256;  // a link list {data, child, next}
constexpr u32 kModelSetSize = 260;

// Block relocation, each done exactly once right after the block is read. The texture group is answered
// (null when the block has none that could be relocated).
TextureGroupItem* texBlockRelocate(void* block);
void playBlockRelocate(void* block);
TextureGroupItem* commonBlockRelocate();
// Entry n of the common block's pointer table, or the table slot's own address when the entry is 0; null
// for an index outside the table or before the block is relocated.
void* commonDataEntry(s32 index);

// Slot routines: slot is the address of a 32-bit word holding an offset (or an address relative to the
// old base); it is rebased to the new base and what it names is relocated with the new base.
void nodeTreeRelocate(void* slot, u32 oldBase, u32 newBase);
void motionRelocate(ObjectNode* tree, void* slot, u32 oldBase, u32 newBase);
void dataTreeRelocate(void* slot, u32 oldBase, u32 newBase);
void modelSetRelocate(void* slot, u32 oldBase, u32 newBase);
void shapeMotionRelocate(void* slot, u32 oldBase, u32 newBase);
// Every entry of a 0-ended array of shape-motion slots; with a tree the key entries follow its nodes,
// without one each motion covers one node.
void shapeMotionListRelocate(void* slots, ObjectNode* tree, u32 oldBase, u32 newBase);
// motionRelocate of every non-zero entry of an array of count motion slots.
void motionListRelocate(s32 count, void* slots, ObjectNode* tree, u32 oldBase, u32 newBase);
void motionIdRelocate(ObjectNode* tree, void* slot, u32 oldBase, u32 newBase);

// The records of a character in the player slots (the first slot that holds one), or null.
PlayResourceRecord* playDataFind(s32 character);
PtexTextureRecord* playTexFind(s32 character);

// Getters of a character's records; null when no slot holds the character.
ObjectNode* playDataModel(s32 character);
void* playDataSlot3(s32 character);
void* playDataSlot7(s32 character);
void* playDataSlot11(s32 character);
void* playDataSlot15(s32 character);
void* playDataSlot19(s32 character);
void* playDataSlot23(s32 character);
void* playDataSlot24(s32 character);
void* playDataSlot25(s32 character);
void* playDataSlot26(s32 character);
void* playDataSlot27(s32 character);
void* playDataSlot28(s32 character);
void* playDataSlot29(s32 character);
void* playDataSlot30(s32 character);
void* playDataSlot31(s32 character);
void* playDataSlot32(s32 character);
// Slot 4g + i of group g; i outside 0..3 answers null.
void* playDataGroup0(s32 character, s32 i);
void* playDataGroup1(s32 character, s32 i);
void* playDataGroup2(s32 character, s32 i);
void* playDataGroup3(s32 character, s32 i);
void* playDataGroup4(s32 character, s32 i);
void* playDataGroup5(s32 character, s32 i);
TextureList* playTexList(s32 character);
TextureList* playTexSlot3(s32 character);
TextureList* playTexSlot7(s32 character);
TextureList* playTexSlot11(s32 character);
TextureList* playTexSlot15(s32 character);
TextureList* playTexSlot19(s32 character);
// Texture slot 4g + i; a slot past the record's 23 answers null.
TextureList* playTexGroup0(s32 character, s32 i);
TextureList* playTexGroup1(s32 character, s32 i);
TextureList* playTexGroup2(s32 character, s32 i);
TextureList* playTexGroup3(s32 character, s32 i);
TextureList* playTexGroup4(s32 character, s32 i);
TextureList* playTexGroup5(s32 character, s32 i);

// Whether bytes bytes at address lie inside the console-memory image.
bool imageHolds(u32 address, u64 bytes);
inline bool imageHolds(const void* p, u64 bytes) {
  return imageHolds(static_cast<u32>(reinterpret_cast<uintptr_t>(p)), bytes);
}
// Whether an array of bytes bytes that loaded data names may be read: one that starts inside the image
// must end there (a count in the data decides its length); one outside it is the program's own.
inline bool loadedArrayHolds(const void* p, u64 bytes) { return !imageHolds(p, 1) || imageHolds(p, bytes); }
// Whether a pointer read from record may be followed to bytes bytes: one read from loaded data must name
// a place inside the image again, on a 4-byte boundary (host::PointerFromDataOk), and an array that starts
// in the image must end there. Null passes.
inline bool loadedPointerOk(const void* record, const void* target, u64 bytes) {
  return host::PointerFromDataOk(record, target, bytes, 4) && loadedArrayHolds(target, bytes);
}
// The same for a record read through its fields, which must also lie on a 4-byte boundary.
inline bool imageRecord(const void* p, u64 bytes) {
  return imageHolds(p, bytes) && (reinterpret_cast<uintptr_t>(p) & 3) == 0;
}
