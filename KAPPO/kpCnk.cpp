/*
 * Holds what the chunk drawing modes share: a sphere test against the screen, writers that turn
 * chunk words into render state and colours, a tree walk and an allowance of list chunks.
 * kpCnkWalkObject opens one CnkTreeBudget, whose DrawScope refills the allowance, then poses each
 * node on the matrix stack and hands its model to the mode's draw callback. List walks ask
 * TakeChunk before a chunk and stop once it answers false. The allowance is global, so nested
 * scopes draw on the same count.
 */
#include "KAPPO/kpCnk.h"

#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"

s32 kpCnkDrawModel(ChunkModel* model) {
  DebugAssert("false", "KAPPO\\kpCnk", "kpCnkDrawModel", __LINE__);
  return kpCnkSimpleDrawModel(model);
}

void kpCnkDrawObject(ObjectNode* node) {
  LogUnimplemented("kpCnkDrawObject");
  kpCnkSimpleDrawObject(node);
}

s32 kpCnkModelClip(const ChunkModel* model) {
  const ScreenState& s = kpScreenState();
  Point3 c;
  kpCalcPoint(nullptr, reinterpret_cast<const Point3*>(model->centre), &c);
  const float r = model->radius;
  // A far side exactly at nearZ already counts as outside, so with a nearZ of 0 or more the
  // divisor below is positive.
  if (s.nearZ >= c.z + r || c.z - r > s.farZ) return 1;
  // One divisor, taken at the sphere's far side, serves all four edges.
  const float k = 1.0f / (c.z + r);
  // With distance 500, aspect 1, centreX 320 and clipX1 640, a sphere at x 8, z 9 with radius 1
  // gives k 0.1 and fx 50; its left edge lands at 7 * 50 + 320 = 670, so it is culled.
  const float fx = s.aspectX * s.screen.distance * k;
  const float fy = s.aspectY * s.screen.distance * k;
  if ((c.x - r) * fx + s.screen.centreX > s.clipX1 || s.clipX0 > (c.x + r) * fx + s.screen.centreX) return 1;
  if ((c.y - r) * fy + s.screen.centreY > s.clipY1 || s.clipY0 > (c.y + r) * fy + s.screen.centreY) return 1;
  return 0;
}

namespace {

void setBit(u32& word, u32 bit, bool on) { word = on ? (word | (1u << bit)) : (word & ~(1u << bit)); }

void applyBlend(u32 head) {
  RenderState* rs = kpCurrentRenderState();
  u32 w = rs->stateWord & ~(0xFFu << 10);
  // Head bits 11-13 go to state bits 10-12 and head bits 8-10 to 14-16. A head of 0x2500 gives the
  // codes 4 and 5, which sets 0x15000.
  w |= ((head >> 11) & 7u) << 10;
  w |= ((head >> 8) & 7u) << 14;
  rs->stateWord = w;
}

u32 readWord(const u8* p) {
  u16 lo, hi;
  std::memcpy(&lo, p, 2);
  std::memcpy(&hi, p + 2, 2);
  return u32(lo) | (u32(hi) << 16);
}

void unpack(CnkColour* out, u32 c) {
  out->a = float(c >> 24) / 255.0f;
  out->r = float((c >> 16) & 0xFF) / 255.0f;
  out->g = float((c >> 8) & 0xFF) / 255.0f;
  out->b = float(c & 0xFF) / 255.0f;
}

}  // namespace

s32 kpCnkSetTextureChunk(s32 head, s32 word) {
  RenderState* rs = kpCurrentRenderState();
  u32 w = rs->stateWord;
  setBit(w, 5, head & 0x8000);
  setBit(w, 6, head & 0x4000);
  setBit(w, 7, head & 0x2000);
  setBit(w, 8, head & 0x1000);
  // 0xFE is what the 0x8000 case below stores; it is dropped first so that it does not carry over
  // to a texture without that bit. Other references are kept.
  if (rs->alphaReference == 0xFE) rs->alphaReference = 0;
  if (word & 0x4000) {
    w = (w & ~(1u << 21)) | (1u << 20);
  } else if (word & 0x8000) {
    w = (w & ~(1u << 21)) | (1u << 20);
    rs->alphaReference = 0xFE;
  } else {
    w &= ~(3u << 20);
  }
  rs->stateWord = w;
  kpSetTexture(u32(word) & 0x1FFF);
  return 1;
}

void kpCnkSetBlendChunk(u32 head) { applyBlend(head); }

void kpCnkSetMaterialChunk(s32 head, const void* data, CnkColour* diffuse, CnkColour* ambient, CnkColour* specular) {
  // The low byte must be 16 to 23; less 16 it is a mask of the colours present. Type 21 gives 5: a
  // diffuse word, then a specular one. p moves past a diffuse or ambient word even when its record
  // is null, or the next colour would read the wrong word.
  const u32 k = u32(head & 0xFF) - 16;
  const u8* p = static_cast<const u8*>(data);
  const u32 control = kpGet3DControl();
  if (k & 1) {
    const u32 c = readWord(p);
    p += 4;
    if (diffuse) {
      const float* m = kpGetConstantMaterial();
      if (control & k3dConstantMaterial) {
        *diffuse = {m[0], m[1], m[2], m[3]};
      } else {
        unpack(diffuse, c);
        // The sums may pass 1.0; they are limited only when the colour is packed.
        if (control & k3dAddMaterial) {
          diffuse->a += m[0];
          diffuse->r += m[1];
          diffuse->g += m[2];
          diffuse->b += m[3];
        }
      }
    }
  }
  if (k & 2) {
    const u32 c = readWord(p);
    p += 4;
    if (ambient) unpack(ambient, c);
  }
  if (k & 4) {
    const u32 c = readWord(p);
    if (specular) unpack(specular, c);
  }
  applyBlend(u32(head));
}

u32 kpCnkPackColor(const CnkColour* colour, float s) { return kpCnkPack(*colour, s); }

void kpCnkLightSetColor(CnkLightState* light, float r, float g, float b) {
  light->colour[0] = r;
  light->colour[1] = g;
  light->colour[2] = b;
}

void kpCnkLightSetIntensity(CnkLightState* light, float intensity, float ambient) {
  // Negated so that, for a positive intensity, a normal pointing against the light vector gets a
  // positive product.
  light->k = -intensity;
  light->ambient = ambient;
}

void kpCnkLightSetDirection(CnkLightState* light, float x, float y, float z) {
  light->light[0] = x;
  light->light[1] = y;
  light->light[2] = z;
  // These are copies taken at the call; a later change of the screen does not reach them by
  // itself.
  const ScreenState& s = kpScreenState();
  light->px = s.aspectX * s.screen.distance;
  light->py = s.aspectY * s.screen.distance;
  light->cx = s.screen.centreX;
  light->cy = s.screen.centreY;
}

namespace cnkread {
namespace {

u32 g_chunksLeft = 0;
bool g_drawOpen = false;
bool g_cutReported = false;

}  // namespace

DrawScope::DrawScope() : outer_(!g_drawOpen) {
  // An inner scope neither refills nor closes the allowance, so the models of a tree cannot each
  // start a fresh one.
  if (!outer_) return;
  g_drawOpen = true;
  g_chunksLeft = kMaxDrawChunks;
  g_cutReported = false;
}

DrawScope::~DrawScope() {
  if (outer_) g_drawOpen = false;
}

bool TakeChunk() {
  if (g_chunksLeft > 0) {
    --g_chunksLeft;
    return true;
  }
  if (!g_cutReported) ZT_CHECK_TEXT(false, "chunk walk within its limits");
  g_cutReported = true;
  return false;
}

}  // namespace cnkread

namespace {

void walkObject(ObjectNode* node, CnkModelDraw draw, CnkTreeBudget& budget, u32 depth) {
  // Siblings are followed in the loop and children by recursion, so only child levels add to the
  // depth.
  for (; node && budget.Visit(depth); node = kpCnkFollow<ObjectNode>(node, node->sibling)) {
    const u32 f = node->flags;
    ChunkModel* model = kpCnkFollow<ChunkModel>(node, node->model);
    // With no transform of its own the node uses the parent's matrix and needs no push. The draw's
    // cull result is not looked at here.
    if ((f & kNodeNoTransform) == kNodeNoTransform) {
      if (!(f & kNodeHide)) draw(model);
      if (!(f & kNodeNoChildren)) walkObject(kpCnkFollow<ObjectNode>(node, node->child), draw, budget, depth + 1);
      continue;
    }
    // On a full stack the level is kept in a local, so the pop does not take the parent's level with it.
    Matrix44 saved;
    const bool pushed = ZT_CHECK_TEXT(kpPushMatrix(nullptr) != 0, "matrix stack full");
    if (!pushed) kpGetMatrix(&saved);
    if (!(f & kNodeNoTranslate)) kpTranslate(nullptr, node->position[0], node->position[1], node->position[2]);
    if (!(f & kNodeNoRotate)) {
      if (f & kNodeRotateZXY) {
        kpRotateZXY(nullptr, node->angle[0], node->angle[1], node->angle[2]);
      } else {
        kpRotateXYZ(nullptr, node->angle[0], node->angle[1], node->angle[2]);
      }
    }
    if (!(f & kNodeNoScale)) kpScale(nullptr, node->scale[0], node->scale[1], node->scale[2]);
    // A hidden node has no cull result of its own: its children are walked.
    const s32 result = (f & kNodeHide) ? 0 : draw(model);
    if (!(f & kNodeNoChildren) && !((f & kNodeCullChildren) && result == -1))
      walkObject(kpCnkFollow<ObjectNode>(node, node->child), draw, budget, depth + 1);
    // Undone after the children and before the next sibling, which must start from the parent's
    // matrix again.
    if (pushed)
      kpPopMatrix(1);
    else
      kpSetMatrix(nullptr, &saved);
  }
}

}  // namespace

void kpCnkWalkObject(ObjectNode* node, CnkModelDraw draw) {
  CnkTreeBudget budget;
  walkObject(kpCnkRecord<ObjectNode>(node), draw, budget, 0);
}

void* kpCnkWorkBuffer() { return kpVertexBuffer(); }
s32 kpCnkWorkBufferEntries() { return kpVertexBuffer() ? kpVertexBufferCount() : 0; }
