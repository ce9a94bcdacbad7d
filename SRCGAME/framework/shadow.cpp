#include "SRCGAME/framework/shadow.h"

#include <cstdlib>
#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/framework/zbMotionWalk.h"

ShadowState shadowState = {{0.0f, 0.0f, 0.0f}, 0.0f, 0};

void zbSetShadowLight(const Vector3* light, float length) {
  shadowState.light = *light;
  shadowState.length = length;
}

void zbSetShadowAngle(s32 angle) { shadowState.angle = angle; }

void zbSetShadowScale(float x, float y, float z) {
  zbMotionTable.shadowScale[0] = x;
  zbMotionTable.shadowScale[1] = y;
  zbMotionTable.shadowScale[2] = z;
}

namespace {

inline u16 word(const u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void put(u8* p, u16 v) { std::memcpy(p, &v, 2); }

// Triangles the work area's triangle chunk and scratch list hold: the chunk (6 header bytes, the
// triangles, the words 0 and 255) ends before the scratch list, the scratch list before the loaded
// data behind it.
constexpr u32 kMaxTriangles = (kShadowWorkScratch - kShadowWorkTriangles - 10) / 6;
constexpr u32 kMaxScratch = (kShadowWorkEnd - kShadowWorkScratch) / 6;

// The strips of a volume strip chunk name only points below n and stay within the chunk's stated size.
bool stripsValid(const u8* chunk, s32 n) {
  const u32 size = word(chunk + 2);  // 16-bit words after the size word
  if (size < 1) return false;
  const u32 strips = word(chunk + 4);
  u32 used = 1;
  const u8* p = chunk + 6;
  for (u32 s = 0; s < strips; ++s) {
    if (used + 1 > size) return false;
    const s32 length = std::abs(static_cast<s32>(static_cast<s16>(word(p))));
    used += 1 + static_cast<u32>(length);
    if (used > size) return false;
    for (s32 k = 0; k < length; ++k)
      if (word(p + 2 + 2 * k) >= static_cast<u32>(n)) return false;
    p += 2 + 2 * length;
  }
  return true;
}

// Builds the volume's triangles into the work area: false when they would not fit.
class VolumeBuilder {
 public:
  VolumeBuilder(u8* triangles, u8* scratch, s32 n) : out_(triangles + 6), scratch_(scratch), n_(n) {}

  bool Lit(u16 a, u16 b, u16 c) {
    if (!Emit(a, b, c) || !Emit(u16(n_ + c), u16(n_ + b), u16(n_ + a))) return false;
    edges_[a] |= 1u << b | 1u << c;
    edges_[b] |= 1u << a | 1u << c;
    edges_[c] |= 1u << a | 1u << b;
    return true;
  }
  bool Unlit(u16 a, u16 b, u16 c) {
    if (!ZT_CHECK_TEXT(scratchCount_ < kMaxScratch, "shadow volume scratch list inside its area")) return false;
    u8* s = scratch_ + 6 * scratchCount_++;
    put(s, a);
    put(s + 2, b);
    put(s + 4, c);
    return true;
  }
  // The side quads of every edge an unlit triangle shares with a lit one.
  bool Sides() {
    for (u32 t = 0; t < scratchCount_; ++t) {
      const u8* s = scratch_ + 6 * t;
      const u16 v[3] = {word(s), word(s + 2), word(s + 4)};
      for (int e = 0; e < 3; ++e) {
        const u16 p = v[e], q = v[(e + 1) % 3];
        if (!(edges_[p] & (1u << q))) continue;
        if (!Emit(p, u16(n_ + q), q) || !Emit(p, u16(n_ + p), u16(n_ + q))) return false;
      }
    }
    return true;
  }
  u32 Count() const { return count_; }

 private:
  bool Emit(u16 a, u16 b, u16 c) {
    if (!ZT_CHECK_TEXT(count_ < kMaxTriangles, "shadow volume triangles inside their area")) return false;
    u8* t = out_ + 6 * count_++;
    put(t, a);
    put(t + 2, b);
    put(t + 4, c);
    return true;
  }
  u8* out_;
  u8* scratch_;
  s32 n_;
  u32 count_ = 0;
  u32 scratchCount_ = 0;
  u32 edges_[kShadowMaxPoints] = {};
};

}  // namespace

s32 zbDrawShadowVolume(ChunkModel* model) {
  model = kpCnkRecord<ChunkModel>(model);
  if (model == nullptr || model->vertexList == nullptr || model->polygonList == nullptr) return 0;
  const u8* chunk = static_cast<const u8*>(model->polygonList);
  // Lists of a loaded model lie in the image with all that their chunks claim.
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(model, chunk, 6) &&
                         host::PointerFromDataOk(model, model->vertexList, sizeof(VertexChunkHead)),
                     "shadow model lists inside the image"))
    return 0;
  if (word(chunk) != kCnkVolumeStrip) return 0;
  VertexChunkHead head;
  std::memcpy(&head, model->vertexList, sizeof head);
  const s32 n = head.count;
  // The edge matrix has a row and a column per point; a strip index beyond the points would read work
  // points never written and set bits outside the matrix.
  if (!ZT_CHECK_TEXT(n <= kShadowMaxPoints, "shadow model of at most 32 points") || n <= 0) return 0;
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(model, chunk, 6 + 2 * u64(word(chunk + 2))) &&
                         host::PointerFromDataOk(model, model->vertexList, 8 + 12 * u64(n)),
                     "shadow model lists inside the image"))
    return 0;
  if (!ZT_CHECK_TEXT(stripsValid(chunk, n), "shadow model strips name its points inside their chunk")) return 0;

  ChunkModel copy = *model;
  u8* vertexChunk = ImagePtr(kShadowWorkVertices);
  u8* triangleChunk = ImagePtr(kShadowWorkTriangles);
  copy.vertexList = vertexChunk;
  copy.polygonList = triangleChunk;

  // The base points through the current matrix, then each moved along the light.
  auto* points = reinterpret_cast<Point3*>(vertexChunk + sizeof(VertexChunkHead));
  // Lists in loaded data need not keep their fields' alignment: the points are taken byte by byte.
  std::memcpy(points, static_cast<const u8*>(model->vertexList) + 8, sizeof(Point3) * u32(n));
  kpCalcPoints(nullptr, points, points, n);
  const Vector3& L = shadowState.light;
  const float e = shadowState.length;
  for (s32 i = 0; i < n; ++i) points[n + i] = {points[i].x + L.x * e, points[i].y + L.y * e, points[i].z + L.z * e};
  const u32 end = kCnkEnd;
  std::memcpy(points + 2 * n, &end, 4);

  // Side edges clipped at depth 1; a side wholly nearer than that leaves no volume to draw.
  for (s32 i = 0; i < n; ++i) {
    Point3& p = points[i];
    Point3& q = points[n + i];
    const float a = p.z, b = q.z;
    if (a < 1.0f && b < 1.0f) return 0;
    if (a < 1.0f && a != b) {
      const float t = (a - 1.0f) / (a - b);
      p = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, 1.0f};
    } else if (b < 1.0f && a != b) {
      const float t = (b - 1.0f) / (b - a);
      q = {q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, 1.0f};
    }
  }

  const VertexChunkHead out{kCnkVertex, 0, s16(6 * n + 1), 0, s16(2 * n)};
  std::memcpy(vertexChunk, &out, sizeof out);
  put(triangleChunk, kCnkTriangleList);

  // Faces toward the light become the near and far caps; the rest wait in the scratch list for the
  // silhouette test against the lit faces' edges.
  VolumeBuilder volume(triangleChunk, ImagePtr(kShadowWorkScratch), n);
  const u32 strips = word(chunk + 4);
  const u8* s = chunk + 6;
  for (u32 k = 0; k < strips; ++k) {
    const s32 length = static_cast<s16>(word(s));
    const s32 count = std::abs(length);
    bool reversed = length < 0;
    const u8* idx = s + 2;
    for (s32 i = 0; i + 2 < count; ++i, reversed = !reversed) {
      const u16 a = word(idx + 2 * i);
      const u16 b = word(idx + 2 * (i + (reversed ? 2 : 1)));
      const u16 c = word(idx + 2 * (i + (reversed ? 1 : 2)));
      Vector3 normal;
      kpPlaneNormalPoints(&points[a], &points[b], &points[c], &normal);
      const bool ok = kpDotProduct(&normal, &L) < 0.0f ? volume.Lit(a, b, c) : volume.Unlit(a, b, c);
      if (!ok) return 0;
    }
    s = idx + 2 * count;
  }
  if (!volume.Sides()) return 0;
  const u32 T = volume.Count();
  put(triangleChunk + 2, u16(3 * T + 2));
  put(triangleChunk + 4, u16(T));
  put(triangleChunk + 6 + 6 * T, 0);
  put(triangleChunk + 8 + 6 * T, kCnkEnd);

  copy.centre[0] += L.x * e * 0.5f;
  copy.centre[1] += L.y * e * 0.5f;
  copy.centre[2] += L.z * e * 0.5f;
  copy.radius += e * 0.5f;

  // The work points are already transformed.
  ScopedMatrix level;
  kpUnitMatrix(nullptr);
  return kpCnkModDrawModel(&copy);
}

s32 zbDrawShadowApexModel(ChunkModel* model) {
  model = kpCnkRecord<ChunkModel>(model);
  if (model == nullptr || model->vertexList == nullptr) return 0;
  const u8* source = static_cast<const u8*>(model->vertexList);
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(model, source, sizeof(VertexChunkHead)),
                     "volume model list inside the image"))
    return 0;
  VertexChunkHead head;
  std::memcpy(&head, source, sizeof head);
  const s32 n = head.count;
  // Header, points and end word must end before the triangle area.
  if (!ZT_CHECK_TEXT(n >= 0 && 8 + 12 * n + 4 <= s32(kShadowWorkTriangles - kShadowWorkVertices),
                     "volume model's vertex chunk fits the shadow work area"))
    return 0;
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(model, source, 8 + 12 * u64(n)), "volume model list inside the image"))
    return 0;
  // The copy lies outside the image: its polygon list is followed here as one named by loaded data.
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(model, model->polygonList), "volume model list inside the image"))
    return 0;
  ChunkModel copy = *model;
  ScopedMatrix level;
  kpRotateY(nullptr, shadowState.angle);
  u8* vertexChunk = ImagePtr(kShadowWorkVertices);
  std::memcpy(vertexChunk, source, 8);
  copy.vertexList = vertexChunk;
  const u8* in = source + 8;
  auto* points = reinterpret_cast<Point3*>(vertexChunk + 8);
  // Lists in loaded data need not keep their fields' alignment: the points are taken byte by byte.
  std::memcpy(points, in, sizeof(Point3) * u32(n));
  kpCalcPoints(nullptr, points, points, n);
  const u32 end = kCnkEnd;
  std::memcpy(points + n, &end, 4);
  for (s32 i = 0; i < n; ++i) {
    u32 bits;
    std::memcpy(&bits, in + sizeof(Point3) * u32(i), 4);
    if (bits != 0) continue;
    const Point3 zero{0.0f, 0.0f, 0.0f};
    Point3 p;
    kpCalcPoint(nullptr, &zero, &p);
    const float* S = zbMotionTable.shadowScale;
    const Vector3& L = shadowState.light;
    points[i] = {p.x + S[0] * L.x, p.y + S[1] * L.y, p.z + S[2] * L.z};
    break;
  }
  kpUnitMatrix(nullptr);
  return kpCnkModDrawModel(&copy);
}

namespace {

template <s32 (*Draw)(ChunkModel*), bool Flags>
void objectWalk(ObjectNode* node, CnkTreeBudget& budget, u32 depth) {
  // Trees in loaded data are followed as the graphics library's walks follow them: records whole inside
  // the image, within the node and depth limits.
  for (; node != nullptr && budget.Visit(depth); node = kpCnkFollow<ObjectNode>(node, node->sibling)) {
    ScopedMatrix level;
    if (Flags) {
      zbNodePosition(node);
      zbNodeAngles(node);
      zbNodeScale(node);
    } else {
      kpTranslate(nullptr, node->position[0], node->position[1], node->position[2]);
      kpRotate(node->angle, 0);
      kpScale(nullptr, node->scale[0], node->scale[1], node->scale[2]);
    }
    if (ChunkModel* model = kpCnkFollow<ChunkModel>(node, node->model)) Draw(model);
    if (ObjectNode* child = kpCnkFollow<ObjectNode>(node, node->child))
      objectWalk<Draw, Flags>(child, budget, depth + 1);
  }
}

template <s32 (*Draw)(ChunkModel*), bool Flags>
void objectWalk(ObjectNode* root) {
  CnkTreeBudget budget;
  objectWalk<Draw, Flags>(kpCnkRecord<ObjectNode>(root), budget, 0);
}

}  // namespace

void zbDrawObjectShadowVolume(ObjectNode* root) { objectWalk<zbDrawShadowApexModel, true>(root); }
void zbCnkShadowDrawObject(ObjectNode* root) { objectWalk<zbDrawShadowVolume, false>(root); }

void zbCnkShadowDrawMotion(ObjectNode* root, const MotionRecord* motion, float frame) {
  motion = kpCnkRecord<const MotionRecord>(motion);
  if (motion != nullptr && motion->flags > 7) {
    kpPrintString(10 << 16 | 10, "zbCnkShadowDrawMotion:Not Support Motion Type!!");
    return;
  }
  ZbCnkMotionFrame f;
  const s32 index = zbCnkSplitFrame(motion, frame, &f);
  if (index < 0) return;
  zbMotionTable.cnkShadowDraw[index](root, &f);
}

void zbCnkShadowWalkPositions(ObjectNode* node, ZbCnkMotionFrame* f) { zbCnkWalk(node, f, 0, zbDrawShadowVolume); }
void zbCnkShadowWalkAngles(ObjectNode* node, ZbCnkMotionFrame* f) { zbCnkWalk(node, f, 1, zbDrawShadowVolume); }
void zbCnkShadowWalkScales(ObjectNode* node, ZbCnkMotionFrame* f) { zbCnkWalk(node, f, 2, zbDrawShadowVolume); }
