// Easy-mode drawing of chunk models: its light.
#pragma once

#include "HOST/base/types.h"

void kpCnkEasySetLightColor(float r, float g, float b);
void kpCnkEasySetLightIntensity(float intensity, float ambient);
void kpCnkEasySetLight(float x, float y, float z);
