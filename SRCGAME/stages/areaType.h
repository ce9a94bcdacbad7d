// Area types: regions of the district marked with a type number (0 to 5); once a frame the region holding
// the query point gives the current area type, which the sound listener turns into its effect level.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "OTHERS/asmfuncs.h"

// A region of the stage data.
struct AreaTypeRegion {
  AxisBox box;
  PlaneVolume volume;
  s32 type;
};
static_assert(sizeof(AreaTypeRegion) == 172 && offsetof(AreaTypeRegion, volume) == 24 &&
              offsetof(AreaTypeRegion, type) == 168);

struct AreaTypeRegionList {
  const AreaTypeRegion* regions;
  s32 count;
};
static_assert(sizeof(AreaTypeRegionList) == 8);

// Type 0, no regions, no query point (at task-system reset).
void areaTypeReset();
void areaTypeSetRegions(const AreaTypeRegionList* list);
void areaTypeClearRegions();
// This frame's query point; the last call of a frame wins.
void areaTypeSetQueryPoint(const Point3* point);
// Before the tasks run.
void areaTypeClearQuery();
// After the tasks ran: the type of the first region, in list order, holding the query point; 0 for none.
void areaTypeUpdate();
s32 areaTypeCurrent();
