// Chunk-model pieces beyond the common writer: the triangle-list chunks of modifier-volume models.
#pragma once

#include <array>
#include <vector>

#include "HOST/base/types.h"
#include "kit/chunk_writer.h"

namespace kit {

using Triangle = std::array<s16, 3>;

// A triangle-list chunk (type 56 in modifier models; any type to write one the drawer must skip) with
// userWords words after each triangle's three indexes.
void TriangleList(PolygonListWriter& list, const std::vector<Triangle>& triangles, u32 userWords = 0, u8 type = 56);

// A volume strip chunk (type 58, the first chunk of a shadow model's polygon list): the strip count, then
// each strip's length (negative when reversed) and indexes. size: the declared size in 16-bit words after
// the size word, -1 for the true one.
struct VolumeStrip {
  std::vector<u16> indexes;
  bool reversed = false;
};
void VolumeStrips(PolygonListWriter& list, const std::vector<VolumeStrip>& strips, s32 size = -1);

}  // namespace kit
