/*
 * Turns the entries of a sprite set into textured 2D quads and hands them to the renderer. Both
 * draw calls set the blending state and the texture list, then DrawEntry combines the set's
 * position, scale, angle and depth with the entry's own. The setters only write fields, so their
 * effect shows at the next draw. The drawing state is not restored afterwards.
 */
#include "SRCGAME/framework/sprite.h"

#include <utility>

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/mathWrap.h"

namespace {

void SetEntryColour(SpriteEntry& e, u32 colour) {
  for (u32& c : e.colour) c = colour;
}

void BeginSprites() {
  kpSet3DControl(0);
  kpColorBlendingMode(0, 8);
  kpColorBlendingMode(1, 6);
}

void DrawEntry(const SpriteSet& set, const SpriteEntry& e) {
  // The entry's offset turns with the set about the set's position.
  float ox = e.x * set.scaleX;
  float oy = e.y * set.scaleY;
  // The scaled offset is turned in polar form: (3, 4) has radius 5, and the set's angle is added
  // to its direction.
  if (set.angle != 0) {
    const float r = kpSqrt(ox * ox + oy * oy);
    const s32 a = calcAngle2D(oy, ox) + set.angle;
    ox = kpCos(a) * r;
    oy = kpSin(a) * r;
  }
  const float px = set.x + ox, py = set.y + oy;
  const s32 angle = s32(e.angle) + set.angle;
  // An entry depth of 32767 adds 1 to the set's depth. The sum must not be 0, as z is its negative
  // reciprocal.
  const float depth = float(e.depth) / 32767.0f + set.depth;
  const float w = e.width * set.scaleX, h = e.height * set.scaleY;

  // Corners relative to the pivot, in the vertex order top-left, bottom-left, top-right, bottom-right.
  const float left = -w * e.pivotX, right = (1.0f - e.pivotX) * w;
  const float top = -h * e.pivotY, bottom = (1.0f - e.pivotY) * h;
  Point3 corner[4] = {{left, top, 0.0f}, {left, bottom, 0.0f}, {right, top, 0.0f}, {right, bottom, 0.0f}};
  if (angle != 0) {
    Matrix44 turn;
    kpUnitMatrix(&turn);
    kpRotateZ(&turn, angle);
    for (Point3& c : corner) kpCalcPoint(&turn, &c, &c);
  }
  // Adding the pivot back keeps an unturned quad's top-left corner at px, py: with width 40 and
  // pivot 0.5, left is -20 and cx is px + 20.
  const float cx = px + w * e.pivotX, cy = py + h * e.pivotY;
  const float z = -1.0f / depth;
  Vertex2DTex v[4] = {
      {cx + corner[0].x, cy + corner[0].y, z, e.u0, e.v0, e.colour[0]},
      {cx + corner[1].x, cy + corner[1].y, z, e.u0, e.v1, e.colour[1]},
      {cx + corner[2].x, cy + corner[2].y, z, e.u1, e.v0, e.colour[2]},
      {cx + corner[3].x, cy + corner[3].y, z, e.u1, e.v1, e.colour[3]},
  };
  const auto swapUv = [&](Vertex2DTex& a, Vertex2DTex& b) {
    std::swap(a.u, b.u);
    std::swap(a.v, b.v);
  };
  // Only texture coordinates are exchanged; corners and colours stay. With both bits set the two
  // swaps combine.
  if (e.attribute & kSpriteEntryMirrorU) {
    swapUv(v[0], v[2]);
    swapUv(v[1], v[3]);
  }
  if (e.attribute & kSpriteEntryMirrorV) {
    swapUv(v[0], v[1]);
    swapUv(v[2], v[3]);
  }
  kpSetTexture(e.texture);
  kpDrawTexture2D(v, 4, kpGetTextureG(), 1, 0);
}

}  // namespace

void spriteSetPos(SpriteSet* set, float x, float y, float depth) {
  set->x = x;
  set->y = y;
  set->depth = depth;
}

void spriteSetScale(SpriteSet* set, float scaleX, float scaleY) {
  set->scaleX = scaleX;
  set->scaleY = scaleY;
}

void spriteSetColor(SpriteSet* set, u32 colour) {
  for (s32 i = 0; i < set->count; ++i) SetEntryColour(set->entries[i], colour);
}

void spriteSetEntryColor(SpriteSet* set, s32 n, u32 colour) {
  // An n equal to the count is already out of range and changes nothing.
  if (!ZT_CHECK(n >= 0 && n < set->count)) return;
  SetEntryColour(set->entries[n], colour);
}

void spriteSetDraw(TextureList* list, const SpriteSet* set) {
  BeginSprites();
  for (s32 i = 0; i < set->count; ++i) {
    kpSetTextureList(list);
    DrawEntry(*set, set->entries[i]);
  }
}

void spriteSetDrawEntry(TextureList* list, const SpriteSet* set, s32 n) {
  if (!ZT_CHECK(n >= 0 && n < set->count)) return;
  BeginSprites();
  kpSetTextureList(list);
  DrawEntry(*set, set->entries[n]);
}
