/*
 * Appends triangle-list and volume-strip chunks to a polygon list word by word. The size is worked
 * out ahead of the data because it stands before it in the stream.
 */
#include "kit/chunk_writer_modes.h"

namespace kit {

void TriangleList(PolygonListWriter& list, const std::vector<Triangle>& triangles, u32 userWords, u8 type) {
  list.Word(type);
  list.Word(u16(1 + triangles.size() * (3 + userWords)));
  // The user word count sits in the top two bits, leaving 14 for the triangle count.
  list.Word(u16(triangles.size() | (userWords << 14)));
  for (const Triangle& t : triangles) {
    for (s16 i : t) list.Word(u16(i));
    for (u32 k = 0; k < userWords; ++k) list.Word(0x00FF);  // user words are never read as chunks
  }
}

void VolumeStrips(PolygonListWriter& list, const std::vector<VolumeStrip>& strips, s32 size) {
  // Starts at 1 for the strip count word: strips of 4 and 3 indexes give 1 + 5 + 4 = 10.
  u32 words = 1;
  for (const VolumeStrip& s : strips) words += 1 + u32(s.indexes.size());
  list.Word(58);
  list.Word(u16(size < 0 ? words : u32(size)));
  list.Word(u16(strips.size()));
  for (const VolumeStrip& s : strips) {
    const s32 n = s32(s.indexes.size());
    list.Word(u16(s16(s.reversed ? -n : n)));
    for (u16 i : s.indexes) list.Word(i);
  }
}

}  // namespace kit
