// How one zb motion poses an ObjectNode tree: the channel kernels that interpolate a node's position,
// rotation and scale between two frames, the tree walkers behind the public operations of zbMotion.h
// (entries of zbMotionTable and zbDrawWalkerTable), and the two-pass model drawers that edit the vertex
// work buffer between the vertex pass and the polygon pass (warp and depth scale).
//
// The walkers keep interpolated values in locals and hand them to the matrix stack at once: nothing is
// allocated while posing.
#pragma once

#include "HOST/base/report.h"
#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/zbMotion.h"

// Toward zero, as kpMotionTruncate: values outside the s32 range (and NaN) give INT_MIN. Inline, as the
// walkers truncate every interpolated angle.
inline s32 zbTruncate(float v) {
  if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<s32>(v);
  return static_cast<s32>(0x80000000u);
}

// The interpolation every channel uses: a + (b - a) * t, exactly a at t = 0 and exactly b at t = 1.
inline float zbLerpFloat(float a, float b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return a + (b - a) * t;
}
// 32-bit angles as integers, the long way: no shorter way across the full turn is sought.
inline s32 zbLerpAngleLong(s32 a, s32 b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  const s32 d = static_cast<s32>(static_cast<u32>(b) - static_cast<u32>(a));
  return zbTruncate(static_cast<float>(d) * t + static_cast<float>(a));
}
// 16-bit angles the short way: a 16-bit start plus the step wrapped to -32768..32767, held as s32.
inline s32 zbLerpAngleShort(s16 a, s16 b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  const s16 d = static_cast<s16>(static_cast<u16>(b) - static_cast<u16>(a));
  return s32(a) + zbTruncate(static_cast<float>(d) * t);
}

// Channel values of the track under the record's cursor, from record `frame` toward record `next`.
inline void zbLerpPosition(const ZbMotionFrame* f, Point3* out) {
  const Point3& a = f->track->position[f->frame];
  const Point3& b = f->track->position[f->next];
  *out = {zbLerpFloat(a.x, b.x, f->fraction), zbLerpFloat(a.y, b.y, f->fraction), zbLerpFloat(a.z, b.z, f->fraction)};
}
inline void zbLerpScale(const ZbMotionFrame* f, Vector3* out) {
  const Vector3& a = f->track->scale[f->frame];
  const Vector3& b = f->track->scale[f->next];
  *out = {zbLerpFloat(a.x, b.x, f->fraction), zbLerpFloat(a.y, b.y, f->fraction), zbLerpFloat(a.z, b.z, f->fraction)};
}
inline void zbLerpAngle32(const ZbMotionFrame* f, s32* out) {
  const s32* a = static_cast<const s32*>(f->track->rotation) + 3 * f->frame;
  const s32* b = static_cast<const s32*>(f->track->rotation) + 3 * f->next;
  for (int i = 0; i < 3; ++i) out[i] = zbLerpAngleLong(a[i], b[i], f->fraction);
}
inline void zbLerpAngle16(const ZbMotionFrame* f, s32* out) {
  const s16* a = static_cast<const s16*>(f->track->rotation) + 3 * f->frame;
  const s16* b = static_cast<const s16*>(f->track->rotation) + 3 * f->next;
  for (int i = 0; i < 3; ++i) out[i] = zbLerpAngleShort(a[i], b[i], f->fraction);
}
// Component by component, not renormalised.
inline void zbLerpRotation(const ZbMotionFrame* f, float* out) {
  const float* a = static_cast<const float*>(f->track->rotation) + 4 * f->frame;
  const float* b = static_cast<const float*>(f->track->rotation) + 4 * f->next;
  for (int i = 0; i < 4; ++i) out[i] = zbLerpFloat(a[i], b[i], f->fraction);
}

// The node fallback for a channel the track lacks: the node's own value, unless its flag 1 (position),
// 2 (rotation) or 4 (scale) leaves the transform out. No other node flag counts in the zb walkers.
inline void zbNodePosition(const ObjectNode* node) {
  if (!(node->flags & kNodeNoTranslate)) kpTranslate(nullptr, node->position[0], node->position[1], node->position[2]);
}
inline void zbNodeAngles(const ObjectNode* node) {
  if (!(node->flags & kNodeNoRotate)) kpRotate(node->angle, 0);
}
inline void zbNodeScale(const ObjectNode* node) {
  if (!(node->flags & kNodeNoScale)) kpScale(nullptr, node->scale[0], node->scale[1], node->scale[2]);
}

// The three transforms of the visited node at the record's frame, by the walker of the family: 32-bit
// angles (families 0 and 1 where they share it), four floats, or 16-bit angles.
void zbPoseNodeAngle32(const ObjectNode* node, const ZbMotionFrame* frame);
void zbPoseNodeRotation(const ObjectNode* node, const ZbMotionFrame* frame);
void zbPoseNodeAngle16(const ObjectNode* node, const ZbMotionFrame* frame);

// Walkers, each for a node and its following siblings, named by the rotation they apply.
void zbDrawWalkAngle32(ObjectNode* node, ZbMotionFrame* frame);
void zbDrawWalkRotation(ObjectNode* node, ZbMotionFrame* frame);
void zbDrawWalkAngle16(ObjectNode* node, ZbMotionFrame* frame);
// At the record's whole frame, no interpolation; the 16-bit angles through kpRotateXYZ.
void zbDrawFrameWalkAngle32(ObjectNode* node, ZbMotionFrame* frame);
void zbDrawFrameWalkRotation(ObjectNode* node, ZbMotionFrame* frame);
void zbDrawFrameWalkAngle16(ObjectNode* node, ZbMotionFrame* frame);
// Transform the points of the matching request; the walk ends after the list's last request.
void zbCalcPointsWalkAngle32(ObjectNode* node, ZbMotionFrame* frame, ZbPointCursor* cursor);
void zbCalcPointsWalkAngle16(ObjectNode* node, ZbMotionFrame* frame, ZbPointCursor* cursor);
// Draw each model, then transform the points of the matching request; the whole tree is walked.
void zbDrawPointsWalkAngle32(ObjectNode* node, ZbMotionFrame* frame, ZbPointCursor* cursor);
void zbDrawPointsWalkAngle16(ObjectNode* node, ZbMotionFrame* frame, ZbPointCursor* cursor);
// Copy the current matrix out for the matching request; the walk ends after the list's last request.
void zbMatricesWalkAngle32(ObjectNode* node, ZbMotionFrame* frame, ZbMatrixCursor* cursor);
void zbMatricesWalkAngle16(ObjectNode* node, ZbMotionFrame* frame, ZbMatrixCursor* cursor);
// Draw each model with the depth-scaled drawer of the record's draw mode (0 to 3).
void zbDepthScaleWalkAngle32(ObjectNode* node, ZbMotionFrame* frame, float s);
void zbDepthScaleWalkRotation(ObjectNode* node, ZbMotionFrame* frame, float s);
void zbDepthScaleWalkAngle16(ObjectNode* node, ZbMotionFrame* frame, float s);

// The warp offsets of draw modes 7 and 8, set by zbDrawMotionWarp and zbDrawMotionWarpSimple (0 at start).
struct ZbWarpParameters {
  float dx, dy;  // screen offset
  float k;       // depth shift: a vertex's depth z becomes z - k
};
extern ZbWarpParameters zbWarp;

// Two-pass drawers: the vertex pass alone, an edit of the entries of the model's first vertex chunk in
// the vertex work buffer, then the polygon pass over the edited entries. The edit stays within the
// entries the buffer was installed with (kpInitVertexBuffer); a model counting more is reported. Each
// answers the result of its second pass.
s32 zbDrawModelWarpEasy(ChunkModel* model);
s32 zbDrawModelWarpSimple(ChunkModel* model);
// The reciprocal depth r becomes -(r * (1 / s)); the Simple entries' depth word is left as it was.
s32 zbDrawModelDepthScaleTiny(ChunkModel* model, float s);
s32 zbDrawModelDepthScaleEasy(ChunkModel* model, float s);
s32 zbDrawModelDepthScaleSimple(ChunkModel* model, float s);
// kpCnkDrawModel draws with the Simple drawer, so this edits the Simple entries.
s32 zbDrawModelDepthScaleCnk(ChunkModel* model, float s);
