// Chunk models and object trees in loaded data drawn in Tiny mode. Input: common/chunk_target.h.
#include "KAPPO/kpCnkTiny.h"
#include "common/chunk_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ChunkMode kMode{kpCnkTinyDrawModel, kpCnkTinyDrawObject, nullptr, nullptr};
  return fuzz::DrawChunkInput(kMode, data, size);
}
