// Writes the stage-play data block as the stage data's file holds it: the word table at the block's start,
// then the records its words name, each word the console address the record is read to.
#pragma once

#include <cstdint>
#include <vector>

#include "SRCGAME/stageplay/stagePlayData.h"

namespace kit {

class StagePlayBlockFile {
 public:
  StagePlayBlockFile();
  // Places the record after the table and points the word at the offset to it; answers its console address.
  uint32_t Set(uint32_t offset, const std::vector<uint8_t>& record);
  // Writes a raw word (an absent or damaged entry).
  void SetWord(uint32_t offset, uint32_t word);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace kit
