/*
 * Runs one graffiti spot as a task: set-up builds a spray target from the spot's record, the frame
 * step offers that target to the spray check and watches for its completion, and the draw step
 * shows the target's nodes and the marker. The target pointer gates it all: without a record it
 * stays null, and the step and draw functions return at once. The frame step advances the flash
 * and marker counters, which drawing only reads. Near the player it also queues a replay entry
 * with its own copy of the flash values.
 */
#include "SRCGAME/stages/graffitiSpot.h"

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr s32 kFlashFrames = 90;
constexpr u32 kFlashControl = 0x14;
constexpr u8 kSpotStripTag = 255;

GraffitiSpotObject* Spot(TaskRecord* task) { return reinterpret_cast<GraffitiSpotObject*>(task); }

// The marker rows of the character data: one for required spots, one for the others.
s32 MarkerRow(const GraffitiSpotObject* spot) { return spot->required ? 0 : 1; }

void Init(TaskRecord* task, s32 record, s32 outlined) {
  GraffitiSpotObject* spot = Spot(task);
  // The address arrives as a signed 32-bit number; going through u32 first keeps a set top bit
  // from being sign-extended into a wider pointer.
  spot->record = reinterpret_cast<const SprayTemplate*>(static_cast<uintptr_t>(static_cast<u32>(record)));
  spot->outlined = outlined;
  spot->flashColour[0] = 1.0f;
  spot->flashColour[1] = spot->flashColour[2] = spot->flashColour[3] = 0.0f;
  if (!spot->record) return;
  spot->position = {spot->record->translation[0], spot->record->translation[1], spot->record->translation[2]};
  // The spot's type is its size level; levels 0 and 1 share the first graffiti set.
  const s32 level = spot->record->unused0;
  // Level 2 takes set 1 and level 3 set 2; a level outside 0 to 3 leaves the texture list as it
  // was.
  if (level >= 0 && level <= 3) spot->textures = graffitiTextureList(level == 0 ? 0 : level - 1);
  spot->target = outlined ? sprayTargetCreateOutlined(spot->record) : sprayTargetCreatePlain(spot->record);
  if (PlacementObject* swap = stageSwapEntryFind(&spot->position)) {
    auto* m = static_cast<Matrix44*>(dvMemAlloc(sizeof(Matrix44)));
    // swap and inverse are set together or not at all: if the allocation fails, graffitiSpotPose
    // treats the spot as lying on nothing that moves.
    if (m) {
      // The placement turns a point about X, then Y, then Z, then moves it: the inverse undoes the move
      // first, then Z, Y and X (the calls compose right to left).
      kpUnitMatrix(m);
      kpRotateX(m, -swap->angle[0]);
      kpRotateY(m, -swap->angle[1]);
      kpRotateZ(m, -swap->angle[2]);
      kpTranslate(m, -swap->position.x, -swap->position.y, -swap->position.z);
      spot->swap = swap;
      spot->inverse = m;
    }
  }
  kpUnitMatrix(&task->matrix);
}

bool Flashing(const GraffitiSpotObject* spot) { return spot->flash == 1; }

// Before the spot model: the flash material, the strip tag.
void BeginSpot(bool flashing, const float* colour) {
  if (flashing) {
    kpSet3DControl(kFlashControl);
    kpSetConstantMaterial(colour);
    kpSetMaterialOverride(0xFFFFFFFFu, 0x100);
  } else {
    kpSet3DControl(0);
  }
  // The tag stays in force after this returns, so each caller sets it back to 0 when its drawing
  // is finished.
  kpSetStripTag(kSpotStripTag);
}

void DrawMarker(const GraffitiSpotObject* spot) {
  const SprayTarget* t = spot->target;
  if (charaHooks().demoPlayWord() || taskSystem.eventCameraMode || !taskGet(kTaskIdObjectRoot)) return;
  // The marker disappears as soon as spraying begins, not only when the spot is complete.
  if (t->sprayWords[0] != 0 || t->layerComplete != 0) return;
  auto* model = static_cast<ObjectNode*>(charaStageModel(kStageMarkers, MarkerRow(spot), kStageItemModel));
  const auto* motion = static_cast<const ZbMotion*>(charaStageModel(kStageMarkers, MarkerRow(spot), kStageItemMotion));
  if (!model) return;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, t->reference.x, t->reference.y, t->reference.z);
  kpClearRotation(nullptr);
  // Negating both Y and Z is a half turn about X, not a mirror image, so the marker's faces keep
  // their winding.
  kpScale(nullptr, spot->record->scale[0], -spot->record->scale[1], -spot->record->scale[2]);
  zbDrawMotion(model, motion, spot->markerFrame, 2);
  kpPopMatrix(1);
}

void ReplayDraw(DisplayEntry* e) {
  // The flash comes from the entry's copy, but position, textures and nodes are read from the live
  // task, which is why the task has to be checked first.
  const auto* r = reinterpret_cast<const GraffitiSpotReplay*>(e);
  // The entry outlives its frame: the spot is drawn only while its task still lives.
  if (!r->task || taskGet(r->id) != r->task) return;
  const GraffitiSpotObject* spot = Spot(r->task);
  if (!spot->target || !stageObjectDisplayBegin(&spot->position, kWedgeNear, 0, spot->textures)) return;
  BeginSpot(r->flash == 1, r->flashColour);
  kpCnkSimpleDrawObject(spot->target->nodes);
  kpSetStripTag(0);
}

void ReplayCopy(TaskRecord* task, DisplayEntry* e) {
  auto* r = reinterpret_cast<GraffitiSpotReplay*>(e);
  const GraffitiSpotObject* spot = Spot(task);
  r->task = task;
  // The id goes in beside the pointer because the task's memory may be reused: the pointer alone
  // could not tell this spot from a later task at the same address.
  r->id = task->id;
  r->markerFrame = spot->markerFrame;
  for (s32 k = 0; k < 4; ++k) r->flashColour[k] = spot->flashColour[k];
  r->flash = spot->flash;
  r->done = graffitiSpotComplete(spot);
}

}  // namespace

// The swaying reactive prop the spot lies on: in its standing state the spot follows it, in any other
// it is hidden.
s32 graffitiSpotPose(const GraffitiSpotObject* spot) {
  if (!spot->swap || !spot->inverse) return 1;
  ReactivePropInner* prop = objReactivePropInnerOf(spot->swap->object);
  if (!prop || !prop->args.sway) return 1;
  const bool atRest =
      prop->speed[0] == 0.0f && prop->speed[1] == 0.0f && prop->push[0] == 0.0f && prop->push[1] == 0.0f;
  // With speed and push all zero the current matrix is left alone, and this test comes before the
  // state is looked at.
  if (atRest) return 1;
  if (prop->head.state != 0) {
    kpScale(nullptr, 0.0f, 0.0f, 0.0f);
    return 0;
  }
  // The inverse acts on the model first and takes it from its placed position into the prop's own
  // space; the prop's present matrix then carries it back out, with the sway included.
  kpMultiMatrix(nullptr, &prop->head.task.matrix);
  kpMultiMatrix(nullptr, spot->inverse);
  return 1;
}

void graffitiSpotInitPlain(TaskRecord* task, s32 record) { Init(task, record, 0); }
void graffitiSpotInitOutlined(TaskRecord* task, s32 record) { Init(task, record, 1); }

void graffitiSpotExec(TaskRecord* task) {
  GraffitiSpotObject* spot = Spot(task);
  if (!spot->target) return;
  if (!taskSystem.eventCameraMode) sprayTargetEntry(spot->target, &spot->hit);
  const s32 done = graffitiSpotComplete(spot);
  if (!done) {
    const auto* motion =
        static_cast<const ZbMotion*>(charaStageModel(kStageMarkers, MarkerRow(spot), kStageItemMotion));
    // Loops the marker motion: with 30 frames, 29 steps to 30 and wraps to 0. A missing motion
    // holds it at 0.
    spot->markerFrame += 1.0f;
    if (!motion || spot->markerFrame >= static_cast<float>(motion->frameCount)) spot->markerFrame = 0.0f;
  }
  // The flash starts when the spot turns done.
  if (done && !spot->wasDone) {
    spot->flash = 1;
    spot->flashFrames = 0;
  }
  spot->wasDone = done;
  if (Flashing(spot)) {
    // Entry 0, the alpha, stays at 1. The other three rise from 0.1 to 1.0 in ten frames and drop
    // to 0 on the eleventh, then start again.
    for (s32 k = 1; k < 4; ++k) {
      spot->flashColour[k] += 0.1f;
      // Passing 1.0, not the rounding of ten steps of 0.1: ten rising frames.
      if (spot->flashColour[k] > 1.0f + 1e-4f) spot->flashColour[k] = 0.0f;
    }
    // The frame that starts the flash already counts as 1, so the 90th step ends it and clears the
    // colour factors for the next use.
    if (++spot->flashFrames >= kFlashFrames) {
      spot->flash = 0;
      spot->flashColour[1] = spot->flashColour[2] = spot->flashColour[3] = 0.0f;
    }
  }
  // Repeated on each frame while the spot is done, not just on the frame it turns done.
  if (done && spot->record) graffitiClassSetSprayed(spot->record->unused0 - 1);
  task->flags |= kTaskMatrixValid;
  kpUnitMatrix(&task->matrix);
  if (stageDistToPlayerSq(&spot->position) < kObjReplay130)
    stageObjectReplay(task, ReplayDraw, ReplayCopy, sizeof(GraffitiSpotReplay));
}

void graffitiSpotDisplay(TaskRecord* task) {
  GraffitiSpotObject* spot = Spot(task);
  if (!spot->target || !stageObjectDisplayBegin(&spot->position, kWedgeMid, 0, spot->textures)) return;
  BeginSpot(Flashing(spot), spot->flashColour);
  // The push confines the pose to the spot model. The marker is drawn after the pop, so it neither
  // sways with the prop nor shrinks to nothing when the pose hides the spot.
  kpPushMatrix(nullptr);
  graffitiSpotPose(spot);
  kpCnkSimpleDrawObject(spot->target->nodes);
  kpPopMatrix(1);
  DrawMarker(spot);
  kpSetStripTag(0);
}

void graffitiSpotDestroy(TaskRecord* task) {
  GraffitiSpotObject* spot = Spot(task);
  // The inverse and the target belong to the spot and are freed here; swap only points at a
  // placement record owned elsewhere, so it is just cleared.
  if (spot->inverse) dvMemFree(spot->inverse);
  spot->inverse = nullptr;
  spot->swap = nullptr;
  if (spot->target) sprayTargetFree(spot->target);
  spot->target = nullptr;
  taskIdFree(task->id);
}

s32 graffitiSpotComplete(const GraffitiSpotObject* spot) {
  // A null spot or one without a target counts as not complete, so callers need no check of their
  // own.
  return spot && spot->target && spot->target->layerComplete != 0 ? 1 : 0;
}

s32 graffitiSpotSpraying(const GraffitiSpotObject* spot) {
  return spot && spot->target && spot->target->sprayWords[0] != 0 ? 1 : 0;
}
