// Modifier volumes: closed meshes drawn from chunk models into list 4 of the polygon queue, which the
// frame flush turns into stencil passes that shade whatever lies inside them on screen. Vertices in front
// of the near plane are projected as if they lay on it.
//
// Unlike the three drawing modes, the pointers of these models and trees are followed as stored: the
// data must have been relocated to host addresses first. A console address met here is refused.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"

// 1 when culled by the bounding-sphere test (3D control bit 0x100; a radius of 0 tests the centre point),
// else 0, also when nothing qualified for drawing.
s32 kpCnkModDrawModel(ChunkModel* model);
void kpCnkModDrawObject(ObjectNode* node);

// The polygon-list chunk of a triangle list, and the work-buffer entry of this drawer (16 bytes).
constexpr u8 kCnkTriangleList = 56;
struct ModWorkVertex {
  float sx, sy;
  float rhw;
  u32 unused;  // not written
};
static_assert(sizeof(ModWorkVertex) == 16, "modifier work-buffer entry");

// Queues the triangles of one triangle-list chunk (chunk: its head word) into the strip open in list 4,
// each corner as one reserved queue vertex. Nothing when no vertex buffer is locked. A triangle that
// names an entry outside the work buffer is refused.
void kpCnkModVolumeTriangles(const void* chunk, const ModWorkVertex* buffer);
