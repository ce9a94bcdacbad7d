// Keyed motion evaluation in the zb library: trees posed by the graphics library's keyed motions
// (MotionRecord), drawn with the Tiny drawer, with the key interpolators, linear and spline, that the
// keyed shadow and collision walkers share.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/framework/zbMotion.h"

// Walkers of zbCnkDrawMotion by key-list index (entries 95 to 97 of zbMotionTable): positions; positions
// and angles; positions, angles and scale.
void zbCnkDrawWalkPositions(ObjectNode* node, ZbCnkMotionFrame* frame);
void zbCnkDrawWalkAngles(ObjectNode* node, ZbCnkMotionFrame* frame);
void zbCnkDrawWalkScales(ObjectNode* node, ZbCnkMotionFrame* frame);

// Key interpolators (entries 98 to 103), each applying its channel to the current matrix.
void zbCnkPositionLinear(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkPositionSpline(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkAngleLinear(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkAngleSpline(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkScaleLinear(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
void zbCnkScaleSpline(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
