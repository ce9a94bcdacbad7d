// The reactive prop: scenery that sways when the player brushes it and changes form when attacks hit it,
// with the short effects and the spark bursts those hits leave.
#include <cmath>
#include <cstring>

#include "BRANKEL/random.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr s16 kHitKind63 = 63, kHitKind64 = 64, kHitKind65 = 65;
constexpr s32 kHitBank = 15, kHitCue = 16;
constexpr float kPi = 3.14159265358979f;

float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
// Angles count 65536 units to a turn, so 16384 becomes half of pi.
float angleRad(s32 a) { return static_cast<float>(a) * (2.0f * kPi / 65536.0f); }
s32 frameCountOf(const ZbMotion* motion) { return motion ? motion->frameCount : 0; }

// The replay entry of the kinds drawn from a tree, a texture list, a motion and a frame.
struct ObjReplayEntry {
  // Must stay first, because entries are reached by casting a DisplayEntry pointer.
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  const void* motion;
  float frame;
  s32 flag;
};
static_assert(sizeof(ObjReplayEntry) == 96);
ObjReplayEntry* replayEntry(DisplayEntry* e) { return reinterpret_cast<ObjReplayEntry*>(e); }

// ---- Outer task: the form's tree from its second child on and the root's own model.

ReactivePropOuter* outer(TaskRecord* t) { return reinterpret_cast<ReactivePropOuter*>(t); }
ReactivePropInner* inner(TaskRecord* t) { return reinterpret_cast<ReactivePropInner*>(t); }

// The first child is left out because the inner task draws it. The control word goes back to 0
// before the root's own model, so that model is drawn without the 0x4400 setting of the children.
void drawOuterTree(ObjectNode* root, TextureList* textures) {
  if (!root) return;
  if (textures) kpSetTextureList(textures);
  kpSet3DControl(0x4400);
  if (root->child && root->child->sibling) kpCnkEasyDrawObject(root->child->sibling);
  kpSet3DControl(0);
  kpCnkEasyDrawModel(root->model);
}

// Once the inner task has been destroyed its link is null and the outer draws nothing. No texture
// list is passed on here, since drawOuterTree sets it.
void outerDisplay(TaskRecord* task) {
  ReactivePropOuter* o = outer(task);
  if (!o->inner || !stageObjectDisplayBegin(&o->inner->head.position, kWedgeMid, 0x4400, nullptr)) return;
  drawOuterTree(o->tree, o->textures);
}

void outerReplayDraw(DisplayEntry* e) { drawOuterTree(replayEntry(e)->tree, replayEntry(e)->textures); }
void outerReplayCopy(TaskRecord* task, DisplayEntry* e) {
  replayEntry(e)->tree = outer(task)->tree;
  replayEntry(e)->textures = outer(task)->textures;
}

// The outer task has no form or angle of its own: it copies the tree and textures from the inner
// and places itself with the inner's swayed angle, so both halves tilt and change form together.
void outerExec(TaskRecord* task) {
  ReactivePropOuter* o = outer(task);
  ReactivePropInner* in = o->inner;
  if (!in) return;
  const s32 state = in->head.state;
  if (state == 1 || state == 2) {
    task->display = nullptr;  // the inner draws the motion
    return;
  }
  // Put back on each run outside states 1 and 2, which undoes the removal above once the motion
  // has moved on.
  task->display = outerDisplay;
  o->tree = in->current;
  o->textures = in->head.textures;
  const float d2 = stageObjectPlaceAt(task, &in->head.position, in->head.angle, nullptr);
  stageObjectPlaceEnd();
  if (d2 < kObjReplay50) stageObjectReplay(task, outerReplayDraw, outerReplayCopy, sizeof(ObjReplayEntry));
}

// ---- Inner task.

struct InnerSource {
  // Built on the stack of objReactivePropCreate and passed by address to innerInit or
  // meshOnlyInit, which copy out what they keep.
  ReactivePropArgs args;
  PlacementObject* record;
};

// Starts the prop in form 0 and makes both collision meshes at the placed position, so a later
// change of form only has to switch a pointer.
void innerInit(TaskRecord* task, s32 argument) {
  ReactivePropInner* p = inner(task);
  const InnerSource* src = reinterpret_cast<const InnerSource*>(static_cast<intptr_t>(argument));
  p->args = src->args;
  p->head.record = src->record;
  p->head.position = src->record->position;
  std::memcpy(p->head.angle, src->record->angle, sizeof p->head.angle);
  p->head.scale = {1.0f, 1.0f, 1.0f};
  p->current = p->args.form[0].tree;
  p->second = p->args.form[0].second;
  p->head.textures = p->args.form[0].textures;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, p->head.position.x, p->head.position.y, p->head.position.z);
  kpRotateXYZ(nullptr, p->head.angle[0], p->head.angle[1], p->head.angle[2]);
  if (p->args.mesh1) p->meshes[0] = collisionCreateMeshModel(p->args.mesh1);
  if (p->args.mesh2) p->meshes[1] = collisionCreateMeshModel(p->args.mesh2);
  kpPopMatrix(1);
  // Only borrowed: the meshes array owns both meshes, and this points at the one in use.
  p->head.mesh = p->meshes[0];
  p->spring = 0.2f;
  p->step = 1.0f;
  p->head.frame = 0.0f;
}

// Spreads three effects in a triangle around the point; around the origin they sit at (10, 0, 10),
// (-10, 0, 10) and (0, 0, -10).
void threeEffects(TaskRecord* task, const Point3& at) {
  objEffect2Create(task, at.x + 10.0f, at.y, at.z + 10.0f);
  objEffect2Create(task, at.x - 10.0f, at.y, at.z + 10.0f);
  objEffect2Create(task, at.x, at.y, at.z - 10.0f);
}

// Motion, mesh and frame are left alone, so a caller that needs them changed must do it itself, as
// state 4 does.
void takeForm(ReactivePropInner* p, s32 form) {
  p->current = p->args.form[form].tree;
  p->second = p->args.form[form].second;
  p->head.textures = p->args.form[form].textures;
}

// A damped spring on the x and z angles. Speed takes up the push and loses 5 percent a run, the
// angle moves by the speed, and the next push pulls back towards the placed angle.
void sway(ReactivePropInner* p) {
  const float sum = std::fabs(p->speed[0]) + std::fabs(p->push[0]) + std::fabs(p->speed[1]) + std::fabs(p->push[1]);
  // Angles are whole units, so being off by 1 already gives a push of 0.2. The sway therefore does
  // not settle here while the spring is still pulling on a tilted prop.
  if (sum < 0.1f) {
    p->speed[0] = p->speed[1] = p->push[0] = p->push[1] = 0.0f;
    return;
  }
  // From rest, a push of 50 gives a speed of 47.5. An angle placed at 0 then becomes 47 and the
  // new push is -9.4, so the next speed is (47.5 - 9.4) * 0.95, about 36.2.
  for (s32 k = 0; k < 2; ++k) p->speed[k] = clampf((p->speed[k] + p->push[k]) * 0.95f, -100.0f, 100.0f);
  p->head.angle[0] = static_cast<s32>(static_cast<float>(p->head.angle[0]) + p->speed[0]);
  p->head.angle[2] = static_cast<s32>(static_cast<float>(p->head.angle[2]) + p->speed[1]);
  const PlacementObject* record = static_cast<const PlacementObject*>(p->head.record);
  // The push is replaced, not added to, so what playerPush put in acts for one step only.
  p->push[0] = static_cast<float>(record->angle[0] - p->head.angle[0]) * p->spring;
  p->push[1] = static_cast<float>(record->angle[2] - p->head.angle[2]) * p->spring;
}

// Turns the player's offset into the prop's own space, then adds up to 50 units of push away along
// each tilt axis. The z offset drives the x angle and the x offset drives the z angle. At angle 0,
// an offset of (0, 0, 3) adds 50 to push[0] and nothing to push[1].
void playerPush(ReactivePropInner* p) {
  const Point3* player = stagePlayerPoint();
  float x = player->x - p->head.position.x, y = player->y - p->head.position.y, z = player->z - p->head.position.z;
  const float a = angleRad(-p->head.angle[1]);
  const float rx = x * std::cos(a) + z * std::sin(a), rz = -x * std::sin(a) + z * std::cos(a);
  const float len = std::sqrt(rx * rx + y * y + rz * rz);
  // A player exactly at the prop's position has no direction, and the divisions below would be by
  // zero.
  if (len <= 0.0f) return;
  p->push[0] = clampf(p->push[0] + rz / len * 50.0f, -100.0f, 100.0f);
  p->push[1] = clampf(p->push[1] + rx / len * 50.0f, -100.0f, 100.0f);
}

void innerReplayDraw(DisplayEntry* e) {
  const ObjReplayEntry* r = replayEntry(e);
  if (!r->tree) return;
  kpSet3DControl(0x4400);
  if (r->textures) kpSetTextureList(r->textures);
  if (r->flag)
    zbDrawMotion(r->tree, static_cast<const ZbMotion*>(r->motion), r->frame, 1);
  else if (r->tree->child)
    kpCnkEasyDrawModel(r->tree->child->model);
}
void innerReplayCopy(TaskRecord* task, DisplayEntry* e) {
  ReactivePropInner* p = inner(task);
  ObjReplayEntry* r = replayEntry(e);
  r->tree = p->current;
  r->textures = p->head.textures;
  r->motion = p->head.motion;
  r->frame = p->head.frame;
  // Must stay the same condition as in innerDisplay, or the replay would show a different pose
  // from the live prop.
  r->flag = (p->head.state == 2 || p->head.state == 3) && p->head.motion ? 1 : 0;
}

// While a motion plays the whole tree is drawn here; otherwise just the first child's own model,
// with the outer task drawing the rest.
void innerDisplay(TaskRecord* task) {
  ReactivePropInner* p = inner(task);
  if (!p->current || !stageObjectDisplayBegin(&p->head.position, kWedgeMid, 0x4400, p->head.textures)) return;
  if ((p->head.state == 2 || p->head.state == 3) && p->head.motion)
    zbDrawMotion(p->current, static_cast<const ZbMotion*>(p->head.motion), p->head.frame, 1);
  else if (p->current->child)
    kpCnkEasyDrawModel(p->current->child->model);
}

void innerDestroy(TaskRecord* task) {
  ReactivePropInner* p = inner(task);
  // This aliases one of the meshes freed below, so it is cleared first and stageObjectRelease does
  // not meet a freed pointer.
  p->head.mesh = nullptr;
  for (CollisionMeshModel*& m : p->meshes) {
    if (m) collisionFreeMeshModel(m);
    m = nullptr;
  }
  stageObjectRelease(&p->head);
  placementRecordRelease(static_cast<PlacementObject*>(p->head.record));
  // Unlinks this object from its parent, whose run and display both test the link for null. The
  // comparison leaves a link to another object alone.
  if (task->parent) {
    ReactivePropOuter* o = outer(task->parent);
    if (o->inner == p) o->inner = nullptr;
  }
}

// ---- Collision-only task.
struct MeshOnlyObject {
  // Used when a prop has a first mesh but no first tree. The task must stay first for the casts,
  // and the whole must fit the outer task's size, which is what gets allocated for it.
  TaskRecord task;
  s32 state;
  CollisionMeshModel* mesh;
  ContactRecord* contacts;
  PlacementObject* record;
};
static_assert(sizeof(MeshOnlyObject) <= kReactiveOuterSize);

void meshOnlyInit(TaskRecord* task, s32 argument) {
  MeshOnlyObject* m = reinterpret_cast<MeshOnlyObject*>(task);
  const InnerSource* src = reinterpret_cast<const InnerSource*>(static_cast<intptr_t>(argument));
  m->record = src->record;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, m->record->position.x, m->record->position.y, m->record->position.z);
  kpRotateXYZ(nullptr, m->record->angle[0], m->record->angle[1], m->record->angle[2]);
  m->mesh = collisionCreateMeshModel(src->args.mesh1);
  kpPopMatrix(1);
}
void meshOnlyExec(TaskRecord* task) {
  MeshOnlyObject* m = reinterpret_cast<MeshOnlyObject*>(task);
  // A nonzero event camera word takes the mesh out of the collision for that run, and the contacts
  // are cleared so that none are left over.
  if (m->mesh && !eventCameraWord())
    collisionEntryMeshModelStatic(m->mesh, &m->contacts, task->id);
  else
    m->contacts = nullptr;
}
void meshOnlyDestroy(TaskRecord* task) {
  MeshOnlyObject* m = reinterpret_cast<MeshOnlyObject*>(task);
  if (m->mesh) collisionFreeMeshModel(m->mesh);
  m->mesh = nullptr;
  taskIdFree(task->id);
  placementRecordRelease(m->record);
}

// The placement record is not released here: innerDestroy does that, so the pair gives it back
// once.
void reactiveOuterDestroy(TaskRecord* task) {
  ReactivePropOuter* o = outer(task);
  taskIdFree(task->id);
  o->inner = nullptr;
}

}  // namespace

// State 0 rests, sways and looks for hits. Code 63 leads through 1, 2 and 3, code 64 through 6 and
// 7, and code 65 through 4; each path ends in state 0 again. Contacts are read only in state 0, so
// hits during a change are ignored.
void objReactivePropExec(TaskRecord* task) {
  ReactivePropInner* p = inner(task);
  StageObject& o = p->head;
  ReactivePropArgs& a = p->args;
  const ZbMotion* motion = static_cast<const ZbMotion*>(o.motion);
  switch (o.state) {
    case 0: {
      bool player = false;
      // The scan stops at the first player contact, so hits after it in the list are not seen.
      // Among several hits before it, the last enabled one decides the state.
      for (const ContactRecord* c = o.contacts; c; c = c->next) {
        if (c->otherOwner == kTaskIdPlayer) {
          player = true;
          break;
        }
        if (c->code == kHitKind63 && a.enable63) o.state = 1;
        if (c->code == kHitKind64 && a.enable64) o.state = 6;
        if (c->code == kHitKind65 && a.enable65) o.state = 4;
      }
      if (player && !a.sway) break;
      // Must come before the sway, which uses the push and then overwrites it.
      if (player) playerPush(p);
      if (a.sway) sway(p);
      break;
    }
    case 1:
      objEffect1Create(task, o.position.x, o.position.y, o.position.z);
      objEffect3Create(task, o.position.x, o.position.y, o.position.z);
      stageObjectSoundStart(&o, kHitBank, kHitCue);
      // Code 65 stays enabled if it was, so a prop in its second form can still be taken to the
      // third.
      a.enable63 = a.enable64 = 0;
      o.textures = a.form[1].textures;
      o.motion = a.form[1].motion;
      o.frame = 0.0f;
      if (!o.motion) {
        o.mesh = p->meshes[0];
        o.state = 0;
      } else {
        o.state = 2;
      }
      break;
    case 2:
      o.frame += p->step;
      // The tree is swapped in the middle of the motion: with a step of 1, on frame 7. A motion of
      // fewer than 8 frames leaves this state before that and the swap does not happen.
      if (o.frame > 6.0f) {
        p->current = a.form[1].tree;
        p->second = a.form[1].second;
      }
      // With 20 frames, frame 19 is past 18 and moves on to state 3. The next step to 20 is past
      // 19, so the frame is held at 19, the last one, and the prop rests.
      if (o.frame > static_cast<float>(frameCountOf(motion) - 2)) o.state = 3;
      break;
    case 3:
      o.frame += p->step;
      if (o.frame > static_cast<float>(frameCountOf(motion) - 1)) {
        o.frame = static_cast<float>(frameCountOf(motion) - 1);
        o.mesh = p->meshes[0];
        o.state = 0;
      }
      break;
    case 4:
      threeEffects(task, o.position);
      stageObjectSoundStart(&o, kHitBank, kHitCue);
      // The third form is final: all three hit codes are switched off. If no second mesh was
      // given, the prop drops out of the collision from here on.
      takeForm(p, 2);
      o.motion = a.form[2].motion;
      a.enable63 = a.enable64 = a.enable65 = 0;
      o.mesh = p->meshes[1];
      o.state = 0;
      break;
    case 6:
      o.frame = 0.0f;
      a.enable63 = a.enable64 = 0;
      // No motion plays on this path, and the frame serves as a plain timer for state 7.
      o.motion = nullptr;
      objSparkBurstCreate(task, o.position.x, o.position.y + 15.0f, o.position.z);
      o.state = 7;
      break;
    case 7:
      o.frame += p->step;
      // With a step of 1 the second form appears on the 91st run in this state; until then the old
      // form stays up.
      if (o.frame > 90.0f) {
        takeForm(p, 1);
        threeEffects(task, o.position);
        stageObjectSoundStart(&o, kHitBank, kHitCue);
        o.state = 0;
      }
      break;
    default: break;
  }
  stageObjectSoundUpdate(&o);
  const float d2 = stageObjectPlaceBegin(&o, false);
  // The entry has to sit between the begin and end of the placement, while the prop's matrix is
  // current. It comes after the state switch, so a mesh chosen there is used in the same run.
  if (o.mesh && !eventCameraWord())
    collisionEntryMeshModel(o.mesh, nullptr, 0.0f, &o.contacts, task->id, nullptr);
  else
    o.contacts = nullptr;
  stageObjectPlaceEnd();
  if (d2 < kObjReplay50) stageObjectReplay(task, innerReplayDraw, innerReplayCopy, sizeof(ObjReplayEntry));
}

// The run function identifies an outer task, so a collision-only prop gives null, as does an outer
// task whose inner has been destroyed.
ReactivePropInner* objReactivePropInnerOf(TaskRecord* task) {
  return task && task->exec == outerExec ? outer(task)->inner : nullptr;
}

// Makes an outer and inner pair when there is a first tree, a collision-only task when there is
// just a first mesh, and nothing otherwise. The enable flags come in the order 63, 65, 64, and all
// are plain integers, so the compiler will not notice a swapped pair.
TaskRecord* objReactivePropCreate(TaskRecord* parent, ObjectNode* tree1, s32 second1, TextureList* textures1,
                                  ObjectNode* tree2, s32 second2, TextureList* textures2, const ZbMotion* motion2,
                                  ObjectNode* tree3, s32 second3, TextureList* textures3, const ZbMotion* motion3,
                                  CollisionDefNode* mesh1, CollisionDefNode* mesh2, s32 enable63, s32 enable65,
                                  s32 enable64, s32 sway, PlacementObject* record) {
  if (!record) return nullptr;
  InnerSource src{};
  src.args.form[0] = {tree1, second1, textures1, nullptr};
  src.args.form[1] = {tree2, second2, textures2, motion2};
  src.args.form[2] = {tree3, second3, textures3, motion3};
  src.args.mesh1 = mesh1;
  src.args.mesh2 = mesh2;
  src.args.enable63 = enable63;
  src.args.enable65 = enable65;
  src.args.enable64 = enable64;
  src.args.sway = sway;
  src.record = record;
  if (tree1) {
    TaskRecord* out = stageObjectCreate(parent, outerExec, outerDisplay, nullptr, reactiveOuterDestroy,
                                        kReactiveOuterSize, kIdObjectFirst, kIdObjectLast, nullptr, 0x20);
    if (!out) return nullptr;
    // A prop that can be hit by code 65 takes its inner id from a separate range; the outer always
    // uses the common one.
    const s32 first = enable65 ? kIdInnerPropFirst : kIdObjectFirst;
    const s32 last = enable65 ? kIdInnerPropLast : kIdObjectLast;
    // Created as a child of the outer task, which is how innerDestroy finds the link it has to
    // clear.
    TaskRecord* in = stageObjectCreate(out, objReactivePropExec, innerDisplay, innerInit, innerDestroy,
                                       kReactiveInnerSize, first, last, &src, 0x20);
    if (!in) {
      // Half a pair is of no use, so the outer goes too, and the record's object link has not been
      // touched yet.
      taskKill(out);
      return nullptr;
    }
    outer(out)->tree = tree1;
    outer(out)->textures = textures1;
    // The link is filled only now, and until then outerExec and outerDisplay do nothing. The
    // record is given the outer task, which objReactivePropInnerOf can turn into the inner.
    outer(out)->inner = inner(in);
    record->object = out;
    return out;
  }
  if (mesh1) {
    TaskRecord* m = stageObjectCreate(parent, meshOnlyExec, nullptr, meshOnlyInit, meshOnlyDestroy, kReactiveOuterSize,
                                      kIdObjectFirst, kIdObjectLast, &src, 0x20);
    if (m) record->object = m;
    return m;
  }
  return nullptr;
}
