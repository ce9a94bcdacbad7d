// Simple-mode drawing of chunk models, the full renderer behind kpCnkDrawModel and kpCnkDrawObject: one
// directional light in view space with a specular second colour, back faces rejected by screen winding,
// environment mapping, near-plane clipping, and strips queued as runs of consecutive vertices.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"

void kpCnkSimpleSetLightColor(float r, float g, float b);
void kpCnkSimpleSetLightIntensity(float intensity, float ambient);
// Also takes the projection of the current screen: a later screen change reaches Simple models only
// when the light is set again.
void kpCnkSimpleSetLight(float x, float y, float z);

// Saves the render state around the draw; 0 drawn (or null), -1 culled by the bounding sphere.
s32 kpCnkSimpleDrawModel(ChunkModel* model);
void kpCnkSimpleDrawObject(ObjectNode* node);

// The interpreters over the installed work buffer. A vertex chunk, or a strip, that names entries outside
// the buffer is refused and reported.
void kpCnkSimpleVlist(const void* list, SimpleWorkVertex* buffer);
void kpCnkSimplePlist(const void* list, u32 nearCount, SimpleWorkVertex* buffer);

// The mode's library-wide state.
struct CnkSimpleState {
  CnkLightState light;
  CnkColour diffuse;   // 1, 1, 1, 1 at start
  CnkColour specular;  // 0 at start
  u32 nearCount;
  u32 totalCount;
  bool materialColoured;  // the last vertex chunk was of type 34 or 41
  bool doubleSided;       // flag 0x10 of the strip chunk being drawn
};
CnkSimpleState& kpCnkSimpleState();
