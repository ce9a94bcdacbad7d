/*
 * Turns sprites into four-vertex quads for the polygon queue. kpDrawSprite2D is complete in
 * itself: it selects the texture, opens a strip, queues the corners and closes it. The particle
 * functions divide that work and share an open strip and g_spriteColour, so they must run in the
 * order kpSpriteBegin, kpPtclDrawSprite, kpSpriteEnd.
 */
#include "KAPPO/kpSprite.h"

#include <cmath>
#include <utility>

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"

namespace {

u32 g_spriteColour = 0xFFFFFFFFu;

// A colour channel: value * 255 truncated toward zero (out-of-range values saturate instead of being
// undefined).
u32 Channel(float value) {
  const float c = value * 255.0f;
  // The negated comparison sends NaN to 0 as well. In range, 0.5 becomes 127.5 and is cut to 127.
  if (!(c > -2147483648.0f)) return 0;
  if (c >= 2147483647.0f) return 0x7FFFFFFFu;
  return static_cast<u32>(static_cast<s32>(c));
}

u32 MaterialColour() {
  const float* m = kpGetConstantMaterial();  // alpha, red, green, blue
  // Alpha needs no mask because the shift pushes its higher bits out of the word; the other
  // channels are masked so they cannot run into their neighbours.
  return (Channel(m[0]) << 24) | ((Channel(m[1]) & 0xFF) << 16) | ((Channel(m[2]) & 0xFF) << 8) |
         (Channel(m[3]) & 0xFF);
}

void MapFourThree(float* x, float* y) {
  const ScreenState& s = kpScreenState();
  *x = *x * s.scaleY + s.xOffset;
  *y = *y * s.scaleY;
}

}  // namespace

void kpDrawSprite2D(const SpriteRecord* sprite, s32 n, float z, u32 flags) {
  // The upper end of n is not tested, since the record carries no frame count; the caller must
  // keep n within the array.
  if (!ZT_CHECK(sprite && sprite->frames && n >= 0)) return;
  const SpriteFrame& f = sprite->frames[n];
  // The list comes first because the frame's entry number counts within it.
  kpSetTextureList(sprite->list);
  kpSetTexture(static_cast<u32>(f.entry));
  kpSetTextureFilter(1);
  RenderState& rs = *kpCurrentRenderState();
  // The alpha bit goes into the strip's copy of the state, so it is set before the strip opens.
  const u32 previousAlpha = rs.stateWord & kRsList2Alpha;
  if (flags & kSpriteTranslucent)
    rs.stateWord |= kRsList2Alpha;
  else
    rs.stateWord &= ~kRsList2Alpha;
  kpQueueBegin((flags & kSpriteTranslucent) ? 2 : 1, 1, 0);
  float d = -z;
  // Holds rhw to at most 1 and avoids dividing by zero at z 0; a z of -100 gives 0.01.
  if (d < 1.0f) d = 1.0f;
  const float rhw = 1.0f / d;
  float ua = f.u0 / 256.0f, va = f.v0 / 256.0f, ub = f.u1 / 256.0f, vb = f.v1 / 256.0f;
  // Swapping the coordinates mirrors the picture while the quad's corners stay where they are.
  if (flags & kSpriteMirrorU) std::swap(ua, ub);
  if (flags & kSpriteMirrorV) std::swap(va, vb);
  const u32 colour = (flags & kSpriteMaterialColour) ? MaterialColour() : 0xFFFFFFFFu;
  if (sprite->rotation != 0) {
    ZT_CHECK_TEXT(false, "false");
  } else {
    // The centre texel lands on the sprite's position: x 100, scale 1, centreX 8 and width 32 span
    // 92 to 124.
    float x0 = sprite->x - sprite->scaleX * f.centreX;
    float x1 = sprite->x + sprite->scaleX * static_cast<float>(f.width - f.centreX);
    float y0 = sprite->y - sprite->scaleY * f.centreY;
    float y1 = sprite->y + sprite->scaleY * static_cast<float>(f.height - f.centreY);
    if (!(flags & kSpritePixels)) {
      MapFourThree(&x0, &y0);
      MapFourThree(&x1, &y1);
    }
    const QueueVertex quad[4] = {
        {x0, y0, rhw, rhw, ua, va, colour, 0},
        {x0, y1, rhw, rhw, ua, vb, colour, 0},
        {x1, y0, rhw, rhw, ub, va, colour, 0},
        {x1, y1, rhw, rhw, ub, vb, colour, 0},
    };
    for (const QueueVertex& q : quad) kpQueueVertex(&q);
  }
  kpQueueEnd();
  // Puts back only the alpha bit; the texture, the filter and the bits changed by kpQueueBegin
  // stay as they are now.
  rs.stateWord = (rs.stateWord & ~kRsList2Alpha) | previousAlpha;
}

void kpSpriteBegin(u32 entry, u32 colour, s32 alpha) {
  // Selected before the strip opens, because the strip takes its copy of the state at that moment.
  kpSetTexture(entry);
  kpQueueBegin(alpha ? 2 : 1, 1, 0);
  g_spriteColour = colour;
}

void kpPtclDrawSprite(const Point3* points, s32 count, float width, float height) {
  // The library reports particle sprites on entry, as it reports every case it does not fully handle.
  ZT_CHECK_TEXT(false, "false");
  const ScreenState& s = kpScreenState();
  for (s32 i = 0; points && i < count; ++i) {
    Point3 q;
    kpCalcPoint(nullptr, &points[i], &q);
    // Also keeps points at or behind the eye out of the division below.
    if (q.z < 1.0f) continue;
    const float w = 1.0f / q.z;
    const float cx = q.x * s.aspectX * s.screen.distance * w + s.screen.centreX;
    const float cy = q.y * s.aspectY * s.screen.distance * w + s.screen.centreY;
    // Half the size shrinks with depth: width 10 at distance 500, aspect 1 and z 100 gives 25
    // pixels.
    const float hw = width * 0.5f * s.aspectX * s.screen.distance * w;
    const float hh = height * 0.5f * s.aspectY * s.screen.distance * w;
    const QueueVertex quad[4] = {
        {cx - hw, cy - hh, q.z, w, 0.0f, 0.0f, g_spriteColour, 0},
        {cx + hw, cy - hh, q.z, w, 1.0f, 0.0f, g_spriteColour, 0},
        {cx - hw, cy + hh, q.z, w, 0.0f, 1.0f, g_spriteColour, 0},
        {cx + hw, cy + hh, q.z, w, 1.0f, 1.0f, g_spriteColour, 0},
    };
    for (const QueueVertex& v : quad) kpQueueVertex(&v);
    // Ends the run after each quad so that no triangles span two particles; the queue is left open
    // for the next call or kpSpriteEnd.
    kpQueueNextStrip();
  }
}

void kpSpriteEnd() { kpQueueEnd(); }
