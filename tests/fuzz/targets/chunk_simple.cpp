// Chunk models and object trees in loaded data drawn in Simple mode (flag 4: through the documented
// front ends kpCnkDrawModel and kpCnkDrawObject). Input: common/chunk_target.h.
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkSimple.h"
#include "common/chunk_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ChunkMode kMode{kpCnkSimpleDrawModel, kpCnkSimpleDrawObject, kpCnkDrawModel, kpCnkDrawObject};
  return fuzz::DrawChunkInput(kMode, data, size);
}
