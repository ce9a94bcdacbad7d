// Writes ".fnt" bitmap fonts: header, character map, 12-byte glyph records and the 16-bit glyph sheet.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct FontGlyphRecord {
  uint16_t x0, y0, x1, y1;  // sheet rectangle, right and bottom exclusive
  int16_t bearing;
  int16_t advance;
};

struct FontFile {
  uint32_t glyphHeight = 8;
  uint32_t rowLength = 0;     // sheet texels per row
  std::vector<uint16_t> map;  // glyph index per character code 0..M (M = size - 1; at least one entry)
  std::vector<FontGlyphRecord> glyphs;
  std::vector<uint16_t> sheet;  // rowLength texels per row: coverage << 8 | intensity

  // Maps a code to a glyph, growing the map as needed.
  void Map(uint32_t code, uint16_t glyph);
  // The sheet texel at column x, row y (the sheet grows to hold it).
  uint16_t& Texel(uint32_t x, uint32_t y);
};

std::vector<uint8_t> BuildFont(const FontFile& font);

}  // namespace kit
