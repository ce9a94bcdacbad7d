// Sprite sets: the game's 2D picture objects. A set places a list of textured, coloured quads on the
// 640x480 screen with one position, depth, rotation and scale for all of them; menus, HUD pieces and the
// text drawer are built from them.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

struct TextureList;

// Attribute bits read by the drawer; the others belong to the owners of the sets.
enum : u16 {
  kSpriteEntryMirrorV = 0x08,  // top and bottom exchanged
  kSpriteEntryMirrorU = 0x10,  // left and right exchanged
};

struct SpriteEntry {
  u16 texture;    // entry of the TextureList given at drawing
  u16 attribute;  // kSpriteEntryMirror* bits
  float x, y;     // offset of the top-left corner from the set's position
  float width, height;
  s16 angle;             // added to the set's angle
  s16 depth;             // depth / 32767 is added to the set's depth
  float pivotX, pivotY;  // 0 to 1: the point of the quad the rotation turns about
  u32 colour[4];         // ARGB: top-left, bottom-left, top-right, bottom-right
  float u0, v0, u1, v1;
};
static_assert(sizeof(SpriteEntry) == 64);
static_assert(offsetof(SpriteEntry, x) == 4 && offsetof(SpriteEntry, width) == 12 &&
              offsetof(SpriteEntry, angle) == 20 && offsetof(SpriteEntry, depth) == 22 &&
              offsetof(SpriteEntry, pivotX) == 24 && offsetof(SpriteEntry, colour) == 32 &&
              offsetof(SpriteEntry, u0) == 48);

struct SpriteSet {
  SpriteEntry* entries;
  s32 count;
  float x, y;
  float depth;
  s32 angle;  // 16-bit units; turns every entry and the entries' offsets
  float scaleX, scaleY;
};
static_assert(sizeof(SpriteSet) == 32);
static_assert(offsetof(SpriteSet, x) == 8 && offsetof(SpriteSet, depth) == 16 && offsetof(SpriteSet, angle) == 20 &&
              offsetof(SpriteSet, scaleX) == 24);

void spriteSetPos(SpriteSet* set, float x, float y, float depth);
void spriteSetScale(SpriteSet* set, float scaleX, float scaleY);
// The four corner colours of every entry, or of entry n.
void spriteSetColor(SpriteSet* set, u32 colour);
void spriteSetEntryColor(SpriteSet* set, s32 n, u32 colour);

// Every entry in order, or entry n alone, as translucent textured quads with the list's textures. The
// drawer sets its own blending and clears the 3D control word.
void spriteSetDraw(TextureList* list, const SpriteSet* set);
void spriteSetDrawEntry(TextureList* list, const SpriteSet* set, s32 n);
