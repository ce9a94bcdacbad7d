/*
 * Runs two kinds of stage task that work through contact lists: still volumes that remember a
 * touch, and props that a touch sends flying. A task gives the address of its contact head to the
 * collision calls late in its exec and reads the result early in the next. A prop goes from state
 * 0 (waiting) to 1 (flying) to 3 (killed on the next exec); in state 0 a linked prop reads its
 * volume's list instead of its own. The init callbacks copy the placement record and build the
 * collision model under a pushed matrix. The record lookup at the end shares no state with these
 * tasks.
 */
#include "SRCGAME/stages/objKnockAway.h"

#include <cmath>
#include <cstring>

#include "BRANKEL/random.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageState.h"

namespace {

// ---- Trigger volumes.

constexpr s16 kVolumeGroup = 16, kVolumeMask = 1;

TriggerVolume* Volume(TaskRecord* t) { return reinterpret_cast<TriggerVolume*>(t); }

// The type is used as a direct index, so it must come from a record that belongs to the loaded
// tables. A negative type or a missing table gives null.
const CollisionDefNode* TypeDefinition(s32 type) {
  const StagePlacementTables* tables = stagePlacementTables();
  if (!tables || !tables->collisions || type < 0) return nullptr;
  return static_cast<const CollisionDefNode*>(tables->collisions[type]);
}

// These are the shapes VolumeInit and the inside tests have a branch for. A definition without
// shape data fails too, because VolumeInit reads through def->shape.
bool VolumeShape(const CollisionDefNode* def) {
  return def && def->shape && (def->kind == kCollisionShapeBox || def->kind == kCollisionShapeSphere);
}

// Lives on VolumeCreate's stack and reaches VolumeInit by address, so the init must copy what it
// needs and keep no pointer to it. A nonzero scaled means that record is a ScaledPlacement, zero a
// PlacementObject.
struct VolumeSource {
  void* record;
  s32 scaled;
};

void VolumeInit(TaskRecord* task, s32 argument) {
  const auto* src = reinterpret_cast<const VolumeSource*>(static_cast<intptr_t>(argument));
  TriggerVolume* v = Volume(task);
  v->record = src->record;
  v->scaled = src->scaled;
  s32 type;
  if (src->scaled) {
    const auto* r = static_cast<const ScaledPlacement*>(src->record);
    type = r->type;
    v->position = r->position;
    std::memcpy(v->angle, r->angle, sizeof v->angle);
    v->scale = r->scale;
  } else {
    const auto* r = static_cast<const PlacementObject*>(src->record);
    type = r->type;
    v->position = r->position;
    std::memcpy(v->angle, r->angle, sizeof v->angle);
    v->scale = {1.0f, 1.0f, 1.0f};
  }
  auto* def = const_cast<CollisionDefNode*>(TypeDefinition(type));
  // Leaving here skips the model, which VolumeExec, VolumeDestroy and LiveVolume test for before
  // they use it.
  if (!VolumeShape(def)) return;
  v->shape = def->kind;
  // The world shape: from the unit matrix, whatever the stack holds.
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, v->position.x, v->position.y, v->position.z);
  kpRotateXYZ(nullptr, v->angle[0], v->angle[1], v->angle[2]);
  kpScale(nullptr, v->scale.x, v->scale.y, v->scale.z);
  // Has to run between the push and the pop, while the volume's placement is the current matrix.
  v->model = collisionCreateModel(kVolumeGroup, kVolumeMask, 0, def);
  Matrix44 m;
  kpGetMatrix(&m);
  if (v->shape == kCollisionShapeBox) {
    kpCalcPoints(&m, static_cast<const BoxCorners*>(def->shape)->corner, v->box.corner, 8);
  } else {
    const auto* s = static_cast<const SphereRecord*>(def->shape);
    // A sphere keeps its world centre in corner[0]. Its radius is copied as the definition has it
    // and does not pass through the matrix.
    kpCalcPoint(&m, &s->centre, &v->box.corner[0]);
    v->radius = s->radius;
  }
  kpPopMatrix(1);
}

void VolumeExec(TaskRecord* task) {
  TriggerVolume* v = Volume(task);
  // Null means untouched, and &first means already kept. Any other pointer is a fresh list from
  // the collision pass, which must be copied now, before the next pass reuses its records.
  if (v->contacts && v->contacts != &v->first) {
    // The first contact is kept for the rest of the volume's life.
    v->first = *v->contacts;
    // The copied next and detail still point into the pass's own records. The first is cut and the
    // second is moved to firstDetail, or cleared when the contact is not of the model type and so
    // has no ContactDetail to copy.
    v->first.next = nullptr;
    if (v->first.type == kContactModel && v->first.detail) {
      v->firstDetail = *static_cast<const ContactDetail*>(v->first.detail);
      v->first.detail = &v->firstDetail;
    } else {
      v->first.detail = nullptr;
    }
    v->contacts = &v->first;
  }
  const float d2 = stageObjectPlaceAt(task, &v->position, v->angle, &v->scale);
  // A kept contact skips this block: registering again would let the collision pass overwrite the
  // pointer to first.
  if (!v->contacts) {
    if (v->model && d2 < kObjCollide50)
      collisionEntryModelStatic(v->model, &v->contacts, task->id);
    else
      v->contacts = nullptr;
  }
  stageObjectPlaceEnd();
}

// The scaled flag stored by the init picks the cast for the release, so it must not change during
// the volume's life.
void VolumeDestroy(TaskRecord* task) {
  TriggerVolume* v = Volume(task);
  if (v->model) collisionFreeModel(v->model);
  v->model = nullptr;
  taskIdFree(task->id);
  if (v->scaled)
    scaledRecordRelease(static_cast<ScaledPlacement*>(v->record));
  else
    placementRecordRelease(static_cast<PlacementObject*>(v->record));
}

// The shape is tested before a task is made, so an unsuitable definition takes no id.
TaskRecord* VolumeCreate(TaskRecord* parent, void* record, s32 type, s32 scaled) {
  if (!record || !VolumeShape(TypeDefinition(type))) return nullptr;
  const VolumeSource src{record, scaled};
  return stageObjectCreate(parent, VolumeExec, nullptr, VolumeInit, VolumeDestroy, sizeof(TriggerVolume),
                           kIdObjectFirst, kIdObjectLast, &src, 0);
}

// Comparing exec is the type test that makes the cast valid: a task of another kind gives null
// instead of being read as a TriggerVolume.
TriggerVolume* LiveVolume(TaskRecord* task) {
  return task && task->exec == VolumeExec && Volume(task)->model ? Volume(task) : nullptr;
}

Vector3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Inside the six face planes: on each face's inner side, which the box's centre tells.
bool InsideBox(const BoxCorners& box, const Point3& p) {
  // Three corners of each face, enough to span its plane. Their winding does not matter, because
  // the sign is compared with that of the centre; a box mirrored by a negative scale works too.
  static constexpr int kFaces[6][3] = {{0, 1, 2}, {4, 7, 6}, {0, 3, 7}, {2, 1, 5}, {0, 4, 5}, {3, 2, 6}};
  Point3 centre{0.0f, 0.0f, 0.0f};
  for (const Point3& c : box.corner) {
    centre.x += c.x * 0.125f;
    centre.y += c.y * 0.125f;
    centre.z += c.z * 0.125f;
  }
  for (const auto& f : kFaces) {
    const Point3& a = box.corner[f[0]];
    const Vector3 n = Cross(Sub(box.corner[f[1]], a), Sub(box.corner[f[2]], a));
    // With face corners (0,0,0), (2,0,0), (2,2,0) and the centre at z 1, n is (0,0,4) and inner is
    // 4. A point at z -0.5 gives side -2 and is outside; at z 0 side is 0, so a point on the face
    // counts as inside.
    const float inner = Dot(n, Sub(centre, a)), side = Dot(n, Sub(p, a));
    if (inner > 0.0f ? side < 0.0f : side > 0.0f) return false;
  }
  return true;
}

// ---- Knock-away props.

constexpr s16 kPropGroup = 16;
constexpr s32 kPropBank = 16, kPropBankB = 17;
// Taken from velocity.y once per Fly call, so it is a change of speed per exec.
constexpr float kGravity = 0.098f;
constexpr float kFlyRadius = 5.0f;

// One row of settings per variant. f scales the launch velocity, and replay is the d2 below which
// the exec adds a replay entry. cue is the default that PropCreate overwrites with its caller's
// cue.
struct Variant {
  s32 size;
  s16 mask;
  bool gated;  // the model is registered below d2 900 only, else whenever not in event-camera mode
  float f;
  bool randomSpin;
  s32 life;  // the prop goes when the counter passes it
  s32 cue;
  bool sphere;
  s32 hitMask;  // of the flying sphere
  float replay;
  bool scaledDraw;
};
// Row 0 is empty so that variants 1 to 4 index the table directly. Variant 3 has no flying sphere,
// so Fly skips Bounce and the prop passes through whatever it meets until its life ends.
constexpr Variant kVariants[5] = {
    {},
    {kKnockAway1Size, 1, true, 1.0f, true, 60, 28, true, 3, kObjReplay100, false},
    {kKnockAway2Size, 9, false, 1.0f, true, 30, 28, true, 1, kObjReplay50, true},
    {kKnockAway3Size, 1, true, 1.2f, false, 30, 27, false, 0, kObjReplay50, true},
    {kKnockAway4Size, 9, true, 0.6f, true, 30, 28, true, 1, kObjReplay50, false},
};

KnockAwayProp* Prop(TaskRecord* t) { return reinterpret_cast<KnockAwayProp*>(t); }

void PropSetup(TaskRecord* task, s32 variant, void* record, s32 scaled) {
  KnockAwayProp* p = Prop(task);
  StageObject& o = p->head;
  p->variant = variant;
  p->scaled = scaled;
  o.record = record;
  o.bank = kPropBank;
  o.cue = kVariants[variant].cue;
  // The fields above are set first, so a prop without a record still has a valid variant for the
  // exec, and Linked reports false for it.
  if (!record) return;
  s32 type;
  if (scaled) {
    const auto* r = static_cast<const ScaledPlacement*>(record);
    type = r->type;
    o.position = r->position;
    std::memcpy(o.angle, r->angle, sizeof o.angle);
    o.scale = r->scale;
  } else {
    const auto* r = static_cast<const PlacementObject*>(record);
    type = r->type;
    o.position = r->position;
    std::memcpy(o.angle, r->angle, sizeof o.angle);
    o.scale = {1.0f, 1.0f, 1.0f};
  }
  const StagePlacementTables* tables = stagePlacementTables();
  if (tables && type >= 0) {
    if (tables->models) o.tree = tables->models[type];
    if (tables->textures) o.textures = tables->textures[type];
  }
  // The matrix is pushed for collisionCreateModel alone. A type without a definition leaves the
  // prop with no model and so no contact of its own while it waits; a linked volume can still
  // launch it.
  if (auto* def = const_cast<CollisionDefNode*>(TypeDefinition(type))) {
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
    kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
    o.model = collisionCreateModel(kPropGroup, kVariants[variant].mask, 0, def);
    kpPopMatrix(1);
  }
}

// An init callback gets a single argument, taken up by the record's address, so the variant number
// is fixed by having one init function for each variant.
void Init1(TaskRecord* task, s32 record) {
  PropSetup(task, 1, reinterpret_cast<void*>(static_cast<intptr_t>(record)), 0);
}
void Init2(TaskRecord* task, s32 record) {
  PropSetup(task, 2, reinterpret_cast<void*>(static_cast<intptr_t>(record)), 0);
}
void Init4(TaskRecord* task, s32 record) {
  PropSetup(task, 4, reinterpret_cast<void*>(static_cast<intptr_t>(record)), 0);
}

bool Linked(const KnockAwayProp* p) {
  if (!p->head.record) return false;
  return p->scaled ? (static_cast<const ScaledPlacement*>(p->head.record)->flags & kPlacementLinked) != 0
                   : (static_cast<const PlacementObject*>(p->head.record)->flags & kPlacementLinked) != 0;
}

// Call it after Linked has returned true, since the record is not tested here. The volume's task
// is held as a pointer in one record type and as an integer address in the other, hence the two
// casts.
TaskRecord* LinkedVolume(const KnockAwayProp* p) {
  if (p->scaled) return static_cast<TaskRecord*>(static_cast<const ScaledPlacement*>(p->head.record)->parameter);
  return reinterpret_cast<TaskRecord*>(
      static_cast<intptr_t>(static_cast<const PlacementObject*>(p->head.record)->parameter));
}

// n is a divisor and must not be 0.
s32 RandomBelow(s32 n) { return rand() % n; }

void Launch(KnockAwayProp* p, const ContactRecord* contact) {
  const Variant& v = kVariants[p->variant];
  // These zeros stay when the contact carries no model detail: the prop then starts with no speed
  // and simply drops under gravity.
  Vector3 direction{0.0f, 0.0f, 0.0f};
  float speed = 0.0f;
  if (contact->type == kContactModel && contact->detail) {
    const auto* d = static_cast<const ContactDetail*>(contact->detail);
    direction = d->otherDirection;
    speed = d->otherSpeed;
  }
  // The toucher's vertical direction is ignored; the lift is half the scaled speed. With direction
  // (1, 0, 0), speed 2 and variant 3's f of 1.2 the velocity is (2.4, 1.2, 0).
  p->velocity = {direction.x * speed * v.f, speed * v.f * 0.5f, direction.z * speed * v.f};
  if (v.randomSpin) {
    p->spin[0] = RandomBelow(600);
    p->spin[1] = RandomBelow(800);
    p->spin[2] = RandomBelow(1000);
  } else {
    p->spin[0] = 300;
    p->spin[1] = 400;
    p->spin[2] = 500;
  }
  // The counter restarts here to measure the flight, and leaving state 0 means that later contacts
  // cannot launch the prop again.
  p->head.counter = 0;
  p->head.state = 1;
  stageObjectSoundStart(&p->head, p->head.bank, p->head.cue);
}

// The first stage contact of the flying sphere, while falling.
void Bounce(KnockAwayProp* p) {
  // Contacts are ignored while the prop rises, so ground that the sphere still touches after a
  // launch or a bounce does not count as a landing.
  if (p->velocity.y >= 0.0f) return;
  const SphereContact* stage = nullptr;
  for (const ContactRecord* c = p->head.contacts; c; c = c->next)
    if (c->type == kContactSphere && c->detail) {
      stage = static_cast<const SphereContact*>(c->detail);
      break;
    }
  if (!stage) return;
  if (p->variant == 1) {
    // Each axis gains 1.5 times its own speed along the normal. Falling at -2 onto ground with
    // normal y 1 gives -2 + 2 * 1.5 = 1, so half the speed comes back; an axis with normal 0 keeps
    // its speed. Variant 1 does this at every landing.
    p->velocity.x += std::fabs(p->velocity.x) * stage->normal.x * 1.5f;
    p->velocity.y += std::fabs(p->velocity.y) * stage->normal.y * 1.5f;
    p->velocity.z += std::fabs(p->velocity.z) * stage->normal.z * 1.5f;
    p->spin[0] = -500;
    p->spin[1] = 200;
    p->spin[2] = -500;
  } else if (!p->bounced) {
    // Variants 2 and 4 turn back once: -1 becomes 0.6 and the horizontal speed stays. After that
    // bounced blocks this branch, and the next fall carries them through the ground.
    p->velocity.y = -(p->velocity.y * 0.6f);
    p->spin[0] = -200;
    p->spin[1] = 200;
    p->spin[2] = -300;
    p->bounced = 1;
  }
}

// Bounce comes first, using the contacts registered by the previous exec, so that a turned
// velocity already moves the prop in this step. Gravity is also applied before the move: a launch
// at y speed 1.0 rises 0.902 in its first step.
void Fly(KnockAwayProp* p) {
  StageObject& o = p->head;
  if (kVariants[p->variant].sphere) Bounce(p);
  p->velocity.y -= kGravity;
  o.position.x += p->velocity.x;
  o.position.y += p->velocity.y;
  o.position.z += p->velocity.z;
  // The angles are added as unsigned values so that they wrap instead of overflowing a signed
  // integer.
  for (s32 k = 0; k < 3; ++k)
    o.angle[k] = static_cast<s32>(static_cast<u32>(o.angle[k]) + static_cast<u32>(p->spin[k]));
  // With a life of 30 the 31st call sets state 3. That exec still places the prop, and the next
  // one kills it.
  if (++o.counter > kVariants[p->variant].life) o.state = 3;
}

// head must stay first, because the callbacks cast the DisplayEntry pointer to this type. The
// entry carries its own tree and texture pointers since ReplayDraw is given no task to read them
// from.
struct PropReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
};
static_assert(sizeof(PropReplay) == 84);

void ReplayDraw(DisplayEntry* e) {
  const auto* r = reinterpret_cast<const PropReplay*>(e);
  if (!r->tree) return;
  kpSet3DControl(0x400);
  if (r->textures) kpSetTextureList(r->textures);
  kpCnkEasyDrawObject(r->tree);
}
void ReplayCopy(TaskRecord* task, DisplayEntry* e) {
  auto* r = reinterpret_cast<PropReplay*>(e);
  r->tree = Prop(task)->head.tree;
  r->textures = Prop(task)->head.textures;
}

// init and variant must belong together: variant 3 takes a ScaledPlacement, the others a
// PlacementObject, and the link back to the task is written through that type.
TaskRecord* PropCreate(TaskRecord* parent, TaskInitArgCallback init, s32 variant, void* record, s32 cue) {
  if (!record) return nullptr;
  TaskRecord* t = stageObjectCreate(parent, objKnockAwayExec, objKnockAwayDisplay, init, objKnockAwayDestroy,
                                    kVariants[variant].size, kIdPlacedFirst, kIdPlacedLast, record, 0);
  if (!t) return nullptr;
  // Set after creation because the init has just stored the table's cue.
  Prop(t)->head.cue = cue;
  if (variant == 3)
    static_cast<ScaledPlacement*>(record)->object = t;
  else
    static_cast<PlacementObject*>(record)->object = t;
  return t;
}

}  // namespace

// ---- Trigger volumes.

TaskRecord* triggerVolumeCreate(TaskRecord* parent, PlacementObject* record) {
  return record ? VolumeCreate(parent, record, record->type, 0) : nullptr;
}

TaskRecord* triggerVolumeCreateScaled(TaskRecord* parent, ScaledPlacement* record) {
  return record ? VolumeCreate(parent, record, record->type, 1) : nullptr;
}

ContactRecord* triggerVolumeHead(TaskRecord* volume) {
  return volume && volume->exec == VolumeExec ? Volume(volume)->contacts : nullptr;
}

s32 triggerVolumePointInside(TaskRecord* volume, const Point3* point) {
  const TriggerVolume* v = LiveVolume(volume);
  if (!v || !point) return 0;
  if (v->shape == kCollisionShapeBox) return InsideBox(v->box, *point) ? 1 : 0;
  // Squares are compared, which avoids a root: radius 5 and offset (3, 4, 0) give 25 <= 25, so the
  // surface counts as inside.
  const Vector3 d = Sub(*point, v->box.corner[0]);
  return Dot(d, d) <= v->radius * v->radius ? 1 : 0;
}

s32 triggerVolumeSphereMeets(TaskRecord* volume, const Point3* point) {
  const TriggerVolume* v = LiveVolume(volume);
  if (!v || !point) return 0;
  const SphereRecord probe{*point, 1.0f};
  if (v->shape == kCollisionShapeBox) return kpCollisionCheckBS(&v->box, &probe) ? 1 : 0;
  const SphereRecord own{v->box.corner[0], v->radius};
  return kpCollisionCheckSS(&own, &probe) ? 1 : 0;
}

s32 triggerVolumePointTest(const PlacementObject* volume, const PlacementObject* other) {
  return volume && other ? triggerVolumePointInside(volume->object, &other->position) : 0;
}

s32 triggerVolumeSphereTest(const ScaledPlacement* volume, const ScaledPlacement* other) {
  return volume && other ? triggerVolumeSphereMeets(volume->object, &other->position) : 0;
}

// ---- Knock-away props.

void objKnockAway3Init(TaskRecord* task, s32 record) {
  PropSetup(task, 3, reinterpret_cast<void*>(static_cast<intptr_t>(record)), 1);
}

// The state step runs before placement, so collision and replay use the position of this exec. A
// prop launched here registers its sphere in the same exec, and its first Fly call follows in the
// next.
void objKnockAwayExec(TaskRecord* task) {
  KnockAwayProp* p = Prop(task);
  StageObject& o = p->head;
  const Variant& v = kVariants[p->variant];
  switch (o.state) {
    case 0: {
      // A linked prop answers only its volume's contact.
      const ContactRecord* c = Linked(p) ? triggerVolumeHead(LinkedVolume(p)) : o.contacts;
      if (c) Launch(p, c);
      break;
    }
    case 1: Fly(p); break;
    // Returns before stageObjectPlaceBegin, so the begin and end calls stay paired and a killed
    // prop registers nothing.
    case 3: taskKill(task); return;
    default: break;
  }
  stageObjectSoundUpdate(&o);
  const float d2 = stageObjectPlaceBegin(&o, true);
  // Variant 2 is the ungated one: it registers at any distance as long as the event camera word is
  // 0.
  if (o.state == 0 && o.model && (v.gated ? d2 < kObjCollide30 : !eventCameraWord())) {
    collisionEntryModelStatic(o.model, &o.contacts, task->id);
  } else if (o.state == 1 && v.sphere) {
    // Allocated on first need and then reused. Without a sphere the contacts are cleared and the
    // prop flies on with no bounce.
    if (!o.sphere) o.sphere = collisionAllocSphere(task->id);
    const SphereRecord s{o.position, kFlyRadius};
    if (o.sphere)
      collisionEntrySphere(o.sphere, &s, &o.contacts, task->id, v.hitMask);
    else
      o.contacts = nullptr;
  } else {
    // Clearing is needed because the next exec would otherwise read a list from an earlier pass.
    // Waiting props out of range and variant 3 in flight end up here.
    o.contacts = nullptr;
  }
  stageObjectPlaceEnd();
  if (d2 < v.replay) stageObjectReplay(task, ReplayDraw, ReplayCopy, sizeof(PropReplay));
}

void objKnockAwayDisplay(TaskRecord* task) {
  KnockAwayProp* p = Prop(task);
  StageObject& o = p->head;
  if (!o.tree || !stageObjectDisplayBegin(&o.position, kWedgeNear, 0x400, o.textures)) return;
  if (kVariants[p->variant].scaledDraw) {
    drawObjectCulledScaled(o.tree, 0);
    return;
  }
  // Both bits together select the shade mode and 0x2000 alone the shader flag, which is put back
  // to 0 after the draw. 0x4000 alone changes nothing.
  const u32 flags = o.tree->flags & 0x6000u;
  if (flags == 0x6000u)
    kpSetShadeMode(3);
  else if (flags == 0x2000u)
    kpSetShaderFlag(64);
  drawObjectCulled(o.tree, 0);
  if (flags == 0x2000u) kpSetShaderFlag(0);
}

void objKnockAwayDestroy(TaskRecord* task) {
  KnockAwayProp* p = Prop(task);
  stageObjectRelease(&p->head);
  if (p->scaled)
    scaledRecordRelease(static_cast<ScaledPlacement*>(p->head.record));
  else
    placementRecordRelease(static_cast<PlacementObject*>(p->head.record));
}

TaskRecord* objKnockAway1Create(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return PropCreate(parent, Init1, 1, record, cue);
}
TaskRecord* objKnockAway1BCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  TaskRecord* t = PropCreate(parent, Init1, 1, record, cue);
  // The sound starts at the launch and reads head.bank then, so replacing the init's bank after
  // creation is early enough.
  if (t) Prop(t)->head.bank = kPropBankB;
  return t;
}
TaskRecord* objKnockAway2Create(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return PropCreate(parent, Init2, 2, record, cue);
}
TaskRecord* objKnockAway3Create(TaskRecord* parent, ScaledPlacement* record, s32 cue) {
  return PropCreate(parent, objKnockAway3Init, 3, record, cue);
}
TaskRecord* objKnockAway4Create(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return PropCreate(parent, Init4, 4, record, cue);
}

// ---- Swap-entry lookup.

PlacementObject* stageSwapEntryFind(const Point3* point) {
  // Number of list pointers in the table for sets 0, 1 and 2. For set 1 all 114 must lie in the
  // image before the first is read.
  static constexpr s32 kSections[3] = {63, 114, 46};
  const s32 set = sceneRecordStage();
  if (!point || !taskGet(kTaskIdModuleObjects) || set < 0 || set > 2) return nullptr;
  auto* const* lists = static_cast<PlacementObject** const*>(stageRecordAreaTableB());
  if (!lists || !imageHolds(lists, sizeof(void*) * kSections[set])) return nullptr;
  PlacementObject* found = nullptr;
  for (s32 s = 0; s < kSections[set]; ++s) {
    PlacementObject* const* list = lists[s];
    // Loaded data: a list is walked only while its words and records lie in the image.
    for (s32 n = 0; list && n < 4096 && imageHolds(&list[n], sizeof(void*)) && list[n]; ++n) {
      PlacementObject* r = list[n];
      if (!imageHolds(r, sizeof(PlacementObject))) break;
      // Height is ignored, and the search goes on after a match. A null pointer or a record
      // outside the image ends the current list, not the whole search.
      if (calcDistanceXZ(&r->position, point) < 20.0f) found = r;
    }
  }
  return found;
}
