// The stage-play data block: placed at its fixed place as the stage data's load leaves it (its words console
// addresses, image addresses or anything else), then every word of its table followed through the accessor
// at a few record sizes, as the HUD's screens ask for them.
// Input: the block.
#include <algorithm>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  constexpr size_t kMost = 1u << 16;
  static size_t last = 0;
  u8* block = ImagePtr(kStagePlayDataAddress);
  std::memset(block, 0, std::max(last, static_cast<size_t>(stageplayslot::kTableBytes)));
  size = std::min(size, kMost);
  std::memcpy(block, data, size);
  last = size;
  volatile size_t total = 0;
  for (u32 slot = 0; slot < stageplayslot::kTableBytes + 8; slot += 2)
    for (u32 bytes : {4u, 64u, 4096u}) total = total + (stagePlayDataSlot(slot, bytes) != nullptr ? 1 : 0);
  serviceForgetReports();
  return 0;
}
