// Module 0's own object kinds: the pushed door that stays open while the player is near, the swinging door
// that swings through and falls back, the mesh that plays its motion when the player crosses it fast, the
// model that plays its motion when the player touches it, and the looping mesh drawn only while area 2's
// data is in memory.
#include <cmath>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area0.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// A squared distance: the player must be more than 200 away before an open pushed door closes.
constexpr float kDoorAwaySq = 40000.0f;
constexpr float kCrossSpeed = 0.75f;
// Angles count 65536 to a full turn, so 0x1555, which is 5461, is about 30 degrees.
constexpr s32 kCrossAngle = 0x1555;

template <class R>
R* As(TaskRecord* t) {
  return reinterpret_cast<R*>(t);
}

// An absent table or a negative type gives null. Any other type must be a valid index of the
// table.
template <class T>
T* TypeEntry(T** table, s32 type) {
  return table && type >= 0 ? table[type] : nullptr;
}

// The middle wedge's squared range cut to a whole number, or 0 when there is no wedge. The still
// draws pass it to drawObjectCulled.
s32 MidRange() {
  const StageWedge* mid = stageWedge(1);
  return mid ? static_cast<s32>(mid->rangeSq) : 0;
}

// The fields every kind takes from its record and the type tables; answers the type's collision definition.
template <class R>
CollisionDefNode* InitCommon(R* o, s32 argument) {
  // The task argument carries the record's address as an integer. Step, cue and motion are not set
  // here, so each kind's init sets the ones it has after this call.
  PlacementObject* r = reinterpret_cast<PlacementObject*>(static_cast<intptr_t>(argument));
  o->record = r;
  o->position = r->position;
  for (s32 k = 0; k < 3; ++k) o->angle[k] = r->angle[k];
  o->scale = 1.0f;
  o->frame = 0.0f;
  const StagePlacementTables* tables = stagePlacementTables();
  // Without the tables the tree and textures are not assigned, and the null answer makes the inits
  // skip building collision.
  if (!tables) return nullptr;
  o->tree = TypeEntry(tables->models, r->type);
  o->textures = TypeEntry(tables->textures, r->type);
  return static_cast<CollisionDefNode*>(const_cast<void*>(TypeEntry(tables->collisions, r->type)));
}

// The record's +32 motion, followed only into the image.
template <class M>
const M* RecordMotion(const PlacementObject* r) {
  // Going through u32 keeps the upper half zero where pointers are wider than 32 bits. A value
  // that fails the check gives a null motion, which LastFrame treats as ending at frame 0.
  const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<u32>(r->parameter)));
  return host::PointerFromDataOk(r, p, sizeof(M), 4) ? static_cast<const M*>(p) : nullptr;
}

template <class R>
void PushPlacement(const R* o) {
  // Leaves a matrix on the stack, so each call must be matched by kpPopMatrix(1). The scale field
  // is not applied.
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, o->position.x, o->position.y, o->position.z);
  kpRotateXYZ(nullptr, o->angle[0], o->angle[1], o->angle[2]);
}

template <class R>
void StoreMatrix(R* o) {
  // Must run between PushPlacement and the pop, because it saves the matrix that is current at
  // that moment.
  o->task.flags |= kTaskMatrixValid;
  kpGetMatrix(&o->task.matrix);
}

// The kinds' sound source: started when none plays, no demo plays and the cue is not negative.
template <class R>
void SoundStart(R* o, s32 bank) {
  if (o->sound || o->cue < 0 || charaHooks().demoPlayWord()) return;
  o->sound = soundPlayEffect(0, &o->task, 0, bank, o->cue, -1);
  if (o->sound) soundSourceUpdate(o->sound, &o->position.x);
}

template <class R>
void SoundUpkeep(R* o) {
  // Clearing the pointer of a finished sound is what lets SoundStart play again. A sound still
  // running has its source set to the object's position.
  if (!o->sound) return;
  if (o->sound->finished) {
    taskKill(&o->sound->task);
    o->sound = nullptr;
  } else {
    soundSourceUpdate(o->sound, &o->position.x);
  }
}

// Frames count from 0, so 30 frames end at 29. With a null motion the end is 0, and a played
// object returns to rest on its first step.
float LastFrame(const MotionRecord* m) { return m ? static_cast<float>(m->frameCount) - 1.0f : 0.0f; }
float LastFrame(const ZbMotion* m) { return m ? static_cast<float>(m->frameCount) - 1.0f : 0.0f; }

// Answers null unless there is a contact whose detail lies inside the image, so callers can test
// one pointer.
const ContactDetail* FirstDetail(const ContactRecord* head) {
  if (!head || !head->detail || !host::InImage(head->detail, sizeof(ContactDetail))) return nullptr;
  return static_cast<const ContactDetail*>(head->detail);
}

// The view test comes first, so an object out of view changes neither lights, draw control nor
// texture list. A null texture list leaves the current one in place.
bool DisplayBegin(const Point3* position, bool mid, TextureList* textures) {
  if (!(mid ? viewInMid(position) : viewInNear(position))) return false;
  stageLightsApply();
  kpSet3DControl(0x400);
  if (textures) kpSetTextureList(textures);
  return true;
}

// ---- The replay entry of the five kinds.

enum ReplayForm : s32 { kFormStill = 0, kFormEasy = 1, kFormZb = 2, kFormLoop = 3 };
// A copy of what is needed to draw the object again without reading its task. The head must stay
// the first member, because ReplayDraw and the copy functions cast between the two types.
struct KindReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  const void* motion;
  float frame;
  s32 form;
};

void ReplayDraw(DisplayEntry* e) {
  const KindReplay* r = reinterpret_cast<const KindReplay*>(e);
  if (!r->tree) return;
  // Readiness is tested when the entry is drawn, not when it is filled, as area 2's data may have
  // left memory in between.
  if (r->form == kFormLoop && areaSlotReady0(2) != 2) return;
  kpSet3DControl(0x400);
  if (r->textures) kpSetTextureList(r->textures);
  switch (r->form) {
    case kFormStill: drawObjectCulled(r->tree, MidRange()); break;
    case kFormZb: zbDrawMotion(r->tree, static_cast<const ZbMotion*>(r->motion), r->frame, 1); break;
    // Takes both the doors' form and the looping form, which share the same motion type.
    default: kpCnkEasyDrawMotion(r->tree, static_cast<const MotionRecord*>(r->motion), r->frame); break;
  }
}

template <class R>
void ReplayFill(KindReplay* e, const R* o, s32 form) {
  e->tree = o->tree;
  e->textures = o->textures;
  e->motion = o->motion;
  e->frame = o->frame;
  e->form = form;
}

void DoorCopy(TaskRecord* task, DisplayEntry* e) {
  const Area0Door* d = As<Area0Door>(task);
  // The pushed door's rest is drawn still; the swinging door is always drawn through its motion.
  const bool swing = d->bank == 16;
  ReplayFill(reinterpret_cast<KindReplay*>(e), d, swing || d->state != 0 ? kFormEasy : kFormStill);
}
void CrossingCopy(TaskRecord* task, DisplayEntry* e) {
  const Area0Crossing* c = As<Area0Crossing>(task);
  ReplayFill(reinterpret_cast<KindReplay*>(e), c, c->state ? kFormZb : kFormStill);
}
void TouchCopy(TaskRecord* task, DisplayEntry* e) {
  const Area0Touch* c = As<Area0Touch>(task);
  ReplayFill(reinterpret_cast<KindReplay*>(e), c, c->state ? kFormZb : kFormStill);
}
void LoopCopy(TaskRecord* task, DisplayEntry* e) {
  ReplayFill(reinterpret_cast<KindReplay*>(e), As<Area0Loop>(task), kFormLoop);
}

template <class R>
void Release(R* o) {
  // Gives the id back and clears the record's link, so that the placement record does not go on
  // pointing at a destroyed object.
  taskIdFree(o->task.id);
  if (o->record) o->record->object = nullptr;
}

// ---- Doors.

void DoorInit(TaskRecord* task, s32 argument, const u32* motions, s32 bank) {
  Area0Door* d = As<Area0Door>(task);
  CollisionDefNode* def = InitCommon(d, argument);
  d->step = 1.0f;
  d->bank = bank;
  d->cue = -1;
  // Without a motion pair both sides are looked up from address 0.
  for (s32 side = 0; side < 2; ++side) d->motions[side] = areaTablePtr<MotionRecord>(motions ? motions[side] : 0);
  if (def) {
    // The model is created while the door's placement is the current matrix.
    PushPlacement(d);
    d->model = collisionCreateModel(0x10, 5, 0, def);
    kpPopMatrix(1);
  }
}

void PushedInit(TaskRecord* task, s32 argument) {
  const PlacementObject* r = reinterpret_cast<PlacementObject*>(static_cast<intptr_t>(argument));
  // Types 6 to 9 map to motion pairs 0 to 3, so type 8 uses pair 2. Any other type gets no pair.
  const s32 door = r->type - 6;
  DoorInit(task, argument, door >= 0 && door < 4 ? area0Table()->doorMotions[door] : nullptr, 4);
}

void SwingInit(TaskRecord* task, s32 argument) { DoorInit(task, argument, area0Table()->swingMotions, 16); }

// The contact's side chooses the motion.
void DoorChoose(Area0Door* d) {
  const ContactDetail* detail = FirstDetail(d->contacts);
  // Without a readable contact detail the first motion is used.
  const s32 side = detail ? area0DoorSide(detail->otherDirection, d->angle[1]) : 0;
  d->motion = d->motions[side];
  d->frame = 0.0f;
  SoundStart(d, d->bank);
  d->state = 1;
}

// The placing step of both doors: collision while at rest (and the kind's gate), the replay entry.
void DoorPlace(Area0Door* d, bool gate) {
  const float d2 = stageDistToPlayerSq(&d->position);
  PushPlacement(d);
  StoreMatrix(d);
  // A moving or open door is not entered for collision, which lets the player through. The
  // swinging door must also be near the player, while the pushed door has no distance limit here.
  if (d->model && d->state == 0 && gate && (d->bank == 16 ? d2 < kObjCollide30 : true))
    collisionEntryModel(d->model, nullptr, 0.0f, &d->contacts, d->task.id, nullptr);
  else
    d->contacts = nullptr;
  kpPopMatrix(1);
  if (d2 < kObjReplay50) stageObjectReplay(&d->task, ReplayDraw, DoorCopy, sizeof(KindReplay));
}

// Cycles through rest, opening, open and closing. Contacts are read at rest alone, so a door that
// is closing finishes before it can be pushed again.
void PushedExec(TaskRecord* task) {
  Area0Door* d = As<Area0Door>(task);
  switch (d->state) {
    case 0:
      if (d->contacts) DoorChoose(d);
      break;
    case 1:
      d->frame += d->step;
      // With 20 frames the last is 19: the step to 20 is cut back to 19 and the door counts as
      // open, so the display holds the final pose.
      if (d->frame > LastFrame(d->motion)) {
        d->frame = LastFrame(d->motion);
        d->state = 2;
      }
      break;
    case 2:
      if (stageDistToPlayerSq(&d->position) > kDoorAwaySq) d->state = 3;
      break;
    case 3:
      d->frame -= d->step;
      // Closing plays the chosen motion backwards. On reaching 0 the state is rest, and DoorPlace
      // enters the collision again in the same call.
      if (d->frame <= 0.0f) {
        d->frame = 0.0f;
        d->state = 0;
      }
      break;
    default: d->state = 0; break;
  }
  SoundUpkeep(d);
  // A non-zero event camera word keeps the pushed door out of collision, so it cannot be started
  // meanwhile.
  DoorPlace(d, !eventCameraWord());
}

// Has two states: at rest, or playing the chosen motion forwards once. There is no open state and
// no wait for the player to leave.
void SwingExec(TaskRecord* task) {
  Area0Door* d = As<Area0Door>(task);
  if (d->state == 0) {
    if (d->contacts) DoorChoose(d);
  } else {
    d->frame += d->step;
    if (d->frame > LastFrame(d->motion)) {
      // The motion pointer is kept, so at rest the door is drawn at frame 0 of its last swing.
      d->frame = 0.0f;
      d->state = 0;
    }
  }
  SoundUpkeep(d);
  DoorPlace(d, true);
}

void PushedDisplay(TaskRecord* task) {
  Area0Door* d = As<Area0Door>(task);
  if (!d->tree || !DisplayBegin(&d->position, false, d->textures)) return;
  // At rest the still tree is drawn, since no motion has been chosen before the first push.
  if (d->state == 0)
    drawObjectCulled(d->tree, MidRange());
  else
    kpCnkEasyDrawMotion(d->tree, d->motion, d->frame);
}

// Before the first swing there is no motion: the still tree is drawn.
void SwingDisplay(TaskRecord* task) {
  Area0Door* d = As<Area0Door>(task);
  if (!d->tree || !DisplayBegin(&d->position, false, d->textures)) return;
  kpCnkEasyDrawMotion(d->tree, d->motion, d->frame);
}

// The destroys: the kind's collision model or mesh is freed, then the common release.
template <class K>
void ModelDestroy(TaskRecord* task) {
  K* k = As<K>(task);
  if (k->model) collisionFreeModel(k->model);
  k->model = nullptr;
  Release(k);
}
template <class K>
void MeshDestroy(TaskRecord* task) {
  K* k = As<K>(task);
  if (k->mesh) collisionFreeMeshModel(k->mesh);
  k->mesh = nullptr;
  Release(k);
}
void DoorDestroy(TaskRecord* task) { ModelDestroy<Area0Door>(task); }

// The meshes' init: a step of 1, no cue yet, the record's motion and the mesh built at the placement.
template <class K, class M>
void MeshInit(TaskRecord* task, s32 argument) {
  K* c = As<K>(task);
  CollisionDefNode* def = InitCommon(c, argument);
  c->step = 1.0f;
  c->cue = -1;
  // Reads the record that InitCommon has stored, so it must come after that call.
  c->motion = RecordMotion<M>(c->record);
  if (def) {
    PushPlacement(c);
    c->mesh = collisionCreateMeshModel(def);
    kpPopMatrix(1);
  }
}

// ---- The crossing-animated mesh.

void CrossingInit(TaskRecord* task, s32 argument) { MeshInit<Area0Crossing, ZbMotion>(task, argument); }

bool Crossed(const Area0Crossing* c) {
  // Touching is not enough: the speed must also exceed 0.75, so a slow player does not set the
  // mesh off.
  if (!stageObjectPlayerTouch(c->contacts) || stagePlayerSpeed() <= kCrossSpeed) return false;
  const Vector3* v = stagePlayerVelocity();
  // Turns the angle into radians; 0x4000 gives a quarter turn, about 1.571.
  const float a = static_cast<float>(c->angle[1]) * 2.0f * kPi / 65536.0f;
  const float ax = -std::cos(a), az = std::sin(a);
  // Measures the velocity across the mesh. At angle 0 the axis is (-1, 0), so the left side is the
  // size of v.z and must exceed about 0.866. Taking absolute values lets a crossing from either
  // side count.
  return std::fabs(v->z * ax - v->x * az) > std::fabs(kpCos(kCrossAngle));
}

void CrossingExec(TaskRecord* task) {
  Area0Crossing* c = As<Area0Crossing>(task);
  if (c->state == 0) {
    if (Crossed(c)) {
      c->frame = 0.0f;
      SoundStart(c, 16);
      c->state = 1;
    }
  } else {
    c->frame += 1.0f;
    // One pass forwards, then back to rest. Further crossings are not looked at until then.
    if (c->frame > LastFrame(c->motion)) {
      c->frame = 0.0f;
      c->state = 0;
    }
  }
  SoundUpkeep(c);
  const float d2 = stageDistToPlayerSq(&c->position);
  PushPlacement(c);
  StoreMatrix(c);
  // Unlike the doors, the mesh is entered in both states and at any distance, so it keeps
  // colliding while its motion plays.
  if (c->mesh)
    collisionEntryMeshModelStatic(c->mesh, &c->contacts, task->id);
  else
    c->contacts = nullptr;
  kpPopMatrix(1);
  if (d2 < kObjReplay50) stageObjectReplay(task, ReplayDraw, CrossingCopy, sizeof(KindReplay));
}

template <class R>
void MotionDisplay(TaskRecord* task) {
  R* c = As<R>(task);
  if (!c->tree || !DisplayBegin(&c->position, false, c->textures)) return;
  // A null motion falls back to the still tree even while the state says playing.
  if (c->state == 0 || !c->motion)
    drawObjectCulled(c->tree, MidRange());
  else
    zbDrawMotion(c->tree, c->motion, c->frame, 1);
}

void CrossingDestroy(TaskRecord* task) { MeshDestroy<Area0Crossing>(task); }

// ---- The touch-animated model.

void TouchInit(TaskRecord* task, s32 argument) {
  Area0Touch* c = As<Area0Touch>(task);
  CollisionDefNode* def = InitCommon(c, argument);
  c->cue = -1;
  c->motion = RecordMotion<ZbMotion>(c->record);
  if (def) {
    PushPlacement(c);
    c->model = collisionCreateModel(0x10, 1, 0, def);
    kpPopMatrix(1);
  }
}

void TouchExec(TaskRecord* task) {
  Area0Touch* c = As<Area0Touch>(task);
  if (c->state == 0) {
    // Any touch by the player starts the motion; speed and direction do not matter, unlike for the
    // crossing mesh.
    if (stageObjectPlayerTouch(c->contacts)) {
      c->frame = 0.0f;
      c->state = 1;
      SoundStart(c, 17);
    }
  } else {
    c->frame += 1.0f;
    if (c->frame > LastFrame(c->motion)) {
      c->frame = 0.0f;
      c->state = 0;
    }
  }
  SoundUpkeep(c);
  const float d2 = stageDistToPlayerSq(&c->position);
  PushPlacement(c);
  StoreMatrix(c);
  // The model collides at rest and near the player. While it plays the contacts are cleared, so a
  // touch counts again only after the motion has ended.
  if (c->model && c->state == 0 && d2 < kObjCollide30)
    collisionEntryModel(c->model, nullptr, 0.0f, &c->contacts, task->id, nullptr);
  else
    c->contacts = nullptr;
  kpPopMatrix(1);
  if (d2 < kObjReplay50) stageObjectReplay(task, ReplayDraw, TouchCopy, sizeof(KindReplay));
}

void TouchDestroy(TaskRecord* task) { ModelDestroy<Area0Touch>(task); }

// ---- The looping mesh.

void LoopInit(TaskRecord* task, s32 argument) { MeshInit<Area0Loop, MotionRecord>(task, argument); }

void LoopExec(TaskRecord* task) {
  Area0Loop* c = As<Area0Loop>(task);
  c->frame += 1.0f;
  // Wraps after the last frame: 40 frames run from 0 to 39 and then start over. The count goes on
  // even while area 2's data is away and nothing is drawn.
  if (c->frame > LastFrame(c->motion)) c->frame = 0.0f;
  SoundUpkeep(c);
  const float d2 = stageDistToPlayerSq(&c->position);
  PushPlacement(c);
  StoreMatrix(c);
  if (c->mesh && d2 < kObjCollide30)
    collisionEntryMeshModelStatic(c->mesh, &c->contacts, task->id);
  else
    c->contacts = nullptr;
  kpPopMatrix(1);
  if (d2 < kObjReplay50) stageObjectReplay(task, ReplayDraw, LoopCopy, sizeof(KindReplay));
}

void LoopDisplay(TaskRecord* task) {
  Area0Loop* c = As<Area0Loop>(task);
  // The slot is tested before DisplayBegin, so a missing area leaves the draw settings alone. This
  // kind uses the middle view range where the others use the near one.
  if (!c->tree || areaSlotReady0(2) != 2 || !DisplayBegin(&c->position, true, c->textures)) return;
  kpCnkEasyDrawMotion(c->tree, c->motion, c->frame);
}

void LoopDestroy(TaskRecord* task) { MeshDestroy<Area0Loop>(task); }

template <class R>
TaskRecord* Create(TaskRecord* parent, PlacementObject* record, s32 cue, TaskCallback exec, TaskCallback display,
                   TaskInitArgCallback init, TaskCallback destroy, s32 size) {
  TaskRecord* t =
      stageObjectCreate(parent, exec, display, init, destroy, size, kIdObjectFirst, kIdObjectLast, record, 0);
  // Written after the object has been created, because the inits set the cue to -1. A failed
  // creation is passed back as null.
  if (t) As<R>(t)->cue = cue;
  return t;
}

}  // namespace

// Picks the side from the sign of the direction across the door. At angle 0 the product is d.z, so
// a positive z gives 1; at 0x4000 it is about d.x. Exactly zero gives 0.
s32 area0DoorSide(const Vector3& d, s32 angleY) {
  const float a = static_cast<float>(angleY) * 2.0f * kPi / 65536.0f;
  const float ax = std::cos(a), az = -std::sin(a);
  return d.z * ax - d.x * az > 0.0f ? 1 : 0;
}

TaskRecord* area0PushedDoorCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create<Area0Door>(parent, record, cue, PushedExec, PushedDisplay, PushedInit, DoorDestroy, kArea0DoorSize);
}
// This door's row in the placement-type table passes -1 as the cue, which makes SoundStart return
// without playing. The pushed door's row passes 5.
TaskRecord* area0SwingDoorCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create<Area0Door>(parent, record, cue, SwingExec, SwingDisplay, SwingInit, DoorDestroy, kArea0DoorSize);
}
TaskRecord* area0CrossingCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create<Area0Crossing>(parent, record, cue, CrossingExec, MotionDisplay<Area0Crossing>, CrossingInit,
                               CrossingDestroy, kArea0CrossingSize);
}
// The motion comes from the placement record and the cue from the type row, so objects of one type
// can move differently but share a sound.
TaskRecord* area0TouchCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create<Area0Touch>(parent, record, cue, TouchExec, MotionDisplay<Area0Touch>, TouchInit, TouchDestroy,
                            kArea0TouchSize);
}
TaskRecord* area0LoopCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create<Area0Loop>(parent, record, cue, LoopExec, LoopDisplay, LoopInit, LoopDestroy, kArea0LoopSize);
}
