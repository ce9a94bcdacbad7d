// Tiny-mode drawing of chunk models, the cheapest renderer, with two-tone shading: one light intensity per
// vertex of the position and position-plus-normal types, back faces always rejected, no near-plane
// clipping. Every queued vertex carries two colours and its intensity, and the strips carry the toon bit
// of the render state, by which the back end shows the first colour where the interpolated intensity is 0
// or more and the second where it is negative.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"

// The two colours as ARGB words.
void kpCnkTinySetLightColor(u32 colour1, u32 colour2);
void kpCnkTinySetLightIntensity(float intensity, float ambient);
// Also takes the projection of the current screen, as the other modes do.
void kpCnkTinySetLight(float x, float y, float z);

// 0 drawn (or null, or stopped at a vertex type this mode does not read), -1 culled by the bounding
// sphere. The render state is not saved around it: the polygon-list interpreter saves it.
s32 kpCnkTinyDrawModel(ChunkModel* model);
void kpCnkTinyDrawObject(ObjectNode* node);

// Tiny work-buffer entry (32 bytes).
struct ProjectedVertex {
  s32 flag;  // 1; for lit vertices 0 when the intensity is negative
  float sx, sy;
  float rhw;
  float intensity;   // 1.0, or min(1, n . light + ambient) without a lower limit
  float vx, vy, vz;  // the vertex in view space
};
static_assert(sizeof(ProjectedVertex) == 32, "Tiny work-buffer entry");

// 0, or -1 when the list holds a type other than 34 and 41 (the entries of earlier chunks stay) or a
// chunk that does not fit the work buffer.
s32 kpCnkTinyVlist(const void* list, ProjectedVertex* buffer);
void kpCnkTinyPlist(const void* list, u32 nearCount, ProjectedVertex* buffer);

// The mode's library-wide state.
struct CnkTinyState {
  CnkLightState light;  // its colour is not used: the two colours below take its place
  CnkColour colour1;
  CnkColour colour2;
  CnkColour diffuse;  // 1, 1, 1, 1 at start
  u32 nearCount;
  u32 totalCount;
};
CnkTinyState& kpCnkTinyState();
