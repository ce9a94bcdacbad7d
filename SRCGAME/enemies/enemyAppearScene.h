// The enemy appearance scene: a short cut-scene that shows up to five enemies of one kind standing at the
// stage's fixed places, seen through the event camera from the scene's own view, framed by the letterbox
// bars, with the kind's idle motion and its appearance sound. It keeps the kind counted as live while it
// runs, so that the kind's data stay loaded.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;

constexpr s32 kAppearPlaces = 5;
constexpr s32 kAppearKinds = 26;  // kinds 0..25 have scene tables
constexpr s32 kAppearSoundDelay = 15;

// One scene of the stage's data (loaded, read only).
struct EnemyAppearSceneData {
  Point3 positions[kAppearPlaces];
  s32 yaws[kAppearPlaces];  // 16-bit angle units
  s16 duration;             // frames
  s16 unread;
  ViewRecord camera;  // the event camera's whole view, handed over as it stands
};
static_assert(sizeof(EnemyAppearSceneData) == 148 && offsetof(EnemyAppearSceneData, positions) == 0 &&
              offsetof(EnemyAppearSceneData, yaws) == 60 && offsetof(EnemyAppearSceneData, duration) == 80 &&
              offsetof(EnemyAppearSceneData, unread) == 82 && offsetof(EnemyAppearSceneData, camera) == 84);

// States of the scene task.
enum : u8 { kAppearFirst = 0, kAppearRunning = 1, kAppearEnding = 2, kAppearDead = 3 };

struct EnemyAppearScene {
  TaskRecord task;
  const EnemyAppearSceneData* data;
  const s32* yaws;
  s16 countdown;
  s16 soundDelay;
  s8 count;  // models shown, at most kAppearPlaces
  u8 state;
  s16 kind;
  const ViewRecord* camera;
  ObjectNode* model;
  TextureList* textures;
  ObjectNode* shadow;
  ZbMotion* motion;
  u32 frames[kAppearPlaces];
  ObjectNode* subModel;
  TextureList* subTextures;
  ZbMotion* subMotion;
  float subFrames[kAppearPlaces];
  SoundEffectTaskRecord* sound;
  s32 soundId;
};
static_assert(sizeof(EnemyAppearScene) == 204 && offsetof(EnemyAppearScene, frames) == 144 &&
              offsetof(EnemyAppearScene, subFrames) == 176 && offsetof(EnemyAppearScene, soundId) == 200);

// The kinds' appearance sounds (packed ids, -1 none).
extern const s32 kEnemyAppearSoundIds[kAppearKinds];
// The word of the kind's motion set that holds its appearance motion (null for none; kinds 23, 24 and 25
// answer those of 5, 8 and 9). The word is read when a scene starts: a word of -1 is no motion.
ZbMotion** enemyAppearSceneMotionWord(s32 kind);
// For kinds whose motion sets this file cannot name: their relocation names the word (null clears it).
void enemyAppearSceneSetMotionWord(s32 kind, ZbMotion** word);
// The motion the kind's scene shows, null for none.
ZbMotion* enemyAppearSceneMotion(s32 kind);

// Null in event-camera mode, for kinds above 25 and unless the kind's data are loaded; else the scene.
TaskRecord* enemyAppearSceneStart(TaskRecord* parent, s32 kind, s32 count, const EnemyAppearSceneData* data);
// Null for a count of 0 or data outside the image; a count above 5 shows five.
TaskRecord* enemyAppearSceneCreate(TaskRecord* parent, s32 kind, s32 count, const EnemyAppearSceneData* data);
void enemyAppearSceneInit(TaskRecord* task, s32 kind);
void enemyAppearSceneExec(TaskRecord* task);
void enemyAppearSceneStep(TaskRecord* task);
void enemyAppearSceneDisplay(TaskRecord* task);
void enemyAppearSceneDestroy(TaskRecord* task);
