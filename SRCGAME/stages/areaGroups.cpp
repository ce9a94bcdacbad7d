#include "SRCGAME/stages/areaGroups.h"

// Not yet built: the per-area groups. No spot is sprayed or in use, and dropped pickups and collectibles
// are not made.
s32 graffitiSpotsDone() { return 0; }
s32 graffitiSpotsAreaDone(s32) { return 0; }
s32 graffitiSpotInUse(s32, s32) { return 0; }
void areaGroupDrop(const Point3*, s32) {}
void collectGroupDrop(const Point3*, s32) {}
