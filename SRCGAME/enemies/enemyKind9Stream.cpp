// The particle stream of kinds 9 and 25: twenty particles sent from the body's hand, each carrying a
// harmful sphere, that pass their data down the line every frame so the stream bends as the hand moves.
// A line probe from the hand to the far end finds walls; where the stream strikes something other than
// the player it leaves a burning patch.
#include <cmath>
#include <cstdlib>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyKinds9And25.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"

// There is one row for each variant. The second value is the growth per place down the line: the
// particle at index 9 gets 10 * 0.05 = 0.5 with the first row and 10 * 0.075 = 0.75 with the
// second, before its other factors.
const float kKind9StreamParams[2][2] = {{0.3f, 0.05f}, {0.5f, 0.075f}};

namespace {

constexpr u32 kStreamProbed = 0x100;  // ours: the probe was registered last frame
constexpr s32 kProbeEvery = 3;
constexpr s32 kProbeMask = 3;
constexpr s32 kLongestCount = kStreamLast;
// The launch factor falls from 1.5 by 0.0466667 a frame and reaches 0.8 after about 15 frames. The
// floor is tested before the subtraction, so the last drop can end slightly below it.
constexpr float kStartFactor = 1.5f;
constexpr float kFactorDrop = 0.0466667f;
constexpr float kFactorFloor = 0.8f;
constexpr float kLaunchSpeed = 3.0f;
constexpr u32 kDrawControl = 0x10;

Kind9Stream* StreamOf(TaskRecord* t) { return reinterpret_cast<Kind9Stream*>(t); }
float SizeStep(const Kind9Stream* s) { return s->params ? s->params[1] : kKind9StreamParams[0][1]; }
float Uniform() { return static_cast<float>(std::rand() & 0x7FFF) / 32767.0f; }
float Distance(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
Point3 Base(const Kind9Stream* s) { return s->source && s->source->base ? *s->source->base : Point3{0.0f, 0.0f, 0.0f}; }

// A patch where the stream struck: more than 30 frames after the last, never on the player.
void Patch(Kind9Stream* s, const Point3& at, s32 otherOwner) {
  if (s->sinceLastPatch <= kStreamPatchGap || otherOwner == kTaskIdPlayer) return;
  enemyBillboardCreate(nullptr, &at, kStreamPatchFrames, 1.0f, 1);
  s->sinceLastPatch = 0;
}

// The main camera's yaw and pitch.
void CameraAngles(s32* yaw, s32* pitch) {
  *yaw = *pitch = 0;
  const auto* player = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer));
  const auto* camera = player ? reinterpret_cast<const CameraTask*>(player->cameraTask) : nullptr;
  if (!camera) return;
  s32 angles[3] = {0, 0, 0};
  enemyLibTurnToVector(angles, &camera->outputView.direction, 0x8000);
  *yaw = angles[1];
  *pitch = angles[0];
}

void DrawParticle(ObjectNode* model, const Point3& at, s32 yaw, s32 pitch, float scale, s32 frame, float material) {
  if (!model) return;
  enemyModelSetTextureFrame(model, frame);
  const float argb[4] = {material, 1.0f, 1.0f, 1.0f};
  kpSetConstantMaterial(argb);
  kpPushMatrixEx();
  kpTranslate(nullptr, at.x, at.y, at.z);
  kpRotateY(nullptr, yaw);
  kpRotateX(nullptr, -pitch);
  kpScale(nullptr, scale, scale, scale);
  kpCnkEasyDrawObject(model);
  kpPopMatrix(1);
}

}  // namespace

Kind9Stream* kind9StreamCreate(Kind9Body* body, Kind9StreamSource* source, s32 variant) {
  if (!body) return nullptr;
  auto* s = StreamOf(enemyTaskCreateArg(&body->body.task, kind9StreamExec, kind9StreamDisplay, kind9StreamInit,
                                        kind9StreamDestroy, sizeof(Kind9Stream), variant, 0));
  if (!s) return nullptr;
  s->source = source;
  const Point3 base = Base(s);
  // Init is given the variant but not the source, so the positions are set here. Without this the
  // line would first be built from whatever positions the record started with.
  for (Point3& p : s->position) p = base;
  return s;
}

void kind9StreamInit(TaskRecord* task, s32 variant) {
  Kind9Stream* s = StreamOf(task);
  s->state = 0;
  s->params = kKind9StreamParams[variant == 1 ? 1 : 0];
  s->probe = collisionAllocSegment(task->id);
  if (s->probe) s->probe->owner = kStreamProbeOwner;
  s->probeContacts = nullptr;
  // Each node points at its shape inside this record, so the radius that Collide writes is seen
  // through the node. The record must therefore stay where it is while the models exist.
  for (s32 i = 0; i < kStreamParticles; ++i) {
    s->sphereShapes[i] = {{0.0f, 0.0f, 0.0f}, kStreamRadius};
    s->sphereNodes[i] = {kCollisionShapeSphere,
                         kStreamAttribute,
                         &s->sphereShapes[i],
                         nullptr,
                         {0, 0, 0},
                         {0, 0, 0},
                         {1, 1, 1},
                         {0, 0, 0},
                         nullptr,
                         nullptr};
    s->spheres[i] = collisionCreateModel(kStreamGroup, kStreamMask, 0, &s->sphereNodes[i]);
    s->contacts[i] = nullptr;
  }
}

void kind9StreamDestroy(TaskRecord* task) {
  Kind9Stream* s = StreamOf(task);
  if (s->probe) collisionFreeSegment(s->probe);
  s->probe = nullptr;
  for (CollisionModel*& m : s->spheres) {
    if (m) collisionFreeModel(m);
    m = nullptr;
  }
  enemyFreeTaskId(task->id);
}

void kind9StreamAdvance(Kind9Stream* s) {
  const float step = SizeStep(s);
  // Going from the far end down leaves i - 1 still holding last frame's data. Going upward, the
  // values of index 0 would spread over the whole line in one call.
  for (s32 i = kStreamLast; i >= 1; --i) {
    s->velocity[i] = s->velocity[i - 1];
    s->size[i] = s->size[i - 1];
    s->material[i] = s->material[i - 1];
    s->speedFactor[i] = s->speedFactor[i - 1];
    s->model[i] = s->model[i - 1];
    const float f = static_cast<float>(i + 1) * step * s->speedFactor[i];
    const Point3& prev = s->position[i - 1];
    s->position[i] = {prev.x + s->velocity[i].x * f, prev.y + s->velocity[i].y * f, prev.z + s->velocity[i].z * f};
  }
  if (s->speedFactor[0] > kFactorFloor) s->speedFactor[0] -= kFactorDrop;
  const Point3 base = Base(s);
  const Point3 tip = s->source && s->source->tip ? *s->source->tip : base;
  const Vector3 toward{tip.x - base.x, tip.y - base.y, tip.z - base.z};
  enemyLibTurnToVector(s->aim, &toward, kStreamAimStep);
  Vector3 direction{};
  asmEnemyLibCalcVector(s->aim, &direction);
  s->position[0] = base;
  s->velocity[0] = {direction.x * kLaunchSpeed, direction.y * kLaunchSpeed, direction.z * kLaunchSpeed};
  const float u = Uniform();
  // One random number sets both, so size and alpha lie between 0.5 and 1 together. The model is 0
  // or 2, to which Display adds 0 or 1 for the side.
  s->size[0] = s->material[0] = (u + 1.0f) / 2.0f;
  s->model[0] = static_cast<s8>((std::rand() & 1) ? 2 : 0);
  s->textureFrameA = static_cast<s8>((s->textureFrameA + 2) % 8);
  s->textureFrameB = static_cast<s8>((s->textureFrameB + 1) % 8);
}

void kind9StreamCollide(Kind9Stream* s) {
  const TaskId id = s->task.id;
  const float step = SizeStep(s);
  // Heads of particles not registered this frame would keep lists the collision pass has freed.
  for (ContactRecord*& c : s->contacts) c = nullptr;
  for (s32 i = s->count; i >= s->tail && i >= 0; --i) {
    if (!s->spheres[i]) continue;
    // This is the drawn particle's scale times kStreamRadius: index 9 with size 0.5 and step 0.05
    // gives 0.5 * 10 * 0.05 = 0.25 of that radius.
    s->sphereShapes[i].radius = kStreamRadius * s->size[i] * static_cast<float>(i + 1) * step;
    ScopedMatrix level(true);
    kpTranslate(nullptr, s->position[i].x, s->position[i].y, s->position[i].z);
    collisionEntryModel(s->spheres[i], nullptr, 0.0f, &s->contacts[i], id, nullptr);
  }
  s->probeContacts = nullptr;
  // The probe goes out on one frame in three. The flag tells Contacts that an empty list means a
  // clear path and not a frame without a probe.
  if (++s->probeCounter >= kProbeEvery) {
    s->probeCounter = 0;
    if (s->probe && s->count >= 0) {
      const Point3 base = Base(s);
      collisionEntrySegment(s->probe, &base, &s->position[s->count], &s->probeContacts, id, kProbeMask);
      s->flags |= kStreamProbed;
    }
  }
}

// Reads what Collide registered on the frame before, so it has to run ahead of the next Collide,
// which clears the lists. It shortens the stream by lowering count.
void kind9StreamContacts(Kind9Stream* s) {
  ++s->sinceLastPatch;
  s->flags &= ~kStreamTouched;
  // The scan starts nearest the hand and stops at the first contact, so the stream ends at its
  // nearest obstacle.
  for (s32 i = s->tail < 0 ? 0 : s->tail; i <= s->count && i < kStreamParticles; ++i) {
    const ContactRecord* c = s->contacts[i];
    if (!c) continue;
    s->count = static_cast<s8>(i);
    s->flags |= kStreamTouched;
    Patch(s, s->position[i], c->otherOwner);
    break;
  }
  // Without a fresh probe result kStreamBlocked keeps its last value, which stops the stream from
  // growing between probes.
  if (!(s->flags & kStreamProbed)) return;
  s->flags &= ~kStreamProbed;
  const ContactRecord* c = s->probeContacts;
  s->probeContacts = nullptr;
  if (!c) {
    s->flags &= ~kStreamBlocked;
    return;
  }
  s->flags |= kStreamBlocked;
  const Point3 base = Base(s);
  Point3 at = s->position[s->count < 0 ? 0 : s->count];
  if (c->type == kContactSegment && c->detail) at = static_cast<const SegmentContact*>(c->detail)->point;
  const float reach = Distance(base, at);
  // Cuts the line to the last particle before the first one beyond the hit. With the hit 10 units
  // out, particle 5 at 9 and particle 6 at 11, count becomes 5. If even particle 0 is beyond,
  // count becomes 0.
  for (s32 i = 0; i <= s->count && i < kStreamParticles; ++i) {
    if (Distance(base, s->position[i]) > reach) {
      s->count = static_cast<s8>(i > 0 ? i - 1 : 0);
      break;
    }
  }
  Patch(s, at, c->otherOwner);
}

void kind9StreamExec(TaskRecord* task) {
  Kind9Stream* s = StreamOf(task);
  if (s->flags & kStreamFinished) return;
  const s32 duration = s->source ? s->source->duration : 0;
  switch (s->state) {
    case 0:
      s->state = 1;
      s->frameCount = s->sinceLastPatch = 0;
      s->probeCounter = 0;
      s->flags = 0;
      s->tail = s->count = 0;
      s->speedFactor[0] = kStartFactor;
      kind9StreamAdvance(s);
      kind9StreamCollide(s);
      break;
    case 1:
      if (s->flags & kStreamStop) {
        s->state = 2;
        break;
      }
      kind9StreamContacts(s);
      if (!(s->flags & (kStreamBlocked | kStreamTouched)) && s->count < kLongestCount) ++s->count;
      kind9StreamAdvance(s);
      if (++s->frameCount >= duration) {
        s->flags |= kStreamStop;
        s->state = 2;
      }
      kind9StreamCollide(s);
      break;
    // The stream closes from both ends: from tail 0 and count 10 it takes five frames to meet at
    // 5. No spheres are entered in this state, so the old contact lists are dropped and not read
    // again.
    case 2:
      for (ContactRecord*& c : s->contacts) c = nullptr;
      s->probeContacts = nullptr;
      ++s->tail;
      --s->count;
      if (s->tail >= s->count) s->state = 3;
      kind9StreamAdvance(s);
      break;
    // The task does not kill itself here; it raises kStreamFinished, after which Exec and Display
    // return at once.
    default: s->flags |= kStreamFinished; break;
  }
  enemySoundReportNearest(&s->position[0], kStreamSoundCategory);
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
}

void kind9StreamDisplay(TaskRecord* task) {
  Kind9Stream* s = StreamOf(task);
  if (s->flags & kStreamFinished) return;
  // Closing can take count from 0 to -1, and count is used as an index below.
  if (s->count < 0 || s->count > kStreamLast || s->tail < 0) return;
  s32 camYaw = 0, camPitch = 0;
  CameraAngles(&camYaw, &camPitch);
  const Vector3& v = s->velocity[s->count];
  const s32 velocityYaw = calcAngle2D(v.x, v.z);
  // The cast to s16 wraps the difference to the shorter way round: 0x1000 - 0xF000 becomes 0x2000,
  // which gives side 1.
  const s32 side = static_cast<s16>(velocityYaw - camYaw) < 0 ? 0 : 1;
  const float step = SizeStep(s);
  const u32 control = kpSet3DControl(kDrawControl);
  const u32 mask = kpGetMaterialOverrideMask(), value = kpGetMaterialOverrideValue();
  kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
  // The stream's list is the kind's texture group list in our files.
  if (TextureGroupItem* g = enemyKindTextureGroup(9); g && g->list) kpSetTextureList(g->list);
  for (s32 i = s->tail; i < s->count; ++i) {
    // Adding 8 before the second remainder handles negative values: with texture frame 2 and i =
    // 5, -3 becomes 5.
    const s32 frame = ((s->textureFrameA - i) % 8 + 8) % 8;
    DrawParticle(enemyKind9Model(s->model[i] + side), s->position[i], camYaw, camPitch,
                 s->size[i] * static_cast<float>(i + 1) * step, frame, s->material[i]);
  }
  // The loop left out the particle at count because it is drawn as the stream's end, with models 4
  // and 5 when struck and 6 and 7 otherwise. At count 0 its scale is 0.
  const bool struck = (s->flags & (kStreamBlocked | kStreamTouched)) != 0;
  DrawParticle(enemyKind9Model((struck ? 4 : 6) + side), s->position[s->count], camYaw, camPitch,
               static_cast<float>(s->count) * step, s->textureFrameB, s->material[s->count]);
  kpSetMaterialOverride(mask, value);
  kpSet3DControl(control);
}
