// Modifier-volume models and trees in loaded data (their pointers relocated; with console addresses they
// are refused). Input: common/chunk_target.h.
#include "KAPPO/kpCnkModifier.h"
#include "common/chunk_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ChunkMode kMode{kpCnkModDrawModel, kpCnkModDrawObject, nullptr, nullptr};
  return fuzz::DrawChunkInput(kMode, data, size);
}
