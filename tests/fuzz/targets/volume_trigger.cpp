// Volume-trigger lists and moving-volume templates of the stage's data (common/console_block.h): the
// trigger check for a point over the list, and a moving volume made from the template, posed and
// checked with the same point.
// Input: the list's and the template's block offsets, the point (floats), then the block.
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/volume.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u32 listAt = in.Word(), templateAt = in.Word();
  Point3 point;
  point.x = in.Float();
  point.y = in.Float();
  point.z = in.Float();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  // Every pointer word stays as the block has it: the check refuses those that leave the image.
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  kpUnitMatrix(nullptr);
  volumeTriggerReset();
  volumeObjectReset();
  const VolumeTrigger* trigger = nullptr;
  volumeTriggerAddList(static_cast<const VolumeTriggerList*>(block.At(listAt)));
  volumeTriggerAddPoint(&point, &trigger);
  volumeTriggerCheckAll();
  if (VolumeObject* object = volumeObjectCreate(static_cast<const VolumeObjectTemplate*>(block.At(templateAt)))) {
    s32 flag = 0;
    const VolumeHit* hit = nullptr;
    volumeObjectEntry(object, &flag);
    volumeObjectAddPoint(&point, &hit);
    volumeObjectCheckAll();
    volumeObjectReset();
    volumeObjectFree(object);
  }
  volumeTriggerReset();
  return 0;
}
