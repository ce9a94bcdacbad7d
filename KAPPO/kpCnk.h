// Chunk models: the documented front ends and what the three drawing modes share: the bounding-sphere
// test, texture, blend and material chunks into the render state, colour packing, the object-tree walk
// and the bounds of the vertex work buffer.
#pragma once

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "HOST/base/types.h"
#include "KAPPO/kpCnkRead.h"
#include "KAPPO/kpCnkTypes.h"

// Reports the assertion "false" and draws the model in Simple mode.
s32 kpCnkDrawModel(ChunkModel* model);
// Reports itself as unimplemented and draws the tree in Simple mode.
void kpCnkDrawObject(ObjectNode* node);

// 1 when the model's bounding sphere lies wholly outside the view of the current matrix and screen.
s32 kpCnkModelClip(const ChunkModel* model);
// head: the chunk's first word; word: its texture word. Returns 1.
s32 kpCnkSetTextureChunk(s32 head, s32 word);
void kpCnkSetBlendChunk(u32 head);
// data: the chunk's colour words (each two 16-bit halves, low half first, as they lie in the list).
// Each record may be null; the blend codes of the head are applied as well.
void kpCnkSetMaterialChunk(s32 head, const void* data, CnkColour* diffuse, CnkColour* ambient, CnkColour* specular);
// A, R, G, B floats to an ARGB word; the colour channels are scaled by s, alpha is not.
u32 kpCnkPackColor(const CnkColour* colour, float s);

// The same inline for the strip drawers. A channel is held to 0..255, NaN to 0.
inline u32 kpCnkPackChannel(float v) { return v > 0.0f ? (v < 255.0f ? u32(s32(v)) : 255u) : 0u; }
inline u32 kpCnkPack(const CnkColour& c, float s) {
  return kpCnkPackChannel(c.a * 255.0f) << 24 | kpCnkPackChannel(c.r * s * 255.0f) << 16 |
         kpCnkPackChannel(c.g * s * 255.0f) << 8 | kpCnkPackChannel(c.b * s * 255.0f);
}

// The light setters every mode shares over its own light record.
void kpCnkLightSetColor(CnkLightState* light, float r, float g, float b);
void kpCnkLightSetIntensity(CnkLightState* light, float intensity, float ambient);
// The direction, with the projection factors and screen centre the light pass needs.
void kpCnkLightSetDirection(CnkLightState* light, float x, float y, float z);

// The polygon-list interpreter every mode shares. Blend, texture and material chunks set the render
// state (material colours into diffuse and specular, either may be null); each strip chunk goes to
// drawStrip(head, chunk, next) while drawStrips holds; any other chunk ends the open strip. source and
// function name the caller in reports. The caller saves and restores the render state around it.
template <typename DrawStrip>
void kpCnkWalkPolygonList(const void* list, bool drawStrips, CnkColour* diffuse, CnkColour* specular,
                          const char* source, const char* function, DrawStrip drawStrip);

// The object-tree walk shared by the modes, with the mode's model draw (0 drawn, -1 culled).
using CnkModelDraw = s32 (*)(ChunkModel* model);
void kpCnkWalkObject(ObjectNode* node, CnkModelDraw draw);

// Trees in loaded data may point back into themselves: a walk visits at most this many nodes, this deep,
// and reports the tree otherwise ("object tree within its limits").
constexpr u32 kCnkMaxTreeNodes = 65536;
constexpr u32 kCnkMaxTreeDepth = 256;
// Counts one node of the walk that started at depth 0; false (reported) once a limit is passed.
class CnkTreeBudget {
 public:
  // The tree's models share one allowance of list chunks.
  cnkread::DrawScope chunks;
  bool Visit(u32 depth) {
    if (stopped_) return false;
    if (++nodes_ <= kCnkMaxTreeNodes && depth < kCnkMaxTreeDepth) return true;
    stopped_ = true;
    return ZT_CHECK_TEXT(false, "object tree within its limits");
  }

 private:
  u32 nodes_ = 0;
  bool stopped_ = false;
};

// The installed work buffer in 32-byte entries (null and 0 before kpInitVertexBuffer).
void* kpCnkWorkBuffer();
s32 kpCnkWorkBufferEntries();

template <typename T>
inline T* kpCnkTranslate(const void* pointer) {
  return static_cast<T*>(TranslateConsolePtr(pointer));
}

// A node or model record as the drawers follow it: translated, and when it lies in loaded data (the
// image), whole inside the image and aligned; otherwise null and reported.
template <typename T>
inline T* kpCnkRecord(const void* pointer) {
  T* p = kpCnkTranslate<T>(pointer);
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(p, p, sizeof(T), alignof(T)), "chunk data record inside the image"))
    return nullptr;
  return p;
}
// A record pointer stored in record, translated: one read from loaded data must lead to a whole record
// inside the image; one that does not is null and reported.
template <typename T>
inline T* kpCnkFollow(const void* record, const void* pointer) {
  T* p = kpCnkTranslate<T>(pointer);
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(record, p, sizeof(T), alignof(T)), "chunk data pointer inside the image"))
    return nullptr;
  return p;
}
// The same for a list pointer of a model record: the list must start inside the image (its walk stops
// at the image's end).
inline const void* kpCnkFollowList(const ChunkModel* model, const void* pointer) {
  const void* p = TranslateConsolePtr(pointer);
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(model, p), "chunk data pointer inside the image")) return nullptr;
  return p;
}

#include "KAPPO/kpCnkList.inl"
