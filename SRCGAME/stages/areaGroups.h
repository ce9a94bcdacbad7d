// The per-area groups: the graffiti spots to be sprayed in each area with their counts, and the groups that
// take dropped pickups and collectibles.
#pragma once

#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"

// The required sprayed count over the six area groups.
s32 graffitiSpotsDone();
// The area's required sprayed count.
s32 graffitiSpotsAreaDone(s32 area);
// 1 while the spray target of that spot of the area's group is in use (being sprayed).
s32 graffitiSpotInUse(s32 area, s32 spot);
// Drop a pickup (value 0 or 1) or a collectible into the current area's group.
void areaGroupDrop(const Point3* position, s32 value);
void collectGroupDrop(const Point3* position, s32 value);
