// Mixing two zb motions of one family, each at its own frame: overlay (the second motion's channels
// replace the first's), blend (a weighted mean) and sum (the second added to the first), each as a draw
// walker and as a work walker that writes the mixed pose into one frame slot of a work motion.
//
// These are the walkers of zbMotionTable's groups 54 to 71, named by the rotation they read: 32-bit
// angles (families 0 and 1 where they share one), four floats, 16-bit angles.
#pragma once

#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/framework/zbMotion.h"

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
