#include "SRCGAME/framework/shadow.h"

// Not yet built: shadow drawing. No shadow is drawn, so the light is not needed yet.
void zbSetShadowLight(const Vector3*, float) {}

void zbSetShadowScale(float x, float y, float z) {
  zbMotionTable.shadowScale[0] = x;
  zbMotionTable.shadowScale[1] = y;
  zbMotionTable.shadowScale[2] = z;
}

// Not yet built: the shadow volumes of draw modes 5 and 6 and the keyed shadow walkers draw nothing.
s32 zbDrawShadowVolume(ChunkModel*) { return 0; }
s32 zbDrawShadowApexModel(ChunkModel*) { return 0; }
void zbCnkShadowWalkPositions(ObjectNode*, ZbCnkMotionFrame*) {}
void zbCnkShadowWalkAngles(ObjectNode*, ZbCnkMotionFrame*) {}
void zbCnkShadowWalkScales(ObjectNode*, ZbCnkMotionFrame*) {}
