// Mixing two zb motions of one family, each at its own frame: overlay (the second motion's channels
// replace the first's), blend (a weighted mean) and sum (the second added to the first), each as a draw
// walker and as a work walker that writes the mixed pose into one frame slot of a work motion.
//
// These are the walkers of zbMotionTable's groups 54 to 71, named by the rotation they read: 32-bit
// angles (families 0 and 1 where they share one), four floats, 16-bit angles.
#pragma once

#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/framework/zbMotion.h"

// Public operations. B must be of A's family. The draw forms answer 1 and draw nothing when refused (a
// motion type without a family, a B of another family, a frame outside [0, its motion's frame count), a
// draw mode without a drawer). The work forms write slot `slot` of the work motion with A's layout and
// answer 1; 0, with nothing written, when refused as the draw forms are or when the work motion is of
// another family than A or the slot lies outside [0, its frame count).
//
// Overlay: B's channels where B's track has them, else A's.
s32 zbDrawMotionOverlay(ObjectNode* root, const ZbMotion* a, float frameA, const ZbMotion* b, float frameB,
                        s32 drawMode);
s32 zbMotionWorkOverlay(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* a, float frameA, const ZbMotion* b,
                        float frameB);
// Blend: a + (b - a) * w. The draw form at w exactly 0 or 1 draws A or B alone (the other is not read);
// the work form there writes that motion's own in-between pose, or copies its whole frame. In the work
// form a frame B at or past B's frame count reads B's frame 0.
s32 zbDrawMotionBlend(ObjectNode* root, const ZbMotion* a, const ZbMotion* b, float frameA, float frameB, float w,
                      s32 drawMode);
s32 zbMotionWorkBlend(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* a, const ZbMotion* b, float frameA,
                      float frameB, float w);
// Sum: B added to A. The draw form applies B's position and scale after A's (the scales multiply); the
// work form adds the values.
s32 zbDrawMotionAdd(ObjectNode* root, const ZbMotion* a, float frameA, const ZbMotion* b, float frameB, s32 drawMode);
s32 zbMotionWorkAdd(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* a, float frameA, const ZbMotion* b,
                    float frameB);

// Table entries.
void zbDrawOverlayWalkAngle32(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b);
void zbDrawOverlayWalkAngle16(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b);
void zbWorkOverlayWalkAngle32(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* a, ZbMotionFrame* b);
void zbWorkOverlayWalkAngle16(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* a, ZbMotionFrame* b);
void zbWorkBlendWalkAngle32(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* a, ZbMotionFrame* b, float w);
void zbWorkBlendWalkAngle16(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* a, ZbMotionFrame* b, float w);
void zbDrawBlendWalkAngle32(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b, float w);
void zbDrawBlendWalkRotation(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b, float w);
void zbDrawBlendWalkAngle16(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b, float w);
void zbWorkAddWalkAngle32(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* a, ZbMotionFrame* b);
void zbWorkAddWalkAngle16(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* a, ZbMotionFrame* b);
void zbDrawAddWalkAngle32(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b);
void zbDrawAddWalkAngle16(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b);
