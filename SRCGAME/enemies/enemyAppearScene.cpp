/*
 * Plays the scene that introduces an enemy kind: up to five copies of its model, animated at
 * places given by loaded data, under the event camera and for a set number of frames.
 * enemyAppearSceneStart turns down requests that cannot run now, and enemyAppearSceneCreate makes
 * the task and fills in the scene data after the init callback has fetched model and motion. Exec
 * starts the camera on its first run, then advances the animation until the countdown kills the
 * task, and display draws the current poses. Init adds to the kind's use count and destroy takes
 * it back, except for a scene marked dead, which never added to it.
 */
#include "SRCGAME/enemies/enemyAppearScene.h"

#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKind17.h"
#include "SRCGAME/enemies/enemyKind7.h"
#include "SRCGAME/enemies/enemyKind8.h"
#include "SRCGAME/enemies/enemyKind8Data.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyKinds2And6.h"
#include "SRCGAME/enemies/enemyKinds5And31.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/zbMotion.h"

// Indexed by the scene's own kind, not by DataKind: kind 23 uses the data of kind 5 but has a
// sound of its own.
const s32 kEnemyAppearSoundIds[kAppearKinds] = {
    enemySoundId(0, 14),
    enemySoundId(1, 15),
    enemySoundCommon(9),
    enemySoundId(3, 10),
    enemySoundId(1, 15),
    enemySoundId(5, 11),
    -1,
    enemySoundId(7, 15),
    enemySoundCommon(18),
    enemySoundId(9, 4),
    enemySoundCommon(13),
    -1,
    -1,
    enemySoundCommon(12),
    -1,
    enemySoundCommon(12),
    -1,
    enemySoundId(17, 3),
    -1,
    -1,
    -1,
    enemySoundId(21, 8),
    -1,
    enemySoundId(5, 5),
    enemySoundCommon(18),
    enemySoundId(9, 4),
};

namespace {

constexpr s32 kSubModelNode = 6;
const Point3 kSubModelPoints[2] = {{0.0f, -1.0528f, -2.3415f}, {0.0f, 11.0858f, -0.5046f}};
// One buffer for all places: drawing a model writes the two points here, and the carried model
// must be drawn from them before the next place overwrites them.
Point3 g_subModelPair[2];
// Asks for two points on node 6, to be written to g_subModelPair. The entry with node -1 closes
// the list.
ZbPointRequest g_subModelRequest[2] = {{kSubModelNode, 2, kSubModelPoints, g_subModelPair}, {-1, 0, nullptr, nullptr}};

// The words named by kinds whose motion sets lie outside this file's reach.
ZbMotion** g_namedWords[kAppearKinds] = {};

EnemyAppearScene* SceneOf(TaskRecord* t) { return reinterpret_cast<EnemyAppearScene*>(t); }

// The kind whose data and tables a scene kind uses.
s32 DataKind(s32 kind) {
  switch (kind) {
    case 23: return 5;
    case 24: return 8;
    case 25: return 9;
    default: return kind;
  }
}

template <class Word>
ZbMotion** AsWord(Word* w) {
  // The words of some kinds are declared with another pointer type; the cast is valid only while
  // they have the same size.
  static_assert(sizeof(Word) == sizeof(ZbMotion*));
  return reinterpret_cast<ZbMotion**>(w);
}

// Ours: the idle word of each kind's set (the kinds' data files are the project's own).
ZbMotion** OwnWord(s32 kind) {
  switch (kind) {
    case 0:
    case 1:
    case 3: return &enemyHumanoidTables(kind)->motions[kMotionIdle];
    // Kind 4 takes its idle motion from kind 1's copy. The const is removed only to fit the common
    // return type, so the word must not be written through it.
    case 4: return const_cast<ZbMotion**>(&enemyHumanoidMotionCopyKind1()->word[kMotionIdle]);
    case 2: return &enemyKind2Tables()->motions[kKind2Idle];
    case 5: return &enemyKind5Tables()->motions[kMotionIdle];
    case 6: return &enemyKind6Tables()->motions[kMotionIdle];
    case 7: return &enemyKind7Slots()->motions[kMotionIdle];
    case 8: return AsWord(&enemyKind8Slots()->motions[0]);
    case 17: return AsWord(&enemyKind17Slots()->motions[0]);
    default: return nullptr;
  }
}

float FrameDraw() {
  // The generator's low 15 bits, as the console's generator gives them: r lies in [0, 1).
  return static_cast<float>(static_cast<double>(std::rand() & 0x7FFF) * 32769.0 / 1073741824.0);
}

}  // namespace

// Answers the address of the word rather than the motion, so a caller sees what the word holds at
// that moment. A named word goes before the kind's own, and it is looked up by data kind: one set
// for kind 5 serves scenes of kinds 5 and 23.
ZbMotion** enemyAppearSceneMotionWord(s32 kind) {
  if (kind < 0 || kind >= kAppearKinds) return nullptr;
  const s32 k = DataKind(kind);
  if (ZbMotion** named = g_namedWords[k]) return named;
  return OwnWord(k);
}

void enemyAppearSceneSetMotionWord(s32 kind, ZbMotion** word) {
  if (kind >= 0 && kind < kAppearKinds) g_namedWords[kind] = word;
}

ZbMotion* enemyAppearSceneMotion(s32 kind) {
  ZbMotion** w = enemyAppearSceneMotionWord(kind);
  if (!w) return nullptr;
  const uintptr_t v = reinterpret_cast<uintptr_t>(*w);
  // Both 0 and all ones mean that there is no motion; the scene then draws its models unposed.
  return v == 0 || v == 0xFFFFFFFFu ? nullptr : *w;
}

// Answers null while an event camera is active, for a kind out of range, or when the kind's data
// is not loaded. Calling enemyAppearSceneCreate directly skips the camera and loading tests.
TaskRecord* enemyAppearSceneStart(TaskRecord* parent, s32 kind, s32 count, const EnemyAppearSceneData* data) {
  if (taskSystem.eventCameraMode) return nullptr;
  if (kind < 0 || kind >= kAppearKinds) return nullptr;
  if (!enemyKindLoaded(DataKind(kind))) return nullptr;
  return enemyAppearSceneCreate(parent, kind, count, data);
}

TaskRecord* enemyAppearSceneCreate(TaskRecord* parent, s32 kind, s32 count, const EnemyAppearSceneData* data) {
  if (count <= 0) return nullptr;
  if (!ZT_CHECK_TEXT(host::InImage(data, sizeof(EnemyAppearSceneData)), "appearance scene data inside the image"))
    return nullptr;
  TaskRecord* task = enemyTaskCreateArg(parent, enemyAppearSceneExec, enemyAppearSceneDisplay, enemyAppearSceneInit,
                                        enemyAppearSceneDestroy, sizeof(EnemyAppearScene), kind, kTaskRunEventCamera);
  EnemyAppearScene* s = SceneOf(task);
  if (!s) return nullptr;
  // Init has already run inside the creation call, so it cannot use any of these fields. The data
  // is kept by address and must stay loaded as long as the scene lives.
  s->data = data;
  s->yaws = data->yaws;
  s->countdown = data->duration;
  s->kind = static_cast<s16>(kind);
  s->camera = &data->camera;
  // The places hold five models; a leader's report of more shows five.
  if (s->state != kAppearDead) s->count = static_cast<s8>(count > kAppearPlaces ? kAppearPlaces : count);
  return task;
}

void enemyAppearSceneInit(TaskRecord* task, s32 kind) {
  EnemyAppearScene* s = SceneOf(task);
  const EnemyKindData* d = kind >= 0 && kind < kAppearKinds ? enemyKindData(kind) : nullptr;
  if (!d) {
    taskKill(task);
    // The record is still used after taskKill: enemyAppearSceneCreate reads the state to leave the
    // count at 0, and destroy reads it to leave the kind's use count alone.
    s->count = 0;
    s->state = kAppearDead;
    return;
  }
  // The kind data holds the addresses of words that point to the loaded parts, so both steps can
  // be null. A missing part is left null, and display tests for it.
  s->model = d->model ? *d->model : nullptr;
  s->textures = d->textures ? *d->textures : nullptr;
  s->shadow = d->shadow ? *d->shadow : nullptr;
  s->motion = enemyAppearSceneMotion(kind);
  // The carried model is entry 1 of the list, so at least two entries are needed.
  if ((kind == 8 || kind == 24) && d->subModelCount > 1 && d->subModels) {
    const EnemyKindSubModel& sub = d->subModels[1];
    s->subModel = sub.model ? static_cast<ObjectNode*>(*sub.model) : nullptr;
    s->subTextures = sub.textures ? static_cast<TextureList*>(*sub.textures) : nullptr;
    s->subMotion = sub.motion ? static_cast<ZbMotion*>(*sub.motion) : nullptr;
  }
  s->state = kAppearFirst;
  taskSystem.eventCameraRequest = 1;
  if (s->motion) {
    for (s32 i = 0; i < kAppearPlaces; ++i) {
      // Each place starts at its own point of the motion, so the models do not move in step. The
      // carried model uses the same draw: 0.5 starts a 40-frame motion at 20 and a 10-frame one at
      // 5.
      const float r = FrameDraw();
      s->frames[i] = static_cast<u32>(r * static_cast<float>(s->motion->frameCount));
      if (s->subMotion) s->subFrames[i] = r * static_cast<float>(s->subMotion->frameCount);
    }
  }
  s->soundId = kEnemyAppearSoundIds[kind];
  s->sound = nullptr;
  s->soundDelay = 0;
  enemyKindCountAdd(kind);
}

void enemyAppearSceneExec(TaskRecord* task) {
  EnemyAppearScene* s = SceneOf(task);
  switch (s->state) {
    // The camera is set up here and not in init, because s->camera is filled in only after init
    // has returned. The fall through lets the first run animate as well.
    case kAppearFirst:
      enemyHooks().letterboxIn();
      enemyHooks().eventCameraCreate(task);
      enemyHooks().eventCameraSetMatrix(s->camera);
      s->state = kAppearRunning;
      [[fallthrough]];
    case kAppearRunning:
      enemyAppearSceneStep(task);
      // The test is for below zero, so a duration of 60 gives 61 running steps before the scene
      // ends.
      if (--s->countdown < 0) {
        s->state = kAppearEnding;
        enemyHooks().letterboxOut();
        taskKill(task);
      }
      break;
    // Keeps the models moving if the task is still run after it was killed, without counting down
    // or killing it again.
    case kAppearEnding: enemyAppearSceneStep(task); break;
    default: break;
  }
}

void enemyAppearSceneStep(TaskRecord* task) {
  EnemyAppearScene* s = SceneOf(task);
  const Point3* first = &s->data->positions[0];
  // The sound starts once, when the delay count reaches its mark, and from then on follows the
  // first place. If no sound comes back, the count has passed the mark and it is not tried again.
  if (s->sound) {
    enemySoundFollow(s->sound, first);
  } else if (s->soundDelay < 0x7FFF) {
    // The count saturates: a long scene does not come round to the start again.
    if (++s->soundDelay == kAppearSoundDelay) s->sound = enemyPlaySoundAt(task, first, s->soundId);
  }
  const s32 n = s->count > kAppearPlaces ? kAppearPlaces : s->count;
  if (s->motion) {
    for (s32 i = 0; i < n; ++i)
      if (++s->frames[i] >= s->motion->frameCount) s->frames[i] = 0;
  }
  if (s->subMotion) {
    for (s32 i = 0; i < n; ++i) {
      s->subFrames[i] += 1.0f;
      if (s->subFrames[i] >= static_cast<float>(s->subMotion->frameCount)) s->subFrames[i] = 0.0f;
    }
  }
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
}

void enemyAppearSceneDisplay(TaskRecord* task) {
  EnemyAppearScene* s = SceneOf(task);
  if (!s->data || !s->model) return;
  const s32 n = s->count > kAppearPlaces ? kAppearPlaces : s->count;
  for (s32 i = 0; i < n; ++i) {
    const Point3& at = s->data->positions[i];
    // Each place works on its own copy of the matrix and drops it at the end, so one model's
    // position and turn do not carry over to the next.
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, at.x, at.y, at.z);
    kpRotateY(nullptr, s->yaws[i]);
    if (s->textures) kpSetTextureList(s->textures);
    if (s->subModel && s->motion) {
      // A fresh pointer for each place, as the draw call receives its address and may move it
      // along the list.
      ZbPointRequest* list = g_subModelRequest;
      zbDrawMotionPoints(s->model, s->motion, static_cast<float>(s->frames[i]), kZbDrawTiny, &list);
      // Replaces the model's textures for the carried part; the next place sets the model's own
      // list again.
      if (s->subTextures) kpSetTextureList(s->subTextures);
      enemyLibDrawCarried(s->subModel, s->subMotion, s->subFrames[i], g_subModelPair);
    } else if (s->motion) {
      zbDrawMotionFrame(s->model, s->motion, static_cast<s32>(s->frames[i]), kZbDrawTiny);
    } else {
      kpCnkTinyDrawObject(s->model);
    }
    if (s->shadow && s->kind != 13 && s->kind != 15) {
      // The shadow is drawn under the model's own turn, so that turn is taken off the light's
      // direction first: a light at 0x3000 and a model turned by 0x1000 give 0x2000, which the
      // matrix turns back to 0x3000.
      zbSetShadowAngle(enemyShadowYaw - s->yaws[i]);
      // Without a motion the shadow is drawn unposed.
      if (s->motion)
        zbDrawMotion(s->shadow, s->motion, static_cast<float>(s->frames[i]), kZbDrawShadowApex);
      else
        zbDrawObjectShadowVolume(s->shadow);
    }
    kpPopMatrix(1);
  }
}

void enemyAppearSceneDestroy(TaskRecord* task) {
  EnemyAppearScene* s = SceneOf(task);
  // Raised for a dead scene too, even though that one never asked for the camera.
  taskSystem.eventCameraEndRequest = 1;
  enemyFreeTaskId(task->id);
  if (s->state != kAppearDead) enemyKindCountSub(s->kind);
}
