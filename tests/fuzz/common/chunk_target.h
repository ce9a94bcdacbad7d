// The body of the chunk-model targets, one per drawing mode: a loaded block holding an ObjectNode tree
// or a single ChunkModel, relocated and drawn with the mode's model or tree draw.
// Input: a flag byte (1 console addresses, 2 the root is a ChunkModel rather than an ObjectNode tree,
// 4 the other entry of the mode, where it has one), the 3D control word, the root's block offset, then
// the block (chunk_scene.h).
#pragma once

#include "common/chunk_scene.h"
#include "common/fuzz_input.h"

namespace fuzz {

struct ChunkMode {
  s32 (*drawModel)(ChunkModel* model);
  void (*drawObject)(ObjectNode* node);
  s32 (*otherModel)(ChunkModel* model);   // or null
  void (*otherObject)(ObjectNode* node);  // or null
};

inline int DrawChunkInput(const ChunkMode& mode, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const u32 control = in.Word();
  const u32 root = in.Word();
  ChunkScene scene(control);
  LoadedBlock block(in.Rest(), flags & 1);
  const bool other = flags & 4;
  if (flags & 2) {
    ChunkModel* model = block.RelocateModel(root);
    (other && mode.otherModel ? mode.otherModel : mode.drawModel)(model);
  } else {
    ObjectNode* node = block.RelocateTree(root);
    (other && mode.otherObject ? mode.otherObject : mode.drawObject)(node);
  }
  return 0;
}

}  // namespace fuzz
