#include "KAPPO/kpCnkTiny.h"

// Not yet built: Tiny-mode drawing. Nothing is drawn, so the light has nothing to change.
void kpCnkTinySetLightColor(u32, u32) {}
void kpCnkTinySetLightIntensity(float, float) {}
void kpCnkTinySetLight(float, float, float) {}
