#include "KAPPO/kpCnkEasy.h"

// Not yet built: Easy-mode drawing. Nothing is drawn, so the light has nothing to change.
void kpCnkEasySetLightColor(float, float, float) {}
void kpCnkEasySetLightIntensity(float, float) {}
void kpCnkEasySetLight(float, float, float) {}
