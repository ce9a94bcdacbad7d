// What the chunk-model and motion targets share: a drawing set-up made afresh for every input (a known
// screen, an identity view, the work buffer at its image address, the polygon queue over the recording
// video object, lights), and a loaded block of records whose stored offsets the target turns into
// pointers as the loader's relocation would.
//
// Block layout: any records at any offsets; a stored pointer word holds the block offset of what it
// points to (0 for null; taken modulo the block's size + 8 KB), and becomes an image address (or, with
// console addresses, a console address) of that place. The words relocated are the ObjectNode model, child and sibling
// pointers and the ChunkModel list pointers of the records reached from the root, and the motion key table and its
// lists.
#pragma once

#include <cstddef>
#include <set>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMotion.h"
#include "common/fuzz_input.h"

namespace fuzz {

// Sets up the drawing state for one input and resets the queue after it.
class ChunkScene {
 public:
  // control: the 3D control word for the input.
  explicit ChunkScene(u32 control);
  ~ChunkScene();
  ChunkScene(const ChunkScene&) = delete;
  ChunkScene& operator=(const ChunkScene&) = delete;
};

class LoadedBlock {
 public:
  // Places the block at the image's end (4-byte aligned start).
  LoadedBlock(const Bytes& bytes, bool console);
  u8* data() const { return data_; }
  size_t size() const { return size_; }
  // The pointer a stored offset becomes (null for 0).
  void* PointerTo(u32 offset) const;
  // The pointer a caller hands over: the game only passes records it found in loaded data, so an offset
  // that does not start inside the block gives null.
  void* RootAt(u32 offset) const { return offset < size_ ? PointerTo(offset) : nullptr; }
  // Relocates the tree of ObjectNode records at offset (and their models); answers the root's pointer
  // (RootAt).
  ObjectNode* RelocateTree(u32 offset);
  // Relocates a ChunkModel record at offset; answers its pointer.
  ChunkModel* RelocateModel(u32 offset);
  // Relocates a MotionRecord at offset and its key table (blocks of kind list pointers, while they lie in
  // the block); answers its pointer.
  MotionRecord* RelocateMotion(u32 offset);

 private:
  bool Holds(u32 offset, size_t bytes) const { return offset <= size_ && size_ - offset >= bytes; }
  u32 Relocate(u32 wordOffset);  // answers the offset the word held
  u8* data_;
  size_t size_;
  bool console_;
  std::set<u32> nodes_, models_;
};

}  // namespace fuzz
