// The motion actors: moving scenery (vehicles, machines) that plays a keyed motion, sounds as the player
// passes it, flashes its lamps and fades out as the camera comes close.
#include <cmath>
#include <cstring>

#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr s32 kActorBank = 17;
constexpr float kPi = 3.14159265358979f;

MotionActor* actorOf(TaskRecord* t) { return reinterpret_cast<MotionActor*>(t); }
const MotionRecord* motionOf(const MotionActor* a) { return static_cast<const MotionRecord*>(a->head.motion); }
// The highest frame index, not the count: 60 frames give 59. Without a motion it is 0.
float lastFrame(const MotionActor* a) {
  const MotionRecord* m = motionOf(a);
  return m && m->frameCount > 0 ? static_cast<float>(m->frameCount - 1) : 0.0f;
}

// Built on the stack of objMotionActorCreate and passed to actorInit by address, so it must be
// copied from during creation. actor must not be null, as the init reads the play mode, phase and
// speed through it.
struct ActorSource {
  ObjectNode* tree;
  ObjectNode* tree2;
  const MotionRecord* motion;
  TextureList* textures;
  CollisionDefNode* meshDef;
  CollisionDefNode* modelDef;
  const VolumeObjectTemplate* volume;
  s32 cue;
  float radius;
  s32 wedge;
  s32 lamps;
  ActorRecord* actor;
};

void actorInit(TaskRecord* task, s32 argument) {
  const ActorSource* s = reinterpret_cast<const ActorSource*>(static_cast<intptr_t>(argument));
  MotionActor* a = actorOf(task);
  a->head.tree = s->tree;
  a->tree2 = s->tree2;
  a->head.motion = s->motion;
  a->head.textures = s->textures;
  a->head.scale = {1.0f, 1.0f, 1.0f};
  // The two definitions are not interchangeable: a mesh is accepted in meshDef only and any other
  // kind in modelDef only. A definition of the wrong kind is skipped without an error.
  if (s->meshDef && s->meshDef->kind == kCollisionShapeMesh) a->head.mesh = collisionCreateMeshModel(s->meshDef);
  if (s->modelDef && s->modelDef->kind != kCollisionShapeMesh)
    a->head.model = collisionCreateModel(8, 1, 0, s->modelDef);
  if (s->volume) a->volume = volumeObjectCreate(s->volume);
  a->head.cue = s->cue;
  a->head.bank = kActorBank;
  a->radiusSq = s->radius * s->radius;
  a->wedge = s->wedge;
  a->actor = s->actor;
  a->head.record = s->actor;
  a->playMode = s->actor->playMode;
  // Modes 0 to 2 play at once; higher ones wait in state 0 until objMotionActorStart is called.
  a->head.state = a->playMode <= 2 ? 1 : 0;
  const float frames = s->motion ? static_cast<float>(s->motion->frameCount) : 0.0f;
  // phase counts ten-thousandths of the motion: 5000 with 120 frames starts at frame 60. speed
  // below counts hundredths of a frame per exec, so 50 advances by 0.5.
  a->head.frame = frames * static_cast<float>(s->actor->phase) * 0.0001f;
  a->step = static_cast<float>(s->actor->speed) * 0.01f;
  a->armed = 1;
  a->lampScale = 1.0f;
  // The lamps are the fifth and sixth children of the tree. Both are set or neither, which is why
  // testing lamps[0] is enough elsewhere.
  if (s->lamps && s->tree) {
    ObjectNode* c[6] = {};
    s32 n = 0;
    for (ObjectNode* node = s->tree->child; node && n < 6; node = node->sibling) c[n++] = node;
    if (n == 6) {  // more than five children
      a->lamps[0] = c[4];
      a->lamps[1] = c[5];
    }
  }
}

// kpMotionBegin selects the motion and frame that the two calls after it evaluate, so it must come
// first. A waiting actor takes its position only.
void pose(MotionActor* a, bool angles) {
  const MotionRecord* m = motionOf(a);
  if (!m) return;
  kpMotionBegin(m, a->head.frame);
  kpMotionCalcPosition(&a->head.position, 0);
  if (angles) kpMotionCalcAngle(a->head.angle, 0);
}

// Inside the wedge whose edges are the Y angle plus and minus half its width.
bool inWedge(const MotionActor* a, const Point3* player) {
  const float dx = player->x - a->head.position.x, dz = player->z - a->head.position.z;
  const float heading = std::atan2(dx, dz);
  // A full turn is 65536 angle units, so 16384 is a quarter turn. The wedge is halved in the same
  // conversion: a width of 16384 reaches 45 degrees to each side.
  const float centre = static_cast<float>(a->head.angle[1]) * 2.0f * kPi / 65536.0f;
  const float half = static_cast<float>(a->wedge) * kPi / 65536.0f;
  // The difference is brought into plus or minus half a turn, so the wedge also works across the
  // seam: heading -170 and centre 170 degrees give -340, which becomes 20.
  float d = std::fmod(heading - centre, 2.0f * kPi);
  if (d > kPi) d -= 2.0f * kPi;
  if (d < -kPi) d += 2.0f * kPi;
  return std::fabs(d) < half;
}

// Sounds once per approach. Firing clears armed, and only a call that finds the player outside the
// radius sets it again; while a sound is playing nothing is checked. A player who enters the
// radius outside the wedge leaves the actor armed and can still set it off by moving into the
// wedge.
void passBy(MotionActor* a) {
  if (a->head.sound || charaHooks().demoPlayWord()) return;
  const Point3* player = stagePlayerPoint();
  const float dx = player->x - a->head.position.x, dy = player->y - a->head.position.y,
              dz = player->z - a->head.position.z;
  if (dx * dx + dy * dy + dz * dz >= a->radiusSq) {
    a->armed = 1;
    return;
  }
  if (!a->armed || !inWedge(a, player)) return;
  stageObjectSoundStart(&a->head, kActorBank, a->head.cue);
  a->armed = 0;
  if (a->lamps[0]) a->flash = 1;
}

// flash 1 grows the lamps and flash 2 shrinks them. From 1.0 eight steps reach 3.0, and the ninth
// passes it, is clamped and turns the direction; the way back takes nine more, so a flash lasts 18
// execs. The scale is written into the tree's own nodes.
void lampStep(MotionActor* a) {
  if (!a->flash || !a->lamps[0]) return;
  if (a->flash == 1) {
    a->lampScale += 0.25f;
    if (a->lampScale > 3.0f) {
      a->lampScale = 3.0f;
      a->flash = 2;
    }
  } else {
    a->lampScale -= 0.25f;
    if (a->lampScale < 1.0f) {
      a->lampScale = 1.0f;
      a->flash = 0;
    }
  }
  for (ObjectNode* lamp : a->lamps)
    for (float& s : lamp->scale) s = a->lampScale;
}

// head must stay first for the casts from DisplayEntry. The frame is copied as a value, so the
// entry keeps the pose it was recorded with while the actor plays on.
struct ActorReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  const MotionRecord* motion;
  float frame;
};
static_assert(sizeof(ActorReplay) == 92);

void actorReplayDraw(DisplayEntry* e) {
  const ActorReplay* r = reinterpret_cast<const ActorReplay*>(e);
  if (!r->tree || !r->motion) return;
  kpSet3DControl(0x400);
  if (r->textures) kpSetTextureList(r->textures);
  zbCnkDrawMotion(r->tree, r->motion, r->frame);
}
void actorReplayCopy(TaskRecord* task, DisplayEntry* e) {
  ActorReplay* r = reinterpret_cast<ActorReplay*>(e);
  const MotionActor* a = actorOf(task);
  r->tree = a->head.tree;
  r->textures = a->head.textures;
  r->motion = motionOf(a);
  r->frame = a->head.frame;
}

void place(TaskRecord* task, MotionActor* a) {
  const float d2 = stageDistToPlayerSq(&a->head.position);
  kpPushMatrix(nullptr);
  task->flags |= kTaskMatrixValid;
  // Stored before the actor's own translation and rotation. The motion passed to the collision
  // calls already carries the position, so adding it here would apply it twice.
  kpGetMatrix(&task->matrix);
  const MotionRecord* m = motionOf(a);
  if (a->head.model)
    collisionEntryModelKpMotion(a->head.model, m, a->head.frame, &a->head.contacts, task->id, nullptr);
  else
    a->head.contacts = nullptr;
  if (d2 < kObjReplay110) {
    if (a->head.mesh) collisionEntryMeshModelKpMotion(a->head.mesh, m, a->head.frame, nullptr, task->id, nullptr);
    // volumeObjectEntry is given no motion, so the volume needs the actor's position and angles on
    // the matrix stack.
    kpTranslate(nullptr, a->head.position.x, a->head.position.y, a->head.position.z);
    kpRotateXYZ(nullptr, a->head.angle[0], a->head.angle[1], a->head.angle[2]);
    if (a->volume) volumeObjectEntry(a->volume, &a->volumeFlag);
  }
  kpPopMatrix(1);
  if (a->actor && a->actor->sprayProbe) sprayProbeAddPoint(&a->head.position);
  if (d2 < kObjReplay50) stageObjectReplay(task, actorReplayDraw, actorReplayCopy, sizeof(ActorReplay));
}

void actorDisplay(TaskRecord* task) {
  MotionActor* a = actorOf(task);
  if (!a->head.tree || !a->head.motion) return;
  if (!viewInMid(&a->head.position)) return;
  const float d = stageDistToViewSq(&a->head.position);
  // Squared distance: nearer than 25 units nothing is drawn.
  if (d < 625.0f) return;
  stageObjectDisplayBegin(&a->head.position, kWedgeNone, 0xC20, a->head.textures);
  kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
  // The first value goes from 0 at 60 units to -1 at 25, where drawing stops: d 625 gives 2975 /
  // 2975. It is linear in the squared distance, so -0.5 falls at d 2112.5.
  const float argb[4] = {d < 3600.0f ? (3600.0f - d) * -(1.0f / 2975.0f) : 0.0f, 0.0f, 0.0f, 0.0f};
  kpSetConstantMaterial(argb);
  // The lamp nodes normally ignore their scale. The flag is cleared for this draw alone, so that
  // the size set by lampStep shows, and is set again afterwards.
  const bool flashing = a->flash != 0 && a->lamps[0];
  if (flashing)
    for (ObjectNode* lamp : a->lamps) lamp->flags &= ~kNodeNoScale;
  zbCnkDrawMotion(a->head.tree, motionOf(a), a->head.frame);
  if (flashing)
    for (ObjectNode* lamp : a->lamps) lamp->flags |= kNodeNoScale;
  kpSet3DControl(0);
}

// The record's link is compared with this task before it is cleared: the exec's end state drops
// the link before taskKill, so a new actor may already hold the record by now.
void actorDestroy(TaskRecord* task) {
  MotionActor* a = actorOf(task);
  if (a->volume) volumeObjectFree(a->volume);
  a->volume = nullptr;
  // A record must not point at a freed actor: the actor can then be made again from it.
  if (a->actor && a->actor->actor == task) a->actor->actor = nullptr;
  stageObjectRelease(&a->head);
}

}  // namespace

void objMotionActorExec(TaskRecord* task) {
  MotionActor* a = actorOf(task);
  StageObject& o = a->head;
  switch (o.state) {
    case 0: pose(a, false); break;
    case 1: {
      pose(a, true);
      passBy(a);
      o.frame += a->step;
      const float last = lastFrame(a);
      // The last frame itself is still played. With 60 frames and a step of 0.5, frame 59.0 passes
      // and 59.5 ends the run; a looping mode then restarts at 0, dropping the excess.
      if (o.frame > last) {
        switch (a->playMode) {
          case 0:
          case 3: o.frame = 0.0f; break;
          case 1:
          // Modes 1 and 4 hold the last frame: in state 2 the actor keeps its collision and
          // finishes a running flash, but passBy is no longer called and no new sound starts.
          case 4:
            o.frame = last;
            o.state = 2;
            break;
          default:
            o.frame = last;
            // The remaining modes end here. This exec still places the actor; the next one clears
            // the record's link and kills the task.
            o.state = 3;
            break;
        }
      }
      break;
    }
    case 2: break;
    default:
      if (a->actor) a->actor->actor = nullptr;
      taskKill(task);
      return;
  }
  stageObjectSoundUpdate(&o);
  lampStep(a);
  place(task, a);
}

// Has an effect only on an actor waiting in state 0, so repeated calls are harmless and one that
// holds its last frame is not started again.
void objMotionActorStart(TaskRecord* actor) {
  if (actor && actor->exec == objMotionActorExec && actorOf(actor)->head.state == 0) actorOf(actor)->head.state = 1;
}

TaskRecord* objMotionActorCreate(ObjectNode* tree, ObjectNode* tree2, const MotionRecord* motion, TextureList* textures,
                                 CollisionDefNode* meshDef, CollisionDefNode* modelDef,
                                 const VolumeObjectTemplate* volume, s32 cue, float radius, s32 wedge, s32 lamps,
                                 ActorRecord* actor) {
  // A record owns one actor at a time. The link is set only after creation succeeds, so a failed
  // call leaves the record free for another try.
  if (!actor || actor->actor) return nullptr;
  TaskRecord* group = taskGet(kTaskIdMotionActors);
  if (!group) return nullptr;
  const ActorSource src{tree, tree2, motion, textures, meshDef, modelDef, volume, cue, radius, wedge, lamps, actor};
  TaskRecord* t = stageObjectCreate(group, objMotionActorExec, actorDisplay, actorInit, actorDestroy, kMotionActorSize,
                                    kIdMotionActorFirst, kIdMotionActorLast, &src, 0);
  if (t) actor->actor = t;
  return t;
}
