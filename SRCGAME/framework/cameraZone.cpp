#include "SRCGAME/framework/cameraZone.h"

// Not yet built: camera zones and the cull cone. No zone table is installed, so there is nothing to look up.
void cameraZoneReset() {}
void cameraZoneDisable() {}
void cameraZoneUpdate() {}
void viewSetCullCone(const ViewRecord*) {}
