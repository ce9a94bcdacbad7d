#include "SRCGAME/framework/volume.h"

// Not yet built: volume triggers, moving volumes and the zone query. Nothing registers, so there is
// nothing to do.
void volumeTriggerReset() {}
void volumeTriggerCheckAll() {}
void volumeObjectReset() {}
void volumeObjectCheckAll() {}
void zoneQueryReset() {}
void zoneQueryCheckAll() {}
