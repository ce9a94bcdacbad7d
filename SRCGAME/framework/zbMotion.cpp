/*
 * Poses and draws an ObjectNode tree by one motion, leaving the walk itself to a handler chosen by
 * the motion's rotation form. Each operation checks its arguments, maps the motion type to a
 * family, splits the frame into two whole frames and a fraction, and then calls its walker through
 * a table. The answer is 1 whether the work was done or refused, so callers can't learn of a
 * refusal from it. Frame records and list cursors are locals that a walker may advance freely,
 * while zbWarp is shared state that the warp operations overwrite.
 */
#include "SRCGAME/framework/zbMotion.h"

#include <cmath>

#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/framework/zbMotionCollision.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWalk.h"
#include "SRCGAME/framework/zbMotionWork.h"

// Indexed directly by ZbDrawMode, so the order must follow that enum: mode 8, kZbDrawWarpSimple,
// lands on zbDrawModelWarpSimple. Leaving an entry out would still compile, but would shift the
// later modes and leave a null at the end.
const ZbModelDrawer zbDrawModelTable[kZbDrawModeCount] = {
    kpCnkTinyDrawModel,    kpCnkEasyDrawModel, kpCnkSimpleDrawModel,  kpCnkDrawModel,
    kpCnkModDrawModel,     zbDrawShadowVolume, zbDrawShadowApexModel, zbDrawModelWarpEasy,
    zbDrawModelWarpSimple, drawModelCulled,    drawModelCulledSimple,
};

// Indexed by family. Family 1 has a walker of its own here, unlike groups such as calcPoints,
// which give it the 32-bit-angle one.
const ZbDrawWalker zbDrawWalkerTable[kZbFamilyCount] = {zbDrawWalkAngle32, zbDrawWalkRotation, zbDrawWalkAngle16};

// Where the table gives family 1 the 32-bit-angle walker, a family 1 motion is posed with its positions
// and scales and each node's own rotation: that walker finds no angle channel on its tracks.
ZbMotionTable zbMotionTable = {
    .family = {-1, 0, 0,  0,  0, 0, 0,  0,  1,  1,  -1, -1, 1,  1,  -1, -1,
               2,  2, -1, -1, 2, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    .calcPoints = {zbCalcPointsWalkAngle32, zbCalcPointsWalkAngle32, zbCalcPointsWalkAngle16},
    .drawPoints = {zbDrawPointsWalkAngle32, zbDrawPointsWalkAngle32, zbDrawPointsWalkAngle16},
    .depthScaleDrawer = {zbDrawModelDepthScaleTiny, zbDrawModelDepthScaleEasy, zbDrawModelDepthScaleSimple,
                         zbDrawModelDepthScaleCnk},
    .depthScale = {zbDepthScaleWalkAngle32, zbDepthScaleWalkRotation, zbDepthScaleWalkAngle16},
    .getMatrices = {zbMatricesWalkAngle32, zbMatricesWalkAngle32, zbMatricesWalkAngle16},
    .shadowScale = {30.0f, 10.0f, 30.0f},
    .drawFrame = {zbDrawFrameWalkAngle32, zbDrawFrameWalkRotation, zbDrawFrameWalkAngle16},
    .drawOverlay = {zbDrawOverlayWalkAngle32, zbDrawOverlayWalkAngle32, zbDrawOverlayWalkAngle16},
    .workOverlay = {zbWorkOverlayWalkAngle32, zbWorkOverlayWalkAngle32, zbWorkOverlayWalkAngle16},
    .workBlend = {zbWorkBlendWalkAngle32, zbWorkBlendWalkAngle32, zbWorkBlendWalkAngle16},
    .drawBlend = {zbDrawBlendWalkAngle32, zbDrawBlendWalkRotation, zbDrawBlendWalkAngle16},
    .workAdd = {zbWorkAddWalkAngle32, zbWorkAddWalkAngle32, zbWorkAddWalkAngle16},
    .drawAdd = {zbDrawAddWalkAngle32, zbDrawAddWalkAngle32, zbDrawAddWalkAngle16},
    .convert = {zbConvertToType1, zbConvertToType3, zbConvertToType7, zbConvertToType9, zbConvertToType13},
    .allocateWork = {zbAllocWorkAngle32, zbAllocWorkRotation, zbAllocWorkAngle16},
    .copyFrame = {zbCopyFrameAngle32, zbCopyFrameRotation, zbCopyFrameAngle16},
    .poseCollision = {zbPoseCollisionWalkAngle32, zbPoseCollisionWalkAngle32, zbPoseCollisionWalkAngle16},
    .poseCollisionMesh = {zbPoseCollisionMeshWalkAngle32, zbPoseCollisionMeshWalkAngle32,
                          zbPoseCollisionMeshWalkAngle16},
    .cnkPoseCollision = {zbCnkPoseCollisionWalkPositions, zbCnkPoseCollisionWalkAngles, zbCnkPoseCollisionWalkScales},
    .cnkPoseCollisionMesh = {zbCnkPoseCollisionMeshWalkPositions, zbCnkPoseCollisionMeshWalkAngles,
                             zbCnkPoseCollisionMeshWalkScales},
    .cnkDraw = {zbCnkDrawWalkPositions, zbCnkDrawWalkAngles, zbCnkDrawWalkScales},
    .keyInterpolator = {zbCnkPositionLinear, zbCnkPositionSpline, zbCnkAngleLinear, zbCnkAngleSpline, zbCnkScaleLinear,
                        zbCnkScaleSpline},
    .cnkShadowDraw = {zbCnkShadowWalkPositions, zbCnkShadowWalkAngles, zbCnkShadowWalkScales},
    .drawPose = {zbDrawPoseWalkAngle32, zbDrawPoseWalkRotation, zbDrawPoseWalkAngle16},
};

// The unsigned comparison guards the array read, so type 40 gets -1 without touching the table.
// Type 7 gives family 0, type 13 family 1 and type 21 family 2, while type 10 gives -1.
s32 zbMotionFamily(u32 type) { return type < u32(kZbTypeCount) ? zbMotionTable.family[type] : kZbNoFamily; }

bool zbSplitFrame(const ZbMotion* motion, float f, ZbMotionFrame* out) {
  // With 30 frames, 12.25 gives frame 12, next 13 and fraction 0.25. A frame of 29.5 has ceiling
  // 30, which is past the end, so next becomes 0 and the last frame blends towards the first. A
  // whole frame such as 12.0 gives frame and next both 12. A motion with no frames refuses every
  // request.
  const u32 n = motion->frameCount;
  // Written so that NaN fails too.
  if (!(f >= 0.0f && f < static_cast<float>(n))) return false;
  const float whole = std::floor(f);
  // The range check above has to come first: converting a negative, NaN or too large float to u32
  // is undefined.
  const u32 i = static_cast<u32>(whole);
  const u32 j = static_cast<u32>(std::ceil(f));
  out->track = motion->tracks;
  out->frame = i;
  out->next = j < n ? j : 0;
  out->fraction = f - whole;
  // drawMode is not filled in, so operations that draw must set it before they call a walker.
  return true;
}

namespace {

// The family of a motion that can be posed at frame f, with its record filled; -1 when refused.
s32 begin(const ZbMotion* motion, float f, ZbMotionFrame* out) {
  // Null is checked before the type is read, and the family before the split, so the callers need
  // only compare the result with kZbNoFamily. After a refusal the record holds nothing usable.
  if (motion == nullptr) return kZbNoFamily;
  const s32 family = zbMotionFamily(motion->type);
  if (family == kZbNoFamily || !zbSplitFrame(motion, f, out)) return kZbNoFamily;
  return family;
}

}  // namespace

s32 zbDrawMotion(ObjectNode* root, const ZbMotion* motion, float frame, s32 drawMode) {
  ZbMotionFrame f;
  const s32 family = begin(motion, frame, &f);
  if (family == kZbNoFamily || !zbValidDrawMode(drawMode)) return 1;
  f.drawMode = drawMode;
  // The root is not checked for null here; it goes to the walker as given.
  zbDrawWalkerTable[family](root, &f);
  return 1;
}

s32 zbDrawMotionFrame(ObjectNode* root, const ZbMotion* motion, s32 frame, s32 drawMode) {
  if (motion == nullptr || !zbValidDrawMode(drawMode)) return 1;
  const s32 family = zbMotionFamily(motion->type);
  // frameCount is cast to s32 so that the comparison stays signed, and a negative frame is refused
  // before the conversion to u32 below could turn it into a huge index.
  if (family == kZbNoFamily || frame < 0 || frame >= s32(motion->frameCount)) return 1;
  // No split is needed: next equals frame and the fraction is 0, so even an interpolation between
  // the two would yield the frame itself.
  ZbMotionFrame f{motion->tracks, u32(frame), u32(frame), 0.0f, drawMode};
  zbMotionTable.drawFrame[family](root, &f);
  return 1;
}

s32 zbCalcMotionPoints(ObjectNode* root, const ZbMotion* motion, float frame, ZbPointRequest* const* list) {
  ZbMotionFrame f;
  const s32 family = begin(motion, frame, &f);
  // A list that ends at once has nothing to match.
  if (family == kZbNoFamily || list == nullptr || *list == nullptr || (*list)->node == -1) return 1;
  // The count starts at 0, the root's index, and the cursor takes a copy of the list pointer, so
  // the caller's variable still points at the first request after the walk.
  ZbPointCursor cursor{*list, 0};
  zbMotionTable.calcPoints[family](root, &f, &cursor);
  return 1;
}

s32 zbDrawMotionPoints(ObjectNode* root, const ZbMotion* motion, float frame, s32 drawMode,
                       ZbPointRequest* const* list) {
  ZbMotionFrame f;
  const s32 family = begin(motion, frame, &f);
  // A list whose first entry is -1 is accepted here, unlike in zbCalcMotionPoints, because the
  // tree still has to be drawn when no points are requested.
  if (family == kZbNoFamily || !zbValidDrawMode(drawMode) || list == nullptr || *list == nullptr) return 1;
  f.drawMode = drawMode;
  ZbPointCursor cursor{*list, 0};
  zbMotionTable.drawPoints[family](root, &f, &cursor);
  return 1;
}

s32 zbGetMotionMatrices(ObjectNode* root, const ZbMotion* motion, float frame, ZbMatrixRequest* const* list) {
  ZbMotionFrame f;
  const s32 family = begin(motion, frame, &f);
  // The end mark is tested before the walk because a list without requests would cost a full pass
  // over the tree and write no matrix.
  if (family == kZbNoFamily || list == nullptr || *list == nullptr || (*list)->node == -1) return 1;
  ZbMatrixCursor cursor{*list, 0};
  zbMotionTable.getMatrices[family](root, &f, &cursor);
  return 1;
}

s32 zbDrawMotionDepthScale(ObjectNode* root, const ZbMotion* motion, float frame, s32 drawMode, float s) {
  ZbMotionFrame f;
  const s32 family = begin(motion, frame, &f);
  // Narrower than zbValidDrawMode, since depthScaleDrawer holds just four entries: mode 4 is valid
  // for zbDrawMotion but has no depth-scaled drawer.
  if (family == kZbNoFamily || drawMode < kZbDrawTiny || drawMode > kZbDrawCnk) return 1;
  f.drawMode = drawMode;
  zbMotionTable.depthScale[family](root, &f, s);
  return 1;
}

s32 zbDrawMotionWarp(ObjectNode* root, const ZbMotion* motion, float frame, float dx, float dy, float k) {
  // The offsets must be stored before the draw, as they reach the model drawer through this global
  // and not through the frame record. They stay in place afterwards, and are replaced even when
  // the draw is then refused.
  zbWarp = {dx, dy, k};
  return zbDrawMotion(root, motion, frame, kZbDrawWarpEasy);
}

s32 zbDrawMotionWarpSimple(ObjectNode* root, const ZbMotion* motion, float frame, float dx, float dy, float k) {
  // Shares zbWarp with zbDrawMotionWarp, so each call replaces the offsets left by the other.
  zbWarp = {dx, dy, k};
  return zbDrawMotion(root, motion, frame, kZbDrawWarpSimple);
}
