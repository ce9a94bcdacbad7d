#include "kit/chunk_writer_modes.h"

namespace kit {

void TriangleList(PolygonListWriter& list, const std::vector<Triangle>& triangles, u32 userWords, u8 type) {
  list.Word(type);
  list.Word(u16(1 + triangles.size() * (3 + userWords)));
  list.Word(u16(triangles.size() | (userWords << 14)));
  for (const Triangle& t : triangles) {
    for (s16 i : t) list.Word(u16(i));
    for (u32 k = 0; k < userWords; ++k) list.Word(0x00FF);  // user words are never read as chunks
  }
}

}  // namespace kit
