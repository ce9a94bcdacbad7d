#include "SRCGAME/framework/shadow.h"

// Not yet built: shadow drawing. No shadow is drawn, so the light is not needed yet.
void zbSetShadowLight(const Vector3*, float) {}
