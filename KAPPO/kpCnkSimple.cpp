/*
 * Draws chunk models on the CPU: vertex records are transformed, projected and lit into the shared
 * work buffer, then strips that index this buffer are queued as screen-space vertices. The two
 * passes are tied together by g_simple: kpCnkSimpleVlist leaves the near and total counts there
 * and whether the entries hold material or vertex colours, and the polygon pass reads them. So the
 * vertex list has to be walked first, with the light and the matrix already set. Triangles that
 * cross the near plane leave the strip path and go to a clipper.
 */
#include "KAPPO/kpCnkSimple.h"

#include <cstdlib>
#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkClip.h"
#include "KAPPO/kpCnkDraw.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"

namespace {

constexpr const char* kSource = "KAPPO\\kpCnkSimple";

// One instance serves the whole mode, so its counts and colour kind describe the vertex list
// walked last. Diffuse starts as opaque white, specular as zero.
CnkSimpleState g_simple = {
    {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, {1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    0,
    0,
    false,
    false,
};

// Loaded lists need not keep the alignment of their fields; these reads never assume it.
inline s16 read16(const u8* p) {
  s16 v;
  std::memcpy(&v, p, 2);
  return v;
}
inline float readFloat(const u8* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
inline u32 read32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// ---- Vertex list ----

// 4-byte words of one vertex record by chunk type; 0 for types this mode does not read.
inline s32 recordWords(u32 type) {
  // A position takes 3 words, a normal 3 and a packed colour 1, so position, normal and colour
  // make 7. The 0 makes kpCnkSimpleVlist report the chunk and step over it by its size.
  switch (type) {
    case kCnkVertex: return 3;
    case kCnkVertexColour: return 4;
    case kCnkVertexNormal: return 6;
    case kCnkVertexNormalColour: return 7;
    default: return 0;
  }
}

template <u32 Type>
void transformChunk(const u8* p, s32 count, SimpleWorkVertex* out, const Matrix44& matrix, const CnkLightState& l,
                    u32* nearCount) {
  const float* m = matrix.m;
  const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
  const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
  // Has to agree with recordWords(Type): the caller checks the chunk's size with that function,
  // while this loop steps by this constant.
  constexpr s32 kBytes = 4 * (Type == kCnkVertex ? 3 : Type == kCnkVertexColour ? 4 : Type == kCnkVertexNormal ? 6 : 7);
  u32 behind = 0;
  for (s32 i = 0; i < count; ++i, p += kBytes, ++out) {
    const float x = readFloat(p), y = readFloat(p + 4), z = readFloat(p + 8);
    const float vx = x * m0 + y * m4 + z * m8 + m12;
    const float vy = x * m1 + y * m5 + z * m9 + m13;
    const float vz = x * m2 + y * m6 + z * m10 + m14;
    const float rhw = 1.0f / vz;
    // The projection comes from the light state, not from the current screen, so it is as old as
    // the values held there.
    out->sx = vx * l.px * rhw + l.cx;
    out->sy = vy * l.py * rhw + l.cy;
    out->rhw = rhw;
    // View depth is kept beside its reciprocal because drawStrips tests it against the near plane
    // at 1.0. Entries nearer than that are projected too, but outside environment strips their sx
    // and sy are not queued.
    out->z = vz;
    behind += vz < 1.0f;
    if constexpr (Type == kCnkVertex || Type == kCnkVertexColour) {
      if constexpr (Type == kCnkVertex) {
        // Material-coloured entries carry a light factor and vertex-coloured ones a finished
        // packed colour. g_simple.materialColoured tells the strip pass which of the two to read.
        out->diffuse = 1.0f;
      } else {
        out->colour = read32(p + 12);
      }
      out->specular = 0.0f;
      out->e0 = vx;
      out->e1 = vy;
    } else {
      const float nx = readFloat(p + 12), ny = readFloat(p + 16), nz = readFloat(p + 20);
      if constexpr (Type == kCnkVertexNormal) {
        // Only the 3x3 part applies to a normal. It is not normalised again, so a scale in the
        // matrix also scales the light term.
        const float tx = nx * m0 + ny * m4 + nz * m8;
        const float ty = nx * m1 + ny * m5 + nz * m9;
        const float tz = nx * m2 + ny * m6 + nz * m10;
        const float d = tx * l.light[0] + ty * l.light[1] + tz * l.light[2];
        const float lit = d * l.k;
        // Capped above only. A normal turned away from the light leaves a negative value, which
        // MaterialColours::Colour later lifts to the ambient level.
        out->diffuse = lit < 1.0f ? lit : 1.0f;
        out->specular = 17.0f * d;
      } else {
        out->colour = read32(p + 24);
        out->specular = 0.0f;
      }
      // The normal as stored, before the matrix. Records without a normal put their view-space x
      // and y here instead; environment strips turn either pair into texture coordinates.
      out->e0 = nx;
      out->e1 = ny;
    }
  }
  *nearCount = behind;
}

// ---- Strips ----

struct StripSource {
  // Start of the whole work buffer: strip indices count from here, not from the indexOffset of a
  // vertex chunk.
  const SimpleWorkVertex* buffer;
  s32 entries;
  u32 recordBytes;  // 2 (index) or 6 (index, u, v)
  float unit;       // of u and v
};

// u and v stay 0 unless the strip record holds coordinates; environment coordinates are worked out
// only when the corner is queued.
struct Corner {
  const SimpleWorkVertex* e;
  float u, v;
};

inline QueueVertex queued(const SimpleWorkVertex& e, float u, float v, u32 colour, u32 second) {
  QueueVertex q;
  q.x = e.sx;
  q.y = e.sy;
  q.intensity = e.z;  // carried, not read by the shaders of these strips
  q.rhw = e.rhw;
  q.u = u;
  q.v = v;
  q.colour = colour;
  q.specular = second;
  return q;
}

// The colours of the material-coloured drawers.
struct MaterialColours {
  // Points at a colour local to drawStripChunk, so this object must not outlive that call.
  const CnkColour* colour;
  const CnkColour* specular;
  float ambient;
  u32 Colour(const SimpleWorkVertex& e) const {
    // Ambient is both added and used as the floor. With ambient 0.2, a diffuse of 0.5 gives 0.7
    // and one of -0.3 gives 0.2; a diffuse of 1.0 gives 1.2, which reaches kpCnkPack unclamped.
    const float lit = e.diffuse + ambient;
    return kpCnkPack(*colour, lit > ambient ? lit : ambient);
  }
  u32 Second(const SimpleWorkVertex& e) const { return kpCnkPack(*specular, e.specular); }
  void Clip(const Corner& p, const Corner& q, const Corner& r) const {
    ClipPolygonNear(p.e, q.e, r.e, p.u, p.v, q.u, q.v, r.u, r.v, colour, specular, ambient);
  }
};

// The vertex-coloured drawers; specular non-null: the second colour is that record packed with the
// entry's specular factor (the textured form), else 0.
struct VertexColours {
  const CnkColour* specular;
  u32 Colour(const SimpleWorkVertex& e) const { return e.colour; }
  u32 Second(const SimpleWorkVertex& e) const { return specular ? kpCnkPack(*specular, e.specular) : 0; }
  void Clip(const Corner& p, const Corner& q, const Corner& r) const {
    ClipPolygonNearVtx(p.e, q.e, r.e, p.u, p.v, q.u, q.v, r.u, r.v);
  }
};

// Where texture coordinates come from: none (0, 0), the strip record, or e0 and e1 of the work
// entry.
enum class Coords { kNone, kStrip, kEnvironment };

// Sign of the cross product of edges PQ and QR on screen. P (0,0), Q (10,0), R (0,-10) give -100,
// a front face for s = 1 and a back face for s = -1. A triangle without area gives 0 and is
// rejected.
inline bool frontFacing(const SimpleWorkVertex& p, const SimpleWorkVertex& q, const SimpleWorkVertex& r, float s) {
  return ((r.sy - q.sy) * (q.sx - p.sx) - (q.sy - p.sy) * (r.sx - q.sx)) * s < 0.0f;
}

template <Coords C, typename Colours>
inline void queueCorner(const Corner& c, const Colours& colours) {
  const SimpleWorkVertex& e = *c.e;
  float u = c.u, v = c.v;
  if constexpr (C == Coords::kEnvironment) {
    // Maps -1..1 onto 0..1: -1 gives 0, 0 gives 0.5 and 1 gives 1.
    u = (e.e0 + 1.0f) * 0.5f;
    v = (e.e1 + 1.0f) * 0.5f;
  }
  const QueueVertex q = queued(e, u, v, colours.Colour(e), colours.Second(e));
  kpQueueVertex(&q);
}

template <Coords C>
inline Corner corner(const u8* record, const StripSource& src) {
  // No bounds test here; the buffer's entry count goes to kpCnkForEachStrip through src.entries.
  Corner c{src.buffer + read16(record), 0.0f, 0.0f};
  if constexpr (C == Coords::kStrip) {
    // Coordinates are signed, so they may be negative. A stored 512 becomes 2.0 with a unit of
    // 1/256 and 0.5 with 1/1024.
    c.u = float(read16(record + 2)) * src.unit;
    c.v = float(read16(record + 4)) * src.unit;
  }
  return c;
}

// The strip drawers. Untextured and UV strips (C != kEnvironment) test the near plane, hand straddling
// triangles to their clipper and reject back faces unless double-sided; environment-mapped strips test
// neither the near plane nor the switch and always reject back faces.
template <Coords C, typename Colours>
void drawStrips(const u8* p, const u8* end, u32 stripWord, const StripSource& src, bool doubleSided,
                const Colours& colours) {
  kpCnkForEachStrip(p, end, stripWord, src.recordBytes, src.entries, [&](const CnkStrip& strip) {
    const u8* first = strip.first;
    const u32 n = strip.count;
    const u32 rec = strip.recordBytes;
    const u32 further = strip.further;
    const s32 length = strip.length;

    // The sign of the strip's length gives the winding of its first triangle; s then flips with
    // each triangle, since neighbours in a strip wind opposite ways.
    float s = length < 0 ? -1.0f : 1.0f;
    Corner cp = corner<C>(first, src);
    Corner cq = corner<C>(first + rec, src);
    // The first two records are adjacent. From the third on, each completes a triangle and the
    // step is strip.further, which may be more than the record itself.
    const u8* r = first + 2 * rec;
    // Corners queued into the open strip, 0 when none is open. A taken triangle queues P only when
    // it opens a run, and Q; its R follows as the next triangle's Q or when the run closes. For
    // records A to E with only the middle triangle rejected, this queues A B C, then C D E.
    u32 run = 0;
    for (u32 i = 2; i < n; ++i, r += further, s = -s) {
      const Corner cr = corner<C>(r, src);
      const SimpleWorkVertex& P = *cp.e;
      const SimpleWorkVertex& Q = *cq.e;
      const SimpleWorkVertex& R = *cr.e;
      bool take;
      bool clip = false;
      if constexpr (C == Coords::kEnvironment) {
        take = frontFacing(P, Q, R, s);
      } else {
        const bool visible = P.z > 1.0f && Q.z > 1.0f && R.z > 1.0f;
        take = visible && (doubleSided || frontFacing(P, Q, R, s));
        // Some corners beyond the plane but not all. Facing is not tested here, because a corner
        // behind the eye projects mirrored and its screen winding means nothing. With no corner
        // beyond the plane the triangle is dropped.
        clip = !visible && (P.z > 1.0f || Q.z > 1.0f || R.z > 1.0f);
      }
      if (take) {
        if (run == 0) {
          queueCorner<C>(cp, colours);
          run = 1;
        }
        queueCorner<C>(cq, colours);
        ++run;
      } else {
        // Q is here the last corner of the last taken triangle, still owed to the strip. Closing
        // the run first means the clipper never starts inside an open strip.
        if (run != 0) {
          queueCorner<C>(cq, colours);
          kpQueueNextStrip();
          run = 0;
        }
        if constexpr (C != Coords::kEnvironment) {
          if (clip) colours.Clip(cp, cq, cr);
        }
      }
      cp = cq;
      cq = cr;
    }
    // A run that lasts to the end of the strip still lacks its final corner.
    if (run != 0) {
      queueCorner<C>(cq, colours);
      kpQueueNextStrip();
    }
  });
}

// Alpha passes through; light scales only red, green and blue.
inline CnkColour times(const CnkColour& d, const float* rgb) { return {d.a, d.r * rgb[0], d.g * rgb[1], d.b * rgb[2]}; }

void drawStripChunk(u32 head, const u8* chunk, const u8* end, SimpleWorkVertex* buffer) {
  CnkSimpleState& g = g_simple;
  const u32 type = head & 0xFF;
  // The override can change the flags but not the layout: type was read from the stored head
  // before it, so records are still stepped at their true size.
  if (kpGet3DControl() & k3dMaterialOverride)
    head = (head & kpGetMaterialOverrideMask()) | kpGetMaterialOverrideValue();
  const u32 f = (head >> 8) & 0xFF;
  // Ignoring light wins over ignoring ambient. An ambient of 1.0 makes the floor in
  // MaterialColours::Colour 1.0, so no normal can darken the material.
  const float a = (f & kCnkStripIgnoreLight) ? 1.0f : (f & kCnkStripIgnoreAmbient) ? 0.0f : g.light.ambient;
  g.doubleSided = (f & kCnkStripDoubleSided) != 0;
  const s32 list = (f & kCnkStripTranslucent) ? 2 : 1;
  const u32 stripWord = u16(read16(chunk + 4));
  const u8* strips = chunk + 6;
  // The environment flag counts only on strips without coordinates of their own; UV strips keep
  // theirs.
  const bool environment = type == kCnkStrip && (f & kCnkStripEnvironment);
  StripSource src{buffer, kpCnkWorkBufferEntries(), type == kCnkStrip ? 2u : 6u,
                  type == kCnkStripUV256 ? 1.0f / 256.0f : 1.0f / 1024.0f};
  const float* light = g.light.colour;
  kpQueueBegin(list, type != kCnkStrip || environment, 0);
  if (type == kCnkStrip && !environment) {
    if (g.materialColoured) {
      const CnkColour c = (f & kCnkStripIgnoreAmbient) ? g.diffuse : times(g.diffuse, light);
      drawStrips<Coords::kNone>(strips, end, stripWord, src, g.doubleSided, MaterialColours{&c, &g.specular, a});
    } else {
      drawStrips<Coords::kNone>(strips, end, stripWord, src, g.doubleSided, VertexColours{nullptr});
    }
  } else if (environment) {
    if (g.materialColoured) {
      const CnkColour c = (f & kCnkStripIgnoreLight) ? g.diffuse : times(g.diffuse, light);
      drawStrips<Coords::kEnvironment>(strips, end, stripWord, src, false, MaterialColours{&c, &g.specular, a});
    } else {
      drawStrips<Coords::kEnvironment>(strips, end, stripWord, src, false, VertexColours{nullptr});
    }
  } else {
    if (g.materialColoured) {
      CnkColour c;
      // Drops the material's red, green and blue so that only light tints the texture, but keeps
      // its alpha.
      if (kpGet3DControl() & k3dWhiteTextured) {
        c = (f & kCnkStripIgnoreLight) ? CnkColour{g.diffuse.a, 1.0f, 1.0f, 1.0f}
                                       : CnkColour{g.diffuse.a, light[0], light[1], light[2]};
      } else {
        c = (f & kCnkStripIgnoreLight) ? g.diffuse : times(g.diffuse, light);
      }
      drawStrips<Coords::kStrip>(strips, end, stripWord, src, g.doubleSided, MaterialColours{&c, &g.specular, a});
    } else {
      // Vertex-coloured chunks store a specular factor of 0, so the second colour is packed with
      // that factor.
      drawStrips<Coords::kStrip>(strips, end, stripWord, src, g.doubleSided, VertexColours{&g.specular});
    }
  }
  kpQueueEnd();
}

// Returns -1 only when the bounding sphere culls the model; a null model or a missing work buffer
// gives 0, like a drawn one.
s32 drawModel(ChunkModel* model) {
  model = kpCnkRecord<ChunkModel>(model);
  if (model == nullptr) return 0;
  const void* vertices = kpCnkFollowList(model, model->vertexList);
  // A radius of 0 or less skips the sphere test, so such a model is not culled.
  if ((kpGet3DControl() & k3dCullModels) && model->radius > 0.0f && kpCnkModelClip(model)) return -1;
  auto* buffer = static_cast<SimpleWorkVertex*>(kpCnkWorkBuffer());
  if (!ZT_CHECK_TEXT(buffer != nullptr, "vertex work buffer installed")) return 0;
  // Without a vertex list the buffer and the counts stay as the previous list left them, and the
  // polygons are drawn from those.
  if (vertices) kpCnkSimpleVlist(vertices, buffer);
  const void* polygons = kpCnkFollowList(model, model->polygonList);
  if (polygons) kpCnkSimplePlist(polygons, g_simple.nearCount, buffer);
  return 0;
}

}  // namespace

CnkSimpleState& kpCnkSimpleState() { return g_simple; }

void kpCnkSimpleSetLightColor(float r, float g, float b) { kpCnkLightSetColor(&g_simple.light, r, g, b); }

void kpCnkSimpleSetLightIntensity(float intensity, float ambient) {
  kpCnkLightSetIntensity(&g_simple.light, intensity, ambient);
}

void kpCnkSimpleSetLight(float x, float y, float z) { kpCnkLightSetDirection(&g_simple.light, x, y, z); }

void kpCnkSimpleVlist(const void* list, SimpleWorkVertex* buffer) {
  CnkSimpleState& g = g_simple;
  const CnkLightState light = g.light;
  const Matrix44 matrix = *kpMatrixStack().current;
  const s32 entries = kpCnkWorkBufferEntries();
  const u8* p = static_cast<const u8*>(list);
  const u8* end = cnkread::End(list);
  const cnkread::DrawScope scope;
  for (;;) {
    // Only two bytes are required at first, since an end chunk may be the last thing in the data;
    // the full head is checked after that test.
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, 2), cnkread::kUnterminated) || !cnkread::TakeChunk()) break;
    if (u16(read16(p)) == kCnkEnd) break;
    VertexChunkHead h;
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, sizeof h), cnkread::kUnterminated)) break;
    std::memcpy(&h, p, sizeof h);
    // A negative size would step backwards through the list.
    if (!ZT_CHECK_TEXT(h.size >= 0, "vertex chunk size is not negative")) break;
    // The size counts 4-byte words after the first word. Ten records with normals need 1 + 10 * 6
    // = 61, so the chunk spans 4 + 4 * 61 = 248 bytes.
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, 4 + 4 * u64(h.size)), cnkread::kUnterminated)) break;
    // A continuing chunk adds to the counts of those before it, so that they cover the model's
    // vertices together.
    if (!(h.flags & kCnkVertexFlagContinue)) g.nearCount = g.totalCount = 0;
    const s32 words = recordWords(h.type);
    u32 behind = 0;
    if (words == 0) {
      DebugAssert("false", kSource, "kpCnkSimpleVlist", __LINE__);
    } else if (ZT_CHECK_TEXT(h.count >= 0 && h.indexOffset >= 0 && h.indexOffset + h.count <= entries,
                             "vertex chunk inside the vertex work buffer") &&
               ZT_CHECK_TEXT(1 + s32(h.count) * words <= h.size, "vertex records inside their chunk")) {
      SimpleWorkVertex* out = buffer + h.indexOffset;
      const u8* records = p + sizeof h;
      switch (h.type) {
        case kCnkVertex: transformChunk<kCnkVertex>(records, h.count, out, matrix, light, &behind); break;
        case kCnkVertexColour: transformChunk<kCnkVertexColour>(records, h.count, out, matrix, light, &behind); break;
        case kCnkVertexNormal: transformChunk<kCnkVertexNormal>(records, h.count, out, matrix, light, &behind); break;
        default: transformChunk<kCnkVertexNormalColour>(records, h.count, out, matrix, light, &behind); break;
      }
    }
    g.nearCount += behind;
    // Taken from the head, so a chunk refused above still adds to the total while adding nothing
    // to the near count.
    if (!(h.type == 44 && (h.flags & 0x7F) != 2) && h.count > 0) g.totalCount += u32(h.count);
    // The last chunk decides for the whole polygon list, so a list mixing both kinds would have
    // some entries read as the wrong one.
    g.materialColoured = h.type == kCnkVertex || h.type == kCnkVertexNormal;
    p += 4 + 4 * s32(h.size);
  }
}

void kpCnkSimplePlist(const void* list, u32 nearCount, SimpleWorkVertex* buffer) {
  RenderState* rs = kpCurrentRenderState();
  // Restored after the walk, so that state set by this list does not reach the next draw.
  const RenderState saved = *rs;
  // True when at least one counted vertex is not nearer than the plane: 3 near of 8 gives true, 8
  // of 8 and an empty list give false. The colours go in by address, and drawStripChunk reads the
  // same ones.
  kpCnkWalkPolygonList(list, nearCount < g_simple.totalCount, &g_simple.diffuse, &g_simple.specular, kSource,
                       "kpCnkSimplePlist",
                       [&](u32 head, const u8* chunk, const u8* next) { drawStripChunk(head, chunk, next, buffer); });
  *rs = saved;
}

s32 kpCnkSimpleDrawModel(ChunkModel* model) {
  RenderState* rs = kpCurrentRenderState();
  const RenderState saved = *rs;
  const s32 result = drawModel(model);
  *rs = saved;
  return result;
}

// No save of its own around the draw; the walk of the polygon list still restores the render state
// it found.
s32 kpCnkSimpleDrawModelInner(ChunkModel* model) { return drawModel(model); }

// The walk calls drawModel directly, so its -1 for a culled model goes back to the walker.
void kpCnkSimpleDrawObject(ObjectNode* node) { kpCnkWalkObject(node, drawModel); }
