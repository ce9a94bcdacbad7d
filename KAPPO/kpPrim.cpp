/*
 * Turns 2D polygons, model-space polygons, outlines and whole pictures into screen-space vertices
 * for the polygon queue. A drawing call opens a strip, gives each input vertex a screen position,
 * a depth and its reciprocal, queues it and closes the strip. 2D input is placed by the scales of
 * the screen state, model-space input by the current matrix and a perspective divide. Outlines
 * become one thin quad per edge inside a single open strip. The only state kept here is the list
 * of freed images, which waits until no queued strip can name them.
 */
#include "KAPPO/kpPrim.h"

#include <cmath>
#include <vector>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/images.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"

namespace {

enum class Mapping { FourThree, Stretch, Pixel };

// FourThree scales both axes by scaleY so shapes keep their proportions, then shifts x: with
// scaleY 1.5 and xOffset 160, x = 640 lands on 1120.
void Map(Mapping m, float x, float y, float* ox, float* oy) {
  const ScreenState& s = kpScreenState();
  switch (m) {
    case Mapping::FourThree:
      *ox = x * s.scaleY + s.xOffset;
      *oy = y * s.scaleY;
      break;
    case Mapping::Stretch:
      *ox = x * s.scaleX;
      *oy = y * s.scaleY;
      break;
    case Mapping::Pixel:
      *ox = x;
      *oy = y;
      break;
  }
}

s32 ListOf(bool translucent) { return translucent ? 2 : 1; }

// A null v still opens and closes a strip, leaving it empty.
void Polygon2D(const Vertex2D* v, s32 count, s32 alpha, Mapping m) {
  kpQueueBegin(ListOf(alpha != 0), 0, 0);
  for (s32 i = 0; v && i < count; ++i) {
    QueueVertex q{};
    Map(m, v[i].x, v[i].y, &q.x, &q.y);
    q.intensity = 1.0f / v[i].z;
    q.rhw = v[i].z;
    q.colour = v[i].colour;
    kpQueueVertex(&q);
  }
  kpQueueEnd();
}

// One vertex of an attribute polygon at a given intensity and 1/z.
QueueVertex AttrVertex(const AttrPolygon* p, s32 i, s32 stride, float intensity, float rhw, bool textured) {
  QueueVertex q{};
  // Only positions are stepped by stride (2 or 3 floats); colours and uv are indexed by the vertex
  // number whatever the stride.
  Map(Mapping::FourThree, p->positions[i * stride], p->positions[i * stride + 1], &q.x, &q.y);
  q.intensity = intensity;
  q.rhw = rhw;
  if (textured && p->uv) {
    q.u = p->uv[2 * i] / 255.0f;
    q.v = p->uv[2 * i + 1] / 255.0f;
  }
  q.colour = p->colours ? p->colours[i] : 0xFFFFFFFFu;
  return q;
}

// Colours and uv may be null: vertices then come out opaque white, with texture coordinates 0.
bool Usable(const AttrPolygon* p) { return p && p->positions; }

void BeginAttr(u32 flags) { kpQueueBegin(ListOf(flags & kAttrTranslucent), (flags & kAttrTextured) ? 1 : 0, 0); }

}  // namespace

void kpDrawPolygon2D(const Vertex2D* v, s32 count, s32 alpha) { Polygon2D(v, count, alpha, Mapping::FourThree); }
void kpDrawPolygon2DStretch(const Vertex2D* v, s32 count, s32 alpha) { Polygon2D(v, count, alpha, Mapping::Stretch); }
void kpDrawPolygon2DPixel(const Vertex2D* v, s32 count, s32 alpha) { Polygon2D(v, count, alpha, Mapping::Pixel); }

void kpDrawTexture2D(const Vertex2DTex* v, s32 count, s32 globalIndex, s32 alpha, s32 pixel) {
  // Must come before kpQueueBegin: the strip's record copies the render state as it opens, so a
  // texture chosen later would miss this strip.
  kpSetTextureNumG(globalIndex);
  kpQueueBegin(ListOf(alpha != 0), 1, 0);
  const Mapping m = pixel ? Mapping::Pixel : Mapping::FourThree;
  for (s32 i = 0; v && i < count; ++i) {
    QueueVertex q{};
    Map(m, v[i].x, v[i].y, &q.x, &q.y);
    q.intensity = 1.0f / v[i].z;
    q.rhw = v[i].z;
    q.u = v[i].u;
    q.v = v[i].v;
    q.colour = v[i].colour;
    kpQueueVertex(&q);
  }
  kpQueueEnd();
}

void kpDrawPolygon2DStrip(const AttrPolygon* polygon, s32 count, float z, u32 flags) {
  BeginAttr(flags);
  if ((flags & kAttrFilled) && Usable(polygon)) {
    const bool textured = (flags & kAttrTextured) != 0;
    for (s32 i = 0; i < count; ++i) {
      // The sign is flipped, so z = -2 gives intensity 2 and 1/z = 0.5.
      const QueueVertex q = AttrVertex(polygon, i, 2, -z, 1.0f / -z, textured);
      kpQueueVertex(&q);
    }
  }
  kpQueueEnd();
}

void kpDrawPolygon2DDepth(const AttrPolygon* polygon, s32 count, u32 flags) {
  BeginAttr(flags);
  if ((flags & kAttrFilled) && Usable(polygon)) {
    const bool textured = (flags & kAttrTextured) != 0;
    for (s32 i = 0; i < count; ++i) {
      const float z = polygon->positions[3 * i + 2];
      const QueueVertex q = AttrVertex(polygon, i, 3, z, 1.0f / z, textured);
      kpQueueVertex(&q);
    }
  }
  kpQueueEnd();
}

void kpDrawPolygon2DAttr(const AttrPolygon* polygon, s32 count, float z, u32 flags) {
  const bool textured = (flags & kAttrTextured) != 0;
  // Also keeps a count of 0 or less away from the vector size and v[0] below.
  if (!Usable(polygon) || count <= 0) {
    BeginAttr(flags);
    kpQueueEnd();
    return;
  }
  if (flags & kAttrFilled) {
    // The working arrays hold 32 vertices: a longer polygon is refused rather than written past them.
    if (!ZT_CHECK_TEXT(count <= kAttrPolygonMax, "count <= 32")) return;
    float positions[2 * kAttrPolygonMax];
    u32 colours[kAttrPolygonMax];
    s16 uv[2 * kAttrPolygonMax] = {};
    s32 k = 0;
    auto take = [&](s32 i) {
      if (k >= kAttrPolygonMax) return;
      positions[2 * k] = polygon->positions[2 * i];
      positions[2 * k + 1] = polygon->positions[2 * i + 1];
      colours[k] = polygon->colours ? polygon->colours[i] : 0xFFFFFFFFu;
      if (textured && polygon->uv) {
        uv[2 * k] = polygon->uv[2 * i];
        uv[2 * k + 1] = polygon->uv[2 * i + 1];
      }
      ++k;
    };
    // Walks inward from both ends, so a convex outline becomes a strip. For count = 5 it takes 0,
    // 4, 1, 3, 2, 2: the middle vertex of an odd count is stored twice, but only count vertices
    // are drawn. At most 32 entries are written, for count 31 or 32.
    for (s32 i = 0; i < (count + 1) / 2; ++i) {
      take(i);
      take(count - 1 - i);
    }
    const AttrPolygon ordered{positions, colours, uv};
    // Opens and closes the strip itself, so none is opened on this path.
    kpDrawPolygon2DStrip(&ordered, count, z, flags);
    return;
  }
  std::vector<QueueVertex> v(static_cast<size_t>(count));
  for (s32 i = 0; i < count; ++i) v[static_cast<size_t>(i)] = AttrVertex(polygon, i, 2, -z, 1.0f / -z, textured);
  BeginAttr(flags);
  // Two slots take turns: vertex j overwrites the older one, while the other still holds vertex j
  // - 1 as kpDrawThickLine shifted it, so each edge starts where the last one ended.
  QueueVertex ring[2] = {v[0], v[0]};
  for (s32 j = 1; j < count; ++j) {
    ring[j % 2] = v[static_cast<size_t>(j)];
    kpDrawThickLine(&ring[0], &ring[1]);
  }
  // The closing edge ends at a fresh copy of vertex 0, as the one in the ring has been shifted or
  // overwritten. With count = 1 this is the only line, of no length.
  QueueVertex first = v[0];
  kpDrawThickLine(&ring[(count - 1) % 2], &first);
  kpQueueEnd();
}

void kpDrawPolygon2DAttrEx(const AttrPolygon* polygon, s32 count, float z, u32 flags) {
  kpDrawPolygon2DAttr(polygon, count, z, flags);
}

// The offset (nx, ny) is perpendicular to the line and 0.525 long. From (0, 0) to (10, 0) it is
// (0, -0.525), so the quad has corners at y = -0.525 and 0.525, and a and b are left at y = 0.525.
// Callers that need the original ends must pass copies.
void kpDrawThickLine(QueueVertex* a, QueueVertex* b) {
  if (!a || !b) return;
  const float dx = b->x - a->x, dy = b->y - a->y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A line of no length has no direction: its quad collapses to the point instead of going NaN.
  const float k = length > 0.0f ? 0.525f / length : 0.0f;
  const float nx = k * dy, ny = k * -dx;
  QueueVertex q = *a;
  q.x = a->x + nx;
  q.y = a->y + ny;
  kpQueueVertex(&q);
  a->x -= nx;
  a->y -= ny;
  kpQueueVertex(a);
  q = *b;
  q.x = b->x + nx;
  q.y = b->y + ny;
  kpQueueVertex(&q);
  b->x -= nx;
  b->y -= ny;
  kpQueueVertex(b);
  // Unless strip restart is on, this repeats the last vertex and has the next one doubled, so
  // quads share one strip through triangles of no area.
  kpQueueNextStrip();
}

// Writes position, intensity and rhw only; the caller fills in the rest. With distance 400, aspect
// 1 and centre (320, 240), a transformed point (2, 1, 4) lands on (520, 340).
void kpProjectQueueVertex(const Point3* p, QueueVertex* out) {
  Point3 q;
  kpCalcPoint(nullptr, p, &q);
  const ScreenState& s = kpScreenState();
  const float w = 1.0f / q.z;
  out->x = s.screen.distance * q.x * w * s.aspectX + s.screen.centreX;
  out->y = s.screen.distance * q.y * w * s.aspectY + s.screen.centreY;
  out->intensity = q.z;
  out->rhw = w;
}

// Only selector 1 picks list 2; unlike the alpha arguments, other non-zero values give list 1.
void kpBeginPolygon3D(s32 selector) { kpQueueBegin(selector == 1 ? 2 : 1, 1, 0); }

// Call between kpBeginPolygon3D and kpEndPolygon3D, once for each separate piece.
void kpQueuePolygon3D(const Vertex3DTex* v, s32 count) {
  for (s32 i = 0; v && i < count; ++i) {
    QueueVertex q{};
    const Point3 p{v[i].x, v[i].y, v[i].z};
    kpProjectQueueVertex(&p, &q);
    q.u = v[i].u;
    q.v = v[i].v;
    q.colour = v[i].colour;
    kpQueueVertex(&q);
  }
  kpQueueNextStrip();
}

void kpEndPolygon3D() { kpQueueEnd(); }

void kpDrawPolygon3DEx(const Vertex3DTex* v, s32 count, s32 selector) {
  kpBeginPolygon3D(selector);
  kpQueuePolygon3D(v, count);
  kpQueueEnd();
}

void kpDrawPolygon3D(const Vertex3D* v, s32 count, s32 alpha) {
  kpQueueBegin(ListOf(alpha != 0), 0, 0);
  for (s32 i = 0; v && i < count; ++i) {
    QueueVertex q{};
    const Point3 p{v[i].x, v[i].y, v[i].z};
    kpProjectQueueVertex(&p, &q);
    q.colour = v[i].colour;
    kpQueueVertex(&q);
  }
  kpQueueEnd();
}

void kpDrawPolygon3DAttr(const AttrPolygon* polygon, s32 count, u32 flags) {
  const bool textured = (flags & kAttrTextured) != 0;
  BeginAttr(flags);
  if (!Usable(polygon)) {
    kpQueueEnd();
    return;
  }
  const Point3* points = reinterpret_cast<const Point3*>(polygon->positions);
  auto vertex = [&](s32 i) {
    QueueVertex q{};
    kpProjectQueueVertex(&points[i], &q);
    if (textured && polygon->uv) {
      q.u = polygon->uv[2 * i] / 255.0f;
      q.v = polygon->uv[2 * i + 1] / 255.0f;
    }
    q.colour = polygon->colours ? polygon->colours[i] : 0xFFFFFFFFu;
    return q;
  };
  if (flags & kAttrFilled) {
    for (s32 i = 0; i < count; ++i) {
      const QueueVertex q = vertex(i);
      kpQueueVertex(&q);
    }
  } else if (count > 0) {
    QueueVertex previous = vertex(0);
    for (s32 i = 1; i < count; ++i) {
      QueueVertex next = vertex(i);
      kpDrawThickLine(&previous, &next);
      // Copied after the draw, so the next line starts from the shifted end.
      previous = next;
    }
  }
  kpQueueEnd();
}

ImageTexture* kpLoadImage(const char* name) { return name ? LoadImageTexture(name) : nullptr; }

void kpDrawImage(const ImageTexture* image, float z, u8 keepAspect) {
  if (!image) return;
  // Stays the current texture after the call.
  kpCurrentRenderState()->texture = image->texture;
  kpQueueBegin(1, 1, 0);
  const ScreenRecord& s = *kpGetScreenRecord();
  float x0 = 0.0f, x1 = s.width;
  // A zero height would divide by zero, so such an image fills the screen width. On a 640x480
  // screen a 256x256 image gets w = 480 and spans x from 80 to 560; a picture wider than the
  // screen's shape gets a negative x0 and overhangs both sides.
  if (keepAspect && image->height) {
    const float w = s.height / static_cast<float>(image->height) * static_cast<float>(image->width);
    x0 = (s.width - w) * 0.5f;
    x1 = x0 + w;
  }
  const float rhw = 1.0f / z;
  const QueueVertex quad[4] = {
      {x0, 0.0f, z, rhw, 0.0f, 0.0f, 0xFFFFFFFFu, 0},
      {x1, 0.0f, z, rhw, image->uScale, 0.0f, 0xFFFFFFFFu, 0},
      {x0, s.height, z, rhw, 0.0f, image->vScale, 0xFFFFFFFFu, 0},
      {x1, s.height, z, rhw, image->uScale, image->vScale, 0xFFFFFFFFu, 0},
  };
  for (const QueueVertex& q : quad) kpQueueVertex(&q);
  kpQueueEnd();
}

namespace {
std::vector<ImageTexture*> g_freedImages;
}  // namespace

// Takes over the image; hand each one in once, since duplicates are not filtered out.
void kpFreeImage(ImageTexture* image) {
  if (image) g_freedImages.push_back(image);
}

void kpReleaseFreedImages() {
  std::vector<ImageTexture*> freed;
  // Emptying the shared list first means an image freed while the loop runs waits for the next
  // call instead of changing the vector being walked.
  freed.swap(g_freedImages);
  for (ImageTexture* image : freed) DeleteImageTexture(image);
}
