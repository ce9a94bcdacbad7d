// Module 2's own kinds: two doors, a model that plays when touched, a platform an event shows, looping
// machines whose collision follows their motion, props the player kicks away, view-facing models,
// decorations with animated textures, models that vanish once touched, and the path vehicles that drive
// fixed paths and warn the player with a horn. All but the vehicle record the shared model-draw entry.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/uvAnim.h"

namespace {

// Turns placement records into tasks: a creator fills a Source, Create starts the task, and Init
// fills the object from the record and the per-type tables. The usual run steps a small state
// machine in o.state, then places the object and, within a set distance, enters it for drawing and
// registers its collision, whose contacts a later run reads. Vehicles take another route: a
// request row picks a path and start frame, and the path motion supplies the pose. The signal slot
// and the per-path vehicle tables are shared state, set on creation and cleared on destruction.
constexpr float kPi = 3.14159265358979f;

// Both names are bit 0 of Area2Object::flags. They do not clash because the signal platform and
// the blinking model are different kinds, and each reads the bit in its own way.
enum : u32 { kSignalled = 0x01, kHidden = 0x01 };
// Bits of the vanishing model's mode, which area2VanishModelCreate stores whole in the object's
// flags.
enum : u32 { kModeSecondTables = 0x80, kModeLoop = 0x20, kModeStill = 0x10 };

Area2Object* Obj(TaskRecord* t) { return reinterpret_cast<Area2Object*>(t); }
const ZbMotion* Motion(const StageObject& o) { return static_cast<const ZbMotion*>(o.motion); }
// Frames count from 0, so a motion of 30 frames ends at 29. Without a motion the result is 0,
// which makes PlayToEnd finish on its first call and Loop stay at frame 0.
float LastFrame(const StageObject& o) { return o.motion ? static_cast<float>(Motion(o)->frameCount) - 1.0f : 0.0f; }
bool Demo() { return charaHooks().demoPlayWord() != 0; }

// What a creator hands its init.
struct Source {
  ScaledPlacement* record;
  // A negative cue means silence: SoundUnlessDemo returns before playing.
  s32 cue;
  bool second;  // the second lists' tables
  s32 group;    // collision model group (0: no model)
  s32 kind;
  bool mesh;  // a collision mesh from the type's definition
};

const Area2TypeTables& Tables(bool second) { return second ? area2Table()->secondTypes : area2Table()->firstTypes; }
// The table is chosen by a pointer to member, so one lookup serves models, textures, collisions
// and UV animations, all with the same type count.
template <class T>
T* TypeItem(bool second, u32 Area2TypeTables::*table, s32 type) {
  const Area2TypeTables& t = Tables(second);
  return static_cast<T*>(streamed::IndexEntry(t.*table, type, t.types));
}

void Init(TaskRecord* task, s32 argument) {
  const Source& src = *reinterpret_cast<const Source*>(static_cast<intptr_t>(argument));
  Area2Object* a = Obj(task);
  StageObject& o = a->head;
  ScaledPlacement* r = src.record;
  o.record = r;
  o.position = r->position;
  std::memcpy(o.angle, r->angle, sizeof o.angle);
  o.scale = r->scale;
  o.motion = district::ScaledMotion(r);
  o.cue = src.cue;
  o.bank = 16;
  o.tree = TypeItem<ObjectNode>(src.second, &Area2TypeTables::models, r->type);
  o.textures = TypeItem<TextureList>(src.second, &Area2TypeTables::textures, r->type);
  a->uvAnim = TypeItem<UvAnimTable>(src.second, &Area2TypeTables::uvAnims, r->type);
  a->lastFrame = LastFrame(o);
  CollisionDefNode* def = TypeItem<CollisionDefNode>(src.second, &Area2TypeTables::collisions, r->type);
  // Collision is built only if the type has a definition and the creator asked for a model or a
  // mesh, so a kind passing group 0 and no mesh stays without collision here.
  if (def && (src.group || src.mesh)) {
    // The collision is created under the placement's translation and rotation. The record's scale
    // is not part of this matrix.
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
    kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
    if (src.group) o.model = collisionCreateModel(src.group, 1, src.kind, def);
    if (src.mesh) o.mesh = collisionCreateMeshModel(def);
    kpPopMatrix(1);
  }
}

void Destroy(TaskRecord* task) {
  Area2Object* a = Obj(task);
  stageObjectRelease(&a->head);
  // The second model is freed here because only the posed machine has one and it is kept outside
  // the shared head.
  if (a->model2) collisionFreeModel(a->model2);
  a->model2 = nullptr;
  auto* r = static_cast<ScaledPlacement*>(a->head.record);
  // The back pointer is cleared only while it still names this task, so destroying an older task
  // cannot erase the link to a newer one made from the same record.
  if (r && r->object == task) r->object = nullptr;
}

TaskRecord* Create(TaskRecord* parent, const Source& src, TaskCallback exec, TaskCallback display,
                   TaskCallback destroy = Destroy, s32 flags = 0) {
  if (!parent || !src.record) return nullptr;
  TaskRecord* t = stageObjectCreate(parent, exec, display, Init, destroy, sizeof(Area2Object), kIdObjectFirst,
                                    kIdObjectLast, &src, flags);
  // The record points back at its task only once creation has succeeded. Destroy undoes this link.
  if (t) src.record->object = t;
  return t;
}

void SoundUnlessDemo(StageObject& o, s32 bank) {
  if (o.cue < 0 || Demo()) return;
  soundPlayEffect(0, &o.task, 0, bank, o.cue, -1);
}

void Entry(TaskRecord* task, const StageObject& o, bool withMotion = true) {
  objDrawTaskCreate(task, o.textures, o.tree, withMotion ? Motion(o) : nullptr, o.frame);
}

// The model registered posed by the motion (or at the matrix without one).
void RegisterModel(StageObject& o, bool posed) {
  if (o.model) collisionEntryModel(o.model, posed ? Motion(o) : nullptr, o.frame, &o.contacts, o.task.id, nullptr);
}

// Places, records the entry and registers the model within the distance.
void PlaceAndRegister(TaskRecord* task, float distanceSq, bool posed) {
  // The distance returned by stageObjectPlaceBegin is squared, so the limits passed in are squares
  // too: 2500 means 50 units and 40000 means 200.
  StageObject& o = Obj(task)->head;
  const float d2 = stageObjectPlaceBegin(&o, true);
  if (d2 < distanceSq) {
    Entry(task, o);
    RegisterModel(o, posed);
  } else {
    // An object that is out of range is not registered, so its old contacts are dropped. Otherwise
    // a state waiting for a touch could react to one from before.
    o.contacts = nullptr;
  }
  stageObjectPlaceEnd();
}

void DrawPosed(const StageObject& o) {
  if (o.textures) kpSetTextureList(o.textures);
  if (!o.tree) return;
  if (o.motion)
    zbDrawMotion(o.tree, Motion(o), o.frame, 1);
  else
    kpCnkEasyDrawObject(o.tree);
}
void Display400(TaskRecord* task) {
  kpSet3DControl(0x400);
  DrawPosed(Obj(task)->head);
}
void Display0(TaskRecord* task) {
  kpSet3DControl(0);
  DrawPosed(Obj(task)->head);
}

// Plays to the end: true once the last frame is reached.
bool PlayToEnd(StageObject& o) {
  o.frame += 1.0f;
  // With 30 frames, the step from 28 to 29 already returns true, and the frame is clamped there so
  // the last pose holds.
  if (o.frame >= LastFrame(o)) {
    o.frame = LastFrame(o);
    return true;
  }
  return false;
}
void Loop(StageObject& o) {
  o.frame += 1.0f;
  // The test is strictly greater, so the last frame is shown before the wrap: with 30 frames, 29
  // is kept and 30 becomes 0.
  if (o.frame > LastFrame(o)) o.frame = 0.0f;
}

// ---- The proximity door: opens when the player comes within 10 units.

// The squared distance of the player task's position (-1 without the task).
float PlayerDistSq(const Point3& p) {
  TaskRecord* player = taskGet(kTaskIdPlayer);
  // The negative value fails both door tests, d2 >= 0 for opening and d2 > 100 for closing, so
  // without a player the door neither starts to open nor leaves its open state.
  if (!player) return -1.0f;
  const Point3& q = reinterpret_cast<const CharaRecord*>(player)->position;
  const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
  return dx * dx + dy * dy + dz * dz;
}

// The states run in a ring: 1 closed, 2 opening, 3 open, 4 closing, then 1 again. State 0 only
// delays the first check by one run.
void DoorExec(TaskRecord* task) {
  StageObject& o = Obj(task)->head;
  const float d2 = PlayerDistSq(o.position);
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      if (d2 >= 0.0f && d2 < 100.0f) {
        SoundUnlessDemo(o, 16);
        o.state = 2;
      }
      break;
    case 2:
      if (PlayToEnd(o)) o.state = 3;
      break;
    case 3:
      // At a squared distance of exactly 100 the door neither opens nor closes, since both tests
      // exclude that value.
      if (d2 > 100.0f) o.state = 4;
      break;
    case 4:
      // The motion is played backwards one frame a run. The player's distance is ignored until
      // frame 0 is reached, so a closing door shuts fully before it can open again.
      o.frame -= 1.0f;
      if (o.frame <= 0.0f) {
        o.frame = 0.0f;
        o.state = 1;
      }
      break;
    default: taskKill(task); return;
  }
  // The collision is registered without the motion, so it stays at the placed position while the
  // drawn door moves.
  PlaceAndRegister(task, 2500.0f, false);
}

// ---- The contact-played model.

void ContactExec(TaskRecord* task) {
  StageObject& o = Obj(task)->head;
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      // Any contact starts the motion, not just the player's. BlinkExec, by contrast, asks
      // stageObjectPlayerTouch.
      if (o.contacts) {
        SoundUnlessDemo(o, 16);
        o.state = 2;
      }
      break;
    case 2:
      if (PlayToEnd(o)) o.state = 3;
      break;
    // The last frame is held for good. The task goes on placing and registering the model in that
    // pose.
    case 3: break;
    default: taskKill(task); return;
  }
  PlaceAndRegister(task, 80000.0f, true);
}

// ---- The signal platform: invisible and not solid until the signal.

TaskRecord* g_signal = nullptr;

void SignalExec(TaskRecord* task) {
  Area2Object* a = Obj(task);
  StageObject& o = a->head;
  if (o.state < 2) ++o.state;
  const float d2 = stageObjectPlaceBegin(&o, true);
  if (d2 < 40000.0f) {
    // The draw entry is made before the signal too; SignalDisplay is what keeps the platform
    // unseen. The flag gates both drawing and collision, so the two appear together.
    Entry(task, o);
    if ((a->flags & kSignalled) && o.mesh)
      collisionEntryMeshModelKpMotion(o.mesh, nullptr, 0.0f, &o.contacts, task->id, nullptr);
  } else {
    o.contacts = nullptr;
  }
  stageObjectPlaceEnd();
}

void SignalDisplay(TaskRecord* task) {
  Area2Object* a = Obj(task);
  if (!(a->flags & kSignalled) || !a->head.tree) return;
  kpSet3DControl(0);
  if (a->head.textures) kpSetTextureList(a->head.textures);
  kpCnkEasyDrawObject(a->head.tree);
}

void SignalDestroy(TaskRecord* task) {
  // The slot is emptied before the object goes, so a later area2ObjectSignal cannot write to a
  // destroyed task. A slot that already names another platform is left alone.
  if (g_signal == task) g_signal = nullptr;
  Destroy(task);
}

// ---- The looping machines.

void PosedMachineExec(TaskRecord* task) {
  Area2Object* a = Obj(task);
  StageObject& o = a->head;
  // The first two runs only raise the state from 0 to 2, so looping starts on the third and frame
  // 0 is held until then.
  if (o.state < 2)
    ++o.state;
  else
    Loop(o);
  const float d2 = stageObjectPlaceBegin(&o, true);
  if (d2 < 62500.0f) {
    Entry(task, o);
    // The mesh and the second model get the same motion and frame as the drawing, which keeps both
    // on the moving parts. Their contacts go to separate lists.
    if (o.mesh) collisionEntryMeshModel(o.mesh, Motion(o), o.frame, &o.contacts, task->id, nullptr);
    if (a->model2) collisionEntryModel(a->model2, Motion(o), o.frame, &a->contacts2, task->id, nullptr);
  } else {
    o.contacts = a->contacts2 = nullptr;
  }
  stageObjectPlaceEnd();
}

void MachineExec(TaskRecord* task) {
  StageObject& o = Obj(task)->head;
  if (o.state < 2)
    ++o.state;
  else
    Loop(o);
  PlaceAndRegister(task, 40000.0f, true);
}

// ---- The hinged door: swings away from the player's direction, closes once the player is 100 units away.

void HingedExec(TaskRecord* task) {
  StageObject& o = Obj(task)->head;
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      if (o.contacts) {
        // Angles are whole numbers with 65536 to a full turn, so 16384 becomes pi / 2 radians.
        const float angle = static_cast<float>(o.angle[1]) * 2.0f * kPi / 65536.0f;
        const Vector3* v = stagePlayerVelocity();
        // This projects the player's velocity on the door's horizontal facing (sin, cos). At angle
        // 0 the result is v->z, and at 16384 it is v->x. Without a velocity it counts as 0.
        const float dot = v ? v->x * std::sin(angle) + v->z * std::cos(angle) : 0.0f;
        // A negative z scale mirrors the door, so the same motion swings the other way. Taking
        // fabs first makes the sign depend on this push alone and not on an earlier opening.
        o.scale.z = dot > 0.0f ? -std::fabs(o.scale.z) : std::fabs(o.scale.z);
        SoundUnlessDemo(o, 4);
        o.state = 2;
      }
      break;
    case 2:
      if (PlayToEnd(o)) o.state = 3;
      break;
    case 3:
      // The limit is 100 units squared. Like the proximity door, this one must close fully before
      // a new contact is looked at.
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
  // Drawn under the mirrored scale; the collision under the unmirrored one.
  const float d2 = stageObjectPlaceBegin(&o, true);
  // The placing is closed at once because only its distance is needed below; the collision gets a
  // matrix of its own, with positive scales.
  stageObjectPlaceEnd();
  if (d2 < 80000.0f) {
    Entry(task, o);
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
    kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
    kpScale(nullptr, std::fabs(o.scale.x), std::fabs(o.scale.y), std::fabs(o.scale.z));
    RegisterModel(o, true);
    kpPopMatrix(1);
  } else {
    o.contacts = nullptr;
  }
}

// ---- The touch-played model that blinks out.

void BlinkExec(TaskRecord* task) {
  Area2Object* a = Obj(task);
  StageObject& o = a->head;
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      if (stageObjectPlayerTouch(o.contacts)) {
        if (!Demo()) area2PlaySound(task, o.cue, &o.position);
        o.state = 2;
      }
      break;
    case 2:
      if (PlayToEnd(o)) o.state = 3;
      break;
    case 3:
      // The finished pose stays for 90 runs. The counter is then reset because the blinking state
      // uses it again from 0.
      if (++o.counter >= 90) {
        o.counter = 0;
        o.state = 4;
      }
      break;
    case 4:
      ++o.counter;
      // Blinking lasts 60 runs. On the next one the hidden bit is cleared and state 5 is set,
      // which has no case, so the run after that kills the task.
      if (o.counter > 60) {
        a->flags &= ~kHidden;
        // The pattern repeats every seven runs, three hidden and four shown: counts 7, 8 and 9 are
        // hidden, 10 to 13 are shown.
        o.state = 5;
      } else if (o.counter % 7 <= 2) {
        a->flags |= kHidden;
      } else {
        a->flags &= ~kHidden;
      }
      break;
    default: taskKill(task); return;
  }
  PlaceAndRegister(task, 2500.0f, true);
}

void BlinkDisplay(TaskRecord* task) {
  // Only the drawing is skipped. BlinkExec still registers the collision, so the model can be
  // touched while it is blinked out.
  if (Obj(task)->flags & kHidden) return;
  Display0(task);
}

// ---- The kicked spinning prop and the kickable prop.

float Random01() { return static_cast<float>(std::rand() & 0x7FFF) / 32767.0f; }

// The first contact's reading: a = the collider's speed along its direction.
void Kick(Area2Object* a, const ContactRecord* c, float lift) {
  Vector3 d{0.0f, 0.0f, 0.0f};
  float speed = 0.0f;
  // Without model detail the direction and speed stay 0, so the prop gets no push and simply falls
  // once Fly runs.
  if (c->type == kContactModel && c->detail) {
    const auto* detail = static_cast<const ContactDetail*>(c->detail);
    d = detail->otherDirection;
    speed = detail->otherSpeed;
  }
  // The upward part comes from the speed and the lift, not from d.y. A speed of 2 along +x with
  // lift 0.5 gives (2.4, 1.2, 0).
  a->velocity = {d.x * speed * 1.2f, speed * 1.2f * lift, d.z * speed * 1.2f};
  // The counter becomes the flight timer that Fly advances.
  a->head.counter = 0;
}

void Fly(Area2Object* a, s32 step) {
  StageObject& o = a->head;
  for (s32 k = 0; k < 3; ++k) o.angle[k] += a->spin[k];
  o.counter += step;
  o.position.x += a->velocity.x;
  // Gravity is taken off before the height moves, so an upward speed of 1.2 raises the prop by
  // 1.102 in the first run.
  a->velocity.y -= 0.098f;
  o.position.y += a->velocity.y;
  o.position.z += a->velocity.z;
}

// The placing of both props: nothing drawn outside the near wedge.
void PropPlace(TaskRecord* task, TaskCallback display, bool withMotion) {
  StageObject& o = Obj(task)->head;
  if (!viewInNear(&o.position)) {
    // With no display callback nothing is drawn while the prop is out of view. The callback is put
    // back at the end of a run that finds it in view again.
    task->display = nullptr;
    return;
  }
  const float d2 = stageObjectPlaceBegin(&o, true);
  Entry(task, o, withMotion);
  // Only a prop at rest collides. Once it is flying its contacts are cleared and it is no longer
  // registered.
  if (o.state == 0 && d2 < 2500.0f)
    RegisterModel(o, withMotion);
  else
    o.contacts = nullptr;
  stageObjectPlaceEnd();
  task->display = display;
}

void SpinDisplay(TaskRecord* task) { Display400(task); }

void SpinExec(TaskRecord* task) {
  Area2Object* a = Obj(task);
  StageObject& o = a->head;
  if (o.state == 0) {
    if (const ContactRecord* c = o.contacts) {
      // A contact with something other than the player still moves the prop to state 1, but
      // without a kick, new spin or sound.
      if (c->otherOwner == kTaskIdPlayer) {
        Kick(a, c, 0.5f);
        // The spins are random angle steps per run. The largest here, 600 of 65536, is about 3.3
        // degrees.
        a->spin[0] = static_cast<s32>(Random01() * 600.0f);
        a->spin[1] = static_cast<s32>(Random01() * 800.0f);
        a->spin[2] = static_cast<s32>(Random01() * 1000.0f);
        SoundUnlessDemo(o, 16);
      }
      o.state = 1;
    }
  } else if (o.state == 1) {
    // The timer advances by 2, so it reaches 90 after 45 runs and the prop is removed in that same
    // run.
    Fly(a, 2);
    if (o.counter > 89) {
      taskKill(task);
      return;
    }
  }
  Loop(o);
  PropPlace(task, SpinDisplay, true);
}

void KickDisplay(TaskRecord* task) {
  Area2Object* a = Obj(task);
  if (a->uvAnim && a->head.tree) uvAnimStep(a->head.tree, a->uvAnim);
  kpSet3DControl(0x400);
  if (a->head.textures) kpSetTextureList(a->head.textures);
  if (a->head.tree) kpCnkEasyDrawObject(a->head.tree);
}

void KickExec(TaskRecord* task) {
  Area2Object* a = Obj(task);
  StageObject& o = a->head;
  if (o.state == 0) {
    // A demo blocks the whole kick here, while SpinExec only loses its sound.
    if (stageObjectPlayerTouch(o.contacts) && !Demo()) {
      Kick(a, o.contacts, 0.5f);
      a->spin[0] = 300;
      a->spin[1] = 400;
      a->spin[2] = 500;
      o.state = 1;
    }
  } else if (o.state == 1) {
    // The timer advances by 1 from 0, so state 2 comes after 31 runs of flight and the task is
    // killed on the run after.
    Fly(a, 1);
    if (o.counter >= 31) o.state = 2;
  } else {
    taskKill(task);
    return;
  }
  PropPlace(task, KickDisplay, false);
}

// ---- The view-facing animated model.

void FacingExec(TaskRecord* task) {
  StageObject& o = Obj(task)->head;
  if (o.state == 0)
    o.state = 1;
  else
    Loop(o);
  kpPushMatrix(nullptr);
  // No rotation is applied, because FacingDisplay would discard it. The matrix is stored in the
  // task by hand, since this kind does not use stageObjectPlaceBegin.
  kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
  kpScale(nullptr, o.scale.x, o.scale.y, o.scale.z);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  if (stageDistToPlayerSq(&o.position) < 2500.0f) Entry(task, o, false);
  kpPopMatrix(1);
}

void FacingDisplay(TaskRecord* task) {
  StageObject& o = Obj(task)->head;
  if (!viewInNear(&o.position)) return;
  kpSet3DControl(0);
  // The rotation is cleared (the column lengths kept as the scale), so the model faces the view.
  Matrix44 m;
  kpGetMatrix(&m);
  for (s32 c = 0; c < 3; ++c) {
    const float len =
        std::sqrt(m.m[4 * c] * m.m[4 * c] + m.m[4 * c + 1] * m.m[4 * c + 1] + m.m[4 * c + 2] * m.m[4 * c + 2]);
    // Each column is replaced by its length on the diagonal: (0, 0, -2) in column 0 becomes (2, 0,
    // 0). Elements 12 to 14 are untouched, so the position survives.
    for (s32 r = 0; r < 3; ++r) m.m[4 * c + r] = r == c ? len : 0.0f;
  }
  kpPushMatrix(nullptr);
  kpSetMatrix(nullptr, &m);
  DrawPosed(o);
  kpPopMatrix(1);
}

// ---- The texture-animated decoration.

void DecorationExec(TaskRecord* task) {
  StageObject& o = Obj(task)->head;
  stageObjectPlaceBegin(&o, true);
  // The range is measured from the view and not from the player, and no collision is registered.
  if (stageDistToViewSq(&o.position) < 2500.0f) Entry(task, o, false);
  stageObjectPlaceEnd();
}

void DecorationDisplay(TaskRecord* task) {
  Area2Object* a = Obj(task);
  // Its own Easy light, in effect until the next stageLightsApply.
  kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
  kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkEasySetLightIntensity(1.0f, 0.5f);
  // The texture animation advances in the display callback, so it moves on with each drawing
  // rather than with each run of the task.
  if (a->uvAnim && a->head.tree) uvAnimStep(a->head.tree, a->uvAnim);
  kpSet3DControl(0x400);
  if (a->head.textures) kpSetTextureList(a->head.textures);
  if (a->head.tree) kpCnkEasyDrawObject(a->head.tree);
}

// ---- The touch-triggered vanishing model.

void VanishExec(TaskRecord* task) {
  Area2Object* a = Obj(task);
  StageObject& o = a->head;
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      // Nothing rewinds the frame on touch, so a looping model plays on to its end from wherever
      // the loop had got to.
      if (a->flags & kModeLoop) Loop(o);
      if (stageObjectPlayerTouch(o.contacts)) {
        // Also while a demo runs.
        soundPlayEffect(0, task, 0, 17, 22, -1);
        o.state = 2;
      }
      break;
    case 2:
      // A still model skips the motion and goes straight to state 3, which has no case, so the
      // next run removes it.
      if ((a->flags & kModeStill) || PlayToEnd(o)) o.state = 3;
      break;
    default: taskKill(task); return;
  }
  PlaceAndRegister(task, 2500.0f, !(a->flags & kModeStill));
}

void VanishDisplay(TaskRecord* task) {
  Area2Object* a = Obj(task);
  StageObject& o = a->head;
  if (!viewInNear(&o.position) || !o.tree) return;
  kpSet3DControl(0);
  // Textures are animated only for models taken from the second lists' tables.
  if ((a->flags & kModeSecondTables) && a->uvAnim) uvAnimStep(o.tree, a->uvAnim);
  if (o.textures) kpSetTextureList(o.textures);
  if ((a->flags & kModeStill) || !o.motion)
    kpCnkEasyDrawObject(o.tree);
  else
    zbDrawMotion(o.tree, Motion(o), o.frame, 1);
}

// ---- The path vehicles.

constexpr float kVehicleNearSq = 360000.0f;
// Squared distance for the horn: 300 units.
constexpr float kHornSq = 90000.0f;
// How far ahead on the path the horn looks, in motion frames.
constexpr float kHornAhead = 30.0f;

// One slot per path, so a path carries at most one registered vehicle. Both arrays are set and
// cleared together.
TaskRecord* g_vehicles[kArea2Paths];
u8 g_busy[kArea2Paths];

Area2Vehicle* Vehicle(TaskRecord* t) { return reinterpret_cast<Area2Vehicle*>(t); }
float VehicleLast(const Area2Vehicle* v) { return v->motion ? static_cast<float>(v->motion->frameCount) - 1.0f : 0.0f; }

void PathPose(const Area2Vehicle* v, float frame, Point3* position, s32* angle) {
  // Without a motion the outputs keep what the caller put in them. The frame must be selected with
  // kpMotionBegin before the position and angle are calculated.
  if (!v->motion) return;
  kpMotionBegin(v->motion, frame);
  kpMotionCalcPosition(position, 0);
  if (angle) kpMotionCalcAngle(angle, 0);
}

struct VehicleSource {
  s32 path;
  s32 startFrame;
};

void VehicleInit(TaskRecord* task, s32 argument) {
  const VehicleSource& src = *reinterpret_cast<const VehicleSource*>(static_cast<intptr_t>(argument));
  const Area2Table& t = *area2Table();
  Area2Vehicle* v = Vehicle(task);
  v->path = src.path;
  v->tree = areaTablePtr<ObjectNode>(t.vehicleTree, 4);
  v->textures = areaTablePtr<TextureList>(t.vehicleTextures, 4);
  v->motion = areaTablePtr<MotionRecord>(t.pathMotions[src.path]);
  if (CollisionDefNode* def = areaTablePtr<CollisionDefNode>(t.vehicleModel))
    v->model = collisionCreateModel(8, 1, 0, def);
  // Paths 0 and 1 use the early mesh, paths 2 and 3 the late one.
  if (CollisionDefNode* def = areaTablePtr<CollisionDefNode>(src.path >= 2 ? t.vehicleMeshLate : t.vehicleMeshEarly))
    v->mesh = collisionCreateMeshModel(def);
  v->frame = static_cast<float>(src.startFrame);
  // The pose at the start frame is worked out before the engine sound starts, because the sound is
  // given this position.
  PathPose(v, v->frame, &v->position, v->angle);
  if (!Demo()) v->engine = area2PlaySound(task, 12, &v->position);
}

void VehicleHorn(Area2Vehicle* v) {
  // No horn is considered once the look-ahead would reach the end. With a last frame of 299, frame
  // 269 is already too late.
  if (!v->motion || v->frame + kHornAhead >= VehicleLast(v) || !taskGet(kTaskIdPlayer)) return;
  Point3 ahead = v->position;
  PathPose(v, v->frame + kHornAhead, &ahead, nullptr);
  // The distance is taken from the point the vehicle will reach 30 frames on, so the warning comes
  // before the vehicle does.
  if (stageDistToPlayerSq(&ahead) < kHornSq) {
    // The flag limits the horn to one sound per approach. It is cleared when the point ahead is
    // out of range again.
    if (!v->horn) {
      area2PlaySound(&v->task, 43, &ahead);
      v->horn = 1;
    }
  } else {
    v->horn = 0;
  }
}

void VehicleExec(TaskRecord* task) {
  Area2Vehicle* v = Vehicle(task);
  if (v->state == 0) {
    v->state = 1;
  } else if (v->state == 1) {
    v->frame += 1.0f;
    // The last pose is still placed and registered in this run; the task is killed on the next.
    if (v->frame >= VehicleLast(v)) v->state = 2;
  } else {
    taskKill(task);
    return;
  }
  PathPose(v, v->frame, &v->position, v->angle);
  kpPushMatrix(nullptr);
  task->flags |= kTaskMatrixValid;
  // The matrix is stored without the vehicle's own placement, because the path motion supplies
  // position and angle for both drawing and collision.
  kpGetMatrix(&task->matrix);
  if (stageDistToPlayerSq(&v->position) < kVehicleNearSq) {
    if (v->model) collisionEntryModelKpMotion(v->model, v->motion, v->frame, &v->contacts, task->id, nullptr);
    if (v->mesh) collisionEntryMeshModelKpMotion(v->mesh, v->motion, v->frame, &v->meshContacts, task->id, nullptr);
  } else {
    v->contacts = v->meshContacts = nullptr;
  }
  kpPopMatrix(1);
  sprayProbeAddPoint(&v->position);
  if (v->engine) {
    // A finished sound is killed and its pointer dropped, so it is not updated again. Until then
    // the source follows the vehicle, except during a demo.
    if (v->engine->finished) {
      taskKill(&v->engine->task);
      v->engine = nullptr;
    } else if (!Demo()) {
      soundSourceUpdate(v->engine, &v->position.x);
    }
  }
  VehicleHorn(v);
}

void VehicleDisplay(TaskRecord* task) {
  Area2Vehicle* v = Vehicle(task);
  kpSet3DControl(0x400);
  if (v->textures) kpSetTextureList(v->textures);
  if (v->tree && v->motion) zbCnkDrawMotion(v->tree, v->motion, v->frame);
  // The vehicle itself is drawn at any distance. Only the replay is limited, to 600 units from the
  // view.
  if (stageDistToViewSq(&v->position) < kVehicleNearSq)
    stageObjectReplay(task, stageMotionReplayDrawIn<0>, stageMotionReplayCopy<Area2Vehicle>, sizeof(StageMotionReplay));
}

void VehicleDestroy(TaskRecord* task) {
  Area2Vehicle* v = Vehicle(task);
  taskIdFree(task->id);
  // The path is released only if its slot still names this task, so another vehicle recorded there
  // keeps its path.
  if (v->path >= 0 && v->path < kArea2Paths && g_vehicles[v->path] == task) {
    g_vehicles[v->path] = nullptr;
    g_busy[v->path] = 0;
  }
  if (v->model) collisionFreeModel(v->model);
  if (v->mesh) collisionFreeMeshModel(v->mesh);
  v->model = nullptr;
  v->mesh = nullptr;
}

}  // namespace

// ---- Creators.

TaskRecord* area2ProximityDoorCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue) {
  return Create(parent, {record, cue, false, 0x10, 0, false}, DoorExec, Display400);
}

TaskRecord* area2ContactModelCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue) {
  return Create(parent, {record, cue, false, 0x10, 0, false}, ContactExec, Display400);
}

TaskRecord* area2SignalPlatformCreate(TaskRecord* parent, ScaledPlacement* record) {
  TaskRecord* t = Create(parent, {record, -1, false, 0, 0, true}, SignalExec, SignalDisplay, SignalDestroy);
  if (t) g_signal = t;
  return t;
}

TaskRecord* area2PosedMachineCreate(TaskRecord* parent, ScaledPlacement* record) {
  TaskRecord* t = Create(parent, {record, -1, false, 0, 0, true}, PosedMachineExec, Display0);
  if (!t) return nullptr;
  Area2Object* a = Obj(t);
  // This definition is one fixed entry for all posed machines, not looked up by type. It is
  // created under the same translation and rotation that Init uses.
  if (CollisionDefNode* def = areaTablePtr<CollisionDefNode>(area2Table()->machineModel)) {
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, a->head.position.x, a->head.position.y, a->head.position.z);
    kpRotateXYZ(nullptr, a->head.angle[0], a->head.angle[1], a->head.angle[2]);
    a->model2 = collisionCreateModel(8, 1, 0, def);
    kpPopMatrix(1);
  }
  return t;
}

TaskRecord* area2HingedDoorCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue) {
  return Create(parent, {record, cue, false, 0x10, 0x5555, false}, HingedExec, Display400);
}

TaskRecord* area2MachineCreate(TaskRecord* parent, ScaledPlacement* record) {
  return Create(parent, {record, -1, false, 8, 0, false}, MachineExec, Display0);
}

TaskRecord* area2BlinkModelCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue) {
  return Create(parent, {record, cue, false, 0x10, 0, false}, BlinkExec, BlinkDisplay);
}

TaskRecord* area2SpinPropCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue) {
  TaskRecord* t = Create(parent, {record, cue, false, 0x10, 0, false}, SpinExec, SpinDisplay);
  if (!t) return nullptr;
  StageObject& o = Obj(t)->head;
  // Types 51 to 53 take entries 0 to 2 of the spin motions in place of the motion Init set, so
  // lastFrame has to be worked out again.
  if (record->type >= 51 && record->type <= 53) {
    o.motion = areaTablePtr<ZbMotion>(area2Table()->spinMotions[record->type - 51], 8);
    Obj(t)->lastFrame = LastFrame(o);
  }
  o.frame = 0.0f;
  return t;
}

TaskRecord* area2FacingModelCreate(TaskRecord* parent, ScaledPlacement* record) {
  return Create(parent, {record, -1, false, 0, 0, false}, FacingExec, FacingDisplay);
}

TaskRecord* area2KickPropCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue) {
  return Create(parent, {record, cue, true, 0x10, 0, false}, KickExec, KickDisplay);
}

TaskRecord* area2DecorationCreate(TaskRecord* parent, ScaledPlacement* record) {
  return Create(parent, {record, -1, true, 0, 0, false}, DecorationExec, DecorationDisplay, Destroy, 0x20);
}

TaskRecord* area2VanishModelCreate(TaskRecord* parent, ScaledPlacement* record, u32 mode) {
  TaskRecord* t =
      Create(parent, {record, 22, (mode & kModeSecondTables) != 0, 0x10, 0, false}, VanishExec, VanishDisplay);
  // Init does not see the mode, so it is stored after creation. Only the choice of tables has to
  // be known earlier, through the Source.
  if (t) Obj(t)->flags = mode;
  return t;
}

// Returned by reference, so a caller can replace or clear the slot as well as read it.
TaskRecord*& area2SignalSlot() { return g_signal; }

void area2ObjectSignal() {
  // A signal sent while no platform exists is not remembered. With several platforms, the slot's
  // current one gets it.
  if (g_signal) Obj(g_signal)->flags |= kSignalled;
}

// ---- The path vehicles.

void area2VehicleRequest(TaskRecord* parent, s32 row) {
  if (row < 0 || row >= kArea2VehicleRows || !parent) return;
  const Area2VehicleRow& r = area2Table()->vehicleRows[row];
  // A request for an occupied path is dropped, not queued. Row 0 starts path 1 at frame 407; while
  // that vehicle lives, row 3, also on path 1, does nothing.
  if (r.path < 0 || r.path >= kArea2Paths || area2PathBusy(r.path)) return;
  const VehicleSource src{r.path, r.startFrame};
  TaskRecord* v = stageObjectCreate(parent, VehicleExec, VehicleDisplay, VehicleInit, VehicleDestroy, kArea2VehicleSize,
                                    kIdObjectFirst, kIdObjectLast, &src, 0);
  if (!v) return;
  // The path is marked busy only after creation has succeeded, so a failed request leaves it free.
  g_vehicles[r.path] = v;
  g_busy[r.path] = 1;
}

// A path outside the range reads as not busy, so callers must check the range themselves, as
// area2VehicleRequest does.
s32 area2PathBusy(s32 path) { return path >= 0 && path < kArea2Paths ? g_busy[path] : 0; }

TaskRecord* area2PathVehicle(s32 path) { return path >= 0 && path < kArea2Paths ? g_vehicles[path] : nullptr; }

void area2VehiclesReset() {
  // A vehicle that still lives keeps its path; an entry whose task is gone is forgotten.
  for (s32 p = 0; p < kArea2Paths; ++p)
    if (!g_vehicles[p] || taskGet(g_vehicles[p]->id) != g_vehicles[p]) {
      // This also clears a busy mark that has no vehicle behind it, so the path accepts requests
      // again.
      g_vehicles[p] = nullptr;
      g_busy[p] = 0;
    }
}
