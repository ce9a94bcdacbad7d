/*
 * Runs the actors that an event script puts on stage: text labels, enemy-model actors and model
 * actors. eventActorsCommand decodes script commands 24 to 56, creates actors or looks them up by
 * slot, and sets their path, motion, sound or flags. The exec functions then advance this state by
 * one frame per call and build the task matrix, and the display functions draw from it. Slot
 * tables and the current-label pointer link commands to living tasks, so the destroy functions
 * remove a task's own entry.
 */
#include "SRCGAME/stageplay/eventActors.h"

#include <climits>
#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/eventObjects.h"
#include "SRCGAME/stageplay/eventPath.h"
#include "SRCGAME/stageplay/eventScript.h"

namespace {

// The node of the body that carries the separate hand model.
constexpr s32 kVariantNode = 11;
constexpr s32 kPoseDefault = 2;
constexpr s32 kPoseRaised = 1;
// The frame at which the raised pose enters its motion; other poses start at 0.
constexpr float kRaisedFrame = 130.0f;
constexpr s32 kLastKind = 22;

template <class T>
T* As(TaskRecord* task) {
  return reinterpret_cast<T*>(task);
}

// Only kinds 18 to 20 with a rival get a character; other actors keep the -1 from the init.
bool Variant(const EventEnemyActor* a) { return a->character >= 0; }

// The node matrix of node 11 of the posed tree, in the actor's own space.
void NodeMatrix(ObjectNode* model, const ZbMotion* motion, float frame, Matrix44* out) {
  // The entry with node -1 ends the request list.
  ZbMatrixRequest list[2] = {{kVariantNode, out}, {-1, nullptr}};
  ZbMatrixRequest* first = list;
  kpPushMatrix(nullptr);
  // Starting from the unit matrix keeps the current transform out of the result. The push and pop
  // leave the caller's matrix as it was.
  kpUnitMatrix(nullptr);
  zbGetMotionMatrices(model, motion, frame, &first);
  kpPopMatrix(1);
}

void SamplePath(const MotionRecord* path, float x, Point3* position, s32* rotation, Vector3* scale) {
  pathPointAt(path, x, position);
  pathAnglesAt(path, x, rotation);
  pathScaleAt(path, x, scale);
}

// The label's text: at most 255 bytes, never past the image's end for a text in loaded data.
void CopyText(char* out, const char* text) {
  // One byte more than the text limit is cleared, so even a text cut at 255 bytes ends in a zero.
  // A null text gives an empty label.
  std::memset(out, 0, kLabelTextBytes + 1);
  if (!text) return;
  u32 limit = kLabelTextBytes;
  if (host::InImage(text)) limit = std::min<u32>(limit, host::ImageBytesFrom(text));
  for (u32 i = 0; i < limit && text[i]; ++i) out[i] = text[i];
}

template <class Actor, s32 N>
void ForgetSlot(TaskRecord* (&table)[N], Actor* a) {
  // The entry is cleared only while it still names this task. If a newer actor has taken the slot,
  // the older one's end must not make the newer unreachable.
  if (a->slot >= 0 && a->slot < N && table[a->slot] == &a->task) table[a->slot] = nullptr;
}

template <s32 N>
TaskRecord* SlotTask(TaskRecord* (&table)[N], s32 slot) {
  return slot >= 0 && slot < N ? table[slot] : nullptr;
}

}  // namespace

// ---- Text label

TaskRecord* eventLabelCreate(TaskRecord* manager, s32 language, float x, float y, const char* text, s32 frames) {
  // A label in another language is not created at all, and the current label stays as it is.
  if (language != gameLanguage) return nullptr;
  TaskRecord* task =
      eventObjectCreate(manager, eventLabelExec, eventLabelDisplay, nullptr, eventLabelDestroy, sizeof(EventLabel), 0);
  if (!task) return nullptr;
  auto* l = As<EventLabel>(task);
  l->x = x;
  l->y = y;
  l->depth = -0.2f;
  CopyText(l->text, text);
  if (frames < 0)
    l->flags |= kLabelUntilRemoved;
  else
    l->framesLeft = static_cast<float>(frames);
  l->state = kLabelShown;
  // Only the newest label is remembered, and command 31 can remove just that one.
  eventCurrentLabel = task;
  return task;
}

void eventLabelExec(TaskRecord* task) {
  auto* l = As<EventLabel>(task);
  switch (l->state) {
    case kLabelNew: l->state = kLabelIdle; break;
    case kLabelShown:
      // With 30 frames the thirtieth call reaches 0 and the next call kills the task. In between
      // the text is no longer drawn.
      if (!(l->flags & kLabelUntilRemoved)) {
        l->framesLeft -= 1.0f;
        if (l->framesLeft <= 0.0f) l->state = kLabelEnding;
      }
      break;
    case kLabelEnding: taskKill(task); break;
    default: break;
  }
}

void eventLabelDisplay(TaskRecord* task) {
  auto* l = As<EventLabel>(task);
  if (l->state == kLabelShown) textDrawWhite(static_cast<s32>(l->x), static_cast<s32>(l->y), l->depth, l->text);
}

void eventLabelDestroy(TaskRecord* task) {
  // An older label that runs out must not clear the pointer to a newer one.
  if (eventCurrentLabel == task) eventCurrentLabel = nullptr;
}

// ---- Kind requests

void eventKindRequest(TaskRecord* manager, s32 kind) {
  // A negative kind would index the request arrays before their start.
  if (kind < 0 || kind > kLastKind) return;
  // With a rival, the actor's init builds these kinds from the play data of a character, so their
  // enemy data is not requested.
  if (kind >= 18 && kind <= 20 && sceneRecordRival() != 0) return;
  enemyKindRequest(manager, kind);
  eventKindRequestA[kind] = 1;
  eventKindRequestB[kind] = 1;
}

// ---- Enemy-model actor

EventEnemyActor* eventEnemyActorAt(s32 slot) { return As<EventEnemyActor>(SlotTask(eventEnemyActorSlot, slot)); }

EventEnemyActor* eventEnemyActorCreate(TaskRecord* manager, s32 kind, s32 slot) {
  // Tested before the creation, so a bad slot does not leave a task that no command can address.
  if (slot < 0 || slot >= kEventEnemyActorSlots) return nullptr;
  TaskRecord* task = eventObjectCreate(manager, eventEnemyActorExec, eventEnemyActorDisplay, eventEnemyActorInit,
                                       eventEnemyActorDestroy, sizeof(EventEnemyActor), kind);
  if (!task) return nullptr;
  auto* a = As<EventEnemyActor>(task);
  // The init writes -1 here, so the slot has to be set after it.
  a->slot = slot;
  eventEnemyActorSlot[slot] = task;
  return a;
}

void eventEnemyActorPose(EventEnemyActor* a, s32 pose) {
  a->pose = pose;
  a->handTextures = eventTextures(playTexGroup5(a->character, a->variant));
  a->handModel = eventModel(playDataGroup5(a->character, a->variant));
  // Cleared first, so a negative pose or an unreadable list entry leaves no motion. Exec and
  // display both take that as no hand to move or draw.
  a->handMotion = nullptr;
  auto* const* list = static_cast<ZbMotion* const*>(playDataSlot24(a->character));
  if (list && pose >= 0 && imageRecord(list + pose, sizeof(void*))) a->handMotion = eventMotion(list[pose]);
  a->handFrame = pose == kPoseRaised ? kRaisedFrame : 0.0f;
}

void eventEnemyActorInit(TaskRecord* task, s32 kind) {
  auto* a = As<EventEnemyActor>(task);
  a->kind = kind;
  a->slot = -1;
  a->scale = Vector3{1.0f, 1.0f, 1.0f};
  a->character = -1;
  a->variant = -1;
  // The draw mode handed to zbDrawMotion for the shadow; the character variants and kinds 10 and
  // 13 use 5 instead.
  a->shadowMode = 6;
  if (kind >= 18 && kind <= 20 && sceneRecordRival() != 0) {
    static constexpr s32 kVariantCharacters[3] = {11, 10, 12};
    a->character = kVariantCharacters[kind - 18];
    // 18, 19 and 20 give variants 0, 1 and 2, with characters 11, 10 and 12.
    a->variant = kind % 3;
    a->model = eventModel(playDataGroup0(a->character, a->variant));
    a->shadow = eventModel(playDataGroup4(a->character, a->variant));
    a->textures = eventTextures(playTexGroup0(a->character, a->variant));
    a->shadowMode = 5;
    // Gives the hand a valid matrix until exec computes the first one from a body motion.
    kpUnitMatrix(&a->nodeMatrix);
    eventEnemyActorPose(a, kPoseDefault);
    const s32 frames = eventMotionFrames(a->handMotion);
    // Actors created together thus start at different points of the waiting motion. A motion of
    // one frame or none stays at 0.
    if (frames > 1) a->handFrame = eventRandom01() * static_cast<float>(frames - 1);
    return;
  }
  // An actor of an unknown kind still exists and keeps its slot, but has no model and draws
  // nothing.
  if (!ZT_CHECK_TEXT(kind >= 0 && kind <= kLastKind, "enemy-model actor kind inside 0..22")) return;
  const EnemyKindData* data = enemyKindData(kind);
  if (kind == 10 || kind == 13) a->shadowMode = 5;
  if (!data) return;
  // The row's fields are addresses of slots, and the model is what the slot holds, hence the extra
  // step.
  a->model = eventModel(eventSlotValue(reinterpret_cast<void* const*>(data->model)));
  a->shadow = eventModel(eventSlotValue(reinterpret_cast<void* const*>(data->shadow)));
  // The kinds' rows name one texture list each (kinds 18 to 20 included: their row holds the list of the
  // kind's own look), so the row's list is taken for every kind.
  a->textures = eventTextures(eventSlotValue(reinterpret_cast<void* const*>(data->textures)));
}

void eventEnemyActorExec(TaskRecord* task) {
  auto* a = As<EventEnemyActor>(task);
  if (a->path) {
    // Overwrites position, rotation and scale, so a position set by command 34 has no lasting
    // effect while a path runs.
    SamplePath(a->path, a->pathPosition, &a->position, a->rotation, &a->scale);
    a->pathPosition += 1.0f;
    const float last = static_cast<float>(pathFrameCount(a->path)) - 1.0f;
    // With 10 frames the last index is 9. The call that samples 9 moves on to 10, which ends the
    // path; the actor stays where frame 9 put it.
    if (a->pathPosition > last) {
      a->pathPosition = last;
      a->path = nullptr;
    }
  }
  eventHeldSoundUpkeep(&a->sound, &a->position);
  if (Variant(a) && a->handMotion) {
    a->handFrame += 1.0f;
    // Every hand motion runs out into the default pose from frame 0, so the default repeats and
    // the raised pose plays once.
    if (a->handFrame > static_cast<float>(eventMotionFrames(a->handMotion) - 1)) eventEnemyActorPose(a, kPoseDefault);
  }
  // Is -1 when the motion has no frames, which is why the hold case below tests for a negative
  // value.
  const float last = static_cast<float>(eventMotionFrames(a->motion) - 1);
  switch (a->motionMode) {
    case kActorMotionNew: a->motionMode = kActorMotionStill; break;
    case kActorMotionOnceBack:
    case kActorMotionOnceHold:
    case kActorMotionLoop:
    case kActorMotionLoopFrom:
      a->frame += 1.0f;
      if (a->frame > last) {
        // Once-back returns to frame 0 and once-hold stays on the last frame. Both loop modes
        // restart at 0, so the start frame of a loop-from counts for its first pass only.
        if (a->motionMode == kActorMotionOnceBack) {
          a->frame = 0.0f;
          a->motionMode = kActorMotionStill;
        } else if (a->motionMode == kActorMotionOnceHold) {
          a->frame = last < 0.0f ? 0.0f : last;
          a->motionMode = kActorMotionStill;
        } else {
          a->frame = 0.0f;
        }
      }
      break;
    default: break;
  }
  // Computed after the frame has advanced, so that the hand is fixed to the same body pose that
  // display draws.
  if (Variant(a) && a->model && a->motion) NodeMatrix(a->model, a->motion, a->frame, &a->nodeMatrix);
  // Comes last because the path may have changed all three inputs in this call.
  eventTaskMatrix(task, &a->position, a->rotation, &a->scale);
}

void eventEnemyActorDisplay(TaskRecord* task) {
  auto* a = As<EventEnemyActor>(task);
  eventLightTinyApply();
  kpSet3DControl(0);
  if (a->textures) kpSetTextureList(a->textures);
  if (!a->model) return;
  // Without a motion the model and its shadow are drawn in their rest form, and the hand is left
  // out.
  if (!a->motion) {
    kpCnkTinyDrawObject(a->model);
    if (a->shadow) kpCnkModDrawObject(a->shadow);
    return;
  }
  zbDrawMotion(a->model, a->motion, a->frame, kZbDrawTiny);
  // For these kinds the shadow angle is a constant 0. For the others it combines the light's
  // heading with the actor's own turn about y, so it changes as the actor turns.
  const bool flat = a->kind == 2 || (a->kind >= 10 && a->kind <= 15);
  const Vector3* light = eventLightVector();
  zbSetShadowAngle(flat ? 0 : -calcAngle2D(light->x, light->z) - a->rotation[1]);
  if (a->shadow) zbDrawMotion(a->shadow, a->motion, a->frame, a->shadowMode);
  if (!Variant(a) || !a->handModel || !a->handMotion) return;
  kpSet3DControl(0);
  // The node matrix is in the actor's space, so it is multiplied onto the current matrix. The pop
  // keeps it from reaching whatever is drawn next.
  kpPushMatrix(nullptr);
  kpMultiMatrix(nullptr, &a->nodeMatrix);
  // Replaces the body's list, so the hand has to be drawn after the body and shadow.
  if (a->handTextures) kpSetTextureList(a->handTextures);
  zbDrawMotion(a->handModel, a->handMotion, a->handFrame, kZbDrawTiny);
  kpPopMatrix(1);
}

void eventEnemyActorDestroy(TaskRecord* task) { ForgetSlot(eventEnemyActorSlot, As<EventEnemyActor>(task)); }

// ---- Model actor

EventModelActor* eventModelActorAt(s32 slot) { return As<EventModelActor>(SlotTask(eventModelActorSlot, slot)); }

EventModelActor* eventModelActorCreate(TaskRecord* manager, s32 slot, ObjectNode* model, TextureList* textures,
                                       s32 flags) {
  if (slot < 0 || slot >= kEventModelActorSlots) return nullptr;
  TaskRecord* task = eventObjectCreate(manager, eventModelActorExec, eventModelActorDisplay, eventModelActorInit,
                                       eventModelActorDestroy, sizeof(EventModelActor), flags);
  if (!task) return nullptr;
  auto* a = As<EventModelActor>(task);
  // These fields are written after the creation because the init leaves -1 in the slot. A null
  // model is allowed: the actor can be addressed but draws nothing.
  a->slot = slot;
  a->model = model;
  a->textures = textures;
  eventModelActorSlot[slot] = task;
  return a;
}

void eventModelActorInit(TaskRecord* task, s32 flags) {
  auto* a = As<EventModelActor>(task);
  a->flags = flags;
  a->slot = -1;
  a->scale = Vector3{1.0f, 1.0f, 1.0f};
  // Until command 55 sets another period, a cycling actor turns its textures on every call.
  a->cyclePeriod = 1.0f;
}

namespace {

// The first entry moves to the end, the others move up one place.
void RotateTextures(TextureList* list) {
  if (!list) return;
  // Taken first: in loaded data the entries may overlap the list record itself.
  TextureNameEntry* entries = list->entries;
  const u32 count = list->count;
  // Fewer than two entries have nothing to rotate. The size is worked out in 64 bits, so a large
  // count cannot wrap round and pass the check.
  if (!entries || count < 2 || !loadedPointerOk(list, entries, u64(count) * sizeof(TextureNameEntry))) return;
  TextureNameEntry first = entries[0];
  // Source and target overlap, which memmove allows. A, B, C becomes B, C, A, and three turns
  // restore the order. The list itself is changed, so another user of the same list sees the new
  // order too.
  std::memmove(entries, entries + 1, (count - 1) * sizeof(TextureNameEntry));
  entries[count - 1] = first;
}

}  // namespace

void eventModelActorExec(TaskRecord* task) {
  auto* a = As<EventModelActor>(task);
  if (a->path) {
    SamplePath(a->path, a->pathPosition, &a->position, a->rotation, &a->scale);
    a->pathPosition += 1.0f;
    if (a->pathPosition > static_cast<float>(pathFrameCount(a->path)) - 1.0f) {
      // The path position returns to 0, but the actor keeps the place and angles of the last
      // sample.
      a->pathPosition = 0.0f;
      a->path = nullptr;
    }
  }
  eventHeldSoundUpkeep(&a->sound, &a->position);
  if (a->flags & kModelActorCycling) {
    a->cycleCounter += 1.0f;
    // A period of 4 rotates on every fourth call; a period of 1 or less rotates on each call.
    if (a->cyclePeriod <= a->cycleCounter) {
      RotateTextures(a->textures);
      a->cycleCounter = 0.0f;
    }
  }
  // A chunk motion is another kind of record, so its length has to come from pathFrameCount.
  // Command 50 sets this mode and the flag together.
  const bool chunk = a->motionMode == kActorMotionOnceHold && (a->flags & kModelActorChunkMotion);
  const float frames =
      chunk ? static_cast<float>(pathFrameCount(a->chunkMotion)) : static_cast<float>(eventMotionFrames(a->motion));
  switch (a->motionMode) {
    case kActorMotionNew: a->motionMode = kActorMotionStill; break;
    case kActorMotionOnceBack:
    case kActorMotionOnceHold:
      a->frame += 1.0f;
      // With 10 frames the step to 9 ends the motion. Unlike the enemy-model actor, both once
      // modes go back to frame 0 here.
      if (a->frame >= frames - 1.0f) {
        a->frame = 0.0f;
        a->motionMode = kActorMotionStill;
        // Dropping the flag makes display return to the ordinary motion, or to the still model if
        // there is none.
        if (chunk) a->flags &= ~kModelActorChunkMotion;
      }
      break;
    case kActorMotionLoop:
    case kActorMotionLoopFrom:
      a->frame += 1.0f;
      if (a->frame >= frames - 1.0f) a->frame = 0.0f;
      break;
    default: break;
  }
  // Built after the path step, so the matrix holds this call's place.
  eventTaskMatrix(task, &a->position, a->rotation, &a->scale);
}

void eventModelActorDisplay(TaskRecord* task) {
  auto* a = As<EventModelActor>(task);
  kpSet3DControl(0);
  if (a->textures) kpSetTextureList(a->textures);
  if (!a->model) return;
  const s32 f = a->flags;
  // A running chunk motion takes precedence over an ordinary motion, and that over the still
  // model.
  if ((f & kModelActorChunkMotion) && a->chunkMotion) {
    if (f & kModelActorSimple) {
      kpCnkSimpleDrawMotion(a->model, a->chunkMotion, a->frame);
    } else if (f & kModelActorModifier) {
    } else if (f & kModelActorTiny) {
      eventLightTinyApply();
      zbCnkDrawMotion(a->model, a->chunkMotion, a->frame);
    } else {
      eventLightStageApply();
      kpCnkEasyDrawMotion(a->model, a->chunkMotion, a->frame);
    }
    return;
  }
  if (a->motion) {
    // The draw flags are tested in the order simple, modifier, tiny, so the first one set wins,
    // and easy drawing is the fallback. The tiny and easy branches apply their own lights just
    // before drawing.
    if (f & kModelActorSimple) {
      zbDrawMotion(a->model, a->motion, a->frame, kZbDrawSimple);
    } else if (f & kModelActorModifier) {
      zbDrawMotion(a->model, a->motion, a->frame, kZbDrawModifier);
    } else if (f & kModelActorTiny) {
      eventLightTinyApply();
      zbDrawMotion(a->model, a->motion, a->frame, kZbDrawTiny);
    } else {
      eventLightStageApply();
      zbDrawMotion(a->model, a->motion, a->frame, kZbDrawEasy);
    }
    return;
  }
  if (f & kModelActorSimple) {
    kpCnkSimpleDrawObject(a->model);
  } else if (f & kModelActorModifier) {
    kpCnkModDrawObject(a->model);
  } else if (f & kModelActorTiny) {
    eventLightTinyApply();
    kpCnkTinyDrawObject(a->model);
  } else {
    eventLightStageApply();
    kpCnkEasyDrawObject(a->model);
  }
}

void eventModelActorDestroy(TaskRecord* task) { ForgetSlot(eventModelActorSlot, As<EventModelActor>(task)); }

// ---- Sounds

const EventSoundRow eventSoundTable[kEventSoundRows] = {
    {16, 36},       {-1, static_cast<s32>(0xFFFF0010u)}, {18, 4}, {17, 15}, {17, 16}, {-1, 0x180000}, {-1, 0x180001},
    {-1, 0x180002},
};

SoundEffectTaskRecord* eventSoundRowPlay(TaskRecord* actor, const Point3* position, s32 row) {
  if (row < 0 || row >= kEventSoundRows) return nullptr;
  const EventSoundRow& r = eventSoundTable[row];
  // A negative bank marks a row whose value is a sound number for the enemy event player. Row 0
  // plays value 36 of bank 16, while row 5 passes 0x180000 to the enemy player.
  if (r.bank < 0) return enemyPlaySoundAtEvent(actor, position, r.value);
  return eventSoundEffectAt(actor, position, r.bank, r.value);
}

// ---- Commands 24 to 56

namespace {

template <class Actor>
void StartMotion(Actor* a, s32 word, s32 mode, float frame) {
  // The script word is resolved to a motion and then matched to the actor's model, so the model
  // must be set before this. A running path is left alone, so movement and motion can overlap.
  a->motion = eventMotionFor(a->model, eventScriptRecord<ZbMotion>(word));
  a->motionMode = mode;
  a->frame = frame;
}

}  // namespace

// Answers 1 for every type from 24 to 56, even when the slot is empty or nothing could be created,
// and 0 for other types. The meaning of p1 to p4 depends on the type; floats arrive as words and
// go through eventParamFloat.
s32 eventActorsCommand(TaskRecord* manager, s32 type, s32 p1, s32 p2, s32 p3, s32 p4) {
  if (type >= 24 && type <= 30) {
    // 24 and 25 both mean language 0, 26 means 1, and so on up to 30, which means 5.
    const s32 language = type <= 25 ? 0 : type - 25;
    eventLabelCreate(manager, language, eventParamFloat(p1), eventParamFloat(p2),
                     static_cast<const char*>(eventScriptPointer(p3, 1, 1)), p4);
    return 1;
  }
  if (type == 31) {
    if (eventCurrentLabel) taskKill(eventCurrentLabel);
    // Cleared here as well as in the label's destroy function, so a second command 31 finds
    // nothing to kill whenever the destroy runs.
    eventCurrentLabel = nullptr;
    return 1;
  }
  if (type == 32) {
    eventKindRequest(manager, p1);
    return 1;
  }
  if (type == 33) {
    // Here p1 is the kind and p2 the slot; the commands that address an existing actor carry the
    // slot in p1.
    eventEnemyActorCreate(manager, p1, p2);
    return 1;
  }
  if (type >= 34 && type <= 44) {
    EventEnemyActor* a = eventEnemyActorAt(p1);
    // The event files create an actor before addressing it; an empty slot is passed over.
    if (!a) return 1;
    switch (type) {
      case 34: a->position = Point3{eventParamFloat(p2), eventParamFloat(p3), eventParamFloat(p4)}; break;
      case 35:
      case 37: StartMotion(a, p2, kActorMotionOnceBack, 0.0f); break;
      case 36:
        a->path = eventScriptRecord<const MotionRecord>(p2);
        // An enemy-model actor starts its path at frame 0, while command 47 gives a model actor
        // its start frame in p3.
        a->pathPosition = 0.0f;
        break;
      case 38: StartMotion(a, p2, kActorMotionOnceHold, 0.0f); break;
      case 39: StartMotion(a, p2, kActorMotionLoop, 0.0f); break;
      case 40: StartMotion(a, p2, kActorMotionLoopFrom, eventParamFloat(p3)); break;
      // The sound is started at the actor's position and then kept in a->sound, which exec looks
      // after each frame. The last parameter goes to that holder, not to the player.
      case 41: eventHeldSoundTake(&a->sound, enemyPlaySoundAtEvent(&a->task, &a->position, p2), p3); break;
      case 42: eventHeldSoundTake(&a->sound, eventSoundEffectAt(&a->task, &a->position, p2, p3), p4); break;
      case 43:
        // Only a character variant has a hand model to pose.
        if (Variant(a)) eventEnemyActorPose(a, p2);
        break;
      case 44:
        taskKill(&a->task);
        // The slot is emptied at once, so a following command does not reach the dying actor. The
        // index is in range, because the lookup above found an actor with it.
        eventEnemyActorSlot[p1] = nullptr;
        break;
    }
    return 1;
  }
  if (type == 45) {
    // The file's tree is drawn by walkers that follow its links unchecked: it is taken only when it lies
    // whole in the image.
    ObjectNode* model = eventScriptRecord<ObjectNode>(p2);
    if (model && !ZT_CHECK_TEXT(eventTreeOk(model, nullptr), "event model tree inside the image")) model = nullptr;
    // When the tree is refused, the actor is still created without a model, so later commands for
    // this slot find it.
    eventModelActorCreate(manager, p1, model, eventScriptRecord<TextureList>(p3), p4);
    return 1;
  }
  if (type >= 46 && type <= 56) {
    EventModelActor* a = eventModelActorAt(p1);
    if (!a) return 1;
    switch (type) {
      case 46: a->position = Point3{eventParamFloat(p2), eventParamFloat(p3), eventParamFloat(p4)}; break;
      case 47:
        a->path = eventScriptRecord<const MotionRecord>(p2);
        a->pathPosition = eventParamFloat(p3);
        break;
      case 48: StartMotion(a, p2, kActorMotionOnceBack, 0.0f); break;
      case 49: StartMotion(a, p2, kActorMotionOnceHold, 0.0f); break;
      case 50:
        // Does not use StartMotion, which takes the other motion type. The ordinary motion is left
        // in place, and display falls back to it when the chunk motion ends.
        a->chunkMotion = eventScriptRecord<const MotionRecord>(p2);
        a->motionMode = kActorMotionOnceHold;
        a->frame = 0.0f;
        a->flags |= kModelActorChunkMotion;
        break;
      case 51: StartMotion(a, p2, kActorMotionLoop, 0.0f); break;
      case 52: StartMotion(a, p2, kActorMotionLoopFrom, eventParamFloat(p3)); break;
      case 53: eventHeldSoundTake(&a->sound, eventSoundEffectAt(&a->task, &a->position, p2, p3), p4); break;
      case 54: eventHeldSoundTake(&a->sound, eventSoundRowPlay(&a->task, &a->position, p2), p3); break;
      case 55: {
        float period;
        // The word holds the bits of a float: 0x40800000 is a period of 4 calls.
        std::memcpy(&period, &p2, sizeof period);
        a->cyclePeriod = period;
        a->flags |= kModelActorCycling;
        break;
      }
      case 56:
        taskKill(&a->task);
        // As with command 44, the lookup has already proved the index, and the destroy function
        // then finds no entry of its own to clear.
        eventModelActorSlot[p1] = nullptr;
        break;
    }
    return 1;
  }
  return 0;
}
