#include "kit/stageplay_block_writer.h"

#include <cstring>

namespace kit {

StagePlayBlockFile::StagePlayBlockFile() : bytes_(stageplayslot::kTableBytes, 0) {}

uint32_t StagePlayBlockFile::Set(uint32_t offset, const std::vector<uint8_t>& record) {
  while (bytes_.size() % 4) bytes_.push_back(0);
  const uint32_t at = kStagePlayDataConsole + static_cast<uint32_t>(bytes_.size());
  bytes_.insert(bytes_.end(), record.begin(), record.end());
  SetWord(offset, at);
  return at;
}

void StagePlayBlockFile::SetWord(uint32_t offset, uint32_t word) { std::memcpy(bytes_.data() + offset, &word, 4); }

}  // namespace kit
