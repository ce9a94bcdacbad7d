/*
 * Draws chunk models in Easy mode in two passes that meet in g_easy and the work buffer.
 * kpCnkEasyVlist transforms and lights the vertices, counts those nearer than z = 1 and notes
 * whether colours come from the material or the vertices. kpCnkEasyPlist then walks the polygon
 * list, and drawStripChunk picks a path for its strips: whole, cut into runs at the near plane, or
 * one triangle at a time. The light setters must run before the vertex pass, which also takes its
 * projection factors from the light record.
 */
#include "KAPPO/kpCnkEasy.h"

#include <cstdlib>

#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkClip.h"
#include "KAPPO/kpCnkDraw.h"
#include "KAPPO/kpCnkRead.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"

using namespace cnkread;

// Nonzero limits u and v from above only, and is read just for textured strips coloured by the
// material.
s32 kpCnkEasyClampUV = 0;

namespace {

constexpr const char* kSource = "KAPPO\\kpCnkEasy";

// The projection factors start at 0, so until kpCnkEasySetLight fills them, vertices at finite
// positions land on screen point 0, 0.
CnkEasyState g_easy = {
    {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, {1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    0,
    0,
    false,
    0,
};

// ---- Vertex list ----

inline s32 recordWords(u32 type) {
  // Record lengths in 32-bit words, which must agree with kBytes in transformChunk; 0 marks a type
  // this pass does not transform.
  switch (type) {
    case kCnkVertex: return 3;
    case kCnkVertexColour: return 4;
    case kCnkVertexNormal: return 6;
    case kCnkVertexNormalColour: return 7;
    default: return 0;
  }
}

// light: the light in model space, already scaled by the negated intensity.
template <u32 Type>
u32 transformChunk(const u8* p, s32 count, EasyWorkVertex* out, const Matrix44& matrix, const CnkLightState& l,
                   const float* light) {
  const float* m = matrix.m;
  const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
  const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
  constexpr s32 kBytes = 4 * (Type == kCnkVertex ? 3 : Type == kCnkVertexColour ? 4 : Type == kCnkVertexNormal ? 6 : 7);
  u32 behind = 0;
  for (s32 i = 0; i < count; ++i, p += kBytes, ++out) {
    const float x = Float(p), y = Float(p + 4), z = Float(p + 8);
    const float vx = x * m0 + y * m4 + z * m8 + m12;
    const float vy = x * m1 + y * m5 + z * m9 + m13;
    const float vz = x * m2 + y * m6 + z * m10 + m14;
    const float rhw = 1.0f / vz;
    out->sx = vx * l.px * rhw + l.cx;
    out->sy = vy * l.py * rhw + l.cy;
    out->rhw = rhw;
    behind += vz < 1.0f;
    if constexpr (Type == kCnkVertex) {
      // Without a normal the vertex counts as fully lit; intensity and ambient do not enter.
      out->light = 1.0f;
    } else if constexpr (Type == kCnkVertexColour) {
      out->colour = U32(p + 12);
    } else if constexpr (Type == kCnkVertexNormal) {
      const float d = Float(p + 12) * light[0] + Float(p + 16) * light[1] + Float(p + 20) * light[2];
      // Faces turned away keep the ambient part, and the sum stops at 1: d -0.4 with ambient 0.25
      // gives 0.25, d 0.9 gives 1.15 and so 1.
      const float lit = (d > 0.0f ? d : 0.0f) + l.ambient;
      out->light = lit < 1.0f ? lit : 1.0f;
    } else {
      // The normal at bytes 12 to 23 is passed over: vertex colours are not lit.
      out->colour = U32(p + 24);
    }
  }
  return behind;
}

// ---- Strips ----

struct StripSource {
  const EasyWorkVertex* buffer;
  s32 entries;
  u32 recordBytes;  // 2 (index) or 6 (index, u, v)
  float unit;       // of u and v
};

struct Corner {
  const EasyWorkVertex* e;
  float u, v;
};

// colour null: the entry's ARGB word as it is.
inline void queueCorner(const Corner& c, const CnkColour* colour) {
  const EasyWorkVertex& e = *c.e;
  QueueVertex q;
  q.x = e.sx;
  q.y = e.sy;
  q.intensity = 1.0f / e.rhw;  // the view depth, not read by the shaders of these strips
  q.rhw = e.rhw;
  q.u = c.u;
  q.v = c.v;
  q.colour = colour ? kpCnkPackColor(colour, e.light) : e.colour;
  q.specular = 0;
  kpQueueVertex(&q);
}

template <bool UV>
inline Corner corner(const u8* record, const StripSource& src) {
  Corner c{src.buffer + S16(record), 0.0f, 0.0f};
  if constexpr (UV) {
    // The stored coordinates are signed integers: 128 with a unit of 1/256 is 0.5.
    c.u = float(S16(record + 2)) * src.unit;
    c.v = float(S16(record + 4)) * src.unit;
  }
  return c;
}

// True for a depth greater than 1: depth 4 has rhw 0.25. The test against 0 is needed because a
// vertex behind the eye, say at depth -2, has rhw -0.5, which is below 1 as well.
inline bool beyond(const EasyWorkVertex& e) { return e.rhw > 0.0f && e.rhw < 1.0f; }

// kFast queues a strip whole, kRuns tests each triangle against the near plane, and kSplit makes
// each triangle its own strip without that test.
enum class Path { kFast, kRuns, kSplit };

// The four Easy strip drawers. colour null: vertex-coloured. clamp: texture coordinates held to at most
// 1.0 (fast path only).
template <bool UV>
void drawStrips(const u8* p, const u8* end, u32 stripWord, const StripSource& src, Path path, const CnkColour* colour,
                bool clamp) {
  kpCnkForEachStrip(p, end, stripWord, src.recordBytes, src.entries, [&](const CnkStrip& strip) {
    const u8* first = strip.first;
    const u32 n = strip.count;
    const u32 rec = strip.recordBytes;
    const u32 further = strip.further;
    // From the third corner on, records lie further bytes apart instead of rec. With rec 6 and
    // further 8, corner 4 starts at byte 2 * 6 + 2 * 8 = 28.
    auto at = [&](u32 i) { return corner<UV>(i < 2 ? first + i * rec : first + 2 * rec + (i - 2) * further, src); };

    if (path == Path::kSplit) {
      // Five corners give three strips of three vertices each.
      Corner cp = at(0), cq = at(1);
      for (u32 i = 2; i < n; ++i) {
        const Corner cr = at(i);
        queueCorner(cp, colour);
        queueCorner(cq, colour);
        queueCorner(cr, colour);
        kpQueueNextStrip();
        cp = cq;
        cq = cr;
      }
      return;
    }
    if (path == Path::kFast) {
      for (u32 i = 0; i < n; ++i) {
        Corner c = at(i);
        if (clamp) {
          c.u = c.u < 1.0f ? c.u : 1.0f;
          c.v = c.v < 1.0f ? c.v : 1.0f;
        }
        queueCorner(c, colour);
      }
      kpQueueNextStrip();
      return;
    }
    // A run is a stretch of triangles wholly beyond the plane, queued as one strip. Each triangle
    // adds only its middle corner, and the last corner waits in cq until the run closes. If only
    // corner 4 of five is behind, the run queues 0, 1, 2, 3 and then triangle 2-3-4 goes to the
    // clipper.
    Corner cp = at(0), cq = at(1);
    u32 run = 0;
    for (u32 i = 2; i < n; ++i) {
      const Corner cr = at(i);
      const EasyWorkVertex& P = *cp.e;
      const EasyWorkVertex& Q = *cq.e;
      const EasyWorkVertex& R = *cr.e;
      if (beyond(P) && beyond(Q) && beyond(R)) {
        if (run == 0) {
          queueCorner(cp, colour);
          run = 1;
        }
        queueCorner(cq, colour);
        ++run;
      } else {
        // The open run has to end here, since the clipper queues a strip of its own.
        if (run != 0) {
          queueCorner(cq, colour);
          kpQueueNextStrip();
          run = 0;
        }
        // A triangle with no corner beyond the plane is dropped.
        if (beyond(P) || beyond(Q) || beyond(R)) {
          if (colour) {
            ClipPolygonNearEasy(cp.e, cq.e, cr.e, cp.u, cp.v, cq.u, cq.v, cr.u, cr.v, colour, nullptr);
          } else {
            ClipPolygonNearEasyVtx(cp.e, cq.e, cr.e, cp.u, cp.v, cq.u, cq.v, cr.u, cr.v);
          }
        }
      }
      cp = cq;
      cq = cr;
    }
    // The strip ended inside a run, whose last corner is still to be queued.
    if (run != 0) {
      queueCorner(cq, colour);
      kpQueueNextStrip();
    }
  });
}

void drawStripChunk(u32 head, const u8* chunk, const u8* end, u32 nearCount, EasyWorkVertex* buffer) {
  CnkEasyState& g = g_easy;
  // Read before the override, so a replaced head can change the flags but not the record layout.
  const u32 type = head & 0xFF;
  if (kpGet3DControl() & k3dMaterialOverride)
    head = (head & kpGetMaterialOverrideMask()) | kpGetMaterialOverrideValue();
  const u32 f = (head >> 8) & 0xFF;
  const s32 list = (f & kCnkStripTranslucent) ? 2 : 1;
  const u32 stripWord = U16(chunk + 4);
  const u8* strips = chunk + 6;
  const bool uv = type != kCnkStrip;
  const StripSource src{buffer, kpCnkEasyWorkBufferEntries(), uv ? 6u : 2u,
                        type == kCnkStripUV256 ? 1.0f / 256.0f : 1.0f / 1024.0f};
  const float* light = g.light.colour;
  // With no near vertex counted, the test of each triangle can be left out.
  const Path runs = nearCount == 0 ? Path::kFast : Path::kRuns;
  kpQueueBegin(list, uv, 0);
  if (g.materialColoured) {
    // A textured strip leaves the diffuse red, green and blue out and takes only its alpha; an
    // untextured one multiplies them in, so diffuse 0.5 under light 0.8 gives 0.4.
    const CnkColour c =
        uv ? CnkColour{g.diffuse.a, light[0], light[1], light[2]}
           : CnkColour{g.diffuse.a, g.diffuse.r * light[0], g.diffuse.g * light[1], g.diffuse.b * light[2]};
    if (uv) {
      drawStrips<true>(strips, end, stripWord, src, runs, &c, kpCnkEasyClampUV != 0);
    } else {
      drawStrips<false>(strips, end, stripWord, src, runs, &c, false);
    }
  } else {
    // Splitting applies to vertex-coloured strips only, and takes the place of the near-plane
    // path.
    const Path path = g.splitStrips ? Path::kSplit : runs;
    if (uv) {
      drawStrips<true>(strips, end, stripWord, src, path, nullptr, false);
    } else {
      drawStrips<false>(strips, end, stripWord, src, path, nullptr, false);
    }
  }
  kpQueueEnd();
}

}  // namespace

CnkEasyState& kpCnkEasyState() { return g_easy; }

// The work buffer is counted in 32-byte entries; this mode's entries are half that size.
s32 kpCnkEasyWorkBufferEntries() { return 2 * kpCnkWorkBufferEntries(); }

void kpCnkEasySetLightColor(float r, float g, float b) { kpCnkLightSetColor(&g_easy.light, r, g, b); }

void kpCnkEasySetLightIntensity(float intensity, float ambient) {
  kpCnkLightSetIntensity(&g_easy.light, intensity, ambient);
}

void kpCnkEasySetLight(float x, float y, float z) { kpCnkLightSetDirection(&g_easy.light, x, y, z); }

void kpCnkSetSplitStrips(s32 on) { g_easy.splitStrips = on; }

void kpCnkEasyVlist(const void* list, EasyWorkVertex* buffer) {
  CnkEasyState& g = g_easy;
  const CnkLightState l = g.light;
  const Matrix44 matrix = *kpMatrixStack().current;
  const float* m = matrix.m;
  // The view-space light carried back into model space (exact for an orthonormal matrix), times -intensity.
  float light[3];
  // Each matrix row is dotted with the light, which multiplies by the transpose. A scale in the
  // matrix therefore scales the light too: a uniform factor of 2 doubles d for every normal.
  for (int row = 0; row < 3; ++row)
    light[row] = l.k * (l.light[0] * m[4 * row] + l.light[1] * m[4 * row + 1] + l.light[2] * m[4 * row + 2]);
  const s32 entries = kpCnkEasyWorkBufferEntries();
  const u8* p = static_cast<const u8*>(list);
  const u8* end = cnkread::End(list);
  // Inside a tree walk this shares the tree's chunk allowance; for a single model it opens a new
  // one.
  const cnkread::DrawScope scope;
  for (;;) {
    // The two bytes must be known to fit before the type is read from them.
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, 2), cnkread::kUnterminated) || !cnkread::TakeChunk()) break;
    if (U16(p) == kCnkEnd) break;
    VertexChunkHead h;
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, sizeof h), cnkread::kUnterminated)) break;
    std::memcpy(&h, p, sizeof h);
    // A negative size would step backwards through the list.
    if (!ZT_CHECK_TEXT(h.size >= 0, "vertex chunk size is not negative")) break;
    // The size counts words after the first four bytes, so a size of 7 makes a chunk of 32 bytes.
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, 4 + 4 * u64(h.size)), cnkread::kUnterminated)) break;
    // A chunk without the continue flag starts both counts again; chunks with it add to them.
    if (!(h.flags & kCnkVertexFlagContinue)) g.nearCount = g.totalCount = 0;
    const s32 words = recordWords(h.type);
    u32 behind = 0;
    // A type without a record length is reported and stepped over. For the others, the size also
    // covers one head word ahead of the records: 10 records of 6 words need a size of at least 61.
    if (words == 0) {
      DebugAssert("false", kSource, "kpCnkEasyVlist", __LINE__);
    } else if (ZT_CHECK_TEXT(h.count >= 0 && h.indexOffset >= 0 && h.indexOffset + h.count <= entries,
                             "vertex chunk inside the vertex work buffer") &&
               ZT_CHECK_TEXT(1 + s32(h.count) * words <= h.size, "vertex records inside their chunk")) {
      EasyWorkVertex* out = buffer + h.indexOffset;
      const u8* records = p + sizeof h;
      switch (h.type) {
        case kCnkVertex: behind = transformChunk<kCnkVertex>(records, h.count, out, matrix, l, light); break;
        case kCnkVertexColour:
          behind = transformChunk<kCnkVertexColour>(records, h.count, out, matrix, l, light);
          break;
        case kCnkVertexNormal:
          behind = transformChunk<kCnkVertexNormal>(records, h.count, out, matrix, l, light);
          break;
        default: behind = transformChunk<kCnkVertexNormalColour>(records, h.count, out, matrix, l, light); break;
      }
    }
    g.nearCount += behind;
    if (!(h.type == 44 && (h.flags & 0x7F) != 2) && h.count > 0) g.totalCount += u32(h.count);
    // The last chunk of the list decides how all strips are coloured.
    g.materialColoured = h.type == kCnkVertex || h.type == kCnkVertexNormal;
    p += 4 + 4 * s32(h.size);
  }
}

void kpCnkEasyPlist(const void* list, u32 nearCount, EasyWorkVertex* buffer) {
  RenderState* rs = kpCurrentRenderState();
  const RenderState saved = *rs;
  // When the near count reaches the total, or no vertices were counted, strips are skipped but the
  // state chunks still run. The render state is put back afterwards; material colours written to
  // g_easy.diffuse stay for the next model.
  kpCnkWalkPolygonList(
      list, nearCount < g_easy.totalCount, &g_easy.diffuse, nullptr, kSource, "kpCnkEasyPlist",
      [&](u32 head, const u8* chunk, const u8* next) { drawStripChunk(head, chunk, next, nearCount, buffer); });
  *rs = saved;
}

s32 kpCnkEasyDrawModel(ChunkModel* model) {
  RenderState* rs = kpCurrentRenderState();
  const RenderState saved = *rs;
  const s32 result = kpCnkEasyDrawModelInner(model);
  *rs = saved;
  return result;
}

// No save is needed around the whole tree, because kpCnkEasyPlist restores the render state after
// each polygon list.
void kpCnkEasyDrawObject(ObjectNode* node) { kpCnkWalkObject(node, kpCnkEasyDrawModelInner); }
