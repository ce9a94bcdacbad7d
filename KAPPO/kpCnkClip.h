// Near-plane clipping of the Simple and Easy strip drawers: a triangle that straddles z = 1 is cut
// against the plane, the new vertices are projected again, and the triangle or quadrangle that remains
// is queued as a strip of its own into the strip the caller opened. A vertex exactly at z = 1 counts as
// behind the plane. 3D control bit 0x10000 drops straddling triangles instead.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"

// Working record of one clipper call.
struct NearClipVertex {
  float sx, sy;  // screen position
  float rhw;
  float vx, vy;  // view-space x and y
  float z;
  float u, v;
  union {
    float c;     // material-coloured clippers: colour scale
    u32 colour;  // vertex-coloured clippers: ARGB
  };
  u32 o;  // vertex-coloured clippers: second colour
};
static_assert(sizeof(NearClipVertex) == 40, "ten words");

// The projection factors of the live screen: aspect x * distance, aspect y * distance, centre.
struct NearClipProjection {
  float px, py, cx, cy;
};
NearClipProjection kpCnkClipProjection();

// Cuts the triangle in[0..2] (strip order) against z = 1 into out; answers how many vertices were
// written: 3 when one input vertex lies beyond the plane, 4 when two do, 0 when none does and the input
// itself when all three do. out is in walking order; a four-vertex result is queued as out 0, 1, 3, 2.
// vertexColoured: the colours are ARGB words interpolated channel by channel (o := 0), else scales.
s32 kpCnkClipNearTriangle(const NearClipVertex in[3], bool vertexColoured, const NearClipProjection& projection,
                          NearClipVertex out[4]);

s32 ClipPolygonNear(const SimpleWorkVertex* p, const SimpleWorkVertex* q, const SimpleWorkVertex* r, float uP, float vP,
                    float uQ, float vQ, float uR, float vR, const CnkColour* colour, const CnkColour* specular,
                    float ambient);
s32 ClipPolygonNearVtx(const SimpleWorkVertex* p, const SimpleWorkVertex* q, const SimpleWorkVertex* r, float uP,
                       float vP, float uQ, float vQ, float uR, float vR);
// second may be null (Easy mode always passes null): the second colour is then 0.
s32 ClipPolygonNearEasy(const EasyWorkVertex* p, const EasyWorkVertex* q, const EasyWorkVertex* r, float uP, float vP,
                        float uQ, float vQ, float uR, float vR, const CnkColour* colour, const CnkColour* second);
s32 ClipPolygonNearEasyVtx(const EasyWorkVertex* p, const EasyWorkVertex* q, const EasyWorkVertex* r, float uP,
                           float vP, float uQ, float vQ, float uR, float vR);
