// Camera-zone tables of the stage's data (common/console_block.h): the zone lookup for a camera point.
// Input: the table's block offset, the camera point (floats), then the block.
#include <cstring>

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
  const u32 table = block.Offset(tableAt);
  u32 zones = 0;
  if (block.Pointer(table + offsetof(CameraZoneTable, zones), &zones)) {
    s32 count;
    std::memcpy(&count, block.data() + table + offsetof(CameraZoneTable, count), 4);
    for (s32 i = 0; i < count && zones + i * sizeof(CameraZone) < block.size(); ++i) {
      u32 unused;
      block.Pointer(zones + i * sizeof(CameraZone) + offsetof(CameraZone, volumes), &unused);
      block.Pointer(zones + i * sizeof(CameraZone) + offsetof(CameraZone, excluded), &unused);
    }
  }
  cameraZoneReset();
  cameraZoneSetTable(static_cast<const CameraZoneTable*>(block.At(table)));
  cameraZoneSetPoint(&point);
  cameraZoneUpdate();
  volatile u32 seen = static_cast<u32>(cameraZoneGetArea()) + static_cast<u32>(cameraZoneGetSection());
  (void)seen;
  cameraZoneReset();
  return 0;
}
