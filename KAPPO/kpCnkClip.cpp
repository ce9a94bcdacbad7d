/*
 * Cuts triangles that cross the plane z = 1 and queues what remains. Each ClipPolygonNear variant
 * rebuilds view-space vertices from projected work-buffer entries, adds a light scale or an ARGB
 * word, lets kpCnkClipNearTriangle walk the edges, and passes the result to queueResult, which
 * emits it as one strip. The caller must have opened the queue and ended its own strip first, or
 * the new vertices would join it. The four variants always return 0.
 */
#include "KAPPO/kpCnkClip.h"

#include "KAPPO/kpCnk.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"

NearClipProjection kpCnkClipProjection() {
  const ScreenState& s = kpScreenState();
  return {s.aspectX * s.screen.distance, s.aspectY * s.screen.distance, s.screen.centreX, s.screen.centreY};
}

namespace {

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Out-of-range results (only possible from non-finite depths) are held to the channel.
inline u32 lerpChannel(u32 a, u32 b, float t) {
  // The fraction is cut off: halfway between 0 and 255 gives 127.
  const float v = lerp(float(a), float(b), t);
  return v > 0.0f ? (v < 255.0f ? u32(v) : 255u) : 0u;
}

u32 lerpColour(u32 a, u32 b, float t) {
  u32 out = 0;
  // Each channel is blended by itself, so nothing carries into its neighbour.
  for (int shift = 24; shift >= 0; shift -= 8) out |= lerpChannel((a >> shift) & 0xFF, (b >> shift) & 0xFF, t) << shift;
  return out;
}

inline bool behind(float z) { return z <= 1.0f; }

}  // namespace

s32 kpCnkClipNearTriangle(const NearClipVertex in[3], bool vertexColoured, const NearClipProjection& pr,
                          NearClipVertex out[4]) {
  s32 n = 0;
  for (int i = 0; i < 3; ++i) {
    const NearClipVertex& vi = in[i];
    // The edge runs from the previous vertex to this one, starting with 2 to 0. A crossing is
    // written before the vertex itself, which keeps walking order: with only vertex 0 behind, out
    // holds the cut on edge 2-0, the cut on edge 0-1, vertex 1 and vertex 2.
    const NearClipVertex& vj = in[(i + 2) % 3];
    if (behind(vj.z) != behind(vi.z)) {
      // The two depths lie on different sides of 1, so the divisor is not 0. From z 3 to z 0.5, t
      // is -2 / -2.5 = 0.8.
      const float t = (1.0f - vj.z) / (vi.z - vj.z);
      NearClipVertex& o = out[n++];
      o.vx = lerp(vj.vx, vi.vx, t);
      o.vy = lerp(vj.vy, vi.vy, t);
      o.u = lerp(vj.u, vi.u, t);
      o.v = lerp(vj.v, vi.v, t);
      // Set to 1 rather than interpolated, so rhw is exactly 1 and the projection below needs no
      // division.
      o.z = 1.0f;
      o.sx = o.vx * pr.px + pr.cx;
      o.sy = o.vy * pr.py + pr.cy;
      o.rhw = 1.0f;
      // c and colour share storage, so only the one in use may be written.
      if (vertexColoured) {
        o.colour = lerpColour(vj.colour, vi.colour, t);
      } else {
        o.c = lerp(vj.c, vi.c, t);
      }
      o.o = 0;
    }
    if (!behind(vi.z)) out[n++] = vi;
  }
  return n;
}

namespace {

// The input record of one work-buffer entry; z is the entry's depth.
NearClipVertex input(float sx, float sy, float rhw, float z, float u, float v, const NearClipProjection& pr) {
  NearClipVertex r;
  r.sx = sx;
  r.sy = sy;
  r.rhw = rhw;
  r.z = z;
  // Undoes the projection, since the cut has to interpolate view-space values. With px 100 and cx
  // 320, sx 370 at depth 4 gives back (370 - 320) * 4 / 100 = 2.
  r.vx = (sx - pr.cx) * z / pr.px;
  r.vy = (sy - pr.cy) * z / pr.py;
  r.u = u;
  r.v = v;
  r.c = 0.0f;
  r.o = 0;
  return r;
}

// colour == null: the vertex-coloured words as they are, second colour 0.
void queueResult(const NearClipVertex* out, s32 n, const CnkColour* colour, const CnkColour* second) {
  if (n < 3) return;
  static constexpr int kOrder4[4] = {0, 1, 3, 2};
  for (s32 k = 0; k < n; ++k) {
    // A strip zigzags across a quadrangle: walking order 0, 1, 2, 3 becomes the triangles 0-1-3
    // and 1-3-2. A triangle is queued as it is.
    const NearClipVertex& o = out[n == 4 ? kOrder4[k] : k];
    QueueVertex q;
    q.x = o.sx;
    q.y = o.sy;
    q.intensity = 1.0f / o.rhw;
    q.rhw = o.rhw;
    q.u = o.u;
    q.v = o.v;
    if (colour) {
      q.colour = kpCnkPackColor(colour, o.c);
      q.specular = second ? kpCnkPackColor(second, o.c) : 0;
    } else {
      q.colour = o.colour;
      q.specular = 0;
    }
    kpQueueVertex(&q);
  }
  kpQueueNextStrip();
}

bool clippingOff() { return (kpGet3DControl() & k3dNearDrop) != 0; }

template <typename Entry>
void inputs(NearClipVertex in[3], const Entry* const e[3], const float uv[6], const NearClipProjection& pr) {
  for (int i = 0; i < 3; ++i) {
    // The entry type is told by its size. Simple entries store their depth; Easy ones do not, so
    // it is taken back from rhw.
    if constexpr (sizeof(Entry) == sizeof(SimpleWorkVertex)) {
      in[i] = input(e[i]->sx, e[i]->sy, e[i]->rhw, e[i]->z, uv[2 * i], uv[2 * i + 1], pr);
    } else {
      in[i] = input(e[i]->sx, e[i]->sy, e[i]->rhw, 1.0f / e[i]->rhw, uv[2 * i], uv[2 * i + 1], pr);
    }
  }
}

}  // namespace

s32 ClipPolygonNear(const SimpleWorkVertex* p, const SimpleWorkVertex* q, const SimpleWorkVertex* r, float uP, float vP,
                    float uQ, float vQ, float uR, float vR, const CnkColour* colour, const CnkColour* specular,
                    float ambient) {
  if (clippingOff()) return 0;
  const NearClipProjection pr = kpCnkClipProjection();
  const SimpleWorkVertex* e[3] = {p, q, r};
  const float uv[6] = {uP, vP, uQ, vQ, uR, vR};
  NearClipVertex in[3], out[4];
  inputs(in, e, uv, pr);
  for (int i = 0; i < 3; ++i) {
    // Light below 0 is raised to the ambient level before the cut, so the new vertices blend
    // limited values: diffuse -0.3 with ambient 0.2 gives 0.2. There is no upper limit here;
    // packing holds the channels to 255.
    const float lit = e[i]->diffuse + ambient;
    in[i].c = lit > ambient ? lit : ambient;
  }
  queueResult(out, kpCnkClipNearTriangle(in, false, pr, out), colour, specular);
  return 0;
}

s32 ClipPolygonNearVtx(const SimpleWorkVertex* p, const SimpleWorkVertex* q, const SimpleWorkVertex* r, float uP,
                       float vP, float uQ, float vQ, float uR, float vR) {
  if (clippingOff()) return 0;
  const NearClipProjection pr = kpCnkClipProjection();
  const SimpleWorkVertex* e[3] = {p, q, r};
  const float uv[6] = {uP, vP, uQ, vQ, uR, vR};
  NearClipVertex in[3], out[4];
  inputs(in, e, uv, pr);
  for (int i = 0; i < 3; ++i) in[i].colour = e[i]->colour;
  queueResult(out, kpCnkClipNearTriangle(in, true, pr, out), nullptr, nullptr);
  return 0;
}

s32 ClipPolygonNearEasy(const EasyWorkVertex* p, const EasyWorkVertex* q, const EasyWorkVertex* r, float uP, float vP,
                        float uQ, float vQ, float uR, float vR, const CnkColour* colour, const CnkColour* second) {
  if (clippingOff()) return 0;
  const NearClipProjection pr = kpCnkClipProjection();
  const EasyWorkVertex* e[3] = {p, q, r};
  const float uv[6] = {uP, vP, uQ, vQ, uR, vR};
  NearClipVertex in[3], out[4];
  inputs(in, e, uv, pr);
  // The vertex pass has already added the ambient part and limited the sum to 1, so it is used as
  // it stands.
  for (int i = 0; i < 3; ++i) in[i].c = e[i]->light;
  queueResult(out, kpCnkClipNearTriangle(in, false, pr, out), colour, second);
  return 0;
}

s32 ClipPolygonNearEasyVtx(const EasyWorkVertex* p, const EasyWorkVertex* q, const EasyWorkVertex* r, float uP,
                           float vP, float uQ, float vQ, float uR, float vR) {
  if (clippingOff()) return 0;
  const NearClipProjection pr = kpCnkClipProjection();
  const EasyWorkVertex* e[3] = {p, q, r};
  const float uv[6] = {uP, vP, uQ, vQ, uR, vR};
  NearClipVertex in[3], out[4];
  inputs(in, e, uv, pr);
  for (int i = 0; i < 3; ++i) in[i].colour = e[i]->colour;
  queueResult(out, kpCnkClipNearTriangle(in, true, pr, out), nullptr, nullptr);
  return 0;
}
