// The records screen's model set: loaded to its fixed place, its console pointers turned into image
// addresses as the load does, then every slot of its table read through the accessor at every record size
// the screen asks for.
// Input: the set (slot words as console addresses 0x8CF00000 plus an offset).
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/frontend/menuData.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::PlaceLoadedBlock(ImagePtr(kRecordsSetAddress), data, size, recordsslot::kTableBytes, 1u << 16);
  volatile size_t total = 0;
  for (u32 slot = 0; slot < recordsslot::kTableBytes + 8; slot += 2) {
    total = total + (recordsSetData<ObjectNode>(slot) != nullptr ? 1 : 0);
    if (const ZbMotion* m = recordsSetData<ZbMotion>(slot)) total = total + static_cast<size_t>(m->frameCount);
  }
  return 0;
}
