// Keyed motion evaluation in the zb library: trees posed by the graphics library's keyed motions
// (MotionRecord), drawn with the Tiny drawer, with the key interpolators, linear and spline, that the
// keyed shadow and collision walkers share.
//
// The key table holds, per node in depth-first order, N key-list pointers then N key counts (u32 each);
// N is 1, 2 or 3 by the key-list index (positions; positions and angles; positions, angles and scale).
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMotion.h"
#include "SRCGAME/framework/zbMotion.h"

// The evaluation record of a keyed motion.
struct ZbCnkMotionFrame {
  const u32* keys;  // the visited node's key-table entry; walkers move it on by one entry per node
  u32 frame;        // whole part of the requested frame
  u32 next;         // frame + 1, or 0 when that is not below the frame count
  float fraction;   // requested frame minus its whole part
  s32 mode;         // (kind >> 6) & 3: 0 linear; 1 spline, and 2 and 3 are taken as spline
  // The motion lies in loaded data (the image): its key table's entries and keys are read only inside it.
  bool loaded = false;
};

// The key-list index of channel flags 0 to 7 (0, 0, 1, 1, 2, 2, 2, 2); -1 above 7.
constexpr s32 zbCnkKeyListIndex(u32 flags) { return flags > 7 ? -1 : flags < 2 ? 0 : flags < 4 ? 1 : 2; }

// Fills the record for frame f (cursor at the key table) and answers the key-list index; -1, the record
// untouched, for a null motion, channel flags above 7, or a frame outside [0, frame count).
s32 zbCnkSplitFrame(const MotionRecord* motion, float f, ZbCnkMotionFrame* out);

// List k of the entry under the cursor and its count; a list with a pointer but no keys counts as none.
struct ZbKeyList {
  const void* keys;  // null: no keys
  u32 count;
};
ZbKeyList zbCnkKeyList(const ZbCnkMotionFrame* frame, s32 index, s32 k);

// One channel's value at the record's frame, linear or spline; false (out untouched) for no keys.
bool zbCnkKeyPoint(ZbKeyList list, const ZbCnkMotionFrame* frame, bool spline, float* out);
bool zbCnkKeyAngle(ZbKeyList list, const ZbCnkMotionFrame* frame, bool spline, s32* out);

// Draws the tree posed at frame f with the Tiny drawer; nothing for channel flags above 7 or a frame
// outside [0, frame count).
void zbCnkDrawMotion(ObjectNode* root, const MotionRecord* motion, float frame);

// The walk every keyed drawing shares: the tree posed by the record through the key interpolators, each
// node's model drawn with the drawer.
void zbCnkWalk(ObjectNode* node, ZbCnkMotionFrame* frame, s32 index, ZbModelDrawer draw);

// Walkers of zbCnkDrawMotion by key-list index (entries 95 to 97 of zbMotionTable): positions; positions
// and angles; positions, angles and scale.
void zbCnkDrawWalkPositions(ObjectNode* node, ZbCnkMotionFrame* frame);
void zbCnkDrawWalkAngles(ObjectNode* node, ZbCnkMotionFrame* frame);
void zbCnkDrawWalkScales(ObjectNode* node, ZbCnkMotionFrame* frame);

// Key interpolators (entries 98 to 103), each applying its channel to the current matrix; a list without
// keys applies the node's own value unless the node's flag for the channel is set.
void zbCnkPositionLinear(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkPositionSpline(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkAngleLinear(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkAngleSpline(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkScaleLinear(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkScaleSpline(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
