// View-volume culling and camera zones: the cull cone of the current view and the zone lookup of the camera.
#pragma once

#include "KAPPO/kpView.h"

// No table, lookup off, area and section 0 (from taskInit).
void cameraZoneReset();
// Switches the lookup off.
void cameraZoneDisable();
// The lookup, right after the camera has set the view.
void cameraZoneUpdate();
// The cone factors from the view's angle.
void viewSetCullCone(const ViewRecord* view);
