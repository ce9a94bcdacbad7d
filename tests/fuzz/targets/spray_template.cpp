// Spray templates in loaded data (common/console_block.h): a target made from the template (its items,
// volumes and a paintable copy of its node tree), posed, painted to a layer and coloured, registered and
// queried with a point, and probed for the volume nearest to it.
// Input: a flag byte (1 outlined), the template's block offset, the layers done and the progress (words),
// the query point (floats), then the block.
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const u32 templateAt = in.Word();
  const s32 layers = static_cast<s32>(in.Word()), progress = static_cast<s32>(in.Word());
  Point3 point;
  point.x = in.Float();
  point.y = in.Float();
  point.z = in.Float();
  // Every pointer word stays as the block has it: the reader refuses those that leave the image.
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  kpUnitMatrix(nullptr);
  sprayTargetReset();
  SprayTarget* target = sprayTargetCreate(static_cast<const SprayTemplate*>(block.At(templateAt)), flags & 1);
  if (!target) return 0;
  target->layersDone = layers;
  target->progress = progress;
  sprayTargetUpdateColors(target);
  s32 flag = 0, volume = -1;
  SprayTarget* found = nullptr;
  sprayTargetEntry(target, &flag);
  sprayTargetAddQuery(&point, &found);
  sprayProbeAddPoint(&point);
  sprayProbeSet(&point, target, &volume);
  sprayTargetCheckAll();
  sprayTargetUpdate(target);
  sprayTargetReset();
  sprayTargetFree(target);
  return 0;
}
