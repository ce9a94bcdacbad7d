// Area-type region lists of the stage's data (common/console_block.h): the region holding the query point
// gives the current area type.
// Input: the list's block offset, the query point (floats), then the block.
#include "SRCGAME/stages/areaType.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u32 listAt = in.Word();
  Point3 point;
  point.x = in.Float();
  point.y = in.Float();
  point.z = in.Float();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  areaTypeReset();
  areaTypeSetRegions(static_cast<const AreaTypeRegionList*>(block.At(listAt)));
  areaTypeClearQuery();
  areaTypeSetQueryPoint(&point);
  areaTypeUpdate();
  volatile s32 type = areaTypeCurrent();
  (void)type;
  areaTypeReset();
  return 0;
}
