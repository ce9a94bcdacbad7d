/*
 * Hands each script command to the actor, skater and effect handlers in turn and supplies the
 * helpers those objects are built on. The helpers create tasks, keep a sound for a number of
 * frames, record task matrices, and check loaded resources before anyone follows their pointers.
 * The slots are plain pointers shared with the other event code, and resetting them ends no task.
 * eventModel and its neighbours check a single record, while eventTreeOk and eventMotionOk check
 * everything a walker would reach.
 */
#include "SRCGAME/stageplay/eventObjects.h"

#include <climits>
#include <cstdlib>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/eventActors.h"
#include "SRCGAME/stageplay/eventEffects.h"
#include "SRCGAME/stageplay/eventObjectParts.h"
#include "SRCGAME/stageplay/eventSkater.h"

TaskRecord* eventEnemyActorSlot[kEventEnemyActorSlots] = {};
TaskRecord* eventModelActorSlot[kEventModelActorSlots] = {};
TaskRecord* eventSkaterActorA = nullptr;
TaskRecord* eventSkaterActorB = nullptr;
TaskRecord* eventCurrentLabel = nullptr;

void eventObjectsCommand(EventScriptTask* manager, const EventCommand* command) {
  if (!manager || !command) return;
  TaskRecord* m = &manager->task;
  const s32 type = command->type;
  if (eventActorsCommand(m, type, command->p1, command->p2, command->p3, command->p4)) return;
  if (eventSkaterCommand(m, type, command->p1, command->p2, command->p3, command->p4)) {
    // Recorded only once the skater handler has accepted the command; the flag is added to the end
    // actions already collected.
    if (type == 64) manager->endActions |= kEventEndPlacePlayer;
    return;
  }
  eventEffectsCommand(m, type, command->p1, command->p2, command->p3, command->p4);
}

void eventObjectsReset() {
  // The loops take references so that the arrays themselves are cleared. The tasks are only
  // forgotten here, so ending them is left to others.
  for (TaskRecord*& slot : eventEnemyActorSlot) slot = nullptr;
  for (TaskRecord*& slot : eventModelActorSlot) slot = nullptr;
  eventSkaterActorA = nullptr;
  eventSkaterActorB = nullptr;
  eventCurrentLabel = nullptr;
}

// ---- Shared parts

TaskRecord* eventObjectCreate(TaskRecord* manager, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                              TaskCallback destroy, s32 size, s32 argument) {
  const TaskId id = eventScriptObjectId();
  if (id < 0) return nullptr;
  return taskCreateArg(manager, exec, display, init, destroy, size, id, argument, kTaskRunEventCamera);
}

SoundEffectTaskRecord* eventHeldSoundLive(const EventHeldSound* held) {
  if (!held->sound) return nullptr;
  // The id lookup must give back the very record that was stored, which also rules out an id now
  // used by a different task. Only the address of the held record is formed, so nothing is read
  // from one that may be gone.
  return taskGet(held->id) == &held->sound->task ? held->sound : nullptr;
}

void eventHeldSoundTake(EventHeldSound* held, SoundEffectTaskRecord* made, s32 frames) {
  if (!made) return;
  // The old sound must be ended before the fields are overwritten, because the live check reads
  // them.
  if (SoundEffectTaskRecord* old = eventHeldSoundLive(held)) taskKill(&old->task);
  held->sound = made;
  held->id = made->task.id;
  held->framesLeft = frames > 0 ? frames : INT_MAX;
}

void eventHeldSoundUpkeep(EventHeldSound* held, const Point3* position) {
  SoundEffectTaskRecord* sound = eventHeldSoundLive(held);
  if (!sound) {
    // Ended by itself: nothing of it is touched again.
    held->sound = nullptr;
    return;
  }
  held->framesLeft -= 1;
  // A count of 2 lets the sound follow the position for two calls, at 1 and 0, and the third call
  // ends it.
  if (held->framesLeft < 0) {
    taskKill(&sound->task);
    held->sound = nullptr;
    return;
  }
  soundSourceUpdate(sound, &position->x);
}

SoundEffectTaskRecord* eventSoundEffectAt(TaskRecord* actor, const Point3* position, s32 bank, s32 cue) {
  SoundEffectTaskRecord* sound = soundPlayEffect(7, actor, 0, bank, cue, -1);
  if (sound && position) soundSourceUpdate(sound, &position->x);
  return sound;
}

void eventTaskMatrix(TaskRecord* task, const Point3* position, const s32* rotation, const Vector3* scale) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, position->x, position->y, position->z);
  kpRotateXYZ(nullptr, rotation[0], rotation[1], rotation[2]);
  kpScale(nullptr, scale->x, scale->y, scale->z);
  task->flags |= kTaskMatrixValid;
  // The copy has to be taken before the pop, which brings back the caller's matrix.
  kpGetMatrix(&task->matrix);
  kpPopMatrix(1);
}

void eventTaskMatrixCurrent(TaskRecord* task) {
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
}

ObjectNode* eventModel(const void* p) {
  return imageRecord(p, sizeof(ObjectNode)) ? static_cast<ObjectNode*>(const_cast<void*>(p)) : nullptr;
}
TextureList* eventTextures(const void* p) {
  return imageRecord(p, sizeof(TextureList)) ? static_cast<TextureList*>(const_cast<void*>(p)) : nullptr;
}
ZbMotion* eventMotion(const void* p) {
  return imageRecord(p, sizeof(ZbMotion)) ? static_cast<ZbMotion*>(const_cast<void*>(p)) : nullptr;
}
const MotionRecord* eventMotionRecord(const void* p) {
  return imageRecord(p, sizeof(MotionRecord)) ? static_cast<const MotionRecord*>(p) : nullptr;
}
s32 eventMotionFrames(const ZbMotion* motion) { return motion ? motion->frameCount : 0; }

// The C standard guarantees at least 15 random bits, so the mask works with any RAND_MAX. The
// largest result is 32767/32768, just below 1.
float eventRandom01() { return static_cast<float>(std::rand() & 0x7FFF) / 32768.0f; }

namespace {

constexpr s32 kTreeNodes = 1024;
constexpr s32 kTreeDepth = 64;

bool NodeOk(const ObjectNode* node, s32 depth, s32* nodes) {
  for (; node; node = node->sibling) {
    // The record is checked before any of its links is read. Siblings are looped over and only
    // children add depth, so a loop of siblings is stopped by the node count and a loop of
    // children by the depth limit.
    if (depth >= kTreeDepth || ++*nodes > kTreeNodes || !imageRecord(node, sizeof(ObjectNode))) return false;
    if (const ChunkModel* model = node->model) {
      if (!imageRecord(model, sizeof(ChunkModel))) return false;
      if (model->vertexList && !host::InImage(model->vertexList)) return false;
      if (model->polygonList && !host::InImage(model->polygonList)) return false;
    }
    if (node->child && !NodeOk(node->child, depth + 1, nodes)) return false;
  }
  return true;
}

// Families other than the two named fall through to 6 bytes, so kZbNoFamily must be refused before
// this is called. RotationFlag has to choose by the same cases.
u32 RotationBytes(s32 family) { return family == kZbFamilyAngle32 ? 12 : family == kZbFamilyRotation ? 16 : 6; }
u32 RotationFlag(s32 family) {
  return family == kZbFamilyAngle32 ? kZbAngle32 : family == kZbFamilyRotation ? kZbRotation : kZbAngle16;
}

}  // namespace

bool eventTreeOk(const ObjectNode* tree, s32* nodes) {
  s32 n = 0;
  const bool ok = tree && NodeOk(tree, 0, &n);
  if (nodes) *nodes = ok ? n : 0;
  return ok;
}

bool eventMotionOk(const ZbMotion* motion, s32 nodes) {
  if (!imageRecord(motion, sizeof(ZbMotion)) || nodes <= 0) return false;
  const s32 family = zbMotionFamily(motion->type);
  if (family == kZbNoFamily) return false;
  const ZbMotionTrack* tracks = motion->tracks;
  if (!loadedPointerOk(motion, tracks, u64(nodes) * sizeof(ZbMotionTrack)) || !tracks) return false;
  const u64 frames = motion->frameCount;
  for (s32 i = 0; i < nodes; ++i) {
    const ZbMotionTrack& t = tracks[i];
    if ((t.flags & kZbPosition) && !loadedPointerOk(tracks, t.position, frames * sizeof(Point3))) return false;
    // The rotation's size depends on the family: 30 frames need 360, 480 or 180 bytes. A channel
    // whose flag is not set is not checked.
    if ((t.flags & RotationFlag(family)) && !loadedPointerOk(tracks, t.rotation, frames * RotationBytes(family)))
      return false;
    if ((t.flags & kZbScale) && !loadedPointerOk(tracks, t.scale, frames * sizeof(Vector3))) return false;
  }
  return true;
}

ZbMotion* eventMotionFor(const ObjectNode* tree, const void* p) {
  auto* motion = static_cast<ZbMotion*>(const_cast<void*>(p));
  if (!motion) return nullptr;
  s32 nodes = 0;
  // The && matters: eventTreeOk has to fill in the node count before eventMotionOk uses it to size
  // the track table.
  const bool ok =
      tree ? eventTreeOk(tree, &nodes) && eventMotionOk(motion, nodes) : imageRecord(motion, sizeof *motion);
  return ZT_CHECK_TEXT(ok, "event motion fits its actor's tree inside the image") ? motion : nullptr;
}
