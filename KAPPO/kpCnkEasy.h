// Easy-mode drawing of chunk models, the lighter renderer behind most object drawing: one light with an
// ambient term carried into model space, no specular colour and no back-face test; models wholly beyond
// the near plane skip all per-triangle work. The split-strips switch queues every triangle of
// vertex-coloured strips as a strip of its own; kpCnkEasyClampUV holds texture coordinates to at most 1.0
// on the fast path of textured material-coloured strips.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"

void kpCnkEasySetLightColor(float r, float g, float b);
void kpCnkEasySetLightIntensity(float intensity, float ambient);
// Also takes the projection of the current screen: a later screen change reaches Easy models only when
// the light is set again.
void kpCnkEasySetLight(float x, float y, float z);
void kpCnkSetSplitStrips(s32 on);

// Set to 1 by game code around one kind of draw and back to 0.
extern s32 kpCnkEasyClampUV;

// Saves the render state around the draw; 0 drawn (or null), -1 culled by the bounding sphere.
s32 kpCnkEasyDrawModel(ChunkModel* model);
void kpCnkEasyDrawObject(ObjectNode* node);

// The interpreters over the installed work buffer (16-byte entries). A vertex chunk, or a strip, that
// names entries outside the buffer is refused and reported.
void kpCnkEasyVlist(const void* list, EasyWorkVertex* buffer);
void kpCnkEasyPlist(const void* list, u32 nearCount, EasyWorkVertex* buffer);

// The mode's library-wide state.
struct CnkEasyState {
  CnkLightState light;
  CnkColour diffuse;  // 1, 1, 1, 1 at start
  u32 nearCount;
  u32 totalCount;
  bool materialColoured;  // the last vertex chunk was of type 34 or 41
  s32 splitStrips;
};
CnkEasyState& kpCnkEasyState();
// Entries of the installed work buffer in this mode's 16-byte layout.
s32 kpCnkEasyWorkBufferEntries();
