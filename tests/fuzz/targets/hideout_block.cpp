// The hideout's data block: loaded to its fixed place, its console pointers turned into image addresses
// as the load does, then every slot and a run of hideout strings read through the accessor, each string
// walked to its terminator as the screens' text drawing does.
// Input: the block (slot words and text entries as console addresses 0x8C800000 plus an offset).
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::PlaceLoadedBlock(ImagePtr(kHideoutDataAddress), data, size, hideoutslot::kTableBytes, 1u << 20);
  volatile size_t total = 0;
  for (u32 slot = 0; slot < hideoutslot::kTableBytes + 8; slot += 2)
    total = total + (hideoutDataSlot(slot) != nullptr ? 1 : 0);
  for (s32 n = -1; n < 64; ++n)
    if (const char* text = hideoutString(n)) total = total + std::strlen(text);
  return 0;
}
