/*
 * Draws chunk models in two steps that share g_tiny and the installed work buffer. The vertex
 * interpreter transforms, projects and lights records into buffer entries and counts those nearer
 * than depth 1; the polygon interpreter then looks the entries up by index and queues runs of
 * front-facing triangles. The light has to be set before a draw, because the transform takes its
 * projection factors from the light record. The vertex list must be read before the polygon list,
 * whose indices refer to its results.
 */
#include "KAPPO/kpCnkTiny.h"

#include <cstdlib>

#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkRead.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"

using namespace cnkread;

namespace {

constexpr const char* kSource = "KAPPO\\kpCnkTiny";

CnkTinyState g_tiny = {
    {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, {1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    0,
    0,
};

CnkColour unpack(u32 c) {
  return {float(c >> 24) / 255.0f, float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
          float(c & 0xFF) / 255.0f};
}

inline CnkColour times(const CnkColour& a, const CnkColour& b) { return {a.a * b.a, a.r * b.r, a.g * b.g, a.b * b.b}; }

// Vectors are rows, so the translation sits in m[12] to m[14]. The light argument is already in
// model space and holds the negated intensity, so normals are used as they lie in the record. The
// result counts vertices with a view depth below 1; they are written like the others. The caller
// must have checked that count records fit both chunk and buffer.
template <bool Lit>
u32 transformChunk(const u8* p, s32 count, ProjectedVertex* out, const Matrix44& matrix, const CnkLightState& l,
                   const float* light) {
  const float* m = matrix.m;
  constexpr s32 kBytes = Lit ? 24 : 12;
  u32 behind = 0;
  for (s32 i = 0; i < count; ++i, p += kBytes, ++out) {
    const float x = Float(p), y = Float(p + 4), z = Float(p + 8);
    const float vx = x * m[0] + y * m[4] + z * m[8] + m[12];
    const float vy = x * m[1] + y * m[5] + z * m[9] + m[13];
    const float vz = x * m[2] + y * m[6] + z * m[10] + m[14];
    const float rhw = 1.0f / vz;
    out->sx = vx * l.px * rhw + l.cx;
    out->sy = vy * l.py * rhw + l.cy;
    out->rhw = rhw;
    out->vx = vx;
    out->vy = vy;
    out->vz = vz;
    behind += vz < 1.0f;
    if constexpr (Lit) {
      const float d = Float(p + 12) * light[0] + Float(p + 16) * light[1] + Float(p + 20) * light[2] + l.ambient;
      out->intensity = d < 1.0f ? d : 1.0f;
      out->flag = out->intensity >= 0.0f ? 1 : 0;
    } else {
      out->intensity = 1.0f;
      out->flag = 1;
    }
  }
  return behind;
}

struct StripSource {
  const ProjectedVertex* buffer;
  s32 entries;
  u32 recordBytes;  // 2 (index) or 6 (index, u, v)
  float unit;
};

struct Corner {
  const ProjectedVertex* e;
  float u, v;
};

// u and v are fixed-point: 128 becomes 0.5 in a chunk of type 65 and 0.125 in one of type 66. The
// index is not tested here; the number of entries goes to the strip walker instead.
template <bool UV>
inline Corner corner(const u8* record, const StripSource& src) {
  Corner c{src.buffer + S16(record), 0.0f, 0.0f};
  if constexpr (UV) {
    c.u = float(S16(record + 2)) * src.unit;
    c.v = float(S16(record + 4)) * src.unit;
  }
  return c;
}

inline void queueCorner(const Corner& c, u32 w1, u32 w2) {
  QueueVertex q;
  q.x = c.e->sx;
  q.y = c.e->sy;
  q.intensity = c.e->intensity;
  q.rhw = c.e->rhw;
  q.u = c.u;
  q.v = c.v;
  q.colour = w1;
  q.specular = w2;
  kpQueueVertex(&q);
}

// Takes the sign of the cross product of two screen edges. With s = 1 the points (0, 0), (1, 0),
// (1, -1) give -1 and pass, while (1, 1) as the third gives 1 and fails. A triangle without area
// gives 0 and counts as not facing.
inline bool frontFacing(const ProjectedVertex& p, const ProjectedVertex& q, const ProjectedVertex& r, float s) {
  return ((r.sy - q.sy) * (q.sx - p.sx) - (q.sy - p.sy) * (r.sx - q.sx)) * s < 0.0f;
}

// kpCnkTinyStrip (UV false) and kpCnkTinyStripUV: no near-plane test; a front-facing triangle is queued,
// any other closes the run.
template <bool UV>
void drawStrips(const u8* p, const u8* end, u32 stripWord, const StripSource& src, u32 w1, u32 w2) {
  kpCnkForEachStrip(p, end, stripWord, src.recordBytes, src.entries, [&](const CnkStrip& strip) {
    const u8* first = strip.first;
    const u32 n = strip.count;
    const u32 rec = strip.recordBytes;
    const u32 further = strip.further;
    const s32 length = strip.length;

    // The sign of the length gives the winding of the first triangle; s then flips at each step
    // because neighbouring triangles of a strip wind opposite ways.
    float s = length < 0 ? -1.0f : 1.0f;
    Corner cp = corner<UV>(first, src);
    Corner cq = corner<UV>(first + rec, src);
    const u8* r = first + 2 * rec;
    u32 run = 0;
    for (u32 i = 2; i < n; ++i, r += further, s = -s) {
      const Corner cr = corner<UV>(r, src);
      if (frontFacing(*cp.e, *cq.e, *cr.e, s)) {
        // A run holds its newest corner back until it ends. Take corners 0 to 4 with only the
        // middle triangle facing away: the first triangle queues 0 and 1, the second queues 2 and
        // closes the run, the third starts anew with 2 and 3, and the code after the loop adds 4.
        // The queue gets 0, 1, 2 and 2, 3, 4.
        if (run == 0) {
          queueCorner(cp, w1, w2);
          run = 1;
        }
        queueCorner(cq, w1, w2);
        ++run;
      } else if (run != 0) {
        queueCorner(cq, w1, w2);
        kpQueueNextStrip();
        run = 0;
      }
      cp = cq;
      cq = cr;
    }
    if (run != 0) {
      queueCorner(cq, w1, w2);
      kpQueueNextStrip();
    }
  });
}

void drawStripChunk(u32 head, const u8* chunk, const u8* end, ProjectedVertex* buffer) {
  const CnkTinyState& g = g_tiny;
  // The type is read before the override can change the head, so an override can alter the flags
  // but not the record layout the chunk is read with.
  const u32 type = head & 0xFF;
  if (kpGet3DControl() & k3dMaterialOverride)
    head = (head & kpGetMaterialOverrideMask()) | kpGetMaterialOverrideValue();
  const u32 f = (head >> 8) & 0xFF;
  u32 w1, w2;
  if (f & kCnkStripIgnoreLight) {
    w1 = w2 = kpCnkPackColor(&g.diffuse, 1.0f);
  } else {
    const CnkColour c1 = times(g.colour1, g.diffuse), c2 = times(g.colour2, g.diffuse);
    w1 = kpCnkPackColor(&c1, 1.0f);
    w2 = kpCnkPackColor(&c2, 1.0f);
  }
  const s32 list = (f & kCnkStripTranslucent) ? 2 : 1;
  const u32 stripWord = U16(chunk + 4);
  const bool uv = type != kCnkStrip;
  // Tiny entries are 32 bytes, the unit the work buffer is counted in.
  const StripSource src{buffer, kpCnkWorkBufferEntries(), uv ? 6u : 2u,
                        type == kCnkStripUV256 ? 1.0f / 256.0f : 1.0f / 1024.0f};
  kpQueueBegin(list, uv, 0);
  if (uv) {
    drawStrips<true>(chunk + 6, end, stripWord, src, w1, w2);
  } else {
    drawStrips<false>(chunk + 6, end, stripWord, src, w1, w2);
  }
  kpQueueEnd();
}

// Only the sphere test answers -1; a missing buffer or a refused vertex list gives 0 and skips the
// polygons. A model without a vertex list still draws its polygons, using the entries in the
// buffer and the counts in g_tiny as they stand.
s32 drawModel(ChunkModel* model) {
  model = kpCnkRecord<ChunkModel>(model);
  if (model == nullptr) return 0;
  const void* vertices = kpCnkFollowList(model, model->vertexList);
  if ((kpGet3DControl() & k3dCullModels) && model->radius > 0.0f && kpCnkModelClip(model)) return -1;
  auto* buffer = static_cast<ProjectedVertex*>(kpCnkWorkBuffer());
  if (!ZT_CHECK_TEXT(buffer != nullptr, "vertex work buffer installed")) return 0;
  if (vertices && kpCnkTinyVlist(vertices, buffer) < 0) return 0;
  const void* polygons = kpCnkFollowList(model, model->polygonList);
  if (polygons) kpCnkTinyPlist(polygons, g_tiny.nearCount, buffer);
  return 0;
}

}  // namespace

CnkTinyState& kpCnkTinyState() { return g_tiny; }

void kpCnkTinySetLightColor(u32 colour1, u32 colour2) {
  g_tiny.colour1 = unpack(colour1);
  g_tiny.colour2 = unpack(colour2);
}

void kpCnkTinySetLightIntensity(float intensity, float ambient) {
  kpCnkLightSetIntensity(&g_tiny.light, intensity, ambient);
}

void kpCnkTinySetLight(float x, float y, float z) { kpCnkLightSetDirection(&g_tiny.light, x, y, z); }

s32 kpCnkTinyVlist(const void* list, ProjectedVertex* buffer) {
  CnkTinyState& g = g_tiny;
  const CnkLightState l = g.light;
  const Matrix44 matrix = *kpMatrixStack().current;
  const float* m = matrix.m;
  float light[3];
  // Multiplying the light by the matrix once replaces turning each normal into view space: the dot
  // product comes out the same. Normals are not renormalised, so a scale in the matrix scales the
  // intensity too.
  for (int row = 0; row < 3; ++row)
    light[row] = l.k * (l.light[0] * m[4 * row] + l.light[1] * m[4 * row + 1] + l.light[2] * m[4 * row + 2]);
  const s32 entries = kpCnkWorkBufferEntries();
  const u8* p = static_cast<const u8*>(list);
  const u8* end = cnkread::End(list);
  const cnkread::DrawScope scope;
  for (;;) {
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, 2), cnkread::kUnterminated) || !cnkread::TakeChunk()) return -1;
    if (U16(p) == kCnkEnd) break;
    VertexChunkHead h;
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, sizeof h), cnkread::kUnterminated)) return -1;
    std::memcpy(&h, p, sizeof h);
    // Only the two position types are read; at any other the interpreter stops, and says nothing.
    if (h.type != kCnkVertex && h.type != kCnkVertexNormal) return -1;
    // Words per record. The size check below adds 1 for the word that holds indexOffset and count:
    // 10 records with normals need 1 + 10 * 6 = 61 words.
    const s32 words = h.type == kCnkVertex ? 3 : 6;
    // A chunk that would be written outside the work buffer, or read past its own end, ends the list
    // the same way.
    if (!ZT_CHECK_TEXT(h.count >= 0 && h.indexOffset >= 0 && h.indexOffset + h.count <= entries,
                       "vertex chunk inside the vertex work buffer") ||
        !ZT_CHECK_TEXT(h.size >= 0 && 1 + s32(h.count) * words <= h.size, "vertex records inside their chunk") ||
        !ZT_CHECK_TEXT(cnkread::Fits(p, end, 4 + 4 * u64(h.size)), cnkread::kUnterminated))
      return -1;
    // A chunk written at entry 0 starts a new count; chunks at other entries add to it.
    if (h.indexOffset == 0) g.nearCount = g.totalCount = 0;
    ProjectedVertex* out = buffer + h.indexOffset;
    const u8* records = p + sizeof h;
    g.nearCount += h.type == kCnkVertex ? transformChunk<false>(records, h.count, out, matrix, l, light)
                                        : transformChunk<true>(records, h.count, out, matrix, l, light);
    g.totalCount += u32(h.count);
    p += 4 + 4 * s32(h.size);
  }
  return 0;
}

void kpCnkTinyPlist(const void* list, u32 nearCount, ProjectedVertex* buffer) {
  RenderState* rs = kpCurrentRenderState();
  const RenderState saved = *rs;
  kpSetToonShading(1);
  kpCnkWalkPolygonList(list, nearCount < g_tiny.totalCount, &g_tiny.diffuse, nullptr, kSource, "kpCnkTinyPlist",
                       [&](u32 head, const u8* chunk, const u8* next) { drawStripChunk(head, chunk, next, buffer); });
  kpSetToonShading(0);
  *rs = saved;
}

s32 kpCnkTinyDrawModel(ChunkModel* model) { return drawModel(model); }

void kpCnkTinyDrawObject(ObjectNode* node) { kpCnkWalkObject(node, drawModel); }
