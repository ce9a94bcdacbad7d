// What the event objects share: their creation under the event-script manager, the sound an actor
// carries, the task matrix of a placed object, and the checked reads of loaded resources.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/task.h"

struct SoundEffectTaskRecord;
struct ObjectNode;
struct TextureList;
struct ZbMotion;
struct MotionRecord;

// A task under the manager with an id of eventScriptObjectId and task flag 0x20 (it runs and draws in
// event-camera mode); null when no id is free or the record cannot be made.
TaskRecord* eventObjectCreate(TaskRecord* manager, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                              TaskCallback destroy, s32 size, s32 argument);

// The sound an actor carries: the task, the frames it is kept, and the task's id, so that a sound that
// ended by itself is never touched again.
struct EventHeldSound {
  SoundEffectTaskRecord* sound;
  s32 framesLeft;
  TaskId id;
};
// A sound was asked for: only when one was made, the held one is ended and the new one kept for frames
// (the largest int32 for 0 or less).
void eventHeldSoundTake(EventHeldSound* held, SoundEffectTaskRecord* made, s32 frames);
// Every exec: frames left -= 1; below 0 the sound is ended, else it follows the position.
void eventHeldSoundUpkeep(EventHeldSound* held, const Point3* position);
// The held sound while it is still registered, else null.
SoundEffectTaskRecord* eventHeldSoundLive(const EventHeldSound* held);
// soundPlayEffect(7, actor, ..., bank, cue, -1), started where the actor stands.
SoundEffectTaskRecord* eventSoundEffectAt(TaskRecord* actor, const Point3* position, s32 bank, s32 cue);

// The task matrix: translate(position) x rotate(rotation, X, Y, Z) x scale on the current matrix, flagged
// valid.
void eventTaskMatrix(TaskRecord* task, const Point3* position, const s32* rotation, const Vector3* scale);
// The effects' frame end: the current matrix becomes the task matrix, flagged valid.
void eventTaskMatrixCurrent(TaskRecord* task);

// Loaded resources are followed only when their records lie in the console-memory image.
ObjectNode* eventModel(const void* p);
TextureList* eventTextures(const void* p);
ZbMotion* eventMotion(const void* p);
const MotionRecord* eventMotionRecord(const void* p);
// The resource a slot word holds (a word of a kind's tables), checked the same way; null slot, null.
inline const void* eventSlotValue(void* const* slot) { return slot ? *slot : nullptr; }
// Frame count of a zb motion (0 for none).
s32 eventMotionFrames(const ZbMotion* motion);

// [0, 1).
float eventRandom01();

// Trees and motions of the event file are drawn and posed by the zb walkers, which follow their links
// without checks: a tree is taken only when every node, model and list pointer of it lies in the image
// (within 1024 nodes and 64 levels); its node count goes to *nodes. A motion is taken for a tree of that
// many nodes only when its type has a family and its tracks and their channels' frames lie in the image.
bool eventTreeOk(const ObjectNode* tree, s32* nodes);
bool eventMotionOk(const ZbMotion* motion, s32 nodes);
// The motion a command names for an actor's tree: checked against the tree's nodes; for an actor without a
// tree (nothing is posed) only its record is checked. Null when refused.
ZbMotion* eventMotionFor(const ObjectNode* tree, const void* motion);
