/*
 * Collects records in a block behind an empty slot table, keeping slots as block offsets until
 * Install turns them into image addresses.
 */
#include "kit/records_set_writer.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/frontend/menuData.h"

namespace kit {

uint32_t AddMotionHeader(DataBlock& b, uint16_t frames) { return b.Words({uint32_t(frames) << 16, 0}); }

RecordsSet::RecordsSet() : block_(recordsslot::kTableBytes) {}

void RecordsSet::Pair(uint32_t slot, uint16_t frames) {
  // Slots are byte offsets, so the motion's word is 4 further on.
  Slot(slot, AddNode(block_, 0));
  if (frames != 0) Slot(slot + 4, AddMotionHeader(block_, frames));
}

void RecordsSet::Install() const {
  // Relocation works on a copy, so the set can be extended and installed again.
  DataBlock b = block_;
  for (const auto& [slot, offset] : slots_) b.Word(slot, ImageAddress(kRecordsSetAddress) + offset);
  std::memcpy(ImagePtr(kRecordsSetAddress), b.bytes.data(), b.bytes.size());
}

void RecordsSet::Clear() { std::memset(ImagePtr(kRecordsSetAddress), 0, recordsslot::kTableBytes); }

}  // namespace kit
