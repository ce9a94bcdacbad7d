/*
 * Serialises a font in memory to little-endian bytes: seven header words, the character map, the
 * glyph records and then the sheet. Tests fill a FontFile through Map and Texel, which grow their
 * vectors on demand, and BuildFont reads the result without changing it.
 */
#include "kit/font_writer.h"

#include <cstddef>

namespace kit {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

void FontFile::Map(uint32_t code, uint16_t glyph) {
  if (map.size() <= code) map.resize(code + 1, 0);
  map[code] = glyph;
}

// Needs rowLength set beforehand and x below it. With rowLength 16, (3, 2) grows the sheet to 48
// texels and answers index 35. A later growth can invalidate the reference.
uint16_t& FontFile::Texel(uint32_t x, uint32_t y) {
  const size_t need = (size_t(y) + 1) * rowLength;
  if (sheet.size() < need) sheet.resize(need, 0);
  return sheet[size_t(y) * rowLength + x];
}

std::vector<uint8_t> BuildFont(const FontFile& font) {
  std::vector<uint8_t> out;
  Put32(out, 0x544E4F46);  // not read by the program
  Put32(out, font.glyphHeight);
  for (int i = 0; i < 3; ++i) Put32(out, 0);
  Put32(out, font.rowLength);
  Put32(out, 0);
  // The map's count is stored as size - 1, so an empty map would write 0xFFFF; one zero entry
  // stands in.
  const std::vector<uint16_t> map = font.map.empty() ? std::vector<uint16_t>{0} : font.map;
  Put16(out, static_cast<uint32_t>(map.size() - 1));
  for (uint16_t g : map) Put16(out, g);
  Put16(out, static_cast<uint32_t>(font.glyphs.size()));
  for (const FontGlyphRecord& g : font.glyphs) {
    Put16(out, g.x0);
    Put16(out, g.y0);
    Put16(out, g.x1);
    Put16(out, g.y1);
    Put16(out, static_cast<uint16_t>(g.bearing));
    Put16(out, static_cast<uint16_t>(g.advance));
  }
  for (uint16_t t : font.sheet) Put16(out, t);
  return out;
}

}  // namespace kit
