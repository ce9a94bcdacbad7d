// Writes AFS archives ("AFS\0", count, offset/size table, file data) and their ".OFS" offsets companions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct AfsLayout {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> offsets;  // of each file from the archive start
  std::vector<uint32_t> sizes;
};

// Each file starts at a multiple of align after the table, as the console's tools lay them out.
AfsLayout BuildAfs(const std::vector<std::vector<uint8_t>>& files, uint32_t align = 2048);
// A companion: the offsets as little-endian words, then a zero word unless terminate is false.
std::vector<uint8_t> BuildAfsOffsets(const std::vector<uint32_t>& offsets, bool terminate = true);
// The companion's name for an archive name (X.AFS -> X.OFS).
std::string AfsCompanionName(const std::string& archiveName);

void PutWord(std::vector<uint8_t>* bytes, size_t at, uint32_t value);
uint32_t GetWord(const uint8_t* p);

}  // namespace kit
