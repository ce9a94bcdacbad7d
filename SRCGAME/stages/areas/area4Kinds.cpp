// Module 4's own kinds: the pushed door that swings away from whoever pushes it, the object that falls over
// when hit, the object that plays its motion and fades out, and the path mover, a vehicle that drives
// along its path motion and warns the player before it arrives.
#include <cmath>
#include <cstring>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area4.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr TaskId kTaskIdRival = 107;

using district::ScaledMotion;
using district::TableEntry;

// Frames count from 0, so a 30-frame motion ends at 29. With no motion the result is 0, and a
// state that steps towards it finishes on its first pass.
float LastFrame(const StageObject& o) {
  return o.motion ? static_cast<float>(static_cast<const ZbMotion*>(o.motion)->frameCount) - 1.0f : 0.0f;
}

// v . (0, 0, 1) turned about Y by the angle.
float Forward(const Vector3& v, s32 angleY) {
  // Angles use 65536 units to a turn: 0 yields v.z, and 16384 is a quarter turn and yields v.x.
  // Callers only test the sign, so the length of v doesn't matter.
  const float a = static_cast<float>(angleY) * 2.0f * kPi / 65536.0f;
  return v.x * std::sin(a) + v.z * std::cos(a);
}

// Position, angles, scale, sound and the type's model and collision model (group 16, the given mask).
struct Source {
  ScaledPlacement* record;
  u32 sound;
  s32 mask;
};

// Shared by the init callbacks of the door, the fall-over object and the fading object. The record
// pointer is kept in the object because ScaledDestroy needs it again at the end.
void InitFromRecord(StageObject& o, const Source& src) {
  ScaledPlacement* r = src.record;
  o.record = r;
  o.position = r->position;
  std::memcpy(o.angle, r->angle, sizeof o.angle);
  o.scale = r->scale;
  o.motion = ScaledMotion(r);
  // The sound word packs the bank in the high half and the cue in the low half: 0x0010001B gives
  // bank 16 and cue 27.
  o.bank = static_cast<s32>(src.sound >> 16);
  o.cue = static_cast<s32>(src.sound & 0xFFFFu);
  CollisionDefNode* def = nullptr;
  if (const StagePlacementTables* tables = stagePlacementTables()) {
    o.tree = TableEntry(tables->models, r->type);
    o.textures = TableEntry(tables->textures, r->type);
    def = static_cast<CollisionDefNode*>(const_cast<void*>(TableEntry(tables->collisions, r->type)));
  }
  if (def) {
    // The collision model is created under position and angles only. Scale is left out here and
    // applied each time the model is registered.
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
    kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
    o.model = collisionCreateModel(16, src.mask, 0, def);
    kpPopMatrix(1);
  }
}

// A sound that is neither kept nor moved.
void SoundOnce(StageObject& o) {
  if (o.cue < 0 || charaHooks().demoPlayWord()) return;
  soundPlayEffect(0, &o.task, 0, o.bank, o.cue, -1);
}

// Registers the model posed by the motion under the unsigned scale.
void RegisterModel(StageObject& o) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
  kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
  // The sign of scale.z only records which way the object is mirrored. Collision takes the size
  // alone, so a stored z of -2 registers as 2.
  kpScale(nullptr, o.scale.x, o.scale.y, std::fabs(o.scale.z));
  if (o.model)
    collisionEntryModel(o.model, static_cast<const ZbMotion*>(o.motion), o.frame, &o.contacts, o.task.id, nullptr);
  kpPopMatrix(1);
}

void DrawPosed(const StageObject& o) {
  if (o.textures) kpSetTextureList(o.textures);
  if (o.tree && o.motion) zbDrawMotion(o.tree, static_cast<const ZbMotion*>(o.motion), o.frame, 1);
}

// The argument carries the address of the Source that CreateScaled builds on its stack, so an init
// callback must copy what it needs and keep no pointer to the Source itself.
Source* SourceOf(s32 argument) { return reinterpret_cast<Source*>(static_cast<intptr_t>(argument)); }

// Used directly by the fall-over and fading objects, and as the last step of DoorDestroy. The
// record pointer is read after the release, so the release has to leave that field in place.
void ScaledDestroy(TaskRecord* task) {
  StageObject* o = stageObject(task);
  stageObjectRelease(o);
  scaledRecordRelease(static_cast<ScaledPlacement*>(o->record));
}

// ---- The pushed door.

PushedDoor* Door(TaskRecord* t) { return reinterpret_cast<PushedDoor*>(t); }

void DoorInit(TaskRecord* task, s32 argument) {
  PushedDoor* d = Door(task);
  InitFromRecord(d->head, *SourceOf(argument));
  // DoorExec multiplies the z scale by this sign from its first pass, before any push has set it.
  // A sign of 0 would flatten the door.
  d->sign = 1.0f;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, d->head.position.x, d->head.position.y, d->head.position.z);
  kpRotateXYZ(nullptr, d->head.angle[0], d->head.angle[1], d->head.angle[2]);
  // Both meshes are created under the same placement matrix, and either may be absent. The first
  // lives in the common head and the second in the door's own field, which is why DoorDestroy
  // frees only the second itself.
  if (CollisionDefNode* m = areaTablePtr<CollisionDefNode>(areaLayout::k4DoorMesh1))
    d->head.mesh = collisionCreateMeshModel(m);
  if (CollisionDefNode* m = areaTablePtr<CollisionDefNode>(areaLayout::k4DoorMesh2))
    d->mesh2 = collisionCreateMeshModel(m);
  kpPopMatrix(1);
}

// Whether the door was pushed in the last pass; sets the swing's sign.
bool DoorPushed(PushedDoor* d) {
  // The model's contact outranks the two mesh contacts. The direction is read only from a model
  // contact that has detail; for other contacts the door still counts as pushed but keeps the sign
  // of its previous swing.
  if (const ContactRecord* c = d->head.contacts) {
    if (c->type == kContactModel && c->detail) {
      const ContactDetail* detail = static_cast<const ContactDetail*>(c->detail);
      // A push along the door's forward axis gives +1. A push exactly sideways gives 0 and so
      // falls to -1.
      d->sign = Forward(detail->otherDirection, d->head.angle[1]) > 0.0f ? 1.0f : -1.0f;
    }
    return true;
  }
  // Each mesh stands for one fixed swing direction, so no vector is needed. If both were touched,
  // the first one decides.
  if (d->meshContacts[0]) {
    d->sign = -1.0f;
    return true;
  }
  if (d->meshContacts[1]) {
    d->sign = 1.0f;
    return true;
  }
  return false;
}

// Runs the cycle of waiting (1), opening (2), held open (3) and closing (4), then back to waiting.
// Contacts are read only in state 1, so the swing direction can't change while the door moves, and
// a push during closing has no effect until it is shut.
void DoorExec(TaskRecord* task) {
  PushedDoor* d = Door(task);
  StageObject& o = d->head;
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      if (DoorPushed(d)) {
        stageObjectSoundStart(&o, o.bank, o.cue);
        o.state = 2;
      }
      break;
    case 2:
      // With a 30-frame motion the door shows frames 1 to 29 over 29 passes and changes state on
      // the pass that reaches 29.
      o.frame += 1.0f;
      if (o.frame >= LastFrame(o)) {
        o.frame = LastFrame(o);
        o.state = 3;
      }
      break;
    case 3:
      // The distance is squared, so 10000 means 100 units: the door stays open until the player is
      // farther away than that.
      if (stageDistToPlayerSq(&o.position) > 10000.0f) o.state = 4;
      break;
    case 4:
      o.frame -= 1.0f;
      if (o.frame <= 0.0f) {
        o.frame = 0.0f;
        o.state = 1;
      }
      break;
    default: taskKill(task); return;
  }
  stageObjectSoundUpdate(&o);
  // The size is taken without its sign because scale.z still holds last pass's mirrored value.
  // Multiplying -2 by a sign of -1 directly would flip the door to +2 on every other pass.
  const float unsignedZ = std::fabs(o.scale.z);
  o.scale.z = unsignedZ * d->sign;
  const float d2 = stageObjectPlaceBegin(&o, true);
  stageObjectPlaceEnd();
  // Placement above used the mirrored scale; the plain size is put back here, and the sign returns
  // at the end of the pass so that the object leaves with its mirrored scale.
  o.scale.z = unsignedZ;
  if (d2 < kObjReplay100) objDrawTaskCreate(task, o.textures, o.tree, static_cast<const ZbMotion*>(o.motion), o.frame);
  // 40000 is 200 units squared. Within it the model and both meshes are registered with the
  // motion's current frame, so the collision shapes swing along with the door.
  if (d2 < 40000.0f) {
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
    kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
    kpScale(nullptr, o.scale.x, o.scale.y, unsignedZ);
    const ZbMotion* motion = static_cast<const ZbMotion*>(o.motion);
    if (o.model) collisionEntryModel(o.model, motion, o.frame, &o.contacts, task->id, nullptr);
    if (o.mesh) collisionEntryMeshModel(o.mesh, motion, o.frame, &d->meshContacts[0], task->id, nullptr);
    if (d->mesh2) collisionEntryMeshModel(d->mesh2, motion, o.frame, &d->meshContacts[1], task->id, nullptr);
    kpPopMatrix(1);
  } else {
    // Nothing is registered at this distance, so the contact pointers must be cleared. Otherwise
    // DoorPushed would act on an old contact in the next pass.
    o.contacts = d->meshContacts[0] = d->meshContacts[1] = nullptr;
  }
  o.scale.z = unsignedZ * d->sign;
}

void DoorDisplay(TaskRecord* task) {
  kpSet3DControl(0x400);
  DrawPosed(Door(task)->head);
}

void DoorDestroy(TaskRecord* task) {
  PushedDoor* d = Door(task);
  if (d->mesh2) collisionFreeMeshModel(d->mesh2);
  d->mesh2 = nullptr;
  ScaledDestroy(task);
}

// ---- The fall-over object.

constexpr s32 kHiddenSections[] = {15, 20, 23, 27, 29, 31, 38};

void FallInit(TaskRecord* task, s32 argument) { InitFromRecord(*stageObject(task), *SourceOf(argument)); }

void FallExec(TaskRecord* task) {
  StageObject& o = *stageObject(task);
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      // Any contact topples the object. The player's velocity sets the direction unless the
      // toucher is the rival and its task still exists, in which case the rival's velocity is
      // used.
      if (const ContactRecord* c = o.contacts) {
        const Vector3* v = stagePlayerVelocity();
        if (c->otherOwner == kTaskIdRival)
          if (TaskRecord* rival = taskGet(kTaskIdRival)) v = &reinterpret_cast<CharaRecord*>(rival)->velocity;
        o.scale.z = std::fabs(o.scale.z) * (Forward(*v, o.angle[1]) > 0.0f ? 1.0f : -1.0f);
        SoundOnce(o);
        o.state = 2;
      }
      break;
    case 2:
      // Half a frame per pass: a 30-frame motion needs 58 passes to reach frame 29.
      o.frame += 0.5f;
      if (o.frame >= LastFrame(o)) {
        o.frame = LastFrame(o);
        o.state = 3;
      }
      break;
    // State 3 has no case of its own, so the pass after the last frame arrives here and the object
    // is removed.
    default: taskKill(task); return;
  }
  const float d2 = stageObjectPlaceBegin(&o, true);
  stageObjectPlaceEnd();
  if (d2 < 40000.0f) objDrawTaskCreate(task, o.textures, o.tree, static_cast<const ZbMotion*>(o.motion), o.frame);
  // The rival's distance counts as well as the player's, so the rival can knock the object over
  // while the player is far away.
  float nearest = d2;
  if (TaskRecord* rival = taskGet(kTaskIdRival)) {
    const Point3& p = reinterpret_cast<CharaRecord*>(rival)->position;
    const float dx = p.x - o.position.x, dy = p.y - o.position.y, dz = p.z - o.position.z;
    nearest = std::fmin(nearest, dx * dx + dy * dy + dz * dz);
  }
  // Beyond the range the contacts are cleared, so a contact from an earlier pass can't start the
  // fall.
  if (nearest < kObjCollide50)
    RegisterModel(o);
  else
    o.contacts = nullptr;
}

void FallDisplay(TaskRecord* task) {
  const StageObject& o = *stageObject(task);
  // Only the drawing is skipped in these sections. FallExec doesn't ask, so the object still
  // collides, sounds and falls there.
  if (area4FallOverHidden(stageGetSection())) return;
  kpSet3DControl(0x400);
  if (o.textures) kpSetTextureList(o.textures);
  if (!o.tree) return;
  // Until it is hit the object is drawn as a plain model without its motion. That also covers an
  // object that has no motion at all.
  if (o.state < 2 || !o.motion)
    kpCnkEasyDrawObject(o.tree);
  else
    zbDrawMotion(o.tree, static_cast<const ZbMotion*>(o.motion), o.frame, 1);
}

// ---- The fading object.

Fading* Fade(TaskRecord* t) { return reinterpret_cast<Fading*>(t); }

void FadeInit(TaskRecord* task, s32 argument) { InitFromRecord(Fade(task)->head, *SourceOf(argument)); }

void FadeExec(TaskRecord* task) {
  Fading* f = Fade(task);
  StageObject& o = f->head;
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      // Only the player's touch starts this one. The mirror sign is the reverse of the fall-over
      // object's: moving along the forward axis gives -1 here.
      if (stageObjectPlayerTouch(o.contacts)) {
        o.scale.z = std::fabs(o.scale.z) * (Forward(*stagePlayerVelocity(), o.angle[1]) > 0.0f ? -1.0f : 1.0f);
        SoundOnce(o);
        o.state = 2;
      }
      break;
    case 2:
      o.frame += 1.0f;
      if (o.frame >= LastFrame(o)) {
        o.frame = LastFrame(o);
        o.state = 3;
      }
      break;
    case 3:
      // Alpha drops by 1/30 per pass, so a full unit takes about 30 passes. The value must go
      // below -1, not just reach it, before it is clamped and the state changes.
      f->alpha -= 1.0f / 30.0f;
      if (f->alpha < -1.0f) {
        f->alpha = -1.0f;
        o.state = 4;
      }
      break;
    // State 4 ends here on the pass after the fade is complete.
    default: taskKill(task); return;
  }
  const float d2 = stageObjectPlaceBegin(&o, true);
  stageObjectPlaceEnd();
  // Drawing for replay and collision share one range. The model stays registered while it plays
  // its motion and fades, not only while it waits.
  if (d2 < kObjReplay50) {
    objDrawTaskCreate(task, o.textures, o.tree, static_cast<const ZbMotion*>(o.motion), o.frame);
    RegisterModel(o);
  } else {
    o.contacts = nullptr;
  }
}

void FadeDisplay(TaskRecord* task) {
  Fading* f = Fade(task);
  // State 4 is included so that the last pass before removal still draws with the faded material.
  if (f->head.state >= 3) {
    kpSet3DControl(0xC20);
    kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
    const float argb[4] = {f->alpha, 0.0f, 0.0f, 0.0f};
    kpSetConstantMaterial(argb);
  } else {
    kpSet3DControl(0x400);
  }
  stageLightsApply();
  DrawPosed(f->head);
}

// ---- The path mover.

constexpr s32 kMoverSlots = 2;
// Both distances are squared: 600 units for collision and replay, 300 units for the warning. The
// look-ahead is in motion frames, not units.
constexpr float kMoverNearSq = 360000.0f;
constexpr float kWarnSq = 90000.0f;
constexpr float kWarnAhead = 30.0f;

PathMover* Mover(TaskRecord* t) { return reinterpret_cast<PathMover*>(t); }

// At most one mover per slot. area4MoverCreate fills a slot and MoverDestroy empties it.
TaskRecord* g_movers[kMoverSlots];

struct MoverSource {
  s32 slot;
  float frame;
  float speed;
};

float MoverLast(const PathMover* m) { return m->motion ? static_cast<float>(m->motion->frameCount) - 1.0f : 0.0f; }

// Evaluates the motion's node 0 at a whole frame, so at speed 0.5 the root moves on every second
// pass. Without a motion the outputs keep their old values.
void PoseRoot(PathMover* m, float frame, Point3* position, s32* angle) {
  if (!m->motion) return;
  kpMotionBegin(m->motion, std::floor(frame));
  kpMotionCalcPosition(position, 0);
  if (angle) kpMotionCalcAngle(angle, 0);
}

void MoverInit(TaskRecord* task, s32 argument) {
  PathMover* m = Mover(task);
  const MoverSource* src = reinterpret_cast<const MoverSource*>(static_cast<intptr_t>(argument));
  m->slot = src->slot;
  m->frame = src->frame;
  m->speed = src->speed;
  m->tree = areaTablePtr<ObjectNode>(areaLayout::k4MoverTree, 4);
  m->textures = areaTablePtr<TextureList>(area4Table()->moverTextures, 4);
  m->motion = areaTablePtr<MotionRecord>(src->slot == 0 ? areaLayout::k4MoverMotion0 : areaLayout::k4MoverMotion1);
  if (CollisionDefNode* def = areaTablePtr<CollisionDefNode>(areaLayout::k4MoverModel))
    m->model = collisionCreateModel(8, 1, 0, def);
  if (CollisionDefNode* def = areaTablePtr<CollisionDefNode>(areaLayout::k4MoverMesh))
    m->mesh = collisionCreateMeshModel(def);
  // The root has to be posed before the engine sound starts, because the sound is placed at the
  // root straight away.
  PoseRoot(m, m->frame, &m->root, m->rootAngle);
  if (!charaHooks().demoPlayWord()) {
    m->sound = soundPlayEffect(0, task, 0, 17, 12, -1);
    if (m->sound) soundSourceUpdate(m->sound, &m->root.x);
  }
}

void MoverWarn(PathMover* m) {
  // No look-ahead is possible near the end of the path: with 200 frames the last is 199, and the
  // check stops from frame 169 on.
  if (!m->motion || m->frame + kWarnAhead >= MoverLast(m) || !taskGet(kTaskIdPlayer)) return;
  Point3 ahead = m->root;
  PoseRoot(m, m->frame + kWarnAhead, &ahead, nullptr);
  if (stageDistToPlayerSq(&ahead) < kWarnSq) {
    // The flag makes the warning sound once per approach, placed at the point the vehicle is about
    // to reach. It is rearmed when that point is 300 units or more from the player.
    if (!m->warned) {
      m->warned = 1;
      if (SoundEffectTaskRecord* s = soundPlayEffect(0, &m->task, 0, 16, 43, -1)) soundSourceUpdate(s, &ahead.x);
    }
  } else {
    m->warned = 0;
  }
}

void MoverExec(TaskRecord* task) {
  PathMover* m = Mover(task);
  // The first pass doesn't advance, so the start frame is shown. State 2 shows the last frame for
  // one pass, and the next pass kills the task.
  if (m->state == 0) {
    m->state = 1;
  } else if (m->state == 1) {
    m->frame += m->speed;
    if (m->frame >= MoverLast(m)) {
      m->frame = MoverLast(m);
      m->state = 2;
    }
  } else {
    taskKill(task);
    return;
  }
  PoseRoot(m, m->frame, &m->root, m->rootAngle);
  kpPushMatrix(nullptr);
  // No translation is added to the matrix, since the motion itself carries the mover along its
  // path.
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  if (stageDistToPlayerSq(&m->root) < kMoverNearSq) {
    if (m->model) collisionEntryModelKpMotion(m->model, m->motion, m->frame, &m->contacts, task->id, nullptr);
    if (m->mesh) collisionEntryMeshModelKpMotion(m->mesh, m->motion, m->frame, &m->meshContacts, task->id, nullptr);
  } else {
    m->contacts = m->meshContacts = nullptr;
  }
  kpPopMatrix(1);
  sprayProbeAddPoint(&m->root);
  if (m->sound) {
    // A finished sound is killed and its pointer dropped, so later passes don't update it. This
    // happens even while the demo word stops position updates.
    if (m->sound->finished) {
      taskKill(&m->sound->task);
      m->sound = nullptr;
    } else if (!charaHooks().demoPlayWord()) {
      soundSourceUpdate(m->sound, &m->root.x);
    }
  }
  // Comes last because it looks ahead from this pass's frame and root. It poses a copy, so the
  // root stays where the vehicle is.
  MoverWarn(m);
}

void MoverDisplay(TaskRecord* task) {
  PathMover* m = Mover(task);
  kpSet3DControl(0x400);
  if (m->textures) kpSetTextureList(m->textures);
  if (m->tree && m->motion) zbCnkDrawMotion(m->tree, m->motion, m->frame);
  if (stageDistToViewSq(&m->root) < kMoverNearSq)
    stageObjectReplay(task, stageMotionReplayDrawIn<0x400>, stageMotionReplayCopy<PathMover>,
                      sizeof(StageMotionReplay));
}

void MoverDestroy(TaskRecord* task) {
  PathMover* m = Mover(task);
  taskIdFree(task->id);
  // The slot is cleared only if it still points to this task, so another mover in the slot is not
  // forgotten.
  if (m->slot >= 0 && m->slot < kMoverSlots && g_movers[m->slot] == task) g_movers[m->slot] = nullptr;
  if (m->model) collisionFreeModel(m->model);
  if (m->mesh) collisionFreeMeshModel(m->mesh);
  m->model = nullptr;
  m->mesh = nullptr;
}

TaskRecord* CreateScaled(TaskRecord* parent, ScaledPlacement* record, u32 sound, s32 mask, s32 size, TaskCallback exec,
                         TaskCallback display, TaskInitArgCallback init, TaskCallback destroy, s32 flags) {
  if (!record) return nullptr;
  Source src{record, sound, mask};
  TaskRecord* t =
      stageObjectCreate(parent, exec, display, init, destroy, size, kIdObjectFirst, kIdObjectLast, &src, flags);
  // The record points back to its task only when creation succeeded; on failure its object field
  // is left as it was.
  if (t) record->object = t;
  return t;
}

}  // namespace

TaskRecord* area4PushedDoorCreate(TaskRecord* parent, ScaledPlacement* record, u32 soundWord) {
  return CreateScaled(parent, record, soundWord, 5, kPushedDoorSize, DoorExec, DoorDisplay, DoorInit, DoorDestroy, 0);
}

TaskRecord* area4FallOverCreate(TaskRecord* parent, ScaledPlacement* record, u32 soundWord) {
  return CreateScaled(parent, record, soundWord, 1, kFallOverSize, FallExec, FallDisplay, FallInit, ScaledDestroy,
                      0x20);
}

TaskRecord* area4FadingCreate(TaskRecord* parent, ScaledPlacement* record, u32 soundWord) {
  return CreateScaled(parent, record, soundWord, 1, kFadingSize, FadeExec, FadeDisplay, FadeInit, ScaledDestroy, 0);
}

bool area4FallOverHidden(s32 section) {
  for (s32 s : kHiddenSections)
    if (s == section) return true;
  return false;
}

// Does nothing for a slot outside 0 and 1, for a slot whose mover is still running, or when the
// parent task for placed objects doesn't exist.
void area4MoverCreate(s32 slot, float startFrame, float speed) {
  if (slot < 0 || slot >= kMoverSlots) return;
  if (g_movers[slot] && taskGet(g_movers[slot]->id) != g_movers[slot]) g_movers[slot] = nullptr;
  if (g_movers[slot]) return;
  TaskRecord* parent = taskGet(kTaskIdPlacedObjects);
  if (!parent) return;
  const MoverSource src{slot, startFrame, speed};
  g_movers[slot] = stageObjectCreate(parent, MoverExec, MoverDisplay, MoverInit, MoverDestroy, kPathMoverSize,
                                     kIdObjectFirst, kIdObjectLast, &src, 0);
}

TaskRecord* area4Mover(s32 slot) { return slot >= 0 && slot < kMoverSlots ? g_movers[slot] : nullptr; }
