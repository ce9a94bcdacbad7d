// Shadow drawing: shadow volumes of models along the shadow light.
#pragma once

#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/zbMotion.h"

// Stores the light direction and the extrusion length.
void zbSetShadowLight(const Vector3* light, float length);
// The scale of the pulled vertex of draw mode 6 per axis (entries 48 to 50 of zbMotionTable).
void zbSetShadowScale(float x, float y, float z);

// Draw mode 5: the shadow model's volume, extruded along the shadow light, at the current matrix.
s32 zbDrawShadowVolume(ChunkModel* model);
// Draw mode 6: the volume model with its apex vertex pulled along the shadow light.
s32 zbDrawShadowApexModel(ChunkModel* model);

// Walkers of zbCnkShadowDrawMotion by key-list index (entries 104 to 106 of zbMotionTable): positions;
// positions and angles; positions, angles and scale.
void zbCnkShadowWalkPositions(ObjectNode* node, ZbCnkMotionFrame* frame);
void zbCnkShadowWalkAngles(ObjectNode* node, ZbCnkMotionFrame* frame);
void zbCnkShadowWalkScales(ObjectNode* node, ZbCnkMotionFrame* frame);
