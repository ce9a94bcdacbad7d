// Flat and simple drawing over the polygon queue: coloured and textured 2D polygons in the game's virtual
// 640x480 screen (mapped into the centred 4:3 area of the output unless a variant says otherwise), 3D
// polygons and polylines in model space projected through the current matrix, lines and full-screen images.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpTypes.h"

struct ImageTexture;

// z is the reciprocal depth (larger is nearer): the queued vertex gets 1/z = z and intensity 1 / z.
struct Vertex2D {
  float x, y, z;
  u32 colour;  // ARGB
};
struct Vertex2DTex {
  float x, y, z;
  float u, v;
  u32 colour;
};
// Model space.
struct Vertex3D {
  float x, y, z;
  u32 colour;
};
struct Vertex3DTex {
  float x, y, z;
  float u, v;
  u32 colour;
};
static_assert(sizeof(Vertex2D) == 16 && offsetof(Vertex2D, colour) == 12);
static_assert(sizeof(Vertex2DTex) == 24 && offsetof(Vertex2DTex, u) == 12 && offsetof(Vertex2DTex, colour) == 20);
static_assert(sizeof(Vertex3D) == 16 && offsetof(Vertex3D, colour) == 12);
static_assert(sizeof(Vertex3DTex) == 24 && offsetof(Vertex3DTex, u) == 12 && offsetof(Vertex3DTex, colour) == 20);

// A polygon given as parallel arrays: positions (x, y pairs for 2D, Point3 for 3D, x, y, z triples for
// kpDrawPolygon2DDepth), one ARGB colour per vertex, and one s16 u, v pair per vertex in 1/255 units (read
// only when textured).
struct AttrPolygon {
  const float* positions;
  const u32* colours;
  const s16* uv;
};
static_assert(sizeof(AttrPolygon) == 12);

// Attribute flags.
enum : u32 {
  kAttrFilled = 0x20,           // else an outline of lines
  kAttrTranslucent = 0x40,      // list 2, else list 1
  kAttrTextured = 0x80000000u,  // the texture coordinates are used, with the current texture
};
// Filled attribute polygons are reordered through working arrays of this many vertices; longer ones are
// refused.
constexpr s32 kAttrPolygonMax = 32;

// One untextured strip in list 2 (alpha) or 1: x * scale Y + x offset, y * scale Y.
void kpDrawPolygon2D(const Vertex2D* v, s32 count, s32 alpha);
// x * scale X, y * scale Y: the virtual screen stretched over the whole output.
void kpDrawPolygon2DStretch(const Vertex2D* v, s32 count, s32 alpha);
// x and y in output pixels.
void kpDrawPolygon2DPixel(const Vertex2D* v, s32 count, s32 alpha);
// Selects the texture of the global index, then one textured strip; pixel: coordinates in output pixels.
void kpDrawTexture2D(const Vertex2DTex* v, s32 count, s32 globalIndex, s32 alpha, s32 pixel);

// Filled: the vertices in strip order P0, P(n-1), P1, P(n-2), ...; outline: a closed loop of lines.
// Vertices get intensity -z and 1/z = 1 / (-z).
void kpDrawPolygon2DAttr(const AttrPolygon* polygon, s32 count, float z, u32 flags);
void kpDrawPolygon2DAttrEx(const AttrPolygon* polygon, s32 count, float z, u32 flags);
// The vertices in the order given (filled only; otherwise the strip stays empty).
void kpDrawPolygon2DStrip(const AttrPolygon* polygon, s32 count, float z, u32 flags);
// As kpDrawPolygon2DStrip with an x, y, z triple per vertex: intensity z, 1/z = 1 / z.
void kpDrawPolygon2DDepth(const AttrPolygon* polygon, s32 count, u32 flags);

// The quad of a 1.05-pixel line between two screen-space vertices into the open strip, then
// kpQueueNextStrip; a and b are left moved by half the width to one side.
void kpDrawThickLine(QueueVertex* a, QueueVertex* b);

// Model-space polygons projected through the current matrix (no near-plane clipping). Selector 1: list 2.
void kpBeginPolygon3D(s32 selector);
void kpQueuePolygon3D(const Vertex3DTex* v, s32 count);
void kpEndPolygon3D();
void kpDrawPolygon3DEx(const Vertex3DTex* v, s32 count, s32 selector);
void kpDrawPolygon3D(const Vertex3D* v, s32 count, s32 alpha);
// Positions are Point3. Filled: one strip in the order given; otherwise an open polyline of lines.
void kpDrawPolygon3DAttr(const AttrPolygon* polygon, s32 count, u32 flags);

// Images: a picture file as an image texture (null when it does not load), a textured quad over the
// screen (keep aspect: full height, centred), and the release. The frame's lists may still draw an image
// freed during the frame, so it is deleted once they are emptied (kpReleaseFreedImages, which the queue's
// reset calls).
ImageTexture* kpLoadImage(const char* name);
void kpDrawImage(const ImageTexture* image, float z, u8 keepAspect);
void kpFreeImage(ImageTexture* image);
void kpReleaseFreedImages();

// The model-space point through the current matrix onto the screen: x, y, intensity q.z, 1/z = 1 / q.z.
void kpProjectQueueVertex(const Point3* p, QueueVertex* out);
