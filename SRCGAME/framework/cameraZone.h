// View-volume culling and camera zones: the cull cone of the current view, the culled model drawers, and
// the zone lookup that turns the camera's position into the stage's current area and section.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpView.h"

// No table, lookup off, area and section 0 (from taskInit).
void cameraZoneReset();
// Switches the lookup off.
void cameraZoneDisable();
// The lookup, right after the camera has set the view.
void cameraZoneUpdate();
// The cone factors from the view's angle.
void viewSetCullCone(const ViewRecord* view);

// Culled drawers: a model is drawn only when its bounding sphere is not wholly behind the view. The tree
// drawers hand their second argument down to the children unchanged.
void drawObjectCulled(ObjectNode* node, s32 arg);
void drawObjectCulledSimple(ObjectNode* node, s32 arg);
void drawObjectCulledTiny(ObjectNode* node, s32 arg);
void drawObjectCulledScaled(ObjectNode* node, s32 arg);
void drawObjectCulledScaledSimple(ObjectNode* node, s32 arg);
void drawObjectCulledScaledTiny(ObjectNode* node, s32 arg);
s32 drawModelCulled(ChunkModel* model);
s32 drawModelCulledSimple(ChunkModel* model);
s32 drawModelCulledTiny(ChunkModel* model);
s32 drawModelCulledScaled(ChunkModel* model);
s32 drawModelCulledScaledSimple(ChunkModel* model);
s32 drawModelCulledScaledTiny(ChunkModel* model);
