/*
 * Shared steps for tasks that a stage places in the world: creating one under a pooled id, placing
 * it through the matrix stack, queuing its draw entries, playing its sound and giving back what it
 * holds. stageObjectPlaceBegin or stageObjectPlaceAt must be matched by stageObjectPlaceEnd,
 * because the first pushes a matrix that the second pops. The squared player distance they answer
 * lets the caller gate its later work. The draw callbacks here read the fields stored in the entry
 * rather than the task, so those must be filled before drawing.
 */
#include "SRCGAME/stages/stageObject.h"

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"

namespace {
AreaEffectSet g_effects;
}

AreaEffectSet& areaEffectSet() { return g_effects; }
void areaEffectSetClear() { g_effects = AreaEffectSet{}; }

TaskRecord* stageObjectCreate(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                              TaskCallback destroy, s32 size, s32 first, s32 last, const void* record, s32 flags) {
  // The id comes first because the task is created under it. If creation then fails, the id goes
  // back to the pool, so repeated failures do not use up the range.
  const s32 id = taskIdAlloc(first, last);
  if (id < 0) return nullptr;
  // The record pointer travels in the 32-bit init argument, so init has to cast it back to the
  // same record type that the creator was given.
  TaskRecord* task = taskCreateArg(parent, exec, display, init, destroy, size, id,
                                   static_cast<s32>(reinterpret_cast<intptr_t>(record)), flags);
  if (!task) taskIdFree(id);
  return task;
}

float stageObjectPlaceAt(TaskRecord* task, const Point3* position, const s32* angle, const Point3* scale) {
  // Squared distance, without a square root: callers compare it with squared limits, such as 2500
  // for 50 units.
  const float d2 = stageDistToPlayerSq(position);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, position->x, position->y, position->z);
  kpRotateXYZ(nullptr, angle[0], angle[1], angle[2]);
  if (scale) kpScale(nullptr, scale->x, scale->y, scale->z);
  // The matrix is stored after the scale, so the copy in the task holds translation, rotation and
  // scale together. The same matrix stays on the stack for the caller until stageObjectPlaceEnd.
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  return d2;
}

float stageObjectPlaceBegin(StageObject* object, bool scale) {
  return stageObjectPlaceAt(&object->task, &object->position, object->angle, scale ? &object->scale : nullptr);
}

void stageObjectPlaceEnd() { kpPopMatrix(1); }

s32 eventCameraWord() { return taskSystem.eventCameraMode ? 1 : 0; }

namespace {
void releaseNothing(DisplayEntry*) {}
}  // namespace

void stageMotionReplayDraw(const StageMotionReplay* r, u32 control) {
  if (!r->tree || !r->motion) return;
  kpSet3DControl(control);
  if (r->textures) kpSetTextureList(r->textures);
  zbCnkDrawMotion(r->tree, r->motion, r->frame);
}

DisplayEntry* stageObjectReplay(TaskRecord* task, DisplayEntryCallback draw, DisplayEntryInitCallback copy, s32 size) {
  return taskAddDisplayEntry(task, draw, copy, releaseNothing, size);
}

bool stageObjectDisplayBegin(const Point3* position, s32 wedge, u32 control, TextureList* textures) {
  // kWedgeNone falls to the default and skips the view test. A false return comes before any
  // render state is changed, so a culled object costs nothing further.
  switch (wedge) {
    case kWedgeNear:
      if (!viewInNear(position)) return false;
      break;
    case kWedgeMid:
      if (!viewInMid(position)) return false;
      break;
    case kWedgeFar:
      if (!viewInFar(position)) return false;
      break;
    default: break;
  }
  stageLightsApply();
  kpSet3DControl(control);
  if (textures) kpSetTextureList(textures);
  return true;
}

void stageObjectFade(float frame, float f0, float k) {
  if (frame > f0) {
    // The alpha component grows with the frames past f0. With f0 = 10 and k = -0.1, frame 15 gives
    // 5 x 0.1 = 0.5.
    const float argb[4] = {(frame - f0) * -k, 0.0f, 0.0f, 0.0f};
    kpSetConstantMaterial(argb);
    kpSet3DControl(0xC20);
    kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
  } else {
    kpSet3DControl(0);
  }
}

void stageObjectSoundStart(StageObject* object, s32 bank, s32 cue) {
  // One sound per object: starting another over a live pointer would lose the task that
  // stageObjectSoundUpdate has to move and kill.
  if (object->sound || cue < 0 || charaHooks().demoPlayWord()) return;
  object->sound = soundPlayEffect(0, &object->task, 0, bank, cue, -1);
}

void stageObjectSoundUpdate(StageObject* object) {
  if (!object->sound) return;
  if (object->sound->finished) {
    taskKill(&object->sound->task);
    // Clearing the pointer along with the kill keeps later frames off the dead task and lets
    // stageObjectSoundStart play again.
    object->sound = nullptr;
  } else {
    soundSourceUpdate(object->sound, &object->position.x);
  }
}

s32 stageObjectPlayerTouch(const ContactRecord* head) { return head && head->otherOwner == kTaskIdPlayer ? 1 : 0; }

void stageObjectRelease(StageObject* object) {
  if (object->model) collisionFreeModel(object->model);
  if (object->mesh) collisionFreeMeshModel(object->mesh);
  if (object->sphere) collisionFreeSphere(object->sphere);
  // Nulling the pointers keeps later code in the destroy from reaching a freed shape.
  object->model = nullptr;
  object->mesh = nullptr;
  object->sphere = nullptr;
  taskIdFree(object->task.id);
}

void placementRecordRelease(PlacementObject* record) {
  if (!record) return;
  record->object = nullptr;
  // The parameter of a linked record holds its trigger volume, so it goes together with the flag.
  // An unlinked record keeps its parameter.
  if (record->flags & kPlacementLinked) {
    record->flags &= ~kPlacementLinked;
    record->parameter = 0;
  }
}

void scaledRecordRelease(ScaledPlacement* record) {
  if (!record) return;
  record->object = nullptr;
  // The flag guards the parameter here as well: without it the word may be a loaded motion or UV
  // animation table, which has to stay for the next object made from the record.
  if (record->flags & kPlacementLinked) {
    record->flags &= ~kPlacementLinked;
    record->parameter = nullptr;
  }
}

// ---- The shared model-draw entry.

void objDrawTaskCopy(TaskRecord*, DisplayEntry* entry) {
  ObjDrawEntry* e = reinterpret_cast<ObjDrawEntry*>(entry);
  // A blank entry is harmless: objDrawTaskDraw returns at once on a null tree.
  e->textures = nullptr;
  e->tree = nullptr;
  e->motion = nullptr;
  e->frame = 0.0f;
}

void objDrawTaskRelease(DisplayEntry*) {}

void objDrawTaskDraw(DisplayEntry* entry) {
  const ObjDrawEntry* e = reinterpret_cast<const ObjDrawEntry*>(entry);
  if (!e->tree) return;
  kpSet3DControl(0);
  if (e->textures) kpSetTextureList(e->textures);
  // With a motion the tree is posed at the stored frame; without one it is drawn as it stands.
  if (e->motion)
    zbDrawMotion(e->tree, e->motion, e->frame, 1);
  else
    kpCnkEasyDrawObject(e->tree);
}

ObjDrawEntry* objDrawTaskCreate(TaskRecord* task, TextureList* textures, ObjectNode* tree, const ZbMotion* motion,
                                float frame) {
  DisplayEntry* entry =
      taskAddDisplayEntry(task, objDrawTaskDraw, objDrawTaskCopy, objDrawTaskRelease, sizeof(ObjDrawEntry));
  if (!entry) return nullptr;
  ObjDrawEntry* e = reinterpret_cast<ObjDrawEntry*>(entry);
  e->mode = 0;
  e->textures = textures;
  e->tree = tree;
  e->motion = motion;
  e->frame = frame;
  return e;
}
