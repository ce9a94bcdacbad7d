// Key-framed motions over ObjectNode trees: playback while drawing a posed tree in the Simple or Easy
// mode, single-node key queries, and two evaluators the game's own motion code shares (quaternion
// rotation and the cubic Bezier point).
//
// Motion data is followed with its pointers as stored: it must have been relocated before it is played.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpTypes.h"

// Channel flags of a MotionRecord.
enum : u16 {
  kMotionPosition = 0x01,
  kMotionAngle = 0x02,
  kMotionScale = 0x04,
  kMotionQuaternion = 0x2000,  // rotation lists of four floats, read by the game's own motion code
};

// kind: bits 0-5 the number n of key lists per node (0 to 4), bits 6-7 non-zero ask for Catmull-Rom
// positions where the reader honours it, bits 8-15 zero.
//
// The key table holds, for each animated node in walk order (node, children, next sibling; nodes with
// kNodeNoKeys take none), n list pointers followed by n u32 key counts. The present channels take the
// lists in the order position, angles, scale.
struct MotionRecord {
  u32* keyTable;
  u32 frameCount;
  u16 flags;
  u16 kind;
};

// Keys; each list is sorted by ascending frame.
struct MotionKeyPoint {
  u32 frame;
  float x, y, z;
};
struct MotionKeyAngle {
  u32 frame;
  s32 x, y, z;  // 16-bit units
};
struct MotionKeyRotation {
  u32 frame;
  float w, x, y, z;  // unit quaternion
};
struct MotionKeyScalar {
  u32 frame;
  s32 value;  // 16-bit angle units
};

static_assert(sizeof(MotionRecord) == 12, "motion record");
static_assert(offsetof(MotionRecord, frameCount) == 4 && offsetof(MotionRecord, flags) == 8, "motion record");
static_assert(offsetof(MotionRecord, kind) == 10, "motion record");
static_assert(sizeof(MotionKeyPoint) == 16 && sizeof(MotionKeyAngle) == 16, "motion keys");
static_assert(sizeof(MotionKeyRotation) == 20 && sizeof(MotionKeyScalar) == 8, "motion keys");

// Draw the tree posed at frame f; nothing when f is at or past the frame count. A null motion draws the
// tree with the nodes' own values.
void kpCnkSimpleDrawMotion(ObjectNode* node, const MotionRecord* motion, float f);
// The same with the Easy model draw: the frame count when f is at or past it (nothing drawn), else 1.
s32 kpCnkEasyDrawMotion(ObjectNode* node, const MotionRecord* motion, float f);

// Single-node queries of the first block. kpMotionBegin keeps the previous state when f is at or past the
// frame count. A query whose list is missing leaves out as it was.
void kpMotionBegin(const MotionRecord* motion, float f);
// List 0 at f: mode 0 linear, otherwise Catmull-Rom.
Point3* kpMotionCalcPosition(Point3* out, s32 mode);
// The angle list (list 1 when the motion has positions, else list 0), linear in both modes.
s32* kpMotionCalcAngle(s32* out, s32 mode);

// Multiplies the rotation of the unit quaternion q = (w, x, y, z) into the current matrix.
void kpRotateQuaternion(const float* q);
// out := the cubic Bezier point at t of points[0..3]; the third argument is not read.
void kpCubicBezierPoint(const Point3* points, Point3* out, const void* unused, float t);

// Key evaluation shared with the camera motion.
struct MotionKeyPair {
  u32 lo;   // index of the key at or before the frame
  float t;  // blend toward key (lo + 1) mod count
};
// Searches count keys of stride bytes (the frame is each key's first word) for frame f. count > 0.
MotionKeyPair kpMotionSearchKeys(const void* keys, u32 count, size_t stride, float f);
void kpMotionLerpPoint(const MotionKeyPoint* keys, u32 count, float f, Point3* out);
void kpMotionSplinePoint(const MotionKeyPoint* keys, u32 count, float f, Point3* out);
void kpMotionLerpAngle(const MotionKeyAngle* keys, u32 count, float f, s32* out);
s32 kpMotionLerpScalar(const MotionKeyScalar* keys, u32 count, float f);
// Float to s32 toward zero; values outside the s32 range (and NaN) give INT_MIN as the processor does.
s32 kpMotionTruncate(float v);

// Motions in loaded data (the console-memory image) are followed only where they stay inside it: the
// record whole, its key table, each block of kind list pointers and counts, and each list of count keys of
// stride bytes. These answer false (and report) for what must not be read; data outside the image is the
// program's own and passes.
bool kpMotionRecordOk(const MotionRecord* motion);
bool kpMotionBlockOk(const MotionRecord* motion, const u32* block, s32 kind);
bool kpMotionListOk(const u32* block, const void* list, u32 count, size_t stride);

// Test observer: called for every model the posed walk draws, before the draw, with the current matrix.
enum class MotionDrawMode { kSimple, kEasy };
using MotionDrawObserver = void (*)(const ChunkModel* model, const Matrix44* current, MotionDrawMode mode);
void kpMotionSetDrawObserver(MotionDrawObserver observer);
