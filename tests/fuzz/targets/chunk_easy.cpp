// Chunk models and object trees in loaded data drawn in Easy mode (flag 4: the inner model draw the tree
// walks use). Input: common/chunk_target.h.
#include "KAPPO/kpCnkDraw.h"
#include "KAPPO/kpCnkEasy.h"
#include "common/chunk_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ChunkMode kMode{kpCnkEasyDrawModel, kpCnkEasyDrawObject, kpCnkEasyDrawModelInner, nullptr};
  return fuzz::DrawChunkInput(kMode, data, size);
}
