// 2D sprites cut from texture sheets, and particle sprites: screen-aligned quads at projected 3D points.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct TextureList;

// One picture of a sprite's sheet: size and centre in texels, texture coordinates in 1/256 units.
struct SpriteFrame {
  s16 width, height;
  s16 centreX, centreY;
  s16 u0, v0, u1, v1;
  s16 entry;  // texture entry number in the sprite's list
  u8 spare[2];
};
static_assert(sizeof(SpriteFrame) == 20 && offsetof(SpriteFrame, u0) == 8 && offsetof(SpriteFrame, entry) == 16);

struct SpriteRecord {
  float x, y;
  float unused;
  float scaleX, scaleY;
  s32 rotation;  // only 0 is drawn
  TextureList* list;
  const SpriteFrame* frames;
};
static_assert(sizeof(SpriteRecord) == 32 && offsetof(SpriteRecord, rotation) == 20 &&
              offsetof(SpriteRecord, list) == 24 && offsetof(SpriteRecord, frames) == 28);

// Flags of kpDrawSprite2D.
enum : u32 {
  kSpriteMaterialColour = 0x02,  // the constant material's colour, else white
  kSpriteMirrorU = 0x04,
  kSpriteMirrorV = 0x08,
  kSpriteTranslucent = 0x20,  // list 2 with the vertex alpha, else list 1
  kSpritePixels = 0x40,       // coordinates in output pixels, else the virtual screen's 4:3 area
};

// Frame n of the sprite as one textured quad at 2D depth z (-1 front to -65535 back).
void kpDrawSprite2D(const SpriteRecord* sprite, s32 n, float z, u32 flags);
// Particle sprites: begin selects the texture entry and the colour and opens a strip; each point of
// kpPtclDrawSprite becomes a quad (points nearer than depth 1 are skipped); end closes the strip.
void kpSpriteBegin(u32 entry, u32 colour, s32 alpha);
void kpPtclDrawSprite(const Point3* points, s32 count, float width, float height);
void kpSpriteEnd();
