// Simple-mode drawing of chunk models: its light.
#pragma once

#include "HOST/base/types.h"

void kpCnkSimpleSetLightColor(float r, float g, float b);
void kpCnkSimpleSetLightIntensity(float intensity, float ambient);
void kpCnkSimpleSetLight(float x, float y, float z);
