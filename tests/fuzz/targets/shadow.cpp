// Shadow models in loaded data (volume-strip chunks) drawn as modifier volumes: draw mode 5 extrudes a
// model or every model of a tree along the shadow light, draw mode 6 pulls a volume model's apex.
// Input: common/chunk_target.h (flag 4: draw mode 6), then the light's direction and length are fixed.
#include "SRCGAME/framework/shadow.h"

#include "common/chunk_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Vector3 light = {0.3f, -1.0f, 0.2f};
  zbSetShadowLight(&light, 40.0f);
  zbSetShadowScale(1.0f, 1.0f, 1.0f);
  zbSetShadowAngle(0x1000);
  static const fuzz::ChunkMode mode = {zbDrawShadowVolume, zbCnkShadowDrawObject, zbDrawShadowApexModel,
                                       zbDrawObjectShadowVolume};
  return fuzz::DrawChunkInput(mode, data, size);
}
