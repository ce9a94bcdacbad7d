// The motion props of the placement-type tables: props that stand still and play their motion once when
// the player runs into them, each kind with its own rule for which touches count and how the motion is
// turned; and the texture-animated scenery.
#include <cmath>
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/uvAnim.h"

namespace {

constexpr s32 kPropBank = 16;
constexpr float kPi = 3.14159265358979f;
constexpr s32 kSceneryFarLimit = 500;
// The limit is compared with a squared distance, so the reach is 250 units: 250 * 250 = 62500.
constexpr float kSceneryReplaySq = 62500.0f;

MotionProp* prop(TaskRecord* t) { return reinterpret_cast<MotionProp*>(t); }

// The motion pointer is untyped, and the kind alone tells which record it points at. A null motion
// counts as 0 frames, so in propExec the end limit becomes -1 and a started prop goes back to rest
// on its next run.
s32 framesOf(const MotionProp* p) {
  if (!p->head.motion) return 0;
  if (p->kind == kPropTurnToPlayer)
    return static_cast<s32>(static_cast<const MotionRecord*>(p->head.motion)->frameCount);
  return static_cast<const ZbMotion*>(p->head.motion)->frameCount;
}

// The type's models from the stage's placement tables (null when a table or entry is missing).
template <class T>
T* typeEntry(T** table, s32 type) {
  return table && type >= 0 ? table[type] : nullptr;
}

// Lives on the stack of propCreate and is handed over by address. propInit copies the fields out,
// so of what is in here only the record itself has to outlive the creation.
struct PropSource {
  s32 kind;
  s32 scaled;
  void* record;
};

// Both record layouts are brought into one StageObject here, so that afterwards only propDestroy
// has to know which layout the record has. With no placement tables the prop still exists, but it
// has no tree to draw and no collision to be touched through.
void propInit(TaskRecord* task, s32 argument) {
  const PropSource* src = reinterpret_cast<const PropSource*>(static_cast<intptr_t>(argument));
  MotionProp* p = prop(task);
  StageObject& o = p->head;
  p->kind = src->kind;
  p->scaled = src->scaled;
  o.record = src->record;
  s32 type;
  const void* motion;
  // Only the scaled layout carries a scale, and it keeps its parameter as a pointer; the plain
  // layout keeps it as an integer word and gets a scale of 1 on each axis.
  if (src->scaled) {
    const ScaledPlacement* r = static_cast<const ScaledPlacement*>(src->record);
    type = r->type;
    o.position = r->position;
    std::memcpy(o.angle, r->angle, sizeof o.angle);
    o.scale = r->scale;
    motion = r->parameter;
  } else {
    const PlacementObject* r = static_cast<const PlacementObject*>(src->record);
    type = r->type;
    o.position = r->position;
    std::memcpy(o.angle, r->angle, sizeof o.angle);
    o.scale = {1.0f, 1.0f, 1.0f};
    motion = reinterpret_cast<const void*>(static_cast<intptr_t>(r->parameter));
  }
  // The parameter word is loaded data: a motion outside the image is not followed.
  o.motion = host::PointerFromDataOk(src->record, motion, 8) ? motion : nullptr;
  const StagePlacementTables* tables = stagePlacementTables();
  CollisionDefNode* def = nullptr;
  if (tables) {
    o.tree = typeEntry(tables->models, type);
    o.textures = typeEntry(tables->textures, type);
    def = static_cast<CollisionDefNode*>(const_cast<void*>(typeEntry(tables->collisions, type)));
  }
  o.bank = kPropBank;
  if (def) {
    // The collision object is made while the matrix holds position and rotation, without the
    // scale. propExec builds its matrix in the same order before it enters the collision, so the
    // two must be changed together.
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
    kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
    // The kind decides which of mesh and model is filled, and propExec picks its collision call by
    // the same test. The other pointer is not set here.
    if (p->kind == kPropOneWayMeshSwing)
      o.mesh = collisionCreateMeshModel(def);
    else
      o.model = collisionCreateModel(16, 1, 0, def);
    kpPopMatrix(1);
  }
}

// More than a test: for two kinds it also changes the scale or the angle. propExec calls it only
// at rest, so the side or direction chosen at the touch holds for the whole motion.
bool triggered(MotionProp* p) {
  if (!stageObjectPlayerTouch(p->head.contacts)) return false;
  const Vector3* m = stagePlayerVelocity();
  switch (p->kind) {
    case kPropOneWayMeshSwing:
    case kPropOneWaySwing: return motionPropSide(m, p->head.angle[1]);
    // A negative z scale mirrors the prop, so one motion serves both sides. The stored z scale is
    // overwritten, which loses nothing because this kind is created only from plain records, whose
    // scale is 1.
    case kPropMirrorSwing: p->head.scale.z = motionPropSide(m, p->head.angle[1]) ? 1.0f : -1.0f; return true;
    case kPropTurnToPlayer:
      // A full turn is 65536 units. Velocity (-1, 0, 0) gives atan2(0, 1) = 0, and velocity (0, 0,
      // 1) gives a quarter turn, about 16384. The new angle is not put back after the motion, so
      // the prop rests as it was last turned.
      p->head.angle[1] = static_cast<s32>(std::atan2(m->z, -m->x) * 65536.0f / (2.0f * kPi));
      return true;
    default: return true;
  }
}

// A copy of the drawing inputs, so that propReplayDraw needs no task. The head must stay first,
// because the entry is reached by casting a DisplayEntry pointer.
struct PropReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  const void* motion;
  float frame;
};
static_assert(sizeof(PropReplay) == 92);

void drawPosed(ObjectNode* tree, const void* motion, float frame, bool keyed) {
  if (!tree || !motion) return;
  if (keyed)
    kpCnkEasyDrawMotion(tree, static_cast<const MotionRecord*>(motion), frame);
  else
    zbDrawMotion(tree, static_cast<const ZbMotion*>(motion), frame, 1);
}

// A resting prop is posed here at frame 0 of its motion, where propDisplay draws the plain tree
// instead.
void propReplayDraw(DisplayEntry* e) {
  const PropReplay* r = reinterpret_cast<const PropReplay*>(e);
  if (!r->tree) return;
  kpSet3DControl(0x400);
  if (r->textures) kpSetTextureList(r->textures);
  // The keyed form is marked by the low bit of the motion word.
  const uintptr_t word = reinterpret_cast<uintptr_t>(r->motion);
  drawPosed(r->tree, reinterpret_cast<const void*>(word & ~uintptr_t{1}), r->frame, word & 1);
}
void propReplayCopy(TaskRecord* task, DisplayEntry* e) {
  PropReplay* r = reinterpret_cast<PropReplay*>(e);
  const MotionProp* p = prop(task);
  r->tree = p->head.tree;
  r->textures = p->head.textures;
  // The entry has no field for the kind, so the kind travels in the low bit of the motion pointer.
  // This needs motions to lie at even addresses, and every reader must mask the bit off before
  // use.
  const uintptr_t keyed = p->kind == kPropTurnToPlayer && p->head.motion ? 1 : 0;
  r->motion = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p->head.motion) | keyed);
  r->frame = p->head.frame;
}

// State 0 is rest and state 1 is the motion playing. The trigger reads the contacts before this
// run enters the collision again, and the matrix is built after it, so a prop that has just turned
// collides and draws in its new direction at once.
void propExec(TaskRecord* task) {
  MotionProp* p = prop(task);
  StageObject& o = p->head;
  if (o.state == 0) {
    if (triggered(p)) {
      o.frame = 0.0f;
      o.state = 1;
      stageObjectSoundStart(&o, o.bank, o.cue);
    }
  } else {
    o.frame += 1.0f;
    // With 30 frames the limit is 29: frame 29 is still shown, and the next step to 30 ends the
    // motion and rewinds it.
    if (o.frame > static_cast<float>(framesOf(p) - 1)) {
      o.frame = 0.0f;
      o.state = 0;
    }
  }
  stageObjectSoundUpdate(&o);

  // The motion and its sound have already advanced above, so a mirrored swing that leaves the view
  // still runs to its end.
  if (p->kind == kPropMirrorSwing && !viewInNear(&o.position)) return;  // nothing at all outside the wedge
  const float d2 = stageDistToPlayerSq(&o.position);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
  kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
  const float gate = p->kind == kPropMirrorSwing ? kObjCollide40 : kObjCollide30;
  // The mesh kind stays in the collision while its motion plays; the others are entered only at
  // rest, so they can be passed through while they move.
  if (p->kind == kPropOneWayMeshSwing) {
    if (o.mesh && d2 < gate)
      collisionEntryMeshModelStatic(o.mesh, &o.contacts, task->id);
    else
      o.contacts = nullptr;
  } else if (o.model && o.state == 0 && d2 < gate) {
    collisionEntryModel(o.model, nullptr, 0.0f, &o.contacts, task->id, nullptr);
  } else {
    // Clearing the list keeps an old touch from starting the motion again when the prop comes back
    // to rest.
    o.contacts = nullptr;
  }
  // The scale comes after the collision entry, so neither it nor the mirroring reaches the
  // collision; only the matrix stored for the task has it.
  kpScale(nullptr, o.scale.x, o.scale.y, o.scale.z);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  kpPopMatrix(1);
  if (d2 < kObjReplay50) stageObjectReplay(task, propReplayDraw, propReplayCopy, sizeof(PropReplay));
}

void propDisplay(TaskRecord* task) {
  MotionProp* p = prop(task);
  StageObject& o = p->head;
  if (!o.tree || !stageObjectDisplayBegin(&o.position, kWedgeNear, 0x400, o.textures)) return;
  if (o.state == 0)
    drawObjectCulled(o.tree, 0);  // the culled drawers do not read their limit
  else
    drawPosed(o.tree, o.motion, o.frame, p->kind == kPropTurnToPlayer);
}

// The record is kept as an untyped pointer, so the scaled flag is the only way to tell which
// release fits it.
void propDestroy(TaskRecord* task) {
  MotionProp* p = prop(task);
  stageObjectRelease(&p->head);
  if (p->scaled)
    scaledRecordRelease(static_cast<ScaledPlacement*>(p->head.record));
  else
    placementRecordRelease(static_cast<PlacementObject*>(p->head.record));
}

// The record arrives untyped, so the scaled argument must agree with its real layout: 1 for
// ScaledPlacement, 0 for PlacementObject. The cue is stored after creation, which means propInit
// cannot use it.
TaskRecord* propCreate(TaskRecord* parent, void* record, s32 kind, s32 scaled, s32 size, s32 cue) {
  if (!record) return nullptr;
  const PropSource src{kind, scaled, record};
  TaskRecord* t = stageObjectCreate(parent, propExec, propDisplay, propInit, propDestroy, size, kIdObjectFirst,
                                    kIdObjectLast, &src, 0);
  if (t) prop(t)->head.cue = cue;
  return t;
}

// ---- Texture-animated scenery.

UvSceneryObject* scenery(TaskRecord* t) { return reinterpret_cast<UvSceneryObject*>(t); }

// Here the argument is the address of the record itself, not of a source struct as in propInit.
void sceneryInit(TaskRecord* task, s32 argument) {
  UvSceneryObject* s = scenery(task);
  ScaledPlacement* r = reinterpret_cast<ScaledPlacement*>(static_cast<intptr_t>(argument));
  s->record = r;
  const StagePlacementTables* tables = stagePlacementTables();
  if (tables) {
    s->tree = typeEntry(tables->models, r->type);
    s->textures = typeEntry(tables->textures, r->type);
  }
  // The parameter word is a UV animation table only when the record says so: some types that are made as this
  // scenery hold a motion there, whose bytes would be taken as texture shifts.
  s->uvAnim = (r->flags & kScaledPlacementUvAnim) && host::PointerFromDataOk(r, r->parameter, sizeof(UvAnimTable))
                  ? static_cast<UvAnimTable*>(r->parameter)
                  : nullptr;
  s->position = r->position;
  std::memcpy(s->angle, r->angle, sizeof s->angle);
  s->scale = r->scale;
  s->state = 0;
}

// The first run moves state 0 to 1, and a state of 2 makes the task kill itself before anything is
// placed.
void sceneryExec(TaskRecord* task) {
  UvSceneryObject* s = scenery(task);
  if (s->state == 0) s->state = 1;
  if (s->state == 2) {
    taskKill(task);
    return;
  }
  const float d2 = stageObjectPlaceAt(task, &s->position, s->angle, &s->scale);
  stageObjectPlaceEnd();
  if (d2 < kSceneryReplaySq) objDrawTaskCreate(task, s->textures, s->tree, nullptr, 0.0f);
}

void sceneryDisplay(TaskRecord* task) {
  UvSceneryObject* s = scenery(task);
  kpSet3DControl(0x400);
  // The texture animation is stepped from the display call, ahead of the tree test, so its pace
  // follows how often the scenery is displayed and not how often it is run.
  uvAnimStep(s->tree, s->uvAnim);
  if (s->textures) kpSetTextureList(s->textures);
  if (!s->tree) return;
  if (s->flags & 0x04)
    drawObjectCulledSimple(s->tree, kSceneryFarLimit);
  else
    drawObjectCulled(s->tree, kSceneryFarLimit);
}

void sceneryDestroy(TaskRecord* task) {
  taskIdFree(task->id);
  scaledRecordRelease(scenery(task)->record);
}

}  // namespace

// Takes the sign of a cross product between the velocity and the direction (-cos, sin) of the
// angle. At angle 0 this leaves -m->z, so velocity (0, 0, -2) gives true and (0, 0, 3) gives
// false. Standing still, or moving exactly along the direction, gives 0 and so false: a one-way
// prop then stays at rest.
bool motionPropSide(const Vector3* m, s32 angleY) {
  const float a = static_cast<float>(angleY) * 2.0f * kPi / 65536.0f;
  const float ax = -std::cos(a), az = std::sin(a);
  return m->z * ax - m->x * az > 0.0f;
}

TaskRecord* objMirrorSwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return propCreate(parent, record, kPropMirrorSwing, 0, kMotionPropMirrorSize, cue);
}
TaskRecord* objOneWayMeshSwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return propCreate(parent, record, kPropOneWayMeshSwing, 0, kMotionPropSize, cue);
}
TaskRecord* objOneWaySwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return propCreate(parent, record, kPropOneWaySwing, 0, kMotionPropSize, cue);
}
TaskRecord* objTouchSwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return propCreate(parent, record, kPropTouchSwing, 0, kMotionPropMirrorSize, cue);
}
TaskRecord* objTouchSwingScaledCreate(TaskRecord* parent, ScaledPlacement* record) {
  return propCreate(parent, record, kPropTouchSwing, 1, kMotionPropMirrorSize, -1);
}
TaskRecord* objTurnToPlayerCreate(TaskRecord* parent, PlacementObject* record, s32 cue) {
  return propCreate(parent, record, kPropTurnToPlayer, 0, kMotionPropSize, cue);
}

TaskRecord* objUvSceneryCreate(TaskRecord* parent, ScaledPlacement* record, s32 flags) {
  if (!record) return nullptr;
  TaskRecord* t = stageObjectCreate(parent, sceneryExec, sceneryDisplay, sceneryInit, sceneryDestroy, kUvScenerySize,
                                    kIdObjectFirst, kIdObjectLast, record, 0x20);
  if (!t) return nullptr;
  // The caller's bits are added to those already set at creation. Bit 0x04 selects the simple
  // drawer in sceneryDisplay.
  scenery(t)->flags |= flags;
  // Set only after the creation has succeeded, so a failure leaves the record's object link as it
  // was.
  record->object = t;
  return t;
}
