// The short effects that hits leave: one-shot motions that fade out over their end, and the spark bursts
// whose sparks spin, spawn more sparks where they meet their prop, and end together.
#include <cmath>
#include <cstdlib>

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

constexpr float kPi = 3.14159265358979f;

// One row per effect kind. Kinds count from 1, so users index with kind - 1, and a kind outside 1
// to 3 would read past the table.
struct EffectKind {
  float scale;  // 0: none
  float fadeFrom;
  float fadeK;
  s32 drawMode;
};
constexpr EffectKind kEffectKinds[3] = {
    {1.5f, 50.0f, 1.0f / 28.0f, 0},
    {0.0f, 16.0f, 1.0f / 12.0f, 0},
    {0.0f, 9.0f, 1.0f / 5.0f, 1},
};

// Carries the creation arguments to the init functions. The bursts and sparks pass kind 0, which
// their init functions do not read.
struct PointSource {
  s32 kind;
  Point3 at;
};

EffectObject* effect(TaskRecord* t) { return reinterpret_cast<EffectObject*>(t); }

void effectInit(TaskRecord* task, s32 argument) {
  const PointSource* src = reinterpret_cast<const PointSource*>(static_cast<intptr_t>(argument));
  EffectObject* e = effect(task);
  const AreaEffectSet& set = areaEffectSet();
  e->kind = src->kind;
  // Kind and point are copied into the object and no pointer to the source is kept, because the
  // source is a local of the creating function.
  e->head.position = src->at;
  e->head.scale = {1.0f, 1.0f, 1.0f};
  if (e->kind == 3) {
    e->head.tree = set.effectTree2;
    e->head.motion = set.effectMotion2;
    // With no list here, drawEffect skips the texture call and the list already in force stays.
    e->head.textures = nullptr;
  } else {
    e->head.tree = set.effectTree1;
    e->head.motion = set.effectMotion1;
    e->head.textures = set.effectTextures;
  }
  // Kind 1 is enlarged to 1.5; a table scale of 0 leaves the 1.0 set above.
  const float s = kEffectKinds[e->kind - 1].scale;
  if (s > 0.0f) e->head.scale = {s, s, s};
  e->step = 1.0f;
}

// Holds what drawEffect needs, so replaying the entry does not touch the task, which may have
// ended by then.
struct EffectReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  const ZbMotion* motion;
  float frame;
  s32 kind;
};
static_assert(sizeof(EffectReplay) <= kDisplayEntryMaxSize);

// Shared by the live draw and the replay so that both look alike. The control word goes back to 0
// at the end, so the fade's setting does not reach later drawing.
void drawEffect(ObjectNode* tree, TextureList* textures, const ZbMotion* motion, float frame, s32 kind) {
  if (!tree || !motion) return;
  const EffectKind& k = kEffectKinds[kind - 1];
  if (textures) kpSetTextureList(textures);
  stageObjectFade(frame, k.fadeFrom, k.fadeK);
  zbDrawMotion(tree, motion, frame, k.drawMode);
  kpSet3DControl(0);
}

void effectReplayDraw(DisplayEntry* entry) {
  const EffectReplay* r = reinterpret_cast<const EffectReplay*>(entry);
  drawEffect(r->tree, r->textures, r->motion, r->frame, r->kind);
}
void effectReplayCopy(TaskRecord* task, DisplayEntry* entry) {
  EffectReplay* r = reinterpret_cast<EffectReplay*>(entry);
  EffectObject* e = effect(task);
  r->tree = e->head.tree;
  r->textures = e->head.textures;
  r->motion = static_cast<const ZbMotion*>(e->head.motion);
  r->frame = e->head.frame;
  r->kind = e->kind;
}

// State 0 shows frame 0 once, state 1 plays the motion, and state 2 falls to the default case and
// kills the task. The last frame is therefore still placed and shown before the task goes.
void effectExec(TaskRecord* task) {
  EffectObject* e = effect(task);
  StageObject& o = e->head;
  const ZbMotion* motion = static_cast<const ZbMotion*>(o.motion);
  const float last = static_cast<float>((motion ? motion->frameCount : 0) - 1);
  switch (o.state) {
    case 0: o.state = 1; break;
    case 1:
      o.frame += e->step;
      // With 30 frames last is 29: a step to 30 is set back to 29 and ends the play. A missing or
      // empty motion gives last = -1, so the first step ends it with the frame held at 0.
      if (o.frame > last) {
        o.frame = last < 0.0f ? 0.0f : last;
        o.state = 2;
      }
      break;
    // Returns at once, because the code below would go on using the killed task.
    default: taskKill(task); return;
  }
  stageObjectSoundUpdate(&o);
  // The flag asks for scaling only for a kind with a scale of its own. The result is the squared
  // distance tested for the replay.
  const float d2 = stageObjectPlaceBegin(&o, kEffectKinds[e->kind - 1].scale > 0.0f);
  stageObjectPlaceEnd();
  if (d2 < kObjReplay50) stageObjectReplay(task, effectReplayDraw, effectReplayCopy, sizeof(EffectReplay));
}

void effectDisplay(TaskRecord* task) {
  EffectObject* e = effect(task);
  if (!e->head.tree || !stageObjectDisplayBegin(&e->head.position, kWedgeNear, 0, nullptr)) return;
  drawEffect(e->head.tree, e->head.textures, static_cast<const ZbMotion*>(e->head.motion), e->head.frame, e->kind);
}

void effectDestroy(TaskRecord* task) { stageObjectRelease(&effect(task)->head); }

TaskRecord* effectCreate(TaskRecord* parent, s32 kind, float x, float y, float z) {
  const PointSource src{kind, {x, y, z}};
  return stageObjectCreate(parent, effectExec, effectDisplay, effectInit, effectDestroy, kEffectSize, kIdObjectFirst,
                           kIdObjectLast, &src, 0);
}

// ---- Spark burst and sparks.

SparkBurstObject* burst(TaskRecord* t) { return reinterpret_cast<SparkBurstObject*>(t); }
SparkObject* spark(TaskRecord* t) { return reinterpret_cast<SparkObject*>(t); }

void burstInit(TaskRecord* task, s32 argument) {
  burst(task)->position = reinterpret_cast<const PointSource*>(static_cast<intptr_t>(argument))->at;
}

// Makes the first spark, counts out the burst's life, tells the sparks to end, waits until they
// are gone and then kills itself. Waiting in state 2 keeps the burst alive while sparks still hold
// a pointer to it.
void burstExec(TaskRecord* task) {
  SparkBurstObject* b = burst(task);
  switch (b->state) {
    case 0:
      objSparkCreate(task, b->position.x, b->position.y, b->position.z);
      b->counter = 1;  // the burst's first frame counts
      b->state = 1;
      break;
    case 1:
      // The counter is 1 after the first frame, so 121 is reached on the burst's 121st frame.
      if (++b->counter >= 121) {
        // Only marks the sparks; each kills itself in its own next step. The cast requires that
        // each child of a burst begins with a StageObject.
        for (TaskRecord* c = task->child; c; c = c->next) reinterpret_cast<StageObject*>(c)->state = 2;
        b->state = 2;
      }
      break;
    case 2:
      if (!task->child) b->state = 3;
      break;
    default: taskKill(task); break;
  }
}

void burstDestroy(TaskRecord* task) { taskIdFree(task->id); }

// The spark's collision: one small sphere (group 16, mask 16).
SphereRecord g_sparkSphere{{0.0f, 0.0f, 0.0f}, 2.0f};
// One definition serves all sparks; each makes its own collision model from it in sparkInit.
CollisionDefNode g_sparkDefinition{
    kCollisionShapeSphere, 0, &g_sparkSphere, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};

// Maps 360 degrees to 65536, so 180 gives 32768. The product is formed in 64 bits because 65536
// degrees or more would overflow 32; angles past a full turn are not reduced.
u32 degreesToUnits(u32 degrees) { return static_cast<u32>(static_cast<u64>(degrees) * 65536u / 360u); }

void sparkInit(TaskRecord* task, s32 argument) {
  SparkObject* s = spark(task);
  const PointSource* src = reinterpret_cast<const PointSource*>(static_cast<intptr_t>(argument));
  s->head.position = src->at;
  s->head.scale = {1.0f, 1.0f, 1.0f};
  s->head.tree = areaEffectSet().sparkModel;
  s->head.textures = areaEffectSet().sparkTextures;
  s->head.angle[2] = 16384;
  s->head.angle[1] = 0;
  s->head.sphere = collisionAllocSphere(task->id);
  s->head.model = collisionCreateModel(16, 16, 0, &g_sparkDefinition);
}

// Point 6 along X, turned about Y by the Y angle and then about Z by the Z angle.
Point3 sparkProbe(const SparkObject* s) {
  // The angles are taken as degrees and pass through whole 16-bit units on the way to radians.
  // With Y at 90 and Z at 0 the probe lies 6 along negative Z; with Y at 0 and Z at 90 it lies 6
  // along positive Y.
  const float ay = static_cast<float>(degreesToUnits(static_cast<u32>(s->head.angle[1]))) * 2.0f * kPi / 65536.0f;
  const float az = static_cast<float>(degreesToUnits(static_cast<u32>(s->head.angle[2]))) * 2.0f * kPi / 65536.0f;
  const float x1 = 6.0f * std::cos(ay), z1 = -6.0f * std::sin(ay);
  const float x2 = x1 * std::cos(az), y2 = x1 * std::sin(az);
  return {s->head.position.x + x2, s->head.position.y + y2, s->head.position.z + z1};
}

struct SparkReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  s32 counter;
};

void drawSpark(ObjectNode* tree, TextureList* textures, s32 counter) {
  if (!tree) return;
  ChunkModel* model = tree->model;
  if (model && model->polygonList) {
    u8* byte = static_cast<u8*>(model->polygonList) + 10;
    // Sparks of one area share this model, so the byte has to be written just before each draw;
    // counter 13 writes 5. A list inside the program image is written only if the byte lies in the
    // image too.
    if (!host::InImage(model->polygonList) || host::InImage(byte, 1)) *byte = static_cast<u8>(counter % 8);
  }
  Matrix44 m;
  kpGetMatrix(&m);
  // Keeps only the position of the current matrix and replaces its turn and scale, so the spark
  // does not turn with its placement.
  const float keep[3] = {m.m[12], m.m[13], m.m[14]};
  m = Matrix44{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, keep[0], keep[1], keep[2], 1}};
  kpPushMatrix(&m);
  kpScale(nullptr, 1.0f, -1.0f, 1.0f);
  kpSet3DControl(0);
  if (textures) kpSetTextureList(textures);
  kpCnkEasyDrawObject(tree);
  kpPopMatrix(1);
}

void sparkReplayDraw(DisplayEntry* entry) {
  const SparkReplay* r = reinterpret_cast<const SparkReplay*>(entry);
  drawSpark(r->tree, r->textures, r->counter);
}
void sparkReplayCopy(TaskRecord* task, DisplayEntry* entry) {
  SparkReplay* r = reinterpret_cast<SparkReplay*>(entry);
  r->tree = spark(task)->head.tree;
  r->textures = spark(task)->head.textures;
  r->counter = spark(task)->head.counter;
}

void sparkExec(TaskRecord* task) {
  SparkObject* s = spark(task);
  StageObject& o = s->head;
  if (o.state == 2) {
    taskKill(task);
    return;
  }
  // Adds 0 to 39 and 0 to 19 per frame. The sum is formed unsigned so that it wraps instead of
  // overflowing a signed value.
  o.angle[2] = static_cast<s32>(static_cast<u32>(o.angle[2]) + static_cast<u32>(rand() % 40));
  o.angle[1] = static_cast<s32>(static_cast<u32>(o.angle[1]) + static_cast<u32>(rand() % 20));
  // Collision work is done on one frame in five. The contacts are read before the new sphere is
  // entered, so they come from an earlier entry.
  if (o.counter % 5 == 0) {
    const ContactRecord* last = nullptr;
    for (const ContactRecord* c = o.contacts; c; c = c->next)
      if (c->otherOwner == s->propId && c->detail) last = c;
    // However many contacts match the prop, only the last in the list spawns a spark, which limits
    // growth to one new spark per check.
    if (last) {
      const float* at = static_cast<const float*>(last->detail);
      // The new spark is made under the burst, not under this spark, so the burst's closing loop
      // over its children reaches it.
      objSparkCreate(s->burst, at[0], at[1], at[2]);
    }
    const Point3 probe = sparkProbe(s);
    if (o.sphere) {
      const SphereRecord sphere{probe, 2.0f};
      collisionEntrySphere(o.sphere, &sphere, &o.contacts, task->id, 1);
    }
    if (o.model) {
      // The model is entered with no matrix of its own, so the probe's position is put on the
      // matrix stack around the call.
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, probe.x, probe.y, probe.z);
      collisionEntryModel(o.model, nullptr, 0.0f, nullptr, task->id, nullptr);
      kpPopMatrix(1);
    }
  }
  // Ends a spark by its own count even if the burst has not marked it; this frame is still placed
  // and queued, and the kill follows at the next step.
  if (++o.counter > 120) o.state = 2;
  const float d2 = stageDistToPlayerSq(&o.position);
  // The spark is placed 2 below its position, while the collision probe is measured from the
  // position itself.
  const Point3 down{o.position.x, o.position.y - 2.0f, o.position.z};
  const bool mirror = static_cast<float>(rand()) / (static_cast<float>(RAND_MAX) + 1.0f) > 0.5f;
  const Point3 scale{mirror ? -1.0f : 1.0f, 1.0f, 1.0f};
  const s32 none[3] = {0, 0, 0};
  stageObjectPlaceAt(task, &down, none, &scale);
  stageObjectPlaceEnd();
  if (d2 < kObjReplay50) stageObjectReplay(task, sparkReplayDraw, sparkReplayCopy, sizeof(SparkReplay));
}

void sparkDisplay(TaskRecord* task) {
  SparkObject* s = spark(task);
  if (!viewInNear(&s->head.position)) return;
  drawSpark(s->head.tree, s->head.textures, s->head.counter);
}

void sparkDestroy(TaskRecord* task) { stageObjectRelease(&spark(task)->head); }

}  // namespace

TaskRecord* objEffect1Create(TaskRecord* parent, float x, float y, float z) { return effectCreate(parent, 1, x, y, z); }
TaskRecord* objEffect2Create(TaskRecord* parent, float x, float y, float z) { return effectCreate(parent, 2, x, y, z); }
TaskRecord* objEffect3Create(TaskRecord* parent, float x, float y, float z) { return effectCreate(parent, 3, x, y, z); }

// The parent must be the prop that was hit: objSparkCreate takes the burst's parent as the prop
// whose contacts spawn further sparks. The burst has no draw function, as only its sparks are
// seen.
TaskRecord* objSparkBurstCreate(TaskRecord* parent, float x, float y, float z) {
  const PointSource src{0, {x, y, z}};
  return stageObjectCreate(parent, burstExec, nullptr, burstInit, burstDestroy, kSparkBurstSize, kIdObjectFirst,
                           kIdObjectLast, &src, 0);
}

TaskRecord* objSparkCreate(TaskRecord* burstTask, float x, float y, float z) {
  if (!burstTask) return nullptr;
  const PointSource src{0, {x, y, z}};
  TaskRecord* t = stageObjectCreate(burstTask, sparkExec, sparkDisplay, sparkInit, sparkDestroy, kSparkSize,
                                    kIdSparkFirst, kIdSparkLast, &src, 0);
  if (!t) return nullptr;
  SparkObject* s = spark(t);
  // Set after creation because the source carries only a kind and a point. The prop's id is copied
  // so that contacts can be matched without reading the prop's task; -1 stands for no prop.
  s->burst = burstTask;
  TaskRecord* prop = burstTask->parent;
  s->head.record = prop;
  s->propId = prop ? prop->id : -1;
  return t;
}
