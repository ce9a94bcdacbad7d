// Seeds of the name entry's files, from the kit's writers: glyph files of both sets at a few poses, and a
// font file.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "SRCGAME/frontend/nameEntryLoad.h"
#include "common/fuzz_support.h"
#include "kit/glyph_writer.h"
#include "seeds.h"

namespace {

std::vector<uint8_t> Input(uint8_t flags, uint8_t glyph, int8_t x, int8_t y, const std::vector<uint8_t>& file) {
  std::vector<uint8_t> in(4 + file.size());
  in[0] = flags;
  in[1] = glyph;
  in[2] = uint8_t(x);
  in[3] = uint8_t(y);
  std::copy(file.begin(), file.end(), in.begin() + 4);
  return in;
}

}  // namespace

ZT_FUZZ_SEEDS(name_entry_files) {
  fuzz::MapImage();  // the glyph writer builds its files in the image
  out.Add("katakana", Input(0, 3, 60, -80, kit::GlyphFile(kLoadKindKatakana, 3)));
  out.Add("latin", Input(2, 10, -30, 30, kit::GlyphFile(kLoadKindLatin, 10, kit::GlyphSpec{2.0f, 1.0f, 0.5f})));
  out.Add("font", Input(1, 5, 0, 0, kit::FontFile(7)));
}
