// Module 1's own object kinds: the mesh and the panel that topple when the player runs through them, the
// model that plays its motion once when touched, the two-way door that opens away from whatever pushes it
// and closes behind the player, the one-way door and the push-open gate that stay open, the props the player
// kicks away (one animated, bouncing once), the sign whose texture cycles through 16 images, the steam vent
// with its puffs, the splash of the water zones and the animated billboards that follow the player.
#include <cmath>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/areas/areaModuleTable.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"

namespace {

// Half a turn; area1Side uses it to turn the 65536-step angles into radians for the standard sine
// and cosine.
constexpr float kPi = 3.14159265358979f;
// Square of 65 units, since it is compared with a squared distance. Beyond it the open two-way
// door begins to close.
constexpr float kTwoWayAwaySq = 4225.0f;
// Taken off the vertical velocity once a frame, so it is in units per frame per frame.
constexpr float kKickGravity = 0.098f;
// Flight frames after a kick. The test is "greater than", so the 31st flight frame is the one that
// ends the flight.
constexpr s32 kKickLife = 30;
constexpr s32 kBillboardFrames = 16;

// The task pointer and the kind's record share one address, so TaskRecord or the StageObject head
// has to stay the first member of each kind's struct.
template <class R>
R* As(TaskRecord* t) {
  return reinterpret_cast<R*>(t);
}

// A null table or a negative type gives null, which callers take as "this type has none". The
// table's length is not known here, so the type must lie inside the table.
template <class T>
T* TypeEntry(T** table, s32 type) {
  return table && type >= 0 ? table[type] : nullptr;
}

// The culled draw takes a whole number, so the fraction of the squared range is dropped. An
// unknown wedge gives 0.
s32 RangeSq(s32 wedge) {
  const StageWedge* w = stageWedge(wedge);
  return w ? static_cast<s32>(w->rangeSq) : 0;
}

// Task init callbacks get one s32, and the creators pass the record's address through it. The
// address therefore has to fit in 32 bits.
PlacementObject* RecordOf(s32 argument) { return reinterpret_cast<PlacementObject*>(static_cast<intptr_t>(argument)); }

// The fields every kind takes from its record and the type tables; answers the type's collision definition.
CollisionDefNode* InitCommon(StageObject* o, s32 argument) {
  PlacementObject* r = RecordOf(argument);
  o->record = r;
  o->position = r->position;
  for (s32 k = 0; k < 3; ++k) o->angle[k] = r->angle[k];
  o->scale = {1.0f, 1.0f, 1.0f};
  o->frame = 0.0f;
  // No sound until Create stores the real cue, which it does after stageObjectCreate has returned.
  // An init that reads the cue here sees -1.
  o->cue = -1;
  const StagePlacementTables* tables = stagePlacementTables();
  // With no tables the caller gets no collision definition, builds no collision model, and the
  // object can then not be touched.
  if (!tables) return nullptr;
  o->tree = TypeEntry(tables->models, r->type);
  o->textures = TypeEntry(tables->textures, r->type);
  return static_cast<CollisionDefNode*>(const_cast<void*>(TypeEntry(tables->collisions, r->type)));
}

// A kind whose type has a second tree draws the first one again from its placing step on.
void FirstTreeBack(StageObject* o) {
  const PlacementObject* r = static_cast<const PlacementObject*>(o->record);
  const StagePlacementTables* tables = stagePlacementTables();
  // Types without a second tree leave here with the pointers from InitCommon. The exec callbacks
  // call this before they queue their replay, so the entry is filled with the first tree.
  if (!r || !tables || !TypeEntry(tables->secondModels, r->type)) return;
  o->tree = TypeEntry(tables->models, r->type);
  o->textures = TypeEntry(tables->textures, r->type);
}

// The record's +32 motion, followed only into the image.
template <class M>
const M* RecordMotion(const PlacementObject* r) {
  // The parameter word is an address held as a signed number. Going through u32 first keeps an
  // address with the top bit set from being sign-extended on a wider pointer.
  const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<u32>(r->parameter)));
  // The whole header of the motion must pass the range check at 4-byte alignment. Otherwise the
  // object goes on without a motion: it is drawn still, and a door counts as fully open after one
  // step.
  return host::PointerFromDataOk(r, p, sizeof(M), 4) ? static_cast<const M*>(p) : nullptr;
}

// Frames count from 0, so a motion of 31 frames ends at 30. A null motion gives 0, and a player
// stepping forward is past the end on its first step.
float LastFrame(const ZbMotion* m) { return m ? static_cast<float>(m->frameCount) - 1.0f : 0.0f; }
float LastFrame(const MotionRecord* m) { return m ? static_cast<float>(m->frameCount) - 1.0f : 0.0f; }

// Null covers three cases: no contact, a contact without detail, and a detail outside the image.
// Callers then fall back to a zero direction and speed.
const ContactDetail* DetailOf(const ContactRecord* c) {
  if (!c || !c->detail || !host::InImage(c->detail, sizeof(ContactDetail))) return nullptr;
  return static_cast<const ContactDetail*>(c->detail);
}

void Release(StageObject* o) {
  // The record pointer is read from the object after this call, so the release must leave that
  // field alone.
  stageObjectRelease(o);
  placementRecordRelease(static_cast<PlacementObject*>(o->record));
}

// ---- The replay entries: 84 bytes (tree and texture list), 92 (with a motion and frame).

struct Replay84 {
  // The head must come first, because the display list hands back a DisplayEntry pointer that is
  // cast to the larger struct.
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
};
// The sizes fix the layout: two 4-byte pointers after a 76-byte head make 84, and a further
// pointer and a float make 92. A changed field has to keep these sums.
static_assert(sizeof(Replay84) == 84);
struct Replay92 {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  const void* motion;
  float frame;
};
static_assert(sizeof(Replay92) == 92);

void Fill(DisplayEntry* e, const StageObject* o) {
  // Writes past the DisplayEntry head, so the entry must have been requested with
  // sizeof(Replay84). The values are a snapshot; the replay draw does not look at the object
  // again.
  Replay84* r = reinterpret_cast<Replay84*>(e);
  r->tree = o->tree;
  r->textures = o->textures;
}
void Fill(DisplayEntry* e, const StageObject* o, const void* motion, float frame) {
  Replay92* r = reinterpret_cast<Replay92*>(e);
  r->tree = o->tree;
  r->textures = o->textures;
  r->motion = motion;
  r->frame = frame;
}

// Draw callback of a replay entry. It works from the copied tree and textures alone, and an entry
// without a tree draws nothing.
void DrawStillNear(DisplayEntry* e) {
  const Replay84* r = reinterpret_cast<const Replay84*>(e);
  if (!r->tree) return;
  kpSet3DControl(0x400);
  if (r->textures) kpSetTextureList(r->textures);
  drawObjectCulled(r->tree, RangeSq(kWedgeNear));
}
void CopyStill(TaskRecord* task, DisplayEntry* e) { Fill(e, stageObject(task)); }

// A 92-byte entry drawn still (null motion) in a range or through its ZbMotion.
template <s32 kWedge, u32 kControl>
void DrawZb(DisplayEntry* e) {
  const Replay92* r = reinterpret_cast<const Replay92*>(e);
  if (!r->tree) return;
  kpSet3DControl(kControl);
  if (r->textures) kpSetTextureList(r->textures);
  // A null motion is the sign for "draw still" that CopyZb puts in. The template's wedge limits
  // just this still drawing; the motion path takes no range.
  if (r->motion)
    zbDrawMotion(r->tree, static_cast<const ZbMotion*>(r->motion), r->frame, 1);
  else
    drawObjectCulled(r->tree, RangeSq(kWedge));
}
void CopyZb(TaskRecord* task, DisplayEntry* e) {
  const StageObject* o = stageObject(task);
  // State 0 is the untouched object, so its motion is held back and the still model is drawn. From
  // state 1 on the motion is used, also after it has stopped, and the frame then holds the end
  // pose.
  Fill(e, o, o->state == 0 ? nullptr : o->motion, o->frame);
}

void DrawEasyMotion(DisplayEntry* e) {
  const Replay92* r = reinterpret_cast<const Replay92*>(e);
  if (!r->tree) return;
  kpSet3DControl(0x400);
  if (r->textures) kpSetTextureList(r->textures);
  kpCnkEasyDrawMotion(r->tree, static_cast<const MotionRecord*>(r->motion), r->frame);
}
void CopyEasyMotion(TaskRecord* task, DisplayEntry* e) {
  const StageObject* o = stageObject(task);
  Fill(e, o, o->motion, o->frame);
}

TaskRecord* Create(TaskRecord* parent, PlacementObject* record, s32 cue, TaskCallback exec, TaskCallback display,
                   TaskInitArgCallback init, TaskCallback destroy, s32 size, s32 first, s32 last, s32 flags = 0) {
  // A failed creation gives null, which is passed on to the caller. The cue is written here
  // because the init callback has just one argument, and the record takes it.
  TaskRecord* t = stageObjectCreate(parent, exec, display, init, destroy, size, first, last, record, flags);
  if (t) stageObject(t)->cue = cue;
  return t;
}

// ---- The toppling kinds.

constexpr s32 kMeshStep = 500, kPanelStep = 1200;
// Limits for the step counter, which is tested before it is raised. The mesh passes 23.664 when
// the counter is 24, its 25th step: 25 * 500 = 12500, about 69 degrees. The panel passes 9.86 at
// 10, its 11th step: 11 * 1200 = 13200, about 73 degrees.
constexpr float kMeshSteps = 23.664f, kPanelSteps = 9.86f;

void KnockOverInit(TaskRecord* task, s32 argument, bool panel) {
  Area1KnockOver* k = As<Area1KnockOver>(task);
  CollisionDefNode* def = InitCommon(&k->head, argument);
  k->panel = panel ? 1 : 0;
  // A type without a collision definition keeps both mesh and model null. The exec then clears the
  // contacts each frame and the object stays upright.
  if (!def) return;
  // The collision shape is made between the begin and end of the object's placing. The two calls
  // belong together, so an early return must not come between them.
  stageObjectPlaceBegin(&k->head, false);
  if (panel)
    k->head.model = collisionCreateModel(0x10, 1, 0, def);
  else
    k->head.mesh = collisionCreateMeshModel(def);
  stageObjectPlaceEnd();
}
void MeshInit(TaskRecord* task, s32 argument) { KnockOverInit(task, argument, false); }
void PanelInit(TaskRecord* task, s32 argument) { KnockOverInit(task, argument, true); }

// State 0 stands, 1 topples, 2 lies still for the rest of the task's life. State handling comes
// first and works on the contacts of an earlier collision entry; the new entry is made afterwards
// at the updated angle.
void KnockOverExec(TaskRecord* task) {
  Area1KnockOver* k = As<Area1KnockOver>(task);
  StageObject& o = k->head;
  switch (o.state) {
    case 0: {
      if (!stageObjectPlayerTouch(o.contacts)) break;
      // The mesh needs a player faster than 0.75, while the panel falls at a mere touch.
      if (!k->panel && stagePlayerSpeed() <= 0.75f) break;
      const Vector3* v = stagePlayerVelocity();
      const float s = area1Side(v->x, v->z, o.angle[1], true);
      // As 65536ths of a turn 0x1555 is 30 degrees, with a cosine near 0.866. For a velocity of
      // length 1 the player must run within 30 degrees of square-on to the mesh; a glancing run
      // leaves it standing.
      if (!k->panel && !(std::fabs(s) > std::fabs(kpCos(0x1555)))) break;
      const s32 step = k->panel ? kPanelStep : kMeshStep;
      // The side the player comes from picks the direction of the fall. A side value of exactly 0,
      // possible for the panel alone, takes the positive step.
      k->step = s > 0.0f ? -step : step;
      o.counter = 0;
      if (k->panel) stageObjectSoundStart(&o, 17, o.cue);
      o.state = 1;
      break;
    }
    case 1:
      o.angle[0] += k->step;
      // The angle has already been stepped when the limit is tested, so the frame that switches to
      // state 2 still adds its share of the turn.
      if (static_cast<float>(o.counter) > (k->panel ? kPanelSteps : kMeshSteps)) o.state = 2;
      o.counter += 1;
      break;
    default: break;
  }
  stageObjectSoundUpdate(&o);
  FirstTreeBack(&o);
  const float d2 = stageObjectPlaceBegin(&o, false);
  // An object has a mesh or a model, not both, as chosen in KnockOverInit. Out of range the
  // contacts are set to null, so that a touch from an earlier frame can't topple it later.
  if (d2 < kObjCollide30 && o.mesh)
    collisionEntryMeshModel(o.mesh, nullptr, 0.0f, &o.contacts, task->id, nullptr);
  else if (d2 < kObjCollide30 && o.model)
    // The panel's model keeps the standing shape it was built with.
    collisionEntryModelStatic(o.model, &o.contacts, task->id);
  else
    o.contacts = nullptr;
  stageObjectPlaceEnd();
  // The replay entry has its own, separate distance limit, so the object can still be queued for
  // drawing where it no longer collides.
  if (d2 < kObjReplay50) stageObjectReplay(task, DrawStillNear, CopyStill, sizeof(Replay84));
}

void NearStillDisplay(TaskRecord* task) {
  StageObject* o = stageObject(task);
  // The tree is tested first, so stageObjectDisplayBegin is not called for an object with nothing
  // to draw. Toppling and plain kicked props share this callback.
  if (!o->tree || !stageObjectDisplayBegin(&o->position, kWedgeNear, 0x400, o->textures)) return;
  drawObjectCulled(o->tree, RangeSq(kWedgeNear));
}

// Serves the kinds built on StageObject. The sign, vent, puff, splash and billboard have other
// layouts and must use their own destroy callbacks.
void ObjectDestroy(TaskRecord* task) { Release(stageObject(task)); }

// ---- The touch-played model.

void TouchInit(TaskRecord* task, s32 argument) {
  StageObject* o = stageObject(task);
  CollisionDefNode* def = InitCommon(o, argument);
  // The motion comes from a fixed entry of the module's table, not from the record's parameter as
  // with the doors.
  o->motion = areaTablePtr<ZbMotion>(area1Table()->typeMotions[4]);
  if (!def) return;
  stageObjectPlaceBegin(o, false);
  o->model = collisionCreateModel(0x10, 1, 0, def);
  stageObjectPlaceEnd();
}

void TouchExec(TaskRecord* task) {
  StageObject* o = stageObject(task);
  // State 0 waits for the player, 1 plays, 2 is finished. Nothing leads back from 2, so the motion
  // runs once in the task's life.
  if (o->state == 0) {
    if (stageObjectPlayerTouch(o->contacts)) {
      o->frame = 0.0f;
      o->state = 1;
    }
  } else if (o->state == 1) {
    o->frame += 1.0f;
    // With 31 frames the last is 30. The step to 31 ends the play and puts the frame back to 0, so
    // the finished model rests in the motion's first pose.
    if (o->frame > LastFrame(static_cast<const ZbMotion*>(o->motion))) {
      o->frame = 0.0f;
      o->state = 2;
    }
  }
  FirstTreeBack(o);
  const float d2 = stageObjectPlaceBegin(o, false);
  // The model is entered in state 0 alone. Once touched it no longer blocks, and the cleared
  // contacts keep it from being set off again.
  if (o->model && o->state == 0 && d2 < kObjCollide50)
    collisionEntryModel(o->model, nullptr, 0.0f, &o->contacts, task->id, nullptr);
  else
    o->contacts = nullptr;
  stageObjectPlaceEnd();
  if (d2 < kObjReplay50) stageObjectReplay(task, DrawZb<kWedgeNear, 0>, CopyZb, sizeof(Replay92));
}

void TouchDisplay(TaskRecord* task) {
  StageObject* o = stageObject(task);
  if (!o->tree || !stageObjectDisplayBegin(&o->position, kWedgeNear, 0, o->textures)) return;
  // The same choice as CopyZb makes for the replay. The two must agree, or the model would look
  // different in the two drawing paths.
  if (o->state == 0 || !o->motion)
    drawObjectCulled(o->tree, RangeSq(kWedgeNear));
  else
    zbDrawMotion(o->tree, static_cast<const ZbMotion*>(o->motion), o->frame, 1);
}

// ---- Doors.

enum DoorForm : s32 { kTwoWay = 0, kOneWay = 1, kGate = 2 };
// The behaviour follows the record's type, not the creator that was called. A door type other than
// 5 and 18 acts as a two-way door, so a new one-way type must be added here too.
DoorForm FormOf(const PlacementObject* r) {
  if (r->type == 5) return kOneWay;
  if (r->type == 18) return kGate;
  return kTwoWay;
}

void DoorInit(TaskRecord* task, s32 argument) {
  Area1Door* d = As<Area1Door>(task);
  CollisionDefNode* def = InitCommon(&d->head, argument);
  const PlacementObject* r = RecordOf(argument);
  // Half steps double the opening time. A 31-frame motion passes its last frame 30 after 31 steps
  // of 1.0, but after 61 steps of 0.5.
  d->step = r->type == 17 || r->type == 18 ? 0.5f : 1.0f;
  // Each placed door names its own motion in its record, so two doors of one type can open
  // differently.
  d->head.motion = RecordMotion<ZbMotion>(r);
  if (!def) return;
  stageObjectPlaceBegin(&d->head, false);
  d->head.model = collisionCreateModel(0x10, 5, 0, def);
  stageObjectPlaceEnd();
}

// States: 0 closed, 1 opening, 2 open, 3 closing. The one-way door and the gate stop at 2; the
// two-way door goes on to 3 and back to 0, where it can be pushed again.
void DoorExec(TaskRecord* task) {
  Area1Door* d = As<Area1Door>(task);
  StageObject& o = d->head;
  const DoorForm form = FormOf(static_cast<const PlacementObject*>(o.record));
  const float last = LastFrame(static_cast<const ZbMotion*>(o.motion));
  switch (o.state) {
    case 0:
      // Any contact opens the door, not just the player's, unlike the touch-played and kicked
      // kinds.
      if (!o.contacts) break;
      if (form != kGate) {
        // The first contact in the list decides the side. Without usable detail the side is 0,
        // which leaves the two-way door unmirrored and mirrors the one-way door. The gate skips
        // this and keeps the scale of 1 from its init.
        const ContactDetail* detail = DetailOf(o.contacts);
        const float s =
            detail ? area1Side(detail->otherDirection.x, detail->otherDirection.z, o.angle[1], false) : 0.0f;
        // The two-way door swings away from the pusher; the one-way door opens the other way round.
        if (form == kTwoWay)
          o.scale.z = s > 0.0f ? -1.0f : 1.0f;
        else
          o.scale.z = s > 0.0f ? 1.0f : -1.0f;
      }
      o.frame = 0.0f;
      stageObjectSoundStart(&o, 16, o.cue);
      o.state = 1;
      break;
    case 1:
      o.frame += d->step;
      // The frame is held at the last one rather than wrapped, so state 2 shows the open pose and
      // closing starts from it.
      if (o.frame > last) {
        o.frame = last;
        o.state = 2;
      }
      break;
    case 2:
      // Distance is measured from the door's position to the player. Another object still in the
      // doorway does not hold the door open.
      if (form == kTwoWay && stageDistToPlayerSq(&o.position) > kTwoWayAwaySq) o.state = 3;
      break;
    case 3:
      // Closing plays the same motion backwards at the same step. It is not broken off if the
      // player comes back; the door has to reach state 0 before it reacts again.
      o.frame -= d->step;
      if (o.frame <= 0.0f) {
        o.frame = 0.0f;
        // The mirror is undone at the closed pose, where the next push picks a new side.
        o.scale.z = 1.0f;
        o.state = 0;
      }
      break;
    default: break;
  }
  stageObjectSoundUpdate(&o);
  FirstTreeBack(&o);
  const float d2 = stageObjectPlaceBegin(&o, true);
  // While the event camera word is set, the two door forms are not entered for collision and
  // cannot be pushed open. The gate ignores the word.
  const bool gate = form == kGate ? true : !eventCameraWord();
  if (o.model && o.state == 0 && gate)
    collisionEntryModel(o.model, nullptr, 0.0f, &o.contacts, task->id, nullptr);
  else
    o.contacts = nullptr;
  stageObjectPlaceEnd();
  // The two-way door uses the common replay limit; the other two reach to 200 units, written here
  // as the square, 40000.
  const float reach = form == kTwoWay ? kObjReplay50 : 40000.0f;
  if (d2 >= reach) return;
  // The wedge is a template argument, so each range needs its own instance. It matters just for
  // the closed door, since a moving or open one is drawn through its motion.
  if (form == kGate)
    stageObjectReplay(task, DrawZb<kWedgeFar, 0x400>, CopyZb, sizeof(Replay92));
  else
    stageObjectReplay(task, DrawZb<kWedgeMid, 0x400>, CopyZb, sizeof(Replay92));
}

void DoorDisplay(TaskRecord* task) {
  StageObject* o = stageObject(task);
  if (!o->tree || !stageObjectDisplayBegin(&o->position, kWedgeNear, 0x400, o->textures)) return;
  const DoorForm form = FormOf(static_cast<const PlacementObject*>(o->record));
  // The ranges match the replay's: far for the gate, mid for the doors. The begin call above tests
  // with the near wedge for all three forms.
  if (o->state == 0 || !o->motion)
    drawObjectCulled(o->tree, RangeSq(form == kGate ? kWedgeFar : kWedgeMid));
  else
    zbDrawMotion(o->tree, static_cast<const ZbMotion*>(o->motion), o->frame, 1);
}

// ---- The kicked props.

void KickedInit(TaskRecord* task, s32 argument, bool animated) {
  Area1Kicked* k = As<Area1Kicked>(task);
  CollisionDefNode* def = InitCommon(&k->head, argument);
  // The animated prop gets a sphere to notice the stage in flight. Both this and the motion come
  // before the early return below, so they are set up even for a type without a collision
  // definition.
  if (animated) {
    k->head.sphere = collisionAllocSphere(task->id);
    k->head.motion = RecordMotion<MotionRecord>(RecordOf(argument));
  }
  if (!def) return;
  stageObjectPlaceBegin(&k->head, false);
  k->head.model = collisionCreateModel(0x10, 1, 0, def);
  stageObjectPlaceEnd();
}
void KickedAnimatedInit(TaskRecord* task, s32 argument) { KickedInit(task, argument, true); }
void KickedPlainInit(TaskRecord* task, s32 argument) { KickedInit(task, argument, false); }

void Launch(Area1Kicked* k, const ContactDetail* detail, float up, float factor) {
  // Without contact detail the speed is 0. The prop still goes into flight, but just spins and
  // drops where it stands.
  const float a = detail ? detail->otherSpeed : 0.0f;
  const Vector3 d = detail ? detail->otherDirection : Vector3{0.0f, 0.0f, 0.0f};
  // The push's own y is ignored; the lift comes from the speed. At speed 2 along x, the animated
  // prop (0.5, 1.0) starts with (2, 1, 0) and the plain one (0, 1.2) with (2.4, 0, 0).
  k->velocity = {d.x * a * factor, a * up, d.z * a * factor};
  k->spin[0] = 300;
  k->spin[1] = 400;
  k->spin[2] = 500;
  // The counter measures the life from this kick, so it must start at 0 for the 30-frame limit to
  // hold.
  k->head.counter = 0;
  k->head.state = 1;
}

void Fly(Area1Kicked* k) {
  StageObject& o = k->head;
  for (s32 i = 0; i < 3; ++i) o.angle[i] += k->spin[i];
  o.counter += 1;
  o.position.x += k->velocity.x;
  // Gravity is taken off before the height is moved. An upward speed of 1.0 therefore lifts the
  // prop by 0.902 in the first frame.
  k->velocity.y -= kKickGravity;
  o.position.y += k->velocity.y;
  o.position.z += k->velocity.z;
}

void KickedAnimatedExec(TaskRecord* task) {
  Area1Kicked* k = As<Area1Kicked>(task);
  StageObject& o = k->head;
  const MotionRecord* motion = static_cast<const MotionRecord*>(o.motion);
  // The motion loops in every state, also while the prop waits. With no motion the last frame is 0
  // and the frame is put back to 0 each time.
  o.frame += 1.0f;
  if (o.frame > LastFrame(motion)) o.frame = 0.0f;
  switch (o.state) {
    case 0:
      // Emptied while the prop waits, so a contact left in the pointer can't make it bounce at the
      // start of a flight.
      k->sphereHead = nullptr;
      for (const ContactRecord* c = o.contacts; c; c = c->next) {
        // Each link is checked against the image before it is read; a bad one ends the walk and
        // the contacts already handled still count.
        if (!host::PointerFromDataOk(o.contacts, c, sizeof *c, 4)) break;
        // The walk does not stop at the first player contact. With several, each launches again
        // from its own detail and the last one sets the velocity.
        if (c->otherOwner != kTaskIdPlayer) continue;
        Launch(k, DetailOf(c), 0.5f, 1.0f);
        // Also while a demo runs; the last sound started is the one kept.
        if (o.cue >= 0) {
          o.sound = soundPlayEffect(0, task, 0, 16, o.cue, -1);
          if (o.sound) soundSourceUpdate(o.sound, &o.position.x);
        }
      }
      break;
    case 1:
    case 2:
      Fly(k);
      // The sphere's contacts come from an earlier frame's entry. A bounce needs both a hit and a
      // falling prop, so touching the stage on the way up has no effect.
      if (o.state == 1 && k->velocity.y < 0.0f && k->sphereHead) {
        // The bounce keeps 60 percent of the fall speed: -1.0 becomes 0.6. The sideways speed is
        // unchanged.
        k->velocity.y = -(k->velocity.y * 0.6f);
        k->spin[0] = -200;
        k->spin[1] = 200;
        k->spin[2] = -300;
        // State 2 flies on, but the sphere is no longer entered and the test above asks for state
        // 1, so there is one bounce at most.
        o.state = 2;
      }
      // Ends the flight but not yet the task: this frame is still placed and queued for drawing,
      // and the next exec reaches the default case and kills it.
      if (o.counter > kKickLife) o.state = 3;
      break;
    default: taskKill(task); return;
  }
  stageObjectSoundUpdate(&o);
  FirstTreeBack(&o);
  const float d2 = stageObjectPlaceBegin(&o, false);
  if (o.state == 0 && o.model && d2 < kObjCollide30) {
    collisionEntryModel(o.model, nullptr, 0.0f, &o.contacts, task->id, nullptr);
  } else {
    o.contacts = nullptr;
    // The sphere replaces the full model for the first part of the flight. It is centred on the
    // position just moved by Fly, with a radius of 0.5.
    if (o.state == 1 && o.sphere) {
      const SphereRecord sphere{o.position, 0.5f};
      collisionEntrySphere(o.sphere, &sphere, &k->sphereHead, task->id, 1);
    }
  }
  stageObjectPlaceEnd();
  if (d2 < kObjReplay50) stageObjectReplay(task, DrawEasyMotion, CopyEasyMotion, sizeof(Replay92));
}

void KickedAnimatedDisplay(TaskRecord* task) {
  StageObject* o = stageObject(task);
  if (!o->tree || !stageObjectDisplayBegin(&o->position, kWedgeNone, 0x400, o->textures)) return;
  kpCnkEasyDrawMotion(o->tree, static_cast<const MotionRecord*>(o->motion), o->frame);
}

// The simpler form of the animated kick: no sphere and no bounce, so the prop flies through the
// stage until its time is up. State 2 here is the end, not a second flight phase.
void KickedExec(TaskRecord* task) {
  Area1Kicked* k = As<Area1Kicked>(task);
  StageObject& o = k->head;
  switch (o.state) {
    case 0:
      if (stageObjectPlayerTouch(o.contacts)) {
        // No lift, so gravity pulls it down from the first frame; the 1.2 sends it off faster than
        // whatever hit it.
        Launch(k, DetailOf(o.contacts), 0.0f, 1.2f);
        stageObjectSoundStart(&o, 16, o.cue);
      }
      break;
    case 1:
      Fly(k);
      if (o.counter > kKickLife) o.state = 2;
      break;
    default: taskKill(task); return;
  }
  stageObjectSoundUpdate(&o);
  FirstTreeBack(&o);
  const float d2 = stageObjectPlaceBegin(&o, false);
  // Collision ends with the kick, so the flying prop neither blocks the player nor is kicked a
  // second time.
  if (o.state == 0 && o.model && d2 < kObjCollide30)
    collisionEntryModel(o.model, nullptr, 0.0f, &o.contacts, task->id, nullptr);
  else
    o.contacts = nullptr;
  stageObjectPlaceEnd();
  if (d2 < kObjReplay50) stageObjectReplay(task, DrawStillNear, CopyStill, sizeof(Replay84));
}

// ---- The animated sign.

struct SignReplay {
  // The texture byte's address travels with the frame number, as the replay has to set the image
  // itself before it draws.
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  u8* textureWord;
  s32 frame;
};
static_assert(sizeof(SignReplay) == 92);

void SignDraw(ObjectNode* tree, TextureList* textures, u8* word, s32 frame) {
  // The image is chosen by writing into the model's own data, which signs of the same type share.
  // The write must come right before the draw, or the sign would show the image another one left
  // there.
  if (word) *word = static_cast<u8>(frame);
  kpSet3DControl(0x400);
  kpSetStripTag(255);
  kpSetDepthBias(static_cast<s8>(-1));
  if (textures) kpSetTextureList(textures);
  kpCnkEasyDrawObject(tree);
  // Strip tag and depth bias are global drawing state; they are put back to 0 so that whatever is
  // drawn next is not affected.
  kpSetStripTag(0);
  kpSetDepthBias(0);
}

void SignReplayDraw(DisplayEntry* e) {
  const SignReplay* r = reinterpret_cast<const SignReplay*>(e);
  if (r->tree) SignDraw(r->tree, r->textures, r->textureWord, r->frame);
}
void SignReplayCopy(TaskRecord* task, DisplayEntry* e) {
  const Area1Sign* s = As<Area1Sign>(task);
  SignReplay* r = reinterpret_cast<SignReplay*>(e);
  r->tree = s->tree;
  r->textures = s->textures;
  r->textureWord = s->textureWord;
  r->frame = s->frame;
}

void SignInit(TaskRecord* task, s32 argument) {
  Area1Sign* s = As<Area1Sign>(task);
  PlacementObject* r = RecordOf(argument);
  s->record = r;
  s->position = r->position;
  for (s32 k = 0; k < 3; ++k) s->angle[k] = r->angle[k];
  if (const StagePlacementTables* tables = stagePlacementTables()) {
    s->tree = TypeEntry(tables->models, r->type);
    s->textures = TypeEntry(tables->textures, r->type);
  }
  // Found once at creation and kept. A null tree is allowed and gives null, and the sign is then
  // drawn with whatever image its model holds.
  s->textureWord = area1TextureWord(s->tree);
  s->frame = 0;
}

void SignExec(TaskRecord* task) {
  Area1Sign* s = As<Area1Sign>(task);
  // Runs 0 to 15 and back to 0, one image a frame, so a full cycle takes 16 frames. It goes on
  // while the player is far away.
  if (++s->frame > 15) s->frame = 0;
  const float d2 = stageObjectPlaceAt(task, &s->position, s->angle, nullptr);
  stageObjectPlaceEnd();
  if (d2 < kObjReplay50) stageObjectReplay(task, SignReplayDraw, SignReplayCopy, sizeof(SignReplay));
}

void SignDisplay(TaskRecord* task) {
  Area1Sign* s = As<Area1Sign>(task);
  if (!s->tree) return;
  stageLightsApply();
  SignDraw(s->tree, s->textures, s->textureWord, s->frame);
}

// The sign is not a StageObject and has no collision to give back, but it owns its placement
// record and must release it along with its id.
void SignDestroy(TaskRecord* task) {
  Area1Sign* s = As<Area1Sign>(task);
  taskIdFree(task->id);
  placementRecordRelease(s->record);
}

// ---- The steam vent and its puffs.

struct PuffReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  float scale;
  float alpha;
};
static_assert(sizeof(PuffReplay) == 92);

void PuffDraw(ObjectNode* tree, TextureList* textures, float scale, float alpha) {
  // Alpha comes first in the constant material; the three colour parts stay at 1, so the puff
  // fades without changing its tint.
  const float argb[4] = {alpha, 1.0f, 1.0f, 1.0f};
  kpSetConstantMaterial(argb);
  kpSet3DControl(0x10);
  if (textures) kpSetTextureList(textures);
  kpPushMatrix(nullptr);
  // The rotation is cleared before the scale is applied; the other way round the clearing could
  // take the scale with it. The push and pop keep both from reaching later draws.
  kpClearRotation(nullptr);
  kpScale(nullptr, scale, scale, scale);
  drawObjectCulled(tree, RangeSq(kWedgeMid));
  kpPopMatrix(1);
}
void PuffReplayDraw(DisplayEntry* e) {
  const PuffReplay* r = reinterpret_cast<const PuffReplay*>(e);
  if (r->tree) PuffDraw(r->tree, r->textures, r->scale, r->alpha);
}
void PuffReplayCopy(TaskRecord* task, DisplayEntry* e) {
  const Area1Puff* p = As<Area1Puff>(task);
  PuffReplay* r = reinterpret_cast<PuffReplay*>(e);
  r->tree = p->tree;
  r->textures = p->textures;
  r->scale = p->scale;
  r->alpha = p->alpha;
}

void PuffInit(TaskRecord* task, s32 argument) {
  Area1Puff* p = As<Area1Puff>(task);
  // This is the vent's record, so the puff takes its start point, tree and textures from the
  // vent's type. It borrows the record and must not release it.
  const PlacementObject* r = RecordOf(argument);
  p->position = r->position;
  p->scale = 0.5f;
  p->alpha = 1.0f;
  p->velocity = {0.0f, 0.5f, 0.0f};
  if (const StagePlacementTables* tables = stagePlacementTables()) {
    p->tree = TypeEntry(tables->models, r->type);
    p->textures = TypeEntry(tables->textures, r->type);
  }
}

void PuffExec(TaskRecord* task) {
  Area1Puff* p = As<Area1Puff>(task);
  // The flag was set in the previous exec, so the puff's last frame, at alpha 0, is still
  // processed before the task goes.
  if (p->dying) {
    taskKill(task);
    return;
  }
  p->position.x += p->velocity.x;
  p->position.y += p->velocity.y;
  p->position.z += p->velocity.z;
  // Growth and fading are matched: over 90 frames alpha falls from 1 to 0 while the scale goes
  // from 0.5 to 1.0, and the puff rises 45 units at 0.5 a frame.
  p->scale += 1.0f / 180.0f;
  p->alpha -= 1.0f / 90.0f;
  if (p->alpha < 0.0f) {
    p->alpha = 0.0f;
    p->dying = 1;
  }
  const float d2 = stageDistToPlayerSq(&p->position);
  // The puff places itself by translation alone. The matrix is stored in the task and marked valid
  // before the replay is requested.
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, p->position.x, p->position.y, p->position.z);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  kpPopMatrix(1);
  if (d2 < kObjReplay100) stageObjectReplay(task, PuffReplayDraw, PuffReplayCopy, sizeof(PuffReplay));
}

void PuffDisplay(TaskRecord* task) {
  Area1Puff* p = As<Area1Puff>(task);
  if (!p->tree || !viewInNear(&p->position)) return;
  stageLightsApply();
  PuffDraw(p->tree, p->textures, p->scale, p->alpha);
}

// For tasks that own nothing but their id: the puff, whose record belongs to the vent, and the
// splash, which has no record.
void IdDestroy(TaskRecord* task) { taskIdFree(task->id); }

void VentInit(TaskRecord* task, s32 argument) {
  Area1Vent* v = As<Area1Vent>(task);
  v->record = RecordOf(argument);
  v->position = v->record->position;
}

void VentExec(TaskRecord* task) {
  Area1Vent* v = As<Area1Vent>(task);
  // The counter is raised first, so the first puff comes on the 8th call and then one every 8.
  // With a life of about 90 frames, 11 or 12 puffs of a vent are in the air at once.
  if (++v->counter % 8 != 0) return;
  const Area1Table& t = *area1Table();
  // Length of a type table in bytes, at 4 bytes an address; 91 types would make 364. It is passed
  // along with the table address for each of the five tables.
  const u32 bytes = 4 * static_cast<u32>(t.typeTableLength);
  const StagePlacementTables tables{
      areaTablePtr<ObjectNode*>(t.typeModels, bytes), areaTablePtr<ObjectNode*>(t.typeSecondModels, bytes),
      areaTablePtr<TextureList*>(t.typeTextures, bytes), areaTablePtr<TextureList*>(t.typeSecondTextures, bytes),
      areaTablePtr<const void*>(t.typeCollisions, bytes)};
  // Set again before each puff because PuffInit looks up its tree and textures through the current
  // placement tables, which must be this module's at that moment.
  stageSetPlacementTables(&tables);
  // The puff is a child of the vent and is handed the vent's record, the source of its position
  // and type.
  stageObjectCreate(task, PuffExec, PuffDisplay, PuffInit, IdDestroy, kArea1PuffSize, kIdObjectFirst, kIdObjectLast,
                    v->record, 0);
}

void VentDestroy(TaskRecord* task) {
  taskIdFree(task->id);
  placementRecordRelease(As<Area1Vent>(task)->record);
}

// ---- The splash.

struct SplashReplay {
  DisplayEntry head;
  ObjectNode* tree;
  const ZbMotion* motion;
  float frame;
};
static_assert(sizeof(SplashReplay) == 88);

// Height of the splash by area, index 0 to 5. Area 1 has its own level at -419.88; areas 4 and 5
// have 0.
constexpr float kSplashY[6] = {-10.0f, -419.88f, -10.0f, -10.0f, 0.0f, 0.0f};

void SplashDraw(DisplayEntry* e) {
  const SplashReplay* r = reinterpret_cast<const SplashReplay*>(e);
  if (!r->tree || !r->motion) return;
  kpSet3DControl(0);
  zbDrawMotion(r->tree, r->motion, r->frame, 1);
}
void SplashCopy(TaskRecord* task, DisplayEntry* e) {
  const Area1Splash* s = As<Area1Splash>(task);
  SplashReplay* r = reinterpret_cast<SplashReplay*>(e);
  r->tree = s->tree;
  r->motion = s->motion;
  r->frame = s->frame;
}

// Used by both init and exec, so the splash is queued in the frame it is made. The model is drawn
// at twice its size, and there is no distance test.
void SplashPlace(TaskRecord* task) {
  Area1Splash* s = As<Area1Splash>(task);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, s->position.x, s->position.y, s->position.z);
  kpScale(nullptr, 2.0f, 2.0f, 2.0f);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  kpPopMatrix(1);
  stageObjectReplay(task, SplashDraw, SplashCopy, sizeof(SplashReplay));
}

void SplashInit(TaskRecord* task, s32 argument) {
  Area1Splash* s = As<Area1Splash>(task);
  // The argument is the address of the creator's point, not a record. It is read here and not
  // kept, so the point has to live until this init has run.
  const Point3* at = reinterpret_cast<const Point3*>(static_cast<intptr_t>(argument));
  const s32 area = stageGetArea();
  // The point gives x and z; its own height is replaced by the area's level. An area outside 0 to
  // 5 gets 0 and does not index the table.
  s->position = {at->x, area >= 0 && area < 6 ? kSplashY[area] : 0.0f, at->z};
  s->frame = 0.0f;
  const Area1Table& t = *area1Table();
  s->tree = areaTablePtr<ObjectNode>(t.splashModel);
  s->motion = areaTablePtr<ZbMotion>(t.splashMotion);
  // No splash sound is started while the demo word is set; the splash itself is still shown.
  if (!charaHooks().demoPlayWord()) {
    s->sound = soundPlayEffect(0, task, 0, 16, 36, -1);
    if (s->sound) soundSourceUpdate(s->sound, &s->position.x);
  }
  SplashPlace(task);
}

void SplashExec(TaskRecord* task) {
  Area1Splash* s = As<Area1Splash>(task);
  // The motion runs at 1.2 frames a step. With 30 frames the last is 29: step 24 stands at 28.8
  // and step 25 at 30 ends the task. Without a motion the first step ends it.
  s->frame += 1.2f;
  if (s->frame > LastFrame(s->motion)) {
    s->frame = 0.0f;
    taskKill(task);
    return;
  }
  SplashPlace(task);
  if (s->sound) {
    // A finished sound task is killed and the pointer cleared, so later frames don't touch it.
    // Until then the sound is kept at the splash's position.
    if (s->sound->finished) {
      taskKill(&s->sound->task);
      s->sound = nullptr;
    } else {
      soundSourceUpdate(s->sound, &s->position.x);
    }
  }
}

void SplashDisplay(TaskRecord* task) {
  Area1Splash* s = As<Area1Splash>(task);
  if (!s->tree || !s->motion) return;
  kpSet3DControl(0);
  zbDrawMotion(s->tree, s->motion, s->frame, 1);
}

// ---- The billboards.

struct BillboardReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  u8* textureWord;
  s32 frame;
  // Not filled by the copy and not read by the draw; it brings the entry to the 104 bytes asserted
  // below.
  s32 spare[3];
};
static_assert(sizeof(BillboardReplay) == 104);

void BillboardDraw(ObjectNode* tree, TextureList* textures, u8* word, s32 frame) {
  kpSet3DControl(0x400);
  if (textures) kpSetTextureList(textures);
  // As with the sign, the image number goes into the model data shared by billboards of one
  // variant, so it is written directly before the draw.
  if (word) *word = static_cast<u8>(frame);
  kpCnkEasyDrawObject(tree);
}
void BillboardReplayDraw(DisplayEntry* e) {
  const BillboardReplay* r = reinterpret_cast<const BillboardReplay*>(e);
  if (r->tree) BillboardDraw(r->tree, r->textures, r->textureWord, r->frame);
}
void BillboardReplayCopy(TaskRecord* task, DisplayEntry* e) {
  const Area1Billboard* b = As<Area1Billboard>(task);
  BillboardReplay* r = reinterpret_cast<BillboardReplay*>(e);
  r->tree = b->tree;
  r->textures = b->textures;
  r->textureWord = b->textureWord;
  r->frame = b->frame;
}

void BillboardInit(TaskRecord* task, s32 variant) {
  Area1Billboard* b = As<Area1Billboard>(task);
  const Area1Table& t = *area1Table();
  // Variant 1 takes the second model and texture list; whatever other number comes in takes the
  // first, so the table index stays within 0 and 1.
  const s32 k = variant == 1 ? 1 : 0;
  b->variant = variant;
  b->tree = areaTablePtr<ObjectNode>(t.billboardModels[k]);
  b->textures = areaTablePtr<TextureList>(t.billboardTextures[k]);
  b->textureWord = area1TextureWord(b->tree);
  b->frame = 0;
  // Drawn in world coordinates: the matrix of the moment stands.
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
}

void BillboardExec(TaskRecord* task) {
  Area1Billboard* b = As<Area1Billboard>(task);
  // Frames 0 to 15, the same 16-image cycle as the sign's.
  if (++b->frame >= kBillboardFrames) b->frame = 0;
  task->flags |= kTaskMatrixValid;
  // The billboard has no placing of its own, so the current matrix is taken afresh each frame; one
  // kept from init would go stale when that matrix changes.
  kpGetMatrix(&task->matrix);
  stageObjectReplay(task, BillboardReplayDraw, BillboardReplayCopy, sizeof(BillboardReplay));
}

void BillboardDisplay(TaskRecord* task) {
  Area1Billboard* b = As<Area1Billboard>(task);
  if (!b->tree) return;
  stageLightsApply();
  BillboardDraw(b->tree, b->textures, b->textureWord, b->frame);
}

// Runs however the task ends. Comparing with the task itself clears just its own slot, and a slot
// already filled by a newer billboard stays as it is.
void BillboardDestroy(TaskRecord* task) {
  taskIdFree(task->id);
  // A billboard that goes with its parent leaves no slot pointing at it.
  if (TaskRecord** slots = area1Billboards())
    for (s32 k = 0; k < kArea1Billboards; ++k)
      if (slots[k] == task) slots[k] = nullptr;
}

}  // namespace

// Gives the signed side of a direction against the object's turned X axis. At angle 0 a door's
// axis is (1, 0, 0) and the result is dz; at 16384, a quarter turn, it is dx. The toppling form
// flips the sign.
float area1Side(float dx, float dz, s32 angleY, bool toppling) {
  const float a = static_cast<float>(angleY) * 2.0f * kPi / 65536.0f;
  const float ux = toppling ? -1.0f : 1.0f;
  // (ux, 0, 0) turned about Y.
  const float ax = ux * std::cos(a), az = -ux * std::sin(a);
  // The y part of a cross product in the ground plane. For a direction of length 1 it is the sine
  // of the angle to the axis: 0 along it, 1 or -1 square to it. Longer directions scale it, so
  // callers that compare its size depend on the length.
  return dz * ax - dx * az;
}

// Looks at the given node's own model and not at its children. Each pointer on the way is tested,
// so a null or incomplete tree gives null and the draw routines then skip the write.
u8* area1TextureWord(ObjectNode* node) {
  ObjectNode* tree = kpCnkRecord<ObjectNode>(node);
  if (!tree || !tree->model) return nullptr;
  ChunkModel* model = kpCnkFollow<ChunkModel>(tree, tree->model);
  if (!model || !model->polygonList) return nullptr;
  u8* stream = static_cast<u8*>(const_cast<void*>(kpCnkFollowList(model, model->polygonList)));
  // Asks for 16 bytes because bytes 12 and 14 are used below.
  if (!stream || !host::InImage(stream, 16)) return nullptr;
  const u8 type = stream[12];
  // Byte 12 has to be a texture chunk's type; otherwise byte 14 means something else, and writing
  // a frame number there would damage the model.
  if (type < kCnkTextureFirst || type > kCnkTextureLast) return nullptr;
  return stream + 14;
}

TaskRecord* area1SwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  const StagePlacementTables* tables = stagePlacementTables();
  const CollisionDefNode* def =
      tables ? static_cast<const CollisionDefNode*>(TypeEntry(tables->collisions, record->type)) : nullptr;
  // The collision definition decides the kind: a mesh shape gets the mesh swing, and another shape
  // or no definition gets the plain one. The record's type is the index, so the record must not be
  // null.
  if (def && host::PointerFromDataOk(def, def, sizeof *def, 4) && def->kind == kCollisionShapeMesh)
    return objOneWayMeshSwingCreate(parent, record, cue);
  return objOneWaySwingCreate(parent, record, cue);
}

TaskRecord* area1KnockOverMeshCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create(parent, record, cue, KnockOverExec, NearStillDisplay, MeshInit, ObjectDestroy, kArea1KnockOverSize,
                kIdObjectFirst, kIdObjectLast);
}
TaskRecord* area1KnockOverPanelCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create(parent, record, cue, KnockOverExec, NearStillDisplay, PanelInit, ObjectDestroy, kArea1KnockOverSize,
                kIdObjectFirst, kIdObjectLast);
}
TaskRecord* area1TouchPlayedCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create(parent, record, cue, TouchExec, TouchDisplay, TouchInit, ObjectDestroy, kArea1TouchPlayedSize,
                kIdObjectFirst, kIdObjectLast);
}
TaskRecord* area1TwoWayDoorCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create(parent, record, cue, DoorExec, DoorDisplay, DoorInit, ObjectDestroy, kArea1DoorSize, kIdObjectFirst,
                kIdObjectLast, 0x20);
}
TaskRecord* area1OneWayDoorCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create(parent, record, cue, DoorExec, DoorDisplay, DoorInit, ObjectDestroy, kArea1DoorSize, kIdObjectFirst,
                kIdObjectLast);
}
TaskRecord* area1PushGateCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create(parent, record, cue, DoorExec, DoorDisplay, DoorInit, ObjectDestroy, kArea1DoorSize, kIdObjectFirst,
                kIdObjectLast);
}
// Both kicked kinds draw their ids from the placed range, unlike the other kinds here, which use
// the object range.
TaskRecord* area1KickedAnimatedCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create(parent, record, cue, KickedAnimatedExec, KickedAnimatedDisplay, KickedAnimatedInit, ObjectDestroy,
                kArea1KickedAnimatedSize, kIdPlacedFirst, kIdPlacedLast);
}
TaskRecord* area1KickedCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return Create(parent, record, cue, KickedExec, NearStillDisplay, KickedPlainInit, ObjectDestroy, kArea1KickedSize,
                kIdPlacedFirst, kIdPlacedLast);
}
// The sign plays no sound, so the cue is dropped. It calls stageObjectCreate directly because
// Create would write the cue into a StageObject, which this record is not.
TaskRecord* area1SignKindCreate(TaskRecord* parent, PlacementObject* record, s32) {
  return stageObjectCreate(parent, SignExec, SignDisplay, SignInit, SignDestroy, kArea1SignSize, kIdObjectFirst,
                           kIdObjectLast, record, 0);
}
// No display callback: the vent is invisible and shows itself through its puffs alone.
TaskRecord* area1VentCreate(TaskRecord* parent, PlacementObject* record, s32) {
  return stageObjectCreate(parent, VentExec, nullptr, VentInit, VentDestroy, kArea1VentSize, kIdObjectFirst,
                           kIdObjectLast, record, 0);
}
// Passes the address of the caller's point, which SplashInit turns back into a pointer.
TaskRecord* area1SplashCreate(TaskRecord* parent, const Point3& point) {
  return stageObjectCreate(parent, SplashExec, SplashDisplay, SplashInit, IdDestroy, kArea1SplashSize, kIdObjectFirst,
                           kIdObjectLast, &point, 0);
}
// The variant number itself travels in the pointer argument and must not be followed as an
// address; BillboardInit receives it back as a plain number.
TaskRecord* area1BillboardCreate(TaskRecord* parent, s32 variant) {
  return stageObjectCreate(parent, BillboardExec, BillboardDisplay, BillboardInit, BillboardDestroy,
                           kArea1BillboardSize, kIdObjectFirst, kIdObjectLast,
                           reinterpret_cast<const void*>(static_cast<intptr_t>(variant)), 0x20);
}
