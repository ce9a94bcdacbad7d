#include "kit/hideout_block_writer.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/frontend/hideoutData.h"

namespace kit {

HideoutBlock::HideoutBlock() : block_(hideoutslot::kTableBytes) {}

void HideoutBlock::Slot(uint32_t slot, uint32_t recordOffset) { slots_[slot] = recordOffset; }

void HideoutBlock::RawSlot(uint32_t slot, uint32_t word) {
  slots_.erase(slot);
  block_.Word(slot, word);
}

void HideoutBlock::Strings(const std::vector<std::string>& texts) {
  std::vector<uint32_t> at;
  for (const std::string& t : texts) {
    std::vector<uint8_t> bytes(t.begin(), t.end());
    bytes.push_back(0);
    at.push_back(block_.Append(bytes));
  }
  const uint32_t table = block_.Words(at);
  textEntries_.clear();
  for (size_t i = 0; i < at.size(); ++i) textEntries_.push_back(table + 4 * static_cast<uint32_t>(i));
  Slot(hideoutslot::kStrings, table);
}

namespace {
DataBlock Relocated(const DataBlock& block, const std::map<uint32_t, uint32_t>& slots,
                    const std::vector<uint32_t>& entries, uint32_t base) {
  DataBlock b = block;
  for (const auto& [slot, offset] : slots) b.Word(slot, base + offset);
  for (uint32_t entry : entries) b.Word(entry, base + b.Word(entry));
  return b;
}
}  // namespace

std::vector<uint8_t> HideoutBlock::FileBytes() const {
  return Relocated(block_, slots_, textEntries_, 0x8C800000u).bytes;
}

void HideoutBlock::Install() const {
  const DataBlock b = Relocated(block_, slots_, textEntries_, ImageAddress(kHideoutDataAddress));
  std::memcpy(ImagePtr(kHideoutDataAddress), b.bytes.data(), b.bytes.size());
}

}  // namespace kit
