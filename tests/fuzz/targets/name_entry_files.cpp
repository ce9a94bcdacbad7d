// The name entry's loaded files: a glyph file at its place (console 0x8C800000), whose pose models the glyph
// load clones into a letter and the pose control morphs, the letter's radius read as the line-up does; or a
// lettering font file at its place (console 0x8CF00000), whose three textures are named and loaded as the
// loader does with the font's list.
// Input: a flag byte (bit 0 a font file, else a glyph file; bit 1 the Latin set), the glyph index byte, two
// pose bytes, then the file.
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/clone.h"
#include "SRCGAME/frontend/nameEntry.h"
#include "SRCGAME/frontend/nameEntryLoad.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "common/texture_slots.h"

namespace {

constexpr u32 kGlyphPlace = 0x20800000u;
constexpr u32 kGlyphRoom = 0x10000u;
constexpr u32 kFontPlace = 0x20F00000u;
constexpr u32 kFontRoom = 3 * kFontTextureStride;

// Clears what the last input left and copies at most room bytes of the file to the place.
void Place(u32 nominal, const fuzz::Bytes& file, u32 room) {
  static u32 lastPlace = 0, lastSize = 0;
  if (lastSize != 0) std::memset(ImagePtr(lastPlace), 0, lastSize);
  const u32 n = file.size() < room ? u32(file.size()) : room;
  if (n != 0) std::memcpy(ImagePtr(nominal), file.data(), n);
  lastPlace = nominal;
  lastSize = n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const uint8_t glyph = in.Byte();
  const float poseX = float(int8_t(in.Byte())) / 100.0f, poseY = float(int8_t(in.Byte())) / 100.0f;
  const fuzz::Bytes file = in.Rest();
  if (flags & 1) {
    fuzz::TextureSlots slots;
    Place(kFontPlace, file, kFontRoom);
    nameEntryFontsRegister();
    NameEntryFont& font = nameEntryFontTable[glyph % kNameEntryFonts];
    static TextureInfo infos[kNameEntryFontTextures];
    for (s32 j = 0; j < kNameEntryFontTextures; ++j) {
      kpInitTextureInfo(&infos[j], ImagePtr<void>(kFontPlace + u32(j) * kFontTextureStride), 0, 0, 0);
      kpSetTextureName(&font.list.entries[j], &infos[j], 0, KPD_TEXATTR_TYPE_MEMORY);
    }
    kpLoadTexture(&font.list);
    kpReleaseTexture(&font.list);
    return 0;
  }
  clonePoolInit();
  Place(kGlyphPlace, file, kGlyphRoom);
  const s32 kind = flags & 2 ? kLoadKindLatin : kLoadKindKatakana;
  const s32 count = flags & 2 ? kLatinGlyphs : kKatakanaGlyphs;
  static NameEntryLetter letter;
  std::memset(&letter, 0, sizeof letter);
  // Twice: the second take gives the first one's clones back.
  for (int round = 0; round < 2; ++round) nameEntryGlyphTake(&letter, kind, glyph % count);
  letter.poseX = poseX;
  letter.poseY = poseY;
  nameEntryMorphLetter(&letter);
  volatile float radius = nameEntryLetterRadius(&letter);
  (void)radius;
  for (ObjectNode* m : {letter.left, letter.up, letter.right, letter.down, letter.neutral, letter.shape}) cloneFree(m);
  return 0;
}
