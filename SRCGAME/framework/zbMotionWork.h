// Work motions, pose snapshots and frame advance of the zb motion library. A work motion is a zb motion
// of all the channels of one family, allocated for a tree, into whose frame slots motions are copied or
// mixed before it is drawn like a loaded one; a pose keeps one frame of a one-frame work motion in a
// block of its own. Game objects keep a float frame per motion and advance it every exec pass with the
// stepping calls. zbConvertCnkMotion samples a keyed motion of the graphics library at every frame.
//
// Work motions, poses and converted motions come from dvMemAlloc; their owner frees them with dvMemFree.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMotion.h"
#include "SRCGAME/framework/zbMotion.h"

// Types of the work motions of families 0, 1 and 2: every channel of the family.
enum : u16 {
  kZbWorkTypeAngle32 = kZbPosition | kZbAngle32 | kZbScale,    // 7
  kZbWorkTypeRotation = kZbPosition | kZbRotation | kZbScale,  // 13
  kZbWorkTypeAngle16 = kZbPosition | kZbAngle16 | kZbScale,    // 21
};

// Data bytes per node of a work motion of n frames: position, rotation and scale data in that order
// (the 16-bit angles padded to a multiple of 4 bytes).
constexpr u32 zbWorkBlockBytes(s32 family, u32 n) {
  return family == kZbFamilyAngle32 ? 36 * n : family == kZbFamilyRotation ? 40 * n : 30 * n + 2 * (n & 1);
}

// A snapshot of one frame of a one-frame work motion, in its byte layout. After the header: node count
// 16-byte track records (only each one's first byte, the channel flags, is read), then one value block
// per node in node order: position, rotation, scale (the 16-bit angles followed by 2 spare bytes).
struct ZbPose {
  u8 type;
  u8 nodeCount;
  u16 frameCount;  // of the copied work motion (1)
  u32 tracks;      // copied, never read
};
static_assert(sizeof(ZbPose) == 8 && offsetof(ZbPose, frameCount) == 2 && offsetof(ZbPose, tracks) == 4, "pose");
// Value block bytes of a family; a pose is 8 + nodes * (16 + block) bytes.
constexpr u32 zbPoseValueBytes(s32 family) {
  return family == kZbFamilyAngle32 ? 36 : family == kZbFamilyRotation ? 40 : 32;
}
constexpr s32 kZbPoseMaxNodes = 255;

// Adds the node count of the subtree to *counter: the node, its children and its following siblings.
void zbCountNodes(const ObjectNode* node, s32* counter);

// A zero-filled work motion of the motion's family with frames frame slots for the tree, every track's
// channel flags 0. NULL for a type without a family (or above 127), a frame count that the record's
// 16-bit field cannot hold, or a failed allocation.
ZbMotion* zbCreateMotionWork(ObjectNode* root, const ZbMotion* motion, s32 frames);
// Copies frame `frame` of the source into slot `slot` of the work motion, node for node: each channel of
// the family that the source track carries is set on the work track and copied, the others are cleared
// (channels of other families are left alone). 1; 0 when a type has no family, the families differ, or
// the slot or frame lies outside its motion's frame count.
s32 zbMotionWorkCopyFrame(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* source, s32 frame);
// A pose of the one-frame work motion, which must hold exactly the tree's nodes. NULL for a type without
// a family, a work motion of other than one frame, a tree of more than 255 nodes, or a failed allocation.
ZbPose* zbCreatePose(ObjectNode* root, const ZbMotion* work);
// Draws the tree in the pose with the draw mode; 1. A pose of a type without a family or a draw mode
// without a drawer draws nothing.
s32 zbDrawPose(ObjectNode* root, const ZbPose* pose, s32 drawMode);

// Advances *frame by step within the motion's frame count N. With clamp set it stops at 0 or N - 1 and
// answers 1 when it did; without, it wraps once (still outside: 0 at the top, N - 1 at the bottom), 0.
s32 zbStepMotionFrame(const ZbMotion* motion, float* frame, float step, s32 clamp);
// The same within [first, last], wrapping with period last - first (a frame of exactly last stays).
// A range with first >= last is refused: the frame stays, 0.
s32 zbStepMotionFrameRange(const ZbMotion* motion, float* frame, float step, float first, float last, s32 clamp);

// Samples the keyed motion at every frame into a new zb motion of type 1, 3, 7 (channel flags 0 to 7) or
// 9, 13 (flag 0x2000, with or without scale). 0 for channel flags it does not handle; NULL when the
// allocation fails. A key list with a pointer but no keys counts as absent.
ZbMotion* zbConvertCnkMotion(ObjectNode* root, const MotionRecord* motion);

// Table entries: the converters by converter 0 to 4, the allocators, frame copiers and pose walkers by
// family.
ZbMotion* zbConvertToType1(const MotionRecord* motion, s32 nodes);
ZbMotion* zbConvertToType3(const MotionRecord* motion, s32 nodes);
ZbMotion* zbConvertToType7(const MotionRecord* motion, s32 nodes);
ZbMotion* zbConvertToType9(const MotionRecord* motion, s32 nodes);
ZbMotion* zbConvertToType13(const MotionRecord* motion, s32 nodes);
ZbMotion* zbAllocWorkAngle32(s32 frames, s32 nodes);
ZbMotion* zbAllocWorkRotation(s32 frames, s32 nodes);
ZbMotion* zbAllocWorkAngle16(s32 frames, s32 nodes);
void zbCopyFrameAngle32(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* source);
void zbCopyFrameRotation(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* source);
void zbCopyFrameAngle16(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* source);
void zbDrawPoseWalkAngle32(ObjectNode* node, ZbPoseCursor* cursor);
void zbDrawPoseWalkRotation(ObjectNode* node, ZbPoseCursor* cursor);
void zbDrawPoseWalkAngle16(ObjectNode* node, ZbPoseCursor* cursor);
