// The records of chunk models and object trees as they lie in loaded data: a tree of ObjectNode records
// whose nodes may carry a ChunkModel (vertex list, polygon list and bounding sphere); the chunk codes of
// both lists; and the per-mode work-buffer entries and light records of the chunk drawers.
//
// Pointers in these records may hold console addresses; the chunk drawers translate them with
// TranslateConsolePtr before following them.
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
  kNodeRotateZXY = 0x20,                                               // rotation order Z, X, Y instead of X, Y, Z
  kNodeNoKeys = 0x40,                                                  // the node takes no key block from a motion
  kNodeCullChildren = 0x100,                                           // children not walked when the model was culled
  kNodeNoTransform = kNodeNoTranslate | kNodeNoRotate | kNodeNoScale,  // all three: no matrix work at all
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
static_assert(offsetof(ChunkModel, vertexList) == 0 && offsetof(ChunkModel, polygonList) == 4, "chunk model");
static_assert(offsetof(ChunkModel, centre) == 8 && offsetof(ChunkModel, radius) == 20, "chunk model");
static_assert(sizeof(ObjectNode) == 52, "object node");
static_assert(offsetof(ObjectNode, flags) == 0 && offsetof(ObjectNode, model) == 4, "object node");
static_assert(offsetof(ObjectNode, position) == 8 && offsetof(ObjectNode, angle) == 20, "object node");
static_assert(offsetof(ObjectNode, scale) == 32 && offsetof(ObjectNode, child) == 44, "object node");
static_assert(offsetof(ObjectNode, sibling) == 48, "object node");

// Head of one vertex chunk; the vertex records follow it. The next chunk starts 4 + 4 * size bytes after
// the head.
struct VertexChunkHead {
  u8 type;
  u8 flags;
  s16 size;         // 4-byte words that follow this field
  s16 indexOffset;  // work-buffer entry of the first vertex
  s16 count;        // vertex records
};
static_assert(sizeof(VertexChunkHead) == 8, "vertex chunk head");
static_assert(offsetof(VertexChunkHead, size) == 2 && offsetof(VertexChunkHead, indexOffset) == 4, "vertex chunk");
static_assert(offsetof(VertexChunkHead, count) == 6, "vertex chunk head");

// Vertex chunk types and flags.
enum : u8 {
  kCnkVertex = 34,                // position
  kCnkVertexColour = 35,          // position, ARGB word
  kCnkVertexNormal = 41,          // position, normal
  kCnkVertexNormalColour = 42,    // position, normal, ARGB word
  kCnkVertexFlagContinue = 0x80,  // the near and total counts go on from the previous chunk
};
// First word of the chunk that ends either list.
constexpr u16 kCnkEnd = 0x00FF;

// Polygon chunk types (the head's low byte).
enum : u8 {
  kCnkBlend = 1,
  kCnkInvalidFirst = 4,
  kCnkInvalidLast = 7,
  kCnkTextureFirst = 8,
  kCnkTextureLast = 15,
  kCnkMaterialFirst = 16,
  kCnkMaterialLast = 63,
  kCnkStrip = 64,        // index only
  kCnkStripUV256 = 65,   // index, u, v in units of 1/256
  kCnkStripUV1024 = 66,  // index, u, v in units of 1/1024
};
// Strip flags (the head's high byte).
enum : u32 {
  kCnkStripIgnoreLight = 0x01,
  kCnkStripIgnoreAmbient = 0x04,
  kCnkStripTranslucent = 0x08,  // list 2 instead of list 1
  kCnkStripDoubleSided = 0x10,
  kCnkStripEnvironment = 0x40,
};
constexpr u32 kCnkStripCountMask = 0x3FFF;  // of the strip word; bits 14-15: user words per vertex
constexpr u32 kCnkStripUserShift = 14;

// Simple-mode work-buffer entry: one transformed, projected and lit vertex.
struct SimpleWorkVertex {
  float sx, sy;  // screen position, output pixels
  float rhw;     // 1/z
  float z;       // view depth
  union {
    float diffuse;  // material-coloured vertices: light intensity
    u32 colour;     // vertex-coloured vertices: ARGB
  };
  float specular;  // lit vertices: 17 * (normal . light); else 0
  float e0, e1;    // environment-map coordinates before the (e + 1) / 2 mapping
};
static_assert(sizeof(SimpleWorkVertex) == 32, "Simple work-buffer entry");
static_assert(offsetof(SimpleWorkVertex, z) == 12 && offsetof(SimpleWorkVertex, diffuse) == 16, "Simple entry");
static_assert(offsetof(SimpleWorkVertex, specular) == 20 && offsetof(SimpleWorkVertex, e0) == 24, "Simple entry");

// Easy-mode work-buffer entry.
struct EasyWorkVertex {
  float sx, sy;
  float rhw;
  union {
    float light;  // material-coloured vertices
    u32 colour;   // vertex-coloured vertices: ARGB
  };
};
static_assert(sizeof(EasyWorkVertex) == 16, "Easy work-buffer entry");

// One mode's directional light and its copy of the projection factors. The vector is in view space; the
// intensity is kept negated.
struct CnkLightState {
  float light[3];
  float k;  // -intensity
  float ambient;
  float colour[3];  // R, G, B
  float px, py;     // aspect x * distance, aspect y * distance
  float cx, cy;     // screen centre
};

// Colour records of the chunk drawers: four floats A, R, G, B.
struct CnkColour {
  float a, r, g, b;
};
static_assert(sizeof(CnkColour) == 16, "colour record");
