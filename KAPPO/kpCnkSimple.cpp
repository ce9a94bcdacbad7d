#include "KAPPO/kpCnkSimple.h"

// Not yet built: Simple-mode drawing. Nothing is drawn, so the light has nothing to change.
void kpCnkSimpleSetLightColor(float, float, float) {}
void kpCnkSimpleSetLightIntensity(float, float) {}
void kpCnkSimpleSetLight(float, float, float) {}
