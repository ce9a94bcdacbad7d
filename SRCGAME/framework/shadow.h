// Shadow drawing: shadow volumes of models along the shadow light.
#pragma once

#include "KAPPO/kpTypes.h"

// Stores the light direction and the extrusion length.
void zbSetShadowLight(const Vector3* light, float length);
