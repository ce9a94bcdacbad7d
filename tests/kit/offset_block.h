// A data block written at fixed offsets, as the kinds' own block layouts place their records: words,
// floats and halves at an offset (the block grows to hold them), records appended on a 4-byte boundary,
// and the plain 52-byte object node (no model, at (0, y, 0), unscaled, with a child offset).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "KAPPO/kpTypes.h"

namespace kit {

struct OffsetBlock {
  std::vector<uint8_t> bytes;
  void Word(uint32_t at, uint32_t v) {
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    std::memcpy(&bytes[at], &v, 4);
  }
  void Float(uint32_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Word(at, v);
  }
  void Half(uint32_t at, uint16_t v) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    std::memcpy(&bytes[at], &v, 2);
  }
  void Point(uint32_t at, const Point3& p) {
    Float(at, p.x);
    Float(at + 4, p.y);
    Float(at + 8, p.z);
  }
  uint32_t Append(uint32_t size) {
    const uint32_t at = static_cast<uint32_t>((bytes.size() + 3) & ~size_t{3});
    bytes.resize(at + size);
    return at;
  }
  // An object node at the offset: no model, at (0, y, 0), unturned, unscaled, the child offset, no sibling.
  void Node(uint32_t at, uint32_t child, float y) {
    Word(at, 0);
    Word(at + 4, 0);
    Point(at + 8, {0.0f, y, 0.0f});
    for (uint32_t k = 0; k < 3; ++k) Float(at + 32 + 4 * k, 1.0f);
    Word(at + 44, child);
    Word(at + 48, 0);
  }
};

}  // namespace kit
