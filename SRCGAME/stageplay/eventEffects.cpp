/*
 * Runs the visual effects an event script asks for. eventEffectsCommand turns a command's
 * parameters into a create call, which makes a task record and then fills in what init is not
 * given. Exec steps a small state machine and display draws from the fields it left; a task whose
 * needed models or motions are missing is killed in init. No create or init sets a state, so the
 * machines rely on records that start zeroed. The billboard and the ribbon animate by writing
 * texture numbers into the loaded model data itself, so a model carries the last number written to
 * it.
 */
#include "SRCGAME/stageplay/eventEffects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkRead.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/eventActors.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/eventObjectParts.h"
#include "SRCGAME/stageplay/eventPath.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageState.h"

namespace {

// The cast holds only while TaskRecord stays the first member of the effect structs, as it is in
// EventBurst, EventBlast, EventBillboard and EventRibbon, so that a task's address is also its
// effect's.
template <class T>
T* As(TaskRecord* task) {
  return reinterpret_cast<T*>(task);
}

constexpr s32 kBurstKind = 4;
constexpr s32 kEffectKind = 31;
constexpr s32 kVibration = 17;
constexpr s32 kBurstSound = 0x1000D;
constexpr s32 kBlastSound = static_cast<s32>(0xFFFF0010u);
constexpr s32 kRibbonSound = 0x90005;
constexpr float kBurstEnd = 119.0f;
constexpr s32 kBillboardPeriod = 30;
constexpr s32 kBillboardFrames = 8;
constexpr s32 kRideNodes[2] = {9, 11};
constexpr Point3 kRidePoint{0.0f, -3.27f, 2.77f};
constexpr s32 kRibbonTurn = 10922;  // 60 degrees
constexpr u32 kRibbonTextureWord = 10;

// The common frame end of every effect.
void FrameEnd(TaskRecord* task, float* age) {
  *age += 1.0f;
  eventTaskMatrixCurrent(task);
}

// frame += 1, held at its motion's frame count - 1.
void StepHeld(float* frame, const ZbMotion* motion) {
  const float last = static_cast<float>(eventMotionFrames(motion) - 1);
  *frame += 1.0f;
  // A motion of 30 frames is held at 29. With a frame count of 0, last is -1 and the frame is held
  // at 0 instead of going negative.
  if (*frame > last) *frame = last < 0.0f ? 0.0f : last;
}

void DrawPart(ObjectNode* model, const ZbMotion* motion, float frame, s32 mode) {
  if (model && motion) zbDrawMotion(model, motion, frame, mode);
}

// One sub-model entry of a kind's data (12 bytes each), its model and motion through their slots.
bool SubModel(const EnemyKindData* data, s32 entry, ObjectNode** model, ZbMotion** motion) {
  if (!data || !data->subModels || entry >= data->subModelCount) return false;
  const EnemyKindSubModel& e = data->subModels[entry];
  *model = eventModel(eventSlotValue(e.model));
  *motion = eventMotion(eventSlotValue(e.motion));
  return *model && *motion;
}

}  // namespace

// ---- Burst (91)

EventBurst* eventBurstCreate(TaskRecord* manager, const Point3* position) {
  TaskRecord* task =
      eventObjectCreate(manager, eventBurstExec, eventBurstDisplay, eventBurstInit, nullptr, sizeof(EventBurst), 0);
  if (!task) return nullptr;
  auto* b = As<EventBurst>(task);
  // The position is stored only after the create call, because init is handed nothing but the task
  // and one number; eventBurstInit must not read it.
  b->position = *position;
  return b;
}

void eventBurstInit(TaskRecord* task, s32) {
  auto* b = As<EventBurst>(task);
  b->scale = Vector3{1.0f, 1.0f, 1.0f};
  // Entries 1 and 2 are the burst pair; module 2 has its own pair at 3 and 4.
  const s32 first = areaTaskModule() == 2 ? 3 : 1;
  const EnemyKindData* data = enemyKindData(kBurstKind);
  if (!SubModel(data, first, &b->flashModel, &b->flashMotion) ||
      !SubModel(data, first + 1, &b->trailModel, &b->trailMotion))
    taskKill(task);
}

void eventBurstExec(TaskRecord* task) {
  auto* b = As<EventBurst>(task);
  // The first exec only leaves the new state and the second starts sound and vibration, so the
  // first running exec sees age 2 and frame 0. Age reaches 119 on the 118th running exec, and the
  // kill comes one exec later.
  switch (b->state) {
    case kEffectNew: b->state = kEffectStart; break;
    case kEffectStart:
      enemyPlaySoundAtEvent(task, &b->position, kBurstSound);
      vibrationStart(kVibration, 1.0f);
      b->state = kEffectRun;
      break;
    case kEffectRun:
      StepHeld(&b->flashFrame, b->flashMotion);
      // The factor is -1/59, so the fade goes from 0 at frame 60 to -1 at frame 119. It uses the
      // frame before this exec's step: on the last running exec that is 117, giving about -0.966
      // when the motion is long enough.
      if (b->trailFrame >= 60.0f && b->trailFrame <= 119.0f) b->trailFade = (b->trailFrame - 60.0f) * -0.016949153f;
      StepHeld(&b->trailFrame, b->trailMotion);
      if (b->age >= kBurstEnd) b->state = kEffectEnd;
      break;
    default: taskKill(task); return;
  }
  FrameEnd(task, &b->age);
}

void eventBurstDisplay(TaskRecord* task) {
  auto* b = As<EventBurst>(task);
  kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
  const Vector3* light = eventLightVector();
  b->rotation[1] = calcAngle2D(light->x, light->z);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, b->position.x, b->position.y, b->position.z);
  kpRotateY(nullptr, b->rotation[1]);
  kpScale(nullptr, b->scale.x, b->scale.y, b->scale.z);
  kpSetTextureList(nullptr);
  // StepHeld parks the frame on the last one, so this limit hides the flash once it has played:
  // with 20 frames the limit is 18.5, frame 18 is still drawn and the held frame 19 is not.
  if (b->flashFrame < static_cast<float>(eventMotionFrames(b->flashMotion)) - 1.5f)
    DrawPart(b->flashModel, b->flashMotion, b->flashFrame, kZbDrawSimple);
  kpSet3DControl(0xC20);
  kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
  const float material[4] = {b->trailFade, 0.0f, 0.0f, 0.0f};
  kpSetConstantMaterial(material);
  DrawPart(b->trailModel, b->trailMotion, b->trailFrame, kZbDrawSimple);
  kpSet3DControl(0);
  kpPopMatrix(1);
}

// ---- Blast (92)

EventBlast* eventBlastCreate(TaskRecord* manager, s32 variant, const Point3* position) {
  TaskRecord* task = eventObjectCreate(manager, eventBlastExec, eventBlastDisplay, eventBlastInit, nullptr,
                                       sizeof(EventBlast), variant);
  if (!task) return nullptr;
  auto* b = As<EventBlast>(task);
  b->position = *position;
  return b;
}

void eventBlastInit(TaskRecord* task, s32 variant) {
  auto* b = As<EventBlast>(task);
  b->variant = variant;
  b->rotation[1] = static_cast<s32>(eventRandom01() * 65536.0f);
  const float s = variant == 2 ? 1.5f : 1.0f;
  b->scale = Vector3{s, s, s};
  const auto* record = reinterpret_cast<const EnemyEffectRecord*>(enemyKindData(kEffectKind));
  if (!record) {
    taskKill(task);
    return;
  }
  // Each array holds two triples of model, texture list and motion: part 0 takes words 0 to 2 and
  // part 1 words 3 to 5. Variant 0 has its own array and the other variants share one.
  void* const* words = variant != 0 ? record->blast : record->blastSecond;
  bool whole = true;
  for (s32 i = 0; i < 2; ++i) {
    EventBlastPart& p = b->part[i];
    p.model = eventModel(words[3 * i]);
    p.textures = eventTextures(words[3 * i + 1]);
    p.motion = eventMotion(words[3 * i + 2]);
    // Textures do not count here: a part without them is still drawn, with whatever texture list
    // was bound before it.
    whole = whole && p.model && p.motion;
  }
  if (!whole) taskKill(task);
}

void eventBlastExec(TaskRecord* task) {
  auto* b = As<EventBlast>(task);
  switch (b->state) {
    case kEffectNew: b->state = kEffectStart; break;
    case kEffectStart:
      enemyPlaySoundAtEvent(task, &b->position, kBlastSound);
      vibrationStart(b->variant >= 0 && b->variant <= 2 ? kVibration : 0, 1.0f);
      b->state = kEffectRun;
      break;
    case kEffectRun: {
      EventBlastPart& first = b->part[0];
      EventBlastPart& second = b->part[1];
      // Each fade falls from 0 to -1 over a window of frames and then keeps its last value. The
      // first part uses frames 50 to 76 at -1/26 a frame, or 16 to 26 at -1/10 for variant 0,
      // where frame 21 gives -0.5.
      if (b->variant != 0) {
        if (first.frame >= 50.0f && first.frame <= 76.0f) first.fade = (first.frame - 50.0f) * -0.03846154f;
      } else if (first.frame >= 16.0f && first.frame <= 26.0f) {
        first.fade = (first.frame - 16.0f) * -0.1f;
      }
      StepHeld(&first.frame, first.motion);
      if (b->variant != 0) {
        if (second.frame >= 5.0f && second.frame <= 12.0f) second.fade = (second.frame - 5.0f) * -0.14285715f;
      } else if (second.frame >= 4.0f && second.frame <= 11.0f) {
        second.fade = (second.frame - 4.0f) * -0.14285715f;
      }
      StepHeld(&second.frame, second.motion);
      if (b->age >= (b->variant != 0 ? 77.0f : 28.0f)) b->state = kEffectEnd;
      break;
    }
    default: taskKill(task); return;
  }
  FrameEnd(task, &b->age);
}

void eventBlastDisplay(TaskRecord* task) {
  auto* b = As<EventBlast>(task);
  kpSet3DControl(0xC20);
  kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
  eventLightTinyApply();
  for (const EventBlastPart& p : b->part) {
    const float material[4] = {p.fade, 0.0f, 0.0f, 0.0f};
    kpSetConstantMaterial(material);
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, b->position.x, b->position.y, b->position.z);
    kpRotateY(nullptr, b->rotation[1]);
    kpScale(nullptr, b->scale.x, b->scale.y, b->scale.z);
    if (p.textures) kpSetTextureList(p.textures);
    DrawPart(p.model, p.motion, p.frame, kZbDrawTiny);
    kpPopMatrix(1);
  }
  kpSet3DControl(0);
}

// ---- Texture-chunk walk

s32 eventTextureChunkWalk(void* polygonList, s32 index) {
  static bool reported = false;
  u8* p = static_cast<u8*>(polygonList);
  if (!host::InImage(p)) return kChunkWalkCut;
  const u8* end = p + host::ImageBytesFrom(p);
  s32 result = kChunkWalkCut;
  for (;;) {
    if (!cnkread::Fits(p, end, 2)) break;
    const u32 type = cnkread::U16(p) & 0xFF;
    if (type == 0xFF) return kChunkWalkEnded;
    // Types 0 to 7 are one word; 8 to 15 two, of which 8 is the texture-id chunk.
    if (type <= kCnkInvalidLast) {
      p += 2;
      continue;
    }
    if (!cnkread::Fits(p, end, 4)) break;
    if (type <= kCnkTextureLast) {
      if (type == kCnkTextureFirst) {
        // Only the low 13 bits are replaced: a word of 0xA005 with index 3 becomes 0xA003. The
        // write goes into the loaded stream, so it lasts until the next one and shows wherever
        // this model is drawn.
        const u16 word = static_cast<u16>((cnkread::U16(p + 2) & 0xE000) | (index & 0x1FFF));
        std::memcpy(p + 2, &word, 2);
      }
      p += 4;
      continue;
    }
    // Materials and strips carry their size in words after the head.
    if (type > kCnkStripUV1024) {
      result = kChunkWalkUnknown;
      break;
    }
    // The size counts 16-bit words after the four-byte head, so a size of 6 skips 16 bytes. Even a
    // size of 0 moves on by four, so the loop cannot stand still.
    const u64 bytes = 4 + 2 * u64(cnkread::U16(p + 2));
    if (!cnkread::Fits(p, end, bytes)) break;
    p += bytes;
  }
  if (!reported) {
    reported = true;
    ZT_CHECK_TEXT(false, result == kChunkWalkUnknown ? "texture-chunk walk knows the chunk type"
                                                     : "texture-chunk walk ends inside the image");
  }
  return result;
}

void eventTextureTreeWalk(ObjectNode* tree, s32 index) {
  // Relocation cuts loops out of loaded trees; the walk is bounded all the same.
  ObjectNode* stack[64];
  s32 top = 0;
  s32 budget = 4096;
  ObjectNode* node = tree;
  while (budget-- > 0) {
    if (!node) {
      if (top == 0) return;
      node = stack[--top];
      continue;
    }
    if (!imageRecord(node, sizeof(ObjectNode))) {
      node = nullptr;
      continue;
    }
    ChunkModel* model = node->model;
    if (imageRecord(model, sizeof(ChunkModel)) && model->polygonList) eventTextureChunkWalk(model->polygonList, index);
    if (node->sibling && top < 64) stack[top++] = node->sibling;
    node = node->child;
  }
}

// ---- Billboard (94, 95)

EventBillboard* eventBillboardCreate(TaskRecord* manager, const Point3* position, s32 lifetime) {
  TaskRecord* task = eventObjectCreate(manager, eventBillboardExec, eventBillboardDisplay, eventBillboardInit, nullptr,
                                       sizeof(EventBillboard), 0);
  if (!task) return nullptr;
  auto* b = As<EventBillboard>(task);
  b->position = *position;
  b->lifetime = lifetime;
  if (lifetime < 0) b->flags |= kBillboardForever;
  return b;
}

EventBillboard* eventBillboardRide(TaskRecord* manager, s32 slot, s32 lifetime) {
  const Point3 none{};
  EventBillboard* b = eventBillboardCreate(manager, &none, lifetime);
  if (!b) return nullptr;
  // The zero position above only fills the create call's parameter, since display places a riding
  // billboard by its actor. Adding the flag with |= keeps the forever flag a negative lifetime has
  // already set.
  b->flags |= kBillboardRiding;
  b->slot = slot;
  return b;
}

void eventBillboardInit(TaskRecord* task, s32) {
  auto* b = As<EventBillboard>(task);
  b->scale = Vector3{1.0f, 1.0f, 1.0f};
  const auto* record = reinterpret_cast<const EnemyEffectRecord*>(enemyKindData(kEffectKind));
  if (record) {
    b->modelA = eventModel(record->billboardA);
    b->modelB = eventModel(record->billboardB);
    b->textures = eventTextures(record->billboardTextures);
  }
  b->current = b->modelA;
  b->age = eventRandom01() * static_cast<float>(kBillboardPeriod);
  if (!b->modelA || !b->modelB) taskKill(task);
}

void eventBillboardExec(TaskRecord* task) {
  auto* b = As<EventBillboard>(task);
  switch (b->state) {
    case kEffectNew: b->state = kEffectStart; break;
    case kEffectStart: b->state = kEffectRun; break;
    case kEffectRun: {
      // Age starts at a random fraction and keeps it, so only the whole part is tested: from 12.4
      // the swaps fall at 30.4, 60.4 and so on, one in 30 execs.
      if (static_cast<s32>(b->age) % kBillboardPeriod == 0)
        b->current = b->current == b->modelA ? b->modelB : b->modelA;
      // This follows the swap, so the new index goes into the model that will be drawn. The step
      // precedes the write, so the first index shown is 1, and 7 is followed by 0.
      b->textureIndex = (b->textureIndex + 1) % kBillboardFrames;
      eventTextureTreeWalk(b->current, b->textureIndex);
      if (b->flags & kBillboardRiding) {
        const EventEnemyActor* actor = eventEnemyActorAt(b->slot);
        if (actor && actor->model && actor->motion) {
          ZbPointRequest list[3] = {{static_cast<s16>(kRideNodes[0]), 1, &kRidePoint, &b->ridePoint[0]},
                                    {static_cast<s16>(kRideNodes[1]), 1, &kRidePoint, &b->ridePoint[1]},
                                    {-1, 0, nullptr, nullptr}};
          ZbPointRequest* first = list;
          kpPushMatrix(nullptr);
          // Under the unit matrix the points come out in the actor's model space, and display
          // later applies the actor's position, rotation and scale to them. The push and pop leave
          // the outer matrix intact for FrameEnd, which records it.
          kpUnitMatrix(nullptr);
          zbCalcMotionPoints(actor->model, actor->motion, actor->frame, &first);
          kpPopMatrix(1);
        }
      }
      if (!(b->flags & kBillboardForever)) {
        // The count drops before the test, so a lifetime of 0 gives one running exec and 10 gives
        // 11; the exec after those kills the task.
        b->lifetime -= 1;
        if (b->lifetime < 0) b->state = kEffectEnd;
      }
      break;
    }
    default: taskKill(task); return;
  }
  FrameEnd(task, &b->age);
}

namespace {

void DrawBillboardAt(const EventBillboard* b, const Point3& at) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, at.x, at.y, at.z);
  // Rotation is cleared only after the translate, so the point is still placed through the actor's
  // matrix while the model does not turn with it. Flipping y and z together is a half turn about
  // x, not a mirroring.
  kpClearRotation(nullptr);
  kpScale(nullptr, 1.0f, -1.0f, -1.0f);
  if (b->textures) kpSetTextureList(b->textures);
  kpCnkEasyDrawObject(b->current);
  kpPopMatrix(1);
}

}  // namespace

void eventBillboardDisplay(TaskRecord* task) {
  auto* b = As<EventBillboard>(task);
  if (!b->current) return;
  if (!(b->flags & kBillboardRiding)) {
    DrawBillboardAt(b, b->position);
    return;
  }
  const EventEnemyActor* actor = eventEnemyActorAt(b->slot);
  if (!actor) return;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, actor->position.x, actor->position.y, actor->position.z);
  kpRotateXYZ(nullptr, actor->rotation[0], actor->rotation[1], actor->rotation[2]);
  kpScale(nullptr, actor->scale.x, actor->scale.y, actor->scale.z);
  for (const Point3& at : b->ridePoint) DrawBillboardAt(b, at);
  kpPopMatrix(1);
}

// ---- Ribbon (93)

EventRibbonModels eventRibbonModels() {
  EventRibbonModels m{};
  for (s32 k = 0; k < 4; ++k) m.segment[k] = eventModel(enemyCommonEntry(kEnemyCommonRibbonEnd1 + k));
  m.end[0] = eventModel(enemyCommonEntry(kEnemyCommonRibbonTip1));
  m.end[1] = eventModel(enemyCommonEntry(kEnemyCommonRibbonTip2));
  m.textures = eventTextures(enemyCommonEntry(kEnemyCommonRibbonTextures));
  return m;
}

EventRibbon* eventRibbonCreate(TaskRecord* manager, const MotionRecord* trackA, const MotionRecord* trackB) {
  if (!trackA || !trackB) return nullptr;
  TaskRecord* task =
      eventObjectCreate(manager, eventRibbonExec, eventRibbonDisplay, eventRibbonInit, nullptr, sizeof(EventRibbon), 0);
  if (!task) return nullptr;
  auto* r = As<EventRibbon>(task);
  r->track[0] = trackA;
  r->track[1] = trackB;
  // The first keys are read here so that both points, and with them the place where the sound
  // starts, are set before the first exec.
  for (s32 i = 0; i < 2; ++i) pathPositionKey(r->track[i], 0, &r->point[i]);
  r->points = EventRibbonPoints{&r->point[0], &r->point[1], kRibbonGrowLimit};
  r->sound = enemyPlaySoundAtEvent(task, &r->point[0], kRibbonSound);
  r->soundId = r->sound ? r->sound->task.id : -1;
  return r;
}

void eventRibbonInit(TaskRecord*, s32) {}

namespace {

void RibbonStep(EventRibbon* r) {
  EventRibbonEntry* h = r->history;
  // Runs from the tail to the head so that each entry copies its neighbour as it was before this
  // step; the other direction would spread entry 0 over the whole history. entryCount stays at
  // most 29, which keeps h[n] inside the 30 entries.
  for (s32 n = r->entryCount; n >= 1; --n) {
    const Point3 from = h[n - 1].position;
    h[n].vector = h[n - 1].vector;
    h[n].width = h[n - 1].width;
    h[n].alpha = h[n - 1].alpha;
    h[n].lengthFactor = h[n - 1].lengthFactor;
    h[n].look = h[n - 1].look;
    // Older entries move farther: with a lengthFactor of 0.8, entry 10 moves 0.8 times its vector
    // and entry 20 moves 1.2 times.
    const float k = h[n].lengthFactor * (0.5f + 0.05f * static_cast<float>(n));
    h[n].position = Point3{from.x + h[n].vector.x * k, from.y + h[n].vector.y * k, from.z + h[n].vector.z * k};
  }
  // From its start at 1.5 the factor falls to about 0.8 in 15 steps. Entry 1 has already copied
  // the value from before this decrease.
  if (h[0].lengthFactor > 0.8f) h[0].lengthFactor -= 0.046666667f;
  const Point3& a = *r->points.a;
  const Point3& b = *r->points.b;
  const Vector3 toward{b.x - a.x, b.y - a.y, b.z - a.z};
  enemyLibTurnToVector(r->heading, &toward, kRibbonTurn);
  Vector3 v{};
  asmEnemyLibCalcVector(r->heading, &v);
  h[0].position = a;
  h[0].vector = Vector3{v.x * 3.0f, v.y * 3.0f, v.z * 3.0f};
  h[0].width = h[0].alpha = 0.5f + 0.5f * eventRandom01();
  h[0].look = (std::rand() & 1) ? 2 : 0;
  r->texturePhase = (r->texturePhase + 2) % 8;
  r->endTexturePhase = (r->endTexturePhase + 1) % 8;
}

// The texture id word at byte offset 10 of the model's polygon chunk stream, its top two bits kept.
void SetRibbonPhase(ObjectNode* node, s32 phase) {
  if (!node) return;
  ChunkModel* model = node->model;
  if (!imageRecord(model, sizeof(ChunkModel))) return;
  u8* p = static_cast<u8*>(model->polygonList);
  if (!host::InImage(p, kRibbonTextureWord + 2)) return;
  // Unlike the chunk walk, this keeps two flag bits and replaces 14: 0xC005 with phase 3 becomes
  // 0xC003. The offset is fixed, so the stream must hold its texture id exactly there.
  const u16 word = static_cast<u16>((cnkread::U16(p + kRibbonTextureWord) & 0xC000) | (phase & 0x3FFF));
  std::memcpy(p + kRibbonTextureWord, &word, 2);
}

}  // namespace

void eventRibbonExec(TaskRecord* task) {
  auto* r = As<EventRibbon>(task);
  if (r->flags & kRibbonFlagStopped) return;
  r->points.a = &r->point[0];
  r->points.b = &r->point[1];
  bool ended = true;
  for (s32 i = 0; i < 2; ++i) {
    pathPositionKey(r->track[i], r->trackFrame[i], &r->point[i]);
    const s32 last = static_cast<s32>(std::clamp<s64>(s64(pathFrameCount(r->track[i])) - 1, 0, 0x7FFFFFFF));
    r->trackFrame[i] = r->trackFrame[i] < last ? r->trackFrame[i] + 1 : last;
    // Both tracks must be on their last frame: with 10 and 20 keys the first waits at frame 9
    // until the second steps onto 19, and the task is killed on that same exec.
    ended = ended && r->trackFrame[i] == last;
  }
  if (r->sound && taskGet(r->soundId) == &r->sound->task) soundSourceUpdate(r->sound, &r->point[0].x);
  if (ended) {
    taskKill(task);
    return;
  }
  switch (r->state) {
    case kRibbonStart:
      r->growCounter = 0;
      r->flags = 0;
      r->shrinkCount = 0;
      r->history[0].lengthFactor = 1.5f;
      r->state = kRibbonGrow;
      RibbonStep(r);
      break;
    case kRibbonGrow:
      if (r->flags & kRibbonFlagGrown) {
        r->state = kRibbonShrink;
        break;
      }
      // The count grows before the step so that the shift has a new last slot to fill. It stops at
      // 29 after 29 execs, while the ribbon goes on streaming until the grow limit.
      if (r->entryCount < kRibbonMaxEntries) r->entryCount += 1;
      RibbonStep(r);
      if (++r->growCounter >= r->points.growLimit) {
        r->flags |= kRibbonFlagGrown;
        r->state = kRibbonShrink;
      }
      break;
    case kRibbonShrink:
      r->shrinkCount += 1;
      // The drawn range closes from both ends as shrinkCount rises and entryCount falls. From 29
      // entries, the 14th exec leaves them at 14 and 15, so 14 >= 14 holds and the phase is over.
      if (r->entryCount > 0) r->entryCount -= 1;
      RibbonStep(r);
      if (r->shrinkCount >= r->entryCount - 1) r->state = kRibbonStopped;
      break;
    default: r->flags |= kRibbonFlagStopped; break;
  }
}

void eventRibbonDisplay(TaskRecord* task) {
  auto* r = As<EventRibbon>(task);
  if (r->flags & kRibbonFlagStopped) return;
  const float* view = stageViewRecordFloats();
  const Vector3 viewDirection{view[3], view[4], view[5]};
  s32 viewHeading[3] = {};
  enemyLibTurnToVector(viewHeading, &viewDirection, 0x8000);
  viewHeading[0] = -viewHeading[0];
  // The end model sits just behind the last segment: with 5 entries the segments use 0 to 3 and
  // the end uses 4. Fewer than two entries put it on entry 0.
  const s32 lastEntry = r->entryCount >= 2 ? r->entryCount - 1 : 0;
  s32 tailHeading[3] = {};
  enemyLibTurnToVector(tailHeading, &r->history[lastEntry].vector, 0x8000);
  const s32 side = enemyLibAngleDiff(viewHeading[1], tailHeading[1]) < 0 ? 0 : 1;
  const EventRibbonModels models = eventRibbonModels();
  kpSet3DControl(0x10);
  if (models.textures) kpSetTextureList(models.textures);
  kpPushMatrix(nullptr);
  s32 phase = r->texturePhase;
  s32 visited = 0;
  for (s32 i = r->shrinkCount; i <= r->entryCount - 2 && i < kRibbonHistory; ++i, ++visited) {
    const EventRibbonEntry& e = r->history[i];
    const float s = e.width * (0.5f + 0.05f * static_cast<float>(i));
    ObjectNode* model = models.segment[(e.look + side) & 3];
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, e.position.x, e.position.y, e.position.z);
    kpRotateY(nullptr, viewHeading[1]);
    kpRotateX(nullptr, viewHeading[0]);
    kpScale(nullptr, s, s, s);
    // The segments share four models, so the phase has to be written right before each draw;
    // written any earlier, it could be replaced by another segment's.
    SetRibbonPhase(model, phase);
    const float material[4] = {e.alpha, 0.0f, 0.0f, 0.0f};
    kpSetConstantMaterial(material);
    if (model) kpCnkEasyDrawObject(model);
    kpPopMatrix(1);
    // Phases count down along the ribbon while texturePhase rises by 2 a step. During growth, an
    // entry at index 3 under phase 4 shows 1, and one step later, at index 4 under phase 6, it
    // shows 2.
    phase = phase == 0 ? 7 : phase - 1;
  }
  const EventRibbonEntry& tail = r->history[lastEntry];
  // The end is scaled by the number of segments drawn, not by its own index, so it gets smaller
  // while the ribbon shrinks: 20 segments give 1.5 and none gives 0.5.
  const float s = 0.5f + 0.05f * static_cast<float>(visited);
  kpTranslate(nullptr, tail.position.x, tail.position.y, tail.position.z);
  kpRotateY(nullptr, viewHeading[1]);
  kpRotateX(nullptr, viewHeading[0]);
  kpScale(nullptr, s, s, s);
  SetRibbonPhase(models.end[side], r->endTexturePhase);
  if (models.end[side]) kpCnkEasyDrawObject(models.end[side]);
  kpPopMatrix(1);
  kpSet3DControl(0);
}

// ---- Commands 91 to 95

s32 eventEffectsCommand(TaskRecord* manager, s32 type, s32 p1, s32 p2, s32 p3, s32 p4) {
  // The answer tells whether the type was known, not whether an effect was made, so a create call
  // that returns null still gives 1.
  switch (type) {
    case 91: {
      const Point3 at{eventParamFloat(p1), eventParamFloat(p2), eventParamFloat(p3)};
      eventBurstCreate(manager, &at);
      return 1;
    }
    case 92: {
      const Point3 at{eventParamFloat(p2), eventParamFloat(p3), eventParamFloat(p4)};
      eventBlastCreate(manager, p1, &at);
      return 1;
    }
    case 93:
      eventRibbonCreate(manager, eventScriptRecord<const MotionRecord>(p1), eventScriptRecord<const MotionRecord>(p2));
      return 1;
    case 94: {
      const Point3 at{eventParamFloat(p1), eventParamFloat(p2), eventParamFloat(p3)};
      eventBillboardCreate(manager, &at, p4);
      return 1;
    }
    case 95: eventBillboardRide(manager, p1, p2); return 1;
    default: return 0;
  }
}
