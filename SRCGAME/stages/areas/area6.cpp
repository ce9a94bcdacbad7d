/*
 * Runs a stage built from a single model. Set-up stores the record's pointer in the task's work
 * area; exec then hands its collision grid to the collision system and display draws its tree.
 * Both read that pointer through one helper, so set-up has to come first.
 */
#include "SRCGAME/stages/areas/area6.h"

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageState.h"

namespace {

const StageModelRecord* Model(TaskRecord* task) {
  return stageRecord(areaTaskWork<Area6Work>(task)->model, "stage model record");
}

}  // namespace

s32 areaInit6(TaskRecord*) {
  kpSetBackColor(0xFF000000u);
  return 0;
}

// Like every exit, it leaves the placement clean itself: the area may be deleted without its end entry.
s32 areaExit6(TaskRecord* task) {
  kpSetBackColor(0xFF000000u);
  placementExit(task);
  return 0;
}

s32 areaSetup6(TaskRecord* task) {
  stageStateReset();
  placementSetup(task, nullptr);
  areaTaskWork<Area6Work>(task)->model = ImagePtr<StageModelRecord>(kStageModelAddress);
  return 0;
}

s32 areaEnd6(TaskRecord* task) {
  placementEnd(task);
  return 0;
}

s32 areaExec6(TaskRecord* task) {
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  const StageModelRecord* model = Model(task);
  // The grid is registered again on every exec, under the area's task id; a record without one
  // registers nothing, and display can still draw its tree.
  if (model && model->collision) collisionSetStage(model->collision, kTaskIdArea);
  return -1;
}

s32 areaDisp6(TaskRecord* task) {
  kpSet3DControl(0);
  const StageModelRecord* model = Model(task);
  if (model && model->tree) kpCnkEasyDrawObject(model->tree);
  return 0;
}

s32 areaDraw6(DisplayEntry*) { return 0; }

s32 areaSlotQuery6(s32) { return 0; }
