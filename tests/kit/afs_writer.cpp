/*
 * Packs byte vectors into an archive image and an offsets companion, both through PutWord, which
 * fixes the little-endian order and grows the buffer as needed.
 */
#include "kit/afs_writer.h"

namespace kit {

// Writing at bytes->size() appends, which BuildAfsOffsets relies on; a position past the end fills
// the gap with zeros.
void PutWord(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  if (bytes->size() < at + 4) bytes->resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

AfsLayout BuildAfs(const std::vector<std::vector<uint8_t>>& files, uint32_t align) {
  AfsLayout out;
  const uint32_t n = static_cast<uint32_t>(files.size());
  out.bytes.assign(8 + n * 8, 0);
  out.bytes[0] = 'A';
  out.bytes[1] = 'F';
  out.bytes[2] = 'S';
  out.bytes[3] = 0;
  PutWord(&out.bytes, 4, n);
  for (uint32_t i = 0; i < n; ++i) {
    size_t at = out.bytes.size();
    // Rounds up to the next multiple: two 2048-byte files at align 2048 have a 24-byte table and
    // land at 2048 and 4096. An align of 0 or 1 packs without gaps.
    if (align > 1) at = (at + align - 1) / align * align;
    out.bytes.resize(at, 0);
    out.bytes.insert(out.bytes.end(), files[i].begin(), files[i].end());
    out.offsets.push_back(static_cast<uint32_t>(at));
    out.sizes.push_back(static_cast<uint32_t>(files[i].size()));
    PutWord(&out.bytes, 8 + i * 8, static_cast<uint32_t>(at));
    PutWord(&out.bytes, 12 + i * 8, static_cast<uint32_t>(files[i].size()));
  }
  return out;
}

std::vector<uint8_t> BuildAfsOffsets(const std::vector<uint32_t>& offsets, bool terminate) {
  std::vector<uint8_t> out;
  for (uint32_t o : offsets) PutWord(&out, out.size(), o);
  if (terminate) PutWord(&out, out.size(), 0);
  return out;
}

std::string AfsCompanionName(const std::string& archiveName) {
  std::string c = archiveName;
  // Names shorter than three characters come back unchanged.
  if (c.size() >= 3) c[c.size() - 3] = 'O';
  return c;
}

}  // namespace kit
