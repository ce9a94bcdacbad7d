// The records of chunk models and object trees as they lie in loaded data: a tree of ObjectNode records
// whose nodes may carry a ChunkModel (vertex list, polygon list and bounding sphere).
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

struct ChunkModel {
  void* vertexList;   // first vertex chunk, or null
  void* polygonList;  // first polygon chunk (16-bit words), or null
  float centre[3];    // bounding-sphere centre in model space
  float radius;       // 0 or less: never culled
};

// Evaluation flags of an ObjectNode.
enum : u32 {
  kNodeNoTranslate = 0x01,
  kNodeNoRotate = 0x02,
  kNodeNoScale = 0x04,
  kNodeHide = 0x08,  // the model is not drawn; the children are
  kNodeNoChildren = 0x10,
  kNodeRotateZXY = 0x20,      // rotation order Z, X, Y instead of X, Y, Z
  kNodeNoKeys = 0x40,         // the node takes no key block from a motion
  kNodeCullChildren = 0x100,  // children not walked when the model was culled
};

struct ObjectNode {
  u32 flags;
  ChunkModel* model;  // or null
  float position[3];
  s32 angle[3];  // 16-bit units, 0x10000 a full turn
  float scale[3];
  ObjectNode* child;    // first child, or null
  ObjectNode* sibling;  // next sibling, or null
};

static_assert(sizeof(void*) == 4, "loaded records hold 32-bit pointers");
static_assert(sizeof(ChunkModel) == 24, "chunk model");
static_assert(offsetof(ChunkModel, polygonList) == 4 && offsetof(ChunkModel, centre) == 8, "chunk model");
static_assert(offsetof(ChunkModel, radius) == 20, "chunk model");
static_assert(sizeof(ObjectNode) == 52, "object node");
static_assert(offsetof(ObjectNode, model) == 4 && offsetof(ObjectNode, position) == 8, "object node");
static_assert(offsetof(ObjectNode, angle) == 20 && offsetof(ObjectNode, scale) == 32, "object node");
static_assert(offsetof(ObjectNode, child) == 44 && offsetof(ObjectNode, sibling) == 48, "object node");
