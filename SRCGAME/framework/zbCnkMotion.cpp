#include "SRCGAME/framework/zbCnkMotion.h"

// Not yet built: keyed motion evaluation. The walkers draw nothing; the interpolators apply nothing.
void zbCnkDrawWalkPositions(ObjectNode*, ZbCnkMotionFrame*) {}
void zbCnkDrawWalkAngles(ObjectNode*, ZbCnkMotionFrame*) {}
void zbCnkDrawWalkScales(ObjectNode*, ZbCnkMotionFrame*) {}
void zbCnkPositionLinear(const ObjectNode*, const void*, const ZbCnkMotionFrame*, u32) {}
void zbCnkPositionSpline(const ObjectNode*, const void*, const ZbCnkMotionFrame*, u32) {}
void zbCnkAngleLinear(const ObjectNode*, const void*, const ZbCnkMotionFrame*, u32) {}
void zbCnkAngleSpline(const ObjectNode*, const void*, const ZbCnkMotionFrame*, u32) {}
void zbCnkScaleLinear(const ObjectNode*, const void*, const ZbCnkMotionFrame*, u32) {}
void zbCnkScaleSpline(const ObjectNode*, const void*, const ZbCnkMotionFrame*, u32) {}
