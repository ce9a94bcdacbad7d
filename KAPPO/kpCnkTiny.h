// Tiny-mode drawing of chunk models: its light.
#pragma once

#include "HOST/base/types.h"

void kpCnkTinySetLightColor(u32 colour1, u32 colour2);
void kpCnkTinySetLightIntensity(float intensity, float ambient);
void kpCnkTinySetLight(float x, float y, float z);
