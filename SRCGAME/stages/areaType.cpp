/*
 * Turns one query point per update into an area type by searching a list of regions, with all
 * state in one static record. The order of calls matters: clear the query, let a point be set,
 * then update; an update without a point gives type 0.
 */
#include "SRCGAME/stages/areaType.h"

#include "SRCGAME/stages/stageData.h"

namespace {

struct State {
  const AreaTypeRegionList* list = nullptr;
  Point3 query{};
  s32 querySet = 0;
  s32 type = 0;
};
State g_area;

}  // namespace

void areaTypeReset() { g_area = State{}; }

void areaTypeSetRegions(const AreaTypeRegionList* list) { g_area.list = list; }

void areaTypeClearRegions() {
  g_area.list = nullptr;
  g_area.type = 0;
}

void areaTypeSetQueryPoint(const Point3* point) {
  if (!point) return;
  g_area.query = *point;
  g_area.querySet = 1;
}

void areaTypeClearQuery() { g_area.querySet = 0; }

void areaTypeUpdate() {
  // Reset first, so that every early return below leaves type 0.
  g_area.type = 0;
  const AreaTypeRegionList* list = g_area.list;
  if (!g_area.querySet || !stageRecordOk(list, sizeof *list, "area type region list inside the image")) return;
  if (list->count <= 0 || !stagePointerOk(list, list->regions, sizeof(AreaTypeRegion), alignof(AreaTypeRegion),
                                          "area type regions inside the image"))
    return;
  for (s32 i = 0; i < list->count; ++i) {
    const AreaTypeRegion* region = list->regions + i;
    // Each region is checked before it is read, because the count comes from the stage data.
    if (!stageWalkOk(list->regions, region, sizeof *region, "area type regions end inside the image")) return;
    if (pointInBox(&g_area.query, &region->box) && pointInPlaneVolume(&g_area.query, &region->volume)) {
      g_area.type = region->type;
      return;
    }
  }
}

s32 areaTypeCurrent() { return g_area.type; }
