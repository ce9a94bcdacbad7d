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

}  // namespace kit
