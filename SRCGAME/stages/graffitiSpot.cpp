#include "SRCGAME/stages/graffitiSpot.h"

#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stages/areaGroups.h"

// Not yet built: the spot's marker, flash, swap-entry sway, drawing and replay entry. The object makes and
// registers its spray target and reports its class once sprayed.

namespace {

GraffitiSpotObject* Spot(TaskRecord* task) { return reinterpret_cast<GraffitiSpotObject*>(task); }

void Init(TaskRecord* task, s32 record, s32 outlined) {
  GraffitiSpotObject* spot = Spot(task);
  spot->record = reinterpret_cast<const SprayTemplate*>(static_cast<uintptr_t>(static_cast<u32>(record)));
  spot->outlined = outlined;
  spot->target = outlined ? sprayTargetCreateOutlined(spot->record) : sprayTargetCreatePlain(spot->record);
}

}  // namespace

void graffitiSpotInitPlain(TaskRecord* task, s32 record) { Init(task, record, 0); }
void graffitiSpotInitOutlined(TaskRecord* task, s32 record) { Init(task, record, 1); }

void graffitiSpotExec(TaskRecord* task) {
  GraffitiSpotObject* spot = Spot(task);
  if (!spot->target) return;
  if (!taskSystem.eventCameraMode) sprayTargetEntry(spot->target, &spot->hit);
  if (graffitiSpotComplete(spot) && spot->record) graffitiClassSetSprayed(spot->record->unused0 - 1);
}

void graffitiSpotDestroy(TaskRecord* task) {
  GraffitiSpotObject* spot = Spot(task);
  if (spot->target) sprayTargetFree(spot->target);
  spot->target = nullptr;
  taskIdFree(task->id);
}

s32 graffitiSpotComplete(const GraffitiSpotObject* spot) {
  return spot && spot->target && spot->target->layerComplete != 0 ? 1 : 0;
}

s32 graffitiSpotSpraying(const GraffitiSpotObject* spot) {
  return spot && spot->target && spot->target->sprayWords[0] != 0 ? 1 : 0;
}
