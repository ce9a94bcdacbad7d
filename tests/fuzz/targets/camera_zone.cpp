// Camera-zone tables of the stage's data (common/console_block.h): the zone lookup for a camera point.
// Input: the table's block offset, the camera point (floats), then the block.
#include "SRCGAME/framework/cameraZone.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u32 tableAt = in.Word();
  Point3 point;
  point.x = in.Float();
  point.y = in.Float();
  point.z = in.Float();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  // Every pointer word stays as the block has it: the lookup refuses those that leave the image.
  const u32 table = block.Offset(tableAt);
  cameraZoneReset();
  cameraZoneSetTable(static_cast<const CameraZoneTable*>(block.At(table)));
  cameraZoneSetPoint(&point);
  cameraZoneUpdate();
  volatile u32 seen = static_cast<u32>(cameraZoneGetArea()) + static_cast<u32>(cameraZoneGetSection());
  (void)seen;
  cameraZoneReset();
  return 0;
}
