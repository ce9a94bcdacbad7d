#include "SRCGAME/framework/zbMotionMix.h"

// Not yet built: mixing two motions. The walkers draw nothing and leave the work motion as it was.
void zbDrawOverlayWalkAngle32(ObjectNode*, ZbMotionFrame*, ZbMotionFrame*) {}
void zbDrawOverlayWalkAngle16(ObjectNode*, ZbMotionFrame*, ZbMotionFrame*) {}
void zbWorkOverlayWalkAngle32(ObjectNode*, ZbWorkCursor*, ZbMotionFrame*, ZbMotionFrame*) {}
void zbWorkOverlayWalkAngle16(ObjectNode*, ZbWorkCursor*, ZbMotionFrame*, ZbMotionFrame*) {}
void zbWorkBlendWalkAngle32(ObjectNode*, ZbWorkCursor*, ZbMotionFrame*, ZbMotionFrame*, float) {}
void zbWorkBlendWalkAngle16(ObjectNode*, ZbWorkCursor*, ZbMotionFrame*, ZbMotionFrame*, float) {}
void zbDrawBlendWalkAngle32(ObjectNode*, ZbMotionFrame*, ZbMotionFrame*, float) {}
void zbDrawBlendWalkRotation(ObjectNode*, ZbMotionFrame*, ZbMotionFrame*, float) {}
void zbDrawBlendWalkAngle16(ObjectNode*, ZbMotionFrame*, ZbMotionFrame*, float) {}
void zbWorkAddWalkAngle32(ObjectNode*, ZbWorkCursor*, ZbMotionFrame*, ZbMotionFrame*) {}
void zbWorkAddWalkAngle16(ObjectNode*, ZbWorkCursor*, ZbMotionFrame*, ZbMotionFrame*) {}
void zbDrawAddWalkAngle32(ObjectNode*, ZbMotionFrame*, ZbMotionFrame*) {}
void zbDrawAddWalkAngle16(ObjectNode*, ZbMotionFrame*, ZbMotionFrame*) {}
