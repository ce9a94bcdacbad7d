// Painting on memory textures: the graffiti tools write 16-bit ARGB4444 texels of the slots of a blank
// TextureList (entries with the memory attribute whose TextureInfo names the texels, width texels a row)
// and reload what they changed; a slot is drawn whole as a 2D sprite. Also the front end's one-colour
// screen rectangle.
#pragma once

#include "HOST/base/types.h"

struct TextureList;

struct TexelPoint {
  float x, y;
};

// ARGB8888 to ARGB4444 by the top nibble of each component.
constexpr u16 texelColour(u32 argb) {
  return u16(((argb >> 16) & 0xF000) | ((argb >> 12) & 0x0F00) | ((argb >> 8) & 0x00F0) | ((argb >> 4) & 0x000F));
}
// Whether the 4 x 4 dither mask writes texel (x, y): the pattern is anchored at texel (0, 0).
constexpr bool texelMaskWrites(u16 mask, s32 x, s32 y) { return (mask & (0x8000u >> ((x & 3) + 4 * (y & 3)))) != 0; }

// A slot that is not a memory texture of the list, or whose texels do not lie in the console-memory image,
// is refused (reported, nothing written). None of these reloads the texture.
void texelFillRect(TextureList* list, s32 slot, float x0, float y0, float x1, float y1, u32 colour, u16 mask);
void texelFillTriangle(TextureList* list, s32 slot, const TexelPoint& a, const TexelPoint& b, const TexelPoint& c,
                       u32 colour, u16 mask);
// A convex polygon as a fan from point 0; fewer than 3 points fill nothing.
void texelFillPolygon(TextureList* list, s32 slot, const TexelPoint* points, s32 count, u32 colour, u16 mask);
// The rectangle rounded out to 32-texel blocks of the source; the two slots must have the same size (else
// refused). The merge writes only non-zero source texels, the copy every one.
void texelMergeRect(TextureList* dst, s32 dstSlot, TextureList* src, s32 srcSlot, float x0, float y0, float x1,
                    float y1);
void texelCopyRect(TextureList* dst, s32 dstSlot, TextureList* src, s32 srcSlot, float x0, float y0, float x1,
                   float y1);
void texelReloadSlot(TextureList* list, s32 slot);
// The reload record: the 32-texel rectangle (width, height, source x, y, destination x, y) and the
// texture's width. The video layer reloads the whole slot.
struct TexelReloadRecord {
  u32 width, height;
  u32 sourceX, sourceY;
  u32 destX, destY;
  u32 textureWidth;
};
static_assert(sizeof(TexelReloadRecord) == 28);
void texelReloadRect(TextureList* list, s32 slot, float x0, float y0, float x1, float y1);
// The whole slot as a sprite with its top-left corner at (x, y); attribute bit 0 is cleared.
void texelDrawSlot(TextureList* list, s32 slot, float x, float y, float depth, u32 attribute);
// The slot's texels and size by the same rule as the painting calls; null when refused.
u16* texelSlotTexels(const TextureList* list, s32 slot, s32* width, s32* height);
// The screen rectangle (x0, y0) to (x1, y1) in one colour: attribute 0x20 fills it, otherwise its outline is
// drawn; a negative attribute carries the whole texture's coordinates.
void drawQuad2D(float x0, float y0, float x1, float y1, float depth, u32 colour, s32 attribute);
